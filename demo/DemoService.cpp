/*
 * Answers the sample back end's requests from JSON files and in-memory state, without any
 * networking of its own. load() builds a complete data set and swaps it in; handle() locks it,
 * finds the service by path prefix and passes the split target to the main web service or to the
 * other services. Sign-in, menus, tokens and photographs are answered in code, and what is left
 * goes to the routes read from the data folder, where the first matching answer wins. Sessions,
 * changed passwords and uploads live only in memory, so a new load discards them.
 */
#include "demo/DemoService.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/BoundedJSON.h"
#include "platform/core/PercentDecoding.h"

#ifndef FIELDAPP_DEMO_DATA
// Used when the build does not define the folder; being relative, it is resolved against the
// working directory.
#define FIELDAPP_DEMO_DATA "demo/data"
#endif

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Texts of the main web service's answers.
constexpr const char* kSessionLost = "Phiên làm việc đã hết hạn, vui lòng đăng nhập lại!";
constexpr const char* kWrongCredentials = "Tên đăng nhập hoặc mật khẩu không đúng!";
// Goes out with code "303", apart from the "1" of wrong credentials, so a client can tell that the
// device has to be registered first.
constexpr const char* kDeviceNotRegistered = "Thiết bị chưa được đăng ký cho tài khoản này.";
constexpr const char* kDeviceRegistered = "Đăng ký thiết bị thành công.";
constexpr const char* kUnknownAccount = "Tài khoản không tồn tại!";
constexpr const char* kLoginDone = "Đăng nhập thành công.";
constexpr const char* kWrongCurrentPassword = "Mật khẩu hiện tại không đúng!";
constexpr const char* kEmptyNewPassword = "Mật khẩu mới không hợp lệ!";
constexpr const char* kPasswordChanged = "Đổi mật khẩu thành công!";
// Sent with code "1", while kNewVersion goes with "0": for GetVersion, success means that there is
// something to update to.
constexpr const char* kVersionCurrent = "Bạn đang sử dụng phiên bản mới nhất.";
constexpr const char* kNewVersion = "Đã có phiên bản mới.";
constexpr const char* kNotFound = "Không tìm thấy dữ liệu phù hợp.";
constexpr const char* kBadRequest = "Dữ liệu gửi lên không hợp lệ.";

std::string lower(std::string text) {
    // The cast matters: tolower is undefined for negative values, which the bytes of accented
    // UTF-8 letters are where char is signed.
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool sameName(const std::string& a, const std::string& b) { return lower(a) == lower(b); }

// The first header of that name wins. A missing header and an empty one both give empty text, so
// callers cannot tell them apart.
std::string headerOf(const std::vector<std::pair<std::string, std::string>>& headers, const std::string& name) {
    for (const auto& [key, value] : headers)
        if (sameName(key, name)) return value;
    return "";
}

// "*" matches any run of characters; letters compare without case.
bool matches(const std::string& pattern, const std::string& text) {
    std::string p = lower(pattern), t = lower(text);
    // Remembers only the latest star and the text position it is tried from; going back to an
    // earlier star is never needed, because the latest one can absorb the same characters.
    size_t pi = 0, ti = 0, star = std::string::npos, mark = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == '*') {
            // The star first stands for nothing; later mismatches make it longer.
            star = pi++;
            mark = ti;
        } else if (pi < p.size() && p[pi] == t[ti]) {
            ++pi;
            ++ti;
        } else if (star != std::string::npos) {
            // Lets the star take one more character and tries again. With "a*bc" against "abbc",
            // the first "b" after the star fits, "c" then fails on the second "b", the star takes
            // the first "b", and the rest matches.
            pi = star + 1;
            ti = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

// The text form of a JSON value as the service compares it.
std::string textOf(const json& value) {
    // Strings lose their quotes and null becomes empty text; other values keep their JSON form.
    // The number 9001 and the string "9001" therefore compare equal, and a missing field read with
    // a null default acts like an empty one.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "";
    return value.dump();
}

std::string randomHex(size_t length) {
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}()};
    static const char* digits = "0123456789abcdef";
    // The engine is shared by all DemoService objects in the process, while each of them has a
    // lock of its own, so the generator needs this one.
    std::lock_guard<std::mutex> lock(mutex);
    std::string out;
    std::uniform_int_distribution<int> pick(0, 15);
    for (size_t i = 0; i < length; ++i) out += digits[pick(engine)];
    return out;
}

// Numeric parts of a version text compared in order ("1.10" > "1.9").
int compareVersions(const std::string& a, const std::string& b) {
    auto parts = [](const std::string& v) {
        std::vector<long> out;
        std::stringstream in(v);
        std::string piece;
        while (std::getline(in, piece, '.')) {
            try {
                // stol reads the leading digits, so "3b" counts as 3; a piece without leading
                // digits, or one too large for long, throws and counts as 0.
                out.push_back(std::stol(piece));
            } catch (...) {
                out.push_back(0);
            }
        }
        return out;
    };
    auto pa = parts(a), pb = parts(b);
    size_t n = std::max(pa.size(), pb.size());
    // Pads the shorter version with zeros, which makes "2" equal to "2.0" and an empty version
    // equal to "0".
    pa.resize(n, 0);
    pb.resize(n, 0);
    for (size_t i = 0; i < n; ++i)
        if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
    return 0;
}

bool readJson(const fs::path& file, json& out, std::string* why) {
    std::ifstream in(file);
    if (!in) {
        if (why) *why = "cannot read " + file.string();
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    // A discarded value marks text that failed to parse, which keeps it apart from a file that
    // validly holds null.
    out = BoundedJSON::parse(buffer.str()).value_or(json(json::value_t::discarded));
    if (out.is_discarded()) {
        if (why) *why = file.string() + " is not valid JSON";
        return false;
    }
    return true;
}

DemoResponse jsonAnswer(const json& body, int status = 200) {
    DemoResponse response;
    response.status = status;
    response.body = body.dump();
    return response;
}

// The main service reports its outcome in ErrorCode, not in the HTTP status: in the operations
// answered in code, "0" is success, "1" a refusal, "3" a missing session and "303" an unregistered
// device.
json envelope(const std::string& code, const std::string& message) {
    return json{{"ResponseResult", {{"ErrorCode", code}, {"Message", message}}}};
}

// The result is added even when it is null or an empty list, unlike in storageEnvelope, which
// leaves a null out.
json envelope(const std::string& code, const std::string& message, const json& result,
              const std::string& resultKey = "Result") {
    json answer = envelope(code, message);
    answer["ResponseResult"][resultKey] = result;
    return answer;
}

DemoResponse notFoundAnswer() {
    DemoResponse response;
    response.status = 404;
    response.contentType = "text/plain; charset=utf-8";
    response.body = "Endpoint not found.";
    return response;
}

// The working copy of an account. Password changes and device registrations are made here, not in
// the list that accounts() hands out.
struct Account {
    DemoAccount info;
    std::string isInsideAccount = "0";
    std::string simImei;
    // Every sub-entry id the user's rights allow; empty with allMenu.
    std::set<std::string> menuIds;
    // Set when the file says "all" or names no rights; menuIds is then not consulted.
    bool allMenu = false;
    std::set<std::string> registeredDevices;
};

struct Route {
    std::string method;
    std::string path;
    // Left unset when the file does not say; the main service then demands a session and the other
    // services do not.
    std::optional<bool> session;
    json answers = json::array();
    // Used when no answer matches; null means that the service's own not-found reply is given.
    json otherwise;
    json filter;
};

struct ParsedTarget {
    std::string rawPath;
    std::vector<std::string> segments;  // decoded, after the mount's prefix
    std::vector<std::pair<std::string, std::string>> query;
};

}  // namespace

struct DemoService::Impl {
    // DemoService::handle holds this for the whole request. The methods here therefore do not
    // lock, and must not try to, since the mutex is not recursive.
    std::mutex mutex;
    // Account details as loaded, filled in the same order as accounts.
    std::vector<DemoAccount> accountInfos;
    // Does not grow after loading, which keeps the pointers from account() valid during a request.
    std::vector<Account> accounts;
    json menu = json::array();
    std::string latestVersion;
    std::string updateLink;
    // Routes by mount folder.
    std::map<std::string, std::vector<Route>> routes;
    // Session id -> user name.
    std::map<std::string, std::string> sessions;
    // Photographs being uploaded (by session id and name) and stored (by key).
    struct PartialUpload {
        std::string key;
        std::string bytes;
    };
    // An entry lasts from a photograph's first chunk until its last one is stored; the key joins
    // the Session-ID and file-name headers with "|".
    std::map<std::string, PartialUpload> uploads;
    // Three kinds of keys share this map: seed file names without extension, "demo-" plus random
    // hex for chunked uploads, and "agency-" plus a number for agency photographs.
    std::map<std::string, std::string> files;
    long nextAgencyPhotoId = 9001;

    // Names compare without case, so the first of two accounts that differ only in case is the one
    // found. Null when there is none.
    Account* account(const std::string& username) {
        for (auto& a : accounts)
            if (sameName(a.info.username, username)) return &a;
        return nullptr;
    }

    // Returns the user name behind the session cookie, or empty text when no live session is
    // named. Empty is unambiguous because loadAccounts refuses accounts without a name.
    std::string sessionUser(const DemoRequest& request) {
        std::string cookies = request.header("Cookie");
        std::stringstream in(cookies);
        std::string part;
        while (std::getline(in, part, ';')) {
            // Browsers and clients write "a=1; b=2", so the pieces after the first begin with a
            // blank that is not part of the name.
            size_t start = part.find_first_not_of(' ');
            if (start == std::string::npos) continue;
            part = part.substr(start);
            size_t eq = part.find('=');
            if (eq == std::string::npos) continue;
            if (part.substr(0, eq) != kSessionCookie) continue;
            auto it = sessions.find(part.substr(eq + 1));
            // An unknown session id does not end the search; a later cookie of the same name may
            // still name a live session.
            if (it != sessions.end()) return it->second;
        }
        return "";
    }

    // ---- loading -----------------------------------------------------------

    bool loadAccounts(const fs::path& dir, std::string* why) {
        json data;
        if (!readJson(dir / "accounts.json", data, why)) return false;
        if (!data.contains("accounts") || !data["accounts"].is_array()) {
            if (why) *why = "accounts.json: no list \"accounts\"";
            return false;
        }
        for (const auto& entry : data["accounts"]) {
            Account a;
            a.info.username = entry.value("username", "");
            a.info.password = entry.value("password", "");
            a.info.fullName = entry.value("fullName", "");
            a.info.device = entry.value("device", "any");
            a.info.note = entry.value("note", "");
            a.isInsideAccount = entry.value("isInsideAccount", "0");
            a.simImei = entry.value("simImei", "");
            // The two branches yield a new json value, not a reference into entry; binding it to a
            // const reference keeps it alive to the end of this pass.
            const json& rights = entry.contains("menu") ? entry["menu"] : json("all");
            if (rights.is_string() && rights.get<std::string>() == "all") {
                a.allMenu = true;
            } else if (rights.is_array()) {
                // Ids go through textOf, as they do in userMenu, so the files may write them as
                // numbers or as strings.
                for (const auto& id : rights) a.menuIds.insert(textOf(id));
            }
            if (a.info.username.empty()) {
                if (why) *why = "accounts.json: an account without \"username\"";
                return false;
            }
            accountInfos.push_back(a.info);
            accounts.push_back(std::move(a));
        }
        return true;
    }

    bool loadMenu(const fs::path& dir, std::string* why) {
        json data;
        if (!readJson(dir / "menu.json", data, why)) return false;
        if (!data.contains("menu") || !data["menu"].is_array()) {
            if (why) *why = "menu.json: no list \"menu\"";
            return false;
        }
        menu = data["menu"];
        return true;
    }

    bool loadVersion(const fs::path& dir, std::string* why) {
        json data;
        if (!readJson(dir / "version.json", data, why)) return false;
        // Both fields are optional. Without "Version" the text is empty and version() does not
        // offer an update.
        latestVersion = data.value("Version", "");
        updateLink = data.value("Link", "");
        return true;
    }

    // The seed photographs of the file storage: each JPEG of data/files and
    // of data/files/stored is stored under its name without the extension, so
    // that the sample records and documents can name them by file key.
    bool loadSeedFiles(const fs::path& dir, std::string* why) {
        // The stored folder comes second, so its photograph replaces one of the same name from the
        // folder above.
        for (const fs::path& path : {dir / "files", dir / "files" / "stored"}) {
            std::error_code error;
            if (!fs::is_directory(path, error)) continue;
            for (const auto& entry : fs::directory_iterator(path, error)) {
                // Compares exactly: a name ending in ".JPG" or ".jpeg" is passed over.
                if (entry.path().extension() != ".jpg") continue;
                std::ifstream in(entry.path(), std::ios::binary);
                std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                // Catches a file that did not open: that sets the fail state without the
                // end-of-file state.
                if (!in.good() && !in.eof()) {
                    if (why) *why = "cannot read " + entry.path().string();
                    return false;
                }
                files[entry.path().stem().string()] = std::move(bytes);
            }
        }
        return true;
    }

    bool loadRoutes(const fs::path& dir, const std::string& folder, std::string* why) {
        fs::path path = dir / folder;
        std::error_code ec;
        // A service without a folder simply has no routes; this is not an error.
        if (!fs::is_directory(path, ec)) return true;
        // A local list of paths that hides the member files, the photograph store, within this
        // method.
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(path, ec))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        // Directory order is unspecified, and the first matching route wins, so sorting makes the
        // choice the same on every system.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            json data;
            if (!readJson(file, data, why)) return false;
            if (!data.contains("routes") || !data["routes"].is_array()) {
                if (why) *why = file.string() + ": no list \"routes\"";
                return false;
            }
            for (const auto& entry : data["routes"]) {
                Route route;
                route.method = entry.value("method", "GET");
                route.path = entry.value("path", "");
                if (entry.contains("session")) route.session = entry["session"].get<bool>();
                if (entry.contains("answers")) route.answers = entry["answers"];
                if (entry.contains("otherwise")) route.otherwise = entry["otherwise"];
                if (entry.contains("filter")) route.filter = entry["filter"];
                // A route without "answers" keeps the default empty list and is accepted; it then
                // replies with its "otherwise" or with the not-found answer.
                if (route.path.empty() || !route.answers.is_array()) {
                    if (why) *why = file.string() + ": a route needs \"path\" and a list \"answers\"";
                    return false;
                }
                routes[folder].push_back(std::move(route));
            }
        }
        return true;
    }

    // ---- requests ------------------------------------------------------------

    static ParsedTarget parse(const std::string& target, const std::string& prefix) {
        ParsedTarget parsed;
        size_t question = target.find('?');
        // Without a "?" the position is npos, and substr then takes the whole target.
        parsed.rawPath = target.substr(0, question);
        std::string rest = parsed.rawPath.substr(std::min(prefix.size(), parsed.rawPath.size()));
        std::stringstream in(rest);
        std::string segment;
        // Splitting comes before decoding, so an escaped slash stays inside its segment. Empty
        // segments are dropped, which makes doubled or trailing slashes harmless to the matching.
        while (std::getline(in, segment, '/'))
            if (!segment.empty()) parsed.segments.push_back(percentDecode(segment, false));
        if (question != std::string::npos) {
            std::stringstream q(target.substr(question + 1));
            std::string pair;
            while (std::getline(q, pair, '&')) {
                size_t eq = pair.find('=');
                // A pair without "=" has eq at npos: the whole text becomes the name and the value
                // is empty.
                std::string name = percentDecode(pair.substr(0, eq), true);
                std::string value = eq == std::string::npos ? "" : percentDecode(pair.substr(eq + 1), true);
                parsed.query.emplace_back(name, value);
            }
        }
        return parsed;
    }

    // The first segment is the operation, the rest its arguments. Operations answered in code are
    // tried before the routes, so a route file cannot replace them for the same method.
    DemoResponse handleMain(const DemoRequest& request, const ParsedTarget& target, const std::string& folder) {
        if (target.segments.empty()) return notFoundAnswer();
        const std::string& operation = target.segments.front();
        std::vector<std::string> args(target.segments.begin() + 1, target.segments.end());
        json body;
        if (request.method == "POST") {
            // Unparsable text becomes null; the operations check for an object before they read
            // fields from it.
            body = BoundedJSON::parse(request.body).value_or(json());
        }
        if (request.method == "GET" && operation == "GetVersion") return version(args);
        if (request.method == "POST" && operation == "Login") return login(body);
        if (request.method == "POST" && operation == "RegisterIMEI") return registerDevice(body);
        if (request.method == "POST" && operation == "ChangePassword") return changePassword(request, body);
        if (request.method == "GET" && operation == "GetMenuByUserRight") return userMenu(request);
        // Only method and operation choose the route, and the first hit is final: a second route
        // with the same pair is not tried when the first has no matching answer.
        for (const auto& route : routes[folder]) {
            if (route.method != request.method || route.path != operation) continue;
            if (route.session.value_or(true) && sessionUser(request).empty()) return jsonAnswer(envelope("3", kSessionLost));
            return answerRoute(route, args, target.query, body, true, sessionUser(request));
        }
        return notFoundAnswer();
    }

    // Rebuilds the path below the mount from the decoded segments, tries the operations of the
    // gateway and of the file storage, then the routes. A missing session is answered with HTTP
    // status 401 here, where the main service stays at 200.
    DemoResponse handleOther(const DemoRequest& request, const ParsedTarget& target, const std::string& folder) {
        std::string path;
        for (const auto& s : target.segments) path += (path.empty() ? "" : "/") + s;
        json body;
        if (request.method == "POST" || request.method == "PUT") {
            body = BoundedJSON::parse(request.body).value_or(json());
        }
        if (folder == "gateway" && request.method == "GET" && path == "token/GenerateToken") return gatewayToken(request);
        if (folder == "gateway" && request.method == "POST" && path == "systemresource/api/FileManagement/Upload")
            return agencyPhotoUpload(request);
        if (folder == "gateway" && request.method == "POST" && path == "systemresource/api/FileManagement/Download")
            return agencyPhotoDownload(body);
        if (folder == "gateway" && request.method == "GET" && path == "int-download/api/Map/File/GetIMG")
            return gatewayThumbnail(target.query);
        if (folder == "files") {
            if (request.method == "POST" && path == "api/partner/getToken") return fileStorageToken(body);
            if (request.method == "POST" && path == "upload") return uploadChunk(request);
            if (request.method == "GET" && path == "api/partner/getFileByKey") return fileLink(request, target.query);
            if (request.method == "GET" && target.segments.size() == 2 && target.segments[0] == "download")
                return download(target.segments[1]);
        }
        for (const auto& route : routes[folder]) {
            if (route.method != request.method) continue;
            // A route whose path ends in "/*" takes the rest as arguments.
            std::vector<std::string> args;
            if (route.path.size() > 2 && route.path.compare(route.path.size() - 2, 2, "/*") == 0) {
                std::string base = route.path.substr(0, route.path.size() - 2);
                if (path.rfind(base + "/", 0) != 0) continue;
                std::stringstream in(path.substr(base.size() + 1));
                std::string s;
                while (std::getline(in, s, '/')) args.push_back(s);
            } else if (route.path != path) {
                continue;
            }
            // Routes here are open unless the file asks for a session, the reverse of handleMain.
            if (route.session.value_or(false) && sessionUser(request).empty())
                return jsonAnswer(json{{"ErrorCode", "3"}, {"Message", kSessionLost}}, 401);
            return answerRoute(route, args, target.query, body, false, sessionUser(request));
        }
        return notFoundAnswer();
    }

    // Every condition that the answer states must hold, and an answer without conditions fits any
    // request. Since answerRoute takes the first fit, specific answers have to stand before
    // general ones in the file.
    static bool answerMatches(const json& answer, const std::vector<std::string>& args,
                              const std::vector<std::pair<std::string, std::string>>& query, const json& body,
                              const std::string& user) {
        // An answer naming an account applies to that signed-in account only.
        if (answer.contains("user") && !matches(textOf(answer["user"]), user)) return false;
        if (answer.contains("args")) {
            const json& patterns = answer["args"];
            // The number of arguments must agree exactly: a pattern "*" stands for one whole
            // argument, not for several or for none.
            if (!patterns.is_array() || patterns.size() != args.size()) return false;
            for (size_t i = 0; i < args.size(); ++i)
                if (!matches(textOf(patterns[i]), args[i])) return false;
        }
        if (answer.contains("query")) {
            for (const auto& [name, pattern] : answer["query"].items()) {
                // Query names compare with case, and when a name is repeated only its first value
                // is looked at.
                auto it = std::find_if(query.begin(), query.end(), [&](const auto& p) { return p.first == name; });
                if (it == query.end() || !matches(textOf(pattern), it->second)) return false;
            }
        }
        if (answer.contains("request")) {
            if (!body.is_object()) return false;
            for (const auto& [name, pattern] : answer["request"].items()) {
                // contains goes first because operator[] on a const object must not be given a
                // missing key.
                if (!body.contains(name) || !matches(textOf(pattern), textOf(body[name]))) return false;
            }
        }
        return true;
    }

    // Turns an answer entry into a response. A "reply" is sent as the whole body and ends the
    // matter; otherwise the main service wraps code, message and result in its envelope, and the
    // other services send an empty object.
    static DemoResponse build(const json& answer, const std::vector<std::string>& args, const json& filter,
                              bool mainService) {
        int status = answer.value("status", 200);
        if (answer.contains("reply")) return jsonAnswer(answer["reply"], status);
        if (!mainService) return jsonAnswer(json::object(), status);
        std::string code = answer.contains("errorCode") ? textOf(answer["errorCode"]) : "0";
        std::string message = answer.value("message", "");
        if (!answer.contains("result")) return jsonAnswer(envelope(code, message), status);
        json result = answer["result"];
        // An answer's own filter takes the place of its route's.
        const json& applied = answer.contains("filter") ? answer["filter"] : filter;
        if (applied.is_object() && result.is_array()) {
            // Keeps the list entries whose field contains the argument, without regard to case.
            // With {"arg": 0, "field": "Name"} and the argument "ab", "Cab 1" stays and "Box"
            // goes. A missing or empty argument keeps the entries that have the field, because
            // empty text is found in any text.
            size_t index = applied.value("arg", 0);
            std::string field = applied.value("field", "");
            std::string wanted = index < args.size() ? lower(args[index]) : "";
            json kept = json::array();
            for (const auto& entry : result)
                if (entry.is_object() && entry.contains(field) && lower(textOf(entry[field])).find(wanted) != std::string::npos)
                    kept.push_back(entry);
            result = kept;
        }
        // The key under which the result is placed can be set per answer, for operations that do
        // not use "Result".
        return jsonAnswer(envelope(code, message, result, answer.value("resultKey", "Result")), status);
    }

    DemoResponse answerRoute(const Route& route, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& query, const json& body,
                             bool mainService, const std::string& user) {
        for (const auto& answer : route.answers)
            if (answerMatches(answer, args, query, body, user)) return build(answer, args, route.filter, mainService);
        // The route's filter is not passed on, so a fallback is narrowed only by a filter of its
        // own.
        if (route.otherwise.is_object()) return build(route.otherwise, args, json(), mainService);
        // The main service reports a miss inside its envelope with status 200, while the other
        // services give a plain 404.
        if (mainService) return jsonAnswer(envelope("1", kNotFound));
        return notFoundAnswer();
    }

    // ---- the operations answered in code -----------------------------------

    DemoResponse version(const std::vector<std::string>& args) {
        // GetVersion/<device>/<installed version>/<platform>
        std::string installed = args.size() >= 2 ? args[1] : "";
        if (!latestVersion.empty() && compareVersions(installed, latestVersion) < 0)
            return jsonAnswer(envelope("0", kNewVersion, json{{"Link", updateLink}, {"Version", latestVersion}}));
        return jsonAnswer(envelope("1", kVersionCurrent));
    }

    DemoResponse login(const json& body) {
        if (!body.is_object()) return jsonAnswer(envelope("1", kBadRequest));
        // Reading with a null default lets textOf turn a missing field into empty text instead of
        // throwing.
        std::string username = textOf(body.value("Username", json()));
        std::string password = textOf(body.value("Password", json()));
        std::string device = textOf(body.value("DeviceIMEI", json()));
        Account* a = account(username);
        // An unknown name and a wrong password get the same answer. The name was compared without
        // case, but the password must match exactly.
        if (!a || a->info.password != password) return jsonAnswer(envelope("1", kWrongCredentials));
        // Accounts marked "register" are turned away until registerDevice has recorded this very
        // DeviceIMEI for them; other accounts may sign in from any device.
        if (a->info.device == "register" && !a->registeredDevices.count(device))
            return jsonAnswer(envelope("303", kDeviceNotRegistered));
        std::string session = randomHex(24);
        // Stores the name as the account file spells it, not as it was typed. Sessions from
        // earlier sign-ins stay valid beside the new one.
        sessions[session] = a->info.username;
        json user{{"Token", randomHex(32)},         {"Username", a->info.username},
                  {"DeviceIMEI", device},           {"SIMIMEI", a->simImei},
                  {"IsActive", "1"},                {"sessionId", session},
                  {"isInsideAccount", a->isInsideAccount}};
        DemoResponse response = jsonAnswer(envelope("0", kLoginDone, user));
        // sessionUser recognises later requests by this cookie; the Token in the body is not
        // consulted there.
        response.headers.emplace_back("Set-Cookie", std::string(kSessionCookie) + "=" + session + "; Path=/; HttpOnly");
        return response;
    }

    DemoResponse registerDevice(const json& body) {
        if (!body.is_object()) return jsonAnswer(envelope("1", kBadRequest));
        // The sign-in screen sends the user name as typed: blanks around it
        // do not name another account.
        std::string username = textOf(body.value("Username", json()));
        size_t first = username.find_first_not_of(" \t");
        size_t last = username.find_last_not_of(" \t");
        // "  demo1 " becomes "demo1". Text of blanks only has no first position and becomes empty,
        // which matches no account, because loading refuses empty names.
        username = first == std::string::npos ? "" : username.substr(first, last - first + 1);
        std::string device = textOf(body.value("DeviceIMEI", json()));
        Account* a = account(username);
        if (!a) return jsonAnswer(envelope("1", kUnknownAccount));
        if (device.empty()) return jsonAnswer(envelope("1", kBadRequest));
        // A set, so registering the same device again succeeds and changes nothing.
        a->registeredDevices.insert(device);
        return jsonAnswer(envelope("0", kDeviceRegistered));
    }

    // Needs a live session and the current password, which is checked before the new one; a
    // request with both wrong hears about the current password only.
    DemoResponse changePassword(const DemoRequest& request, const json& body) {
        std::string user = sessionUser(request);
        if (user.empty()) return jsonAnswer(envelope("3", kSessionLost));
        if (!body.is_object()) return jsonAnswer(envelope("1", kBadRequest));
        Account* a = account(user);
        if (!a) return jsonAnswer(envelope("3", kSessionLost));
        std::string current = textOf(body.value("oldPassword", json()));
        std::string next = textOf(body.value("newPassword", json()));
        if (current != a->info.password) return jsonAnswer(envelope("1", kWrongCurrentPassword));
        if (next.empty()) return jsonAnswer(envelope("1", kEmptyNewPassword));
        // Takes effect at the next sign-in and leaves open sessions alone. It lasts until the data
        // is loaded again, as nothing is written back to the file.
        a->info.password = next;
        return jsonAnswer(envelope("0", kPasswordChanged));
    }

    // Copies the menu and leaves out what the account may not see. An entry with three sub-entries
    // of which one is allowed goes out with that one; an entry whose sub-entries are all refused
    // is dropped.
    DemoResponse userMenu(const DemoRequest& request) {
        std::string user = sessionUser(request);
        if (user.empty()) return jsonAnswer(envelope("3", kSessionLost));
        Account* a = account(user);
        if (!a) return jsonAnswer(envelope("3", kSessionLost));
        json result = json::array();
        for (const auto& entry : menu) {
            // Changes go to a copy, because menu is shared by all accounts.
            json kept = entry;
            json subs = json::array();
            if (entry.contains("SubMenu") && entry["SubMenu"].is_array())
                for (const auto& sub : entry["SubMenu"])
                    if (a->allMenu || a->menuIds.count(textOf(sub.value("SubID", json())))) subs.push_back(sub);
            // An entry without sub-entries (the table-based menu opens it
            // itself) goes to the accounts whose rights name its own id.
            bool ownEntry = !entry.contains("SubMenu") || !entry["SubMenu"].is_array() || entry["SubMenu"].empty();
            // Tested on the stored entry, not on the filtered subs; otherwise a group whose
            // sub-entries were all refused would pass for an entry of its own.
            if (ownEntry) {
                if (a->allMenu || a->menuIds.count(textOf(entry.value("ParentID", json())))) result.push_back(entry);
                continue;
            }
            if (subs.empty()) continue;
            kept["SubMenu"] = subs;
            result.push_back(kept);
        }
        return jsonAnswer(envelope("0", "", result));
    }

    // ---- file storage: photographs uploaded in chunks, kept in memory ------

    static json storageEnvelope(const std::string& code, const std::string& message, const json& results) {
        json answer{{"ResponseResult", {{"ErrorCode", code}, {"Message", message}}}};
        if (!results.is_null()) answer["ResponseResult"]["Results"] = results;
        return answer;
    }

    // Refusals carry "401" in the body while the HTTP status stays 200; uploadChunk sets the
    // status as well.
    DemoResponse fileStorageToken(const json& body) {
        if (!body.is_object() || textOf(body.value("PartnerKey", json())).empty())
            return jsonAnswer(storageEnvelope("401", "Partner key không hợp lệ.", json()));
        return jsonAnswer(storageEnvelope("0", "", json{{"Token", "demo-" + randomHex(40)}}));
    }

    // Takes one chunk of a photograph. The chunks must arrive in order and without gaps; the one
    // that reaches the total moves the bytes to files under the key that every chunk's answer has
    // named.
    DemoResponse uploadChunk(const DemoRequest& request) {
        if (request.header("Authorization").rfind("Bearer ", 0) != 0)
            return jsonAnswer(storageEnvelope("401", "Token không hợp lệ.", json()), 401);
        // "bytes <first>-<last>/<total>"
        unsigned long long first = 0, last = 0, total = 0;
        // Both ends of the range are included, so "bytes 0-1023/3000" needs a body of 1024 bytes.
        // The order of the tests matters: last < first is refused before the subtraction, which
        // would wrap around in unsigned numbers.
        if (std::sscanf(request.header("Content-Range").c_str(), "bytes %llu-%llu/%llu", &first, &last, &total) != 3 ||
            last < first || last >= total || request.body.size() != last - first + 1)
            return jsonAnswer(storageEnvelope("400", "Content-Range không hợp lệ.", json()), 400);
        std::string upload = request.header("Session-ID") + "|" + request.header("file-name");
        auto& partial = uploads[upload];
        // A photograph sent again after a failure starts from its first chunk.
        if (first == 0) partial.bytes.clear();
        // After bytes 0 to 1023 the store holds 1024, so the next chunk must begin at 1024; a
        // repeated or skipped chunk is refused and the bytes kept so far remain.
        if (first != partial.bytes.size())
            return jsonAnswer(storageEnvelope("400", "Thiếu phần trước của tệp.", json()), 400);
        // The key is made once per entry, so a photograph restarted before it was complete keeps
        // the key already given to the client.
        if (partial.key.empty()) partial.key = "demo-" + randomHex(24);
        partial.bytes += request.body;
        // Copied because partial refers into uploads, and the erase below destroys that entry.
        std::string key = partial.key;
        if (last + 1 == total) {
            files[key] = std::move(partial.bytes);
            uploads.erase(upload);
        }
        return jsonAnswer(storageEnvelope("0", "", json{{"FileKey", key}}));
    }

    DemoResponse fileLink(const DemoRequest& request, const std::vector<std::pair<std::string, std::string>>& query) {
        std::string key;
        for (const auto& [name, value] : query)
            if (name == "filekey") key = value;
        if (!files.count(key)) return jsonAnswer(storageEnvelope("1", "Không tìm thấy tệp.", json()));
        // "|"-separated fields; the third is the address without its scheme.
        std::string host = request.header("Host");
        // The path must agree with the "/files" mount in services() and with the download branch
        // of handleOther. Taking the host from the request gives the client back the address and
        // port it has just used.
        std::string link = key + "|image|" + host + "/files/download/" + key;
        return jsonAnswer(storageEnvelope("0", "", json{{"link_download", link}}));
    }

    // A stored container photograph by its link ("filename"): the seed
    // photograph named like the link's last part without its extension.
    DemoResponse gatewayThumbnail(const std::vector<std::pair<std::string, std::string>>& query) {
        std::string name;
        for (const auto& [key, value] : query)
            if (key == "filename") name = value;
        // "a/b/photo1.jpg" becomes "photo1", the form in which loadSeedFiles stores its
        // photographs.
        name = fs::path(name).stem().string();
        return download(name);
    }

    DemoResponse download(const std::string& key) {
        auto it = files.find(key);
        if (it == files.end()) return notFoundAnswer();
        DemoResponse response;
        response.contentType = "image/jpeg";
        response.body = it->second;
        return response;
    }

    // The gateway's file management of agency photographs: an upload keeps
    // the file part's bytes under a new id, a download hands them back.
    DemoResponse agencyPhotoUpload(const DemoRequest& request) {
        if (request.header("Authorization").rfind("Bearer ", 0) != 0) return jsonAnswer(json{{"Status", "Unauthorized"}}, 401);
        const std::string fileHeader = "Content-Type: image/jpeg\r\n\r\n";
        size_t start = request.body.find(fileHeader);
        // The search runs from the end, so the same bytes inside the image do not cut it short. It
        // finds the closing boundary only if the file is the last part of the form.
        size_t end = request.body.rfind("\r\n--");
        // The size test refuses a boundary found before the image begins, for which the length
        // computed below would wrap around.
        if (start == std::string::npos || end == std::string::npos || end < start + fileHeader.size())
            return jsonAnswer(json{{"Status", "Fail"}, {"Description", "Không có tệp ảnh"}});
        start += fileHeader.size();
        long id = nextAgencyPhotoId++;
        files["agency-" + std::to_string(id)] = request.body.substr(start, end - start);
        // json::array is spelled out so that Data is a list of one object, whatever the braces
        // might otherwise be read as.
        return jsonAnswer(json{{"Status", "Success"},
                               {"Description", "Tải ảnh lên thành công"},
                               {"Data", json::array({json{{"Id", id}, {"LinkId", 214}}})}});
    }

    DemoResponse agencyPhotoDownload(const json& body) {
        // textOf lets the client send back the Id as the number it was given or as a string; both
        // lead to the same "agency-" key.
        std::string id = body.is_object() ? textOf(body.value("Id", json())) : "";
        auto it = files.find("agency-" + id);
        if (it == files.end()) {
            DemoResponse response;
            response.status = 404;
            response.contentType = "text/plain; charset=utf-8";
            response.body = "Not found";
            return response;
        }
        DemoResponse response;
        response.contentType = "image/jpeg";
        response.body = it->second;
        return response;
    }

    // Looks only at the start of the header, the "Basic " scheme; the name and password after it
    // are not compared with anything.
    DemoResponse gatewayToken(const DemoRequest& request) {
        if (request.header("Authorization").rfind("Basic ", 0) != 0) {
            DemoResponse response;
            response.status = 401;
            response.contentType = "text/plain; charset=utf-8";
            response.body = "Unauthorized";
            return response;
        }
        // The gateway answers the token as a JSON text, quotes included.
        return jsonAnswer(json("demo-" + randomHex(40)));
    }
};

std::string DemoRequest::header(const std::string& name) const { return headerOf(headers, name); }

std::string DemoResponse::header(const std::string& name) const { return headerOf(headers, name); }

// Starts with an empty data set, so requests can be handled before load(); they find no accounts
// and no routes.
DemoService::DemoService() : impl_(std::make_unique<Impl>()) {}

DemoService::~DemoService() = default;

// Reads everything into a new Impl and swaps it in only when all of it succeeded, so a failed load
// leaves the old data serving. The swap also destroys the old mutex, so it must not happen while a
// request is being handled.
bool DemoService::load(const std::string& dataDir, std::string* why) {
    auto fresh = std::make_unique<Impl>();
    fs::path dir(dataDir);
    if (!fresh->loadAccounts(dir, why) || !fresh->loadMenu(dir, why) || !fresh->loadVersion(dir, why) ||
        !fresh->loadSeedFiles(dir, why))
        return false;
    // A set, because two mounts share the folder "main" and its routes would otherwise be read
    // twice.
    std::set<std::string> folders;
    for (const auto& mount : services()) folders.insert(mount.folder);
    for (const auto& folder : folders)
        if (!fresh->loadRoutes(dir, folder, why)) return false;
    impl_ = std::move(fresh);
    return true;
}

DemoResponse DemoService::handle(const DemoRequest& request) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::string rawPath = request.target.substr(0, request.target.find('?'));
    // The longest prefix names the service.
    const DemoServiceMount* best = nullptr;
    for (const auto& mount : services()) {
        const std::string& prefix = mount.pathPrefix;
        // The prefix must end where the path ends or at a slash, so "/files" takes "/files" and
        // "/files/upload" but not "/filesystem".
        if (rawPath.compare(0, prefix.size(), prefix) == 0 &&
            (rawPath.size() == prefix.size() || rawPath[prefix.size()] == '/') &&
            (!best || prefix.size() > best->pathPrefix.size()))
            best = &mount;
    }
    if (!best) return notFoundAnswer();
    ParsedTarget target = Impl::parse(request.target, best->pathPrefix);
    // If two mounts have equal prefixes, the first is kept; the two on the main path agree in
    // folder and kind, so the choice makes no difference here.
    if (best->mainService) return impl_->handleMain(request, target, best->folder);
    return impl_->handleOther(request, target, best->folder);
}

const std::vector<DemoAccount>& DemoService::accounts() const { return impl_->accountInfos; }

const std::vector<DemoServiceMount>& DemoService::services() {
    // Built once and kept for the life of the program, which lets handle() hold a pointer to an
    // entry. A new service needs a row here, and its folder is then picked up by load().
    static const std::vector<DemoServiceMount> mounts = {
        {"mainServiceBaseUrl", kMainServicePath, "main", true},
        // The outside-plant check-in is an operation of the main web service
        // that the operator may host elsewhere.
        {"ngoaiViCheckInBaseUrl", kMainServicePath, "main", true},
        {"apiGatewayBaseUrl", "/gateway", "gateway", false},
        {"fileStorageBaseUrl", "/files", "files", false},
        {"notificationBaseUrl", "/notify", "notify", false},
        {"starRatingBaseUrl", "/starrating", "starrating", false},
        {"mapWebBaseUrl", "/mapweb", "mapweb", false},
        {"agencyBranchListBaseUrl", "/branches", "branches", false},
    };
    return mounts;
}

std::string DemoService::defaultDataDir() { return FIELDAPP_DEMO_DATA; }
