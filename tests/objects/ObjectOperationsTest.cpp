// Each operation of the object service client against the scripted back end:
// the request it sends and what a realistic answer becomes.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "acceptance/BaseDataManager.h"
#include "agencies/ObjectProxyAgency.h"
#include "kpi/ObjectProxyKpiTickets.h"
#include "notifications/NotificationProxy.h"
#include "foundation/utilities/Crypto.h"
#include "foundation/records/MapRecords.h"
#include "foundation/records/NotificationRecords.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/HttpTransport.h"
#include "objects/CableProxy.h"
#include "objects/CheckListRecord.h"
#include "objects/MapProxy.h"
#include "objects/ObjectProxy.h"
#include "plotting/ElectricPoleProxy.h"
#include "shell/AppProxy.h"
#include "star_rating/StarPopRateProxy.h"
#include "tests/objects/ObjectsTestSupport.h"

using nlohmann::json;

namespace {

// The optional tells "the answer held no list" from "the list was empty". The tests rely on the
// difference: GetListPortPon turns a missing list into an engaged, empty vector, while
// getTDUplinkInfo leaves the optional empty.
template <class T>
using List = std::optional<std::vector<std::shared_ptr<T>>>;

// What one completion received.
template <class Result>
struct Got {
    // Set by whichever callback runs, completion or failure, so wait() ends on either. A test that
    // expects one of the two still has to look at code, result or error to know which one it got.
    bool called = false;
    // Completions and failures are counted together, so an operation that reports both a result
    // and an error, or the same answer twice, ends with 2 and fails in wait().
    int calls = 0;
    // Value-initialised: a null pointer, an empty optional or an empty vector until a completion
    // stores something. A failure leaves it like that, so an empty result alone does not prove
    // that the completion ran.
    Result result{};
    std::string code;
    std::string message;
    // Engaged by the failure callback only. Code and message stay empty in that case, because the
    // completion is the one that fills them.
    std::optional<NSError> error;
};

// Adds to the shared fixture a way to record one asynchronous answer. A test scripts the back end,
// makes a record with got(), passes completion(record) and failure(record) to the operation, calls
// wait(record) and then reads the record. Each call needs a record of its own, because wait()
// expects exactly one callback on it.
class ObjectOperationsTest : public ObjectsTest {
protected:
    // Asks the registry at each call instead of keeping a pointer. The registry hands out the same
    // client each time, so successive calls in a test go through one ObjectProxy.
    std::shared_ptr<ObjectProxy> proxy() { return ShareData::instance()->objectProxy(); }

    // Result is deduced from the record, so the lambda's first parameter has exactly the type that
    // the operation delivers. The lambda holds the record by shared pointer: a callback that comes
    // after the test body has returned still writes into live memory.
    template <class Result>
    auto completion(const std::shared_ptr<Got<Result>>& got) {
        return [got](const Result& result, const std::string& code, const std::string& message) {
            got->called = true;
            got->calls++;
            got->result = result;
            got->code = code;
            got->message = message;
        };
    }
    // Records the error and leaves result, code and message untouched. It shares the counter with
    // completion(), which is how wait() notices an operation that calls both.
    template <class Result>
    auto failure(const std::shared_ptr<Got<Result>>& got) {
        return [got](const NSError& error) {
            got->called = true;
            got->calls++;
            got->error = error;
        };
    }
    // Runs the event loop until a callback has come, then checks that it was the only one. It has
    // to return void because ASSERT_TRUE leaves the function with a plain return; on a timeout
    // that ends this helper, not the calling test.
    template <class Result>
    void wait(const std::shared_ptr<Got<Result>>& got) {
        ASSERT_TRUE(testenv::pumpUntil([&] { return got->called; }));
        // Gives a second, unwanted callback the time to arrive. Without this step the count below
        // would be read right after the first callback and could not show a repeated answer.
        testenv::settle();
        EXPECT_EQ(got->calls, 1);
    }
    // Result appears in no parameter, so it cannot be deduced and each test spells it out. It must
    // be the type that the operation's completion takes, since completion() builds its lambda from
    // it.
    template <class Result>
    std::shared_ptr<Got<Result>> got() {
        return std::make_shared<Got<Result>>();
    }

    // Builds a successful answer: code "0" in the service's envelope. The result is JSON text that
    // goes in as it is, so "null" stands for a JSON null and a string value would need its own
    // quotes.
    static FakeResponse ok(const std::string& result, const std::string& message = "") {
        return FakeResponse::json(FakeBackend::envelope("0", message, result));
    }
    // Gives the parsed body of the one POST sent to the operation. It expects exactly one such
    // request since the test began, so a test that posts twice to the same operation has to use
    // requestsTo() itself.
    json postedBody(const std::string& operation) {
        auto requests = backend.requestsTo("POST", op(operation));
        EXPECT_EQ(requests.size(), 1u);
        // The size check above does not stop the function. This return keeps requests[0] from
        // being read when nothing was sent; the null JSON then differs from the object that the
        // test compares it with.
        if (requests.empty()) return json();
        EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
        // With exceptions switched off, a malformed body becomes a discarded value instead of
        // throwing. The comparison in the test then fails in the normal way.
        return json::parse(requests[0].body, nullptr, false);
    }
};

// ---- Objects ------------------------------------------------------------

TEST_F(ObjectOperationsTest, ObjectNamesAndObjects) {
    // Three kinds of value in the same field: text is kept, the number 12 becomes "12" and null
    // becomes an empty string. The null entry keeps its place in the list, unlike in the contract
    // suggestions, where it is dropped.
    backend.onGetPrefix(op("AutoNameList/"), ok(R"J([{"ObjectName": "HCM-TD-01"}, {"ObjectName": 12},
                                                   {"ObjectName": null}])J"));
    auto names = got<std::optional<std::vector<std::string>>>();
    proxy()->getNameList("HCM", "1", "cable", completion(names), failure(names));
    wait(names);
    ASSERT_TRUE(names->result.has_value());
    EXPECT_EQ(*names->result, (std::vector<std::string>{"HCM-TD-01", "12", ""}));
    EXPECT_EQ(names->code, "0");
    EXPECT_EQ(names->message, "");

    // ID and the port counts come as JSON numbers while Type and Spliter come as text. The record
    // gives ID as the text "1502", and the position keeps the brackets it was sent with.
    backend.onGetPrefix(op("GetObjectByName/"),
                        ok(R"J({"ID": 1502, "Name": "HCM-TD-0012", "Type": "3", "CabType": "2",
                               "LatLng": "(10.7769, 106.7009)", "PortTotal": 16, "PortFree": 3, "Spliter": "1"})J"));
    auto object = got<std::shared_ptr<ObjectRecord>>();
    proxy()->getObjectByName("HCM-TD-0012", "2", "3", completion(object), failure(object));
    wait(object);
    ASSERT_NE(object->result, nullptr);
    EXPECT_EQ(object->result->o_ID(), "1502");
    EXPECT_EQ(object->result->o_LatLng(), "(10.7769, 106.7009)");
    EXPECT_EQ(object->result->o_Spliter(), "1");

    // No object found: the service answers "0" without one; the record is
    // empty and the caller says "not found".
    backend.onGetPrefix(op("GetObjectByName/"), ok("null"));
    auto none = got<std::shared_ptr<ObjectRecord>>();
    proxy()->getObjectByName("X", "2", "3", completion(none), failure(none));
    wait(none);
    // The pointer is set even though the service found nothing, so a caller recognises "not found"
    // by the empty ID and not by a null record.
    ASSERT_NE(none->result, nullptr);
    EXPECT_EQ(none->result->o_ID(), "");

    // Two elements with different names, so that checking the second one shows both that the list
    // was read to its end and that the order of the answer was kept.
    backend.onGetPrefix(op("GetObjectSurveyByRadius/"),
                        ok(R"J([{"ID": 1, "Name": "A", "Type": "1"}, {"ID": 2, "Name": "B", "Type": "3"}])J"));
    auto around = got<List<ObjectRecord>>();
    proxy()->getObjectSurveyByRadius("300", "(10.77,106.70)", "2", completion(around), failure(around));
    wait(around);
    ASSERT_TRUE(around->result.has_value());
    ASSERT_EQ(around->result->size(), 2u);
    EXPECT_EQ((*around->result)[1]->o_Name(), "B");
}

// A list answer may build no more than the setting answerRecordBudgetBytes
// allows, counted while it is read: past it the request ends in the request
// layer's too-large error, whatever the list holds (empty records, names,
// elements that are no records at all). Within it the same answers are read
// whole.
TEST_F(ObjectOperationsTest, AListPastTheRecordBudgetEndsInTheTooLargeError) {
    // Repeats one element 5000 times as a JSON array. With "{}" the text is 5000 * 2 characters
    // plus 4999 commas and 2 brackets, 15001 in all. That is far below the 65536 set further down,
    // so a refusal there comes from what the reading builds and not from the length of the text.
    auto list = [](const std::string& element) {
        std::string out = "[";
        for (int i = 0; i < 5000; ++i) out += (i ? "," : "") + element;
        return out + "]";
    };
    backend.onGetPrefix(op("GetCheckListByUser2/"), ok(list("{}")));
    backend.onGetPrefix(op("AutoNameList/"), ok(list(R"({"ObjectName": "HCM-TD-0001"})")));
    // The elements are empty arrays, not objects, so the client makes no record of them and the
    // list ends up empty. Reading them still has a cost, and under the small budget this answer is
    // refused like the others.
    backend.onGetPrefix(op("GetObjectSurveyByRadius/"), ok(list("[]")));
    backend.on("POST", op("KPI_GetListTicket"), ok(list("{}")));
    backend.on("POST", op("getListAgency"), ok(list("{}")));
    // The path comes from the manager's own constant, so the scripted route follows the client if
    // the operation is ever renamed.
    backend.onGetPrefix(op(BaseDataManager::kGetListTD), ok(list("{}")));
    backend.on("GET", op("GetMenuByUserRight"), ok(list(R"({"ParentID": "1", "SubMenu": []})")));
    backend.onGetPrefix(op("PowerPole_SearchByName/"), ok(list(R"({"name": "Cột 1"})")));
    // Directions do not use the service's envelope: the status and the routes stand at the top
    // level. The budget has to hold for such an answer as well.
    backend.on("GET", "/maps/api/directions/json", FakeResponse::json(R"({"status": "OK", "routes": )" + list("{}") + "}"));
    backend.onGetPrefix(op("StarPOP_GetListByUser/"), ok(list("{}")));
    backend.onGetPrefix(op("StarPOP_GetListByQSV/"), ok(list("{}")));
    backend.onGetPrefix(op("StarPOP_GetListByCode/"), ok(list("{}")));
    // Sends the notification client to the scripted back end. It has to be set before run() asks
    // for notices, or those requests would not reach the answers scripted below.
    Settings::set(SettingKey::notificationBaseUrl, backend.baseUrl());
    const std::string notices = NotificationProxy::kServicePath;
    // Here the long list sits one level deeper, under "docs" inside a page object. The operation
    // delivers the page and not a list, which is why run() works out its outcome separately.
    backend.on("POST", notices + "/list", ok(R"({"page": 1, "pages": 1, "docs": )" + list("{}") + "}"));
    backend.on("GET", notices + "/listTool", ok(list(R"({"type": "system"})")));
    backend.onGetPrefix(op("GetBranchList"), ok(list(R"({"BranchID": 3, "BranchName": "HCM"})")));
    backend.onGetPrefix(op("Project_GetDistrict/"), ok(list(R"({"DistrictID": 760})")));
    backend.onGetPrefix(op("GetObjectListByProjectID/"), ok(list("{}")));
    backend.onGetPrefix(op("GetSearchAutoContract/"), ok(list(R"({"contractName": "SGH123456"})")));
    // What each operation gave: its number of records, or the error.
    auto outcome = [](const auto& got) -> std::string {
        // The error is looked at first, because a failed operation leaves its result at the
        // default and would otherwise be reported as "nothing" or "0". Domain and code are joined
        // in the same form as the expected text tooLarge.
        if (got->error) return got->error->domain + " " + std::to_string(got->error->code);
        const auto& result = got->result;
        // Chooses by the type of the result. An optional is opened first and gives "nothing" when
        // it holds no list; a plain vector or a JSON array has no has_value() and is simply asked
        // for its size. The lambda is generic, so the branch that does not fit the type is never
        // compiled for it.
        if constexpr (requires { result.has_value(); })
            return result ? std::to_string(result->size()) : "nothing";
        else
            return std::to_string(result.size());
    };
    // Sends all the operations one after another, each with a fresh record and each waited for
    // before the next, and returns their outcomes as text. It runs three times against the same
    // scripted answers, so only the budget setting differs between the runs.
    auto run = [&] {
        auto hub = got<List<CheckListRecord>>();
        proxy()->GetCheckListByUser("0", "1", "5000", completion(hub), failure(hub));
        wait(hub);
        auto names = got<std::optional<std::vector<std::string>>>();
        proxy()->getNameList("HCM", "1", "cable", completion(names), failure(names));
        wait(names);
        auto around = got<List<ObjectRecord>>();
        proxy()->getObjectSurveyByRadius("300", "(10.77,106.70)", "2", completion(around), failure(around));
        wait(around);
        auto tickets = got<List<ListTickitModel>>();
        ObjectProxyKpiTickets::shared()->getListTickitWithpostString("{}", false, completion(tickets), failure(tickets));
        wait(tickets);
        auto agencies = got<List<ListAgencyMode>>();
        ObjectProxyAgency::shared()->getListAgnecy("1", 1, "", completion(agencies), failure(agencies));
        wait(agencies);
        auto points = got<List<PointsModel>>();
        // Nothing in the test holds this manager once the statement is over. The wait below ends
        // only if the answer still arrives without an owner here.
        std::make_shared<BaseDataManager>()->getListPoints("KH-1", "1", "5000", completion(points), failure(points));
        wait(points);
        auto menu = got<std::vector<std::shared_ptr<MenuRecord>>>();
        ShareData::instance()->appProxy()->getMenu(completion(menu), failure(menu));
        wait(menu);
        auto poles = got<std::optional<std::vector<std::string>>>();
        ShareData::instance()->epProxy()->searchPowerPoleNameByTextInput("Cột", completion(poles), failure(poles));
        wait(poles);
        auto routes = got<std::vector<std::shared_ptr<MapRecord>>>();
        ShareData::instance()->mapProxy()->getDirections("a", "b", completion(routes), failure(routes));
        wait(routes);
        // Four calls follow on this client, the two lists and the two searches by code, and the
        // three StarPOP answers scripted above serve them all.
        auto star = ShareData::instance()->starPopRateProxy();
        auto toRate = got<List<CheckListStarPopRecord>>();
        star->getListStarPopByUser("0", "1", "5000", completion(toRate), failure(toRate));
        wait(toRate);
        auto toConfirm = got<List<CheckListStarPopRecord>>();
        star->getListConfirmFromObserver("0", "1", "5000", completion(toConfirm), failure(toConfirm));
        wait(toConfirm);
        auto rateByCode = got<List<CheckListStarPopRecord>>();
        star->GetCheckListStarPopByCode(1, "POP", completion(rateByCode), failure(rateByCode));
        wait(rateByCode);
        auto confirmByCode = got<List<CheckListStarPopRecord>>();
        star->GetCheckListConfirmFromObserveByCode(1, "POP", completion(confirmByCode), failure(confirmByCode));
        wait(confirmByCode);
        auto notifications = ShareData::instance()->notificationProxy();
        auto page = got<std::shared_ptr<NotificationResultReponse>>();
        notifications->getListOfNoti("all", 1, completion(page), failure(page));
        wait(page);
        auto tools = got<std::vector<std::shared_ptr<ListNotiToolModel>>>();
        notifications->getListtool(completion(tools), failure(tools));
        wait(tools);
        auto branches = got<json>();
        proxy()->GetBranchListByUser("", completion(branches), failure(branches));
        wait(branches);
        auto districts = got<json>();
        proxy()->GetListDistrictByBranchID("3", completion(districts), failure(districts));
        wait(districts);
        auto projectPoints = got<json>();
        proxy()->GetObjectListByProjectId("15", completion(projectPoints), failure(projectPoints));
        wait(projectPoints);
        auto contracts = got<std::optional<std::vector<std::string>>>();
        proxy()->getContractList("SGH", "1", completion(contracts), failure(contracts));
        wait(contracts);
        // The result is a pointer to a page, which has no size() of its own, so outcome() cannot
        // take it. The same three cases are written out here: the error, the number of notices in
        // the page, or "nothing".
        std::string pageOutcome = page->error ? page->error->domain + " " + std::to_string(page->error->code)
                                  : page->result ? std::to_string(page->result->lstNotiData().size())
                                                 : "nothing";
        // The order matters: readWhole below addresses two of these places by index, 2 for the
        // radius list and 8 for the directions. An operation added here also changes the 19 used
        // in both expected vectors, and one inserted before those places shifts the indices.
        return std::vector<std::string>{outcome(hub),      outcome(names),     outcome(around),    outcome(tickets),
                                        outcome(agencies), outcome(points),    outcome(menu),      outcome(poles),
                                        outcome(routes),   outcome(toRate),    outcome(toConfirm), outcome(rateByCode),
                                        outcome(confirmByCode), pageOutcome,   outcome(tools),
                                        outcome(branches), outcome(districts), outcome(projectPoints),
                                        outcome(contracts)};
    };
    // Built in the same form as outcome() builds an error, domain, space, code, so that the two
    // can be compared as plain text.
    const std::string tooLarge = std::string(NSURLErrorDomain) + " " + std::to_string(NSURLErrorDataLengthExceedsMaximum);
    // One entry for each operation in run(), with 5000 as the number of elements that list()
    // writes. The two operations that give another number are corrected below.
    std::vector<std::string> readWhole(19, "5000");
    readWhole[2] = "0";  // the radius answer's elements are no records
    readWhole[8] = "1";  // directions give the first route only
    // This run has to come first, while the budget setting has not been touched, because it checks
    // the value used when nothing is configured.
    EXPECT_EQ(run(), readWhole) << "the default budget";
    // 65536 bytes for 5000 elements leave about 13 bytes for each, too few even for the empty
    // ones. The registry's clients were already used in the first run, so the new value has to
    // count for requests sent later and not just for clients built later.
    Settings::set(SettingKey::answerRecordBudgetBytes, "65536");
    EXPECT_EQ(run(), std::vector<std::string>(19, tooLarge));
    // 8388608 bytes leave about 1677 for each of the 5000 elements. Reading everything again after
    // a run of refusals also shows that what a refused answer had used up is not held against the
    // next one.
    Settings::set(SettingKey::answerRecordBudgetBytes, "8388608");
    EXPECT_EQ(run(), readWhole);
}

// Each lookup fills a record type of its own, but all follow one rule that the checks sample: the
// getters give text, so the number 4 is read as "4", 0 as "0" and null as an empty string. A zero
// therefore stays distinguishable from a missing value.
TEST_F(ObjectOperationsTest, ObjectPopupLookups) {
    backend.onGetPrefix(op("GetTDPONInfo/"), ok(R"J({"Name": "TDP-1", "pPortKhaDung": 4, "Address": null})J", "OK"));
    backend.onGetPrefix(op("GetTCPONInfo/"), ok(R"J({"Name": "TCP-1", "SumpLevel2": 4})J"));
    backend.onGetPrefix(op("GetTDInfo/"), ok(R"J({"Name": "TD-9", "FreePort": 9})J"));
    backend.onGetPrefix(op("GetTCInfo/"), ok(R"J({"Name": "TC-2", "TongCapGoc": 100})J"));
    backend.onGetPrefix(op("GetPopInfo/"), ok(R"J({"Name": "POP-1", "DSLam": 6})J"));
    backend.onGetPrefix(op("GetManchonInfo/"), ok(R"J({"Name": "MC-7", "PortFail": 0})J"));
    backend.onGetPrefix(op("Ngam_GetObjectInfo/"),
                        ok(R"J({"name": "HB-12", "plan": "2023", "shape": "Vuông", "status": null})J", "Thành công"));

    auto tdp = got<std::shared_ptr<TDPonRecord>>();
    proxy()->getTDPONInfo("TD/P1", completion(tdp), failure(tdp));
    wait(tdp);
    ASSERT_NE(tdp->result, nullptr);
    EXPECT_EQ(tdp->result->tdp_Name(), "TDP-1");
    EXPECT_EQ(tdp->result->tdp_pPortKhaDung(), "4");
    EXPECT_EQ(tdp->result->tdp_Address(), "");
    // This lookup hands on the server's message with a successful answer too. The lookup of the
    // maintenance service, in contrast, clears it.
    EXPECT_EQ(tdp->message, "OK");

    auto tcp = got<std::shared_ptr<TCPonRecord>>();
    proxy()->getTCPONInfo("TC1", completion(tcp), failure(tcp));
    wait(tcp);
    EXPECT_EQ(tcp->result->tcp_SumpLevel2(), "4");

    auto td = got<std::shared_ptr<TDRecord>>();
    proxy()->getTDInfo("TD-9", "0", completion(td), failure(td));
    wait(td);
    EXPECT_EQ(td->result->td_FreePort(), "9");

    auto tc = got<std::shared_ptr<TCRecord>>();
    proxy()->getTCInfo("TC-2", "1", completion(tc), failure(tc));
    wait(tc);
    EXPECT_EQ(tc->result->tc_TongCapGoc(), "100");

    auto pop = got<std::shared_ptr<PopRecord>>();
    proxy()->getPopInfo("POP-1", "0", completion(pop), failure(pop));
    wait(pop);
    EXPECT_EQ(pop->result->p_DSLam(), "6");

    auto manchon = got<std::shared_ptr<ManchonRecord>>();
    proxy()->GetManchonInfo("MC-7", "1", completion(manchon), failure(manchon));
    wait(manchon);
    EXPECT_EQ(manchon->result->m_PortFail(), "0");

    // The PON TD lookup shows the server's message for code "2".
    backend.onGetPrefix(op("GetTDPONInfo/"), FakeResponse::json(FakeBackend::envelope("2", "TD chưa có trên hệ thống")));
    auto refused = got<std::shared_ptr<TDPonRecord>>();
    proxy()->getTDPONInfo("TD-X", completion(refused), failure(refused));
    wait(refused);
    // A refusal by the service comes through the completion with a null record, not through the
    // failure callback. Code and message carry the reason, so a caller has to check the code
    // before it uses the record.
    EXPECT_EQ(refused->result, nullptr);
    EXPECT_EQ(refused->code, "2");
    EXPECT_EQ(refused->message, "TD chưa có trên hệ thống");

    // This operation delivers the result as raw JSON instead of a record. The caller turns it into
    // a model itself, as the test does below, and that is the step where the null status becomes
    // an empty string.
    auto ngam = got<json>();
    proxy()->getTCDetailNgam("HB-12", "tbellows", completion(ngam), failure(ngam));
    wait(ngam);
    EXPECT_EQ(ngam->code, "0");
    EXPECT_EQ(ngam->message, "Thành công");
    auto model = HambeTCInfoModel::pasreDataWithDictionary(ngam->result);
    EXPECT_EQ(model->name(), "HB-12");
    EXPECT_EQ(model->shape(), "Vuông");
    EXPECT_EQ(model->status(), "");
}

// ---- Cables and routes ----------------------------------------------------

TEST_F(ObjectOperationsTest, Cables) {
    backend.onGetPrefix(op("GetCableHatangInfo/"), ok(R"J({"Name": "HT-01", "Capacity": 96, "Method": null})J"));
    backend.onGetPrefix(op("GetCableNgamInfo/"), ok(R"J({"name": "CN-01", "length": 300})J"));
    backend.onGetPrefix(op("SearchCableByName/"), ok(R"J({"CableID": 77, "Name": "C-HCM-01"})J"));
    // The second cable has no CableLatLng. It still counts as a record, so a caller that draws the
    // list must be ready for a cable without a line.
    backend.onGetPrefix(op("GetCablineSurveyByRadius/"),
                        ok(R"J([{"CableID": 1, "CableLatLng": "10.1,106.1;10.2,106.2"}, {"CableID": 2}])J"));

    auto hatang = got<std::shared_ptr<CableHaTangRecord>>();
    proxy()->getCableHatangInfo("501", "1", completion(hatang), failure(hatang));
    wait(hatang);
    EXPECT_EQ(hatang->result->cht_Capacity(), "96");
    EXPECT_EQ(hatang->result->cht_Method(), "");

    auto ngam = got<std::shared_ptr<CableNgamRecord>>();
    proxy()->getCableNgamInfo("CN-01", completion(ngam), failure(ngam));
    wait(ngam);
    EXPECT_EQ(ngam->result->cableN_length(), "300");

    auto byName = got<std::shared_ptr<CableLineRecord>>();
    proxy()->GetSearchCableInfo("C-HCM-01", "1", completion(byName), failure(byName));
    wait(byName);
    EXPECT_EQ(byName->result->c_CableID(), "77");

    auto around = got<List<CableLineRecord>>();
    proxy()->GetCablineSurveyByRadius2("500", "10.77,106.70", "1", completion(around), failure(around));
    wait(around);
    ASSERT_EQ(around->result->size(), 2u);
    EXPECT_EQ((*around->result)[0]->c_CableLatLng(), "10.1,106.1;10.2,106.2");
    // The path names the operation without the 2 that the method's name ends in. Radius, position
    // and type follow in the order of the arguments, and the comma in the position does not split
    // it into two segments.
    EXPECT_EQ(backend.lastRequest().segments(),
              (std::vector<std::string>{"DoriDararid.svc", "GetCablineSurveyByRadius", "500", "10.77,106.70", "1"}));
}

TEST_F(ObjectOperationsTest, BackboneRoutes) {
    backend.onGetPrefix(op("AutoNameListRingTruc/"), ok(R"J([{"ID": 4, "Name": "Trục Bắc Nam"}])J"));
    // The page number is part of the scripted prefix, so that pages 1 and 2 of the same route get
    // different answers. Page 1 has two rows, and RowTotal is given in the first one only.
    backend.onGetPrefix(op("GetRouteCableByID/15/1"),
                        ok(R"J([{"CableID": 9001, "RowCount": 1, "RowTotal": 2}, {"CableID": 9002, "RowCount": 2}])J"));
    backend.onGetPrefix(op("GetRouteCableByID/15/2"), ok("null"));
    backend.onGetPrefix(op("GetDeviceRouteCableByID/"), ok(R"J([{"ID": 3, "Name": "Trụ 3", "Type": "pillar"}])J"));
    backend.onGetPrefix(op("GetRouteCableInfo/"), ok(R"J({"Name": "Trục 1", "Length": 2000})J"));
    backend.onGetPrefix(op("GetPillarRouteCableInfo/"), ok(R"J({"Name": "Trụ 3", "ReserveA": 20})J"));
    backend.onGetPrefix(op("GetDeviceRouteCableInfo/"), ok(R"J({"Name": "POP-A", "BranchName": "CN1"})J"));
    // The two core operations answer with different paths but fill the same record type, so each
    // has its own script and its own core numbers: 11 and 12 for the route, 21 for the single
    // cable.
    backend.onGetPrefix(op("GetCoreRouteCableInfo/"), ok(R"J([{"CoreID": 11}, {"CoreID": 12}])J"));
    backend.onGetPrefix(op("GetCoreCableInfo/"), ok(R"J([{"CoreID": 21, "pStatus": "Đang dùng"}])J"));

    auto names = got<List<ListNameRingTrucRecord>>();
    proxy()->GetAutonameListRingTruc("Trục", "truc", completion(names), failure(names));
    wait(names);
    ASSERT_EQ(names->result->size(), 1u);
    EXPECT_EQ((*names->result)[0]->l_Name(), "Trục Bắc Nam");

    auto page1 = got<List<RouterCableByIDRecord>>();
    proxy()->GetRouteCableByID("15", 1, completion(page1), failure(page1));
    wait(page1);
    ASSERT_EQ(page1->result->size(), 2u);
    EXPECT_EQ((*page1->result)[1]->r_CableID(), "9002");
    EXPECT_EQ((*page1->result)[0]->r_RowTotal(), "2");

    // Past the last page: "0" with no list gives an empty page.
    auto page2 = got<List<RouterCableByIDRecord>>();
    proxy()->GetRouteCableByID("15", 2, completion(page2), failure(page2));
    wait(page2);
    // The optional is engaged although the result was null, so a caller that loads page after page
    // can take size 0 as the end and does not need a separate case for a missing list.
    ASSERT_TRUE(page2->result.has_value());
    EXPECT_TRUE(page2->result->empty());

    auto pillars = got<List<DeviceRouteCableRecord>>();
    proxy()->GetDeviceRouteCable("15", 1, completion(pillars), failure(pillars));
    wait(pillars);
    // The type of a point on the route is kept as the word the service sent.
    EXPECT_EQ((*pillars->result)[0]->d_Type(), "pillar");

    auto info = got<std::shared_ptr<RouteCableInfoRecord>>();
    proxy()->GetRouteCableInfo("9001", completion(info), failure(info));
    wait(info);
    EXPECT_EQ(info->result->r_Length(), "2000");

    auto pillar = got<std::shared_ptr<PillarRouteCableInfoRecordNew>>();
    proxy()->GetPillarRouteCableInfo("3", completion(pillar), failure(pillar));
    wait(pillar);
    EXPECT_EQ(pillar->result->p_ReserveA(), "20");

    auto device = got<std::shared_ptr<DeviceRouteCableInfoRecordNew>>();
    proxy()->GetDeviceRouteCableInfo("1", completion(device), failure(device));
    wait(device);
    EXPECT_EQ(device->result->dr_BranchName(), "CN1");

    auto cores = got<List<CoreRouteCableRecord>>();
    proxy()->GetCoreRouteCableInfo("9001", completion(cores), failure(cores));
    wait(cores);
    EXPECT_EQ(cores->result->size(), 2u);

    auto cableCores = got<List<CoreRouteCableRecord>>();
    proxy()->GetCoreCableInfo("501", completion(cableCores), failure(cableCores));
    wait(cableCores);
    EXPECT_EQ((*cableCores->result)[0]->c_pStatus(), "Đang dùng");
}

// ---- Ports and the TD update ------------------------------------------------

TEST_F(ObjectOperationsTest, TdPointOfTheMaintenanceServiceAndItsUpdate) {
    // Two forms of "no value" in one answer: a JSON null in address and the literal text "<null>"
    // in addressTru. Both must come out as empty strings, while the other fields are passed on as
    // they are.
    backend.onGetPrefix(op("BTNV_GetInfoTapDiem/"),
                        ok(R"J({"address": null, "idTru": "T-12", "addressTru": "<null>", "latlng": "10.77,106.70",
                               "cabType": "2", "tdName": "HCM/TD/01"})J",
                           "OK"));
    auto td = got<std::shared_ptr<NgoaiViTDRecord>>();
    proxy()->getTDInfo_BTNV("HCM/TD/01", "2", completion(td), failure(td));
    wait(td);
    ASSERT_NE(td->result, nullptr);
    // The server said "OK", but this operation does not hand on the message of a successful
    // answer.
    EXPECT_EQ(td->message, "");
    // Nulls never reach the form, so they are never posted back.
    EXPECT_EQ(td->result->btnv_td_Address(), "");
    EXPECT_EQ(td->result->btnv_td_AddressTru(), "");
    EXPECT_EQ(td->result->btnv_td_IDTru(), "T-12");

    backend.on("POST", op("BTNV_UpdateInfoTapDiem"), FakeResponse::json(FakeBackend::envelope("0", "Cập nhật thành công")));
    auto update = got<std::optional<std::string>>();
    // The address goes back exactly as the record gave it, the way a form would post a field
    // nobody edited. The body checked below therefore shows the null arriving at the service as an
    // empty string and not as some text for null.
    proxy()->updateInfoTD_BTNV("HCM/TD/01", "2", td->result->btnv_td_Address(), "T-12", "", "10.77,106.70",
                               "10.78,106.71", completion(update), failure(update));
    wait(update);
    // An update has no result to deliver. The optional stays empty on success, and the text for
    // the user is in the message.
    EXPECT_FALSE(update->result.has_value());
    EXPECT_EQ(update->code, "0");
    EXPECT_EQ(update->message, "Cập nhật thành công");
    // Takes the raw request instead of postedBody(), because a parsed JSON object no longer shows
    // the order in which its keys were written. The comparison is on the text: tdName comes before
    // cabType, so the keys are not sorted by name.
    auto request = backend.requestsTo("POST", op("BTNV_UpdateInfoTapDiem"));
    ASSERT_EQ(request.size(), 1u);
    // Keys in the order of the arguments.
    EXPECT_EQ(request[0].body,
              R"J({"tdName":"HCM/TD/01","cabType":"2","addressTD":"","idTru":"T-12","addressTru":"",)J"
              R"J("latlng":"10.77,106.70","newLatlng":"10.78,106.71"})J");
    EXPECT_EQ(request[0].header("Content-Type"), "application/json");
}

TEST_F(ObjectOperationsTest, PortsStatusesAndUplinks) {
    // The first port has a contract and the second has null, which the record gives as an empty
    // string.
    backend.onGetPrefix(op("GetListPortTD/"),
                        ok(R"J([{"PortID": 501, "PortNum": 1, "PortStatus": "1", "ContractName": "SGH1"},
                               {"PortID": 502, "PortNum": 2, "PortStatus": "0", "ContractName": null}])J"));
    auto ports = got<List<PortPonRecord>>();
    proxy()->GetListPortPon("TD-1", "2", completion(ports), failure(ports));
    wait(ports);
    ASSERT_EQ(ports->result->size(), 2u);
    EXPECT_EQ((*ports->result)[0]->p_contractName(), "SGH1");
    EXPECT_EQ((*ports->result)[1]->p_contractName(), "");

    // No list with "0": an empty list.
    backend.onGetPrefix(op("GetListPortTD/"), FakeResponse::json(R"J({"ResponseResult": {"ErrorCode": "0"}})J"));
    // The answer has neither a result nor a message, just the code. It is still taken as success,
    // and the list is present but empty.
    auto empty = got<List<PortPonRecord>>();
    proxy()->GetListPortPon("TD-1", "2", completion(empty), failure(empty));
    wait(empty);
    ASSERT_TRUE(empty->result.has_value());
    EXPECT_TRUE(empty->result->empty());

    backend.on("POST", op("UpdateStatusPortTD"), FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
    auto port = got<std::optional<std::string>>();
    proxy()->getUpdateStatusPortPon("501", "2", "2", completion(port), failure(port));
    wait(port);
    EXPECT_EQ(port->code, "0");
    EXPECT_EQ(postedBody("UpdateStatusPortTD"), (json{{"portID", "501"}, {"Status", "2"}, {"CabType", "2"}}));

    // A code other than "0" on an update reaches the completion with the server's code and text
    // unchanged. The failure callback is not involved, since the request itself went well.
    backend.on("POST", op("UpdateStatusCoreCable"), FakeResponse::json(FakeBackend::envelope("5", "Core đang dùng")));
    auto core = got<std::optional<std::string>>();
    proxy()->getUpdateStatusCoreCabPon("11", "1", "2", completion(core), failure(core));
    wait(core);
    EXPECT_EQ(core->code, "5");
    EXPECT_EQ(core->message, "Core đang dùng");
    // Status is "1" and CabType is "2" here, so exchanging the last two arguments would show in
    // the body.
    EXPECT_EQ(postedBody("UpdateStatusCoreCable"), (json{{"CoreCableID", "11"}, {"Status", "1"}, {"CabType", "2"}}));

    backend.onGetPrefix(op("GetUpLinkTDInfo/"),
                        ok(R"J([{"DeviceName": "SPL-1", "Capacity": 8, "Level": 2, "Technology": "GPON",
                               "UpLinkODCCableType": "12FO"}])J"));
    auto uplinks = got<List<TDUpLinkRecord>>();
    proxy()->getTDUplinkInfo("TD-1", "1", completion(uplinks), failure(uplinks));
    wait(uplinks);
    ASSERT_EQ(uplinks->result->size(), 1u);
    EXPECT_EQ((*uplinks->result)[0]->splitName(), "SPL-1");
    EXPECT_EQ(uplinks->message, "");

    backend.onGetPrefix(op("GetUpLinkTDInfo/"), FakeResponse::json(R"J({"ResponseResult": {"ErrorCode": "0", "Message": ""}})J"));
    // The same kind of answer as for the ports above, "0" without a result, is treated differently
    // here: the optional stays empty and the client puts in its own text, because the server's
    // message is empty. The code remains "0", so a caller cannot rely on the code alone to know
    // that there are uplinks.
    auto noUplink = got<List<TDUpLinkRecord>>();
    proxy()->getTDUplinkInfo("TD-1", "2", completion(noUplink), failure(noUplink));
    wait(noUplink);
    EXPECT_FALSE(noUplink->result.has_value());
    EXPECT_EQ(noUplink->code, "0");
    EXPECT_EQ(noUplink->message, "Không có dữ liệu!");
}

// ---- Bookports ----------------------------------------------------------

TEST_F(ObjectOperationsTest, BookingPorts) {
    // Four lists of different things are read into the same BookPortRecord. The name shown is
    // taken from Port for the two port lists, from BranchName for the branches and from Name for
    // the sales people.
    backend.onGetPrefix(op("GetListPortFreeReal_ADSL/"), ok(R"J([{"ID": 1, "Port": "1/1/3"}])J"));
    backend.onGetPrefix(op("GetListPortFreeReal_PON/"), ok(R"J([{"ID": 2, "Port": "0/2/1"}])J"));
    backend.on("GET", op("GetBranchList"), ok(R"J([{"ID": 3, "BranchName": "Chi nhánh 3"}])J"));
    backend.onGetPrefix(op("GetSaleList/"), ok(R"J([{"ID": 9, "Name": "Nguyễn Văn B"}])J"));

    auto adsl = got<List<BookPortRecord>>();
    proxy()->GetPortFreeRealList_ADSL("TD-1", "0", completion(adsl), failure(adsl));
    wait(adsl);
    EXPECT_EQ((*adsl->result)[0]->lbl_objName(), "1/1/3");
    // The path ends with the device name; the second argument is not part of it.
    EXPECT_EQ(backend.lastRequest().rawPath, op("GetListPortFreeReal_ADSL/TD-1"));

    auto pon = got<List<BookPortRecord>>();
    proxy()->GetPortFreeRealList_PON("TD/2", "2", completion(pon), failure(pon));
    wait(pon);
    EXPECT_EQ((*pon->result)[0]->lbl_objID(), "2");
    // The slash of TD/2 is sent as @, because a slash would begin a new path segment and the
    // service would see two arguments. Names sent in a POST body need no such change, as the PON
    // booking below shows.
    EXPECT_EQ(backend.lastRequest().rawPath, op("GetListPortFreeReal_PON/TD@2"));

    auto branches = got<List<BookPortRecord>>();
    // The argument has no effect on the request: the answer is scripted for the bare path
    // GetBranchList, and the call gets it.
    proxy()->GetBranchList("ignored", completion(branches), failure(branches));
    wait(branches);
    EXPECT_EQ((*branches->result)[0]->lbl_objName(), "Chi nhánh 3");

    auto sales = got<List<BookPortRecord>>();
    proxy()->GetSaleList("3", completion(sales), failure(sales));
    wait(sales);
    EXPECT_EQ((*sales->result)[0]->lbl_objName(), "Nguyễn Văn B");

    backend.on("POST", op("GetBookPort_ADSL"), FakeResponse::json(FakeBackend::envelope("0", "Book port thành công")));
    auto bookAdsl = got<std::optional<std::string>>();
    proxy()->GetBookPort_ADSL("TD-1", "1", "2", "SGH123", "3", "Nguyễn Văn B", completion(bookAdsl),
                              failure(bookAdsl));
    wait(bookAdsl);
    EXPECT_EQ(bookAdsl->message, "Book port thành công");
    // Six different values, one for each argument, so an exchange of two of them would show.
    // TypeSevice is compared as a key, which makes its spelling part of what the service receives.
    EXPECT_EQ(postedBody("GetBookPort_ADSL"),
              (json{{"TDName", "TD-1"}, {"portID", "1"}, {"TypeSevice", "2"}, {"ContractName", "SGH123"},
                    {"BranchID", "3"}, {"SaleName", "Nguyễn Văn B"}}));

    // An answer without the envelope means that the session is gone. The client reports it through
    // the completion with code "3" and its own text, so a caller treats it like a refusal by the
    // service and not like a network error.
    backend.on("POST", op("GetBookPort_PON"), FakeResponse::json("{}"));
    auto bookPon = got<std::optional<std::string>>();
    proxy()->GetBookPort_PON("2", "SGH123", "TD/2", "Nguyễn Văn B", completion(bookPon), failure(bookPon));
    wait(bookPon);
    EXPECT_EQ(bookPon->code, "3");
    EXPECT_EQ(bookPon->message, "Mất session, vui lòng đăng nhập lại!");
    // Devicename keeps its slash here, since it travels in the JSON body and not in the path.
    EXPECT_EQ(postedBody("GetBookPort_PON"),
              (json{{"PortID", "2"}, {"ContractName", "SGH123"}, {"Devicename", "TD/2"}, {"Employee", "Nguyễn Văn B"}}));

    backend.on("POST", op("DestroyBookPort"), FakeResponse::json(FakeBackend::envelope("0", "Đã huỷ")));
    auto destroy = got<std::optional<std::string>>();
    proxy()->GetDestroyBookPort("2", "REG-9", completion(destroy), failure(destroy));
    wait(destroy);
    EXPECT_EQ(destroy->code, "0");
    EXPECT_EQ(postedBody("DestroyBookPort"), (json{{"CabType", "2"}, {"RegCode", "REG-9"}}));
}

// ---- Contracts ------------------------------------------------------------

TEST_F(ObjectOperationsTest, Contracts) {
    // Three shapes in one list: an object with a name, an object whose name is null, and a bare
    // string. The null one is left out and the bare string is taken as a name, so three elements
    // give two suggestions.
    backend.onGetPrefix(op("GetSearchAutoContract/"),
                        ok(R"J([{"contractName": "SGH123456"}, {"contractName": null}, "SGH999"])J"));
    auto suggestions = got<std::optional<std::vector<std::string>>>();
    proxy()->getContractList("SGH", "1", completion(suggestions), failure(suggestions));
    wait(suggestions);
    EXPECT_EQ(*suggestions->result, (std::vector<std::string>{"SGH123456", "SGH999"}));

    backend.onGetPrefix(op("GetContractInfo/"),
                        ok(R"J({"contractID": 88123, "contractName": "SGH123456", "cabType": "2",
                               "oDCCable": "TD-1/P3", "customerName": "Nguyễn Văn A", "address": null,
                               "latLng": "(10.8, 106.6)"})J"));
    auto contract = got<std::shared_ptr<ContractRecord>>();
    proxy()->GetContractInfo("SGH123456", "2", completion(contract), failure(contract));
    wait(contract);
    EXPECT_EQ(contract->result->contractID(), "88123");
    EXPECT_EQ(contract->result->oDCCable(), "TD-1/P3");
    EXPECT_EQ(contract->result->address(), "");

    // The agency client posts to this operation as well. Here the answer is read into
    // ProjectObjRecord instead, with contractId as the ID and codeContract as the name.
    backend.on("POST", op("getListAgency"),
               ok(R"J([{"contractId": 1, "codeContract": "HD-01"}, {"contractId": 2, "codeContract": "HD-02"}])J",
                  "Thành công"));
    auto byProvince = got<List<ProjectObjRecord>>();
    // The spaces around 79 are removed and the text becomes a number before it is sent. Spaces
    // inside the number are another matter: "7 9" is refused in the next test.
    proxy()->getListContractWithRegionId(" 79 ", 2, "HD", completion(byProvince), failure(byProvince));
    wait(byProvince);
    ASSERT_EQ(byProvince->result->size(), 2u);
    EXPECT_EQ((*byProvince->result)[1]->p_ID(), "2");
    EXPECT_EQ((*byProvince->result)[1]->p_Name(), "HD-02");
    EXPECT_EQ(byProvince->message, "Thành công");
    auto body = postedBody("getListAgency");
    // typeFilter is not among the arguments; the client adds it as 0.
    EXPECT_EQ(body, (json{{"provinceId", 79}, {"type", 2}, {"typeFilter", 0}, {"dataFilter", "HD"}}));
    // The comparison above cannot show this, because the JSON library holds 79 and 79.0 to be
    // equal. The type is therefore checked separately.
    EXPECT_TRUE(body["provinceId"].is_number_integer());
}

// A province id that is not a number is refused before anything is sent,
// instead of listing the contracts of province 0.
TEST_F(ObjectOperationsTest, ProvinceIdThatIsNoNumberIsRefused) {
    // Each id fails in its own way: no digits at all, letters only, a number followed by a letter,
    // and a space between digits. The last two are the ones that a conversion stopping at the
    // first bad character would take as 79 and 7.
    for (const char* id : {"", "abc", "79a", "7 9"}) {
        SCOPED_TRACE(id);
        auto refused = got<List<ProjectObjRecord>>();
        proxy()->getListContractWithRegionId(id, 2, "HD", completion(refused), failure(refused));
        EXPECT_FALSE(refused->called);  // answers later, as a request would
        wait(refused);
        ASSERT_TRUE(refused->error.has_value());
        EXPECT_EQ(refused->error->domain, ObjectProxyErrorDomain);
        // The refusal uses the failure callback with the client's own domain and code, so a caller
        // can tell a wrong argument from a request that failed on the way.
        EXPECT_EQ(refused->error->code, ObjectProxyInvalidArgument);
        EXPECT_FALSE(refused->error->localizedDescription().empty());
    }
    // Checked once after the loop: none of the four ids led to a request of any kind.
    EXPECT_EQ(backend.requestCount(), 0u);
}

// ---- Container stations ------------------------------------------------------

TEST_F(ObjectOperationsTest, ContainerStations) {
    backend.on("GET", op("GetAllContainer"),
               ok(R"J([{"id": 7, "name": "Trạm Q7", "latlng": "10.73,106.72", "starNumber": "4.5"},
                      {"id": 8, "name": "Trạm Q8", "starNumber": null}])J"));
    // This operation's completion takes the list and the code but no message, so the
    // three-argument lambda of completion() does not fit and the test records the answer in local
    // variables.
    std::optional<std::vector<std::shared_ptr<ContainerStationRecord>>> stations;
    std::string code;
    int calls = 0;
    proxy()->GetContainerStationList(
        [&](const std::optional<std::vector<std::shared_ptr<ContainerStationRecord>>>& list, const std::string& c) {
            calls++;
            stations = list;
            code = c;
        },
        [&](const NSError&) { calls++; });
    ASSERT_TRUE(testenv::pumpUntil([&] { return calls > 0; }));
    // The failure lambda only counts, so this check is what tells the two apart: the code is "0"
    // only if the completion ran.
    EXPECT_EQ(code, "0");
    ASSERT_EQ(stations->size(), 2u);
    EXPECT_EQ((*stations)[0]->cont_starNumber(), "4.5");
    EXPECT_EQ((*stations)[1]->cont_starNumber(), "");

    backend.onGetPrefix(op("GetContainerInfo/"),
                        ok(R"J({"id": 7, "name": "Trạm Q7", "description": "20ft", "address": "Quận 7"})J"));
    auto detail = got<List<ContainerStationRecord>>();
    proxy()->getContainerStationDetailByContainerId("7", completion(detail), failure(detail));
    wait(detail);
    // The service answers with a single object, but the operation delivers a list. One object
    // becomes a list of one record, so the caller reads it in the same way as the list of
    // stations.
    ASSERT_EQ(detail->result->size(), 1u);
    EXPECT_EQ((*detail->result)[0]->cont_description(), "20ft");
    EXPECT_EQ(backend.lastRequest().rawPath, op("GetContainerInfo/7"));
}

// ---- Project points ------------------------------------------------------------

TEST_F(ObjectOperationsTest, ProjectPoints) {
    // Branches, districts and the points of a project are delivered as raw JSON, exactly as the
    // service sent them; the projects and the object types are delivered as records. The caller
    // makes a record from one element where it needs it, as done below with parseBranchListRecord.
    backend.on("GET", op("GetBranchList"), ok(R"J([{"ID": 3, "BranchName": "CN3"}])J", "OK"));
    auto branches = got<json>();
    proxy()->GetBranchListByUser("", completion(branches), failure(branches));
    wait(branches);
    EXPECT_EQ(branches->result, json::parse(R"J([{"ID": 3, "BranchName": "CN3"}])J"));
    EXPECT_EQ(ProjectObjRecord::parseBranchListRecord(branches->result[0])->p_Name(), "CN3");

    backend.onGetPrefix(op("Project_GetDistrict/"), ok(R"J([{"id": 760, "name": "Quận 1"}])J"));
    auto districts = got<json>();
    proxy()->GetListDistrictByBranchID("3", completion(districts), failure(districts));
    wait(districts);
    EXPECT_EQ(districts->result[0]["name"], "Quận 1");

    backend.onGetPrefix(op("Project_GetList/"), ok(R"J([{"id": 15, "name": "Dự án Q9"}])J"));
    auto projects = got<List<ProjectObjRecord>>();
    proxy()->GetProjectListByBranchID("3", "760", completion(projects), failure(projects));
    wait(projects);
    EXPECT_EQ((*projects->result)[0]->p_ID(), "15");
    EXPECT_EQ(backend.lastRequest().rawPath, op("Project_GetList/3/760"));

    // The message is there to be dropped: this operation gives an empty message on success,
    // whatever the server wrote.
    backend.onGetPrefix(op("GetProjectObjectType/"), ok(R"J([{"ID": "7", "Name": "TD dự án"}])J", "bỏ qua"));
    auto types = got<List<ProjectObjRecord>>();
    proxy()->GetProjectObjectType("2", completion(types), failure(types));
    wait(types);
    EXPECT_EQ((*types->result)[0]->p_Name(), "TD dự án");
    EXPECT_EQ(types->message, "");

    backend.onGetPrefix(op("GetObjectListByProjectID/"), ok(R"J([{"objectId": 1}, {"objectId": 2}])J"));
    auto objects = got<json>();
    proxy()->GetObjectListByProjectId("15", completion(objects), failure(objects));
    wait(objects);
    EXPECT_EQ(objects->result.size(), 2u);

    backend.onGetPrefix(op("Project_GetObjectDetail/"),
                        ok(R"J({"objectId": 3301, "name": "Q9-TD-01", "note": null, "competitorsVNPT": 2})J"));
    auto detail = got<json>();
    proxy()->GetTDOfProjectInfo("3301", completion(detail), failure(detail));
    wait(detail);
    // The detail comes as raw JSON and becomes a record here. The null note turns into an empty
    // string, whereas competitorsVNPT stays the integer 2 instead of becoming text like most
    // fields in these records.
    auto point = ProjectObjectRecord::pasreDataWithDictionary(detail->result);
    EXPECT_EQ(point->proobj_tDName(), "Q9-TD-01");
    EXPECT_EQ(point->proobj_note(), "");
    EXPECT_EQ(point->proobj_VNPTCompetitor(), 2);

    // The documents go as the caller wrote them, byte for byte.
    const std::string insert = R"J({"tdName":"Q9-TD-02","latlng":"10.84,106.83","note":"Ghi chú"})J";
    backend.on("POST", op("Project_ImportTD"), FakeResponse::json(FakeBackend::envelope("0", "Thêm thành công")));
    auto inserted = got<std::optional<std::string>>();
    proxy()->GetInsertTDOfProject(insert, completion(inserted), failure(inserted));
    wait(inserted);
    EXPECT_EQ(inserted->message, "Thêm thành công");
    EXPECT_FALSE(inserted->result.has_value());
    // Compared as text and not as parsed JSON, so a change in spacing, key order or the encoding
    // of the accented letters would show. The client must not parse the document and write it out
    // again.
    EXPECT_EQ(backend.requestsTo("POST", op("Project_ImportTD"))[0].body, insert);

    const std::string update = R"J({"objectID":"3301","tdName":"Q9-TD-01","note":""})J";
    backend.on("POST", op("Project_UpdateTD"), FakeResponse::json(FakeBackend::envelope("4", "Không có quyền")));
    auto updated = got<std::optional<std::string>>();
    proxy()->updateTDOfProject(update, completion(updated), failure(updated));
    wait(updated);
    EXPECT_EQ(updated->code, "4");
    // The service refused this update, yet the body is checked all the same: the document has to
    // go out unchanged whatever the answer is.
    EXPECT_EQ(backend.requestsTo("POST", op("Project_UpdateTD"))[0].body, update);

    backend.on("POST", op("Project_DeleteTD"), FakeResponse::json(FakeBackend::envelope("0", "Đã xoá")));
    auto deleted = got<std::optional<std::string>>();
    proxy()->DeleteObjectChamTapDiemWithObjectId("3301", completion(deleted), failure(deleted));
    wait(deleted);
    // Unlike the insert, which leaves the result empty, the delete puts the server's message into
    // the result as well as into the message.
    EXPECT_EQ(deleted->result, std::optional<std::string>("Đã xoá"));
    EXPECT_EQ(deleted->code, "0");
    EXPECT_EQ(deleted->message, "Đã xoá");
    EXPECT_EQ(postedBody("Project_DeleteTD"), (json{{"objectID", "3301"}}));
}

// ---- KPI options ------------------------------------------------------------

TEST_F(ObjectOperationsTest, KpiOptionsInTheAnswersOrder) {
    // The ids come as 5 and then 2, so a client that sorted the options by id would fail the
    // checks below. The name holds a line break written as JSON escapes, which is real in the
    // parsed text.
    backend.onGetPrefix(op("KPI_OptionRes/"),
                        ok(R"J([{"ID": 5, "Name": "Kéo cáp\r\nquang", "workNumTitle": "Số lần",
                               "workloadNumTitle": "Số mét"}, {"ID": 2, "Name": "Hàn nối"}])J",
                           "OK"));
    auto options = got<List<ProjectObjRecord>>();
    proxy()->getListOptionResWithType("jobTilte", "4", completion(options), failure(options));
    wait(options);
    ASSERT_EQ(options->result->size(), 2u);
    // The carriage return and the line feed are removed and nothing is put in their place, so the
    // words on both sides run together.
    EXPECT_EQ((*options->result)[0]->p_Name(), "Kéo cápquang");
    EXPECT_EQ((*options->result)[0]->workloadNumTitle(), "Số mét");
    EXPECT_EQ((*options->result)[1]->p_ID(), "2");
    EXPECT_EQ(options->message, "OK");
    // Both arguments go into the path as they were passed, the type first.
    EXPECT_EQ(backend.lastRequest().rawPath, op("KPI_OptionRes/jobTilte/4"));
}

// ---- API gateway token ----------------------------------------------------------

TEST_F(ObjectOperationsTest, GatewayToken) {
    // The password contains a colon on purpose. In Basic authentication the first colon ends the
    // user name and later ones belong to the password, so "mobile:p@ss:word" is read as user
    // "mobile" and password "p@ss:word".
    Settings::set(SettingKey::apiGatewayBasicUser, "mobile");
    Settings::set(SettingKey::apiGatewayBasicPassword, "p@ss:word");
    backend.on("GET", "/gateway/token/GenerateToken", FakeResponse::json("\"abc\""));
    auto token = got<std::string>();
    proxy()->requestToken(completion(token), failure(token));
    wait(token);
    // The token is the body as it came, including the quotes of the JSON string. A caller that
    // needs the bare token has to remove them. The answer has no envelope either, so the code
    // stays empty.
    EXPECT_EQ(token->result, "\"abc\"");
    EXPECT_EQ(token->code, "");
    auto request = backend.lastRequest();
    std::string credential = "mobile:p@ss:word";
    // The expected header is computed from the two settings joined by a colon, so it checks both
    // the joining and the encoding.
    EXPECT_EQ(request.header("Authorization"),
              "Basic " + Crypto::base64Encode(Crypto::Bytes(credential.begin(), credential.end())));
    EXPECT_EQ(request.header("Content-Type"), "application/json");

    // No caching: a second call asks again, and a refusal is an HTTP error.
    backend.on("GET", "/gateway/token/GenerateToken", FakeResponse::withStatus(401));
    auto refused = got<std::string>();
    proxy()->requestToken(completion(refused), failure(refused));
    wait(refused);
    ASSERT_TRUE(refused->error.has_value());
    EXPECT_EQ(refused->error->domain, "HTTPDOMAIN");
    EXPECT_EQ(refused->error->code, 401);
    // One request for each call. A client that kept the first token would have sent one only and
    // would have missed the refusal.
    EXPECT_EQ(backend.requestsTo("GET", "/gateway/token/GenerateToken").size(), 2u);
}

// ---- Route star rating and map directions --------------------------------------

TEST_F(ObjectOperationsTest, RouteStarRating) {
    auto cable = ShareData::instance()->cableProxy();
    // The values come as text, as a number and as null in one object. The operation makes a list
    // of one record from it, and the null loss is an empty string.
    backend.onGetPrefix(op("GetCRStarDetail/"),
                        ok(R"J({"starNumber": "4.5", "starLength": 12.3, "starAverageLoss": null,
                               "starAvailability": "99.9"})J",
                           "Thành công"));
    auto rating = got<List<CableStarRateRecord>>();
    cable->GetCRStarDetail("15", completion(rating), failure(rating));
    wait(rating);
    ASSERT_EQ(rating->result->size(), 1u);
    EXPECT_EQ((*rating->result)[0]->starNumber(), "4.5");
    EXPECT_EQ((*rating->result)[0]->starAverageLoss(), "");
    EXPECT_EQ(rating->message, "Thành công");
    EXPECT_EQ(backend.lastRequest().rawPath, op("GetCRStarDetail/15"));

    // Without the envelope: a lost session, never the text "(null)".
    backend.onGetPrefix(op("GetCRStarDetail/"), FakeResponse::json("{}"));
    auto lost = got<List<CableStarRateRecord>>();
    cable->GetCRStarDetail("15", completion(lost), failure(lost));
    wait(lost);
    EXPECT_FALSE(lost->result.has_value());
    EXPECT_EQ(lost->code, "3");
    EXPECT_EQ(lost->message, "Mất session, vui lòng đăng nhập lại!");
    // The client reports the lost session through the completion only. Nothing is shown on the
    // screen, so telling the user is left to the caller.
    EXPECT_FALSE(driver.topAlert().has_value());
}

TEST_F(ObjectOperationsTest, MapDirections) {
    Settings::set(SettingKey::directionsApiKey, "dir-key");
    auto map = ShareData::instance()->mapProxy();
    // Two routes, of which the second has no legs. The client gives the first route only, so the
    // incomplete one never reaches the caller.
    backend.on("GET", "/maps/api/directions/json",
               FakeResponse::json(R"J({"status": "OK", "routes": [
                   {"overview_polyline": {"points": "a~l~Fjk~uOwHJy@P"},
                    "legs": [{"distance": {"text": "1,2 km"}, "duration": {"text": "4 phút"}}]},
                   {"overview_polyline": {"points": "second"}}]})J"));
    auto routes = got<std::vector<std::shared_ptr<MapRecord>>>();
    // The destination has a comma, spaces and an accented letter. The parameter checks below show
    // that it arrives as the same text, so it has to be encoded in the query.
    map->getDirections("10.77,106.70", "Quận 1, TP HCM", completion(routes), failure(routes));
    wait(routes);
    ASSERT_EQ(routes->result.size(), 1u);
    EXPECT_EQ(routes->result[0]->overview_polyline(), "a~l~Fjk~uOwHJy@P");
    EXPECT_EQ(routes->result[0]->distance(), "1,2 km");
    EXPECT_EQ(routes->result[0]->duration(), "4 phút");
    // For the map service the code is the status word of the answer and not the "0" of the object
    // service. A caller must compare it with "OK".
    EXPECT_EQ(routes->code, "OK");
    auto request = backend.lastRequest();
    EXPECT_EQ(request.param("origin"), "10.77,106.70");
    EXPECT_EQ(request.param("destination"), "Quận 1, TP HCM");
    EXPECT_EQ(request.param("key"), "dir-key");
    EXPECT_EQ(request.param("sensor"), "false");

    // "No route" is an answer and not an error: the completion runs with an empty list and the
    // status word as the code.
    backend.on("GET", "/maps/api/directions/json", FakeResponse::json(R"J({"status": "ZERO_RESULTS", "routes": []})J"));
    auto none = got<std::vector<std::shared_ptr<MapRecord>>>();
    map->getDirections("a", "b", completion(none), failure(none));
    wait(none);
    EXPECT_TRUE(none->result.empty());
    EXPECT_EQ(none->code, "ZERO_RESULTS");

    // A failing HTTP status goes to the failure callback, with the status itself as the error
    // code.
    backend.on("GET", "/maps/api/directions/json", FakeResponse::withStatus(503));
    auto failed = got<std::vector<std::shared_ptr<MapRecord>>>();
    map->getDirections("a", "b", completion(failed), failure(failed));
    wait(failed);
    ASSERT_TRUE(failed->error.has_value());
    EXPECT_EQ(failed->error->domain, "HTTPDOMAIN");
    EXPECT_EQ(failed->error->code, 503);

    // The status is 200, but the body is not JSON. That is an error with its own domain, so it can
    // be told both from a failing status and from an answer without routes.
    backend.on("GET", "/maps/api/directions/json", FakeResponse::text("<html>", 200, "text/html"));
    auto unreadable = got<std::vector<std::shared_ptr<MapRecord>>>();
    map->getDirections("a", "b", completion(unreadable), failure(unreadable));
    wait(unreadable);
    ASSERT_TRUE(unreadable->error.has_value());
    EXPECT_EQ(unreadable->error->domain, NoAnswerErrorDomain);
}

TEST_F(ObjectOperationsTest, AddressOfAPosition) {
    // Geocoding has its own key, apart from the directions key, and the request checked below must
    // carry this one.
    Settings::set(SettingKey::geocodingApiKey, "geo-key");
    auto map = ShareData::instance()->mapProxy();
    backend.on("GET", "/maps/api/geocode/json",
               FakeResponse::json(R"J({"status": "OK", "results": [{"formatted_address": "1 Nguyễn Huệ, Quận 1"},
                                                                 {"formatted_address": "other"}]})J"));
    auto address = got<std::shared_ptr<MapAddressModel>>();
    map->getAddressFromLocation("10.77,106.70", completion(address), failure(address));
    wait(address);
    ASSERT_NE(address->result, nullptr);
    // Of several matches the first one is taken.
    EXPECT_EQ(address->result->address(), "1 Nguyễn Huệ, Quận 1");
    EXPECT_EQ(backend.lastRequest().param("latlng"), "10.77,106.70");
    EXPECT_EQ(backend.lastRequest().param("key"), "geo-key");

    backend.on("GET", "/maps/api/geocode/json", FakeResponse::json(R"J({"status": "ZERO_RESULTS", "results": []})J"));
    auto none = got<std::shared_ptr<MapAddressModel>>();
    map->getAddressFromLocation("0,0", completion(none), failure(none));
    wait(none);
    EXPECT_EQ(none->result, nullptr);
    // The result is null before any callback has run too, so this check is needed: without an
    // error, the one callback that wait() counted was the completion, and it delivered the null
    // itself.
    EXPECT_FALSE(none->error.has_value());
}

// Booking bodies carry registration numbers and sales names: the request
// log names the operation only.
TEST_F(ObjectOperationsTest, PostBodiesStayOutOfTheLog) {
    // Lines and mutex are held by shared pointer and captured by value, so a log call still under
    // way when the test returns does not write into variables that are gone. The mutex is there
    // because a line may be logged on another thread than the one that runs the test.
    auto lines = std::make_shared<std::vector<std::string>>();
    auto mutex = std::make_shared<std::mutex>();
    BaseOperation::setLogHook([lines, mutex](const std::string& line) {
        std::lock_guard<std::mutex> lock(*mutex);
        lines->push_back(line);
    });
    backend.on("POST", op("GetBookPort_PON"), FakeResponse::json(FakeBackend::envelope("0", "")));
    auto booked = got<std::optional<std::string>>();
    // The contract number is a text that can come from nowhere else, so finding it in a log line
    // would mean that the body was written there.
    proxy()->GetBookPort_PON("2", "SGH-SECRET-123", "TD-2", "Nguyễn Văn B", completion(booked), failure(booked));
    wait(booked);
    // The hook is shared by all operations and has to be taken off before the test ends, or later
    // tests would keep writing into this list. The lock below covers a call that began before this
    // line.
    BaseOperation::setLogHook(nullptr);
    std::lock_guard<std::mutex> lock(*mutex);
    // Without this flag the loop would also pass on an empty log. It proves that the hook was at
    // work and that the request was logged by its operation name.
    bool named = false;
    for (const auto& line : *lines) {
        EXPECT_EQ(line.find("SGH-SECRET-123"), std::string::npos) << line;
        if (line.find("API POST->") != std::string::npos && line.find("GetBookPort_PON") != std::string::npos) {
            named = true;
        }
    }
    EXPECT_TRUE(named);
}

TEST_F(ObjectOperationsTest, RegistryHoldsOneClientOfEachKind) {
    auto shared = ShareData::instance();
    EXPECT_EQ(shared->objectProxy(), shared->objectProxy());
    // Two null pointers would also be equal, so the comparison above needs this check to mean that
    // there is one client.
    EXPECT_NE(shared->objectProxy(), nullptr);
    EXPECT_EQ(shared->cableProxy(), shared->cableProxy());
    EXPECT_EQ(shared->mapProxy(), shared->mapProxy());
    EXPECT_EQ(shared->objectProxy()->flagSelectCode_finish(), "");
}

// A client that nothing holds any more lives while its request waits, for
// the answer, and no longer: when the request is dropped unanswered, as at
// the end of the program, the client goes with it.
TEST_F(ObjectOperationsTest, AClientLetGoWhileItsRequestWaitsGoesWithTheDroppedRequest) {
    // No answer comes while the test runs.
    backend.onGetPrefix(op("GetCheckListByUser2/"),
                        FakeResponse::json(FakeBackend::envelope("0", "", "[]")).withDelay(3600));
    backend.on("GET", "/maps/api/geocode/json", FakeResponse::json(R"({"results": []})").withDelay(3600));
    // One entry for each kind of client. send makes the client, starts a request that stays
    // unanswered, and returns the handle; it keeps no other reference, so the test decides when
    // the client is let go.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<BaseProxy>(const std::shared_ptr<Calls>& calls)> send;
    } cases[] = {
        {"the object client's list of checklists",
         [](const std::shared_ptr<Calls>& calls) {
             // A fresh client and not the registry's. The registry would keep a reference of its
             // own, and the weak pointer below could then never expire.
             auto client = std::make_shared<ObjectProxy>();
             client->GetCheckListByUser("0", "1", "10", listCallback<CheckListRecord>(calls), errorCallback(calls));
             // The cast shares ownership with the client, so a weak pointer taken from the result
             // watches the client itself.
             return std::static_pointer_cast<BaseProxy>(client);
         }},
        {"the map client's address of a position",
         [](const std::shared_ptr<Calls>& calls) {
             auto client = std::make_shared<MapProxy>();
             client->getAddressFromLocation("10.7769,106.7009", recordCallback<MapAddressModel>(calls),
                                            errorCallback(calls));
             return std::static_pointer_cast<BaseProxy>(client);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto calls = std::make_shared<Calls>();
        // Requests are counted over the whole test, so the second case starts with the first one's
        // request already included. Waiting for one more than before works for both.
        size_t before = backend.requestCount();
        std::shared_ptr<BaseProxy> client = c.send(calls);
        std::weak_ptr<BaseProxy> watched = client;
        // The request has to be on its way before the test lets go of the client. Only then do the
        // next checks speak about a waiting request and not about one that has yet to be sent.
        ASSERT_TRUE(backend.waitForRequests(before + 1));
        client.reset();
        // The test has given up its handle, so the client is alive only because the waiting
        // request holds it.
        EXPECT_FALSE(watched.expired());
        // Drops the waiting requests without an answer. The client must be gone as soon as this
        // returns, since the next line checks it without running the event loop; anything else
        // that still held the client would show there.
        HttpTransport::shared().abandonAll();
        EXPECT_TRUE(watched.expired());
        // Neither the completion nor the failure has run: a request dropped in this way ends
        // silently, and nothing calls back into objects that may be on their way out too.
        EXPECT_EQ(calls->total(), 0);
    }
}

}  // namespace
