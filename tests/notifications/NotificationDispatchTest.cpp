// The dispatch of a tapped notification: by its family and the state the
// service reports, a message, the rating detail, the checklist reopened, or
// a check-in at the object first; star ratings and acceptance plans; the
// one opening at a time; a banner tapped over another navigation.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/controls/Submission.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "platform/core/Foundation.h"
#include "platform/location/Location.h"
#include "star_rating/StarPopRateProxy.h"
#include "tests/notifications/NotificationTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// Taps a notification in the list, or hands one in as a banner, and checks what the opening does:
// its requests in order, the alert, the screen on top and the shared flags. The state, check-in
// and detail answers must be on the backend before tapOne, which serves a list of one element,
// opens it and selects the row, because the opening takes its path from them. Afterwards
// openingPaths reduces the recorded requests to those of the opening. The looping tests share one
// backend, ShareData and user defaults across their rows, so a row sets again what it depends on
// and takes its screens off the window at the end.
const std::string kListOperation = notitest::kService + "/list";
// A server-defined checklist of an outside-plant object.
const json kObjectChecklist = {{"checkListId", "CL1"}, {"status", "0"}, {"data", R"({"title": "T", "data": []})"}};

class NotificationDispatchTest : public NotificationTest {
protected:
    // The list showing one notification, which is then tapped.
    std::shared_ptr<NotificationViewController> tapOne(const json& element) {
        // With a single element in the page, section 0, row 0 is the notification under test.
        // Calling tapOne again in a loop registers a new page and opens a new list on it.
        backend.on("POST", kListOperation, notitest::page({element}, 1));
        auto list = openList();
        EXPECT_TRUE(driver.selectRow("notificationTableView", 0, 0));
        settle();
        // Returned so that a caller can look at the list's overlay after the opening has ended.
        return list;
    }
    // The paths of the requests after the list's own, without the seen-marking
    // and the file-storage token.
    std::vector<std::string> openingPaths() const {
        std::vector<std::string> paths;
        for (const auto& request : backend.requests()) {
            // rfind with position 0 is a starts-with test: /list and /updateStatus under kService
            // are passed over, as is the token request under /files/. The rest keeps the order it
            // was sent in, which the tests compare.
            if (request.path.rfind(notitest::kService, 0) == 0 || request.path.rfind("/files/", 0) == 0) continue;
            paths.push_back(request.path);
        }
        return paths;
    }
};

}  // namespace

// Each row pairs the state the service reports with the rating carried by the notification. Status
// 1 or 2 leads to a check-in, a detail request or both before the screen opens; status 3 goes
// straight to the rating detail or the checklist; status 4 opens nothing and shows no alert. For
// the POP family the fourth state value picks the screen: 1 gives POPRoomStep1, 2 OutdoorStep1 and
// 3 BuildingStep1.
TEST_F(NotificationDispatchTest, EachFamilyActsOnTheStateTheServiceReports) {
    struct Case {
        std::string name;
        std::string kind;
        std::string stateOperation;
        json state;
        json rating;
        // What the user then sees: an alert ("title / message") or the
        // screen on top.
        std::string alert;
        std::string screen;
        // Requests after the state's, in order.
        std::vector<std::string> then;
    };
    // The current position as the check-in paths carry it, followed by the checklist id:
    // GetCheckInPOP/POP-CL1/10.776900/106.700897/CL1. Measured from here, the near closure at
    // 10.7770,106.7010 is about 16 m away and is checked in, while the far cabinet at 11.5, 107.5
    // is more than 100 km off and meets the 200 m limit before a check-in is sent.
    const std::string at = "/10.776900/106.700897/";
    const json unrated = notitest::rating("CL1");
    // Has both a rating and an assessment, and with a finished checklist opens the detail screen.
    // The rows "rating 0" and "no assessment" each spoil one of the two and reopen the checklist
    // instead.
    const json rated = notitest::rating("CL1", "4", "<p>Đạt</p>", "Không");
    const std::vector<Case> cases = {
        {"gone", "bt-pop", "GetDataNotification", notitest::state("", "", ""), unrated,
         "Thông Báo / Mã bảo trì không tồn tại hoặc đã bị xoá trên hệ thống!", "NotificationViewController", {}},
        {"inspection gone", "ks-ngoaivi", "KSNV_GetDataNotification", notitest::state("", "", ""), unrated,
         "Thông Báo / Mã khảo sát không tồn tại hoặc đã bị xoá trên hệ thống!", "NotificationViewController", {}},
        {"rated", "bt-pop", "GetDataNotification", notitest::state("CL1", "3", "1", "1"), rated, "",
         "NotificationDetailViewController", {}},
        {"rating 0", "bt-pop", "GetDataNotification", notitest::state("CL1", "3", "0", "1"),
         notitest::rating("CL1", "0", "<p>Đạt</p>", "Không"), "", "POPRoomStep1ViewController", {}},
        {"no assessment", "bt-pop", "GetDataNotification", notitest::state("CL1", "3", "0", "2"),
         notitest::rating("CL1", "4", "", "Không"), "", "OutdoorStep1ViewController", {}},
        {"open POP", "bt-pop", "GetDataNotification", notitest::state("CL1", "2", "0", "3"), unrated, "",
         "BuildingStep1ViewController", {notitest::op("GetCheckInPOP/POP-CL1" + at + "CL1")}},
        {"open container", "bt-container", "Cont_GetDataNotification", notitest::state("CL1", "1", "0"), unrated, "",
         "ContainerStep1ViewController", {notitest::op("Cont_GetCheckIn/CT-CL1" + at + "CL1")}},
        {"finished container", "bt-container", "Cont_GetDataNotification", notitest::state("CL1", "3", "0"), unrated,
         "", "ContainerStep1ViewController", {}},
        {"TD point", "bt-ngoaivi", "BTNV_GetDataNotification", notitest::state("CL1", "1", "0", "", "tapdiem"),
         unrated, "", "NgoaiViStep1ViewController", {notitest::op("BTNV_GetCheckiN/TD-CL1/TC" + at + "CL1")}},
        {"maintenance cable", "bt-ngoaivi", "BTNV_GetDataNotification", notitest::state("CL1", "1", "1", "", "cap"),
         unrated, "", "CableMapViewController", {notitest::op("BTNV_GetCheckListDetail/CL1/cap")}},
        {"inspection closure near", "ks-ngoaivi", "KSNV_GetDataNotification",
         notitest::state("CL1", "2", "1", "", "manchon", "10.7770,106.7010"), unrated, "",
         "NgoaiViManChonViewController",
         {notitest::op("KSNV_GetCheckiN/TD-CL1/TC" + at + "CL1"), notitest::op("KSNV_GetCheckListDetail/CL1/manchon")}},
        {"inspection cabinet far", "ks-ngoaivi", "KSNV_GetDataNotification",
         notitest::state("CL1", "2", "1", "", "tucap", "(11.5, 107.5)"), unrated,
         "Thông Báo / Vị trí hiện tại không hợp lệ (khoảng cách phải <= 200m)", "NotificationViewController", {}},
        {"status 4", "bt-pop", "GetDataNotification", notitest::state("CL1", "4", "0", "1"), unrated, "",
         "NotificationViewController", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, paths.front() would still be the state request of an earlier row.
        backend.clearRequests();
        backend.onGetPrefix(notitest::op(c.stateOperation), notitest::answer("0", "", c.state));
        // The check-in and detail answers are registered for every row, whatever its family, so a
        // request the row does not expect is answered and then shows up as a difference from
        // c.then.
        backend.onGetPrefix(notitest::op("GetCheckInPOP"), notitest::answer("0", "Check-in thành công."));
        backend.onGetPrefix(notitest::op("Cont_GetCheckIn"), notitest::answer("0", ""));
        backend.onGetPrefix(notitest::op("BTNV_GetCheckiN"), notitest::answer("0", ""));
        backend.onGetPrefix(notitest::op("KSNV_GetCheckiN"), notitest::answer("0", ""));
        backend.onGetPrefix(notitest::op("BTNV_GetCheckListDetail"), notitest::answer("0", "", kObjectChecklist));
        backend.onGetPrefix(notitest::op("KSNV_GetCheckListDetail"), notitest::answer("0", "", kObjectChecklist));
        tapOne(notitest::notification("n-1", c.kind, true, c.rating));
        settle();
        auto paths = openingPaths();
        // Guards front() and begin() + 1 below, which are undefined on an empty vector. A failure
        // here ends the test, so the later rows do not run.
        ASSERT_FALSE(paths.empty());
        EXPECT_EQ(paths.front(), notitest::op(c.stateOperation + "/CL1"));
        EXPECT_EQ(std::vector<std::string>(paths.begin() + 1, paths.end()), c.then);
        EXPECT_EQ(alertText(), c.alert);
        EXPECT_EQ(topScreen(), c.screen);
        EXPECT_FALSE(NotificationViewController::isOpening());
        // Takes the list and what it opened off the window, so the next row's topScreen() cannot
        // report this row's screen.
        window->setRootViewController(nullptr);
    }
}

// Checks the values an opening leaves behind for other screens: the mode and tab in the user
// defaults and the two active flags in ShareData.
TEST_F(NotificationDispatchTest, TheOpeningWritesTheFamilyTabAndFlags) {
    struct Case {
        std::string kind;
        std::string stateOperation;
        json state;
        std::string mode;          // "type_checkList_ngoaivi" afterwards
        std::string tabSelected;   // afterwards ("" when never written)
        bool popActive;
        bool ngoaiViActive;
    };
    const std::vector<Case> cases = {
        // Finished, not rated, started: the outside-plant tab 2 and active.
        {"bt-pop", "GetDataNotification", notitest::state("CL1", "3", "1", "9"), "", "2", true, true},
        {"ks-ngoaivi", "KSNV_GetDataNotification", notitest::state("CL1", "3", "0", "", "tapdiem"), "KSNV", "1", false,
         false},
        // The container family writes no flag.
        {"bt-container", "Cont_GetDataNotification", notitest::state("CL1", "3", "0"), "", "", true, false},
        // A TD-point check-in of a started checklist.
        {"bt-ngoaivi", "BTNV_GetDataNotification", notitest::state("CL1", "2", "1", "", "tapdiem"), "BTNV", "", true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // A value from an earlier row could pass for one written now. Once removed, a key the
        // opening does not write reads back through value_or as the fallback.
        NSUserDefaults::standardUserDefaults().removeObjectForKey("tabSelected");
        NSUserDefaults::standardUserDefaults().removeObjectForKey("type_checkList_ngoaivi");
        // The flags start as true and false, so a changed value proves a write: the inspection row
        // has to lower the first, the POP and TD-point rows have to raise the second, and the
        // container row leaves both as they are.
        ShareData::instance()->setIsPopActive(true);
        ShareData::instance()->setIsNgoaiViActive(false);
        backend.onGetPrefix(notitest::op(c.stateOperation), notitest::answer("0", "", c.state));
        backend.onGetPrefix(notitest::op("BTNV_GetCheckiN"), notitest::answer("0", ""));
        // Refused on purpose: the mode and flag expected of the bt-ngoaivi row must not depend on
        // checklist data having arrived.
        backend.onGetPrefix(notitest::op("BTNV_GetCheckListDetail"), notitest::answer("1", "Không có dữ liệu"));
        tapOne(notitest::notification("n-1", c.kind, true, notitest::rating("CL1")));
        auto& defaults = NSUserDefaults::standardUserDefaults();
        EXPECT_EQ(defaults.stringForKey("type_checkList_ngoaivi").value_or(""), c.mode);
        EXPECT_EQ(defaults.stringForKey("tabSelected").value_or(""), c.tabSelected);
        EXPECT_EQ(ShareData::instance()->isPopActive(), c.popActive);
        EXPECT_EQ(ShareData::instance()->isNgoaiViActive(), c.ngoaiViActive);
        window->setRootViewController(nullptr);
    }
}

// Stops the opening at the state request or at the check-in, by a refusal or a dropped connection.
// Wherever it stops, the list has to be back on top with no overlay and isOpening() false; if that
// stayed true, later taps would be ignored, as ATapWhileAnOpeningRunsIsIgnored shows.
TEST_F(NotificationDispatchTest, RefusalsAndFailuresEndWithTheirMessageAndTheOverlayDown) {
    struct Case {
        std::string name;
        std::string kind;
        std::string stateOperation;
        FakeResponse stateAnswer;
        FakeResponse checkInAnswer;
        std::string alert;
    };
    // Status 1 leads on to the check-in. Both the POP value and the object kind "tucap" are filled
    // in, so one state serves the bt-pop row and the ks-ngoaivi row.
    const json open = notitest::state("CL1", "1", "0", "1", "tucap", "");
    const std::vector<Case> cases = {
        {"state refused", "bt-pop", "GetDataNotification", notitest::answer("7", "Không đọc được trạng thái"),
         notitest::answer("0", ""), "Thông Báo / Không đọc được trạng thái"},
        {"state unreachable", "bt-pop", "GetDataNotification", FakeResponse::dropped(), notitest::answer("0", ""),
         "Có lỗi xảy ra / Vui lòng kiểm tra kết nối mạng và thử lại"},
        // The maintenance family's failed state request shows nothing.
        {"maintenance unreachable", "bt-ngoaivi", "BTNV_GetDataNotification", FakeResponse::dropped(),
         notitest::answer("0", ""), ""},
        {"check-in refused", "bt-pop", "GetDataNotification", notitest::answer("0", "", open),
         notitest::answer("1", "Bạn đang ở xa vị trí của POP"), "Thông Báo / Bạn đang ở xa vị trí của POP"},
        // An object check-in refused tells why too.
        {"object check-in refused", "ks-ngoaivi", "KSNV_GetDataNotification", notitest::answer("0", "", open),
         notitest::answer("1", "Đối tượng đã được khảo sát"), "Thông Báo / Đối tượng đã được khảo sát"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.onGetPrefix(notitest::op(c.stateOperation), c.stateAnswer);
        // The same answer goes on both check-in operations, since the row's kind decides which of
        // them is asked.
        backend.onGetPrefix(notitest::op("GetCheckInPOP"), c.checkInAnswer);
        backend.onGetPrefix(notitest::op("KSNV_GetCheckiN"), c.checkInAnswer);
        auto list = tapOne(notitest::notification("n-1", c.kind, true, notitest::rating("CL1")));
        settle();
        EXPECT_EQ(alertText(), c.alert);
        EXPECT_EQ(topScreen(), "NotificationViewController");
        EXPECT_EQ(list->hud(), nullptr);
        EXPECT_FALSE(NotificationViewController::isOpening());
        window->setRootViewController(nullptr);
    }
}

// The file-storage token the opening asks for, refused without a message:
// the alert still says what happened, the service's refusal with its code
// (it answered: this is no "no answer").
TEST_F(NotificationDispatchTest, AStorageTokenRefusedWithoutAMessageSaysTheServiceRefusedIt) {
    // Status 4 opens no screen and shows no alert by itself, as the "status 4" row above has it,
    // so an alert seen here comes from the token request.
    backend.onGetPrefix(notitest::op("GetDataNotification"),
                        notitest::answer("0", "", notitest::state("CL1", "4", "0", "1")));
    // Both forms of a missing message must lead to the same text, built from the error code: 5
    // becomes "(mã 5)". Showing "(null)" as it stands would tell the user nothing.
    for (const std::string message : {"", "(null)"}) {
        SCOPED_TRACE("\"" + message + "\"");
        // Reset in each round, so that the opening asks for a token again and the count below
        // holds for the second message too.
        ShareValues::instance()->setTokenUploadImageVaultrix("");
        backend.on("POST", "/files/api/partner/getToken",
                   FakeResponse::json(FakeBackend::envelopeResults("5", message)));
        tapOne(notitest::notification("n-1", "bt-pop", true, notitest::rating("CL1")));
        settle();
        ASSERT_EQ(requestsTo("/files/api/partner/getToken").size(), 1u) << "the token is asked for";
        EXPECT_EQ(alertText(), "Thông Báo / Dịch vụ từ chối yêu cầu (mã 5).");
        window->setRootViewController(nullptr);
        // The count of token requests is expected to be 1 in each round; without clearing, the
        // second round would find 2.
        backend.clearRequests();
    }
}

TEST_F(NotificationDispatchTest, ACheckInWaitsForAPositionFix) {
    // Takes the simulated position away, then grants the permission again, so the alert comes from
    // the missing fix and not from a denied permission. Status 1 brings the opening to the
    // check-in, whose path needs a latitude and longitude, and none is sent.
    LocationSimulator::reset();
    LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedWhenInUse);
    backend.onGetPrefix(notitest::op("GetDataNotification"),
                        notitest::answer("0", "", notitest::state("CL1", "1", "0", "1")));
    tapOne(notitest::notification("n-1", "bt-pop", true, notitest::rating("CL1")));
    EXPECT_EQ(alertText(), "Thông Báo / Có lỗi trong quá trình định vị. Vui lòng thử lại!");
    EXPECT_TRUE(requestsTo(notitest::op("GetCheckInPOP")).empty());
}

TEST_F(NotificationDispatchTest, ATapWhileAnOpeningRunsIsIgnored) {
    backend.onGetPrefix(notitest::op("GetDataNotification"),
                        notitest::answer("0", "", notitest::state("CL1", "3", "0", "1")));
    // Holding the state answer keeps the opening in flight for as long as the test needs. The
    // state is a finished checklist, so after release() the step opens with no check-in between.
    auto held = backend.hold(notitest::op("GetDataNotification") + "/CL1");
    backend.on("POST", kListOperation,
               notitest::page({notitest::notification("n-1", "bt-pop", true, notitest::rating("CL1"))}, 1));
    auto list = openList();
    ASSERT_TRUE(driver.selectRow("notificationTableView", 0, 0));
    // Asked; its answer is held back by the server.
    ASSERT_TRUE(held.waitForArrival(1));
    // The driver's settle and not the fixture's settle(), because the held request stays in flight
    // until release().
    UIDriver::settle();
    EXPECT_TRUE(NotificationViewController::isOpening());
    // A second notification arrives as a tapped banner meanwhile.
    list->updateStatusAndShowDetailNoti(
        list, NotificationModel::parseModel(notitest::notification("n-2", "bt-pop", false, notitest::rating("CL2"))),
        nullptr);
    UIDriver::settle();
    held.release();
    settle();
    // One state request in all means the banner for CL2 asked nothing. It was handed in as unseen,
    // so the absence of an updateStatus request shows it was dropped before being marked; n-1 was
    // already seen and needs no marking.
    EXPECT_EQ(requestsTo(notitest::op("GetDataNotification")).size(), 1u);
    EXPECT_TRUE(requestsTo(notitest::kService + "/updateStatus").empty());
    EXPECT_EQ(topScreen(), "POPRoomStep1ViewController");
    EXPECT_FALSE(NotificationViewController::isOpening());
}

// The kind is compared case-sensitively, so "BT-POP" belongs to no family and not even the state
// is asked for. Marking as seen does not depend on the family: the unseen notification still sends
// its one updateStatus.
TEST_F(NotificationDispatchTest, AKindDifferingOnlyInCaseIsMarkedSeenAndOpensNothing) {
    tapOne(notitest::notification("n-1", "BT-POP", false, notitest::rating("CL1")));
    EXPECT_EQ(requestsTo(notitest::kService + "/updateStatus").size(), 1u);
    EXPECT_TRUE(openingPaths().empty());
    EXPECT_EQ(topScreen(), "NotificationViewController");
    EXPECT_EQ(alertText(), "");
}

// This kind opens no screen: the notification's own text is shown in an action sheet whose single
// button closes it.
TEST_F(NotificationDispatchTest, ASystemNotificationShowsItsMessage) {
    tapOne(notitest::notification("n-1", "system", false));
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->actionSheet);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, "Nội dung n-1");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Huỷ"}));
}

TEST_F(NotificationDispatchTest, AStarRatingOpensItsCodeAndAMissingReferenceSaysSo) {
    struct Case {
        std::string kind;
        json src;
        std::string alert;
        std::string screen;
        bool readOnly;
    };
    // The isActive value in the source decides whether the rating opens read-only. A source
    // without a code and a null source end in the same alert, with the list still on top.
    const std::vector<Case> cases = {
        {"star-pop", {{"code", "SP-7"}, {"isActive", "1"}}, "", "POPStarRateStep1ViewController", true},
        {"star-pop-qtv", {{"code", "SP-7"}, {"isActive", "0"}}, "", "POPStarRateStep1ViewController", false},
        {"star-pop", {{"isActive", "1"}}, "Thông Báo / Thông báo không có mã đánh giá POP!", "NotificationViewController",
         false},
        {"star-pop", nullptr, "Thông Báo / Thông báo không có mã đánh giá POP!", "NotificationViewController", false},
    };
    backend.onGetPrefix("/apis/starpop/starPopDetail",
                        FakeResponse::json(json{{"ResponseResult",
                                                 {{"ErrorCode", "0"},
                                                  {"Message", ""},
                                                  {"Result", {{"code", "SP-7"}, {"popname", "POP-7"}, {"data", json::object()}}}}}}
                                               .dump()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind + " " + c.src.dump());
        backend.clearRequests();
        // The flags start as the opposite of the read-only outcome, so the row with isActive 1 has
        // to flip both. The third row also has isActive 1 but no code and expects them untouched:
        // the code is checked before the flags are written.
        ShareData::instance()->setIsStarPopComplete(false);
        ShareData::instance()->setIsStarPopWaitingObserverConfirm(true);
        tapOne(notitest::notification("n-1", c.kind, true, c.src));
        EXPECT_EQ(alertText(), c.alert);
        EXPECT_EQ(topScreen(), c.screen);
        auto details = requestsTo("/apis/starpop/starPopDetail");
        // A row that stays on the list must not have asked for the detail, since it has no code to
        // ask with; the others ask exactly once.
        EXPECT_EQ(details.size(), c.screen == "NotificationViewController" ? 0u : 1u);
        if (!details.empty()) {
            EXPECT_EQ(details[0].param("Code"), "SP-7");
            // The name comes from the detail answer, so this shows that the answer reached the
            // shared proxy and not just the screen.
            EXPECT_EQ(ShareData::instance()->starPopRateProxy()->popName(), "POP-7");
        }
        EXPECT_EQ(ShareData::instance()->isStarPopComplete(), c.readOnly);
        EXPECT_EQ(ShareData::instance()->isStarPopWaitingObserverConfirm(), !c.readOnly);
        window->setRootViewController(nullptr);
    }
}

// The four acceptance kinds differ in the screen they open, but each hands over the plan code in
// the same way and marks the screen as opened from a notification.
TEST_F(NotificationDispatchTest, AnAcceptanceKindOpensItsScreenOnThePlan) {
    struct Case {
        std::string kind;
        std::string nib;
    };
    const std::vector<Case> cases = {{"nghiemthu-td", "AcceptanceGeneralViewController"},
                                     {"nghiemthu-cap", "CableAcepptanceStepOneView"},
                                     {"nghiemthu-hannoi", "WeldingsAcceptanceGeneralViewController"},
                                     {"nghiemthu-vattu", "MaterialAcceptanceViewController"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        tapOne(notitest::notification("n-1", c.kind, true, {{"planCode", "KH-01"}}));
        auto screen = topStandIn();
        // The lines below dereference the screen, so a missing one has to end the test here.
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->screenName(), c.nib);
        EXPECT_TRUE(screen->isNotification);
        EXPECT_EQ(screen->planCode, std::optional<std::string>("KH-01"));
        window->setRootViewController(nullptr);
    }
    // The alert takes the place of the opening: the list stays on top and no acceptance screen
    // comes up without a plan.
    tapOne(notitest::notification("n-2", "nghiemthu-cap", true, {{"planCode", ""}}));
    EXPECT_EQ(alertText(), "Thông Báo / Thông báo không có mã kế hoạch nghiệm thu!");
    EXPECT_EQ(topScreen(), "NotificationViewController");
}

TEST_F(NotificationDispatchTest, ABannerOpensOnTheNavigationInFrontOrOnTheKeptScreensOwn) {
    // Created as unseen, so the seen() check further down proves that the opening marked it.
    auto element = notitest::notification("n-9", "nghiemthu-td", false, {{"planCode", "KH-09"}});
    // Over a navigation in front: the kept screen is not shown; what it
    // opens goes on the navigation the user sees.
    auto front = std::make_shared<notitest::StandInScreen>("SomeFeature");
    show(front);
    // Loaded but not put on the navigation, like a list screen the application keeps without
    // showing it.
    auto kept = ScreenFactory::loadNibAs<NotificationViewController>(NotificationViewController::kNibName);
    std::shared_ptr<NotificationModel> seen;
    // The callback receives the notification after it was marked seen. It is optional: the second
    // call below passes nullptr.
    kept->updateStatusAndShowDetailNoti(kept, NotificationModel::parseModel(element),
                                        [&](const std::shared_ptr<NotificationModel>& n) { seen = n; });
    settle();
    // The front screen and the opened one make two; a third would mean that the kept screen had
    // been pushed as well.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(topScreen(), "AcceptanceGeneralViewController");
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->seen());

    // Over another screen the application shows the kept screen in its own
    // navigation first: the opened screen goes there.
    auto other = ScreenFactory::loadNibAs<NotificationViewController>(NotificationViewController::kNibName);
    show(other);
    other->updateStatusAndShowDetailNoti(other, NotificationModel::parseModel(element), nullptr);
    settle();
    // Here the kept screen itself is at the bottom of the stack, with the acceptance screen opened
    // above it on the same navigation.
    EXPECT_EQ(navigation->viewControllers().front(), other);
    EXPECT_EQ(topScreen(), "AcceptanceGeneralViewController");
}
