// The pole client against a scripted main web service: what each operation
// sends, how every kind of answer ends, the two cancel slots, and the
// parsers of its answer items.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/registries/ShareData.h"
#include "plotting/ElectricPoleProxy.h"
#include "tests/objects/ObjectsTestSupport.h"

using nlohmann::json;

namespace {


// Every callback of one call.
struct Heard {
    // The two counters are kept apart so that a test can tell a success callback from an error
    // callback, and also notice a call that fires both or fires one of them twice.
    int completions = 0;
    int errors = 0;
    // Means "a value came with the completion": the optional holds something, or the JSON is not
    // null. An empty list therefore still counts as a result, with `size` 0.
    bool hasResult = false;
    // The number of items for the list and detail kinds. It stays 0 for a completion that carries
    // a text or a JSON value.
    size_t size = 0;
    std::string code;
    std::string message;
    json dictionary;
    NSError error;
    // Zero means the call is still open or was cancelled without a word, so the waits poll this
    // and the cancel tests compare it with 0.
    int total() const { return completions + errors; }
};

// A completion of any of the client's result kinds that records into `h`.
auto into(const std::shared_ptr<Heard>& h) {
    // The record is captured by shared pointer, so a callback that comes late still writes into
    // live memory. The parameter is generic because one recorder has to fit completions with
    // different result types.
    return [h](const auto& result, const std::string& code, const std::string& message) {
        ++h->completions;
        h->code = code;
        h->message = message;
        // `result` is a const reference, so its type must be decayed before it can equal `json`.
        // The test has to be `if constexpr`: the other branch calls `has_value()`, which a JSON
        // value lacks, and would not compile for it.
        if constexpr (std::is_same_v<std::decay_t<decltype(result)>, json>) {
            h->dictionary = result;
            h->hasResult = !result.is_null();
        } else {
            h->hasResult = result.has_value();
            // A string has a `size()` too. Without this exclusion a text result would record its
            // length in bytes as if it were a count of items.
            if constexpr (!std::is_same_v<std::decay_t<decltype(result)>, std::optional<std::string>>)
                h->size = result ? result->size() : 0;
        }
    };
}

auto failInto(const std::shared_ptr<Heard>& h) {
    // Fits the error callback of every operation, as they all take an `NSError`. The error is
    // copied, so its domain and code can be checked after the call has ended.
    return [h](const NSError& e) {
        ++h->errors;
        h->error = e;
    };
}

class ElectricPoleProxyTest : public ObjectsTest {
protected:
    // Fetched again at each use. The cancel tests start a load through one call and stop it
    // through another, so they need both calls to yield the same client, the one whose slot holds
    // the load.
    std::shared_ptr<ElectricPoleProxy> client() { return ShareData::instance()->epProxy(); }

    // Pumps until the first callback, then lets everything else run out, so that a second,
    // unwanted callback is counted before the test checks for exactly one. A timeout is not
    // reported here: the total stays 0 and the caller's check fails.
    static void waitFor(const std::shared_ptr<Heard>& h) {
        testenv::pumpUntil([&] { return h->total() > 0; });
        testenv::settle();
        UIDriver::settle();
    }

    // Closes whatever alert a case left (the session prompt by "Huỷ", which
    // presents the sign-in screen), so the next one starts clean.
    void closeAlerts() {
        // Closing one alert may bring up another, so the top one is looked up afresh on each pass.
        // The loop gives up when a press fails, since the same alert would otherwise be found
        // again without end.
        while (auto open = driver.topAlert()) {
            const auto& buttons = open->buttons;
            // "Huỷ" is preferred wherever it stands in the row, so a prompt that also offers "Thử
            // Lại" is left without a retry. Other alerts are closed by their first button, which
            // requires that they have at least one.
            bool cancel = std::find(buttons.begin(), buttons.end(), "Huỷ") != buttons.end();
            if (!driver.pressAlertButton(cancel ? "Huỷ" : buttons.front())) break;
        }
        // Takes down what is presented on the root, such as the sign-in screen that "Huỷ" brings.
        // Each dismissal is settled before the condition is read again.
        while (root->presentedViewController()) {
            root->dismissViewControllerAnimated(false, nullptr);
            UIDriver::settle();
        }
    }

    // Returns the top-level keys in the order they were written. The plain `json` type sorts its
    // keys, so `ordered_json` is needed to see the order on the wire. A body that is not valid
    // JSON, or not an object, gives an empty list instead of an exception.
    static std::vector<std::string> keysOf(const std::string& body) {
        std::vector<std::string> keys;
        auto parsed = nlohmann::ordered_json::parse(body, nullptr, false);
        if (!parsed.is_object()) return keys;
        for (const auto& item : parsed.items()) keys.push_back(item.key());
        return keys;
    }
};

// ==== What goes on the wire ==================================================

struct WireCase {
    const char* name;
    // Starts the operation on the client it is given. The arguments are fixed inside the lambda,
    // so `rawPath` and `body` must be written to match them.
    std::function<void(ElectricPoleProxy&)> call;
    // Also decides how the case is handled: "POST" gets its own stubbed route and has its body
    // compared, while other cases rely on the shared GET answer.
    const char* method;
    // The path as sent (escapes as they went), after the service's address.
    std::string rawPath;
    // POST: the body's keys in order, and the body itself.
    std::vector<std::string> bodyKeys = {};
    // Compared as text, character for character, so spacing and key order count. For a GET it
    // stays empty and is not looked at.
    std::string body = {};
};

// Runs each operation once against a stubbed success and inspects the recorded request alone. How
// answers are handled is left to the later tests, hence the callbacks that do nothing.
TEST_F(ElectricPoleProxyTest, EachOperationSendsItsMethodPathAndBody) {
    // The import, add and change operations take a finished JSON text. Comparing it with the sent
    // body shows that it goes out untouched, with the keys whose value is empty still in it.
    const std::string document = R"({"name":"Trụ 1","aheadCode":"","images":""})";
    // Generic, so the same do-nothing completion suits operations with different result types.
    auto none = [](const auto&, const std::string&, const std::string&) {};
    auto ignore = [](const NSError&) {};
    // The lambdas refer to `none`, `ignore` and `document` in this function by reference, so the
    // table may only be used while the test body is running.
    const std::vector<WireCase> cases = {
        {"regions", [&](ElectricPoleProxy& c) { c.getRegionByUser(none, ignore); }, "GET", "MapGetRegionByUser"},
        {"branches", [&](ElectricPoleProxy& c) { c.GetBranchList(none, ignore); }, "GET", "GetBranchList"},
        {"pole functions", [&](ElectricPoleProxy& c) { c.GetPoleFunctionList(none, ignore); }, "GET",
         "PowerPole_GetTypeList/chucnangcot"},
        {"managing units", [&](ElectricPoleProxy& c) { c.GetPoleManageList(none, ignore); }, "GET",
         "PowerPole_GetTypeList/donviquanly"},
        {"conditions", [&](ElectricPoleProxy& c) { c.GetPoleStatusList(none, ignore); }, "GET",
         "PowerPole_GetTypeList/tinhtrangcot"},
        {"voltages", [&](ElectricPoleProxy& c) { c.GetVoltageList(none, ignore); }, "GET",
         "PowerPole_GetTypeList/dienap"},
        {"types", [&](ElectricPoleProxy& c) { c.GetPoleTypeList(none, ignore); }, "GET",
         "PowerPole_GetTypeList/loaicot"},
        {"materials", [&](ElectricPoleProxy& c) { c.GetMaterialPoleList(none, ignore); }, "GET",
         "PowerPole_GetTypeList/chatlieucot"},
        {"shapes", [&](ElectricPoleProxy& c) { c.GetPoleShapeList(none, ignore); }, "GET",
         "PowerPole_GetTypeList/hinhdang"},
        {"heights", [&](ElectricPoleProxy& c) { c.GetPoleHeightList(none, ignore); }, "GET",
         "PowerPole_GetTypeList/chieucaocot"},
        // A "/" typed in a name stays inside its one segment.
        {"pole names", [&](ElectricPoleProxy& c) { c.searchPowerPoleNameByTextInput("Cột 1/A", none, ignore); },
         "GET", "PowerPole_SearchByName/C%E1%BB%99t%201%2FA"},
        // What the user typed goes as typed: "%41" is not decoded to "A".
        {"object kinds", [&](ElectricPoleProxy& c) { c.searchElectricByName("%41", "TuCap", none, ignore); }, "GET",
         "PowerPole_Search_Oject/%2541/TuCap"},
        {"poles of a branch", [&](ElectricPoleProxy& c) { c.getElectricPoleListByBranchId("4", none, ignore); },
         "GET", "PowerPole_LoadByBranch/4"},
        {"pole detail", [&](ElectricPoleProxy& c) { c.getElectricPoleDetailByObjectId("501", none, ignore); }, "GET",
         "PowerPole_Detail_V2/501"},
        {"import", [&](ElectricPoleProxy& c) { c.insertElectricPoleInfo(document, none, ignore); }, "POST",
         "PowerPole_Import", {"name", "aheadCode", "images"}, document},
        {"add", [&](ElectricPoleProxy& c) { c.insertElectricPoleInfo_V2(document, none, ignore); }, "POST",
         "PowerPole_Add_V2", {"name", "aheadCode", "images"}, document},
        {"change", [&](ElectricPoleProxy& c) { c.updateElectricPoleInfo(document, none, ignore); }, "POST",
         "PowerPole_Update_V2", {"name", "aheadCode", "images"}, document},
        {"delete", [&](ElectricPoleProxy& c) { c.deleteElectricPoleInfo("501", none, ignore); }, "POST",
         "PowerPole_Delete_V2", {"objectID"}, R"({"objectID":"501"})"},
        {"poles near an address",
         [&](ElectricPoleProxy& c) { c.getElectricPoleLoadNearByLatlog("(21.1,105.8)", "Hà Nội", none, ignore); },
         "POST", "PowerPole_LoadNearBy", {"latlng", "city"}, R"js({"latlng":"(21.1,105.8)","city":"Hà Nội"})js"},
        {"poles near a place",
         [&](ElectricPoleProxy& c) {
             // Four texts: the position, then city, district and ward. The load by address above
             // posts to the same path with only the first two, so the body is what tells the two
             // requests apart.
             c.getElectricPoleWithLatlog("(21.1,105.8)", "Hà Nội", "Cầu Giấy", "Trung Hòa", none, ignore);
         },
         "POST", "PowerPole_LoadNearBy", {"latlng", "city", "district", "ward"},
         R"js({"latlng":"(21.1,105.8)","city":"Hà Nội","district":"Cầu Giấy","ward":"Trung Hòa"})js"},
        {"points near a place",
         [&](ElectricPoleProxy& c) {
             // This four-text overload searches by the names of a place. The five-text overload in
             // the next case posts to the same path but with different keys, so the number of
             // arguments chooses the form of the body.
             c.getChamTapDiemWithLatlog("(21.1,105.8)", "Hà Nội", "Cầu Giấy", "Trung Hòa", none, ignore);
         },
         "POST", "Project_GetNearBy", {"latlng", "city", "district", "ward"},
         R"js({"latlng":"(21.1,105.8)","city":"Hà Nội","district":"Cầu Giấy","ward":"Trung Hòa"})js"},
        {"points within a radius",
         [&](ElectricPoleProxy& c) {
             // The arguments come as latitude, longitude, branch, district, radius, but the body
             // puts the coordinates last. They stay texts: "21.01120000000000" keeps its trailing
             // zeros, which a trip through a number would lose.
             c.getChamTapDiemWithLatlog("21.01120000000000", "105.80030000000000", "4", "12", "70", none, ignore);
         },
         "POST", "Project_GetNearBy", {"branchId", "districtId", "radius", "lat", "lng"},
         R"({"branchId":"4","districtId":"12","radius":"70","lat":"21.01120000000000","lng":"105.80030000000000"})"},
    };
    // One prefix answers every GET of the table with code "0" and an empty list, so no case ends
    // in an error.
    backend.onGetPrefix("/DoriDararid.svc/", FakeResponse::json(FakeBackend::envelope("0", "", "[]")));
    for (const auto& c : cases) {
        // POST answers are registered path by path. Some cases share a path, which only repeats
        // the same answer.
        if (std::string(c.method) == "POST")
            backend.on("POST", "/DoriDararid.svc/" + c.rawPath, FakeResponse::json(FakeBackend::envelope("0", "")));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the call. Otherwise the wait for one request would be satisfied by an
        // earlier case and `lastRequest()` could return that old request.
        backend.clearRequests();
        c.call(*client());
        ASSERT_TRUE(backend.waitForRequests(1));
        RecordedRequest sent = backend.lastRequest();
        EXPECT_EQ(sent.method, c.method);
        // The raw path is compared because decoding hides the difference that matters: "1%2FA" and
        // "1/A" would read alike, although the second is two segments.
        EXPECT_EQ(sent.rawPath, "/DoriDararid.svc/" + c.rawPath);
        // Arguments travel in the path or the body, never as a query string.
        EXPECT_EQ(sent.query, "");
        // Expected on GET requests as well, although they carry no body.
        EXPECT_EQ(sent.header("Content-Type"), "application/json");
        if (std::string(c.method) == "POST") {
            // The key check comes first because its failure names the missing or misplaced key.
            // The comparison of the whole text then covers the values and the spacing.
            EXPECT_EQ(keysOf(sent.body), c.bodyKeys);
            EXPECT_EQ(sent.body, c.body);
        }
        // Lets the answer arrive and clears any alert it raised, so nothing from this case runs on
        // into the next one.
        testenv::settle();
        closeAlerts();
    }
    // The server sees one segment holding the typed text.
    backend.clearRequests();
    client()->searchPowerPoleNameByTextInput("Cột 1/A", none, ignore);
    ASSERT_TRUE(backend.waitForRequests(1));
    // The three segments are the service, the operation and the typed text. Had the "/" in "Cột
    // 1/A" gone out unescaped, there would be four. The size is asserted first because the next
    // check indexes the third.
    std::vector<std::string> segments = backend.lastRequest().segments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[2], "Cột 1/A");
    testenv::settle();
}

// ==== How every answer ends ==================================================

enum class ResultKind { list, detail, status };

struct PoleOperation {
    const char* name;
    // Registered both as a GET prefix and as a POST path, so it must include any argument that the
    // operation writes into its path, such as the "501" of the detail.
    std::string route;
    // Chooses which result is expected with code "0": a list, exactly one record, or nothing at
    // all.
    ResultKind kind;
    // The message a code "0" hands on: the envelope's, or "".
    bool envelopeMessage;
    // Receives the record to fill, so each answer of the table can be tried with a fresh one.
    std::function<void(ElectricPoleProxy&, const std::shared_ptr<Heard>&)> call;
};

// Builds a success envelope by hand so that "Result" can be left out altogether: "" gives an
// envelope with only the code and the message, while "\"x\"" adds `"Result": "x"`. The code is the
// number 0 here, so the client must read it as the text "0".
std::string successWithout(const std::string& result) {
    std::string out = R"({"ResponseResult": {"ErrorCode": 0, "Message": "Thành công")";
    if (!result.empty()) out += R"(, "Result": )" + result;
    return out + "}}";
}

// The object client's table of answers, with what only this client reads:
// "00" is no success, and a code "0" may come without a usable "Result"
// (`usable` false).
std::vector<std::pair<AnswerCase, bool>> answerKinds(const std::string& resultJson) {
    std::vector<std::pair<AnswerCase, bool>> kinds;
    // The shared answers are all marked usable. With code "0" they must therefore yield the one
    // item that `resultJson` holds.
    for (auto& c : answerCases(resultJson)) kinds.emplace_back(std::move(c), true);
    // As a number "00" would equal 0, so this answer shows that codes are compared as text: it
    // completes with code "00", its own message and no result.
    kinds.push_back({{"code 00", FakeResponse::json(FakeBackend::envelope("00", "Mã lạ", resultJson)), true, "00",
                      "Mã lạ", "", 0, std::nullopt},
                     true});
    // The empty message in this row is not what the test compares. For code "0" the expected
    // message comes from the operation's `envelopeMessage`.
    kinds.push_back({{"Result missing", FakeResponse::json(successWithout("")), true, "0", "", "", 0, std::nullopt},
                     false});
    // A "Result" of the wrong type must end like a missing one: still a completion with code "0",
    // not an error.
    kinds.push_back({{"Result not a list", FakeResponse::json(successWithout("\"x\"")), true, "0", "", "", 0,
                      std::nullopt},
                     false});
    return kinds;
}

// Crosses every operation with every kind of answer. What is expected comes from three sources:
// the answer's row, the operation's result kind, and its `envelopeMessage` flag.
TEST_F(ElectricPoleProxyTest, EveryAnswerEndsInExactlyOneCallbackWithoutAnAlert) {
    // Turns a pointer to a member that takes only the two callbacks into a table entry. Operations
    // with further arguments need a lambda of their own.
    auto list = [](auto method) {
        return [method](ElectricPoleProxy& c, const std::shared_ptr<Heard>& h) { (c.*method)(into(h), failInto(h)); };
    };
    const std::vector<PoleOperation> operations = {
        {"regions", "/DoriDararid.svc/MapGetRegionByUser", ResultKind::list, true, list(&ElectricPoleProxy::getRegionByUser)},
        {"branches", "/DoriDararid.svc/GetBranchList", ResultKind::list, false, list(&ElectricPoleProxy::GetBranchList)},
        {"pole heights", "/DoriDararid.svc/PowerPole_GetTypeList/chieucaocot", ResultKind::list, false,
         list(&ElectricPoleProxy::GetPoleHeightList)},
        {"pole voltages", "/DoriDararid.svc/PowerPole_GetTypeList/dienap", ResultKind::list, false,
         list(&ElectricPoleProxy::GetVoltageList)},
        {"pole names", "/DoriDararid.svc/PowerPole_SearchByName/A", ResultKind::list, false,
         [](ElectricPoleProxy& c, const std::shared_ptr<Heard>& h) {
             // The typed "A" becomes the last segment of the route registered for this row, so the
             // two must be changed together.
             c.searchPowerPoleNameByTextInput("A", into(h), failInto(h));
         }},
        {"object kinds", "/DoriDararid.svc/PowerPole_Search_Oject/A/Pop", ResultKind::list, false,
         [](ElectricPoleProxy& c, const std::shared_ptr<Heard>& h) { c.searchElectricByName("A", "Pop", into(h), failInto(h)); }},
        {"poles of a branch", "/DoriDararid.svc/PowerPole_LoadByBranch/4", ResultKind::list, false,
         [](ElectricPoleProxy& c, const std::shared_ptr<Heard>& h) {
             c.getElectricPoleListByBranchId("4", into(h), failInto(h));
         }},
        {"poles near a place", "/DoriDararid.svc/PowerPole_LoadNearBy", ResultKind::list, false,
         [](ElectricPoleProxy& c, const std::shared_ptr<Heard>& h) {
             // This path holds none of the arguments, so their values are free. The load by
             // address in the next row is answered on the same route.
             c.getElectricPoleWithLatlog("(1,2)", "a", "b", "c", into(h), failInto(h));
         }},
        {"poles near an address", "/DoriDararid.svc/PowerPole_LoadNearBy", ResultKind::list, false,
         [](ElectricPoleProxy& c, const std::shared_ptr<Heard>& h) {
             c.getElectricPoleLoadNearByLatlog("(1,2)", "a", into(h), failInto(h));
         }},
        {"pole detail", "/DoriDararid.svc/PowerPole_Detail_V2/501", ResultKind::detail, false,
         [](ElectricPoleProxy& c, const std::shared_ptr<Heard>& h) {
             // The id must match the "501" at the end of this row's route, or the request would
             // miss its stub.
             c.getElectricPoleDetailByObjectId("501", into(h), failInto(h));
         }},
        {"add", "/DoriDararid.svc/PowerPole_Add_V2", ResultKind::status, true,
         [](ElectricPoleProxy& c, const std::shared_ptr<Heard>& h) { c.insertElectricPoleInfo_V2("{}", into(h), failInto(h)); }},
        {"change", "/DoriDararid.svc/PowerPole_Update_V2", ResultKind::status, true,
         [](ElectricPoleProxy& c, const std::shared_ptr<Heard>& h) { c.updateElectricPoleInfo("{}", into(h), failInto(h)); }},
        {"delete", "/DoriDararid.svc/PowerPole_Delete_V2", ResultKind::status, true,
         [](ElectricPoleProxy& c, const std::shared_ptr<Heard>& h) { c.deleteElectricPoleInfo("501", into(h), failInto(h)); }},
    };
    // One item that serves all the parsers: regions read "ID" and "Name", branches "BranchName",
    // poles and types the lower-case keys. The raw string needs the `js` delimiter because the
    // `)"` in `"(1,2)"` would end a plain one.
    const std::string item =
        R"js({"ID": 12, "Name": "A", "BranchName": "B", "id": "7", "name": "N", "code": "C", "latLng": "(1,2)", "type": "cotdon"})js";
    for (const auto& operation : operations) {
        // The detail gets the bare object and the others a list of one, which is why a usable
        // answer is expected to give size 1. The status operations get the list too and must
        // ignore it.
        std::string resultJson = operation.kind == ResultKind::detail ? item : "[" + item + "]";
        for (const auto& [kind, usable] : answerKinds(resultJson)) {
            SCOPED_TRACE(std::string(operation.name) + ": " + kind.name);
            // Registered for both methods, so the row need not say which one its operation uses.
            // The same route is set again for each answer, and the test depends on the latest one
            // being served.
            backend.onGetPrefix(operation.route, kind.answer);
            backend.on("POST", operation.route, kind.answer);
            // A new record per answer, so the counts start at 0 and a late callback from an
            // earlier pass cannot be taken for this one's.
            auto heard = std::make_shared<Heard>();
            operation.call(*client(), heard);
            waitFor(heard);

            // Read after `waitFor` has settled the queues, so both a missing callback and a
            // doubled one show up here.
            EXPECT_EQ(heard->total(), 1);
            EXPECT_FALSE(driver.topAlert().has_value());
            if (!kind.completes) {
                ASSERT_EQ(heard->errors, 1);
                EXPECT_EQ(heard->error.domain, kind.errorDomain);
                // A 0 in the table means that the error's code is not compared. The domain is
                // checked in either case.
                if (kind.errorCode) {
                    EXPECT_EQ(heard->error.code, kind.errorCode);
                }
                continue;
            }
            ASSERT_EQ(heard->completions, 1);
            EXPECT_EQ(heard->code, kind.code);
            // Any other code, "00" included, completes with the message of the envelope for every
            // operation and without a result, even if the envelope carried one.
            if (kind.code != "0") {
                EXPECT_EQ(heard->message, kind.message);
                EXPECT_FALSE(heard->hasResult);
                continue;
            }
            // Here the operations differ: regions, add, change and delete hand on "Thành công",
            // while the others give an empty message on success.
            EXPECT_EQ(heard->message, operation.envelopeMessage ? "Thành công" : "");
            switch (operation.kind) {
                case ResultKind::status:
                    // The answer did carry a list, but a status operation reports only its code
                    // and message.
                    EXPECT_FALSE(heard->hasResult);
                    break;
                case ResultKind::detail:
                    // Always the one pole, read from an object or from none.
                    ASSERT_TRUE(heard->hasResult);
                    // Holds for an unusable "Result" as well: the caller then gets one record, not
                    // an empty list.
                    EXPECT_EQ(heard->size, 1u);
                    break;
                case ResultKind::list:
                    ASSERT_TRUE(heard->hasResult);
                    // With "Result" missing or equal to "x" the list is present but empty, so a
                    // caller that sees code "0" can use it without a further check.
                    EXPECT_EQ(heard->size, usable ? 1u : 0u);
                    break;
            }
        }
    }
}

// Feeds each list parser numbers, nulls, null-like texts and absent keys, and expects plain texts
// from all of them.
TEST_F(ElectricPoleProxyTest, ListItemsAreReadAsTexts) {
    // Three items go in and two records come out: the number 1 reads "1", null and "<null>" both
    // read "", and the bare 5 gives no record.
    backend.onGetPrefix("/DoriDararid.svc/MapGetRegionByUser",
                        FakeResponse::json(FakeBackend::envelope(
                            "0", "Thành công", R"([{"ID": 1, "Name": "Miền Bắc"}, {"ID": null, "Name": "<null>"}, 5])")));
    backend.onGetPrefix("/DoriDararid.svc/GetBranchList",
                        FakeResponse::json(FakeBackend::envelope("0", "", R"([{"ID": 12, "BranchName": "X"}])")));
    // The prefix stops before the list's name, so it would serve any of the type lists. The item
    // has no "name", which must read "" and not drop the item.
    backend.onGetPrefix("/DoriDararid.svc/PowerPole_GetTypeList",
                        FakeResponse::json(FakeBackend::envelope("0", "", R"([{"id": "3"}])")));
    backend.onGetPrefix(
        "/DoriDararid.svc/PowerPole_LoadByBranch",
        FakeResponse::json(FakeBackend::envelope(
            "0", "", R"([{"id": 501, "name": "Trụ 1", "code": "CG-1", "latLng": null, "type": "cotdoi"}])")));
    // The second name is the number 7, which must come back as the text "7".
    backend.onGetPrefix("/DoriDararid.svc/PowerPole_SearchByName",
                        FakeResponse::json(FakeBackend::envelope("0", "", R"([{"name": "CG-1"}, {"name": 7}])")));
    backend.onGetPrefix("/DoriDararid.svc/PowerPole_Search_Oject",
                        FakeResponse::json(FakeBackend::envelope("0", "", R"js([{"ID": "HNIP1", "Name": "(null)"}])js")));

    std::vector<std::shared_ptr<ProjectObjRecord>> regions, branches, heights;
    std::vector<std::shared_ptr<ElectricPoleInfoRecord>> poles;
    std::vector<std::string> names;
    std::vector<std::shared_ptr<ElectricPoleSearchModel>> found;
    int answered = 0;
    // Makes a completion that stores its list in the variable passed in. It counts the answer even
    // when no list came, so a missing list shows as a wrong size below and not as a timeout. Both
    // captures are references, so the variables must outlive the calls.
    auto keep = [&answered](auto& into) {
        return [&into, &answered](const auto& list, const std::string&, const std::string&) {
            if (list) into = *list;
            ++answered;
        };
    };
    auto ignore = [](const NSError&) {};
    // All six requests are started before any answer is awaited. Each writes to its own variable,
    // so the order in which they finish does not matter.
    client()->getRegionByUser(keep(regions), ignore);
    client()->GetBranchList(keep(branches), ignore);
    client()->GetPoleHeightList(keep(heights), ignore);
    client()->getElectricPoleListByBranchId("4", keep(poles), ignore);
    client()->searchPowerPoleNameByTextInput("CG", keep(names), ignore);
    client()->searchElectricByName("HN", "TapDiem", keep(found), ignore);
    // Errors are not counted, so a single failed call keeps the count below 6 and the assertion
    // ends the test before the checks on the lists.
    ASSERT_TRUE(testenv::pumpUntil([&] { return answered == 6; }));

    // Items that are not objects are skipped.
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0]->p_ID(), "1");
    EXPECT_EQ(regions[0]->p_Name(), "Miền Bắc");
    // This record came from a null id and the name "<null>": it is kept with empty texts, unlike
    // the item that was no object.
    EXPECT_EQ(regions[1]->p_ID(), "");
    EXPECT_EQ(regions[1]->p_Name(), "");
    ASSERT_EQ(branches.size(), 1u);
    // The number 12 reads "12", and the name is taken from "BranchName", where regions use "Name".
    EXPECT_EQ(branches[0]->p_ID(), "12");
    EXPECT_EQ(branches[0]->p_Name(), "X");
    ASSERT_EQ(heights.size(), 1u);
    EXPECT_EQ(heights[0]->p_Name(), "");
    ASSERT_EQ(poles.size(), 1u);
    EXPECT_EQ(poles[0]->poleId(), "501");
    EXPECT_EQ(poles[0]->poleName(), "Trụ 1");
    EXPECT_EQ(poles[0]->poleCode(), "CG-1");
    // A null position reads "", the same as an absent one.
    EXPECT_EQ(poles[0]->poleLatLong(), "");
    EXPECT_EQ(poles[0]->poleType(), "cotdoi");
    EXPECT_EQ(names, (std::vector<std::string>{"CG-1", "7"}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->ID(), "HNIP1");
    EXPECT_EQ(found[0]->name(), "");
}

// ==== The project-point searches: the request layer's shared check ===========

TEST_F(ElectricPoleProxyTest, PointSearchHandsOnTheResultObject) {
    // Unlike the other operations, this one answers with a JSON object that the client does not
    // turn into records.
    backend.on("POST", "/DoriDararid.svc/Project_GetNearBy",
               FakeResponse::json(FakeBackend::envelope("0", "Thành công", R"({"sltapdiem": 2, "tempId": 987})")));
    auto heard = std::make_shared<Heard>();
    client()->getChamTapDiemWithLatlog("21", "105", "4", "12", "50", into(heard), failInto(heard));
    waitFor(heard);
    ASSERT_EQ(heard->completions, 1);
    EXPECT_EQ(heard->code, "0");
    EXPECT_EQ(heard->message, "Thành công");
    // Compared as JSON, so key order is free but the types count: 2 and 987 must still be numbers.
    EXPECT_EQ(heard->dictionary, json::parse(R"({"sltapdiem": 2, "tempId": 987})"));
}

// Unlike the operations above, these searches may raise an alert, and the outcome may depend on
// the user. The table covers an alert that holds back the callback, an alert that does not, and no
// alert.
TEST_F(ElectricPoleProxyTest, PointSearchEndsAsTheSharedCheckEndsIt) {
    struct Case {
        const char* name;
        FakeResponse answer;
        // The alert shown first (none: no alert), and the button that ends it.
        std::optional<AlertInfo> alert;
        // Empty when the callback must come without a press. For code 3 an alert is expected and
        // yet nothing is pressed: the completion arrives while the prompt is still open.
        std::string press;
        bool completes;
        std::string code;
        std::string errorDomain;
    } cases[] = {
        {"status 500", FakeResponse::withStatus(500),
         answerAlert("The operation couldn\u2019t be completed. (HTTPDOMAIN error 500.)", {"Đồng ý"}), "Đồng ý", false,
         "", "HTTPDOMAIN"},
        {"code 3", FakeResponse::json(FakeBackend::envelope("3", "Phiên đăng nhập hết hạn")),
         answerAlert("Phiên đăng nhập hết hạn", {"Huỷ", "Thử Lại"}), "", true, "3", ""},
        {"code 7", FakeResponse::json(FakeBackend::envelope("7", "Không có quyền")), std::nullopt, "", true, "7", ""},
        {"no envelope", FakeResponse::json("{}"), std::nullopt, "", false, "", NoAnswerErrorDomain},
        {"not JSON", FakeResponse::text("busy"), std::nullopt, "", false, "", NoAnswerErrorDomain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The code 3 case leaves its prompt open on purpose, so cleaning up at the start of each
        // pass keeps it from being taken for the next case's alert.
        closeAlerts();
        backend.on("POST", "/DoriDararid.svc/Project_GetNearBy", c.answer);
        auto heard = std::make_shared<Heard>();
        client()->getChamTapDiemWithLatlog("(1,2)", "a", "b", "c", into(heard), failInto(heard));
        // Waits for either sign of an end. With status 500 the alert comes first and the callback
        // only after the press, so waiting for the callback alone would run into the timeout.
        testenv::pumpUntil([&] { return heard->total() > 0 || driver.topAlert().has_value(); });
        testenv::settle();
        UIDriver::settle();
        auto shown = driver.topAlert();
        if (c.alert) {
            ASSERT_TRUE(shown.has_value());
            EXPECT_EQ(shown->title, c.alert->title);
            EXPECT_EQ(shown->message, c.alert->message);
            EXPECT_EQ(shown->buttons, c.alert->buttons);
        } else {
            EXPECT_FALSE(shown.has_value());
        }
        if (!c.press.empty()) {
            // The error waits for the user.
            EXPECT_EQ(heard->total(), 0);
            ASSERT_TRUE(driver.pressAlertButton(c.press));
        }
        // Nothing is pumped between the press and this check, so the error must have been
        // delivered by the time the press returns.
        EXPECT_EQ(heard->total(), 1);
        if (c.completes) {
            EXPECT_EQ(heard->completions, 1);
            EXPECT_EQ(heard->code, c.code);
            // For codes 3 and 7 the JSON handed to the completion is null, so the caller must look
            // at the code before it reads the dictionary.
            EXPECT_FALSE(heard->hasResult);
        } else {
            ASSERT_EQ(heard->errors, 1);
            EXPECT_EQ(heard->error.domain, c.errorDomain);
        }
    }
}

// ==== The two cancel slots ===================================================

TEST_F(ElectricPoleProxyTest, EachStopCancelsOnlyItsOwnKind) {
    // The delay keeps both requests unanswered until the stop is called. Without it an answer
    // could arrive first and there would be nothing left to cancel.
    backend.on("POST", "/DoriDararid.svc/PowerPole_LoadNearBy",
               FakeResponse::json(FakeBackend::envelope("0", "", "[]")).withDelay(0.3));
    backend.on("POST", "/DoriDararid.svc/Project_GetNearBy",
               FakeResponse::json(FakeBackend::envelope("0", "", "{}")).withDelay(0.3));
    struct Case {
        const char* name;
        // A pointer to the member, so the same steps run with either stop and only the two
        // expectations change.
        void (ElectricPoleProxy::*stop)();
        bool poleHeard;
        bool pointHeard;
    } cases[] = {
        {"stopping the pole load", &ElectricPoleProxy::stopGetElectricPoleWithLatlog, false, true},
        {"stopping the point search", &ElectricPoleProxy::stopAPIGetLoadNearTapDiem, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed on the second pass, where the two requests of the first would already satisfy the
        // wait below.
        backend.clearRequests();
        auto pole = std::make_shared<Heard>();
        auto point = std::make_shared<Heard>();
        client()->getElectricPoleWithLatlog("(1,2)", "Hà Nội", "Cầu Giấy", "Trung Hòa", into(pole), failInto(pole));
        client()->getChamTapDiemWithLatlog("1", "2", "4", "12", "50", into(point), failInto(point));
        // Both requests have reached the service before the stop, so what is cancelled is a load
        // under way and not one that was never sent.
        ASSERT_TRUE(backend.waitForRequests(2));
        ((*client()).*c.stop)();
        testenv::settle();
        UIDriver::settle();
        // A cancelled load ends in silence: neither the completion nor the error callback is
        // called. Code that waits for one of them must reset itself when it stops a load.
        EXPECT_EQ(pole->total(), c.poleHeard ? 1 : 0);
        EXPECT_EQ(point->total(), c.pointHeard ? 1 : 0);
        if (c.poleHeard) {
            EXPECT_EQ(pole->code, "0");
        }
        if (c.pointHeard) {
            EXPECT_EQ(point->code, "0");
        }
    }
}

// Shows two rules of the pole slot: it remembers only the latest load, whichever of the two
// methods started it, and it is emptied on the main thread.
TEST_F(ElectricPoleProxyTest, TheLoadByAddressSharesThePoleSlotAndAStopFromAnotherThreadWaitsForTheMainThread) {
    backend.on("POST", "/DoriDararid.svc/PowerPole_LoadNearBy",
               FakeResponse::json(FakeBackend::envelope("0", "", "[]")).withDelay(0.3));
    auto first = std::make_shared<Heard>();
    auto second = std::make_shared<Heard>();
    // Starting the second load does not cancel the first. The first merely leaves the slot and can
    // no longer be stopped.
    client()->getElectricPoleWithLatlog("(1,2)", "a", "b", "c", into(first), failInto(first));
    client()->getElectricPoleLoadNearByLatlog("(1,2)", "a", into(second), failInto(second));
    ASSERT_TRUE(backend.waitForRequests(2));
    // The newer load took the slot: a stop reaches it, not the first.
    auto proxy = client();
    // The join proves that the stop returns without waiting for the main thread, which is blocked
    // here and would otherwise deadlock. It also means that no queued work has run before the next
    // check.
    std::thread([proxy] { proxy->stopGetElectricPoleWithLatlog(); }).join();
    EXPECT_NE(proxy->poleLoadOp(), nullptr);  // not yet: the stop waits for the main thread
    // Runs the queued stop, and gives the first load time to receive its delayed answer.
    testenv::settle();
    UIDriver::settle();
    EXPECT_EQ(proxy->poleLoadOp(), nullptr);
    EXPECT_EQ(first->completions, 1);
    // The stopped load reports nothing, not even an error.
    EXPECT_EQ(second->total(), 0);
    // A stop with nothing loading does nothing.
    proxy->stopGetElectricPoleWithLatlog();
    proxy->stopAPIGetLoadNearTapDiem();
}

// ==== Answer items ===========================================================

TEST(ElectricPoleDetail, EveryKeyOfTheDetailFillsItsField) {
    using R = ElectricPoleInfoRecord;
    // Pairs each key with the getter that must return it. The row number also makes the value, so
    // the order matters in one place: "id" has to stay first, because the check treats row 0
    // specially.
    const std::vector<std::pair<std::string, std::function<std::string(const R&)>>> fields = {
        {"id", &R::poleId},
        {"locationID", &R::regionId},
        {"branchID", &R::branchId},
        {"branchName", &R::branch},
        {"code", &R::poleCode},
        {"name", &R::poleName},
        {"aheadCode", &R::aheadPoleCode},
        {"functionID", &R::poleFunctionId},
        {"functionName", &R::poleFunction},
        {"ownerID", &R::poleManageId},
        {"ownerName", &R::poleManage},
        {"statusID", &R::poleStatusId},
        {"statusName", &R::poleStatus},
        {"voltageID", &R::voltageId},
        {"voltageName", &R::voltage},
        {"typeID", &R::poleTypeId},
        {"typeName", &R::poleType},
        {"materialID", &R::materialPoleId},
        {"materialName", &R::materialPole},
        {"shapeID", &R::poleShapeId},
        {"shapeName", &R::poleShape},
        {"heightID", &R::poleHeightId},
        {"heightName", &R::poleHeight},
        {"latLng", &R::poleLatLong},
        {"address", &R::poleAddress},
        {"images", &R::poleImages},
        {"district", &R::district},
        {"ward", &R::ward},
        {"street", &R::street},
        {"pop", &R::pop},
        {"tuCap", &R::tuCap},
        {"tapDiem", &R::tapDiem},
        {"truNhapDai", &R::truNhapDai},
        {"cotTreoCap", &R::cotTreoCap},
        {"mayBienApp", &R::mayBienApp},
        {"mangXong", &R::mangXong},
        {"ongNgoi", &R::ongNgoi},
        {"truBangDuong", &R::truBangDuong},
    };
    json detail = json::object();
    // Gives each key a value of its own, such as "v2" for "branchID" and "v4" for "code", so a
    // parser that mixes up two keys is caught.
    for (size_t i = 0; i < fields.size(); ++i) detail[fields[i].first] = "v" + std::to_string(i);
    detail["id"] = 501;  // a number reads as its decimal text
    detail["truBangDuongList"] = "P1,P2";
    // The 38 rows of the table plus "truBangDuongList". A key listed twice in the table would make
    // the object smaller and fail here.
    ASSERT_EQ(detail.size(), 39u);

    auto record = ElectricPoleProxy::parseElectricPoleDetailRecord(detail);
    for (size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(fields[i].first);
        // Row 0 was overwritten with the number 501, so it is expected as "501" and not "v0".
        EXPECT_EQ(fields[i].second(*record), i == 0 ? "501" : "v" + std::to_string(i));
    }
    EXPECT_EQ(*record->truBangDuongList(), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_TRUE(record->hasRegionId());

    // Null and missing values read "".
    json sparse = {{"id", nullptr}, {"name", "<null>"}, {"code", "(null)"}};
    auto empty = ElectricPoleProxy::parseElectricPoleDetailRecord(sparse);
    // Three keys cover the forms of null: the JSON value, "<null>" and "(null)". All the other
    // keys are absent, and every getter must give "" alike.
    for (const auto& [key, read] : fields) {
        SCOPED_TRACE(key);
        EXPECT_EQ(read(*empty), "");
    }
    // The lists are reached through pointers that are followed without a check, so they must be
    // set even when the detail names nothing for them.
    EXPECT_TRUE(empty->truBangDuongList()->empty());
    EXPECT_TRUE(empty->pole_urlImage()->empty());
    EXPECT_TRUE(empty->pole_url()->empty());
}

// The text is split at each comma and empty parts are kept: "A,,B" gives three entries and "A,"
// gives two. An empty or null-like text gives no entries, not one empty entry.
TEST(ElectricPoleDetail, PolesAcrossTheStreetKeepTheServersText) {
    struct Case {
        json value;
        std::vector<std::string> list;
    } cases[] = {
        {"A,B", {"A", "B"}},
        {"A,,B", {"A", "", "B"}},
        {"A,", {"A", ""}},
        {"", {}},
        {nullptr, {}},
        {"NULL", {}},
        {"(null)", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        // The braces build an object with this single key, so the list is parsed without help from
        // other fields.
        auto record = ElectricPoleProxy::parseElectricPoleDetailRecord({{"truBangDuongList", c.value}});
        EXPECT_EQ(*record->truBangDuongList(), c.list);
        // Joined again, a list gives back the text it came from.
        if (c.value.is_string() && !c.list.empty()) {
            // "A,,B" becomes "A", "", "B" and joins to "A,,B" again. Dropping empty parts would
            // change the text. Inputs such as "NULL" are left out, as an empty list cannot give
            // them back.
            EXPECT_EQ(record->overPoleString(), c.value.get<std::string>());
        }
    }
    // A detail that is not an object reads as one without keys.
    auto none = ElectricPoleProxy::parseElectricPoleDetailRecord(json::array({1, 2}));
    // The array [1, 2] has no keys to look up, yet the parser must return a record with empty
    // fields, not null and not an exception.
    EXPECT_EQ(none->poleId(), "");
    EXPECT_TRUE(none->truBangDuongList()->empty());
}

}  // namespace
