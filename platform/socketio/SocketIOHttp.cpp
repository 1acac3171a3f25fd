/*
 * Runs HTTP requests through libcurl's multi interface on one background thread per runner.
 * Callers only queue requests and aborts under a mutex and wake that thread, which alone starts,
 * drives and removes the transfers. A finished transfer's completion runs on that thread with the
 * mutex released, so it may queue further requests. Requests aborted in time, or still pending at
 * shutdown, are dropped without a completion.
 */
#include "platform/socketio/SocketIOHttp.h"

#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <curl/curl.h>

namespace SocketIOInternal {

namespace {
std::once_flag gCurlInit;

// The chunk has no terminating zero, so its length is passed on. Returning any other count would
// make libcurl fail the transfer.
size_t onWrite(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}
}  // namespace

struct Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string method;
    std::string url;
    std::string body;
    std::string response;
    double connectTimeout = 0;
    double totalTimeout = 0;
    HttpRunner::Completion completion;

    // The easy handle goes first because it still refers to the header list. It must already be
    // out of the multi handle.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

struct HttpRunner::Impl {
    CURLM* multi = nullptr;
    std::thread thread;
    std::mutex mutex;
    bool stopping = false;
    uint64_t nextId = 1;
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<uint64_t> aborts;
    // Owned by the runner thread only.
    std::map<uint64_t, std::unique_ptr<Transfer>> active;

    void start(Transfer& t) {
        t.easy = curl_easy_init();
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        // The address stays valid when the owning pointer moves into `active`, since the Transfer
        // itself stays put on the heap.
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect is not followed: a 302 reaches the completion as status 302.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t.response);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.connectTimeout * 1000));
        // Seconds become milliseconds, so 2.5 gives 2500. Zero or less sets no overall limit.
        if (t.totalTimeout > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t.totalTimeout * 1000));
        t.headers = curl_slist_append(t.headers, "Accept: */*");
        if (t.method == "POST") {
            t.headers = curl_slist_append(t.headers, "Content-Type: text/plain;charset=UTF-8");
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // libcurl does not copy this buffer, so `body` must stay unchanged until the transfer
            // ends.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
        }
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        curl_multi_add_handle(multi, e);
    }

    void run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> added;
            std::vector<uint64_t> aborted;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                added.swap(incoming);
                aborted.swap(aborts);
            }
            for (auto& t : added) {
                start(*t);
                uint64_t id = t->id;
                active[id] = std::move(t);
            }
            for (uint64_t id : aborted) {
                auto it = active.find(id);
                // The transfer has already finished; ids are not reused, so a late abort cannot
                // hit another request.
                if (it == active.end()) continue;
                curl_multi_remove_handle(multi, it->second->easy);
                active.erase(it);
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* raw = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
                // Read before the handle is removed, because removal invalidates `msg`.
                CURLcode code = msg->data.result;
                curl_multi_remove_handle(multi, msg->easy_handle);
                auto it = active.find(raw->id);
                if (it == active.end()) continue;
                std::unique_ptr<Transfer> t = std::move(it->second);
                active.erase(it);
                HttpResult result;
                // An HTTP 404 also lands here, with its status and body; only a failed transfer
                // fills `error`.
                if (code == CURLE_OK) {
                    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &result.status);
                    result.body = std::move(t->response);
                } else {
                    // The library's generic wording: it never carries the address.
                    result.error = curl_easy_strerror(code);
                }
                if (t->completion) t->completion(std::move(result));
            }
            // Sleeps until there is socket activity, a wakeup or one second has passed. A wakeup
            // sent before this call still ends it at once, so requests queued by a completion
            // don't wait.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& [id, t] : active) curl_multi_remove_handle(multi, t->easy);
        active.clear();
    }
};

HttpRunner::HttpRunner() : impl_(std::make_unique<Impl>()) {
    std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Must exist before the thread starts, as run() uses it at once.
    impl_->multi = curl_multi_init();
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

void HttpRunner::stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    curl_multi_wakeup(impl_->multi);
    // The check lets the destructor call stop() again after an explicit stop. A completion must
    // not call stop(), since the thread would join itself.
    if (impl_->thread.joinable()) impl_->thread.join();
}

HttpRunner::~HttpRunner() {
    stop();
    impl_->incoming.clear();
    curl_multi_cleanup(impl_->multi);
}

uint64_t HttpRunner::send(const std::string& method, const std::string& url, const std::string& body,
                          double connectTimeout, double totalTimeout, Completion completion) {
    auto t = std::make_unique<Transfer>();
    t->method = method;
    t->url = url;
    t->body = body;
    t->connectTimeout = connectTimeout;
    t->totalTimeout = totalTimeout;
    t->completion = std::move(completion);
    uint64_t id;
    {
        std::lock_guard lock(impl_->mutex);
        id = impl_->nextId++;
        // Set before the push, since the runner thread may take the request as soon as the lock is
        // released.
        t->id = id;
        impl_->incoming.push_back(std::move(t));
    }
    curl_multi_wakeup(impl_->multi);
    return id;
}

// A request still queued is erased here and never starts. One already taken is left to the runner
// thread, so its completion may still run after this returns.
void HttpRunner::abort(uint64_t id) {
    {
        std::lock_guard lock(impl_->mutex);
        for (auto it = impl_->incoming.begin(); it != impl_->incoming.end(); ++it) {
            if ((*it)->id == id) {
                impl_->incoming.erase(it);
                return;
            }
        }
        impl_->aborts.push_back(id);
    }
    curl_multi_wakeup(impl_->multi);
}

}  // namespace SocketIOInternal
