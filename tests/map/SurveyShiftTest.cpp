// "Tạo ca khảo sát": the outside-plant mode and checklist header, the
// check-in at the object and the first checklist step of its kind.
#include <gtest/gtest.h>

#include "foundation/controls/Submission.h"
#include "foundation/registries/ShareData.h"
#include "tests/map/PopupTestSupport.h"

namespace {

class SurveyShiftTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        header = std::make_shared<RecordingSurveyHeader>();
        // Shared under the interface type while the fixture keeps the recording type, so the tests
        // read the writes from the very object the survey writes to.
        ShareData::instance()->setShared<NgoaiViSurveyHeader>(header);
        NSUserDefaults::standardUserDefaults().setString("checklistID", "901");
        for (const char* nib : {"NgoaiViStep1ViewController", "NgoaiViTuCapStep1ViewController",
                                "NgoaiViManChonViewController", "NgoaiViHamBeStep1ViewController"})
            registerFakeScreen(nib);
        backend.onGetPrefix(op("GetTDPONInfo/"), FakeResponse::json(FakeBackend::envelope("0", "", R"({"Name":"TD/01"})")));
        backend.onGetPrefix(op("GetTCPONInfo/"), FakeResponse::json(FakeBackend::envelope("0", "", R"({"Name":"TC"})")));
        backend.onGetPrefix(op("GetTDInfo/"), FakeResponse::json(FakeBackend::envelope("0", "", R"({"Name":"TD"})")));
        checkInAnswers({FakeResponse::json(FakeBackend::envelope("0", "Thành công"))});
    }
    // Matched by prefix because the rest of the path varies with the object's name, its cabtype,
    // the position and the checklist id.
    void checkInAnswers(std::vector<FakeResponse> answers) {
        backend.onGetPrefix(op("KSNV_GetCheckiN/"), std::move(answers));
    }
    // The step screen presented over the top-most screen, if any.
    std::shared_ptr<UIViewController> presentedStep() {
        // The cast gives null when the top-most controller is no navigation controller, which the
        // tests read as "no step opened". The expectations on style and stack size run only when
        // there is one.
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(
            UIApplication::sharedApplication().topMostViewController());
        if (!navigation) return nullptr;
        EXPECT_EQ(navigation->modalPresentationStyle(), UIModalPresentationFullScreen);
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
        return navigation->topViewController();
    }
    // Opens the popup of the object and taps "Tạo ca khảo sát".
    void startSurvey(const std::string& name, const std::string& cabtype, const std::string& type) {
        auto popup = openObject(name, cabtype, type);
        // Drops the requests recorded while the popup opened, so operationPaths() later holds just
        // what the tap sent.
        backend.clearRequests();
        // The handler already set on the popup is kept and called from the wrapper; replacing it
        // outright would record the exit but cut off the routing behind it.
        auto routing = popup->exitInfoObjectVC_handler();
        popup->setExitInfoObjectVC_handler([this, routing](const std::string& n, const std::string& c,
                                                            const std::string& a) {
            exits.push_back(n + "|" + c + "|" + a);
            routing(n, c, a);
        });
        // A failed ASSERT leaves startSurvey only, not the calling test, whose own checks still
        // run afterwards.
        ASSERT_TRUE(driver.tap("Tạo ca khảo sát"));
        // The check-in answered: its step opened, or its failure shown.
        waitUntil([&] { return !Submission::isRunning() || driver.topAlert(); });
        UIDriver::settle();
        EXPECT_FALSE(PopupPresenter::isShown(popup));
        EXPECT_TRUE(ProgressHUD::visibleHUDs().empty()) << "the check-in's overlay is down";
    }

    std::shared_ptr<RecordingSurveyHeader> header;
    // One entry per exit, its three arguments joined by "|".
    std::vector<std::string> exits;
};

}  // namespace

TEST_F(SurveyShiftTest, TheStepOfTheObjectsKindOpensAfterTheCheckIn) {
    struct Case {
        const char* cabtype;
        const char* type;
        const char* screen;
        const char* title;  // "" when the title stays as it was
    } cases[] = {
        {"2", "3", "NgoaiViStep1ViewController", "Tập Điểm"},
        {"2", "2", "NgoaiViTuCapStep1ViewController", "Tủ Cáp"},
        {"2", "4", "NgoaiViManChonViewController", "Manchon"},
        {"1", "3", "NgoaiViStep1ViewController", "Tập Điểm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cabtype) + "/" + c.type);
        header->writes.clear();
        exits.clear();
        // Mode and flag start at values the tap must change, so the checks below prove a write and
        // not a leftover.
        NSUserDefaults::standardUserDefaults().setString("type_checkList_ngoaivi", "BTNV");
        ShareData::instance()->setIsNgoaiViActive(true);
        startSurvey("TD/01", c.cabtype, c.type);

        EXPECT_EQ(exits, std::vector<std::string>{"TD/01||"});
        EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("type_checkList_ngoaivi"), "TaoCaKhaoSat");
        // The whole list is compared, so the order counts as much as the values, with clearAllData
        // last.
        EXPECT_EQ(header->writes,
                  (std::vector<std::string>{"isActive=0", std::string("checkNamePop=") + c.title, "maintainCode=",
                                            "checkListName=TD/01", std::string("cabtype=") + c.cabtype,
                                            "objLatLag=10.500000,106.250000", "isEdit=YES", "clearAllData"}));
        EXPECT_FALSE(ShareData::instance()->isNgoaiViActive());
        // A slash in the name would split the path, so "TD/01" is expected as "TD@01", followed by
        // cabtype, latitude, longitude and the checklistID from SetUp. A single entry also means
        // that the tap sent nothing else.
        EXPECT_EQ(operationPaths(),
                  std::vector<std::string>{std::string("KSNV_GetCheckiN/TD@01/") + c.cabtype +
                                           "/10.500000/106.250000/901"});
        auto step = presentedStep();
        ASSERT_TRUE(step);
        EXPECT_EQ(step->screenName(), c.screen);
        EXPECT_EQ(PopupPresenter::shownPopups().size(), 0u) << "no port screen opens";
        // Left presented, this step would stay top-most and could pass for the next case's.
        step->navigationController()->dismissViewControllerAnimated(false);
        UIDriver::settle();
    }
}

// Calls the two static mappings directly, with no popup. Mind the argument order: stepScreenNib
// takes the type first, surveyTitle the cabtype. Screen and title are decided apart: type 3 with
// cabtype 4 gets the step of type 3 under the title "Hầm,Bể", and type 7 with cabtype 2 has a
// title but no screen.
TEST_F(SurveyShiftTest, TheStepScreenAndTitleOfEachPair) {
    struct Case {
        const char* type;
        const char* cabtype;
        const char* nib;
        std::optional<std::string> title;
    } cases[] = {
        {"1", "0", "NgoaiViStep1ViewController", std::nullopt},
        {"3", "0", "NgoaiViStep1ViewController", "Tập Điểm"},
        {"2", "2", "NgoaiViTuCapStep1ViewController", "Tủ Cáp"},
        {"4", "2", "NgoaiViManChonViewController", "Manchon"},
        {"tbellows", "4", "NgoaiViHamBeStep1ViewController", "Hầm,Bể"},
        {"3", "4", "NgoaiViStep1ViewController", "Hầm,Bể"},
        {"7", "2", "", "Tập Điểm"},
        {"5", "0", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.cabtype);
        EXPECT_EQ(InfoObjectViewController::stepScreenNib(c.type, c.cabtype), c.nib);
        EXPECT_EQ(InfoObjectViewController::surveyTitle(c.cabtype, c.type), c.title);
    }
}

// Error code 5 in a well-formed envelope still counts as an answer, so the step opens; a dropped
// or envelope-less answer keeps it shut, as the failure test below shows.
TEST_F(SurveyShiftTest, ARefusedCheckInStillOpensTheStep) {
    checkInAnswers({FakeResponse::json(FakeBackend::envelope("5", "Bạn đang ở xa đối tượng"))});
    startSurvey("TD/01", "2", "3");
    auto step = presentedStep();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->screenName(), "NgoaiViStep1ViewController");
}

// Written out instead of calling startSurvey, because the network has to go down between opening
// the popup and the tap.
TEST_F(SurveyShiftTest, OfflineTheWritesAreDoneAndNothingIsSent) {
    auto popup = openObject("TD/01", "2", "3");
    Reachability::setStatus(NotReachable);
    backend.clearRequests();
    ShareData::instance()->setIsNgoaiViActive(true);
    ASSERT_TRUE(driver.tap("Tạo ca khảo sát"));
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("type_checkList_ngoaivi"), "TaoCaKhaoSat");
    // Seven values and clearAllData, as online: they are written even though no check-in can
    // follow.
    EXPECT_EQ(header->writes.size(), 8u);
    // Online this flag ends up false, so it is not among the writes made regardless of the
    // network.
    EXPECT_TRUE(ShareData::instance()->isNgoaiViActive()) << "left as it was";
    EXPECT_EQ(backend.requestCount(), 0u);
    expectNoNetworkAlert();
    EXPECT_FALSE(presentedStep());
    closeAlerts();
    EXPECT_FALSE(Submission::isRunning()) << "answered, the survey's submission is over";
}

TEST_F(SurveyShiftTest, AFailedOrEnvelopeLessCheckInOpensNothing) {
    struct Case {
        const char* name;
        FakeResponse answer;
    } cases[] = {
        {"transport", FakeResponse::dropped()},
        {"no envelope", FakeResponse::json(R"({"Result": null})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        checkInAnswers({c.answer});
        startSurvey("TD/01", "2", "3");
        auto shown = driver.topAlert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title, "Có lỗi xảy ra");
        EXPECT_FALSE(shown->message.empty());
        EXPECT_EQ(shown->buttons, std::vector<std::string>{"OK"});
        EXPECT_FALSE(presentedStep());
        // An alert left open would be found by topAlert() in the next round.
        closeAlerts();
    }
}

TEST_F(SurveyShiftTest, AStepNotBuiltInPresentsNothingAndIsLogged) {
    ScreenFactory::registerNib("NgoaiViTuCapStep1ViewController", nullptr);
    startSurvey("TC-1", "2", "2");
    EXPECT_FALSE(presentedStep());
    EXPECT_FALSE(driver.topAlert());
    EXPECT_EQ(logged,
              std::vector<std::string>{"Survey: the screen NgoaiViTuCapStep1ViewController is not available; nothing opens"});
}

TEST_F(SurveyShiftTest, WithoutAChecklistHolderTheHeaderWritesAreLogged) {
    // Drops the header shared in SetUp, so the writes have no holder and go to the log.
    ShareData::resetForTesting();
    NSUserDefaults::standardUserDefaults().setString("checklistID", "901");
    startSurvey("TD/01", "2", "3");
    std::vector<std::string> header;
    for (const auto& line : logged)
        if (line.rfind("NgoaiViProxy: ", 0) == 0) header.push_back(line);
    EXPECT_EQ(header, (std::vector<std::string>{
                          "NgoaiViProxy: isActive = \"0\" (no outside-plant checklist built in)",
                          "NgoaiViProxy: checkNamePop = \"Tập Điểm\" (no outside-plant checklist built in)",
                          "NgoaiViProxy: maintainCode = \"\" (no outside-plant checklist built in)",
                          "NgoaiViProxy: checkListName = \"TD/01\" (no outside-plant checklist built in)",
                          "NgoaiViProxy: cabtype = \"2\" (no outside-plant checklist built in)",
                          "NgoaiViProxy: objLatLag = \"10.500000,106.250000\" (no outside-plant checklist built in)",
                          "NgoaiViProxy: isEdit = \"YES\" (no outside-plant checklist built in)",
                          "NgoaiViProxy: clearAllData (no outside-plant checklist built in)"}));
    // The missing holder does not stop the survey: its step still opens.
    EXPECT_TRUE(presentedStep());
}
