// The list pickers of the plotting screens: the option list of the pole
// screens and the searchable list shown in an action sheet.
#include "plotting/InfoProjectObjectViewController.h"
#include "plotting/InfoViewViewController.h"
#include "tests/plotting/PoleFormTestSupport.h"

namespace {

class PickerDelegate : public InfoViewTDDelegate {
public:
    std::vector<std::string> picks;
    void InfoViewTD(const std::shared_ptr<ProjectObjRecord>& e, const std::string& key) override {
        picks.push_back(key + " " + e->p_ID() + " " + e->p_Name());
    }
};

class OptionListTest : public PoleFormTest {
protected:
    std::shared_ptr<InfoProjectObjectViewController> open(const std::string& key) {
        auto list = ScreenFactory::loadNibAs<InfoProjectObjectViewController>("InfoProjectObjectViewController");
        list->setActionType(key);
        list->setPoleType("cotdon");
        list->setExitInfoProjectObjectVC_handler(
            [this](const std::string& k, const std::string& id, const std::string& name) {
                auto chosen = record()->selectedPoleFunction();
                exits.push_back(k + "|" + id + "|" + name + "|" + (chosen ? chosen->p_ID() : "-"));
            });
        below->presentPopupViewController(list, PopupViewAnimationSlideBottomTop);
        testenv::pumpUntil([&] { return ProgressHUD::visibleHUDs().empty(); });
        settle();
        return list;
    }
    std::vector<std::string> exits;
};

}  // namespace

TEST_F(OptionListTest, MarksTheRecordsChoiceByIdAndWritesATapBeforeTellingTheCaller) {
    record()->setSelectedPoleFunction(entry("chucnangcot-2", "tên khác"));
    auto list = open("poleFunctionList");
    EXPECT_EQ(list->lblTitle()->text(), "Danh sách chức năng cột");
    auto rows = driver.renderScreen();
    EXPECT_NE(rows.find("chucnangcot hai ✓"), std::string::npos) << rows;
    EXPECT_EQ(rows.find("chucnangcot một ✓"), std::string::npos) << rows;
    ASSERT_TRUE(driver.selectRowWithText("chucnangcot một"));
    EXPECT_EQ(exits, std::vector<std::string>{"poleFunctionList|chucnangcot-1|chucnangcot một|chucnangcot-1"});
    ASSERT_TRUE(driver.tap("btnCancel"));
    EXPECT_EQ(exits.back(), "|||chucnangcot-1");
}

TEST_F(OptionListTest, AnEmptyOrRefusedListStaysOpenAndHandsBackNothing) {
    struct Case {
        FakeResponse answer;
        std::string shown;
    };
    std::vector<Case> cases = {
        {list("[]"), "Không có dữ liệu !"},
        {answer("1", "Không có quyền xem"), "Không có quyền xem"},
        {FakeResponse::withStatus(500), "Không thấy phản hồi từ server.(Service's busy)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.shown);
        backend.on("GET", op("PowerPole_GetTypeList/dienap"), c.answer);
        auto list = open("voltageList");
        EXPECT_TRUE(list->arrObjList().empty());
        EXPECT_TRUE(exits.empty());
        auto screen = driver.renderScreen();
        EXPECT_NE(screen.find("\"" + c.shown + "\""), std::string::npos) << screen;
        below->dismissPopupViewController(list, PopupViewAnimationFade);
        settle();
    }
}

TEST_F(PoleFormTest, TheSearchablePickerMarksByNameOrIdAndFiltersIgnoringCaseOnly) {
    auto delegate = std::make_shared<PickerDelegate>();
    auto picker = ScreenFactory::loadNibAs<InfoViewViewController>("InfoViewViewController");
    picker->setActionType("email");
    picker->setName("7");
    picker->setArrObjList({entry("1", "Hà Nội"), entry("7", "Hải Phòng"), entry("3", "ha long")});
    picker->setInfoViewTDDelegate(delegate);
    auto sheet = InfoViewViewController::showInActionSheet(below, picker, CGSizeMake(320, 284));
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->actionSheet);
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"Huỷ"});
    EXPECT_EQ(sheet->actions()[0]->titleTextColor(), UIColor::redColor());
    auto screen = driver.renderScreen();
    EXPECT_NE(screen.find("Hải Phòng ✓"), std::string::npos) << screen;
    ASSERT_TRUE(picker->searchResult());
    EXPECT_EQ(picker->searchResult()->placeholder(), "Tìm Người giao việc");

    ASSERT_TRUE(driver.typeText("searchResult", "HÀ"));
    EXPECT_EQ(driver.tableRowTexts("infoTableView"), std::vector<std::string>{"Hà Nội"});
    ASSERT_TRUE(driver.replaceText("searchResult", "ha"));
    EXPECT_EQ(driver.tableRowTexts("infoTableView"), std::vector<std::string>{"ha long"});
    ASSERT_TRUE(driver.selectRow("infoTableView", 0, 0));
    EXPECT_EQ(delegate->picks, std::vector<std::string>{"email 3 ha long"});
    EXPECT_FALSE(picker->isSearch());
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
}

TEST_F(PoleFormTest, TheKeptBranchListServesOnlyTheUserWhoLoadedIt) {
    auto show = [&] {
        auto picker = ScreenFactory::loadNibAs<InfoViewViewController>("InfoViewViewController");
        picker->setActionType("tDBranchList");
        InfoViewViewController::showInActionSheet(below, picker, CGSizeMake(320, 284));
        testenv::pumpUntil([&] { return ProgressHUD::visibleHUDs().empty(); });
        settle();
        auto rows = driver.tableRowTexts("infoTableView");
        EXPECT_TRUE(driver.pressAlertButton("Huỷ"));
        settle();
        return rows;
    };
    EXPECT_EQ(show(), (std::vector<std::string>{"Chi nhánh Cầu Giấy", "Chi nhánh Đống Đa"}));
    EXPECT_EQ(show().size(), 2u);
    EXPECT_EQ(backend.requestsTo("GET", op("GetBranchList")).size(), 1u);
    auto other = std::make_shared<UserRecord>();
    other->setUserName("nv.khac");
    ShareData::instance()->setCurrentUser(other);
    show();
    EXPECT_EQ(backend.requestsTo("GET", op("GetBranchList")).size(), 2u);
}
