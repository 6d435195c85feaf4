// The update fetch in-process with WinHTTP: no external program. The
// transfer runs on a thread of its own so the game's thread can watch for
// Ctrl+C and end it at once by closing its handles.
#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "shell/platform/process.h"
#include "shell/platform/system/windows/wide.h"

namespace plat {

namespace {

// Kept short so a dead network holds the game a few seconds at most: a
// connection within 3 s, the whole transfer within 5 s.
constexpr int CONNECT_TIMEOUT_MS = 3000;
constexpr int TOTAL_TIMEOUT_MS = 5000;
constexpr int POLL_MS = 20;
// The version file is one line; anything past this is not it.
constexpr DWORD MAX_BODY = 1 << 20;

struct Transfer {
    HINTERNET session = nullptr, connect = nullptr, request = nullptr;
    std::string body;
    std::atomic<bool> done{false};
    bool ok = false;

    void close() {
        // Closing a handle ends a call that is blocked on it.
        if (request) WinHttpCloseHandle(request);
        if (connect) WinHttpCloseHandle(connect);
        if (session) WinHttpCloseHandle(session);
        request = connect = session = nullptr;
    }
};

// The thread's own copy of the request handle: the game's thread may close
// it (and clear the field) at any moment.
void run(Transfer& t, HINTERNET request) {
    bool sent = WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
                WinHttpReceiveResponse(request, nullptr);
    // Whatever the status, the body is the answer, as the POSIX build's
    // plain HTTP client gives it; the game compares its first line.
    t.ok = sent;
    while (t.ok) {
        char buf[8192];
        DWORD n = 0;
        if (!WinHttpReadData(request, buf, sizeof buf, &n)) t.ok = false;
        else if (n == 0) break;
        else if (t.body.size() + n > MAX_BODY) t.ok = false;
        else t.body.append(buf, n);
    }
    t.done = true;
}

}  // namespace

FetchResult fetch_url(const std::string& url, const std::filesystem::path& to,
                      const std::function<bool()>& cancelled) {
    // Truncated first: a failed fetch never leaves the previous file.
    {
        std::ofstream out(to, std::ios::binary | std::ios::trunc);
        if (!out) return FetchResult::Failed;
    }
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return FetchResult::Failed;
    std::wstring wurl = win::widen(url);
    URL_COMPONENTS uc{};
    uc.dwStructSize = sizeof uc;
    uc.dwHostNameLength = uc.dwUrlPathLength = uc.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wurl.c_str(), 0, 0, &uc)) return FetchResult::Failed;
    std::wstring host(uc.lpszHostName, uc.dwHostNameLength);
    std::wstring path(uc.lpszUrlPath, uc.dwUrlPathLength);
    path.append(uc.lpszExtraInfo, uc.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    auto t = std::make_shared<Transfer>();
    t->session = WinHttpOpen(L"douding", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0);
    if (t->session) {
        WinHttpSetTimeouts(t->session, CONNECT_TIMEOUT_MS, CONNECT_TIMEOUT_MS, TOTAL_TIMEOUT_MS, TOTAL_TIMEOUT_MS);
        t->connect = WinHttpConnect(t->session, host.c_str(), uc.nPort, 0);
    }
    if (t->connect) {
        t->request = WinHttpOpenRequest(t->connect, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                        WINHTTP_DEFAULT_ACCEPT_TYPES,
                                        uc.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0);
    }
    if (!t->request) {
        t->close();
        return FetchResult::Failed;
    }
    // A redirect's own body, as a plain client without -L gives it.
    DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(t->request, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);

    std::thread worker([t, r = t->request] { run(*t, r); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TOTAL_TIMEOUT_MS);
    FetchResult result = FetchResult::Failed;
    bool ended = false;
    while (!t->done) {
        if (cancelled && cancelled()) {
            result = FetchResult::Cancelled;
            ended = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
    if (ended) {
        // The blocked call fails once its handle is closed; the thread keeps
        // the transfer alive until it has finished with it.
        HINTERNET r = t->request, c = t->connect, s = t->session;
        t->request = t->connect = t->session = nullptr;
        WinHttpCloseHandle(r);
        worker.detach();
        WinHttpCloseHandle(c);
        WinHttpCloseHandle(s);
        return result;
    }
    worker.join();
    t->close();
    if (!t->ok) return FetchResult::Failed;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(t->body.data(), static_cast<std::streamsize>(t->body.size()));
    return out ? FetchResult::Done : FetchResult::Failed;
}

}  // namespace plat
