// The project-point filter shown as modes 7 and 9 of the map will show it:
// its first opening, the refused confirmations and cancelling.
#include "platform/core/Dispatch.h"
#include "plotting/HistoryOptionCTDViewController.h"
#include "tests/plotting/PoleFormTestSupport.h"

namespace {

class FakeFilterHost : public HistoryCTDDelegate {
public:
    std::vector<std::string> calls;
    void showButtonOption() override { calls.push_back("cancelled"); }
    void showAlertActionSheetViewControlerWithType(const std::string& type) override { calls.push_back("list " + type); }
    void confirmButtonWith(const std::shared_ptr<ProjectObjRecord>& project) override {
        calls.push_back("confirmed " + project->p_ID());
    }
};

class ProjectPointFilterTest : public PoleFormTest {
protected:
    void SetUp() override {
        PoleFormTest::SetUp();
        backend.on("GET", op("Project_GetDistrict/4"),
                   list(R"([{"id": "12", "name": "Quận Cầu Giấy"}, {"id": "0", "name": "Toàn chi nhánh"}])"));
        backend.on("GET", op("Project_GetList/4/12"), list(R"([{"id": "41", "name": "Dự án Trung Hòa"}])"));
        backend.on("GET", op("Project_GetList/4/0"), list("[]"));
    }

    std::shared_ptr<HistoryOptionCTDViewController> open(const std::string& mode) {
        if (!panel) {
            panel = ScreenFactory::loadNibAs<HistoryOptionCTDViewController>("HistoryOptionCTDViewController");
            panel->setHistoryCTDDelegate(host);
        }
        panel->setFlagAction(mode);
        below->presentPopupViewController(panel, PopupViewAnimationSlideBottomTop);
        Clock::advance(0.5);  // the popup's slide-in ends: the panel has appeared
        // The pre-fill runs its loads one after another.
        testenv::pumpUntil([&] { return panel->nameProjectButton()->currentTitle() != "Dự án"; }, 3);
        testenv::pumpUntil([&] { return ProgressHUD::visibleHUDs().empty(); });
        settle();
        return panel;
    }

    void close() {
        below->dismissPopupViewController(panel, PopupViewAnimationFade);
        Clock::advance(0.5);
        settle();
    }

    std::string storedId(const std::string& key) {
        auto r = ProjectObjRecord::loadCustomObjectWithKey(key);
        return r ? r->p_ID() : "(none)";
    }

    std::shared_ptr<HistoryOptionCTDViewController> panel;
    std::shared_ptr<FakeFilterHost> host = std::make_shared<FakeFilterHost>();
};

}  // namespace

TEST_F(ProjectPointFilterTest, TheFirstOpeningShowsTheFirstBranchDistrictAndProjectAndConfirmStoresThem) {
    auto p = open("insert");
    EXPECT_EQ(p->branchButton()->currentTitle(), "Chi nhánh Cầu Giấy");
    EXPECT_EQ(p->districtButton()->currentTitle(), "Quận Cầu Giấy");
    EXPECT_EQ(p->nameProjectButton()->currentTitle(), "Dự án Trung Hòa");
    ASSERT_TRUE(driver.tap("branchButton"));
    EXPECT_EQ(host->calls, std::vector<std::string>{"list tDBranchList"});
    ASSERT_TRUE(driver.tap("confirmButton"));
    EXPECT_EQ(host->calls.back(), "confirmed 41");
    EXPECT_EQ(storedId("tDBranchList"), "4");
    EXPECT_EQ(storedId("TDDistrict"), "12");
    EXPECT_EQ(storedId("projectList"), "41");
}

TEST_F(ProjectPointFilterTest, ADistrictWithoutProjectsOrDistrictZeroIsRefusedForPlottingAndNothingIsStored) {
    backend.on("GET", op("Project_GetList/4/12"), list("[]"));
    auto p = open("insert");
    EXPECT_EQ(p->nameProjectButton()->currentTitle(), "Không có dữ liệu trả về");
    ASSERT_TRUE(driver.tap("confirmButton"));
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message, "Bạn vui lòng Chọn đủ thông tin !");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    p->InfoViewTD(entry("41", "Dự án Trung Hòa"), "projectList");
    p->InfoViewTD(entry("0", "Toàn chi nhánh"), "TDDistrict");
    ASSERT_TRUE(driver.tap("confirmButton"));
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Bạn vui lòng chọn chi tiết Quận/Huyện !");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    EXPECT_EQ(storedId("TDDistrict"), "(none)");

    p->InfoViewTD(entry(HistoryOptionCTDViewController::kNoProjectId, HistoryOptionCTDViewController::kNoProjectName),
                  "projectList");
    p->setFlagAction("update");
    ASSERT_TRUE(driver.tap("confirmButton"));
    alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Bạn vui lòng Chọn đủ thông tin !");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    EXPECT_EQ(storedId("projectList"), "(none)");

    // District "0" is taken for the history.
    p->InfoViewTD(entry("41", "Dự án Trung Hòa"), "projectList");
    ASSERT_TRUE(driver.tap("confirmButton"));
    EXPECT_FALSE(driver.topAlert());
    EXPECT_EQ(storedId("TDDistrict"), "0");
}

TEST_F(ProjectPointFilterTest, CancelDropsThePicksAndTheNextConfirmUsesTheStoredChoices) {
    ProjectObjRecord::saveCustomObject(entry("4", "Chi nhánh Cầu Giấy"), "tDBranchList");
    ProjectObjRecord::saveCustomObject(entry("12", "Quận Cầu Giấy"), "TDDistrict");
    ProjectObjRecord::saveCustomObject(entry("41", "Dự án Trung Hòa"), "projectList");
    auto p = open("insert");
    EXPECT_TRUE(backend.requestsTo("GET", op("GetBranchList")).empty());
    EXPECT_EQ(p->nameProjectButton()->currentTitle(), "Dự án Trung Hòa");
    p->InfoViewTD(entry("42", "Dự án khác"), "projectList");
    ASSERT_TRUE(driver.tap("cancleButton"));
    EXPECT_EQ(host->calls.back(), "cancelled");
    close();
    open("insert");
    ASSERT_TRUE(driver.tap("confirmButton"));
    EXPECT_EQ(host->calls.back(), "confirmed 41");
    EXPECT_EQ(storedId("projectList"), "41");
}
