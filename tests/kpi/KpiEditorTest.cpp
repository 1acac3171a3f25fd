// The two-step ticket editor: the classification, the entries, the status
// rule and the save.
#include <cmath>

#include "foundation/registries/ShareData.h"
#include "kpi/UpdateWorkKPIUserController.h"
#include "kpi/UpdateWorkKPIUserLastStepController.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "tests/kpi/KpiSendAnswers.h"
#include "tests/kpi/KpiTestSupport.h"
#include "tests/support/SubmissionChecks.h"

using nlohmann::json;

namespace {

const std::string kKpiOptions = std::string(kpitest::kBase) + "KPI_OptionRes/";

// The editor's two steps and the tests all work on this one shared ticket, so a value entered on a
// screen can be checked here without asking the screen.
std::shared_ptr<DetailTickitModel> kpiEditedTicket() { return ShareData::instance()->detailTickitModel(); }

// Serves the option lists the first step loads. Job lists hang on the job group: group 11 has two
// jobs and group 12 none, which gives the tests both a job to preselect and the empty case.
// Helpers open either step in a given mode; a test must put its ticket into ShareData first,
// because the screens take it from there.
class KpiEditorTest : public KpiTest {
protected:
    void SetUp() override {
        KpiTest::SetUp();
        storeUser("2");
        backend.onGetPrefix(kKpiOptions + "groupName", kpitest::answer(kpitest::options({{"1", "Nhóm 1"}, {"2", "Nhóm 2"}})));
        backend.onGetPrefix(kKpiOptions + "jobGroup", kpitest::answer(kpitest::options({{"11", "Bảo trì"}, {"12", "Sự cố"}})));
        backend.onGetPrefix(kKpiOptions + "jobTilte/11", kpitest::answer(kpitest::options({{"111", "Tập điểm"}, {"112", "Tủ"}})));
        backend.onGetPrefix(kKpiOptions + "jobTilte/12", kpitest::answer(json::array()));
        backend.onGetPrefix(kKpiOptions + "methodReceive",
                            kpitest::answer(kpitest::options({{"1", "A"}, {"2", "B"}, {"9", "C"}})));
    }

    std::shared_ptr<UpdateWorkKPIUserController> openFirstStep(const std::string& mode) {
        auto editor = std::make_shared<UpdateWorkKPIUserController>();
        editor->setActionType(mode);
        show(editor);
        settle();
        return editor;
    }

    // The stack is three screens deep on purpose. Its size afterwards tells what a save did: 1
    // means back to the root, 2 means back one screen, 3 means the step is still open.
    std::shared_ptr<UpdateWorkKPIUserLastStepController> openLastStep(const std::string& mode) {
        auto root = std::make_shared<UIViewController>();
        auto list = std::make_shared<UIViewController>();
        auto last = std::make_shared<UpdateWorkKPIUserLastStepController>();
        last->setActionType(mode);
        show({root, list, last});
        return last;
    }
};

}  // namespace

TEST_F(KpiEditorTest, CreateFillsTheFirstChoicesAndTheInitiativeMethod) {
    for (const char* mode : {"insert", "Insert_from_listtickit"}) {
        // A fresh ticket for each mode, so the second round cannot pass on values the first one
        // filled in.
        ShareData::instance()->setDetailTickitModel(std::make_shared<DetailTickitModel>());
        auto editor = openFirstStep(mode);
        auto ticket = kpiEditedTicket();
        EXPECT_EQ(editor->title(), "Tạo mới công việc");
        // Nothing was picked, so each list's first entry is taken. The job follows from the job
        // group: 11 leads to the list with 111, whose name "Tập điểm" also completes the title "Số
        // Tập điểm".
        EXPECT_EQ(ticket->idGroup(), std::optional<std::string>("1"));
        EXPECT_EQ(ticket->idJobGroup(), std::optional<std::string>("11"));
        EXPECT_EQ(ticket->jobID(), std::optional<std::string>("111"));
        EXPECT_EQ(ticket->workNumTitle(), "Số Tập điểm");
        EXPECT_EQ(ticket->assignBy(), "boss@operator.invalid");
        // C, the last method, is the initiative one.
        EXPECT_TRUE(editor->initiativeCheckBox()->isChecked());
        EXPECT_EQ(ticket->jobMode(), 1);
        EXPECT_EQ(ticket->methodReceive(), 9);
        EXPECT_EQ(editor->personGiveJobButton()->currentTitle(), "C");
        // With the initiative box checked there is just one possible method, so its button shows C
        // but offers no choice.
        EXPECT_FALSE(editor->personGiveJobButton()->isEnabled());
        EXPECT_TRUE(editor->viewjobMode()->isHidden());
        EXPECT_EQ(editor->heightViewConstraint()->constant(), 580);
        // Passive offers A and B.
        ASSERT_TRUE(driver.tap("passiveCheckBox"));
        settle();
        // Switching to passive must also replace the method: 9 belongs to the initiative choice,
        // so the ticket falls back to the first passive one, 1 (A). The passive list is the loaded
        // one without its last entry, two of three.
        EXPECT_EQ(ticket->jobMode(), 2);
        EXPECT_EQ(ticket->methodReceive(), 1);
        EXPECT_EQ(editor->personGiveJobButton()->currentTitle(), "A");
        EXPECT_FALSE(editor->initiativeCheckBox()->isChecked());
        EXPECT_EQ(editor->methodReceiveValueLabel()->text(), "boss@operator.invalid");
        EXPECT_EQ(editor->heightViewJobModConstraint()->constant(), 90);
        ASSERT_EQ(editor->arrayListMethodReceviePassive().size(), 2u);
        EXPECT_EQ(editor->arrayListMethodReceviePassive()[1]->p_Name(), "B");
    }
}

TEST_F(KpiEditorTest, AnotherJobGroupReplacesTheJobOrClearsIt) {
    ShareData::instance()->setDetailTickitModel(std::make_shared<DetailTickitModel>());
    auto editor = openFirstStep("insert");
    auto ticket = kpiEditedTicket();
    auto option = [](const std::string& id, const std::string& name) {
        auto record = std::make_shared<ProjectObjRecord>();
        record->setP_ID(id);
        record->setP_Name(name);
        return record;
    };
    // Calls the handler for a picked option directly, with the list's name telling it which choice
    // was made. Job group 12 has no jobs, so the earlier job 111 must be dropped; keeping it would
    // pair a job with a group it does not belong to.
    editor->InfoViewTD(option("12", "Sự cố"), "jobGroup");
    settle();
    EXPECT_EQ(ticket->idJobGroup(), std::optional<std::string>("12"));
    EXPECT_FALSE(ticket->jobID().has_value());
    EXPECT_EQ(editor->nameJobDoingButton()->currentTitle(), "Không có dữ liệu trả về");
    // Without a job the next step stays closed, and the user gets a message instead.
    ASSERT_TRUE(driver.tap("nextStepbutton"));
    settle();
    EXPECT_EQ(alertText(), "Thông Báo / Vui lòng kiểm tra lại thông tin");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    // Going back to group 11 loads its jobs again and takes the first, just as on opening, which
    // makes the ticket complete for the next step.
    editor->InfoViewTD(option("11", "Bảo trì"), "jobGroup");
    settle();
    EXPECT_EQ(ticket->jobID(), std::optional<std::string>("111"));
    EXPECT_EQ(editor->nameJobDoingButton()->currentTitle(), "Tập điểm");
    // Choosing a group leaves the job group and job alone.
    editor->InfoViewTD(option("2", "Nhóm 2"), "groupName");
    EXPECT_EQ(ticket->idGroup(), std::optional<std::string>("2"));
    EXPECT_EQ(ticket->jobID(), std::optional<std::string>("111"));
    ASSERT_TRUE(driver.tap("nextStepbutton"));
    settle();
    EXPECT_NE(std::dynamic_pointer_cast<UpdateWorkKPIUserLastStepController>(topScreen()), nullptr);
}

TEST_F(KpiEditorTest, ViewDisablesTheChoicesButNextOpensTheLastStep) {
    auto ticket = DetailTickitModel::parseDataWith(kpitest::ticket("5", "5"));
    // Passive with the second method. Creating a ticket would fall back to method 1, so the value
    // 2 surviving below shows that opening for viewing does not overwrite what the ticket holds.
    ticket->setJobMode(2);
    ticket->setMethodReceive(2);
    ShareData::instance()->setDetailTickitModel(ticket);
    auto editor = openFirstStep("View");
    EXPECT_EQ(editor->title(), "Chi tiết công việc");
    EXPECT_EQ(editor->tickitIdLabel()->text(), "KPI-5");
    for (const auto& combo : {editor->groupNameButton(), editor->gruopWorkButton(), editor->nameJobDoingButton(),
                              editor->personGiveJobButton()})
        EXPECT_FALSE(combo->isEnabled());
    EXPECT_FALSE(editor->initiativeCheckBox()->isEnabled());
    EXPECT_TRUE(editor->passiveCheckBox()->isChecked());
    EXPECT_EQ(editor->personGiveJobButton()->currentTitle(), "B");
    EXPECT_EQ(ticket->methodReceive(), 2);
    EXPECT_TRUE(editor->nextStepbutton()->isEnabled());
    ASSERT_TRUE(driver.tap("nextStepbutton"));
    settle();
    auto last = std::dynamic_pointer_cast<UpdateWorkKPIUserLastStepController>(topScreen());
    ASSERT_NE(last, nullptr);
    // The mode travels with the navigation. The last step needs it to hide its confirm button and
    // lock the slider; otherwise a viewed ticket could be changed there.
    EXPECT_EQ(last->actionType(), "View");
    EXPECT_TRUE(last->conformButton()->isHidden());
    EXPECT_FALSE(last->workProgressSlider()->isEnabled());
}

TEST_F(KpiEditorTest, StatusRuleByModeCurrentStatusAndProgress) {
    struct Case {
        const char* mode;
        const char* status;
        float progress;
        int64_t sent;
    };
    // Below 100 the status sent is 1 in the rows shown. At 100 it depends on the mode and the
    // current status: creating sends 3, updating a ticket of status 4 or 2 sends 2, and updating
    // one of status 3 or 1 sends 3. The pair "update", "4" at 100 and at 50 shows that progress is
    // looked at before the current status.
    std::vector<Case> cases = {{"insert", "0", 100, 3}, {"insert", "0", 99, 1},  {"Insert_from_listtickit", "0", 100, 3},
                               {"update", "4", 100, 2}, {"update", "4", 50, 1},  {"update", "2", 100, 2},
                               {"update", "3", 100, 3}, {"update", "1", 100, 3}};
    for (const auto& c : cases) {
        auto ticket = DetailTickitModel::parseDataWith(kpitest::ticket("31", c.status));
        ShareData::instance()->setDetailTickitModel(ticket);
        auto last = openLastStep(c.mode);
        // Sliding stores the progress in the ticket, from which the body is then built; no request
        // is sent for these checks.
        ASSERT_TRUE(driver.slide("workProgressSlider", c.progress));
        auto body = json::parse(last->createJsonUpdate());
        EXPECT_EQ(body["status"], json(c.sent)) << c.mode << " " << c.status << " " << c.progress;
    }
}

TEST_F(KpiEditorTest, CreateBodyHasTheSeventeenKeysWithTheirTypes) {
    auto ticket = DetailTickitModel::parseDataWith(kpitest::ticket("31", "1"));
    ShareData::instance()->setDetailTickitModel(ticket);
    auto last = openLastStep("insert");
    // The fraction is cut, not rounded: 57.8 is stored and sent as 57.
    ASSERT_TRUE(driver.slide("workProgressSlider", 57.8f));
    EXPECT_EQ(last->statusLabel()->text(), "Đang làm");
    EXPECT_EQ(ticket->workProgress(), 57);
    auto body = json::parse(last->createJsonUpdate());
    // The size has to be checked before the lookups below, because operator[] on a non-const json
    // adds a null member for a key that is absent.
    EXPECT_EQ(body.size(), 17u);
    // The ticket was parsed with id 31, yet creating sends 0. Updating sends the ticket's own id.
    EXPECT_EQ(body["id"], json(0));
    EXPECT_EQ(body["rating"], json(0));
    // Group, job and job group are held as text in the ticket but go out as numbers; json(111)
    // would not equal the text "111".
    EXPECT_EQ(body["group"], json(1));
    EXPECT_EQ(body["jobID"], json(111));
    EXPECT_EQ(body["jobGroup"], json(11));
    EXPECT_EQ(body["workProgress"], json(57));
    EXPECT_EQ(body["workNum"], json(0));
    EXPECT_EQ(body["workloadNum"], json(0));
    EXPECT_EQ(body["execTime"], json(""));
    EXPECT_TRUE(body["assignBy"].is_string());
    EXPECT_TRUE(body["distance"].is_string());
    EXPECT_TRUE(body["note"].is_string());
    EXPECT_TRUE(body["jobMode"].is_number_integer());
    EXPECT_TRUE(body["methodReceive"].is_number_integer());
    EXPECT_EQ(body["fromDate"], body["toDate"]);
    ASSERT_TRUE(driver.slide("workProgressSlider", 100));
    EXPECT_EQ(last->statusLabel()->text(), "Hoàn thành");
}

TEST_F(KpiEditorTest, TapOnTheSliderTrackSetsTheValueWithoutStoringIt) {
    ShareData::instance()->setDetailTickitModel(DetailTickitModel::parseDataWith(kpitest::ticket("31", "1")));
    auto last = openLastStep("update");
    auto slider = last->workProgressSlider();
    // A known width makes the expected values exact: a tap at x = 150 of 200 gives 75. A tap at
    // 260 lies beyond the track and is held at 100.
    slider->setFrame(CGRectMake(0, 0, 200, 30));
    ASSERT_EQ(slider->gestureRecognizers().size(), 1u);
    for (const auto& [x, value] : std::vector<std::pair<CGFloat, float>>{{150, 75}, {260, 100}, {0, 0}}) {
        slider->gestureRecognizers()[0]->simulateTouchOn(slider, CGPointMake(x, 10));
        settle();
        EXPECT_EQ(slider->value(), value) << x;
    }
    // Unlike a slide, a tap moves the slider but leaves the ticket's progress at its former 40.
    EXPECT_EQ(kpiEditedTicket()->workProgress(), 40);
}

TEST_F(KpiEditorTest, FieldsTakeSevenCharactersAndTheNote254) {
    ShareData::instance()->setDetailTickitModel(std::make_shared<DetailTickitModel>());
    auto last = openLastStep("insert");
    auto field = last->workNumTextField();
    field->setText("1234567");
    // A range of length 0 is an insertion: with seven characters present an eighth is refused.
    // Replacing one character by nothing is a deletion and must pass even in a full field, or the
    // user could not correct it.
    EXPECT_FALSE(last->shouldChangeCharactersInRange(field, NSRange{7, 0}, "8"));
    EXPECT_TRUE(last->shouldChangeCharactersInRange(field, NSRange{6, 1}, ""));
    field->setText("123");
    // The decision rests on the text before the edit, not on the resulting length: with three
    // characters present, inserting ten is allowed.
    EXPECT_TRUE(last->shouldChangeCharactersInRange(field, NSRange{3, 0}, "4567890123"));
    auto note = last->noteTextView();
    // The note's limit is tested on both sides: 253 characters take one more, 254 do not.
    note->setText(std::string(253, 'a'));
    EXPECT_TRUE(last->shouldChangeTextInRange(note, NSRange{253, 0}, "b"));
    note->setText(std::string(254, 'a'));
    EXPECT_FALSE(last->shouldChangeTextInRange(note, NSRange{254, 0}, "b"));
    // A field left empty is filled with "0", so there is always a number in it once editing ends.
    field->setText("");
    last->textFieldDidEndEditing(field);
    EXPECT_EQ(field->text(), "0");
}

TEST_F(KpiEditorTest, ProgressHundredNeedsTheCountsAndTime) {
    ShareData::instance()->setDetailTickitModel(DetailTickitModel::parseDataWith(kpitest::ticket("31", "1")));
    auto last = openLastStep("update");
    ASSERT_TRUE(driver.slide("workProgressSlider", 100));
    // A time of "0" counts as not filled in once the progress is 100. Between the two taps just
    // this field changes, so it alone decides whether the message or the question to confirm
    // appears.
    last->execTimeTextField()->setText("0");
    ASSERT_TRUE(driver.tap("conformButton"));
    settle();
    EXPECT_EQ(alertText(), "Thông Báo / Vui lòng kiểm tra lại thông tin");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    last->execTimeTextField()->setText("45");
    ASSERT_TRUE(driver.tap("conformButton"));
    settle();
    EXPECT_EQ(alertText(), "Thông Báo / Bạn có muốn cập nhật công việc ?");
}

TEST_F(KpiEditorTest, SaveLeavesOnlyAfterSuccess) {
    const std::string save = std::string(kpitest::kBase) + "KPI_UpdateTicket";
    struct Case {
        const char* mode;
        const char* code;
        size_t stackAfter;  // screens left on the stack after "OK"
    };
    // A successful create returns to the root, while a create started from the ticket list and an
    // update go back one screen. The refused update, code "5", keeps all three screens.
    for (const auto& c : std::vector<Case>{{"insert", "0", 1}, {"Insert_from_listtickit", "0", 2},
                                           {"update", "0", 2}, {"update", "5", 3}}) {
        backend.on("POST", save, kpitest::answer(nullptr, c.code, std::string("Kết quả ") + c.code));
        ShareData::instance()->setDetailTickitModel(DetailTickitModel::parseDataWith(kpitest::ticket("31", "1")));
        auto last = openLastStep(c.mode);
        last->execTimeTextField()->setText("30");
        ASSERT_TRUE(driver.tap("conformButton"));
        settle();
        // Confirming starts the request. The server's message is shown for success and refusal
        // alike, and the screen is left no earlier than its "OK".
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
        waitForRequests(backend.requestCount() + 1);
        EXPECT_EQ(alertText(), std::string("Thông Báo / Kết quả ") + c.code);
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
        EXPECT_EQ(navigation->viewControllers().size(), c.stackAfter) << c.mode << " " << c.code;
        if (c.stackAfter == 3) {
            // After a refusal the entries must still be there to be sent again.
            EXPECT_EQ(last->execTimeTextField()->text(), "30");
        }
    }
    // The last request comes from the refused update, so it carries the ticket's id 31 rather than
    // the 0 of a new ticket.
    auto body = json::parse(requestsTo("KPI_UpdateTicket").back().body);
    EXPECT_EQ(body["id"], json(31));
}

TEST_F(KpiEditorTest, ASlowNewTicketIsOneSubmissionAndLeavesOnceTheAnswerWasRead) {
    const std::string save = std::string(kpitest::kBase) + "KPI_UpdateTicket";
    backend.on("POST", save, kpitest::answer(nullptr, "0", "Tạo thành công"));
    ShareData::instance()->setDetailTickitModel(DetailTickitModel::parseDataWith(kpitest::ticket("31", "1")));
    auto last = openLastStep("insert");
    last->execTimeTextField()->setText("30");
    // Puts the navigation inside the side-menu container, which the shared submission check needs
    // besides the backend and the driver.
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();

    testenv::SubmissionRow row;
    row.name = "KPI new ticket";
    row.heldPath = save;
    // The row hands this screen's own steps to the shared check. They capture local objects by
    // reference, which holds because the check runs before the test returns.
    row.send = [&] {
        ASSERT_TRUE(driver.tap("conformButton"));
        settle();
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    };
    // A second tap while the answer is outstanding must be refused, otherwise one slow save could
    // create two tickets.
    row.sendAgain = [&] { testenv::expectRefusedBySubmission(driver.tap("conformButton"), "a second start"); };
    row.outcome = "Tạo thành công";
    // Creating with mode "insert" leaves the editor altogether, so the root is the single screen
    // remaining.
    row.afterOutcome = [&] { EXPECT_EQ(navigation->viewControllers().size(), 1u) << "back to the list's root"; };
    testenv::expectOneSubmission({backend, driver, *container}, row);
}

// The last step's save as a send read by the shared answer check: every
// answer shows one outcome at a time, the check's own alert and the
// re-sign-in prompt included; a refusal without a message still says what
// happened.
namespace {
// Inherits the editor fixture, so the option lists and the stored user are there for each answer
// as well.
class KpiLastStepAnswerTest : public KpiEditorTest, public ::testing::WithParamInterface<testenv::SendAnswer> {};

const std::string kKpiTicketSave = std::string(kpitest::kBase) + "KPI_UpdateTicket";

// The success text is passed in so that the shared list of answers expects this screen's own
// wording.
std::vector<testenv::SendAnswer> lastStepAnswers() { return kpitest::sendAnswers("Cập nhật thành công"); }
}  // namespace

TEST_P(KpiLastStepAnswerTest, ShowsOneOutcomeAtATime) {
    const auto& c = GetParam();
    backend.on("POST", kKpiTicketSave, c.answer);
    // Some answers lead to the re-sign-in prompt, and signing in from it needs a Login answer to
    // go on.
    backend.on("POST", std::string(kpitest::kBase) + "Login", testenv::signInAccepted());
    ShareData::instance()->setDetailTickitModel(DetailTickitModel::parseDataWith(kpitest::ticket("31", "1")));
    auto last = openLastStep("update");
    last->execTimeTextField()->setText("30");
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();
    // The sending steps are handed over as a function, and the outcomes are then expected one
    // after another on the path of the save.
    testenv::expectOutcomesInTurn({backend, driver, *container}, kKpiTicketSave,
                                  [&] {
                                      ASSERT_TRUE(driver.tap("conformButton"));
                                      settle();
                                      ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
                                  },
                                  c.outcomes);
}

// Makes a separate test of each answer, named by sendAnswerName, so a failure points at the answer
// that caused it.
INSTANTIATE_TEST_SUITE_P(EachAnswer, KpiLastStepAnswerTest, ::testing::ValuesIn(lastStepAnswers()),
                         testenv::sendAnswerName);

// The session given up ("Huỷ" on the probe's prompt) while an updated
// ticket is being saved: the sign-in screen takes typing and signs in at
// once; the save's own answer shows once the sign-in screen has gone, or,
// answered "session lost", ends the send with nothing shown and the
// entries kept on the last step, which sends them again.
TEST_F(KpiEditorTest, ASaveOfASessionGivenUpLetsTheSignInScreenInAndShowsItsOutcomeAfter) {
    struct Case {
        const char* name;
        FakeResponse answer;
        std::string outcome;  // "" for "session lost"
        size_t stackAfter;    // screens left once it was answered
    };
    // Success leaves the last step, so 2 screens remain. A refusal and a lost session both keep it
    // open with 3, the latter without any message.
    const std::vector<Case> cases = {
        {"accepted", kpitest::answer(nullptr, "0", "Cập nhật thành công"), "Cập nhật thành công", 2},
        {"refused", kpitest::answer(nullptr, "5", "Phiếu đã duyệt"), "Phiếu đã duyệt", 3},
        {"answered session lost", kpitest::answer(nullptr, "3", "Hết phiên làm việc"), "", 3},
    };
    for (const auto& c : cases) {
        // Each answer is played with both values of signInFirst, so 3 answers make 6 rounds.
        for (bool signInFirst : {false, true}) {
            // Has to be registered anew in each round: the resend further down replaces the answer
            // for this path with a success, which would otherwise reach the next round. The
            // requests are cleared too, since exactly one save is counted later.
            backend.on("POST", kKpiTicketSave, c.answer);
            backend.clearRequests();
            ShareData::instance()->setDetailTickitModel(DetailTickitModel::parseDataWith(kpitest::ticket("31", "1")));
            auto last = openLastStep("update");
            // These entries differ from what the ticket came with, so finding them in the body and
            // on the screen later proves they were kept.
            ASSERT_TRUE(driver.replaceText("execTimeTextField", "45"));
            ASSERT_TRUE(driver.replaceText("noteTextView", "Đã thay măng xông"));
            auto container = testenv::putInSideMenu(*window, navigation);
            settle();
            auto confirm = [&] {
                ASSERT_TRUE(driver.tap("conformButton"));
                settle();
                ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
            };
            testenv::SubmissionRow row;
            row.name = std::string("KPI ticket save, ") + c.name;
            row.heldPath = kKpiTicketSave;
            row.outcome = c.outcome;
            row.send = confirm;
            row.afterOutcome = [&] {
                // Exactly one save may have gone out by now, carrying the typed time and note, and
                // the session given up must not have caused a Login request.
                auto saves = requestsTo("KPI_UpdateTicket");
                ASSERT_EQ(saves.size(), 1u) << "one copy went";
                auto body = json::parse(saves[0].body);
                EXPECT_EQ(body["id"], json(31));
                EXPECT_EQ(body["execTime"], json("45"));
                EXPECT_EQ(body["note"], json("Đã thay măng xông"));
                EXPECT_TRUE(requestsTo("Login").empty()) << "no sign-in again";
                EXPECT_EQ(navigation->viewControllers().size(), c.stackAfter);
                // With the last step gone there is nothing to send again, so the accepted case
                // ends here.
                if (c.stackAfter != 3) return;
                // Nothing entered is lost: the same entries go again.
                ASSERT_EQ(navigation->topViewController(), last);
                EXPECT_EQ(last->execTimeTextField()->text(), "45");
                EXPECT_EQ(last->noteTextView()->text(), "Đã thay măng xông");
                backend.on("POST", kKpiTicketSave, kpitest::answer(nullptr, "0", "Cập nhật thành công"));
                // A failed ASSERT inside confirm returns from that lambda alone. This wrapper
                // passes the failure on, so the checks below do not run against a save that was
                // never sent.
                ASSERT_NO_FATAL_FAILURE(confirm());
                ASSERT_NO_FATAL_FAILURE(testenv::expectAlertOnTopAlone(driver, "Cập nhật thành công", " again"));
                saves = requestsTo("KPI_UpdateTicket");
                ASSERT_EQ(saves.size(), 2u);
                // The whole body is compared as text, so a field that changed between the two
                // sends would show up even if it is not checked by name above.
                EXPECT_EQ(saves[1].body, saves[0].body) << "the same entries";
                ASSERT_TRUE(driver.pressAlertButton("OK"));
                settle();
                // The resend succeeded, so the last step is popped and two of the three screens
                // remain, as after a save accepted at once.
                EXPECT_EQ(navigation->viewControllers().size(), 2u);
            };
            testenv::expectSendOfAGivenUpSession({backend, driver, *container}, row, signInFirst);
        }
    }
}
