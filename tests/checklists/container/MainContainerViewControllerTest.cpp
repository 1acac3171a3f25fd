// The container checklist list as the engineer uses it: its tabs, the
// check-in and opening of a checklist, the loading of a started one, the
// release on leaving a fresh first step, and the upload of a kept one.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/container/BaseContainerViewController.h"
#include "checklists/container/ContainerProxy.h"
#include "checklists/hub/ChecklistCodec.h"
#include "checklists/hub/MainPOPTableViewCell.h"
#include "foundation/registries/ShareData.h"
#include "foundation/store/CoreDataHandler.h"
#include "platform/graphics/UIImage.h"
#include "platform/location/Location.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/checklists/container/ContainerTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;
using containertest::op;
using containertest::row;
using containertest::rows;

namespace {

class ContainerFirstStep : public BaseContainerViewController {
public:
    ContainerFirstStep() : BaseContainerViewController("ContainerStep1ViewController") {}
    std::string screenName() const override { return "ContainerStep1ViewController"; }
    void viewDidLoad() override {
        BaseContainerViewController::viewDidLoad();
        setTitle(kFirstStepTitle);
        setupMenuBarButtonItems();
    }
};

class MainContainerViewControllerTest : public ContainerListTest {
protected:
    void SetUp() override {
        ContainerListTest::SetUp();
        ScreenFactory::registerNib("ContainerStep1ViewController", [] { return std::make_shared<ContainerFirstStep>(); });
    }
    size_t checkIns() const { return requestsStartingWith(op("Cont_GetCheckIn/")).size(); }
    std::shared_ptr<MainPOPTableViewCell> cell(NSInteger row) const {
        return std::dynamic_pointer_cast<MainPOPTableViewCell>(list->tableView()->cellForRowAtIndexPath({0, row}));
    }
};

TEST_F(MainContainerViewControllerTest, TheTabsShowTheirRowsAndAKeptChecklistOnlyWaitsForUpload) {
    for (const char* name : {"ic_rollback", "ic_wait_upload", "ic_active"})
        UIImage::registerNamedImage(name, UIImage::imageWithRGBA(1, 1, {0, 0, 0, 255}));
    containertest::keep("CT2", "{}", "CT-CT2");
    containertest::keep("CT9", "{}", "CT-CT9");
    ASSERT_TRUE(CoreDataHandler::getInstance()->insertPop("CT1", "Pop", "1", "{}", "", "", "", "", "", ""));
    backend.onGetPrefix(op("Cont_GetCheckListByUser2/"),
                        rows({row("CT1", "0"), row("CT2", "1", "Đã hoàn thành"), row("CT3", "7", "Đang làm"),
                              row("CT4", "1", "Yêu cầu BT lại (lần 2)")}));
    openList();
    EXPECT_EQ(requestsStartingWith(op("Cont_GetCheckListByUser2/")).front().segments(),
              (std::vector<std::string>{"DoriDararid.svc", "Cont_GetCheckListByUser2", "0", "1", "10"}));
    EXPECT_EQ(list->title(), "Bảo trì Container");
    ASSERT_EQ(list->arrDeActive().size(), 2u) << "a kept checklist of another kind hides nothing";
    EXPECT_EQ(list->arrDeActive()[1]->ch_checkListID(), "CT3") << "an unknown isActive stands in tab 1";
    auto first = cell(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->lblPOP()->text(), "Container CT-CT1");
    EXPECT_FALSE(first->btnLocation()->isHidden());

    ASSERT_TRUE(driver.tap("btActive"));
    settle();
    ASSERT_EQ(list->arrActive().size(), 1u) << "the kept CT2 waits in tab 3 only";
    auto rollback = cell(0);
    ASSERT_NE(rollback, nullptr);
    EXPECT_EQ(rollback->imgStatus()->image(), UIImage::imageNamed("ic_rollback"));
    EXPECT_EQ(rollback->lblStatus()->textColor(), UIColor::colorWithRed(1, 144 / 255.0, 82 / 255.0, 1));

    ASSERT_TRUE(driver.tap("btWaitUpload"));
    ASSERT_EQ(list->arrUploadLater().size(), 2u);
    auto waiting = cell(0);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->lblStatus()->text(), "Chờ Upload");
    EXPECT_EQ(waiting->imgStatus()->image(), UIImage::imageNamed("ic_wait_upload"));
    EXPECT_TRUE(waiting->btnLocation()->isHidden());
}

TEST_F(MainContainerViewControllerTest, ALateAnswerForAnotherTabChangesNothingAndEveryScrollAsksTheNextPage) {
    backend.onGetPrefix(op("Cont_GetCheckListByUser2/"), rows({row("CT1", "0"), row("CT2", "1")}));
    backend.on("GET", op("Cont_GetCheckListByUser2/1/1/10"), rows({row("CT7", "0")}).withDelay(0.6));
    backend.on("GET", op("Cont_GetCheckListByUser2/2/1/10"), rows({row("CT8", "1")}));
    openList();
    // The second tab is chosen while the first tab's answer is on its way.
    list->btDeActive_touchUpInside();
    list->btActive_touchUpInside();
    testenv::pumpUntil([&] { return requestsStartingWith(op("Cont_GetCheckListByUser2/1/1")).size() == 1; });
    testenv::settle();
    settle();
    ASSERT_EQ(list->arrActive().size(), 1u);
    EXPECT_EQ(list->arrActive()[0]->ch_checkListID(), "CT8");
    ASSERT_EQ(list->arrDeActive().size(), 0u) << "tab 1's late answer was dropped";

    backend.on("GET", op("Cont_GetCheckListByUser2/2/2/10"), rows({}));
    backend.on("GET", op("Cont_GetCheckListByUser2/2/3/10"), rows({row("CT9", "1")}));
    list->scrollViewDidEndDecelerating(list->tableView());
    testenv::pumpUntil([&] { return requestsStartingWith(op("Cont_GetCheckListByUser2/2/2")).size() == 1; });
    settle();
    list->scrollViewDidEndDecelerating(list->tableView());
    testenv::pumpUntil([&] { return requestsStartingWith(op("Cont_GetCheckListByUser2/2/3")).size() == 1; });
    settle();
    EXPECT_EQ(list->currentPageActive_Cont(), 3);
    EXPECT_EQ(list->arrActive().size(), 2u) << "an empty page changes nothing and the next is asked";
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
}

TEST_F(MainContainerViewControllerTest, TwoQuickTapsCheckInOnceAndAFreshChecklistOpens) {
    backend.onGetPrefix(op("Cont_GetCheckListByUser2/"), rows({row("CT1", "0")}));
    backend.onGetPrefix(op("Cont_GetCheckIn/"), FakeResponse::json(FakeBackend::envelope("0", "OK")).withDelay(0.3));
    openList();
    LocationSimulator::setLocation(10.7769, 106.7009);
    settle();
    ShareData::instance()->setIsContainerActive(true);
    list->didSelectRowAtIndexPath(list->tableView(), {0, 0});
    list->didSelectRowAtIndexPath(list->tableView(), {0, 0});
    testenv::pumpUntil([&] { return topScreen() == "ContainerStep1ViewController"; });
    settle();
    EXPECT_EQ(checkIns(), 1u);
    EXPECT_EQ(requestsStartingWith(op("Cont_GetCheckIn/")).front().segments(),
              (std::vector<std::string>{"DoriDararid.svc", "Cont_GetCheckIn", "CT-CT1", "10.776900", "106.700897",
                                        "CT1"}));
    EXPECT_FALSE(ShareData::instance()->isContainerActive());
    EXPECT_FALSE(MainContainerViewController::isSelectingRow());
    auto state = ShareData::instance()->containerProxy();
    EXPECT_EQ(state->checkListId(), "CT1");
    EXPECT_EQ(state->checkListName(), "CT-CT1");
    EXPECT_EQ(state->cst1Record()->cst1_kvxq(), "");
    EXPECT_TRUE(state->cst1Record()->hasValue("cst1_kvxq")) << "the opener cleared the records";

    // Back from the fresh first step: "Đồng ý" releases the check-in once.
    backend.on("POST", op("Cont_UpdateStatusCheckList"), FakeResponse::json(FakeBackend::envelope("0", "ok")));
    auto step = std::dynamic_pointer_cast<BaseContainerViewController>(navigation->topViewController());
    ASSERT_NE(step, nullptr);
    step->backButtonPressed();
    auto question = driver.topAlert();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->message, "Chưa lưu dữ liệu. Vẫn tiếp tục ?");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    testenv::pumpUntil([&] { return !backend.requestsTo("POST", op("Cont_UpdateStatusCheckList")).empty(); });
    settle();
    auto releases = backend.requestsTo("POST", op("Cont_UpdateStatusCheckList"));
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].body, R"({"checkListId":"CT1"})");
    EXPECT_EQ(topScreen(), "MainContainerViewController");
}

TEST_F(MainContainerViewControllerTest, CheckInWaitsForAFixAndARefusalShowsTheMessage) {
    backend.onGetPrefix(op("Cont_GetCheckListByUser2/"), rows({row("CT1", "0")}));
    backend.onGetPrefix(op("Cont_GetCheckIn/"), FakeResponse::json(FakeBackend::envelope("1", "Bạn đang ở xa")));
    openList();
    ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
    settle();
    EXPECT_EQ(checkIns(), 0u);
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    LocationSimulator::setLocation(10.7769, 106.7009);
    settle();
    ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
    testenv::pumpUntil([&] { return checkIns() == 1; });
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, "Bạn đang ở xa");
    EXPECT_FALSE(MainContainerViewController::isSelectingRow()) << "the same row can be tapped again";
    EXPECT_EQ(topScreen(), "MainContainerViewController");
}

TEST_F(MainContainerViewControllerTest, AStartedChecklistOpensOnlyFromAReadableServerCopy) {
    json copy = {{"step2", {{"nhietDoCont", "27"}, {"trangthaiCamera", {{{"id", "1"}, {"name", "Tốt"}}}},
                            {"hinhAnh", {{{"label", "imgDayNhay"}, {"link", "a/b/c"}}}}}}};
    struct Case {
        const char* name;
        FakeResponse answer;
        std::optional<std::string> alert;
        std::string top;
    } cases[] = {
        {"document", FakeResponse::json(FakeBackend::envelope("0", "", json{{"data", copy.dump()}}.dump())),
         std::nullopt, "ContainerStep1ViewController"},
        {"2901", FakeResponse::json(FakeBackend::envelope("2901", "Đang duyệt")), std::string("Đang duyệt"),
         "MainContainerViewController"},
        {"3 without document", FakeResponse::json(FakeBackend::envelope("3", "Hết phiên")),
         std::string("Mất session, vui lòng đăng nhập lại!"), "MainContainerViewController"},
        {"unreadable data", FakeResponse::json(FakeBackend::envelope("0", "", json{{"data", "{x"}}.dump())),
         std::string("Không thấy phản hồi từ server.(Service's busy)"), "MainContainerViewController"},
        {"transport failure", FakeResponse::dropped(), std::string("Vui lòng kiểm tra kết nối mạng và thử lại"),
         "MainContainerViewController"},
        {"status 500", FakeResponse::withStatus(500), std::string("Vui lòng kiểm tra kết nối mạng và thử lại"),
         "MainContainerViewController"},
        // An answer without the envelope is the request layer's lost session.
        {"no envelope", FakeResponse::json("{}"), std::string("Mất session, vui lòng đăng nhập lại!"),
         "MainContainerViewController"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        backend.onGetPrefix(op("Cont_GetCheckListByUser2/"), rows({row("CT4", "1", "Đã hoàn thành")}));
        backend.onGetPrefix(op("Cont_GetCheckListDetail/"), c.answer);
        ShareData::instance()->setIsContainerActive(false);
        openList();
        ASSERT_TRUE(driver.tap("btActive"));
        settle();
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        testenv::pumpUntil([&] { return requestsStartingWith(op("Cont_GetCheckListDetail/CT4")).size() == 1; });
        settle();
        EXPECT_EQ(checkIns(), 0u);
        EXPECT_EQ(topScreen(), c.top);
        auto alert = driver.topAlert();
        if (c.alert) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message, *c.alert);
        } else if (c.top != "ContainerStep1ViewController") {
            ASSERT_TRUE(alert) << "an unreadable copy is an error, not an empty wizard";
        }
        EXPECT_EQ(ShareData::instance()->isContainerActive(), c.top == "ContainerStep1ViewController");
        EXPECT_FALSE(MainContainerViewController::isSelectingRow());
        EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
        if (c.top == "ContainerStep1ViewController") {
            auto state = ShareData::instance()->containerProxy();
            EXPECT_EQ(state->cst2Record()->cst2_ndcontainer(), "27");
            EXPECT_EQ(state->cst2Record()->cst2_url().size(), 1u);
        }
        window->setRootViewController(nullptr);
    }
}

}  // namespace
