// The console's capture-pane: attaches to the console of a running program
// (by its process name) and prints what its window shows, one line a row,
// as UTF-8. With --attrs each row is followed by a row of the text colours,
// one hex digit a cell. With --watch MS it keeps reading for MS
// milliseconds and prints every screen that differs from the one before,
// each after a line "@T" (milliseconds since the start): the frames of a
// real-time level, as the player saw them. With --cells the right half of
// a wide character is a tab, so that every cell keeps its column; --font
// prints the console's font ("FACE WIDTHxHEIGHT").
//
//   screen_reader.exe douding.exe [--attrs | --cells | --font | --watch MS]
#include <windows.h>
#include <tlhelp32.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

DWORD find_process(const std::wstring& name) {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W pe{};
    pe.dwSize = sizeof pe;
    DWORD pid = 0;
    for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe))
        if (_wcsicmp(pe.szExeFile, name.c_str()) == 0) pid = pe.th32ProcessID;
    CloseHandle(snap);
    return pid;
}

std::string utf8(const std::wstring& w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// The window's rows; false when the console cannot be read. CONOUT$ is
// the buffer on view when it is opened: opened anew for every read, so a
// program that draws into a second buffer is read as the player sees it.
bool read_screen(bool attrs, std::string& text, bool halves = false, bool font = false) {
    HANDLE con = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (con == INVALID_HANDLE_VALUE) return false;
    struct Close {
        HANDLE h;
        ~Close() { CloseHandle(h); }
    } close{con};
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(con, &info)) return false;
    if (font) {
        CONSOLE_FONT_INFOEX f{};
        f.cbSize = sizeof f;
        if (!GetCurrentConsoleFontEx(con, FALSE, &f)) return false;
        text = utf8(f.FaceName) + " " + std::to_string(f.dwFontSize.X) + "x" + std::to_string(f.dwFontSize.Y) + "\n";
        return true;
    }
    SMALL_RECT r = info.srWindow;
    SHORT w = static_cast<SHORT>(r.Right - r.Left + 1), h = static_cast<SHORT>(r.Bottom - r.Top + 1);
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (!ReadConsoleOutputW(con, cells.data(), COORD{w, h}, COORD{0, 0}, &r)) return false;
    text.clear();
    for (SHORT y = 0; y < h; ++y) {
        std::wstring row, colours;
        for (SHORT x = 0; x < w; ++x) {
            const CHAR_INFO& c = cells[static_cast<std::size_t>(y) * w + x];
            // The right half of a wide character: a copy of it, or a blank.
            if (c.Attributes & COMMON_LVB_TRAILING_BYTE) {
                if (halves) row += L'\t';
                continue;
            }
            row += c.Char.UnicodeChar ? c.Char.UnicodeChar : L' ';
            colours += L"0123456789abcdef"[c.Attributes & 15];
        }
        while (!row.empty() && row.back() == L' ') row.pop_back();
        text += utf8(row) + "\n";
        if (attrs) text += utf8(colours) + "\n";
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    bool attrs = argc > 2 && std::wstring(argv[2]) == L"--attrs";
    bool cells = argc > 2 && std::wstring(argv[2]) == L"--cells";
    bool font = argc > 2 && std::wstring(argv[2]) == L"--font";
    long watch_ms = argc > 3 && std::wstring(argv[2]) == L"--watch" ? std::wcstol(argv[3], nullptr, 10) : 0;
    // Our own output stays the pipe we were given, whatever the console does.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD pid = find_process(argv[1]);
    if (!pid) return 3;
    FreeConsole();
    if (!AttachConsole(pid)) return 4;
    DWORD done;
    std::string text;
    if (watch_ms <= 0) {
        if (!read_screen(attrs, text, cells, font)) return 6;
        WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
        return 0;
    }
    std::string last;
    ULONGLONG start = GetTickCount64();
    for (ULONGLONG now = start; now - start < static_cast<ULONGLONG>(watch_ms); now = GetTickCount64()) {
        if (read_screen(false, text) && text != last) {
            std::string frame = std::to_string(now - start);
            frame.insert(0, 1, '@');
            frame.append(1, '\n').append(text);
            WriteFile(out, frame.data(), static_cast<DWORD>(frame.size()), &done, nullptr);
            last = text;
        }
        Sleep(5);
    }
    return 0;
}
