// The sample back end: sign-in with its device registration, the session
// cookie, the menu of the user's rights, the password change, the version
// check and the data-driven routes.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "demo/DemoService.h"
#include "platform/core/Geometry.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

struct Answer {
    int status = 0;
    json body;
    std::string code;
    std::string message;
    json result;
    std::string cookie;
};

Answer read(const DemoResponse& response) {
    Answer a;
    a.status = response.status;
    a.body = json::parse(response.body, nullptr, false);
    if (a.body.is_object() && a.body.contains("ResponseResult")) {
        const json& envelope = a.body["ResponseResult"];
        a.code = envelope.value("ErrorCode", "");
        a.message = envelope.value("Message", "");
        if (envelope.contains("Result")) a.result = envelope["Result"];
    }
    std::string setCookie = response.header("Set-Cookie");
    a.cookie = setCookie.substr(0, setCookie.find(';'));
    return a;
}

class DemoServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(service.load(DemoService::defaultDataDir(), &why)) << why;
    }

    Answer send(const std::string& method, const std::string& target, const json& body = json(),
                const std::string& cookie = "") {
        DemoRequest request;
        request.method = method;
        request.target = target;
        if (!body.is_null()) request.body = body.dump();
        request.headers.emplace_back("Content-Type", "application/json");
        if (!cookie.empty()) request.headers.emplace_back("Cookie", cookie);
        return read(service.handle(request));
    }

    Answer login(const std::string& user, const std::string& password, const std::string& device = "DEVICE-1") {
        return send("POST", "/DoriDararid.svc/Login", {{"Username", user}, {"Password", password}, {"DeviceIMEI", device}});
    }

    static std::set<std::string> subIds(const json& menu) {
        std::set<std::string> ids;
        for (const auto& entry : menu)
            for (const auto& sub : entry["SubMenu"]) ids.insert(sub["SubID"].dump());
        return ids;
    }

    DemoService service;
};

}  // namespace

TEST_F(DemoServiceTest, DemoAccountSignsInWithASessionCookieAndTheUserRecord) {
    Answer a = login("demo", "Demo@123");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.code, "0");
    ASSERT_TRUE(a.result.is_object());
    for (const char* key : {"Token", "Username", "DeviceIMEI", "SIMIMEI", "IsActive", "sessionId", "isInsideAccount"})
        EXPECT_TRUE(a.result.contains(key)) << key;
    EXPECT_EQ(a.result["Username"], "demo");
    EXPECT_EQ(a.result["DeviceIMEI"], "DEVICE-1");
    EXPECT_EQ(a.result["isInsideAccount"], "0");
    EXPECT_EQ(a.cookie, "SessionId=" + a.result["sessionId"].get<std::string>());
}

TEST_F(DemoServiceTest, RefusedSignInsGiveTheServersMessageAndNoSession) {
    struct Case {
        const char* user;
        const char* password;
    } cases[] = {{"demo", "wrong"}, {"demo", "demo@123"}, {"nobody", "Demo@123"}, {"", ""}};
    for (const auto& c : cases) {
        Answer a = login(c.user, c.password);
        EXPECT_EQ(a.code, "1") << c.user << "/" << c.password;
        EXPECT_EQ(a.message, "Tên đăng nhập hoặc mật khẩu không đúng!");
        EXPECT_TRUE(a.cookie.empty());
    }
    EXPECT_EQ(send("POST", "/DoriDararid.svc/Login", json("not an object")).code, "1");
}

TEST_F(DemoServiceTest, SecondAccountIsAnswered303UntilItsDeviceIsRegistered) {
    Answer first = login("demo.moi", "Demo@123", "PHONE-A");
    EXPECT_EQ(first.code, "303");
    EXPECT_TRUE(first.cookie.empty());

    // The sign-in screen sends the user name as typed, blanks included.
    Answer registered =
        send("POST", "/DoriDararid.svc/RegisterIMEI", {{"Username", " demo.moi "}, {"DeviceIMEI", "PHONE-A"}});
    EXPECT_EQ(registered.code, "0");
    EXPECT_EQ(registered.message, "Đăng ký thiết bị thành công.");

    Answer second = login("demo.moi", "Demo@123", "PHONE-A");
    EXPECT_EQ(second.code, "0");
    EXPECT_FALSE(second.cookie.empty());
    // Another phone is not registered by the first one's registration.
    EXPECT_EQ(login("demo.moi", "Demo@123", "PHONE-B").code, "303");
    // A wrong password is refused before the device is looked at.
    EXPECT_EQ(login("demo.moi", "x", "PHONE-B").code, "1");

    EXPECT_EQ(send("POST", "/DoriDararid.svc/RegisterIMEI", {{"Username", "nobody"}, {"DeviceIMEI", "X"}}).code, "1");
}

TEST_F(DemoServiceTest, MenuNeedsTheSessionAndFollowsTheUsersRights) {
    Answer without = send("GET", "/DoriDararid.svc/GetMenuByUserRight");
    EXPECT_EQ(without.code, "3");
    EXPECT_EQ(send("GET", "/DoriDararid.svc/GetMenuByUserRight", json(), "SessionId=forged").code, "3");

    Answer demo = login("demo", "Demo@123");
    Answer full = send("GET", "/DoriDararid.svc/GetMenuByUserRight", json(), "other=1; " + demo.cookie);
    ASSERT_EQ(full.code, "0");
    ASSERT_TRUE(full.result.is_array());
    for (const auto& entry : full.result) {
        for (const char* key : {"ParentID", "Icon", "ParentMenuName", "SubMenu"}) EXPECT_TRUE(entry.contains(key));
        for (const auto& sub : entry["SubMenu"])
            for (const char* key : {"SubID", "Icon", "SubMenuName"}) EXPECT_TRUE(sub.contains(key));
    }
    // Every entry the side menu dispatches, and no other.
    std::set<std::string> dispatched{"32",  "42",  "52",  "62",  "72",  "82",  "92",  "122", "142",
                                     "152", "172", "182", "202", "212", "222", "232", "242", "252",
                                     "272", "282", "292", "302", "312", "362", "382", "392"};
    EXPECT_EQ(subIds(full.result), dispatched);

    send("POST", "/DoriDararid.svc/RegisterIMEI", {{"Username", "demo.moi"}, {"DeviceIMEI", "DEVICE-1"}});
    Answer moi = login("demo.moi", "Demo@123");
    Answer limited = send("GET", "/DoriDararid.svc/GetMenuByUserRight", json(), moi.cookie);
    ASSERT_EQ(limited.code, "0");
    EXPECT_EQ(subIds(limited.result), (std::set<std::string>{"32", "42", "52", "92", "152", "222", "62", "302", "312"}));
    // Sections the rights leave empty are not sent.
    for (const auto& entry : limited.result) EXPECT_FALSE(entry["SubMenu"].empty());
}

TEST_F(DemoServiceTest, PasswordChangeChecksTheCurrentPasswordAndTakesEffect) {
    EXPECT_EQ(send("POST", "/DoriDararid.svc/ChangePassword", {{"oldPassword", "Demo@123"}, {"newPassword", "x"}}).code,
              "3");
    std::string cookie = login("demo", "Demo@123").cookie;
    Answer wrong = send("POST", "/DoriDararid.svc/ChangePassword",
                        {{"oldPassword", "Demo@123 "}, {"newPassword", "Moi@2024"}}, cookie);
    EXPECT_EQ(wrong.code, "1");
    EXPECT_EQ(wrong.message, "Mật khẩu hiện tại không đúng!");

    Answer done = send("POST", "/DoriDararid.svc/ChangePassword",
                       {{"oldPassword", "Demo@123"}, {"newPassword", "Moi@2024"}}, cookie);
    EXPECT_EQ(done.code, "0");
    EXPECT_EQ(done.message, "Đổi mật khẩu thành công!");
    EXPECT_EQ(login("demo", "Demo@123").code, "1");
    EXPECT_EQ(login("demo", "Moi@2024").code, "0");
}

TEST_F(DemoServiceTest, VersionCheckAnswersZeroOnlyForAnOlderVersion) {
    struct Case {
        const char* installed;
        const char* code;
    } cases[] = {{"1.0", "1"}, {"1.0.0", "1"}, {"1.2", "1"}, {"0.9", "0"}, {"0.10", "0"}};
    for (const auto& c : cases) {
        Answer a = send("GET", std::string("/DoriDararid.svc/GetVersion/DEVICE-1/") + c.installed + "/2");
        EXPECT_EQ(a.code, c.code) << c.installed;
        if (std::string(c.code) == "0") {
            EXPECT_EQ(a.result["Version"], "1.0");
            EXPECT_FALSE(a.result["Link"].get<std::string>().empty());
        }
    }
}

TEST_F(DemoServiceTest, GatewayTokenNeedsBasicCredentials) {
    DemoRequest request;
    request.method = "GET";
    request.target = "/gateway/token/GenerateToken";
    EXPECT_EQ(service.handle(request).status, 401);
    request.headers.emplace_back("Authorization", "Basic bW9iaWxlOnNlY3JldA==");
    DemoResponse answer = service.handle(request);
    EXPECT_EQ(answer.status, 200);
    json token = json::parse(answer.body);
    ASSERT_TRUE(token.is_string());
    EXPECT_FALSE(token.get<std::string>().empty());
}

TEST_F(DemoServiceTest, UnknownAddressesAre404) {
    EXPECT_EQ(send("GET", "/DoriDararid.svc/NoSuchOperation/1").status, 404);
    EXPECT_EQ(send("GET", "/elsewhere/Login").status, 404);
    EXPECT_EQ(send("GET", "/DoriDararid.svcLogin").status, 404);
}

TEST_F(DemoServiceTest, BundledServiceFilesAreValid) {
    // load() refuses a folder whose files are not valid; here every bundled
    // file loaded and each account of the README is there.
    std::set<std::string> names;
    for (const auto& account : service.accounts()) names.insert(account.username);
    EXPECT_EQ(names, (std::set<std::string>{"demo", "demo.moi"}));
}

// ---------------------------------------------------------------------------
// Routes from data files.

namespace {

class DemoRoutesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testenv::dataRoot() + "/demo-data";
        std::filesystem::create_directories(dir);
        for (const char* file : {"accounts.json", "menu.json", "version.json"})
            std::filesystem::copy_file(DemoService::defaultDataDir() + "/" + file, dir + "/" + file);
    }

    void write(const std::string& relative, const json& content) {
        std::filesystem::path path = dir + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << content.dump(2);
    }

    Answer get(const std::string& target, bool signedIn = true) {
        DemoRequest request;
        request.method = "GET";
        request.target = target;
        if (signedIn) request.headers.emplace_back("Cookie", cookie);
        return read(service.handle(request));
    }

    void loadAndSignIn() {
        std::string why;
        ASSERT_TRUE(service.load(dir, &why)) << why;
        DemoRequest request;
        request.method = "POST";
        request.target = "/DoriDararid.svc/Login";
        request.body = R"({"Username": "demo", "Password": "Demo@123", "DeviceIMEI": "D"})";
        cookie = read(service.handle(request)).cookie;
    }

    std::string dir;
    std::string cookie;
    DemoService service;
};

}  // namespace

TEST_F(DemoRoutesTest, AnswersMatchTheArgumentsInOrder) {
    write("main/objects.json",
          {{"routes",
            {{{"method", "GET"},
              {"path", "GetTDInfo"},
              {"answers",
               {{{"args", {"HNIP*", "1"}}, {"result", {{"TDName", "found"}}}},
                {{"args", {"*", "*"}}, {"errorCode", "2"}, {"message", "Không có TD"}}}}}}}});
    loadAndSignIn();
    Answer found = get("/DoriDararid.svc/GetTDInfo/hnip123/1");
    EXPECT_EQ(found.code, "0");
    EXPECT_EQ(found.result["TDName"], "found");
    Answer other = get("/DoriDararid.svc/GetTDInfo/HNIP123/2");
    EXPECT_EQ(other.code, "2");
    EXPECT_EQ(other.message, "Không có TD");
    // The argument count must match; then the route's default answer.
    Answer fewer = get("/DoriDararid.svc/GetTDInfo/HNIP123");
    EXPECT_EQ(fewer.code, "1");
    EXPECT_EQ(fewer.message, "Không tìm thấy dữ liệu phù hợp.");
}

TEST_F(DemoRoutesTest, ArgumentsAreDecodedSegments) {
    write("main/a.json", {{"routes",
                           {{{"path", "AutoNameList"},
                             {"answers", {{{"args", {"Trạm A/B", "*"}}, {"result", json::array({"ok"})}}}}}}}});
    loadAndSignIn();
    EXPECT_EQ(get("/DoriDararid.svc/AutoNameList/Tr%E1%BA%A1m%20A%2FB/3").code, "0");
    EXPECT_EQ(get("/DoriDararid.svc/AutoNameList/Tr%E1%BA%A1m%20A/B/3").code, "1");
}

TEST_F(DemoRoutesTest, FilterKeepsEntriesThatContainTheArgument) {
    write("main/a.json",
          {{"routes",
            {{{"path", "AutoNameList"},
              {"filter", {{"arg", 0}, {"field", "ObjectName"}}},
              {"answers",
               {{{"result", json::array({{{"ObjectName", "HNIP001"}}, {{"ObjectName", "HNIP002"}}, {{"ObjectName", "HCMP01"}}})}}}}}}}});
    loadAndSignIn();
    Answer a = get("/DoriDararid.svc/AutoNameList/hnip");
    ASSERT_TRUE(a.result.is_array());
    EXPECT_EQ(a.result.size(), 2u);
    EXPECT_EQ(a.result[0]["ObjectName"], "HNIP001");
}

TEST_F(DemoRoutesTest, MainServiceRoutesNeedTheSessionUnlessTheySayOtherwise) {
    write("main/a.json", {{"routes",
                           {{{"path", "Closed"}, {"answers", {{{"result", 1}}}}},
                            {{"path", "Open"}, {"session", false}, {"answers", {{{"result", 2}}}}}}}});
    loadAndSignIn();
    EXPECT_EQ(get("/DoriDararid.svc/Closed", false).code, "3");
    EXPECT_EQ(get("/DoriDararid.svc/Closed").code, "0");
    EXPECT_EQ(get("/DoriDararid.svc/Open", false).code, "0");
}

TEST_F(DemoRoutesTest, OtherServicesAnswerTheirOwnJsonAndMatchQueryAndBody) {
    write("mapweb/geocode.json",
          {{"routes",
            {{{"path", "maps/api/geocode/json"},
              {"answers",
               {{{"query", {{"latlng", "21.0*"}}}, {"reply", {{"results", {{{"formatted_address", "Hà Nội"}}}}}}},
                {{"reply", {{"results", json::array()}, {"status", "ZERO_RESULTS"}}}}}}}}}});
    write("starrating/rate.json",
          {{"routes",
            {{{"method", "POST"},
              {"path", "api/rating"},
              {"answers",
               {{{"request", {{"User", "Tester"}}}, {"reply", {{"ResponseResult", {{"ErrorCode", "0"}}}}}},
                {{"status", 403}, {"reply", {{"error", "forbidden"}}}}}}}}}});
    loadAndSignIn();
    Answer near = get("/mapweb/maps/api/geocode/json?latlng=21.0285%2C105.85&key=k", false);
    EXPECT_EQ(near.body["results"][0]["formatted_address"], "Hà Nội");
    Answer far = get("/mapweb/maps/api/geocode/json?latlng=10.7,106.6", false);
    EXPECT_EQ(far.body["status"], "ZERO_RESULTS");

    DemoRequest post;
    post.method = "POST";
    post.target = "/starrating/api/rating";
    post.body = R"({"PartnerKey": "k", "User": "Tester", "Client": "c"})";
    EXPECT_EQ(service.handle(post).status, 200);
    post.body = R"({"User": "Someone"})";
    EXPECT_EQ(service.handle(post).status, 403);
    post.body = "not json";
    EXPECT_EQ(service.handle(post).status, 403);
}

TEST_F(DemoRoutesTest, ABrokenDataFileIsReportedAndTheOldDataKept) {
    loadAndSignIn();
    std::filesystem::create_directories(dir + "/main");
    std::ofstream(dir + "/main/broken.json") << "{ not json";
    std::string why;
    EXPECT_FALSE(service.load(dir, &why));
    EXPECT_NE(why.find("broken.json"), std::string::npos) << why;
    // The service still answers from what it had.
    EXPECT_EQ(get("/DoriDararid.svc/GetMenuByUserRight").code, "0");
}

// ---------------------------------------------------------------------------
// The bundled sample data of the other operations.

TEST_F(DemoServiceTest, BundledDataAnswersTheNetworkOperations) {
    std::string cookie = login("demo", "Demo@123").cookie;
    struct Case {
        const char* target;
        const char* code;
        const char* key;  // a key of the result (of its first element for a list)
    } cases[] = {
        {"/DoriDararid.svc/AutoNameList/hnip/2/1", "0", "ObjectName"},
        {"/DoriDararid.svc/GetObjectByName/HNIP0123/2/1", "0", "PortFree"},
        {"/DoriDararid.svc/GetObjectByName/KHONGCO/2/1", "1", nullptr},
        {"/DoriDararid.svc/GetObjectSurveyByRadius/300/(21.0287,105.8523)/2", "0", "LatLng"},
        {"/DoriDararid.svc/GetTDInfo/HNIP0125/0", "0", "FreePort"},
        {"/DoriDararid.svc/GetPopInfo/HNI-POP-HKM01/2", "0", "DSLam"},
        {"/DoriDararid.svc/Ngam_GetObjectInfo/HG-HKM-0142/bellows", "0", "material"},
        {"/DoriDararid.svc/SearchCableByName/C-HKM-HNIC0045-HNIP0123/2", "0", "CableID"},
        {"/DoriDararid.svc/GetCablineSurveyByRadius/200/21.0287,105.8523/2", "0", "HeadPoint"},
        {"/DoriDararid.svc/AutoNameListRingTruc/Trục/truc", "0", "Name"},
        {"/DoriDararid.svc/GetRouteCableByID/701/1", "0", "RowTotal"},
        {"/DoriDararid.svc/GetCoreRouteCableInfo/77001", "0", "CoreID"},
        {"/DoriDararid.svc/GetListPortTD/HNIP0123/2", "0", "PortStatus"},
        {"/DoriDararid.svc/GetUpLinkTDInfo/HNIP0123/1", "0", "Technology"},
        {"/DoriDararid.svc/GetBranchList", "0", "BranchName"},
        {"/DoriDararid.svc/GetSearchAutoContract/HNH1234/2", "0", "contractName"},
        {"/DoriDararid.svc/GetContractInfo/HNH123456/2", "0", "customerName"},
        {"/DoriDararid.svc/GetAllContainer", "0", "starNumber"},
        {"/DoriDararid.svc/GetContainerInfo/61", "0", "latlng"},
        {"/DoriDararid.svc/Project_GetObjectDetail/7001", "0", "potentialCustomers"},
        {"/DoriDararid.svc/KPI_OptionRes/jobTilte/11", "0", "workloadNumTitle"},
    };
    for (const auto& c : cases) {
        Answer a = send("GET", c.target, json(), cookie);
        EXPECT_EQ(a.code, c.code) << c.target;
        if (!c.key) continue;
        const json& first = a.result.is_array() && !a.result.empty() ? a.result[0] : a.result;
        EXPECT_TRUE(first.is_object() && first.contains(c.key)) << c.target << " " << a.result.dump();
    }
    // Lists filtered by what the user typed.
    Answer names = send("GET", "/DoriDararid.svc/AutoNameList/HNIC/2/1", json(), cookie);
    ASSERT_EQ(names.result.size(), 1u);
    EXPECT_EQ(names.result[0]["ObjectName"], "HNIC0045");
    // The sample route has three pages of segments; the fourth is empty.
    EXPECT_FALSE(send("GET", "/DoriDararid.svc/GetRouteCableByID/701/3", json(), cookie).result.empty());
    EXPECT_TRUE(send("GET", "/DoriDararid.svc/GetRouteCableByID/701/4", json(), cookie).result.empty());
    // Without the session every operation of the main web service says so.
    EXPECT_EQ(send("GET", "/DoriDararid.svc/GetBranchList").code, "3");

    Answer released = send("POST", "/DoriDararid.svc/DestroyBookPort", {{"CabType", "2"}, {"RegCode", "HNH123456"}}, cookie);
    EXPECT_EQ(released.code, "0");
    EXPECT_EQ(send("POST", "/DoriDararid.svc/DestroyBookPort", {{"CabType", "2"}, {"RegCode", "X"}}, cookie).code, "1");
}

TEST_F(DemoServiceTest, BundledDataAnswersTheObjectPopupsAndTheSurveyCheckIn) {
    std::string cookie = login("demo", "Demo@123").cookie;
    struct Case {
        const char* target;
        const char* code;
        const char* key;
        const char* value;  // of the key; nullptr: any
    } cases[] = {
        // A TD whose name holds "/" (sent with "-"), and one answering "2".
        {"/DoriDararid.svc/GetTDPONInfo/HNIP-0130", "0", "Name", "HNIP/0130"},
        {"/DoriDararid.svc/GetTDPONInfo/HNIP0199", "2", "Name", "HNIP0199"},
        {"/DoriDararid.svc/GetTCPONInfo/HNIC0045", "0", "Name", nullptr},
        {"/DoriDararid.svc/GetManchonInfo/MX-HKM-0088/0", "0", "PortFree", nullptr},
        {"/DoriDararid.svc/GetTCInfo/HNIC0045/0", "0", "TongCapGoc", nullptr},
        // The survey check-in: accepted at a TD or TC, with or without a
        // checklist id; refused elsewhere.
        {"/DoriDararid.svc/KSNV_GetCheckiN/HNIP0123/2/21.028700/105.852300/901", "0", nullptr, nullptr},
        {"/DoriDararid.svc/KSNV_GetCheckiN/HNIP0123/2/21.028700/105.852300/", "0", nullptr, nullptr},
        {"/DoriDararid.svc/KSNV_GetCheckiN/MX-HKM-0088/2/21.0/105.8/901", "5", nullptr, nullptr},
        {"/DoriDararid.svc/GetContainerInfo/63", "0", "starNumber", "3.5"},
        {"/DoriDararid.svc/GetContainerInfo/64", "0", "starNumber", "7"},
    };
    for (const auto& c : cases) {
        Answer a = send("GET", c.target, json(), cookie);
        EXPECT_EQ(a.code, c.code) << c.target;
        if (!c.key) continue;
        ASSERT_TRUE(a.result.is_object() && a.result.contains(c.key)) << c.target << " " << a.result.dump();
        if (c.value) {
            EXPECT_EQ(a.result[c.key], c.value) << c.target;
        }
    }
    // An underground cable whose parameters take three rows of the popup.
    Answer cable = send("GET", "/DoriDararid.svc/GetCableNgamInfo/CN-HKM-0040", json(), cookie);
    EXPECT_GT(UTF16::length(cable.result["oDCCableType"].get<std::string>()), 40u);
}

TEST_F(DemoServiceTest, MapServicesAnswerInTheVendorsShape) {
    Answer near = send("GET", "/mapweb/maps/api/geocode/json?latlng=21.0287,105.8523&language=vi&key=k");
    EXPECT_EQ(near.body["status"], "OK");
    EXPECT_NE(near.body["results"][0]["formatted_address"].get<std::string>().find("Hoàn Kiếm"), std::string::npos);
    Answer sea = send("GET", "/mapweb/maps/api/geocode/json?latlng=0,0&key=k");
    EXPECT_TRUE(sea.body["results"].empty());
    Answer found = send("GET", "/mapweb/maps/api/geocode/json?address=C%E1%BA%A7u%20Gi%E1%BA%A5y&key=k");
    EXPECT_DOUBLE_EQ(found.body["results"][0]["geometry"]["location"]["lat"].get<double>(), 21.0362);
    Answer route = send("GET", "/mapweb/maps/api/directions/json?origin=a&destination=b&key=k&sensor=false");
    EXPECT_FALSE(route.body["routes"][0]["overview_polyline"]["points"].get<std::string>().empty());
    EXPECT_EQ(route.body["routes"][0]["legs"][0]["distance"]["text"], "7,4 km");
    EXPECT_FALSE(send("GET", "/mapweb/maps/api/place/autocomplete/json?input=ho").body["predictions"].empty());
}

TEST_F(DemoServiceTest, PhotographsUploadInChunksAndCanBeFetched) {
    DemoRequest token;
    token.method = "POST";
    token.target = "/files/api/partner/getToken";
    token.body = R"({"PartnerKey": "k", "User": "Tester", "Client": "c"})";
    json tokenAnswer = json::parse(service.handle(token).body);
    ASSERT_EQ(tokenAnswer["ResponseResult"]["ErrorCode"], "0");
    std::string accessToken = tokenAnswer["ResponseResult"]["Results"]["Token"];

    auto chunk = [&](const std::string& range, const std::string& bytes) {
        DemoRequest r;
        r.method = "POST";
        r.target = "/files/upload";
        r.headers = {{"Authorization", "Bearer " + accessToken}, {"Content-Range", range},
                     {"Session-ID", "sha1-of-name"}, {"file-name", "HNIP0123_1_2_anh.jpg"}};
        r.body = bytes;
        return service.handle(r);
    };
    DemoResponse one = chunk("bytes 0-3/7", "JPEG");
    ASSERT_EQ(one.status, 200);
    // A chunk out of order is refused; the photograph resumes from its first chunk.
    EXPECT_EQ(chunk("bytes 5-6/7", "!!").status, 400);
    chunk("bytes 0-3/7", "JPEG");
    DemoResponse last = chunk("bytes 4-6/7", "END");
    json lastAnswer = json::parse(last.body);
    ASSERT_EQ(lastAnswer["ResponseResult"]["ErrorCode"], "0");
    std::string key = lastAnswer["ResponseResult"]["Results"]["FileKey"];
    EXPECT_EQ(key, json::parse(one.body)["ResponseResult"]["Results"]["FileKey"]);

    DemoRequest link;
    link.method = "GET";
    link.target = "/files/api/partner/getFileByKey?filekey=" + key;
    link.headers = {{"Host", "127.0.0.1:8080"}, {"Authorization", "Bearer " + accessToken}};
    std::string fields = json::parse(service.handle(link).body)["ResponseResult"]["Results"]["link_download"];
    std::string address = fields.substr(fields.rfind('|') + 1);
    EXPECT_EQ(address, "127.0.0.1:8080/files/download/" + key);
    DemoRequest fetch;
    fetch.method = "GET";
    fetch.target = "/files/download/" + key;
    EXPECT_EQ(service.handle(fetch).body, "JPEGEND");

    EXPECT_EQ(chunk("bytes 0-9/7", "JPEG").status, 400);
    DemoRequest anonymous = token;
    anonymous.target = "/files/upload";
    EXPECT_EQ(service.handle(anonymous).status, 401);
}

TEST_F(DemoServiceTest, BundledDataAnswersTheDiaryOperations) {
    std::string cookie = login("demo", "Demo@123").cookie;
    // The full menu carries the diary as a top-level entry of its own; an
    // account whose rights do not name it does not get it.
    Answer menu = send("GET", "/DoriDararid.svc/GetMenuByUserRight", json(), cookie);
    bool diaryEntry = false;
    for (const auto& entry : menu.result)
        if (entry["ParentID"] == 132 && entry["SubMenu"].empty()) diaryEntry = entry["ParentMenuName"] == "Nhật ký POP";
    EXPECT_TRUE(diaryEntry) << menu.result.dump();

    Answer branches = send("GET", "/DoriDararid.svc/MapGetBranchByRegion/1", json(), cookie);
    ASSERT_EQ(branches.code, "0");
    EXPECT_EQ(branches.result.size(), 2u);
    EXPECT_TRUE(send("GET", "/DoriDararid.svc/MapGetBranchByRegion/3", json(), cookie).result.empty());
    Answer pops = send("GET", "/DoriDararid.svc/MapGetPOPByBranch/101/q1", json(), cookie);
    ASSERT_EQ(pops.result.size(), 1u);
    EXPECT_EQ(pops.result[0]["Name"], "HNI-Q1-POP");
    Answer entries = send("GET", "/DoriDararid.svc/MapGetDiaryByPOP/HNI-POP-01", json(), cookie);
    ASSERT_EQ(entries.result.size(), 3u);
    EXPECT_EQ(entries.result[1]["createDate"], "2019-03-09");  // not of the full form
    EXPECT_FALSE(entries.result[2].contains("data"));           // no content
    EXPECT_TRUE(send("GET", "/DoriDararid.svc/MapGetDiaryByPOP/DNG-POP-01", json(), cookie).result.empty());

    json entry = {{"popName", "HNI-POP-01"}, {"branchId", 101}, {"diaryId", "0"}, {"data", "{}"}};
    EXPECT_EQ(send("POST", "/DoriDararid.svc/MapUpdatePOPDiary", entry, cookie).code, "0");
    EXPECT_EQ(send("POST", "/DoriDararid.svc/MapDeletePOPDiary", {{"diaryId", 9001}}, cookie).code, "0");
    Answer refused = send("POST", "/DoriDararid.svc/MapDeletePOPDiary", {{"diaryId", 9003}}, cookie);
    EXPECT_EQ(refused.code, "1");
    EXPECT_EQ(refused.message, "Không thể xoá nhật ký này");
}

TEST_F(DemoServiceTest, BundledDataAnswersEveryPoleAndProjectPointOperation) {
    std::string cookie = login("demo", "Demo@123").cookie;
    struct Case {
        const char* method;
        const char* target;
        json body;
        const char* code;
        const char* key;  // a key of the result (of its first element for a list); none: no result
    };
    const json document = {{"name", "Trụ mới"}, {"branchID", "4"}, {"latlng", "(21.0156,105.7982)"}};
    const Case cases[] = {
        {"GET", "/DoriDararid.svc/MapGetRegionByUser", json(), "0", "Name"},
        {"GET", "/DoriDararid.svc/PowerPole_GetTypeList/chucnangcot", json(), "0", "name"},
        {"GET", "/DoriDararid.svc/PowerPole_GetTypeList/donviquanly", json(), "0", "name"},
        {"GET", "/DoriDararid.svc/PowerPole_GetTypeList/tinhtrangcot", json(), "0", "name"},
        {"GET", "/DoriDararid.svc/PowerPole_GetTypeList/dienap", json(), "0", "name"},
        {"GET", "/DoriDararid.svc/PowerPole_GetTypeList/loaicot", json(), "0", "name"},
        {"GET", "/DoriDararid.svc/PowerPole_GetTypeList/chatlieucot", json(), "0", "name"},
        {"GET", "/DoriDararid.svc/PowerPole_GetTypeList/hinhdang", json(), "0", "name"},
        {"GET", "/DoriDararid.svc/PowerPole_GetTypeList/chieucaocot", json(), "0", "name"},
        {"GET", "/DoriDararid.svc/PowerPole_GetTypeList/khac", json(), "1", nullptr},
        {"GET", "/DoriDararid.svc/PowerPole_SearchByName/CG-TK", json(), "0", "name"},
        {"GET", "/DoriDararid.svc/PowerPole_Search_Oject/HNIP/TapDiem", json(), "0", "Name"},
        {"GET", "/DoriDararid.svc/PowerPole_Search_Oject/HNI/Khac", json(), "1", nullptr},
        {"GET", "/DoriDararid.svc/PowerPole_LoadByBranch/4", json(), "0", "latLng"},
        {"GET", "/DoriDararid.svc/PowerPole_Detail_V2/502", json(), "0", "truBangDuongList"},
        {"GET", "/DoriDararid.svc/PowerPole_Detail_V2/999", json(), "1", nullptr},
        {"POST", "/DoriDararid.svc/PowerPole_Import", document, "0", nullptr},
        {"POST", "/DoriDararid.svc/PowerPole_Add_V2", document, "0", nullptr},
        {"POST", "/DoriDararid.svc/PowerPole_Add_V2", json::object(), "1", nullptr},
        {"POST", "/DoriDararid.svc/PowerPole_Update_V2", {{"objectID", "501"}, {"name", "Trụ 1"}}, "0", nullptr},
        {"POST", "/DoriDararid.svc/PowerPole_Delete_V2", {{"objectID", "503"}}, "0", nullptr},
        {"POST", "/DoriDararid.svc/PowerPole_Delete_V2", {{"objectID", "999"}}, "1", nullptr},
        {"POST", "/DoriDararid.svc/PowerPole_LoadNearBy", {{"latlng", "(21.0156,105.7982)"}, {"city", "Hà Nội"}}, "0",
         "type"},
        {"POST", "/DoriDararid.svc/Project_GetNearBy",
         {{"branchId", "4"}, {"districtId", "12"}, {"radius", "50"}, {"lat", "21.0112"}, {"lng", "105.8003"}}, "0",
         "listObj"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target);
        Answer a = send(c.method, c.target, c.body, cookie);
        EXPECT_EQ(a.code, c.code);
        if (!c.key) continue;
        const json& first = a.result.is_array() && !a.result.empty() ? a.result[0] : a.result;
        EXPECT_TRUE(first.is_object() && first.contains(c.key)) << a.result.dump();
    }
    // Searches keep what matches the typed text.
    Answer names = send("GET", "/DoriDararid.svc/PowerPole_SearchByName/0002", json(), cookie);
    ASSERT_EQ(names.result.size(), 1u);
    EXPECT_EQ(names.result[0]["name"], "CG-TK-0002");
    // A pole's detail lists its poles across the street as one text.
    Answer detail = send("GET", "/DoriDararid.svc/PowerPole_Detail_V2/501", json(), cookie);
    EXPECT_EQ(detail.result["truBangDuongList"], "CG-TK-0002");
    EXPECT_EQ(detail.result.size(), 39u);
}

TEST_F(DemoServiceTest, TheStoredPhotographsOfTheSamplePolesAreSeededInTheFileStorage) {
    std::string cookie = login("demo", "Demo@123").cookie;
    Answer detail = send("GET", "/DoriDararid.svc/PowerPole_Detail_V2/501", json(), cookie);
    json images = json::parse(detail.result["images"].get<std::string>());
    ASSERT_EQ(images.size(), 2u);
    for (const auto& image : images) {
        std::string key = image["link"];
        DemoRequest link;
        link.method = "GET";
        link.target = "/files/api/partner/getFileByKey?filekey=" + key;
        link.headers.emplace_back("Host", "127.0.0.1:9");
        json answer = json::parse(service.handle(link).body);
        ASSERT_EQ(answer["ResponseResult"]["ErrorCode"], "0") << key;
        std::string address = answer["ResponseResult"]["Results"]["link_download"];
        EXPECT_EQ(address, key + "|image|127.0.0.1:9/files/download/" + key);
        DemoRequest download;
        download.method = "GET";
        download.target = "/files/download/" + key;
        auto picture = service.handle(download);
        EXPECT_EQ(picture.contentType, "image/jpeg");
        ASSERT_GT(picture.body.size(), 2u);
        EXPECT_EQ(static_cast<unsigned char>(picture.body[0]), 0xFF);
        EXPECT_EQ(static_cast<unsigned char>(picture.body[1]), 0xD8);
    }
}

TEST_F(DemoServiceTest, AnAnswerNamingAnAccountAppliesToThatAccountOnly) {
    Answer checker = login("demo", "Demo@123");
    send("POST", "/DoriDararid.svc/RegisterIMEI", {{"Username", "demo.moi"}, {"DeviceIMEI", "PHONE-V"}});
    Answer builder = login("demo.moi", "Demo@123", "PHONE-V");
    ASSERT_FALSE(checker.cookie.empty());
    ASSERT_FALSE(builder.cookie.empty());
    EXPECT_EQ(send("GET", "/DoriDararid.svc/NghiemThuHT_Cap_GetUserRole", json(), checker.cookie).result,
              (json{{"userRole", "KEL"}}));
    EXPECT_EQ(send("GET", "/DoriDararid.svc/NghiemThuHT_Cap_GetUserRole", json(), builder.cookie).result,
              (json{{"userRole", "VOR"}}));
    EXPECT_EQ(send("GET", "/DoriDararid.svc/NghiemThuHT_Cap_GetUserRole").code, "3");
}
