// The sample back end's answers, apart from HTTP: one request in, one
// answer out. DemoServer puts it on a local port for `fieldapp --demo`.
//
// It plays every service the application talks to, each under its own path
// prefix on the one server (see DemoService::services()): the main web
// service, the API gateway, file storage, notifications, star rating and the
// map vendor's web services.
//
// Sign-in, device registration, password change, the version check and the
// menu of the user's rights are answered here in code, from the accounts,
// menu and version files of the data folder; so are the API gateway's token
// and the file-storage service (partner token, chunked photo upload, the
// link of a stored photograph and its download). Every other operation is
// answered from the route files of the service's folder (data/<folder>/*.json),
// so that each subsystem adds its sample data without code:
//
//   {"routes": [
//     {"method": "GET", "path": "AutoNameList",
//      "filter": {"arg": 0, "field": "ObjectName"},
//      "answers": [{"args": ["*", "1"], "result": [...]},
//                  {"args": ["*", "*"], "errorCode": "1", "message": "..."}],
//      "otherwise": {"errorCode": "1", "message": "Không tìm thấy dữ liệu."}}
//   ]}
//
// A route's "path" is the operation name (the first path segment) for the
// main web service, the whole path after the service prefix elsewhere. The
// first answer whose "args" (the remaining path segments, decoded), "query"
// (query parameters), "request" (keys of a JSON request body) and "user"
// (the signed-in account, so that each account gets its own answer) all match
// is sent; patterns compare without case and "*" stands for any run of
// characters. An answer of the main web service is the envelope
// {"ResponseResult": {"ErrorCode", "Message", "Result"}} built from
// "errorCode" (default "0"), "message" and "result" ("resultKey": "Results"
// names the payload differently); "reply" sends that JSON as it is (the
// answers of the other services) and "status" another HTTP status. A route
// path ending in "/*" of the other services takes the rest of the path as
// its arguments. "filter" keeps the entries of a list result whose field
// contains the argument; an answer may carry its own "filter", which then
// takes the place of the route's. Requests of the main web service need the session
// cookie set by "Login" unless the route says "session": false.
//
// Sessions live in memory, as do device registrations, changed passwords and
// uploaded photographs: every start of the sample back end begins from its
// files.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct DemoRequest {
    std::string method;
    // The request target as sent: path and query, not decoded.
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::string header(const std::string& name) const;
};

struct DemoResponse {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    std::string header(const std::string& name) const;
};

struct DemoAccount {
    std::string username;
    std::string password;
    std::string fullName;
    // What the account shows: "any" device signs in, or "register": a device
    // not yet registered for the account is answered "303" until
    // "RegisterIMEI" registers it.
    std::string device;
    std::string note;
};

// One service of the sample back end: the setting that holds its base
// address, the path under which the server answers it and its data folder.
struct DemoServiceMount {
    std::string settingKey;
    std::string pathPrefix;
    std::string folder;
    // Answers in the main web service's envelope, behind the session cookie.
    bool mainService = false;
};

class DemoService {
public:
    // The cookie that carries the session.
    static constexpr const char* kSessionCookie = "SessionId";
    // The main web service's path, as the real address ends.
    static constexpr const char* kMainServicePath = "/DoriDararid.svc";

    DemoService();
    ~DemoService();
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;

    // Reads the data folder. False, with the reason, when a file is missing
    // or is not valid JSON of the expected shape.
    bool load(const std::string& dataDir, std::string* why = nullptr);

    // Thread-safe.
    DemoResponse handle(const DemoRequest& request);

    const std::vector<DemoAccount>& accounts() const;

    // Every service and where it is answered.
    static const std::vector<DemoServiceMount>& services();
    // The folder of the bundled sample data (demo/data of the source tree).
    static std::string defaultDataDir();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
