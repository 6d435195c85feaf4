// The console font. A Western default (Consolas, Lucida Console, or what
// wine picks in a new prefix) has no Chinese glyphs: every character of the
// game would be a box. The console tells its font; GDI tells whether a
// font of that name has the game's characters.
#include "shell/platform/frontend/wincon/font.h"

#include <atomic>
#include <cwchar>

namespace plat::win {

namespace {

// Characters every screen of the game shows.
constexpr wchar_t SAMPLE[] = L"\u8c46\u4e01\u5899\u6211\u8bf7\u8f93\u5165";  // 豆丁墙我请输入

// Tried in order: 新宋体 ships with every Windows (by its English and its
// Chinese name), SimSun with it; last the Noto face that Debian's wine finds
// through fontconfig.
constexpr const wchar_t* CANDIDATES[] = {L"NSimSun", L"\u65b0\u5b8b\u4f53", L"SimSun", L"Noto Sans Mono CJK SC"};

CONSOLE_FONT_INFOEX g_player{};
CONSOLE_FONT_INFOEX g_chosen{};
HANDLE g_out = INVALID_HANDLE_VALUE;
std::atomic<bool> g_switched{false};
bool g_cells = true;

// Whether GDI finds the game's characters in the face (no font linking:
// what the face itself holds). A raster face cannot be asked.
enum class Coverage { yes, no, unknown };

Coverage coverage(const wchar_t* face, SHORT height) {
    if (!face[0]) return Coverage::unknown;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return Coverage::unknown;
    HFONT font = CreateFontW(height > 0 ? -height : -16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, face);
    Coverage c = Coverage::unknown;
    if (font) {
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICW tm;
        WORD glyphs[sizeof SAMPLE / sizeof SAMPLE[0]];
        int n = static_cast<int>(std::wcslen(SAMPLE));
        if (GetTextMetricsW(dc, &tm) && (tm.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR)) &&
            GetGlyphIndicesW(dc, SAMPLE, n, glyphs, GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR) {
            c = Coverage::yes;
            for (int i = 0; i < n; ++i)
                if (glyphs[i] == 0xFFFF) c = Coverage::no;
        }
        SelectObject(dc, old);
        DeleteObject(font);
    }
    DeleteDC(dc);
    return c;
}

bool shows_chinese(const CONSOLE_FONT_INFOEX& f) {
    switch (coverage(f.FaceName, f.dwFontSize.Y)) {
    case Coverage::yes:
        return true;
    case Coverage::no:
        return false;
    case Coverage::unknown:
        break;
    }
    // A raster font draws what the output code page has: Chinese only
    // under a Chinese (or another East Asian) code page.
    UINT cp = GetConsoleOutputCP();
    return cp == 936 || cp == 950 || cp == 932 || cp == 949;
}

// Said in English too: where the font has no Chinese, only English shows.
constexpr wchar_t NO_CHINESE_FONT[] =
    L"This console's font cannot show Chinese: choose NSimSun or another Chinese font under the window's "
    L"Properties > Font, then start the game again. "
    L"\u63a7\u5236\u53f0\u5b57\u4f53\u65e0\u6cd5\u663e\u793a\u4e2d\u6587\uff1a\u8bf7\u5728\u7a97\u53e3\u7684"
    L"\u201c\u5c5e\u6027 > \u5b57\u4f53\u201d\u4e2d\u9009\u62e9\u65b0\u5b8b\u4f53\u6216\u5176\u4ed6\u4e2d\u6587"
    L"\u5b57\u4f53\uff0c\u7136\u540e\u91cd\u65b0\u542f\u52a8\u6e38\u620f\u3002\r\n";

}  // namespace


bool use_chinese_font(HANDLE out) {
    // Windows Terminal draws with fonts of its own, falling back to one with
    // Chinese glyphs; the console font it reports is not what it shows.
    if (GetEnvironmentVariableW(L"WT_SESSION", nullptr, 0) > 0) return true;
    CONSOLE_FONT_INFOEX now{};
    now.cbSize = sizeof now;
    // A console that tells no font (a pseudo-console, a redirected one), or
    // names no face and no size (wine's console on a terminal, which fails
    // when its font is set), draws with fonts of its own: nothing to do.
    if (!GetCurrentConsoleFontEx(out, FALSE, &now)) return true;
    if (!now.FaceName[0] && now.dwFontSize.Y == 0) {
        g_cells = false;
        return true;
    }
    if (shows_chinese(now)) return true;
    SHORT height = now.dwFontSize.Y > 0 ? now.dwFontSize.Y : 16;
    bool tried = false;
    for (const wchar_t* face : CANDIDATES) {
        if (coverage(face, height) != Coverage::yes) continue;
        CONSOLE_FONT_INFOEX want{};
        want.cbSize = sizeof want;
        want.dwFontSize = COORD{0, height};  // the width follows the face
        want.FontFamily = FF_MODERN | TMPF_TRUETYPE | TMPF_VECTOR;
        want.FontWeight = FW_NORMAL;
        wcsncpy(want.FaceName, face, LF_FACESIZE - 1);
        tried = true;
        if (!SetCurrentConsoleFontEx(out, FALSE, &want)) continue;
        CONSOLE_FONT_INFOEX got{};
        got.cbSize = sizeof got;
        // The console may have taken another face for the name: it counts
        // only if that one shows Chinese too.
        if (!GetCurrentConsoleFontEx(out, FALSE, &got) || !shows_chinese(got)) continue;
        g_player = now;
        g_chosen = want;
        g_out = out;
        g_switched = true;
        return true;
    }
    // Leave the player's font as it was.
    if (tried) SetCurrentConsoleFontEx(out, FALSE, &now);
    return false;
}

bool console_shows_cells() { return g_cells; }

void font_to(HANDLE screen) {
    if (g_switched) SetCurrentConsoleFontEx(screen, FALSE, &g_chosen);
}

void tell_no_chinese_font(HANDLE out, HANDLE stop) {
    DWORD done = 0;
    WriteConsoleW(out, NO_CHINESE_FONT, static_cast<DWORD>(std::wcslen(NO_CHINESE_FONT)), &done, nullptr);
    if (stop) WaitForSingleObject(stop, 5000);
    else Sleep(5000);
}

void restore_font() {
    if (g_switched.exchange(false)) SetCurrentConsoleFontEx(g_out, FALSE, &g_player);
}

}  // namespace plat::win
