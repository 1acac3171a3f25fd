// The map popups that send under their own overlay (the TD update, a port's
// and a core's status) and the survey shift of the object popup, each as one
// submission while its answer is slow.
#include <gtest/gtest.h>

#include "tests/map/PopupTestSupport.h"
#include "tests/support/SubmissionChecks.h"

namespace {

class PopupSubmissionTest : public PopupTest {
protected:
    testenv::SubmissionStage stage() { return {backend, driver, *menuContainer}; }
    // The TD popup ready for "Tạo ca khảo sát": a checklist chosen, its step
    // screen at hand, the object's information answered. The check-in's
    // path.
    std::string surveyShiftReady() {
        NSUserDefaults::standardUserDefaults().setString("checklistID", "901");
        registerFakeScreen("NgoaiViStep1ViewController");
        answer("GetTDPONInfo/", "0", "", R"({"Name":"TD/01"})");
        return op("KSNV_GetCheckiN/TD@01/2/10.500000/106.250000/901");
    }
    // The survey's first step, when it is the screen on top.
    static bool surveyStepOnTop() {
        auto navigation =
            std::dynamic_pointer_cast<UINavigationController>(UIApplication::sharedApplication().topMostViewController());
        return navigation && navigation->topViewController() &&
               navigation->topViewController()->screenName() == "NgoaiViStep1ViewController";
    }
    // The TD update form filled and a new position confirmed; none when a
    // step of it failed.
    std::shared_ptr<UpdateInfoPONViewController> tdFormReady() {
        std::shared_ptr<UpdateInfoPONViewController> ready;
        [&] {
            auto update = openTdUpdate(
                R"({"address":"12 Hàng Bài","idTru":"HKM/14","addressTru":"Trước số 12","latlng":"<null>"})");
            ASSERT_TRUE(update);
            ASSERT_TRUE(driver.tap("tdGPShtLbl"));
            ASSERT_TRUE(update->mapView_());
            ASSERT_TRUE(update->mapView_()->simulatePan(CLLocationCoordinate2D{21.5, 105.5}));
            ASSERT_TRUE(waitUntil(
                [&] { return update->pin() && update->pin()->position() == CLLocationCoordinate2D{21.5, 105.5}; }));
            ASSERT_TRUE(driver.tap("Cập nhật vị trí"));
            ready = update;
        }();
        return ready;
    }

    // A status chosen in the popup is sent; the popup leaves once its
    // answer was read.
    void expectStatusSubmission(const std::shared_ptr<InfoPonUpdateStatusViewController>& status,
                                const std::string& held, const std::string& outcome) {
        ASSERT_TRUE(status);
        testenv::SubmissionRow row;
        row.name = status->updateType();
        row.heldPath = held;
        row.send = [&] { ASSERT_TRUE(driver.selectRow("tbv_portList", 0, 1)); };
        row.sendAgain = [&] { status->didSelectRowAtIndexPath(status->tableView(), NSIndexPath{0, 2}); };
        row.outcome = outcome;
        row.afterOutcome = [&] { EXPECT_FALSE(PopupPresenter::isShown(status)) << "it leaves after the answer"; };
        testenv::expectOneSubmission(stage(), row);
    }
};

}  // namespace

TEST_F(PopupSubmissionTest, TheTdUpdateFailingWithStatus500IsShownAndTheFormIsKept) {
    backend.on("POST", op("BTNV_UpdateInfoTapDiem"), FakeResponse::withStatus(500));
    auto update = tdFormReady();
    ASSERT_TRUE(update);
    testenv::SubmissionRow row;
    row.name = "TD update";
    row.heldPath = op("BTNV_UpdateInfoTapDiem");
    row.send = [&] { ASSERT_TRUE(driver.tap("updateBtn")); };
    row.sendAgain = [&] { update->updateBtn_touchUpInside(); };
    row.outcome = NSError::errorWithDomain(HTTPErrorDomain, 500).localizedDescription();
    row.afterOutcome = [&] {
        EXPECT_TRUE(PopupPresenter::isShown(update)) << "the popup stays";
        EXPECT_FALSE(update->hud());
        ASSERT_TRUE(update->cell());
        EXPECT_EQ(update->cell()->dctdTxt()->text(), "12 Hàng Bài");
        EXPECT_EQ(update->cell()->tdGPShtLbl()->text(), "21.500000,105.500000");
    };
    testenv::expectOneSubmission(stage(), row);
}

TEST_F(PopupSubmissionTest, TheTdUpdateAcceptedClosesThePopupOnlyOnceTheAnswerWasRead) {
    backend.on("POST", op("BTNV_UpdateInfoTapDiem"), FakeResponse::json(FakeBackend::envelope("0", "Cập nhật thành công.")));
    auto update = tdFormReady();
    ASSERT_TRUE(update);
    testenv::SubmissionRow row;
    row.name = "TD update accepted";
    row.heldPath = op("BTNV_UpdateInfoTapDiem");
    row.send = [&] { ASSERT_TRUE(driver.tap("updateBtn")); };
    row.sendAgain = [&] { update->updateBtn_touchUpInside(); };
    row.outcome = "Cập nhật thành công.";
    row.afterOutcome = [&] { EXPECT_FALSE(PopupPresenter::isShown(update)); };
    testenv::expectOneSubmission(stage(), row);
}

TEST_F(PopupSubmissionTest, ACoresStatusIsOneSubmission) {
    backend.on("POST", op("UpdateStatusCoreCable"), FakeResponse::json(FakeBackend::envelope("1", "Core không tồn tại.")));
    auto cores = openCores(R"([{"CoreID":"901","Core":"1"},{"CoreID":"902","Core":"2"}])");
    ASSERT_TRUE(cores);
    ASSERT_TRUE(driver.selectRow("tbv_core", 0, 1));
    expectStatusSubmission(cores->infoCorePonUpdate(), op("UpdateStatusCoreCable"), "Core không tồn tại.");
}

TEST_F(PopupSubmissionTest, APortsStatusIsOneSubmission) {
    backend.on("POST", op("UpdateStatusPortTD"), FakeResponse::json(FakeBackend::envelope("1", "Port đang có hợp đồng.")));
    expectStatusSubmission(openPortStatus(), op("UpdateStatusPortTD"), "Port đang có hợp đồng.");
}

// "Tạo ca khảo sát": the popup closes and the check-in goes; whatever the
// service answers, the first step opens and the submission ends with it; a
// check-in that fails says so over whatever is on top and opens nothing.
TEST_F(PopupSubmissionTest, ASurveyShiftIsOneSubmissionFromTheTapToItsStepOrItsFailure) {
    const std::string checkIn = surveyShiftReady();
    struct Case {
        const char* name;
        FakeResponse answer;
        std::string failure;  // "" when the step opens
    } cases[] = {
        {"accepted", FakeResponse::json(FakeBackend::envelope("0", "Thành công")), ""},
        {"refused", FakeResponse::json(FakeBackend::envelope("5", "Bạn đang ở xa đối tượng")), ""},
        {"connection dropped", FakeResponse::dropped(), "The network connection was lost."},
        {"no envelope", FakeResponse::json(R"({"Result": null})"), Submission::kNotAnEnvelope},
    };
    for (const auto& c : cases) {
        backend.on("GET", checkIn, c.answer);
        auto popup = openObject("TD/01", "2", "3");
        testenv::SubmissionRow row;
        row.name = std::string("survey shift, ") + c.name;
        row.heldPath = checkIn;
        row.send = [&] {
            auto tapped = driver.tap("Tạo ca khảo sát");
            ASSERT_TRUE(tapped) << tapped.message;
        };
        row.sendAgain = [&] { popup->taoCaKS(); };
        if (c.failure.empty())
            row.opens = surveyStepOnTop;
        else
            row.outcome = c.failure;
        row.afterOutcome = [&] {
            EXPECT_FALSE(PopupPresenter::isShown(popup));
            EXPECT_FALSE(overlayUp(popup->hud()));
            EXPECT_EQ(surveyStepOnTop(), c.failure.empty());
        };
        testenv::expectOneSubmission(stage(), row);
        // Back to the map: the step, or the list the held banner opened, goes.
        if (menuContainer->presentedViewController()) menuContainer->dismissViewControllerAnimated(false);
        UIDriver::settle();
    }
}

// The session given up ("Huỷ" on the probe's prompt) while the survey
// shift's check-in is out: its step is that send's outcome, so it opens only
// once someone signed in and the sign-in screen has gone, never over the
// sign-in screen, and not at all when the check-in was answered "session
// lost".
TEST_F(PopupSubmissionTest, ASurveyShiftOfASessionGivenUpOpensItsStepOnlyAfterTheSignIn) {
    const std::string checkIn = surveyShiftReady();
    struct Case {
        const char* name;
        FakeResponse answer;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"accepted", testenv::envelopeAnswer("0", "Thành công"), true},
        {"refused", testenv::envelopeAnswer("5", "Bạn đang ở xa đối tượng"), true},
        {"answered session lost", testenv::envelopeAnswer("3", "Mất session"), false},
    };
    for (const auto& c : cases) {
        for (bool signInFirst : {false, true}) {
            backend.on("GET", checkIn, c.answer);
            auto popup = openObject("TD/01", "2", "3");
            backend.clearRequests();
            testenv::SubmissionRow row;
            row.name = std::string("survey shift, ") + c.name;
            row.heldPath = checkIn;
            row.send = [&] {
                auto tapped = driver.tap("Tạo ca khảo sát");
                ASSERT_TRUE(tapped) << tapped.message;
            };
            row.sendAgain = [&] { popup->taoCaKS(); };
            if (c.opens) row.opens = surveyStepOnTop;
            row.afterOutcome = [&] {
                EXPECT_EQ(surveyStepOnTop(), c.opens) << "the step opens for an answered check-in only";
                EXPECT_TRUE(backend.requestsTo("POST", op("Login")).empty()) << "no sign-in again";
            };
            testenv::expectSendOfAGivenUpSession(stage(), row, signInFirst);
            for (const auto& shown : PopupPresenter::shownPopups()) PopupPresenter::dismiss(shown, 0);
            if (menuContainer->presentedViewController()) menuContainer->dismissViewControllerAnimated(false);
            UIDriver::settle();
        }
    }
}

// A port's status (one request) out when its person gives the session up
// ("Huỷ" on the probe's prompt), and someone signs in on the sign-in screen
// before its answer. The same person: the answer shows once, in the new
// session. Another person: the answer already on the wire is answered into
// nothing; a status chosen in a popup is no work kept for later, so it goes
// with the screens of the person before and nothing of it reaches the new
// one.
TEST_F(PopupSubmissionTest, APortsStatusOutWhenAnotherPersonSignsInShowsNothingOfIt) {
    for (bool samePerson : {true, false}) {
        backend.on("POST", op("UpdateStatusPortTD"), testenv::envelopeAnswer("0", "Cập nhật thành công."));
        auto status = openPortStatus();
        ASSERT_TRUE(status);
        backend.clearRequests();
        testenv::SubmissionRow row;
        row.name = "port status";
        row.heldPath = op("UpdateStatusPortTD");
        row.outcome = "Cập nhật thành công.";
        row.send = [&] { ASSERT_TRUE(driver.selectRow("tbv_portList", 0, 1)); };
        row.afterOutcome = [&] {
            EXPECT_EQ(backend.requestsTo("POST", op("UpdateStatusPortTD")).size(), 1u) << "the status went once";
        };
        auto kept = [&] {
            EXPECT_EQ(backend.requestsTo("POST", op("UpdateStatusPortTD")).size(), 1u) << "only the copy out went";
            EXPECT_FALSE(status->hud() && status->hud()->isShown()) << "no overlay of the popup is left";
        };
        testenv::expectSendWhenSomeoneSignsIn(stage(), row, samePerson, kept);
        // A row that failed may leave its send out: the next starts on nothing of it.
        if (HasFailure()) return;
        for (const auto& shown : PopupPresenter::shownPopups()) PopupPresenter::dismiss(shown, 0);
        if (menuContainer->presentedViewController()) menuContainer->dismissViewControllerAnimated(false);
        UIDriver::settle();
    }
}

// The survey shift's check-in out when another person signs in on the
// sign-in screen of the session given up: its answer comes, and the
// survey's first step, the send's outcome, does not open for them.
TEST_F(PopupSubmissionTest, ASurveyShiftOutWhenAnotherPersonSignsInOpensNothingForThem) {
    const std::string checkIn = surveyShiftReady();
    backend.on("GET", checkIn, testenv::envelopeAnswer("0", "Thành công"));
    openObject("TD/01", "2", "3");
    backend.clearRequests();
    testenv::SubmissionRow row;
    row.name = "survey shift";
    row.heldPath = checkIn;
    row.send = [&] {
        auto tapped = driver.tap("Tạo ca khảo sát");
        ASSERT_TRUE(tapped) << tapped.message;
    };
    auto kept = [&] {
        EXPECT_FALSE(surveyStepOnTop()) << "the survey's step does not open for the person signed in now";
        EXPECT_EQ(backend.requestsTo("GET", checkIn).size(), 1u);
    };
    testenv::expectSendWhenSomeoneSignsIn(stage(), row, false, kept);
}

// A port's status answered with a lost session (code "3") offers the
// sign-in again as its outcome, through the submission, which lasts until
// the sign-in answered; the popup stays.
TEST_F(PopupSubmissionTest, APortsStatusAnsweredWithALostSessionOffersTheSignIn) {
    backend.on("POST", op("Login"), testenv::signInAccepted());
    backend.on("POST", op("UpdateStatusPortTD"), testenv::envelopeAnswer("3", "Mất session"));
    auto status = openPortStatus();
    ASSERT_TRUE(status);
    testenv::expectOutcomesInTurn(
        stage(), op("UpdateStatusPortTD"), [&] { ASSERT_TRUE(driver.selectRow("tbv_portList", 0, 1)); },
        {{"Mất session", "Thử Lại"}});
    EXPECT_EQ(backend.requestsTo("POST", op("Login")).size(), 1u) << "the sign-in went";
    EXPECT_TRUE(PopupPresenter::isShown(status)) << "the port's popup stays";
}

// The same prompt given up ("Huỷ") while a tapped banner waits: the prompt
// is the send's own outcome, so the banner waits for it and, the session
// having ended with it, opens nothing; the sign-in screen is on top.
TEST_F(PopupSubmissionTest, APortsStatusWhoseLostSessionIsGivenUpOpensNothingOfTheBanner) {
    backend.on("POST", op("UpdateStatusPortTD"), testenv::envelopeAnswer("3", "Mất session"));
    auto status = openPortStatus();
    ASSERT_TRUE(status);
    testenv::expectSessionGivenUp(
        stage(), op("UpdateStatusPortTD"), [&] { ASSERT_TRUE(driver.selectRow("tbv_portList", 0, 1)); },
        testenv::givenUpByCancel("Mất session"));
    EXPECT_TRUE(backend.requestsTo("POST", op("Login")).empty()) << "no sign-in again";
}

// The session given up ("Huỷ" on the probe's prompt) while the TD update or a
// port's status is out, each popup keeping its send's handle as it does: the
// sign-in screen takes typing and signs in at once; the send's own answer
// shows once the sign-in screen has gone, or, answered "session lost", ends
// the send with nothing shown and the form kept for another try.
TEST_F(PopupSubmissionTest, ASendOfASessionGivenUpLetsTheSignInScreenInAndShowsItsOutcomeAfter) {
    struct Case {
        const char* name;
        bool port;  // the port's status, else the TD update
        FakeResponse answer;
        std::string outcome;  // "" for "session lost"
    };
    const std::vector<Case> cases = {
        {"TD update accepted", false, testenv::envelopeAnswer("0", "Cập nhật thành công."), "Cập nhật thành công."},
        {"TD update answered session lost", false, testenv::envelopeAnswer("3", "Mất session"), ""},
        {"port status refused", true, testenv::envelopeAnswer("1", "Port đang có hợp đồng."), "Port đang có hợp đồng."},
        {"port status answered session lost", true, testenv::envelopeAnswer("3", "Mất session"), ""},
    };
    for (const auto& c : cases) {
        for (bool signInFirst : {false, true}) {
            const std::string path = op(c.port ? "UpdateStatusPortTD" : "BTNV_UpdateInfoTapDiem");
            backend.on("POST", path, c.answer);
            backend.clearRequests();
            testenv::SubmissionRow row;
            row.name = c.name;
            row.heldPath = path;
            row.outcome = c.outcome;
            std::shared_ptr<UpdateInfoPONViewController> update;
            if (c.port) {
                ASSERT_TRUE(openPortStatus());
                row.send = [&] { ASSERT_TRUE(driver.selectRow("tbv_portList", 0, 1)); };
            } else {
                update = tdFormReady();
                ASSERT_TRUE(update);
                row.send = [&] { ASSERT_TRUE(driver.tap("updateBtn")); };
            }
            row.afterOutcome = [&] {
                EXPECT_TRUE(backend.requestsTo("POST", op("Login")).empty()) << "no sign-in again";
                if (c.outcome.empty() && update) {
                    ASSERT_TRUE(update->cell());
                    EXPECT_EQ(update->cell()->dctdTxt()->text(), "12 Hàng Bài") << "the form is kept";
                }
            };
            testenv::expectSendOfAGivenUpSession(stage(), row, signInFirst);
            // Back to the map for the next case.
            for (const auto& shown : PopupPresenter::shownPopups()) PopupPresenter::dismiss(shown, 0);
            if (menuContainer->presentedViewController()) menuContainer->dismissViewControllerAnimated(false);
            UIDriver::settle();
        }
    }
}
