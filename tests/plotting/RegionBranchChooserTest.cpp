// The region and branch chooser, pushed on a navigation stack as its
// creators on the map will push it, with a stand-in pole form and list
// picker made through the screen factory.
#include <memory>
#include <string>
#include <vector>

#include "foundation/registries/ShareData.h"
#include "platform/core/Dispatch.h"
#include "plotting/ElectricPoleFormInputs.h"
#include "plotting/ElectricPoleInfoProxy.h"
#include "plotting/ElectricPoleRegionBranchViewController.h"
#include "plotting/PlottingScreens.h"
#include "tests/objects/ObjectsTestSupport.h"

namespace {

using Chooser = ElectricPoleRegionBranchViewController;

// The pole form as the chooser drives it: records what it is given.
class FakePoleForm : public UIViewController, public ElectricPoleInformationInput {
public:
    std::vector<std::string> calls;
    ExitHandler exitHandler;

    void setRegionId(const std::string& v) override { calls.push_back("regionId " + v); }
    void setBranchId(const std::string& v) override { calls.push_back("branchId " + v); }
    void setLatLong_marked(const std::string& v) override { calls.push_back("latLong_marked " + v); }
    void setLattitude_marked(double v) override { calls.push_back("lattitude_marked " + std::to_string(v)); }
    void setLongtitude_marked(double v) override { calls.push_back("longtitude_marked " + std::to_string(v)); }
    void setFlagAction(const std::string& v) override {
        calls.push_back("flagAction " + v + (isViewLoaded() ? " after loading" : ""));
    }
    void setExitElectricPoleInformationVC_handler(ExitHandler handler) override { exitHandler = std::move(handler); }
    void selectListItem(const std::string& list, const std::string& id, const std::string& name) override {
        calls.push_back("pick " + list + " " + id + " " + name);
    }
    std::string screenName() const override { return "ElectricPoleInformationViewController"; }
};

class FakePicker : public UIViewController, public InfoProjectObjectInput {
public:
    std::string actionType;
    std::string poleType;
    ExitHandler exitHandler;
    void setActionType(const std::string& v) override { actionType = v; }
    void setPoleType(const std::string& v) override { poleType = v; }
    void setExitInfoProjectObjectVC_handler(ExitHandler handler) override { exitHandler = std::move(handler); }
    std::string screenName() const override { return "InfoProjectObjectViewController"; }
};

FakeResponse list(const std::string& items) { return FakeResponse::json(FakeBackend::envelope("0", "", items)); }

class RegionBranchChooserTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        registerPlottingScreens();
        ScreenFactory::registerNib("ElectricPoleInformationViewController", [this] {
            form = std::make_shared<FakePoleForm>();
            return form;
        });
        ScreenFactory::registerNib("InfoProjectObjectViewController", [this] {
            picker = std::make_shared<FakePicker>();
            return picker;
        });
        backend.onGetPrefix(op("MapGetRegionByUser"), list(R"([{"ID": "1", "Name": "Miền Bắc"}])"));
        backend.onGetPrefix(op("GetBranchList"), list(R"([{"ID": "4", "BranchName": "Chi nhánh Cầu Giấy"}])"));
        navigation = UINavigationController::create(root);
        window->setRootViewController(navigation);
        UIDriver::settle();
    }

    void TearDown() override {
        ScreenFactory::registerNib("ElectricPoleInformationViewController", [] { return nullptr; });
        ScreenFactory::registerNib("InfoProjectObjectViewController", [] { return nullptr; });
    }

    std::shared_ptr<ElectricPoleInfoRecord> record() { return ShareData::instance()->epInfoProxy()->epInfoRecord(); }

    // Pushes a new chooser in that mode and lets its loads end.
    std::shared_ptr<Chooser> push(const std::string& mode) {
        auto chooser = ScreenFactory::loadNibAs<Chooser>("ElectricPoleRegionBranchViewController");
        chooser->setFlagMenu(mode);
        chooser->setPoleType("cotdon");
        chooser->setFlagAction("insert");
        chooser->setLatLong_marked("(21.01560000000000,105.79820000000000)");
        chooser->setLattitude_marked(21.0156);
        chooser->setLongtitude_marked(105.7982);
        navigation->pushViewController(chooser, true);
        settle();
        return chooser;
    }

    void settle() {
        UIDriver::settle();
        testenv::settle();
        UIDriver::settle();
    }

    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<FakePoleForm> form;
    std::shared_ptr<FakePicker> picker;
};

TEST_F(RegionBranchChooserTest, APoleWithARegionGoesStraightOnToTheFormWithoutARequest) {
    record()->setRegionId("7");
    record()->setBranchId("3");
    auto chooser = push(Chooser::kModePlotting);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(backend.requestCount(), 0u);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_EQ(chooser->regionId(), "7");
    EXPECT_EQ(chooser->branchId(), "3");
    // The form gets the pole's region and branch, before its view loads.
    EXPECT_EQ(form->calls, (std::vector<std::string>{"regionId 7", "branchId 3",
                                                      "latLong_marked (21.01560000000000,105.79820000000000)",
                                                      "lattitude_marked 21.015600", "longtitude_marked 105.798200",
                                                      "flagAction insert"}));

    // The empty text counts as a region too.
    navigation->popToRootViewControllerAnimated(false);
    settle();
    form.reset();
    record()->setRegionId("");
    push(Chooser::kModePlotting);
    EXPECT_NE(form, nullptr);
    EXPECT_EQ(backend.requestCount(), 0u);
}

TEST_F(RegionBranchChooserTest, PlottingANewPoleLoadsBothListsAndTakesTheirFirstItems) {
    auto chooser = push(Chooser::kModePlotting);
    ASSERT_TRUE(chooser);
    // The two lists load side by side; a busy machine may need more than
    // the settling time for both.
    ASSERT_TRUE(testenv::pumpUntil([&] { return chooser->regionId() == "1" && chooser->branchId() == "4"; }));
    settle();
    EXPECT_EQ(backend.requestsTo("GET", op("MapGetRegionByUser")).size(), 1u);
    EXPECT_EQ(backend.requestsTo("GET", op("GetBranchList")).size(), 1u);
    EXPECT_EQ(chooser->regionId(), "1");
    EXPECT_EQ(chooser->btnSelectRegion()->currentTitle(), "Miền Bắc");
    EXPECT_EQ(chooser->branchId(), "4");
    EXPECT_EQ(chooser->btnSelectBranch()->currentTitle(), "Chi nhánh Cầu Giấy");
    EXPECT_EQ(chooser->arrRegion().size(), 1u);
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    EXPECT_EQ(navigation->topViewController(), chooser);
    EXPECT_EQ(chooser->title(), "Vùng miền, chi nhánh");

    // An empty list keeps the default shown.
    backend.onGetPrefix(op("MapGetRegionByUser"), list("[]"));
    chooser->getRegionList();
    ASSERT_TRUE(testenv::pumpUntil([&] { return chooser->arrRegion().empty(); }));
    settle();
    EXPECT_EQ(chooser->regionId(), "1");
    EXPECT_EQ(chooser->btnSelectRegion()->currentTitle(), "Miền Bắc");
    EXPECT_TRUE(chooser->arrRegion().empty());
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
}

TEST_F(RegionBranchChooserTest, HistoryModeAsksTheUserToChoose) {
    auto chooser = push(Chooser::kModeHistory);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(backend.requestCount(), 0u);
    EXPECT_EQ(chooser->btnSelectRegion()->currentTitle(), "Chọn vùng miền");
    EXPECT_EQ(chooser->btnSelectBranch()->currentTitle(), "Chọn chi nhánh");
    EXPECT_EQ(navigation->topViewController(), chooser);
}

TEST_F(RegionBranchChooserTest, AFailedLoadEndsWithAMessageAndTheOverlayDown) {
    struct Case {
        const char* name;
        FakeResponse answer;
        std::string message;
    } cases[] = {
        {"another code", FakeResponse::json(FakeBackend::envelope("3", "Phiên đăng nhập hết hạn")),
         "Phiên đăng nhập hết hạn"},
        {"status 500", FakeResponse::withStatus(500), "Không thấy phản hồi từ server.(Service's busy)"},
        {"no envelope", FakeResponse::json("{}"), "Mất session, vui lòng đăng nhập lại!"},
        {"connection dropped", FakeResponse::dropped(),
         "Kết nối service không thành công. Bạn kiểm tra lại internet nhé."},
    };
    record()->setBranchId("4");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        navigation->popToRootViewControllerAnimated(false);
        settle();
        backend.onGetPrefix(op("MapGetRegionByUser"), c.answer);
        auto chooser = push(Chooser::kModePlotting);
        ASSERT_TRUE(chooser);
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
        settle();
        auto shown = driver.topAlert();
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->title, "Thông Báo");
        EXPECT_EQ(shown->message, c.message);
        EXPECT_EQ(shown->buttons, std::vector<std::string>{"OK"});
        EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
        EXPECT_EQ(chooser->regionId(), "");
        ASSERT_TRUE(driver.pressAlertButton("OK"));
    }
}

TEST_F(RegionBranchChooserTest, WithoutANetworkNothingIsAsked) {
    Reachability::setStatus(NotReachable);
    push(Chooser::kModePlotting);
    EXPECT_EQ(backend.requestCount(), 0u);
    auto shown = driver.topAlert();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->title, "Có lỗi xảy ra");
    EXPECT_EQ(shown->message, "Vui lòng kiểm tra kết nối mạng và thử lại");
}

TEST_F(RegionBranchChooserTest, TheRegionAndBranchButtonsAskTheCreator) {
    auto chooser = push(Chooser::kModeHistory);
    ASSERT_TRUE(chooser);
    std::vector<std::string> asked;
    chooser->setExitElectricPoleRegionBranchVC_handler(
        [&asked](const std::string& list, const std::string& poleType) { asked.push_back(list + " " + poleType); });
    ASSERT_TRUE(driver.tap("btnSelectRegion"));
    ASSERT_TRUE(driver.tap("btnSelectBranchDropdown"));
    EXPECT_EQ(asked, (std::vector<std::string>{"regionList cotdon", "branchList cotdon"}));
    ASSERT_TRUE(driver.tap("ic_prev"));
    settle();
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(RegionBranchChooserTest, NextOpensNothingWhileNoPoleFormIsAvailable) {
    ScreenFactory::registerNib("ElectricPoleInformationViewController", [] { return nullptr; });
    auto chooser = push(Chooser::kModeHistory);
    ASSERT_TRUE(chooser);
    testing::internal::CaptureStderr();
    bool tapped = static_cast<bool>(driver.tap("ic_next"));
    settle();
    std::string logged = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(tapped);
    EXPECT_EQ(navigation->topViewController(), chooser);
    EXPECT_EQ(chooser->electricPoleInformationVC(), nullptr);
    EXPECT_NE(logged.find("\"ElectricPoleInformationViewController\" is not available; nothing opens"),
              std::string::npos)
        << logged;
}

TEST_F(RegionBranchChooserTest, TheFormsSelectorsOpenThePickerAndItsChoiceIsWrittenBack) {
    auto chooser = push(Chooser::kModeHistory);
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(driver.tap("ic_next"));
    settle();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(navigation->topViewController(), form);
    ASSERT_TRUE(form->exitHandler);
    form->calls.clear();

    form->exitHandler("poleHeightList", "cotdoi");
    settle();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->actionType, "poleHeightList");
    EXPECT_EQ(picker->poleType, "cotdoi");
    EXPECT_TRUE(PopupPresenter::isShown(picker));
    CGRect screen = UIScreen::mainScreen().bounds();
    EXPECT_EQ(picker->view()->frame().size.width, screen.size.width * 0.9);
    EXPECT_EQ(picker->view()->frame().size.height, screen.size.height / 2);

    picker->exitHandler("poleHeightList", "2", "8,5 m");
    EXPECT_FALSE(PopupPresenter::isShown(picker));
    EXPECT_EQ(form->calls, std::vector<std::string>{"pick poleHeightList 2 8,5 m"});
    Clock::advance(0.35);

    // A cancelled picker and a list the form does not have only close it.
    for (const auto& name : {std::string(), std::string("regionList")}) {
        SCOPED_TRACE(name);
        form->exitHandler(name.empty() ? "branchList" : name, "cotdoi");
        settle();
        ASSERT_TRUE(PopupPresenter::isShown(picker));
        picker->exitHandler(name, name.empty() ? "" : "1", name.empty() ? "" : "Miền Bắc");
        EXPECT_FALSE(PopupPresenter::isShown(picker));
        Clock::advance(0.35);
    }
    EXPECT_EQ(form->calls.size(), 1u);

    // Without a network the picker is not shown.
    Reachability::setStatus(NotReachable);
    form->exitHandler("voltageList", "cotdoi");
    settle();
    EXPECT_FALSE(PopupPresenter::isShown(picker));
    auto shown = driver.topAlert();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->title, "Có lỗi xảy ra");
    EXPECT_EQ(chooser->infoProjectObjectVC(), picker);
}

}  // namespace
