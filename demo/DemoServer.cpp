/*
 * Puts DemoService behind a local HTTP server. start() loads the data, binds a free port and runs
 * the listener in its own thread; each request is copied into a DemoRequest, answered by the
 * service and copied back. stop() ends the listener, joins the thread and clears the port. The
 * addresses handed out derive from that port, so settings have to be pointed here after start().
 */
#include "demo/DemoServer.h"

#include <cctype>
#include <chrono>
#include <thread>

#include <httplib.h>

#include "foundation/registries/Settings.h"

namespace {
bool isContentType(const std::string& name) {
    static const std::string wanted = "content-type";
    // Equal lengths keep the index into wanted within range in the loop below.
    if (name.size() != wanted.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != wanted[i]) return false;
    return true;
}
}  // namespace

// The handlers and the listening thread hold a plain pointer to this object, so it must stay in
// place until stop() has joined the thread.
struct DemoServer::Impl {
    DemoService service;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;

    // The body comes as its own argument because the handlers for POST and PUT collect it
    // themselves. The target is passed on undecoded, with its query, since DemoService splits and
    // decodes it.
    void handle(const httplib::Request& req, httplib::Response& res, std::string body) {
        DemoRequest request;
        request.method = req.method;
        request.target = req.target;
        for (const auto& [name, value] : req.headers) request.headers.emplace_back(name, value);
        request.body = std::move(body);
        DemoResponse answer = service.handle(request);
        res.status = answer.status;
        for (const auto& [name, value] : answer.headers) res.set_header(name, value);
        res.set_content(answer.body, answer.contentType);
    }
};

DemoServer::DemoServer() : impl_(std::make_unique<Impl>()) {}

// Destroying a thread that is still joinable ends the program, so the join in stop() has to come
// before the members go.
DemoServer::~DemoServer() { stop(); }

bool DemoServer::start(const std::string& dataDir, std::string* why) {
    // A second call while running keeps the data already loaded, even if it names another folder.
    if (isRunning()) return true;
    if (!impl_->service.load(dataDir, why)) return false;
    auto* impl = impl_.get();
    impl->server = std::make_unique<httplib::Server>();
    // One request per connection: an idle kept-alive connection would hold
    // stop() until it timed out.
    impl->server->set_keep_alive_max_count(1);
    impl->server->set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        // Uploads are answered without reading their parts: take the body
        // as bytes rather than let the server parse the form.
        auto& request = const_cast<httplib::Request&>(req);
        // This has to happen before routing, because the server picks its way of reading the body
        // by this header. The boundary is lost with the old value, but agencyPhotoUpload finds the
        // file without it.
        for (auto& [name, value] : request.headers)
            if (isContentType(name) && value.rfind("multipart/form-data", 0) == 0)
                value = "application/octet-stream";
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto plain = [impl](const httplib::Request& req, httplib::Response& res) { impl->handle(req, res, req.body); };
    auto reading = [impl](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& content) {
        std::string body;
        content([&](const char* data, size_t length) {
            body.append(data, length);
            return true;
        });
        impl->handle(req, res, std::move(body));
    };
    impl->server->Get(".*", plain);
    impl->server->Delete(".*", plain);
    impl->server->Post(".*", reading);
    impl->server->Put(".*", reading);
    // Binding before the thread starts makes the port known here and lets a failure be reported to
    // the caller.
    impl->port = impl->server->bind_to_any_port("127.0.0.1");
    if (impl->port <= 0) {
        if (why) *why = "cannot open a port on 127.0.0.1";
        impl->server.reset();
        impl->port = 0;
        return false;
    }
    impl->thread = std::thread([impl] { impl->server->listen_after_bind(); });
    // Gives the new thread up to 5000 sleeps of 1 ms to enter its listening loop, since
    // isRunning() answers false until then.
    for (int i = 0; i < 5000 && !impl->server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void DemoServer::stop() {
    if (!impl_->server) return;
    // listen_after_bind() returns only once the server is told to stop, so joining first would
    // wait forever.
    impl_->server->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->server.reset();
    impl_->port = 0;
}

bool DemoServer::isRunning() const { return impl_->server && impl_->server->is_running(); }

std::string DemoServer::baseUrl() const {
    return impl_->port > 0 ? "http://127.0.0.1:" + std::to_string(impl_->port) : "";
}

int DemoServer::port() const { return impl_->port; }

// Without a bound port this is only the path prefix, because baseUrl() is then empty.
std::string DemoServer::serviceUrl(const DemoServiceMount& mount) const { return baseUrl() + mount.pathPrefix; }

void DemoServer::pointSettingsAtSelf() const {
    // A new start() may get another port, after which the settings have to be pointed again.
    for (const auto& mount : DemoService::services()) Settings::set(mount.settingKey, serviceUrl(mount));
}

// The list belongs to the loaded data set, which the next successful load replaces; do not keep
// the reference across a restart.
const std::vector<DemoAccount>& DemoServer::accounts() const { return impl_->service.accounts(); }
