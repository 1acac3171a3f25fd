// The POP checklist and outside-plant task operations against the scripted
// back end: the requests they send (operation per mode, path segments,
// bodies), the answers they read, and how every answer ends.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/helper/SignInSession.h"
#include "foundation/registries/ShareData.h"
#include "objects/ObjectProxy.h"
#include "tests/objects/ObjectsTestSupport.h"

using nlohmann::json;

namespace {

using OperationCall = std::function<void(ObjectProxy&, const std::shared_ptr<Calls>&)>;

// Turns a task-list answer into one completion on the shared counter, with a non-null response
// counting as a result. The lambda holds its own reference to Calls, so a callback that comes late
// still writes to a live object.
auto tasksCallback(const std::shared_ptr<Calls>& calls) {
    return [calls](const std::shared_ptr<NgoaiViResponse>& response, const std::string& code,
                   const std::string& message) { calls->complete(response != nullptr, code, message); };
}

// A status answer's result is its message.
auto statusCallback(const std::shared_ptr<Calls>& calls) {
    // The completion is counted before the text is compared, so a wrong result text shows as its
    // own failure and not as a missing callback. An empty optional is left alone here; whether one
    // was due is for the test to check through hasResult.
    return [calls](const std::optional<std::string>& result, const std::string& code, const std::string& message) {
        calls->complete(result.has_value(), code, message);
        if (result) {
            EXPECT_EQ(*result, message) << "the result of a status answer is its message";
        }
    };
}

// Drives one operation at a time: run() starts it and waits, sent() does the same and hands back
// the one request it made, and closeAlerts() clears what the answer left on screen. Tests that
// loop over many cases share one back end and one screen, so they call closeAlerts() between
// cases.
class ChecklistOperationsTest : public ObjectsTest {
protected:
    // The TD check-in gets an address of its own on the same server, told apart by "/CheckIn.svc"
    // at the head of the path. It is written after the base set-up, and for each test anew, so a
    // test may change it.
    void SetUp() override {
        ObjectsTest::SetUp();
        Settings::set(SettingKey::ngoaiViCheckInBaseUrl, backend.baseUrl() + "/CheckIn.svc");
    }

    ObjectProxy& proxy() { return *ShareData::instance()->objectProxy(); }

    // Runs one call and waits for its callback; a second, wrong one would
    // show in the counts.
    std::shared_ptr<Calls> run(const OperationCall& call) {
        // The wait ends at the first callback of either kind, completion or error. The two settle
        // calls then leave time for a further callback and for an alert to come up. If nothing
        // arrives, total() is still 0, and it is the caller's count check that fails.
        auto calls = std::make_shared<Calls>();
        call(proxy(), calls);
        testenv::pumpUntil([&] { return calls->total() > 0; });
        testenv::settle();
        UIDriver::settle();
        return calls;
    }

    // The one request a call sent.
    RecordedRequest sent(const OperationCall& call) {
        // The log is cleared first so the count covers this call alone. The "/" answer serves GET
        // requests only; a test that sends a POST must script its route beforehand. Its null
        // result makes the detail reads end in an error, which is why the check is on total() and
        // not on completions.
        backend.clearRequests();
        backend.onGetPrefix("/", FakeResponse::json(FakeBackend::envelope("0", "Thành công", "null")));
        auto calls = run(call);
        // EXPECT and not ASSERT, because a GoogleTest ASSERT can only be used in a function
        // returning void. With no request recorded the caller gets an empty one, so lastRequest()
        // is not asked for something that is not there.
        EXPECT_EQ(calls->total(), 1);
        EXPECT_EQ(backend.requestCount(), 1u);
        return backend.requestCount() ? backend.lastRequest() : RecordedRequest{};
    }

    // Closes whatever alert a case left, so the next case starts clean.
    void closeAlerts() {
        while (auto shown = driver.topAlert()) {
            bool pressed = false;
            for (const auto& button : shown->buttons) {
                if (button == "Huỷ" || button == "Đồng ý") {
                    driver.pressAlertButton(button);
                    pressed = true;
                    break;
                }
            }
            // An alert with neither button would stay on top for good; leaving here keeps the loop
            // from running without end, and the dismissals below take over.
            if (!pressed) break;
            UIDriver::settle();
        }
        while (root->presentedViewController()) {
            root->dismissViewControllerAnimated(false, nullptr);
            UIDriver::settle();
        }
        // A "Huỷ" gave the session up: the next case starts signed in, as
        // after the sign-in screen.
        SignInSession::began();
    }
};

// ==== The mode resolver ======================================================

TEST_F(ChecklistOperationsTest, EachOperationPicksItsServiceByItsModeRule) {
    // Lists, search and check-ins: maintenance unless the mode names the
    // inspection (or the ad-hoc survey). Checklist details, updates and
    // status changes: maintenance only for "BTNV".
    struct ModeCase {
        // The six modes separate the two rules. "BTNV", "KSNV" and "TaoCaKhaoSat" give the same
        // prefix under both; "", "ksnv" and "btnv" do not. Matching is by exact case: "btnv" is no
        // known name, so lists fall back to BTNV_ and checklists to KSNV_.
        const char* mode;
        const char* listPrefix;
        const char* checklistPrefix;
    } modes[] = {
        {"BTNV", "BTNV_", "BTNV_"}, {"KSNV", "KSNV_", "KSNV_"}, {"TaoCaKhaoSat", "KSNV_", "KSNV_"},
        {"", "BTNV_", "KSNV_"},     {"ksnv", "BTNV_", "KSNV_"}, {"btnv", "BTNV_", "KSNV_"},
    };
    for (const auto& m : modes) {
        // The expected mode is derived from the list prefix, so the table needs no third column.
        // Wrapping it in std::string makes == compare the letters; two const char pointers would
        // be compared by address.
        EXPECT_EQ(ObjectProxy::ngoaiViMode(m.mode), std::string(m.listPrefix) == "KSNV_"
                                                        ? ObjectProxy::NgoaiViMode::inspection
                                                        : ObjectProxy::NgoaiViMode::maintenance)
            << m.mode;
        EXPECT_EQ(ObjectProxy::ngoaiViOperation(m.mode, "GetCheckiN"), std::string(m.listPrefix) + "GetCheckiN");
        EXPECT_EQ(ObjectProxy::ngoaiViChecklistOperation(m.mode, "UpdateStatusCheckList"),
                  std::string(m.checklistPrefix) + "UpdateStatusCheckList");
    }

    struct OperationCase {
        // operation is the name without its prefix, and checklistRule picks which prefix column of
        // the mode applies to it. call takes the mode as an argument, so each entry can be run
        // under all six modes.
        const char* operation;
        bool checklistRule;
        std::function<void(ObjectProxy&, const std::string& mode, const std::shared_ptr<Calls>&)> call;
    } operations[] = {
        {"GetCheckListByUser", false,
         [](ObjectProxy& p, const std::string& mode, const std::shared_ptr<Calls>& c) {
             p.GetNgoaiViCheckListByUser_V2("tapdiem", "1", "1", "10", mode, tasksCallback(c), errorCallback(c));
         }},
        {"GetCheckListByMaintainCode", false,
         [](ObjectProxy& p, const std::string& mode, const std::shared_ptr<Calls>& c) {
             p.searchBT_KS_By_Type("tapdiem", "1", "NV-0042", mode, tasksCallback(c), errorCallback(c));
         }},
        {"GetCheckiN", false,
         [](ObjectProxy& p, const std::string& mode, const std::shared_ptr<Calls>& c) {
             CheckListRecord row;
             row.setCh_popName("TD-01");
             p.CheckInNgoaiVi_V2(row, "10.1", "106.2", mode, statusCallback(c), errorCallback(c));
         }},
        {"GetCheckInPoint", false,
         [](ObjectProxy& p, const std::string& mode, const std::shared_ptr<Calls>& c) {
             p.CheckInPoint_V2WithLat(10.1, 106.2, "P1", mode, statusCallback(c), errorCallback(c));
         }},
        {"GetCheckListDetail", true,
         [](ObjectProxy& p, const std::string& mode, const std::shared_ptr<Calls>& c) {
             p.getDetailObjectWithCheckListID("901", "tapdiem", mode, dictionaryCallback(c), errorCallback(c));
         }},
        {"GetCheckInListDetail", true,
         [](ObjectProxy& p, const std::string& mode, const std::shared_ptr<Calls>& c) {
             p.getDetailObjectPointWithCheckListID("77", "cap", mode, dictionaryCallback(c), errorCallback(c));
         }},
        {"UpdateCheckListData", true,
         [](ObjectProxy& p, const std::string& mode, const std::shared_ptr<Calls>& c) {
             p.UpdateCheckListDataNgoaiVi("{}", mode, statusCallback(c), errorCallback(c));
         }},
        {"UpdateCheckInListData", true,
         [](ObjectProxy& p, const std::string& mode, const std::shared_ptr<Calls>& c) {
             p.UpdateDataCheckInListObject("{}", mode, statusCallback(c), errorCallback(c));
         }},
        {"UpdateStatusCheckInList", true,
         [](ObjectProxy& p, const std::string& mode, const std::shared_ptr<Calls>& c) {
             p.UpdateStatusCheckInListNgoaiVi("77", mode, statusCallback(c), errorCallback(c));
         }},
        {"UpdateStatusCheckList", true,
         [](ObjectProxy& p, const std::string& mode, const std::shared_ptr<Calls>& c) {
             p.updateStatusCheckListWithCheckListID("901", "3", mode, statusCallback(c), errorCallback(c));
         }},
    };
    // Six modes by ten operations make sixty requests. With mode "" a list is read through
    // BTNV_GetCheckListByUser while a checklist is updated through KSNV_UpdateCheckListData; this
    // test pins that split.
    for (const auto& m : modes) {
        for (const auto& o : operations) {
            std::string expected = std::string(o.checklistRule ? m.checklistPrefix : m.listPrefix) + o.operation;
            // Scripted for reads too, since the table does not say which method an operation uses;
            // for those the POST route goes unused and the GET answer set in sent() applies.
            backend.on("POST", op(expected), FakeResponse::json(FakeBackend::envelope("0", "Thành công", "{}")));
            RecordedRequest request = sent([&](ObjectProxy& p, const std::shared_ptr<Calls>& c) { o.call(p, m.mode, c); });
            // Segment 0 is the service and segment 1 the operation. The size is asserted first
            // because sent() may return an empty request, and indexing it would be out of range.
            ASSERT_GE(request.segments().size(), 2u) << m.mode << " " << o.operation;
            EXPECT_EQ(request.segments()[1], expected) << "mode \"" << m.mode << "\"";
            closeAlerts();
        }
    }
}

// ==== Requests: paths and paging =============================================

TEST_F(ChecklistOperationsTest, GetPathsCarryTheirArgumentsInOrder) {
    // target is compared whole and still percent-encoded, so a swapped argument, a missing escape
    // or an extra slash fails. The arguments within each case differ from one another; equal ones
    // would hide a swap.
    struct PathCase {
        const char* name;
        OperationCall call;
        const char* target;
    } cases[] = {
        {"hub page: list code, page, rows",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.GetCheckListByUser("1", "3", "10", listCallback<CheckListRecord>(c), errorCallback(c));
         },
         "/DoriDararid.svc/GetCheckListByUser2/1/3/10"},
        {"search by maintenance code: tab in decimal, the keyword one segment",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             // The keyword must stay one path segment: "/" becomes "@", the space "%20" and "?"
             // "%3F". Sent raw, the slash would add a segment and the question mark would begin a
             // query string.
             p.GetCheckListPopByMaintainCode(2, "BT/HCM 01?x", listCallback<CheckListRecord>(c), errorCallback(c));
         },
         "/DoriDararid.svc/GetCheckListByMaintainCode/2/BT@HCM%2001%3Fx"},
        {"POP check-in: name, latitude, longitude, checklist",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.GetCheckInPOP("HCMP093", "10.7769", "106.7009", "58213", statusCallback(c), errorCallback(c));
         },
         "/DoriDararid.svc/GetCheckInPOP/HCMP093/10.7769/106.7009/58213"},
        {"stored document",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.GetCheckListDetail("58213", dictionaryCallback(c), errorCallback(c));
         },
         "/DoriDararid.svc/GetCheckListDetail/58213"},
        {"task page: category, state, page, rows",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.GetNgoaiViCheckListByUser_V2("manchon", "2", "4", "10", "KSNV", tasksCallback(c), errorCallback(c));
         },
         "/DoriDararid.svc/KSNV_GetCheckListByUser/manchon/2/4/10"},
        {"task search: the keyword with \"@\" for \"/\", trimmed",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             // Trimming takes the outer spaces only; the one inside stays as "%20", and "#" turns
             // into "%23", since a bare one would start the fragment and cut the keyword short.
             p.searchBT_KS_By_Type("tucap", "1", "  NV/0042 #1 ", "BTNV", tasksCallback(c), errorCallback(c));
         },
         "/DoriDararid.svc/BTNV_GetCheckListByMaintainCode/tucap/1/NV@0042%20%231"},
        {"task check-in from the row",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             CheckListRecord row;
             // The path takes popName, cabType, latitude, longitude and checkListID, in that
             // order. popName is where the task reader puts the row's tdName, so it can hold a
             // slash, which is sent as "@" just as in a keyword.
             row.setCh_popName("HNIP012/TD 07");
             row.setCh_cabType("2");
             row.setCh_checkListID("901");
             p.CheckInNgoaiVi_V2(row, "21.0285", "105.8542", "TaoCaKhaoSat", statusCallback(c), errorCallback(c));
         },
         "/DoriDararid.svc/KSNV_GetCheckiN/HNIP012@TD%2007/2/21.0285/105.8542/901"},
        {"ad-hoc survey check-in",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             // No mode is passed: this call goes to the KSNV_ service by itself. It shares the
             // operation and the path layout with the task check-in above. A dot in the name is
             // left as it is.
             p.GetCheckInKSNV("HCM/TD.9", "1", "10.1", "106.2", "0", statusCallback(c), errorCallback(c));
         },
         "/DoriDararid.svc/KSNV_GetCheckiN/HCM@TD.9/1/10.1/106.2/0"},
        {"point check-in: six decimals",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             // The position comes as numbers here, not text, and is written with a fixed six
             // decimals: 10.5 becomes "10.500000". Trailing zeros and the sign are kept.
             p.CheckInPoint_V2WithLat(10.5, -0.25, "P/7", "BTNV", statusCallback(c), errorCallback(c));
         },
         "/DoriDararid.svc/BTNV_GetCheckInPoint/10.500000/-0.250000/P@7"},
        {"task checklist: id and category",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.getDetailObjectWithCheckListID("901", "tapdiem", "BTNV", dictionaryCallback(c), errorCallback(c));
         },
         "/DoriDararid.svc/BTNV_GetCheckListDetail/901/tapdiem"},
        {"point checklist: point id and category",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.getDetailObjectPointWithCheckListID("77", "hambe", "KSNV", dictionaryCallback(c), errorCallback(c));
         },
         "/DoriDararid.svc/KSNV_GetCheckInListDetail/77/hambe"},
        {"TD check-in goes to its own address, in either mode",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             // The prefix is BTNV_ and no mode can be given; what differs from the task check-in
             // is the service at the head of the path, taken from the setting written in SetUp().
             p.GetCheckInNgoaiVi("HCM/TD 3", "1", "10.1", "106.2", "901", statusCallback(c), errorCallback(c));
         },
         "/CheckIn.svc/BTNV_GetCheckiN/HCM@TD%203/1/10.1/106.2/901"},
    };
    for (const auto& c : cases) {
        RecordedRequest request = sent(c.call);
        EXPECT_EQ(request.method, "GET") << c.name;
        EXPECT_EQ(request.target, c.target) << c.name;
        EXPECT_EQ(request.header("Content-Type"), "application/json") << c.name;
        closeAlerts();
    }

    // Without an address of its own the TD check-in uses the main one.
    Settings::set(SettingKey::ngoaiViCheckInBaseUrl, "");
    RecordedRequest request = sent([](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
        p.GetCheckInNgoaiVi("TD", "1", "1", "2", "3", statusCallback(c), errorCallback(c));
    });
    EXPECT_EQ(request.target, "/DoriDararid.svc/BTNV_GetCheckiN/TD/1/1/2/3");
}

// ==== Requests: bodies =======================================================

TEST_F(ChecklistOperationsTest, PostBodiesAreSentExactly) {
    // An upload form as the wizards build it: its text is the body, byte for
    // byte (key order, spacing, Vietnamese letters, the steps as a string).
    const std::string uploadForm =
        R"({"checkListId":"58213","checkListData":"{\"step1\":{\"ghiChu\":\"Đã kiểm tra\"}}","forceUpdate":"0"})";
    // The spaces after the commas are part of the check: a call that parsed the form and wrote it
    // out again would lose them and no longer match.
    const std::string pointForm = R"({"checkListId":"901", "checkInListData":"[]", "latlng":"10.77,106.70"})";
    struct BodyCase {
        const char* name;
        const char* operation;
        OperationCall call;
        std::string body;
    } cases[] = {
        {"POP upload", "UpdateCheckListData",
         [&](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.UpdateCheckListData(uploadForm, statusCallback(c), errorCallback(c));
         },
         uploadForm},
        {"release of a check-in", "UpdateStatusCheckList",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.UpdateStatusCheckList("58213", statusCallback(c), errorCallback(c));
         },
         R"({"checkListId":"58213"})"},
        {"task upload", "KSNV_UpdateCheckListData",
         [&](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.UpdateCheckListDataNgoaiVi(uploadForm, "TaoCaKhaoSat", statusCallback(c), errorCallback(c));
         },
         uploadForm},
        {"inspection upload", "KSNV_UpdateCheckListData",
         [&](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.UpdateCheckListDataKSNV(uploadForm, statusCallback(c), errorCallback(c));
         },
         uploadForm},
        {"ad-hoc survey", "KSNV_AddCheckListData",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.AddCheckListDataTCKS(R"({"name":"Khảo sát 1","data":"{}","cabtype":"1"})", statusCallback(c),
                                    errorCallback(c));
         },
         R"({"name":"Khảo sát 1","data":"{}","cabtype":"1"})"},
        {"point update", "BTNV_UpdateCheckInListData",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.UpdateDataCheckInListObject(R"({"checkInListId":"77","checkInListData":"[]"})", "BTNV",
                                           statusCallback(c), errorCallback(c));
         },
         R"({"checkInListId":"77","checkInListData":"[]"})"},
        {"new point: the position only inside the document", "KSNV_AddCheckInListData",
         [&](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             // The position argument differs from the "latlng" in the form, 99.9,99.9 against
             // 10.77,106.70. An unchanged body shows that the argument is not merged in, so the
             // form must already hold the position.
             p.createPointWithLocation("99.9,99.9", pointForm, statusCallback(c), errorCallback(c));
         },
         pointForm},
        {"maintenance task done", "BTNV_UpdateStatusCheckList",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             // The "1" is set by the method, not by the caller; the same service takes other
             // values through updateStatusCheckListWithCheckListID, which sends "3" below.
             p.UpdateStatusCheckListNgoaiVi("901", statusCallback(c), errorCallback(c));
         },
         R"({"checkListId":"901","status":"1"})"},
        {"inspection task done", "KSNV_UpdateStatusCheckList",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.UpdateStatusCheckListKSNV("902", statusCallback(c), errorCallback(c));
         },
         R"({"checkListId":"902","status":"1"})"},
        {"point check-in released", "KSNV_UpdateStatusCheckInList",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             // Mind the key: the release names the point "checkInId", while the point update above
             // names it "checkInListId". The status is fixed at "0".
             p.UpdateStatusCheckInListNgoaiVi("77", "KSNV", statusCallback(c), errorCallback(c));
         },
         R"({"checkInId":"77","status":"0"})"},
        {"task status", "BTNV_UpdateStatusCheckList",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.updateStatusCheckListWithCheckListID("901", "3", "BTNV", statusCallback(c), errorCallback(c));
         },
         R"({"checkListId":"901","status":"3"})"},
    };
    for (const auto& c : cases) {
        backend.clearRequests();
        backend.on("POST", op(c.operation), FakeResponse::json(FakeBackend::envelope("0", "Thành công")));
        auto calls = run(c.call);
        EXPECT_EQ(calls->completions, 1) << c.name;
        ASSERT_EQ(backend.requestCount(), 1u) << c.name;
        RecordedRequest request = backend.lastRequest();
        EXPECT_EQ(request.method, "POST") << c.name;
        EXPECT_EQ(request.path, op(c.operation)) << c.name;
        EXPECT_EQ(request.header("Content-Type"), "application/json") << c.name;
        EXPECT_EQ(request.body, c.body) << c.name;
        closeAlerts();
    }
}

// ==== Answers read ===========================================================

TEST_F(ChecklistOperationsTest, HubRowsAreReadWithThePopReader) {
    // The rows mix numbers and text for the same keys, as with 58213 and "58214", because the
    // reader has to give text for both. The first has a null position and the second lacks title
    // and tdName.
    backend.onGetPrefix(op("GetCheckListByUser2/"), FakeResponse::json(FakeBackend::envelope("0", "Thành công", R"([
        {"checkListID": 58213, "popName": "HCMP093", "title": "POP Lê Lợi", "isActive": "0", "typePop": 1,
         "objLatLng": null, "tdName": "HCMP093/TD01"},
        {"checkListID": "58214", "popName": "HCMP094", "isActive": 1}
    ])")));
    std::optional<std::vector<std::shared_ptr<CheckListRecord>>> rows;
    // The wait watches code for a change from "unset", and message starts out the same way so that
    // "" at the end proves it was handed over.
    std::string code = "unset", message = "unset";
    proxy().GetCheckListByUser(
        "0", "1", "10",
        [&](const std::optional<std::vector<std::shared_ptr<CheckListRecord>>>& list, const std::string& c,
            const std::string& m) {
            rows = list;
            code = c;
            message = m;
        },
        [](const NSError&) { ADD_FAILURE() << "no error expected"; });
    ASSERT_TRUE(testenv::pumpUntil([&] { return code != "unset"; }));
    EXPECT_EQ(code, "0");
    // The back end said "Thành công", yet a list read through this call hands on an empty message
    // when the code is "0". The task list further down passes its message through.
    EXPECT_EQ(message, "");
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0]->ch_checkListID(), "58213");
    EXPECT_EQ((*rows)[0]->ch_popName(), "HCMP093");
    EXPECT_EQ((*rows)[0]->ch_namePop(), "POP Lê Lợi");
    EXPECT_EQ((*rows)[0]->ch_isActive(), "0");
    EXPECT_EQ((*rows)[0]->ch_typePop(), "1");
    EXPECT_EQ((*rows)[0]->ch_objLatLng(), "");
    EXPECT_EQ((*rows)[0]->ch_tdName(), "HCMP093/TD01");
    EXPECT_EQ((*rows)[1]->ch_isActive(), "1");
    EXPECT_EQ((*rows)[1]->ch_namePop(), "");
}

TEST_F(ChecklistOperationsTest, TaskRowsAreReadWithTheTaskReaderAndAnEmptySearchHasNoRows) {
    backend.onGetPrefix(op("BTNV_GetCheckListByUser/"),
                        FakeResponse::json(FakeBackend::envelope("0", "OK", R"([
        {"checkListID": "901", "tdName": "HNIP012/TD07", "cabType": "2", "type": "tapdiem"},
        "not a row",
        {"checkListID": "902", "tdName": "HNIP012/TD08", "cabType": "2", "type": "cap"}
    ])")));
    backend.onGetPrefix(op("BTNV_GetCheckListByMaintainCode/"),
                        FakeResponse::json(FakeBackend::envelope("0", "Không có dữ liệu", "null")));

    std::shared_ptr<NgoaiViResponse> page;
    std::string pageMessage;
    proxy().GetNgoaiViCheckListByUser_V2(
        "tapdiem", "1", "1", "10", "BTNV",
        [&](const std::shared_ptr<NgoaiViResponse>& r, const std::string&, const std::string& m) {
            page = r;
            pageMessage = m;
        },
        nullptr);
    ASSERT_TRUE(testenv::pumpUntil([&] { return page != nullptr; }));
    // Three elements go in and two rows come out: the string in the middle is skipped without
    // failing the page, and the order of the others is kept.
    ASSERT_EQ(page->arrayListObject().size(), 2u);
    EXPECT_EQ(page->arrayListObject()[0]->ch_checkListID(), "901");
    // The rows have no popName key; the name comes from tdName, which is how parseModel reads it.
    EXPECT_EQ(page->arrayListObject()[0]->ch_popName(), "HNIP012/TD07");
    EXPECT_EQ(page->arrayListObject()[1]->ch_checkListID(), "902") << "what is no object is no row";
    EXPECT_EQ(page->arrayListObject()[1]->ch_popName(), "HNIP012/TD08");
    EXPECT_EQ(page->arrayListObject()[1]->ch_type(), "cap");
    EXPECT_EQ(pageMessage, "OK");

    std::shared_ptr<NgoaiViResponse> found;
    std::string code;
    proxy().searchBT_KS_By_Type(
        "tapdiem", "1", "XYZ", "BTNV",
        [&](const std::shared_ptr<NgoaiViResponse>& r, const std::string& c, const std::string&) {
            found = r;
            code = c;
        },
        nullptr);
    ASSERT_TRUE(testenv::pumpUntil([&] { return found != nullptr; }));
    EXPECT_EQ(code, "0");
    // A null result with code "0" means no hits: the caller gets a response object with an empty
    // list, not a null pointer and not an error.
    EXPECT_TRUE(found->arrayListObject().empty());
}

TEST_F(ChecklistOperationsTest, StoredDocumentIsDecodedFromItsText) {
    // The document is JSON held as text within JSON, so it is decoded twice: once with the
    // envelope and once from "data".
    backend.onGetPrefix(op("GetCheckListDetail/"), FakeResponse::json(FakeBackend::envelope(
                                                       "0", "Thành công",
                                                       R"({"checkListId": 58213, "data": "{\"step1\": {\"ghiChu\": \"Tốt\"}, \"step2\": {}}"})")));
    json document;
    std::string code = "unset", message = "unset";
    proxy().GetCheckListDetail(
        "58213",
        [&](const json& d, const std::string& c, const std::string& m) {
            document = d;
            code = c;
            message = m;
        },
        [](const NSError&) { ADD_FAILURE() << "no error expected"; });
    ASSERT_TRUE(testenv::pumpUntil([&] { return code != "unset"; }));
    EXPECT_EQ(code, "0");
    EXPECT_EQ(message, "");
    // What was inside "data" is handed over; checkListId from around it is dropped. Comparing
    // parsed values makes key order and spacing irrelevant.
    EXPECT_EQ(document, json::parse(R"({"step1": {"ghiChu": "Tốt"}, "step2": {}})"));
}

// A "0" whose checklist cannot be read must not open an empty wizard (which
// would then overwrite the saved work): it is a failure, never success with
// no document.
TEST_F(ChecklistOperationsTest, DetailThatIsNoDocumentIsAFailure) {
    // The eight results fail at different depths: "data" that is not JSON, is JSON but an array,
    // is empty, null or a number, then "data" missing, and last a result that is null or an array
    // instead of an object.
    const char* results[] = {
        R"({"data": "not JSON {"})",     R"({"data": "[1, 2]"})", R"({"data": ""})", R"({"data": null})",
        R"({"data": 42})",               R"({"checkListId": 1})", "null",            R"([{"data": "{}"}])",
    };
    for (const char* result : results) {
        SCOPED_TRACE(result);
        backend.onGetPrefix(op("GetCheckListDetail/"),
                            FakeResponse::json(FakeBackend::envelope("0", "Thành công", result)));
        auto calls = run([](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
            p.GetCheckListDetail("58213", dictionaryCallback(c), errorCallback(c));
        });
        EXPECT_EQ(calls->completions, 0);
        ASSERT_EQ(calls->errors, 1);
        EXPECT_EQ(calls->error.domain, NoAnswerErrorDomain);
    }
    // The same for the task and point checklists: a "0" without a "Result"
    // object carries no checklist.
    for (const char* result : {"null", "[]", R"("text")"}) {
        SCOPED_TRACE(result);
        // For the point checklist the result needs no "data": {"id": 77} is accepted further down.
        // What both calls require is an object, so "[]" is refused although it is valid JSON.
        backend.onGetPrefix(op("KSNV_GetCheckListDetail/"),
                            FakeResponse::json(FakeBackend::envelope("0", "Thành công", result)));
        backend.onGetPrefix(op("KSNV_GetCheckInListDetail/"),
                            FakeResponse::json(FakeBackend::envelope("0", "Thành công", result)));
        auto task = run([](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
            p.getDetailObjectWithCheckListID("0", "hambe", "KSNV", dictionaryCallback(c), errorCallback(c));
        });
        EXPECT_EQ(task->completions, 0);
        ASSERT_EQ(task->errors, 1);
        EXPECT_EQ(task->error.domain, NoAnswerErrorDomain);
        auto point = run([](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
            p.getDetailObjectPointWithCheckListID("77", "cap", "KSNV", dictionaryCallback(c), errorCallback(c));
        });
        EXPECT_EQ(point->completions, 0);
        ASSERT_EQ(point->errors, 1);
    }
}

struct PatternOperation {
    const char* name;
    std::string route;  // the back end answers on this path (a prefix for GET)
    // Decides on the alert: under sharedCheck an answer may bring one up, under direct none is
    // allowed.
    AnswerPattern pattern;
    // A result the operation can read, put into the answers; a detail read given "null" here would
    // fail even with code "0".
    std::string resultJson;
    // What code "0" hands the completion besides the code.
    bool resultOnSuccess;
    // Not the same for all: the POP lists and the stored document give "", the others the back
    // end's own text.
    std::string successMessage;
    OperationCall call;
};

TEST_F(ChecklistOperationsTest, EveryAnswerEndsInOneCallbackByItsPattern) {
    const std::string rows = R"([{"checkListID": "1"}])";
    const std::string document = R"({"data": "{\"step1\": {}}"})";
    CheckListRecord row;
    row.setCh_popName("TD-01");
    row.setCh_checkListID("901");
    const std::vector<PatternOperation> operations = {
        // Direct reads with a result.
        {"GetCheckListByUser", op("GetCheckListByUser2/"), AnswerPattern::direct, rows, true, "",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.GetCheckListByUser("0", "1", "10", listCallback<CheckListRecord>(c), errorCallback(c));
         }},
        {"GetCheckListPopByMaintainCode", op("GetCheckListByMaintainCode/"), AnswerPattern::direct, rows, true, "",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.GetCheckListPopByMaintainCode(1, "BT", listCallback<CheckListRecord>(c), errorCallback(c));
         }},
        {"GetCheckListDetail", op("GetCheckListDetail/"), AnswerPattern::direct, document, true, "",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.GetCheckListDetail("1", dictionaryCallback(c), errorCallback(c));
         }},
        {"searchBT_KS_By_Type", op("KSNV_GetCheckListByMaintainCode/"), AnswerPattern::direct, rows, true,
         "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             // The search is direct while the task page, its sibling, goes through the shared
             // check, so a refused search reaches the caller without an alert. It does pass on the
             // message, unlike the two POP lists above.
             p.searchBT_KS_By_Type("cap", "1", "NV", "KSNV", tasksCallback(c), errorCallback(c));
         }},
        // Direct status answers: no result, whatever the code.
        {"GetCheckInPOP", op("GetCheckInPOP/"), AnswerPattern::direct, "null", false, "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             // In this group the completion gets an empty optional even with code "0"; callers
             // have to go by the code and message.
             p.GetCheckInPOP("P", "1", "2", "3", statusCallback(c), errorCallback(c));
         }},
        {"UpdateCheckListData", op("UpdateCheckListData"), AnswerPattern::direct, "null", false, "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.UpdateCheckListData("{}", statusCallback(c), errorCallback(c));
         }},
        {"UpdateStatusCheckList", op("UpdateStatusCheckList"), AnswerPattern::direct, "null", false, "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.UpdateStatusCheckList("1", statusCallback(c), errorCallback(c));
         }},
        {"GetCheckInNgoaiVi", "/CheckIn.svc/BTNV_GetCheckiN/", AnswerPattern::direct, "null", false, "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             // The path is written out because op() gives paths on the main service, and this call
             // goes to the address set in SetUp().
             p.GetCheckInNgoaiVi("TD", "1", "2", "3", "4", statusCallback(c), errorCallback(c));
         }},
        {"UpdateCheckListDataNgoaiVi", op("BTNV_UpdateCheckListData"), AnswerPattern::direct, "null", false,
         "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.UpdateCheckListDataNgoaiVi("{}", "BTNV", statusCallback(c), errorCallback(c));
         }},
        {"UpdateCheckListDataKSNV", op("KSNV_UpdateCheckListData"), AnswerPattern::direct, "null", false,
         "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.UpdateCheckListDataKSNV("{}", statusCallback(c), errorCallback(c));
         }},
        {"UpdateStatusCheckListNgoaiVi", op("BTNV_UpdateStatusCheckList"), AnswerPattern::direct, "null", false,
         "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.UpdateStatusCheckListNgoaiVi("1", statusCallback(c), errorCallback(c));
         }},
        {"UpdateStatusCheckListKSNV", op("KSNV_UpdateStatusCheckList"), AnswerPattern::direct, "null", false,
         "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.UpdateStatusCheckListKSNV("1", statusCallback(c), errorCallback(c));
         }},
        // The shared check with a result.
        {"GetNgoaiViCheckListByUser_V2", op("BTNV_GetCheckListByUser/"), AnswerPattern::sharedCheck, rows, true,
         "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.GetNgoaiViCheckListByUser_V2("cap", "1", "1", "10", "BTNV", tasksCallback(c), errorCallback(c));
         }},
        {"getDetailObjectWithCheckListID", op("BTNV_GetCheckListDetail/"), AnswerPattern::sharedCheck, document,
         true, "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.getDetailObjectWithCheckListID("1", "tapdiem", "BTNV", dictionaryCallback(c), errorCallback(c));
         }},
        {"getDetailObjectPointWithCheckListID", op("KSNV_GetCheckInListDetail/"), AnswerPattern::sharedCheck,
         R"({"id": 77})", true, "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.getDetailObjectPointWithCheckListID("77", "cap", "KSNV", dictionaryCallback(c), errorCallback(c));
         }},
        // The shared check whose "0" hands the message as the result.
        {"CheckInNgoaiVi_V2", op("BTNV_GetCheckiN/"), AnswerPattern::sharedCheck, "null", true, "Thành công",
         [row](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             // A "0" gives the message twice, as the result and as the message; statusCallback
             // compares the two.
             p.CheckInNgoaiVi_V2(row, "1", "2", "BTNV", statusCallback(c), errorCallback(c));
         }},
        {"CheckInPoint_V2WithLat", op("KSNV_GetCheckInPoint/"), AnswerPattern::sharedCheck, "null", true,
         "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.CheckInPoint_V2WithLat(1, 2, "P", "KSNV", statusCallback(c), errorCallback(c));
         }},
        {"AddCheckListDataTCKS", op("KSNV_AddCheckListData"), AnswerPattern::sharedCheck, "null", true,
         "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.AddCheckListDataTCKS("{}", statusCallback(c), errorCallback(c));
         }},
        {"UpdateDataCheckInListObject", op("KSNV_UpdateCheckInListData"), AnswerPattern::sharedCheck, "null", true,
         "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.UpdateDataCheckInListObject("{}", "KSNV", statusCallback(c), errorCallback(c));
         }},
        {"createPointWithLocation", op("KSNV_AddCheckInListData"), AnswerPattern::sharedCheck, "null", true,
         "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.createPointWithLocation("1,2", "{}", statusCallback(c), errorCallback(c));
         }},
        {"updateStatusCheckListWithCheckListID", op("KSNV_UpdateStatusCheckList"), AnswerPattern::sharedCheck,
         "null", true, "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.updateStatusCheckListWithCheckListID("1", "3", "TaoCaKhaoSat", statusCallback(c), errorCallback(c));
         }},
        // The shared check with a status answer.
        {"GetCheckInKSNV", op("KSNV_GetCheckiN/"), AnswerPattern::sharedCheck, "null", false, "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             // This reaches KSNV_GetCheckiN like CheckInNgoaiVi_V2 in inspection mode, but leaves
             // the result empty on "0". Code that tests the result for success cannot switch from
             // one to the other.
             p.GetCheckInKSNV("TD", "1", "2", "3", "4", statusCallback(c), errorCallback(c));
         }},
        {"UpdateStatusCheckInListNgoaiVi", op("BTNV_UpdateStatusCheckInList"), AnswerPattern::sharedCheck, "null",
         false, "Thành công",
         [](ObjectProxy& p, const std::shared_ptr<Calls>& c) {
             p.UpdateStatusCheckInListNgoaiVi("77", "BTNV", statusCallback(c), errorCallback(c));
         }},
    };

    // Runs the full product of operations and answers. An ASSERT ends the whole test, so after one
    // has failed the remaining pairs are not tried; SCOPED_TRACE names the pair at fault.
    for (const auto& operation : operations) {
        for (const auto& c : answerCases(operation.resultJson)) {
            SCOPED_TRACE(std::string(operation.name) + ": " + c.name);
            // Run ahead of the call, since the alert of the previous pair would otherwise be on
            // top and be read as this one's. It also begins the session anew, in case the last
            // answer ended it.
            closeAlerts();
            ASSERT_FALSE(driver.topAlert().has_value());
            // Both methods get the answer, because the entry does not say whether it is a GET or a
            // POST. GET matches by prefix as the arguments follow in the path; POST carries them
            // in the body and matches the route itself.
            backend.onGetPrefix(operation.route, c.answer);
            backend.on("POST", operation.route, c.answer);

            auto calls = run(operation.call);
            EXPECT_EQ(calls->total(), 1);
            if (c.completes) {
                ASSERT_EQ(calls->completions, 1);
                bool success = c.code == "0";
                EXPECT_EQ(calls->code, c.code);
                // successMessage applies to "0" alone; for other codes each operation hands on the
                // back end's message, including those that drop it on success.
                EXPECT_EQ(calls->message, success ? operation.successMessage : c.message);
                // Both must hold: a refusal carries no result even when the answer had one, and a
                // status answer carries none even on "0".
                EXPECT_EQ(calls->hasResult, success && operation.resultOnSuccess);
            } else {
                ASSERT_EQ(calls->errors, 1);
                EXPECT_EQ(calls->error.domain, c.errorDomain);
                if (c.errorCode) {
                    EXPECT_EQ(calls->error.code, c.errorCode);
                }
            }
            auto shown = driver.topAlert();
            // sharedAlert is what the shared check shows for this answer. For a direct operation,
            // or an answer that calls for no alert, nothing may be on screen.
            if (operation.pattern == AnswerPattern::sharedCheck && c.sharedAlert) {
                ASSERT_TRUE(shown.has_value());
                EXPECT_EQ(shown->title, c.sharedAlert->title);
                EXPECT_EQ(shown->message, c.sharedAlert->message);
                EXPECT_EQ(shown->buttons, c.sharedAlert->buttons);
            } else {
                EXPECT_FALSE(shown.has_value());
            }
        }
    }
    // The loop clears alerts at the start of a pass, so one from the last pair may still be up
    // here.
    closeAlerts();
}

}  // namespace
