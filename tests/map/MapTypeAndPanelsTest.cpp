// The map-type chooser, the search panel base with the shared search state,
// and the directions panel.
#include <memory>

#include <gtest/gtest.h>

#include "foundation/registries/ShareData.h"
#include "map/DirectionsInfoViewController.h"
#include "map/MapTypeViewController.h"
#include "map/SearchOptionViewController.h"
#include "platform/core/Foundation.h"
#include "tests/map/MapTestSupport.h"

namespace {

// Choices and closing go into one log, so a test sees their order as well as their texts.
class RecordingChooserDelegate : public MapTypeViewControllerDelegate {
public:
    std::vector<std::string> log;
    void changeMapType(const std::string& type) override { log.push_back(type); }
    void closeMapTypeVC() override { log.push_back("close"); }
};

// Gives the base a plain view in place of a screen layout. It is 200 wide, narrower than the
// 375-point screen, so a later widening shows, and its height of 130 is the one the panel must
// have while the table is hidden.
class Panel : public SearchOptionViewController {
public:
    Panel() : SearchOptionViewController("Panel") {}
    void loadView() override { setView(std::make_shared<UIView>(CGRectMake(0, 64, 200, 130))); }
};

// The host looks at the panel at the very moment it is told, which makes the order of telling and
// removing visible. The panel pointer must be set before the panel closes, since the callback
// reads through it directly.
class RecordingDirectionsHost : public DirectionsInfoDelegate {
public:
    int closes = 0;
    bool panelOnScreenWhenTold = false;
    std::shared_ptr<DirectionsInfoViewController> panel;
    void touchcloseDirectionsInfoDelegate() override {
        ++closes;
        panelOnScreenWhenTold = panel->view()->superview() != nullptr;
    }
};

}  // namespace

TEST_F(MapTest, TheChooserSwitchesTheMapAndStaysOpenUntilClosed) {
    auto screen = showMap();
    ASSERT_TRUE(driver.tap("btn_changeMapType"));
    auto chooser = screen->mapTypeVC();
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(PopupPresenter::isShown(chooser));
    // The chooser starts at 522 and is 185 high, so it runs to 707 and its lowest 40 points lie
    // below the screen's edge.
    EXPECT_EQ(chooser->view()->frame(), CGRectMake(0, 667 - 145, 375, 185));
    EXPECT_EQ(chooser->imgDefaultMap()->layer()->borderColor(), MapTypeViewController::highlightColor());

    ASSERT_TRUE(driver.tap("btnSatellite"));
    EXPECT_EQ(screen->mapView_()->mapType(), kGMSTypeSatellite);
    EXPECT_TRUE(PopupPresenter::isShown(chooser)) << "a choice does not close the chooser";
    EXPECT_EQ(chooser->btnSatellite()->titleColorForState(UIControlStateNormal), MapTypeViewController::highlightColor());
    // Choosing satellite also has to take the highlight off the default type, both on its caption
    // and on its picture's border.
    EXPECT_EQ(chooser->btnDefault()->titleColorForState(UIControlStateNormal), UIColor::darkGrayColor());
    EXPECT_EQ(chooser->imgSatelliteMap()->layer()->borderColor(), MapTypeViewController::highlightColor());
    EXPECT_EQ(chooser->imgDefaultMap()->layer()->borderColor(), UIColor::clearColor());

    ASSERT_TRUE(driver.tap("imgTerrianMap")) << "the pictures take taps too";
    EXPECT_EQ(screen->mapView_()->mapType(), kGMSTypeTerrain);
    // The text is sent while terrain is on, so a fall back to the normal type would be noticed
    // too.
    screen->changeMapType("hybrid");
    EXPECT_EQ(screen->mapView_()->mapType(), kGMSTypeTerrain) << "unknown texts change nothing";

    ASSERT_TRUE(driver.tapPopupBackground());
    // A popup closes with an animation, so time has to pass before isShown is asked.
    Clock::advance(PopupPresenter::kAnimationDuration);
    EXPECT_FALSE(PopupPresenter::isShown(chooser));

    // The chooser is kept: it opens again with the last choice highlighted.
    ASSERT_TRUE(driver.tap("btn_changeMapType"));
    EXPECT_EQ(screen->mapTypeVC(), chooser);
    EXPECT_EQ(chooser->imgTerrianMap()->layer()->borderColor(), MapTypeViewController::highlightColor());
    ASSERT_TRUE(driver.tap("btnDefault"));
    EXPECT_EQ(screen->mapView_()->mapType(), kGMSTypeNormal);
    ASSERT_TRUE(driver.tap("closeButton"));
    Clock::advance(PopupPresenter::kAnimationDuration);
    EXPECT_FALSE(PopupPresenter::isShown(chooser));
}

TEST_F(MapTest, WithCTDABackgroundTapLeavesTheChooserOpen) {
    auto screen = showMap();
    NSUserDefaults::standardUserDefaults().setBool(PopupCloseTapDisabledKey, true);
    ASSERT_TRUE(driver.tap("btn_changeMapType"));
    EXPECT_FALSE(driver.tapPopupBackground());
    // If the tap had begun a closing, it would be complete after this wait, so the check that
    // follows proves more than an early look would. The close button is not affected by the
    // setting.
    Clock::advance(PopupPresenter::kAnimationDuration);
    EXPECT_TRUE(PopupPresenter::isShown(screen->mapTypeVC()));
    ASSERT_TRUE(driver.tap("closeButton"));
    Clock::advance(PopupPresenter::kAnimationDuration);
    EXPECT_FALSE(PopupPresenter::isShown(screen->mapTypeVC()));
}

TEST_F(MapTest, TheChooserTellsItsDelegateEachChoiceAndAloneOnlyHighlights) {
    auto chooser = ScreenFactory::loadNibAs<MapTypeViewController>("MapTypeViewController");
    ASSERT_TRUE(chooser);
    chooser->loadViewIfNeeded();
    // No delegate is set yet. The choice must still move the highlight, and it is missing from the
    // log checked below, which starts when the delegate is attached.
    chooser->changeMapTypeSatellite();
    EXPECT_EQ(chooser->imgSatelliteMap()->layer()->borderColor(), MapTypeViewController::highlightColor());

    auto delegate = std::make_shared<RecordingChooserDelegate>();
    chooser->setDelegate(delegate);
    // The picture tap and the direct call lead to the same delegate text, so "terrian" appears
    // twice. The spelling is part of the agreement between chooser and map: the map ignores texts
    // it does not know, so both sides must change together.
    chooser->clickBtnTerrianMap_touchUpInside();
    chooser->changeMapTypeTerrian();
    chooser->clickBtnDefaultMap_touchUpInside();
    chooser->clickCloseBtn_touchUpInside();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"terrian", "terrian", "default", "close"}));
    EXPECT_EQ(chooser->view()->layer()->cornerRadius(), 14);
    ASSERT_TRUE(chooser->closeButton()->layer()->mask());
}

// ---------------------------------------------------------------------------
// Search panel base

TEST_F(MapTest, NameSuggestionsAreTheAnswersNamesOrAnEmptyListOnAnyFailure) {
    // Only the answer with code 0 yields names. Another code, status 500 and a dropped connection
    // must each still end in the callback, with an empty list, so a caller is not left waiting.
    struct Case {
        const char* what;
        FakeResponse answer;
        std::vector<std::string> names;
    } cases[] = {
        {"code 0",
         FakeResponse::json(FakeBackend::envelope("0", "", R"([{"ObjectName":"HNIP0123"},{"ObjectName":"HNIP0124"}])")),
         {"HNIP0123", "HNIP0124"}},
        {"another code", FakeResponse::json(FakeBackend::envelope("1", "Không tìm thấy dữ liệu.", "[]")), {}},
        {"an HTTP error", FakeResponse::withStatus(500), {}},
        {"a dropped connection", FakeResponse::dropped(), {}},
    };
    auto panel = std::make_shared<Panel>();
    panel->loadViewIfNeeded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        backend.onGetPrefix(op("AutoNameList"), c.answer);
        size_t before = backend.requests().size();
        // An empty optional means the callback has not run; one holding an empty list means it has
        // run and found nothing. A plain vector could not tell these apart in the failure cases.
        std::optional<std::vector<std::string>> names;
        panel->getNameList("HNI", "2", "object", [&](const std::vector<std::string>& list) { names = list; });
        ASSERT_TRUE(waitUntil([&] { return names.has_value(); }));
        EXPECT_EQ(*names, c.names);
        ASSERT_GT(backend.requests().size(), before);
        EXPECT_EQ(backend.requests().back().path, op("AutoNameList/HNI/2/object"));
        EXPECT_FALSE(driver.topAlert()) << "failures are silent";
        EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    }
}

TEST_F(MapTest, FailedRequestsAreReportedByKind) {
    showMap();
    auto panel = std::make_shared<Panel>();
    // An error with an HTTP status and one from the network layer get different texts: 503 speaks
    // of no response from the server, a timeout asks the user to check the connection.
    struct Case {
        NSError error;
        const char* message;
    } cases[] = {
        {NSError::errorWithDomain(HTTPErrorDomain, 503), "Không thấy phản hồi từ server.(Service's busy)"},
        {NSError::errorWithDomain(NSURLErrorDomain, NSURLErrorTimedOut),
         "Kết nối service không thành công. Bạn kiểm tra lại internet nhé."},
    };
    for (const auto& c : cases) {
        panel->handlerError(c.error);
        UIDriver::settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "Thông Báo");
        EXPECT_EQ(alert->message, c.message);
        EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
        // No second alert over the first.
        panel->showAlertBox("Khác", "khác");
        UIDriver::settle();
        EXPECT_EQ(driver.topAlert()->message, c.message);
        // The alert has to be closed here: with it still up, the next round's alert would be held
        // back by the same rule that just stopped the second one.
        ASSERT_TRUE(driver.pressAlertButton("OK"));
    }
}

TEST_F(MapTest, TheSuggestionTableSetsThePanelsHeight) {
    auto panel = std::make_shared<Panel>();
    panel->loadViewIfNeeded();
    panel->createTableView(CGRectMake(10, 60, 300, 250));
    auto table = panel->tableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->superview(), panel->view());
    EXPECT_EQ(table->separatorInset(), UIEdgeInsetsMake(0, 15, 0, 15));
    // The second call sets the height to 100, and this is the figure that enters the panel's
    // height below; the 250 from the first call no longer counts.
    panel->createTableView(CGRectMake(0, 80, 200, 100));
    EXPECT_EQ(panel->tableView(), table) << "made once, then moved";
    EXPECT_EQ(table->frame(), CGRectMake(0, 80, 200, 100));

    panel->hiddenTableObjectName(true);
    EXPECT_EQ(panel->view()->frame(), CGRectMake(0, 64, 200, 130));
    EXPECT_TRUE(table->isHidden());
    panel->hiddenTableObjectName(false);
    // 20 + 100 gives 120. The sum uses the height the table had before it was shown: the table
    // itself ends up 270 high, which would have given 290.
    EXPECT_EQ(panel->view()->frame().size.height, 20 + 100) << "status bar and the table's first height";
    EXPECT_EQ(table->frame(), CGRectMake(0, 130, 375, 270));
    EXPECT_FALSE(table->isHidden());

    // On a navigation stack the bar counts too.
    auto stacked = std::make_shared<Panel>();
    showInContainer(stacked);
    stacked->createTableView(CGRectMake(0, 0, 200, 250));
    stacked->hiddenTableObjectName(false);
    // 44 for the navigation bar, 20 for the status bar and 250 for the table make 314.
    EXPECT_EQ(stacked->view()->frame().size.height, 44 + 20 + 250);

    panel->setObjectNameList({"HNIP0123", "HNIP0124"});
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "HNIP0124");
}

TEST_F(MapTest, ThePanelLookOverlaysAndBarButtons) {
    auto root = std::make_shared<UIViewController>();
    auto container = showInContainer(root);
    auto panel = std::make_shared<Panel>();
    // The panel is pushed above a root so that the back button at the end has something to return
    // to.
    root->navigationController()->pushViewController(panel, false);
    UIDriver::settle();
    // layoutView has to change only the width, from 200 to 375; origin and height stay as set
    // here.
    panel->view()->setFrame(CGRectMake(0, 64, 200, 130));
    panel->layoutView();
    EXPECT_EQ(panel->view()->frame(), CGRectMake(0, 64, 375, 130));
    EXPECT_EQ(panel->view()->layer()->shadowOffset(), CGSizeMake(0, 5));
    EXPECT_FLOAT_EQ(panel->view()->layer()->shadowOpacity(), 0.2f);
    EXPECT_FALSE(panel->view()->layer()->masksToBounds());
    EXPECT_TRUE(panel->view()->layer()->shouldRasterize());
    EXPECT_EQ(panel->view()->layer()->rasterizationScale(), UIScreen::mainScreen().scale());

    panel->showLoading();
    // Overlays add up with each call, but one stopLoading takes them all away, so the calls need
    // not be paired.
    panel->showLoading();
    EXPECT_EQ(ProgressHUD::allHUDsForView(panel->view()).size(), 2u);
    panel->stopLoading();
    EXPECT_TRUE(ProgressHUD::allHUDsForView(panel->view()).empty());
    panel->showProgessUploadImage();
    EXPECT_EQ(panel->hud()->labelText(), "Please wait...");
    EXPECT_EQ(panel->hud()->mode(), ProgressHUDModeDeterminateHorizontalBar);
    panel->stopLoading();

    EXPECT_EQ(panel->rightMenuBarButtonItemBase()->outletName(), "ic_next");
    panel->navigationItem()->setLeftBarButtonItem(panel->leftMenuBarButtonItemBase("Quay lại"));
    EXPECT_EQ(panel->navigationItem()->leftBarButtonItem()->accessibilityLabel(), "Quay lại");
    ASSERT_TRUE(driver.tap("ic_prev"));
    EXPECT_EQ(root->navigationController()->topViewController(), root);
}

TEST_F(MapTest, TheSharedSearchStateIsOneObject) {
    auto state = ShareDataSearch::instance();
    EXPECT_EQ(ShareDataSearch::instance(), state);
    EXPECT_EQ(state->savecabletype(), "");
    EXPECT_FALSE(state->currentObjectRecord());
    state->setSavecabletype("2");
    EXPECT_EQ(ShareDataSearch::instance()->savecabletype(), "2");
    ShareData::resetForTesting();
    // The instance is asked for again after the reset, because the local pointer was obtained
    // before it.
    EXPECT_EQ(ShareDataSearch::instance()->savecabletype(), "") << "a new process starts without one";
}

// ---------------------------------------------------------------------------
// Directions panel

TEST_F(MapTest, ClosingTheDirectionsPanelTellsTheHostThenTakesThePanelAway) {
    auto screen = showMap();
    auto panel = ScreenFactory::loadNibAs<DirectionsInfoViewController>("DirectionsInfoViewController");
    ASSERT_TRUE(panel);
    auto host = std::make_shared<RecordingDirectionsHost>();
    host->panel = panel;
    panel->setDelegate(host);
    screen->view()->addSubview(panel->view());
    panel->myLocationLbl()->setText("Your location");
    panel->desLocationLbl()->setText("12 Lê Lợi");
    ASSERT_TRUE(driver.tap("closeDirectionsInfoBtn"));
    EXPECT_EQ(host->closes, 1);
    EXPECT_TRUE(host->panelOnScreenWhenTold);
    EXPECT_FALSE(panel->view()->superview());
    EXPECT_EQ(panel->desLocationLbl()->text(), "12 Lê Lợi") << "the panel never changes its labels";

    // This panel has no host. Its close action must still take the view away, so the delegate is
    // optional.
    auto alone = std::make_shared<DirectionsInfoViewController>();
    screen->view()->addSubview(alone->view());
    alone->closeDirectionsInfoBtn_touchUpInside();
    EXPECT_FALSE(alone->view()->superview());
}
