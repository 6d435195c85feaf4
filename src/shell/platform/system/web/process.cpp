// The update fetch through the page's fetch(), given up after 5 seconds.
#include "shell/platform/process.h"

#include <emscripten.h>

#include <cstdlib>
#include <fstream>

#include "shell/platform/system/web/storage.h"

// Starts a fetch; its outcome waits in douding.fetches[id] until taken.
EM_JS(int, dd_fetch_start, (const char* url), {
    const id = (douding.nextFetch = (douding.nextFetch || 0) + 1);
    const job = { state: 0, body: null, abort: new AbortController() };
    (douding.fetches = douding.fetches || {})[id] = job;
    const timer = setTimeout(() => job.abort.abort(), 5000);
    fetch(UTF8ToString(url), { signal: job.abort.signal, cache: 'no-store', credentials: 'omit', redirect: 'follow' })
        .then(r => { if (!r.ok) throw new Error('status ' + r.status); return r.arrayBuffer(); })
        .then(b => { job.body = new Uint8Array(b); job.state = 1; })
        .catch(() => { job.state = 2; })
        .finally(() => { clearTimeout(timer); if (douding.wake) douding.wake(); });
    return id;
});

// 0 still running, 1 done, 2 failed.
EM_JS(int, dd_fetch_state, (int id), { return douding.fetches[id].state; });

// Valid only in state 1, since body is null until the download has finished.
EM_JS(int, dd_fetch_size, (int id), { return douding.fetches[id].body.length; });

EM_JS(void, dd_fetch_take, (int id, unsigned char* out), {
    HEAPU8.set(douding.fetches[id].body, out);
});

// The id is dead after this. Callbacks still pending after an abort hold the job object itself, so
// deleting the table entry does not break them.
EM_JS(void, dd_fetch_end, (int id, int abort), {
    const job = douding.fetches[id];
    if (abort) job.abort.abort();
    delete douding.fetches[id];
});

namespace plat {

// Blocks its caller by polling the job started in the page, then copies the body into the file.
// Every path that starts a fetch also calls dd_fetch_end, or the job would stay in the table.
FetchResult fetch_url(const std::string& url, const std::filesystem::path& to,
                      const std::function<bool()>& cancelled) {
    {
        // Creating the file first makes an unwritable target fail before any request is sent. It
        // also means a failed or cancelled fetch leaves an empty file there.
        std::ofstream out(to, std::ios::binary | std::ios::trunc);
        if (!out) return FetchResult::Failed;
    }
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return FetchResult::Failed;
    int id = dd_fetch_start(url.c_str());
    int state;
    while ((state = dd_fetch_state(id)) == 0) {
        if (cancelled && cancelled()) {
            dd_fetch_end(id, 1);
            return FetchResult::Cancelled;
        }
        // Sleeping hands control back to the browser, which needs it to run the fetch callbacks;
        // without it the state would stay 0 forever. Cancellation is polled between these 20 ms
        // naps.
        emscripten_sleep(20);
    }
    // State 2 covers network errors, statuses outside the 2xx range and the timeout alike.
    if (state != 1) {
        dd_fetch_end(id, 0);
        web::persist();
        return FetchResult::Failed;
    }
    std::string body(static_cast<std::size_t>(dd_fetch_size(id)), '\0');
    if (!body.empty()) dd_fetch_take(id, reinterpret_cast<unsigned char*>(body.data()));
    // Only after the copy, as this drops the job that holds the body.
    dd_fetch_end(id, 0);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    // Closing flushes the buffered bytes before persist stores the file, and a failed write or
    // close shows up in the stream state tested below.
    out.close();
    web::persist();
    return out ? FetchResult::Done : FetchResult::Failed;
}

}  // namespace plat
