// The last steps of the object checklists: the overview-photo rule, what
// each category and mode sends and how each answer ends the screen, what is
// kept on the device, the 200 m rule's position and the buttons by mode.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/utilities/AlertTexts.h"
#include "foundation/controls/Submission.h"
#include "platform/core/Foundation.h"
#include "foundation/utilities/DatetimeConvert.h"
#include "platform/ui/ProgressHUD.h"
#include "foundation/store/CoreDataHandler.h"
#include "outside_plant/object_checklists/ObjectChecklistFinalStepViewController.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIButton.h"
#include "tests/outside_plant/object_checklists/ObjectChecklistTestSupport.h"
#include "tests/support/SubmissionChecks.h"

using nlohmann::json;
using hubtest::op;
using namespace objtest;

namespace {

using Final = ObjectChecklistFinalStepViewController;

// Drives the last checklist step against a fake backend and a scripted UI, and checks what is
// sent, what is kept in the local store and which screen is left on top. A test first fills the
// shared holders (mode, point, checklist steps), then opens the screen in one of three stacks,
// because the screen is built on that state. It then taps a button, answers the confirmation and
// reads the recorded requests, the stored rows and the navigation stack. The shared holders
// outlive a loop pass, so table-driven tests set them again per case. Later suites hand the same
// actions to shared submission helpers that hold an answer back or change the signed-in person
// midway.
struct FinalCase {
    std::string nib, category;
};

// The nib picks the layout and the category picks the rules, so the two must stay paired. "tucap"
// and "manchon" are sent as a whole checklist, while "cap" and "hambe" are sent as one point of a
// task, except in mode "TaoCaKhaoSat", where a manhole too goes out as a new checklist.
const FinalCase kCabinet{"NgoaiViTuCapStep3ViewController", "tucap"};
const FinalCase kClosure{"NgoaiViManChon2ViewController", "manchon"};
const FinalCase kCable{"NgoaiViCableViewController", "cap"};
const FinalCase kManhole{"NgoaiViHamBeViewController", "hambe"};

// An empty string stands for a photo slot nobody has filled. With n = 0 the criterion has no slots
// at all, which the overview rule treats differently from one empty slot.
std::vector<std::string> emptySlots(int n) { return std::vector<std::string>(static_cast<size_t>(n), ""); }

// A read that gives no value comes back as an empty list, so an emptiness check cannot tell the
// two apart. Tests that expect a row assert the size before they index.
std::vector<NgoaiVi> taskRows(const std::string& category) {
    return CoreDataHandler::getInstance()->getListNgoaiViWaitUpload(category).value_or(std::vector<NgoaiVi>{});
}

// Point rows are looked up by mode, whereas taskRows looks up by category. Passing a category here
// would ask the store for a different thing.
std::vector<DataObjectNgoaiVi> pointRows(const std::string& mode) {
    return CoreDataHandler::getInstance()
        ->getListDataNgoaiViWaitUploadWithTypechecklist(mode)
        .value_or(std::vector<DataObjectNgoaiVi>{});
}

}  // namespace

class ObjectChecklistFinalStepTest : public ObjectChecklistTest {
protected:
    // A checklist of the category whose last step holds `lastSlots` and
    // whose earlier steps hold `earlier` (criteria of every earlier step).
    void loadChecklist(const std::string& category, const std::vector<std::string>& lastSlots,
                       Criteria earlier = {}) {
        // The photo criterion is the last step's sole criterion, so it is found at data1[0] of the
        // last entry in the sent or kept text.
        auto last = step("Tổng quan", {criterion("Ảnh tổng quan", "1", lastSlots, "2")});
        // A closure has two steps and the other categories three. That is why the sent text is
        // expected to hold 2 or 3 entries in "data", and why the last step of a cabinet or manhole
        // is read at index 2.
        if (category == "manchon")
            load(category, {step("Một", earlier), last});
        else
            load(category, {step("Một", earlier), step("Hai", earlier), last});
    }
    std::shared_ptr<Final> open(const FinalCase& c) { return show<Final>(c.nib); }
    // The stack an ad-hoc survey runs in: presented over the side menu's
    // centre.
    std::shared_ptr<Final> openAdHoc(const FinalCase& c) {
        // Answers with success and an empty array, so a list that loads under this prefix while
        // the survey runs or after it ends finds no tasks.
        backend.onGetPrefix(op("KSNV_GetCheckListByUser/"), FakeResponse::json(FakeBackend::envelope("0", "", "[]")));
        auto screen = ScreenFactory::loadNibAs<Final>(c.nib);
        container = SideMenuContainer::containerWithCenterViewController(
            UINavigationController::create(std::make_shared<ListStandIn>()), std::make_shared<UIViewController>());
        window = std::make_shared<UIWindow>();
        window->setRootViewController(container);
        window->makeKeyAndVisible();
        // From here on navigation is the survey's own presented stack, not the one in the menu's
        // centre. Checks on where a survey ended therefore go through container, since this stack
        // is the thing that should disappear.
        navigation = UINavigationController::create(screen);
        container->presentViewController(navigation, false);
        settle();
        return screen;
    }
    // The step pushed over a list and a task map in the side menu's centre,
    // where a person can try the menu.
    std::shared_ptr<Final> openInMenu(const FinalCase& c) {
        auto screen = ScreenFactory::loadNibAs<Final>(c.nib);
        // Three levels are built: list, task map, then the step. Tests rely on that order when
        // they take viewControllers().front() as the task list and taskMap as the screen directly
        // below the step.
        navigation = UINavigationController::create(std::make_shared<ListStandIn>());
        taskMap = std::make_shared<TaskMapStandIn>();
        navigation->pushViewController(taskMap, false);
        window = std::make_shared<UIWindow>();
        container = testenv::putInSideMenu(*window, navigation);
        window->makeKeyAndVisible();
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
    // Where the send of `screen` ended once its outcome was answered:
    // "screen" (the step stays), "list" (the task list, the upload flagged),
    // "map" (the task map, reloading the task of the point sent) or else
    // the inspection list the ad-hoc survey's stack gave way to.
    void expectEndedOn(const std::string& endsOn, const std::shared_ptr<Final>& screen) {
        // Compares the controller itself and not its name, so a fresh copy of the step would not
        // pass as the one that sent.
        if (endsOn == "screen") {
            EXPECT_EQ(navigation->topViewController(), screen);
        } else if (endsOn == "list") {
            EXPECT_EQ(navigation->topViewController()->screenName(), "MainNgoaiViViewController");
            // The flag lives in a shared holder. Callers reset it to "false" before sending,
            // otherwise a "true" left by an earlier case would satisfy this line.
            EXPECT_EQ(ShareData::instance()->ngoaiViProxy()->flagUploadChecklist_success(), "true");
        } else if (endsOn == "map") {
            EXPECT_EQ(navigation->topViewController(), taskMap);
            EXPECT_EQ(taskMap->uploadSuccess, "Upload");
            // The name must match the one given to openPoint, so "map" works here for points
            // opened as "ULS - 1". Tests that open "HB-1" make their own map checks.
            EXPECT_EQ(taskMap->selectedName, "ULS - 1");
            EXPECT_TRUE(taskMap->loading);
            EXPECT_TRUE(taskMap->navigationItem()->hidesBackButton());
        } else {
            // Reached by every other value of endsOn, including a misspelt one, so a new ending
            // needs its own branch above.
            EXPECT_FALSE(container->presentedViewController()) << "the survey's stack is gone";
            auto centre = std::dynamic_pointer_cast<UINavigationController>(container->centerViewController());
            // A fatal assertion leaves this helper but not the test that called it. It is here to
            // stop the next line from dereferencing a null centre.
            ASSERT_TRUE(centre);
            EXPECT_EQ(centre->topViewController()->screenName(), "MainKiemSoatNgoaiViViewController");
        }
    }
    // Taps the button and answers the confirmation; the message of the
    // first alert ("" when none came).
    std::string press(const std::shared_ptr<UIButton>& button, const std::string& answer = "Đồng ý") {
        // Fires the button's action directly, without a touch passing through the views. Tests
        // that must see whether a tap gets through use driver.tapView instead.
        button->sendActionsForControlEvents(UIControlEventTouchUpInside);
        settle();
        auto alert = driver.topAlert();
        if (!alert) return "";
        // The given answer is used for the two confirmations alone. Another alert, such as the
        // missing-overview refusal, may not have a button of that name, so it is closed with its
        // first one. With answer "Huỷ", a refused case closes the refusal and an allowed case
        // cancels the confirmation.
        driver.pressAlertButton(alert->message == Final::kConfirmUpload || alert->message == Final::kConfirmLater
                                    ? answer
                                    : alert->buttons.front());
        settle();
        // This is the alert read before the button was pressed. An outcome that follows the
        // confirmation is still on screen, and the caller reads it from the driver.
        return alert->message;
    }
    // Filled by openAdHoc and openInMenu. After a plain open it is not set, so a test that
    // dereferences it has to use one of those two.
    std::shared_ptr<SideMenuContainer> container;
};

// Without a photographed failure, one empty slot is refused on all four screens. Two empty slots
// pass on the manhole and the closure but are still refused on the cabinet, which passes at three.
// A photographed failure in an earlier step lifts the refusal: a cabinet with two empty slots gets
// kMissingOverview without it and kConfirmLater with it.
TEST_F(ObjectChecklistFinalStepTest, TheOverviewPhotoRuleCountsEmptySlotsAgainstPhotographedFailures) {
    // A failed criterion that already has a stored photograph. It goes into the earlier steps, so
    // the rule has to look beyond the step on screen to find it.
    auto failedWithPhoto = criterion("Vỏ", "0", {"key-1"});
    struct Case {
        FinalCase screen;
        int empty;
        bool photographedFailure, refused;
    } cases[] = {
        {kManhole, 1, false, true},  {kManhole, 2, false, false}, {kManhole, 0, false, false},
        {kManhole, 1, true, false},  {kCable, 1, false, true},    {kCable, 1, true, false},
        {kCabinet, 1, false, true},  {kCabinet, 2, false, true},  {kCabinet, 3, false, false},
        {kCabinet, 2, true, false},  {kClosure, 1, false, true},  {kClosure, 2, false, false},
        {kClosure, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.nib + " empty " + std::to_string(c.empty) + (c.photographedFailure ? " +failure" : ""));
        Criteria earlier;
        if (c.photographedFailure) earlier.push_back(failedWithPhoto);
        loadChecklist(c.screen.category, emptySlots(c.empty), earlier);
        auto screen = open(c.screen);
        // Cancelling keeps an allowed case from writing to the store, so the cases stay
        // independent and the step is still on top afterwards.
        std::string message = press(screen->btnUploadLater(), "Huỷ");
        EXPECT_EQ(message, c.refused ? Final::kMissingOverview : Final::kConfirmLater);
        EXPECT_EQ(navigation->topViewController(), screen);
    }
    EXPECT_TRUE(taskRows("hambe").empty() && taskRows("tucap").empty()) << "nothing was kept";
}

// A successful answer has code "0" and leaves the step, while another code keeps it. The rows pair
// each operation with its exact body: updates name the existing checklist or point, a created
// point carries the checklist and its position, and a survey carries a name and cabinet type
// because it has no id yet.
TEST_F(ObjectChecklistFinalStepTest, EachCategoryAndModeSendsItsOperationAndEachAnswerEndsTheScreen) {
    struct Case {
        FinalCase screen;
        std::string mode;
        bool newPoint;
        std::string operation;
        json bodyWithoutData;  // the body but the checklist text
        std::string dataKey;
        std::string code;
        std::string expectedAlert;  // "" none
        std::string endsOn;         // "list", "map", "screen", "inspection list"
    } cases[] = {
        {kCabinet, "BTNV", false, "BTNV_UpdateCheckListData", {{"checkListId", "CL7"}}, "checkListData", "0",
         "Đã lưu.", "list"},
        {kClosure, "KSNV", false, "KSNV_UpdateCheckListData",
         {{"checkListId", "CL7"}, {"maintenanceCode", "BT-7"}, {"tdName", "TC/07"}}, "checkListData", "0", "Đã lưu.",
         "list"},
        {kCabinet, "KSNV", false, "KSNV_UpdateCheckListData",
         {{"checkListId", "CL7"}, {"maintenanceCode", "BT-7"}, {"tdName", "TC/07"}}, "checkListData", "5",
         "Checklist đã khoá.", "screen"},
        {kManhole, "KSNV", false, "KSNV_UpdateCheckInListData", {{"checkInListId", "P1"}}, "checkInListData", "0",
         "Đã lưu.", "map"},
        {kCable, "BTNV", false, "BTNV_UpdateCheckInListData", {{"checkInListId", "P1"}}, "checkInListData", "4", "",
         "screen"},
        {kCable, "KSNV", true, "KSNV_AddCheckInListData", {{"checkListId", "CL7"}, {"latlng", kNear}},
         "checkInListData", "0", "Đã lưu.", "map"},
        {kCabinet, "TaoCaKhaoSat", false, "KSNV_AddCheckListData", {{"name", "TC@07"}, {"cabtype", "2"}}, "data", "0",
         "Đã lưu.", "inspection list"},
        {kManhole, "TaoCaKhaoSat", false, "KSNV_AddCheckListData", {{"name", "TC@07"}, {"cabtype", "2"}}, "data", "7",
         "Checklist đã khoá.", "screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.nib + " " + c.mode + " " + c.code);
        setMode(c.mode);
        // This flag separates the two cable rows that send a point: unset, the body names
        // checkInListId "P1"; set, the operation becomes an Add and the body has checkListId and
        // latlng instead.
        ShareData::instance()->setIsCreatePoint(c.newPoint);
        ShareData::instance()->ngoaiViProxy()->setFlagUploadChecklist_success("false");
        // These values come back in the checks: "P1" as checkInListId, kNear as latlng of a
        // created point, and "ULS - 1" as the name the task map must reload.
        openPoint("P1", "ULS - 1", kNear, c.screen.category);
        // The slot holds a key, so its photograph counts as stored. No file upload should precede
        // the data, which the missing getToken request confirms further down.
        loadChecklist(c.screen.category, {"key-9"});
        std::string message = c.code == "0" ? "Đã lưu." : "Checklist đã khoá.";
        backend.on("POST", op(c.operation), FakeResponse::json(FakeBackend::envelope(c.code, message)));
        // Several rows share an operation, so without this the count of one request would include
        // those of earlier cases.
        backend.clearRequests();
        auto screen = c.mode == "TaoCaKhaoSat" ? openAdHoc(c.screen) : open(c.screen);
        EXPECT_EQ(press(screen->btnUpload()), Final::kConfirmUpload);
        // The request goes out some time after the confirmation is answered, so it is waited for.
        // The settle that follows lets the screen handle the answer before the alert is read.
        testenv::pumpUntil([&] { return !backend.requestsTo("POST", op(c.operation)).empty(); });
        settle();
        auto sent = backend.requestsTo("POST", op(c.operation));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(backend.requestsTo("POST", "/files/api/partner/getToken").empty()) << "no photograph to send";
        auto body = json::parse(sent[0].body);
        // The checklist travels as a JSON text inside the JSON body, hence the second parse. Its
        // key depends on the operation: checkListData, checkInListData or data.
        auto checklist = json::parse(body.at(c.dataKey).get<std::string>());
        EXPECT_EQ(checklist.at("data").size(), c.screen.category == "manchon" ? 2u : 3u);
        // With the checklist text removed, the rest is compared as a whole. An extra field fails
        // the case just as a missing or changed one does.
        body.erase(c.dataKey);
        EXPECT_EQ(body, c.bodyWithoutData);

        auto alert = driver.topAlert();
        // The refused cable point is the quiet case: code "4" does carry "Checklist đã khoá.", yet
        // no alert may appear and the step simply stays.
        if (c.expectedAlert.empty()) {
            EXPECT_FALSE(alert);
        } else {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message, c.expectedAlert);
            // Checked while the alert is still up. The later check, after the alert was answered,
            // would not notice an overlay that lingered behind it.
            if (c.newPoint) {
                EXPECT_FALSE(screen->hud()) << "a created point's answer is not shown over the overlay";
            }
            driver.pressAlertButton(alert->buttons.front());
            settle();
        }
        EXPECT_FALSE(screen->hud()) << "the overlay always comes down";
        expectEndedOn(c.endsOn, screen);
    }
}

// A refusal that carries no message still says what happened.
TEST_F(ObjectChecklistFinalStepTest, ARefusalWithoutAMessageShowsTheReadableText) {
    // Here message is what the service sends, not what the person sees. An empty text and the
    // literal "(null)" must both be taken as no message.
    struct Case {
        FinalCase screen;
        std::string mode, operation, message;
    } cases[] = {
        {kCabinet, "BTNV", "BTNV_UpdateCheckListData", ""},
        {kClosure, "KSNV", "KSNV_UpdateCheckListData", ""},
        {kCabinet, "KSNV", "KSNV_UpdateCheckListData", "(null)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.nib + " " + c.mode + " \"" + c.message + "\"");
        setMode(c.mode);
        ShareData::instance()->setIsCreatePoint(false);
        openPoint("P1", "ULS - 1", kNear, c.screen.category);
        loadChecklist(c.screen.category, {"key-9"});
        backend.on("POST", op(c.operation), FakeResponse::json(FakeBackend::envelope("5", c.message)));
        backend.clearRequests();
        auto screen = open(c.screen);
        EXPECT_EQ(press(screen->btnUpload()), Final::kConfirmUpload);
        // Waits for the alert and not for the request, because the request is recorded before its
        // answer has been turned into a text.
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
        settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "Thông Báo");
        // The code from the answer is put into the text: the envelope holds "5" with no usable
        // message, so the alert reads "(mã 5)". The other title, "Lỗi", belongs to sends that got
        // no answer.
        EXPECT_EQ(alert->message, "Dịch vụ từ chối yêu cầu (mã 5).") << "the service answered and refused";
        driver.pressAlertButton(alert->buttons.front());
        settle();
        EXPECT_EQ(navigation->topViewController(), screen) << "the step stays for another try";
    }
}

// The first slot already has a key and the second holds a photograph still to send. The file
// upload answers "k-new", and that key has to stand in the second slot of the checklist text.
TEST_F(ObjectChecklistFinalStepTest, NewPhotographsGoFirstThenTheDataWithTheirKeys) {
    setMode("KSNV");
    backend.on("POST", "/files/upload", hubtest::stored("k-new"));
    backend.on("POST", op("KSNV_UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Đã lưu.")));
    loadChecklist("tucap", {"key-9", "new"});
    auto screen = open(kCabinet);
    press(screen->btnUpload());
    testenv::pumpUntil([&] { return !backend.requestsTo("POST", op("KSNV_UpdateCheckListData")).empty(); });
    settle();
    // One token request for the send, although the step has two photo slots; the slot with a key
    // needs no upload.
    EXPECT_EQ(backend.requestsTo("POST", "/files/api/partner/getToken").size(), 1u);
    auto body = json::parse(backend.requestsTo("POST", op("KSNV_UpdateCheckListData"))[0].body);
    auto checklist = json::parse(body.at("checkListData").get<std::string>());
    auto images = checklist.at("data").at(2).at("data1").at(0).at("images");
    ASSERT_EQ(images.size(), 2u);
    // This also proves the order: "k-new" is known only from the upload's answer, so the checklist
    // text must have been written after that answer arrived.
    EXPECT_EQ(images.at(1).at("link"), "k-new");
}

TEST_F(ObjectChecklistFinalStepTest, TheNoteTypedLastOnTheLastStepIsSentAndKept) {
    // The note row keeps its text when its editing ends: the confirmation
    // that the button shows takes the keyboard first, so the note still
    // being typed is in what goes out or is kept.
    const std::string typed = "Kết thúc – ổn";
    struct Case {
        FinalCase screen;
        std::string mode;
        bool later;
        std::string operation, dataKey;  // upload now
    } cases[] = {
        {kCabinet, "BTNV", false, "BTNV_UpdateCheckListData", "checkListData"},
        {kManhole, "KSNV", false, "KSNV_UpdateCheckInListData", "checkInListData"},
        {kCabinet, "BTNV", true, "", ""},
        {kManhole, "KSNV", true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.nib + (c.later ? " later" : " now"));
        setMode(c.mode);
        ShareData::instance()->ngoaiViProxy()->setType(c.screen.category);
        openPoint("P1", "HB-1", kNear, c.screen.category);
        // The note criterion is placed first so that its field is row 0.0, the address typed into
        // below. The photo criterion has a stored key, so the overview rule lets the step through
        // and no file has to be sent.
        Criteria last{criterion("Ghi chú cuối", "1", {}, "3"), criterion("Ảnh tổng quan", "1", {"key-9"}, "2")};
        load(c.screen.category, {step("Một", {}), step("Hai", {}), step("Tổng quan", last)});
        if (!c.later)
            backend.on("POST", op(c.operation), FakeResponse::json(FakeBackend::envelope("0", "Đã lưu.")));
        backend.clearRequests();
        auto screen = open(c.screen);
        ASSERT_TRUE(driver.typeText("txtNote@0.0", typed));
        // Guards the point of the test. If the field had already given up the keyboard, the note
        // would be saved before the button was pressed and the check would prove nothing.
        ASSERT_TRUE(UIView::currentFirstResponder()) << "the note is still being typed";

        std::string kept;
        if (!c.later) {
            EXPECT_EQ(press(screen->btnUpload()), Final::kConfirmUpload);
            // The request is indexed on the next line, so the test stops here if none came.
            ASSERT_TRUE(testenv::pumpUntil([&] { return !backend.requestsTo("POST", op(c.operation)).empty(); }));
            kept = json::parse(backend.requestsTo("POST", op(c.operation))[0].body).at(c.dataKey).get<std::string>();
            // Closes the outcome so it does not cover the next case's screen. The fallback title
            // covers the moment when no alert is up.
            answerAlert(driver.topAlert() ? driver.topAlert()->buttons.front() : "OK");
        } else {
            EXPECT_EQ(press(screen->btnUploadLater()), Final::kConfirmLater);
            // A cabinet's text is stored in its task row. A manhole's is stored per point, and its
            // task row stays without text, so the two have to be read from different tables.
            if (c.screen.category == "tucap") {
                auto rows = taskRows("tucap");
                ASSERT_EQ(rows.size(), 1u);
                kept = rows[0].dataJson();
            } else {
                auto rows = pointRows(c.mode);
                ASSERT_EQ(rows.size(), 1u);
                kept = rows[0].dataJson();
            }
            answerAlert("OK");
        }
        auto document = json::parse(kept);
        EXPECT_EQ(document.at("data").at(2).at("data1").at(0).at("note"), typed);
        // The test still holds the criterion that was loaded, so this shows the note reached the
        // shared checklist itself and not just the text made from it.
        EXPECT_EQ(last[0]->note(), typed);
    }
}

// Both points belong to task "CL7". Keeping the first creates the task row and one point row;
// keeping the second must extend the list inside that task row and add a second point row, giving
// one task and two points.
TEST_F(ObjectChecklistFinalStepTest, TwoKeptPointsOfAManholeTaskMakeOneTaskRowListingBothAndTwoPointRows) {
    setMode("KSNV");
    auto holder = ShareData::instance()->ngoaiViProxy();
    holder->setType("hambe");
    // The second entry has id "0" and a position of its own, so the two points can be told apart
    // in both the task's list and the point rows.
    for (const auto& [id, name, location] :
         {std::tuple<std::string, std::string, std::string>{"P1", "HB-1", kNear}, {"0", "ULS - 5", "21.0005,105.8"}}) {
        SCOPED_TRACE(name);
        openPoint(id, name, location, "hambe");
        loadChecklist("hambe", {"key-1", "new"});
        auto screen = open(kManhole);
        EXPECT_EQ(press(screen->btnUploadLater()), Final::kConfirmLater);
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
        EXPECT_EQ(answerAlert("OK"), Final::kKeptMessage);
        EXPECT_EQ(navigation->topViewController(), taskMap);
        // Sending and keeping report to the map through separate fields. A kept point must not
        // look uploaded, so the success field stays empty.
        EXPECT_EQ(taskMap->uploadSuccess, "");
        EXPECT_EQ(taskMap->uploadLater, "Upload_Later");
        EXPECT_TRUE(taskMap->navigationItem()->hidesBackButton());
    }
    auto tasks = taskRows("hambe");
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].checkListID(), "CL7");
    EXPECT_EQ(tasks[0].typeChecklist(), "KSNV");
    // The task row of a manhole carries no checklist text of its own. Its points do, and
    // dataPointObject lists which ones there are.
    EXPECT_EQ(tasks[0].dataJson(), "");
    EXPECT_EQ(tasks[0].objectName(), "TC/07");
    EXPECT_EQ(tasks[0].timeLine(), "16/12/2026");
    // Compared as parsed JSON, so the order of the keys does not matter. The order of the points
    // does: "P1" was kept first and has to stay first.
    EXPECT_EQ(json::parse(tasks[0].dataPointObject()),
              (json{{{"id", "P1"}, {"latlng", kNear}, {"name", "HB-1"}, {"status", "-1"}, {"type", "hambe"}},
                    {{"id", "0"}, {"latlng", "21.0005,105.8"}, {"name", "ULS - 5"}, {"status", "-1"}, {"type", "hambe"}}}));
    auto points = pointRows("KSNV");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].idObject(), "P1");
    EXPECT_EQ(points[1].idObject(), "0");
    EXPECT_EQ(points[1].latlng(), "21.0005,105.8");
    EXPECT_EQ(points[1].checkListID(), "CL7");
    auto kept = json::parse(points[1].dataJson());
    auto images = kept.at("data").at(2).at("data1").at(0).at("images");
    // Slot 0 had a key and slot 1 a new photograph. The new one has not been uploaded, so the row
    // itself must carry it for a later send.
    EXPECT_EQ(images.at(1).at("description"), "PhotoUpload") << "the new photograph travels inside";
    EXPECT_TRUE(backend.requestsTo("POST", "/files/upload").empty()) << "keeping sends nothing";
}

// A kept manhole shows kKeptMessage and returns once it is answered. A cable point goes back to
// the map straight after the confirmation, but it writes the same two kinds of row.
TEST_F(ObjectChecklistFinalStepTest, AKeptCablePointReturnsToTheMapAtOnceWithoutAMessage) {
    setMode("KSNV");
    ShareData::instance()->ngoaiViProxy()->setType("cap");
    openPoint("P4", "CP-4", kNear, "cap");
    loadChecklist("cap", {"key-1"});
    auto screen = open(kCable);
    EXPECT_EQ(press(screen->btnUploadLater()), Final::kConfirmLater);
    EXPECT_FALSE(driver.topAlert());
    EXPECT_EQ(navigation->topViewController(), taskMap);
    EXPECT_EQ(taskMap->uploadLater, "Upload_Later");
    ASSERT_EQ(taskRows("cap").size(), 1u);
    EXPECT_EQ(pointRows("KSNV").size(), 1u);
}

// Keeping the same cabinet checklist again must replace the stored row. The first pass stores
// "key-first", the second "key-second", and one row with the later key is expected.
TEST_F(ObjectChecklistFinalStepTest, ACabinetKeptTwiceLeavesOneRowWithTheLaterChecklist) {
    setMode("BTNV");
    for (const auto& key : {"key-first", "key-second"}) {
        loadChecklist("tucap", {key});
        auto screen = open(kCabinet);
        EXPECT_EQ(press(screen->btnUploadLater()), Final::kConfirmLater);
        EXPECT_EQ(answerAlert("OK"), Final::kKeptMessage);
        EXPECT_EQ(navigation->topViewController()->screenName(), "MainNgoaiViViewController");
    }
    auto rows = taskRows("tucap");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].dataJson().find("key-second"), std::string::npos);
    EXPECT_EQ(rows[0].typeChecklist(), "BTNV");
    EXPECT_EQ(rows[0].checkListType(), "Định kỳ");
    EXPECT_EQ(rows[0].objectTitle(), "Tủ Cáp");
    EXPECT_EQ(rows[0].cabtype(), "2");
    // A cabinet is not a point of a task, so its checklist must not show up in the table of
    // points.
    EXPECT_TRUE(pointRows("BTNV").empty());
}

// In a survey even a manhole is kept the way a cabinet is: the text sits in the task row, the
// point list stays empty and no point row is written.
TEST_F(ObjectChecklistFinalStepTest, AnAdHocManholeIsKeptAsOneDatedSurveyRowAndEndsOnANewInspectionList) {
    setMode("TaoCaKhaoSat");
    // The surveyed object is near; the map's last point far away.
    openPoint("P1", "HB-1", kFar, "hambe");
    loadChecklist("hambe", {"key-1"});
    auto screen = openAdHoc(kManhole);
    EXPECT_EQ(press(screen->btnUploadLater()), Final::kConfirmLater);
    EXPECT_EQ(answerAlert("OK"), Final::kKeptMessage);
    auto rows = taskRows("hambe");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].checkListType(), "Đột xuất");
    EXPECT_EQ(rows[0].typeChecklist(), "TaoCaKhaoSat");
    EXPECT_EQ(rows[0].dataPointObject(), "");
    // A survey row has a date with a time, here checked by parsing it, while the row of a planned
    // manhole task has a plain date such as "16/12/2026".
    EXPECT_TRUE(DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(rows[0].timeLine())) << rows[0].timeLine();
    EXPECT_FALSE(json::parse(rows[0].dataJson()).at("data").empty());
    EXPECT_TRUE(pointRows("TaoCaKhaoSat").empty());
    EXPECT_FALSE(container->presentedViewController());
}

// The mirror image of the survey keep above: now the surveyed object is far and the map's point
// near. If the wrong position were used, both screens would accept the keep and no distance
// message would appear.
TEST_F(ObjectChecklistFinalStepTest, AdHocSurveysMeasureTheDistanceFromTheSurveyedObject) {
    setMode("TaoCaKhaoSat");
    ShareData::instance()->ngoaiViProxy()->setObjLatLag(kFar);
    openPoint("P1", "HB-1", kNear, "hambe");
    for (const auto& c : {kManhole, kCabinet}) {
        SCOPED_TRACE(c.nib);
        loadChecklist(c.category, {"key-1"});
        auto screen = openAdHoc(c);
        EXPECT_EQ(press(screen->btnUploadLater()), Final::kConfirmLater);
        // The confirmation comes first and the distance is refused after it. answerAlert returns
        // the message of the alert it closes, so this second text is the 200 m one.
        EXPECT_EQ(answerAlert("Đồng ý"), "Vị trí hiện tại không hợp lệ (khoảng cách phải <= 200m)");
        EXPECT_TRUE(taskRows(c.category).empty());
        EXPECT_EQ(navigation->topViewController(), screen);
    }
}

TEST_F(ObjectChecklistFinalStepTest, AKeepTheStoreRefusesSaysSoAndTheScreenStaysWithItsPhotographs) {
    // Puts a directory with something in it where the store's file belongs. A file cannot be
    // opened for writing under that name, which gives a store failure without touching the code
    // under test.
    std::filesystem::create_directories(std::filesystem::path(DevicePaths::documentsDirectory()) /
                                        CoreDataHandler::kStoreFileName / "taken");
    // The handler is a shared instance, so it has to be reset after the directory is in place for
    // the failure to be met.
    CoreDataHandler::resetForTesting();
    setMode("KSNV");
    ShareData::instance()->ngoaiViProxy()->setType("hambe");
    openPoint("P1", "HB-1", kNear, "hambe");
    auto checklist = ShareData::instance()->peripheralMaintenanceReponse();
    loadChecklist("hambe", {"key-1", "new"});
    auto screen = open(kManhole);
    EXPECT_EQ(press(screen->btnUploadLater()), Final::kConfirmLater);
    EXPECT_EQ(answerAlert("OK"), std::string(AlertTexts::kStoreUnreadable));
    EXPECT_EQ(navigation->topViewController(), screen);
    // "unset" shows the map was not told of a keep at all, which differs from the empty string a
    // finished step may leave.
    EXPECT_EQ(taskMap->uploadLater, "unset");
    auto images = ObjectChecklistHolders::criteria("hambe", 3)[0]->images();
    // A failed keep must not turn the new photograph into a key or drop it from the slot. It has
    // to remain a PhotoUpload object so that another try can send or keep it.
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<PhotoUpload>>(images[1])) << "the photograph can still be sent";
}

// Read-only steps differ by screen. Point screens hide both upload buttons; cabinet and closure
// screens leave theirs unhidden but shrink the button row to height 0. A read-only step also gets
// the close button in the bar. On tab "2" the cabinet and closure show their second button, while
// an editable manhole gets a separate "Upload Luôn" button.
TEST_F(ObjectChecklistFinalStepTest, ButtonsFollowTheModeTheTabAndTheRightToEdit) {
    struct Case {
        FinalCase screen;
        std::string mode, tab;
        bool editable;
        bool uploadShown, laterShown, secondShown, closeButton, collapsed, uploadLuon;
        std::string uploadTitle;
    } cases[] = {
        {kManhole, "KSNV", "1", true, true, true, false, false, false, false, "Upload Luôn"},
        {kManhole, "KSNV", "2", true, false, false, false, false, false, true, "Upload Luôn"},
        {kManhole, "KSNV", "1", false, false, false, false, true, false, false, "Upload Luôn"},
        {kCable, "BTNV", "2", false, false, false, false, true, false, false, "Upload Luôn"},
        {kCabinet, "KSNV", "1", false, true, true, false, true, true, false, "Upload Luôn"},
        {kCabinet, "BTNV", "2", true, false, false, true, false, false, false, "Upload Luôn"},
        {kClosure, "KSNV", "2", false, false, false, true, true, true, false, "Upload Luôn"},
        {kClosure, "TaoCaKhaoSat", "1", true, true, true, false, false, false, false, "Tạo khảo sát"},
        {kManhole, "TaoCaKhaoSat", "2", true, true, true, false, false, false, false, "Upload Luôn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.nib + " " + c.mode + " tab " + c.tab + (c.editable ? " editable" : " read-only"));
        setMode(c.mode);
        NSUserDefaults::standardUserDefaults().setString("tabSelected", c.tab);
        // Set before the screen is opened, like the mode and the tab, because the buttons are read
        // right after opening and nothing here refreshes them.
        ShareData::instance()->ngoaiViProxy()->setIsEdit(c.editable);
        loadChecklist(c.screen.category, {"key-1"});
        auto screen = open(c.screen);
        EXPECT_EQ(!screen->btnUpload()->isHidden(), c.uploadShown);
        EXPECT_EQ(!screen->btnUploadLater()->isHidden(), c.laterShown);
        EXPECT_EQ(screen->btnUpload()->currentTitle(), c.uploadTitle);
        // The second button may be null, in which case the column secondShown is not checked for
        // that row.
        if (screen->btnUpload_2()) {
            EXPECT_EQ(!screen->btnUpload_2()->isHidden(), c.secondShown);
        }
        auto right = screen->navigationItem()->rightBarButtonItem();
        EXPECT_EQ(right != nullptr, c.closeButton);
        EXPECT_EQ(screen->cs_height_btn()->constant() == 0, c.collapsed);
        // Looks for a button with this title that is neither of the two known upload buttons. The
        // known ones are excluded because btnUpload can bear the same title and would otherwise
        // give a false match.
        bool luon = false;
        for (const auto& view : screen->view()->subviews())
            if (auto button = std::dynamic_pointer_cast<UIButton>(view);
                button && button != screen->btnUpload() && button->currentTitle() == "Upload Luôn" &&
                button != screen->btnUpload_2())
                luon = true;
        EXPECT_EQ(luon, c.uploadLuon);
        if (c.closeButton) {
            // The close button returns to where the step came from: the map for a point of a task,
            // the list for a cabinet or closure.
            right->simulateTap();
            settle();
            bool pointTask = c.screen.category == "cap" || c.screen.category == "hambe";
            EXPECT_EQ(navigation->topViewController()->screenName(),
                      pointTask ? "CableMapViewController" : "MainNgoaiViViewController");
        }
    }
}

// No answer arrives at all, unlike a refusal, and the alert is titled "Lỗi". Updates keep the step
// open. The survey's stack is dismissed instead, so its case checks the container and not the top
// of the stack.
TEST_F(ObjectChecklistFinalStepTest, ASendThatFailsInTransportAlertsAndEndsByCategory) {
    struct Case {
        FinalCase screen;
        std::string mode, operation, endsOn;
    } cases[] = {
        // A failed update keeps the step with what was entered.
        {kCabinet, "KSNV", "KSNV_UpdateCheckListData", "screen"},
        {kManhole, "KSNV", "KSNV_UpdateCheckInListData", "screen"},
        {kClosure, "TaoCaKhaoSat", "KSNV_AddCheckListData", "dismissed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.nib + " " + c.mode);
        setMode(c.mode);
        openPoint("P1", "HB-1", kNear, c.screen.category);
        loadChecklist(c.screen.category, {"key-1"});
        backend.on("POST", op(c.operation), FakeResponse::dropped());
        backend.clearRequests();
        auto screen = c.mode == "TaoCaKhaoSat" ? openAdHoc(c.screen) : open(c.screen);
        EXPECT_EQ(press(screen->btnUpload()), Final::kConfirmUpload);
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
        settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "Lỗi");
        driver.pressAlertButton(alert->buttons.front());
        settle();
        EXPECT_FALSE(screen->hud()) << "the overlay always comes down";
        if (c.endsOn == "screen")
            EXPECT_EQ(navigation->topViewController(), screen);
        else
            EXPECT_FALSE(container->presentedViewController());
    }
}

// ---- A send as a submission ----------------------------------------------------------

TEST_F(ObjectChecklistFinalStepTest, ASlowUploadIsOneSubmissionUntilItsOutcomeIsAnswered) {
    // An ad-hoc survey (mode "TaoCaKhaoSat") runs in its own presented stack.
    struct Row {
        // One row per kind of send. The rows with "new" in their slots upload a photograph before
        // the document whose answer is held, so the submission is checked across two stages as
        // well as one.
        const char* name;
        FinalCase screen;
        std::string mode;
        bool newPoint;                       // a cable point the task map is creating
        std::vector<std::string> lastSlots;  // "new": a photograph still to send
        std::string operation;               // the document whose answer is held
        std::string outcome;
        std::string endsOn;  // once answered: "list", "map" or "inspection list"
    } rows[] = {
        {"cabinet with a photograph", kCabinet, "BTNV", false, {"key-9", "new"}, "BTNV_UpdateCheckListData",
         "Đã lưu tủ.", "list"},
        {"manhole point", kManhole, "KSNV", false, {"key-9"}, "KSNV_UpdateCheckInListData", "Đã lưu điểm.", "map"},
        {"closure with a photograph", kClosure, "KSNV", false, {"key-9", "new"}, "KSNV_UpdateCheckListData",
         "Đã lưu măng xông.", "list"},
        {"cable point", kCable, "BTNV", false, {"key-9"}, "BTNV_UpdateCheckInListData", "Đã lưu điểm cáp.", "map"},
        {"new cable point with a photograph", kCable, "KSNV", true, {"key-9", "new"}, "KSNV_AddCheckInListData",
         "Đã tạo điểm.", "map"},
        {"ad-hoc closure survey", kClosure, "TaoCaKhaoSat", false, {"key-9"}, "KSNV_AddCheckListData",
         "Đã tạo khảo sát.", "inspection list"},
    };
    for (const auto& r : rows) {
        setMode(r.mode);
        ShareData::instance()->setIsCreatePoint(r.newPoint);
        ShareData::instance()->ngoaiViProxy()->setType(r.screen.category);
        openPoint("P1", "HB-1", objtest::kNear, r.screen.category);
        backend.on("POST", "/files/upload", hubtest::stored("k-new"));
        backend.on("POST", op(r.operation), FakeResponse::json(FakeBackend::envelope("0", r.outcome)));
        loadChecklist(r.screen.category, r.lastSlots);
        // Both ways of opening set container, which the submission helper needs to try the menu
        // while the send is out.
        auto screen = r.mode == "TaoCaKhaoSat" ? openAdHoc(r.screen) : openInMenu(r.screen);

        testenv::SubmissionRow row;
        row.name = r.name;
        row.heldPath = op(r.operation);
        // press is not used here because it settles after the answer. This action ends as soon as
        // the confirmation is given, leaving the helper in control of the time in which the answer
        // is held.
        row.send = [&] {
            screen->btnUpload()->sendActionsForControlEvents(UIControlEventTouchUpInside);
            settle();
            // With no alert up, the comparison runs against an empty message and fails cleanly,
            // where reading the missing alert directly would not.
            ASSERT_EQ(driver.topAlert().value_or(AlertInfo{}).message, Final::kConfirmUpload);
            driver.pressAlertButton("Đồng ý");
        };
        // Goes through the driver as a real tap would, so the running submission has the chance to
        // refuse it.
        row.sendAgain = [&] { testenv::expectRefusedBySubmission(driver.tapView(screen->btnUpload()), "a second start"); };
        row.outcome = r.outcome;
        row.afterOutcome = [&] {
            if (r.endsOn == "inspection list") {
                // The held banner's list may be presented by now: the
                // survey's own stack is what must be gone.
                EXPECT_FALSE(navigation->presentingViewController()) << "the survey's stack is gone";
                auto centre = std::dynamic_pointer_cast<UINavigationController>(container->centerViewController());
                ASSERT_TRUE(centre);
                EXPECT_EQ(centre->topViewController()->screenName(), "MainKiemSoatNgoaiViViewController");
                return;
            }
            auto top = navigation->topViewController();
            // The cast gives both branches of the conditional the same pointer type. The list is
            // the first controller of the stack that openInMenu built.
            EXPECT_EQ(top, r.endsOn == "map" ? std::static_pointer_cast<UIViewController>(taskMap)
                                             : navigation->viewControllers().front());
            if (r.endsOn == "map") {
                EXPECT_EQ(taskMap->uploadSuccess, "Upload");
            }
        };
        testenv::expectOneSubmission({backend, driver, *container}, row);
    }
}

// A cabinet's checklist with a photograph stored by an earlier try and one
// left, sent; the person gives the session up ("Huỷ" on the probe's prompt)
// while the photograph left is out, and someone signs in on the sign-in
// screen. The same person: the send goes on in the new session and ends on
// the task list, nothing kept. Another person: nothing more goes, nothing of
// it shows, and once the photograph out was answered the checklist is kept
// for later as "Upload sau" keeps it: both stored photographs as their links.
TEST_F(ObjectChecklistFinalStepTest, ASendOutWhenAnotherPersonSignsInStopsAndItsChecklistIsKeptForLater) {
    const std::string post = op("BTNV_UpdateCheckListData");
    // The same person goes first, and that pass must leave nothing in the store. The second pass
    // then expects exactly one kept row, so its count depends on this order.
    for (bool samePerson : {true, false}) {
        setMode("BTNV");
        ShareData::instance()->setIsCreatePoint(false);
        ShareData::instance()->ngoaiViProxy()->setType(kCabinet.category);
        openPoint("P1", "HB-1", objtest::kNear, kCabinet.category);
        backend.on("POST", "/files/upload", hubtest::stored("k-new"));
        backend.on("POST", post, testenv::envelopeAnswer("0", "Đã lưu tủ."));
        loadChecklist(kCabinet.category, {"key-9", "new"});
        auto screen = openInMenu(kCabinet);
        backend.clearRequests();

        testenv::SubmissionRow row;
        row.name = "cabinet with a photograph left";
        // The file upload is held and not the checklist. The sign-in therefore falls between the
        // two requests, where a stop can still prevent the checklist from going out.
        row.heldPath = "/files/upload";
        row.outcome = "Đã lưu tủ.";
        row.send = [&] {
            screen->btnUpload()->sendActionsForControlEvents(UIControlEventTouchUpInside);
            settle();
            ASSERT_EQ(driver.topAlert().value_or(AlertInfo{}).message, Final::kConfirmUpload);
            driver.pressAlertButton("Đồng ý");
        };
        // Checked when the same person returns: the send was taken up where it stood, so neither
        // the photograph nor the checklist may appear twice among the requests.
        row.afterOutcome = [&] {
            EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 1u) << "the photograph went once";
            EXPECT_EQ(backend.requestsTo("POST", post).size(), 1u) << "the checklist went once";
            EXPECT_EQ(navigation->topViewController(), navigation->viewControllers().front()) << "the task list";
            EXPECT_TRUE(taskRows(kCabinet.category).empty()) << "a checklist that went is not kept";
        };
        // Checked when another person signs in. The photograph's answer still counts: slot 1 was
        // new when the send began and must be kept as "k-new", so that a later send need not
        // upload it again.
        auto kept = [&] {
            SCOPED_TRACE("what the stopped send carried");
            EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 1u) << "only the photograph out went";
            EXPECT_TRUE(backend.requestsTo("POST", post).empty()) << "the checklist never went";
            auto rows = taskRows(kCabinet.category);
            // Fatal, because the row is read by index on the next lines.
            ASSERT_EQ(rows.size(), 1u) << "the checklist is kept for later";
            EXPECT_EQ(rows[0].typeChecklist(), "BTNV");
            auto images = json::parse(rows[0].dataJson()).at("data").at(2).at("data1").at(0).at("images");
            ASSERT_EQ(images.size(), 2u);
            EXPECT_EQ(images.at(0).value("link", ""), "key-9") << "the stored photograph is kept as its link";
            EXPECT_EQ(images.at(1).value("link", ""), "k-new")
                << "the photograph out, stored by the service after the sign-in, is kept as its link";
        };
        testenv::expectSendWhenSomeoneSignsIn({backend, driver, *container}, row, samePerson, kept);
        // A row that failed may leave its send out: the next starts on nothing of it.
        if (HasFailure()) return;
        // Takes the old stack out of the window so that the second pass does not start with the
        // first one's screens still showing.
        window->setRootViewController(nullptr);
        settle();
    }
}

// The ad-hoc cabinet survey, presented over the side menu, sent while the
// person gives the session up ("Huỷ" on the probe's prompt); the same person
// signs in again before or after the answer. The sign-in screen closes the
// survey; once it has gone the survey is back with its steps and what was
// filled in. Accepted, its outcome leaves for a new inspection list;
// refused, its text shows over it; answered "session lost", it says nothing
// was sent. Sent again, only the checklist goes, with the key of the
// photograph already stored.
TEST_F(ObjectChecklistFinalStepTest, AnAdHocCabinetSurveyOfASessionGivenUpKeepsWhatItCarried) {
    // Three answers, each run with the sign-in before and after the answer, make six runs. leaves
    // tells an accepted survey, whose stack goes, from the two that must come back for another
    // try.
    struct Case {
        const char* name;
        FakeResponse answer;
        std::string outcome;
        bool leaves;
    };
    const std::string post = op("KSNV_AddCheckListData");
    const std::vector<Case> cases = {
        {"accepted", testenv::envelopeAnswer("0", "Đã tạo khảo sát tủ."), "Đã tạo khảo sát tủ.", true},
        {"refused", testenv::envelopeAnswer("5", "Tủ đang được khảo sát"), "Tủ đang được khảo sát", false},
        {"answered session lost", testenv::envelopeAnswer("3", "Hết phiên làm việc"), Submission::kNotSentMessage,
         false},
    };
    for (const auto& c : cases) {
        for (bool signInFirst : {false, true}) {
            setMode("TaoCaKhaoSat");
            ShareData::instance()->setIsCreatePoint(false);
            ShareData::instance()->ngoaiViProxy()->setType(kCabinet.category);
            openPoint("P1", "HB-1", objtest::kNear, kCabinet.category);
            backend.on("POST", "/files/upload", hubtest::stored("k-new"));
            backend.on("POST", post, c.answer);
            loadChecklist(kCabinet.category, {"key-9", "new"});
            auto screen = openAdHoc(kCabinet);
            // Remembers the stack that was presented. After the sign-in screen has closed it, the
            // test compares against this very object to show the survey came back with its steps
            // and was not rebuilt.
            auto survey = navigation;
            backend.clearRequests();

            testenv::SubmissionRow row;
            row.name = c.name;
            // The checklist is the held request, so the photograph has been uploaded and its key
            // received by the time the session is given up. The later try depends on that key.
            row.heldPath = post;
            row.outcome = c.outcome;
            row.send = [&] {
                screen->btnUpload()->sendActionsForControlEvents(UIControlEventTouchUpInside);
                settle();
                ASSERT_EQ(driver.topAlert().value_or(AlertInfo{}).message, Final::kConfirmUpload);
                driver.pressAlertButton("Đồng ý");
            };
            row.sendAgain = [&] {
                testenv::expectRefusedBySubmission(driver.tapView(screen->btnUpload()), "a second start");
            };
            row.afterOutcome = [&] {
                SCOPED_TRACE("what went and what is left");
                EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 1u) << "the photograph went once";
                ASSERT_EQ(backend.requestsTo("POST", post).size(), 1u) << "the survey went once";
                if (c.leaves) {
                    // This name has no branch of its own in expectEndedOn and falls to the final
                    // one, which checks the menu's centre.
                    expectEndedOn("inspection list", screen);
                    return;
                }
                ASSERT_EQ(container->presentedViewController(), survey) << "the survey is back";
                ASSERT_EQ(survey->topViewController(), screen) << "on the step that sent";
                // Replaces the refusing answer for the second try. The requests are not cleared,
                // so the counts below include the first send.
                backend.on("POST", post, testenv::envelopeAnswer("0", "Xong"));
                EXPECT_EQ(press(screen->btnUpload()), Final::kConfirmUpload);
                // A fatal failure inside the helper would end just the helper. The wrapper stops
                // this lambda too, before it reads requests that may not exist.
                ASSERT_NO_FATAL_FAILURE(testenv::expectAlertOnTopAlone(driver, "Xong", " sent again"));
                EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 1u) << "no photograph goes twice";
                auto posts = backend.requestsTo("POST", post);
                // Two posts: the held one from the first try and the one just sent. Index 1 is
                // therefore the repeat.
                ASSERT_EQ(posts.size(), 2u);
                EXPECT_NE(posts[1].body.find("k-new"), std::string::npos) << "the stored photograph's key goes";
                ASSERT_TRUE(driver.pressAlertButton("OK"));
                settle();
            };
            testenv::expectSendOfAGivenUpSession({backend, driver, *container}, row, signInFirst);
            // The survey may still be presented, depending on how the run ended, and a presented
            // stack has to go before the window is emptied for the next run.
            if (container->presentedViewController()) container->dismissViewControllerAnimated(false);
            window->setRootViewController(nullptr);
            settle();
        }
    }
}

// The cabinet's and the closure's checklist sent from the last step, as its
// answer can come: one outcome at a time, the re-sign-in prompt of a lost
// session included (the same offer the kept task's upload makes), and the
// submission lasts until the last is answered.
struct FinalStepAnswer {
    // The answer to give together with the alerts expected from it, in the order they should
    // appear.
    testenv::SendAnswer answer;
    FinalCase screen;
    std::string operation;
    // GoogleTest finds this by argument lookup and uses it when it prints a parameter, so a
    // failure names the category and the answer instead of showing raw bytes.
    friend void PrintTo(const FinalStepAnswer& c, std::ostream* out) { *out << c.screen.category << " " << c.answer.name; }
};

// Combines the fixture's openers with GoogleTest's parameter interface, so these tests share the
// setup of the plain ones.
class ObjectChecklistFinalStepAnswerTest : public ObjectChecklistFinalStepTest,
                                           public ::testing::WithParamInterface<FinalStepAnswer> {};

TEST_P(ObjectChecklistFinalStepAnswerTest, ShowsOneOutcomeAtATime) {
    const auto& c = GetParam();
    setMode("KSNV");
    ShareData::instance()->setIsCreatePoint(false);
    ShareData::instance()->ngoaiViProxy()->setType(c.screen.category);
    openPoint("P1", "HB-1", objtest::kNear, c.screen.category);
    backend.on("POST", op(c.operation), c.answer.answer);
    // Needed for the lost session, where "Thử Lại" sends the sign-in again. The refusal row does
    // not call on it.
    backend.on("POST", op("Login"), testenv::signInAccepted());
    loadChecklist(c.screen.category, {"key-9"});
    auto screen = openInMenu(c.screen);
    testenv::expectOutcomesInTurn({backend, driver, *container}, op(c.operation),
                                  [&] {
                                      screen->btnUpload()->sendActionsForControlEvents(UIControlEventTouchUpInside);
                                      settle();
                                      ASSERT_EQ(driver.topAlert().value_or(AlertInfo{}).message, Final::kConfirmUpload);
                                      ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
                                  },
                                  c.answer.outcomes);
    // Signing in again must not repeat the checklist by itself, so one request is expected for the
    // lost session as well.
    EXPECT_EQ(backend.requestsTo("POST", op(c.operation)).size(), 1u) << "sent once";
    // The last expected button tells the rows apart: "Thử Lại" means the session was lost, and the
    // sign-in checks make sense there alone.
    if (c.answer.outcomes.back().button == "Thử Lại") {
        EXPECT_EQ(backend.requestsTo("POST", op("Login")).size(), 1u) << "the sign-in went again";
        EXPECT_EQ(navigation->topViewController(), screen) << "the step stays for a new try";
    }
}

// Two screens times two answers give four rows, both screens using the same operation in mode
// "KSNV".
std::vector<FinalStepAnswer> finalStepAnswers() {
    std::vector<FinalStepAnswer> rows;
    for (const auto& screen : {kCabinet, kClosure}) {
        // The element type is spelt out so that the nested braces can build each answer. The
        // temporary vector lives until the loop over it ends.
        for (const testenv::SendAnswer& answer : std::vector<testenv::SendAnswer>{
                 {"refusal", testenv::envelopeAnswer("5", "Checklist đã khoá."), {{"Checklist đã khoá.", "OK"}}},
                 // "Thử Lại" signs in again (accepted): nothing more is shown.
                 {"session lost", testenv::envelopeAnswer("3", "Hết phiên làm việc"),
                  {{"Hết phiên làm việc", "Thử Lại"}}},
             })
            rows.push_back({answer, screen, "KSNV_UpdateCheckListData"});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, ObjectChecklistFinalStepAnswerTest, ::testing::ValuesIn(finalStepAnswers()),
                         [](const ::testing::TestParamInfo<FinalStepAnswer>& info) {
                             // Wraps the inner answer in a parameter info of its own type so the
                             // shared naming function can be reused. The category goes in front
                             // because both screens have the same two answers, and GoogleTest
                             // requires unique names.
                             return info.param.screen.category + testenv::sendAnswerName(
                                                                     ::testing::TestParamInfo<testenv::SendAnswer>(
                                                                         info.param.answer, info.index));
                         });

// Each send of the last step answered without a message (or with the
// service's "(null)"): the outcome still says what happened, and once it was
// answered a success ends the step where that send ends it, a refusal keeps
// the step for another try. A point's refusal says nothing of the answer
// (the step ends the send quietly), so the points have success rows only.
struct FinalStepUnsaidAnswer {
    // Ties one kind of send to one answer without a usable message. The case brings the code and
    // message to send back, the text that should be shown and whether the answer counts as a
    // success.
    const char* send;
    FinalCase screen;
    std::string mode;
    bool newPoint;
    std::string operation;
    std::string endsOn;  // a success's end: "list", "map" or "inspection list"
    testenv::UnsaidAnswerCase answer;
    // Prints the send and the answer by name, as both are needed to recognise a failing row.
    friend void PrintTo(const FinalStepUnsaidAnswer& c, std::ostream* out) { *out << c.send << " " << c.answer.name; }
};

class ObjectChecklistFinalStepUnsaidAnswerTest : public ObjectChecklistFinalStepTest,
                                                 public ::testing::WithParamInterface<FinalStepUnsaidAnswer> {};

TEST_P(ObjectChecklistFinalStepUnsaidAnswerTest, ReadsAsWhatHappened) {
    const auto& c = GetParam();
    setMode(c.mode);
    ShareData::instance()->setIsCreatePoint(c.newPoint);
    // Reset so that both endings can be judged: a refusal must leave it at "false", and a success
    // that ends on the list must turn it to "true".
    ShareData::instance()->ngoaiViProxy()->setFlagUploadChecklist_success("false");
    openPoint("P1", "ULS - 1", kNear, c.screen.category);
    loadChecklist(c.screen.category, {"key-9"});
    backend.on("POST", op(c.operation), testenv::envelopeAnswer(c.answer.code, c.answer.message));
    auto screen = c.mode == "TaoCaKhaoSat" ? openAdHoc(c.screen) : open(c.screen);
    EXPECT_EQ(press(screen->btnUpload()), Final::kConfirmUpload);
    ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }));
    settle();
    ASSERT_EQ(backend.requestsTo("POST", op(c.operation)).size(), 1u);
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, c.answer.shown);
    ASSERT_EQ(alert->buttons.size(), 1u);
    ASSERT_TRUE(driver.pressAlertButton(alert->buttons.front()));
    settle();
    EXPECT_FALSE(driver.topAlert()) << "one outcome";
    // The submission has to end with the answered outcome. One still running would block the next
    // send.
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_FALSE(screen->hud()) << "the overlay always comes down";
    // The case decides which ending applies. A refusal must also leave the upload flag alone,
    // since the list would otherwise be told of an upload that was refused.
    if (!c.answer.accepted) {
        EXPECT_EQ(navigation->topViewController(), screen) << "the step stays for another try";
        EXPECT_EQ(ShareData::instance()->ngoaiViProxy()->flagUploadChecklist_success(), "false");
    } else {
        expectEndedOn(c.endsOn, screen);
    }
}

// Crosses each send with the answers that suit it. A send with refusalsShown takes the full set;
// the two point sends take the successes, because this suite waits for an alert and a refused
// point shows none.
std::vector<FinalStepUnsaidAnswer> finalStepUnsaidAnswers() {
    struct Send {
        const char* name;
        FinalCase screen;
        std::string mode;
        bool newPoint;
        std::string operation, endsOn;
        bool refusalsShown;
    } sends[] = {
        {"cabinet", kCabinet, "BTNV", false, "BTNV_UpdateCheckListData", "list", true},
        {"closure", kClosure, "KSNV", false, "KSNV_UpdateCheckListData", "list", true},
        {"manhole point", kManhole, "KSNV", false, "KSNV_UpdateCheckInListData", "map", false},
        {"new cable point", kCable, "KSNV", true, "KSNV_AddCheckInListData", "map", false},
        {"ad-hoc cabinet survey", kCabinet, "TaoCaKhaoSat", false, "KSNV_AddCheckListData", "inspection list", true},
    };
    std::vector<FinalStepUnsaidAnswer> rows;
    for (const auto& send : sends)
        for (const auto& answer : send.refusalsShown ? testenv::unsaidAnswers() : testenv::unsaidSuccesses())
            rows.push_back({send.name, send.screen, send.mode, send.newPoint, send.operation, send.endsOn, answer});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EachSend, ObjectChecklistFinalStepUnsaidAnswerTest,
                         ::testing::ValuesIn(finalStepUnsaidAnswers()),
                         [](const ::testing::TestParamInfo<FinalStepUnsaidAnswer>& info) {
                             // The send's name is part of the test name because the same answers
                             // recur for several sends. caseName turns the joined text, spaces
                             // included, into the name GoogleTest is given.
                             return testenv::caseName((std::string(info.param.send) + " " + info.param.answer.name)
                                                          .c_str());
                         });
