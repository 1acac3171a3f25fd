// The map tools: the tool menu, the distance measure and its read-out, the
// note with its circle and prompt, clearing, capture and send.
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include "platform/graphics/UIImage.h"
#include "platform/media/PhotoLibrary.h"
#include "tests/map/MapTestSupport.h"

namespace {

std::string metresText(double metres) {
    char text[64];
    std::snprintf(text, sizeof text, "%lf m", metres);
    return text;
}

class MapToolsTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        screen = showMap();
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // and its later checks may fail as well.
    void tapMap(CLLocationCoordinate2D at) { ASSERT_TRUE(driver.tapMap(at)); }
    // A button that has not been made and one that is hidden both give "(hidden)", so a test can
    // ask for the read-out before the first distance exists and after a clear.
    std::string readOut() const {
        auto button = screen->btn_distance();
        if (!button || button->isHidden()) return "(hidden)";
        return button->currentTitle();
    }
    std::shared_ptr<GMSMapView> map() const { return screen->mapView_(); }
    std::shared_ptr<TestMapScreen> screen;
};

}  // namespace

TEST_F(MapToolsTest, TheToolMenuOpensFromItsButtonAndRunsTheChosenTool) {
    ASSERT_TRUE(driver.tap("moreSettingMapBtn"));
    auto menu = screen->actionMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items().size(), 6u);
    std::vector<std::string> captions;
    for (auto& item : menu->items()) captions.push_back(item->captionLabel()->text());
    // The order matters as much as the words: an item's place is the index passed to
    // didTapButtonAtIndex, so Clear is 1, Draw 2, Capture 3, Send 4 and Distance 5.
    EXPECT_EQ(captions, (std::vector<std::string>{"", "Clear", "Draw", "Capture", "Send", "Distance"}));
    EXPECT_EQ(menu->direction(), FloatingActionMenuDirectionUp);
    EXPECT_EQ(menu->startPoint(), screen->moreSettingMapBtn()->center());
    EXPECT_EQ(menu->itemSpacing(), 12);

    ASSERT_TRUE(driver.tap("Distance"));
    EXPECT_EQ(screen->typeHelpMenu(), "DrawDistance");
    Clock::advance(FloatingActionMenu::kAnimationDuration);
    EXPECT_FALSE(screen->actionMenu()) << "the closed menu leaves the screen";
    EXPECT_FALSE(menu->superview());

    ASSERT_TRUE(driver.tap("moreSettingMapBtn"));
    ASSERT_TRUE(driver.tap("Draw"));
    EXPECT_EQ(screen->typeHelpMenu(), "DrawNote");
    // 0 is the item without a caption and 6 is one past the last of the six items. Both are sent
    // while a tool is chosen, so an index that wrongly reset the tool would show.
    for (NSInteger ignored : {0, 6}) {
        screen->didTapButtonAtIndex(ignored);
        EXPECT_EQ(screen->typeHelpMenu(), "DrawNote") << ignored;
    }
}

TEST_F(MapToolsTest, TheReadOutShowsMetresBelowAKilometreAndKilometresFromThere) {
    // The sum comes in as text. Below 1000 it is shown as it stands; from 1000 on it is given in
    // kilometres with three decimals, cut and not rounded: 1523.999999 gives 1.523, where rounding
    // would give 1.524.
    struct Case {
        const char* sum;
        const char* title;
    } cases[] = {
        {"523.456789", "523.456789 m"},  {"999.999999", "999.999999 m"}, {"1050.000000", "1.050 km"},
        {"1523.999999", "1.523 km"},     {"12345.600000", "12.345 km"},
    };
    for (const auto& c : cases) {
        screen->init_btn_Distance(c.sum);
        EXPECT_EQ(readOut(), c.title) << c.sum;
    }
    auto button = screen->btn_distance();
    EXPECT_EQ(button->frame(), CGRectMake(90, 667 - 30, 170, 25));
    EXPECT_EQ(button->layer()->cornerRadius(), 8);
    EXPECT_EQ(button->superview(), screen->view());
    screen->HidenButton();
    EXPECT_EQ(readOut(), "(hidden)");
}

TEST_F(MapToolsTest, DistancesAddUpAlongTheMarkersInTheOrderPlaced) {
    // Two steps of 400 m end at 800 and stay in metres; two of 600 m end at 1200 and pass into
    // kilometres, so both forms are reached through taps.
    for (double step : {400.0, 600.0}) {
        SCOPED_TRACE(step);
        // Clearing must come before the tool is picked, because it also drops the chosen tool.
        // Without it the second round would add to the first round's three markers.
        screen->clearMap();
        screen->didTapButtonAtIndex(5);
        tapMap(kStart);
        ASSERT_TRUE(screen->arrDistance());
        EXPECT_EQ(screen->arrDistance()->size(), 1u);
        EXPECT_TRUE(map()->polylines().empty()) << "one marker draws no line";
        EXPECT_EQ(readOut(), "(hidden)");
        tapMap(north(kStart, step));
        EXPECT_EQ(readOut(), metresText(step));
        tapMap(north(kStart, 2 * step));
        EXPECT_EQ(readOut(), step == 400 ? "800.000000 m" : "1.200 km");
        ASSERT_EQ(map()->polylines().size(), 1u);
        auto line = map()->polylines()[0];
        EXPECT_EQ(line->path()->count(), 3u);
        EXPECT_EQ(line->strokeColor(), UIColor::redColor());
        EXPECT_EQ(line->strokeWidth(), 3);
        for (auto& marker : *screen->arrDistance()) {
            EXPECT_EQ(marker->snippet(), "distanceMarker");
            EXPECT_EQ(marker->zIndex(), 999);
            EXPECT_TRUE(marker->isDraggable());
            EXPECT_EQ(marker->appearAnimation(), kGMSMarkerAnimationPop);
        }
    }
}

TEST_F(MapToolsTest, RemovingAMarkerRecomputesAndOneLeftTakesTheLineAway) {
    screen->didTapButtonAtIndex(5);
    auto a = kStart;
    auto b = north(a, 400);
    // c lies east of b, so the three points bend at b. With b gone the distance must be the
    // straight one from a to c, which is shorter than going by way of b.
    CLLocationCoordinate2D c{b.latitude, b.longitude + 0.003};
    for (auto p : {a, b, c}) tapMap(p);
    // This is a copy of the list, so the removed marker stays reachable as markers[1] after the
    // screen has taken it out.
    auto markers = *screen->arrDistance();
    ASSERT_TRUE(driver.tapMarker("#1"));
    EXPECT_EQ(screen->arrDistance()->size(), 2u);
    EXPECT_FALSE(markers[1]->map());
    EXPECT_EQ(readOut(), metresText(screen->getDistanceMetresBetweenLocationCoordinates(a, c)));
    ASSERT_EQ(map()->polylines().size(), 1u);
    EXPECT_EQ(map()->polylines()[0]->path()->coordinates(), (std::vector<CLLocationCoordinate2D>{a, c}));
    EXPECT_FALSE(map()->selectedMarker()) << "the tap is handled: no info window";

    // Markers are numbered from zero, so the first "#1" was b. The list is now a, c: this tap
    // removes c and leaves a, as the 400 m to b further down confirms.
    ASSERT_TRUE(driver.tapMarker("#1"));
    EXPECT_EQ(screen->arrDistance()->size(), 1u);
    EXPECT_TRUE(map()->polylines().empty()) << "fewer than two markers: the line leaves the map";
    EXPECT_EQ(readOut(), "(hidden)");

    tapMap(b);
    EXPECT_EQ(map()->polylines().size(), 1u);
    EXPECT_EQ(readOut(), "400.000000 m");

    // Dragging a marker measures again.
    ASSERT_TRUE(driver.dragMarker("#1", north(a, 600)));
    EXPECT_EQ(readOut(), "600.000000 m");
}

TEST_F(MapToolsTest, TheFirstNoteTapMakesTheNoteLaterTapsSelectIt) {
    screen->didTapButtonAtIndex(2);
    tapMap(kStart);
    auto note = screen->makerNote();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->position(), kStart);
    EXPECT_EQ(note->title(), "vi tri");
    EXPECT_EQ(note->snippet(), "Circle");
    EXPECT_EQ(note->zIndex(), 999);
    EXPECT_TRUE(note->isDraggable());
    auto handle = screen->markerFixCirc();
    ASSERT_TRUE(handle);
    // The handle starts at a fixed step of 0.0009 degrees of longitude east of the note, roughly
    // 100 m. The starting radius of 120 is a set value and not the distance to the handle.
    EXPECT_EQ(handle->position(), (CLLocationCoordinate2D{kStart.latitude, kStart.longitude + 0.0009}));
    EXPECT_EQ(handle->title(), "Fix circle");
    EXPECT_EQ(handle->snippet(), "fixcircle");
    EXPECT_EQ(handle->iconName(), "drag");
    auto circle = screen->circ();
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->position(), kStart);
    EXPECT_EQ(circle->radius(), 120);
    EXPECT_EQ(circle->strokeColor(), UIColor::colorWithRed(0.25, 0.5, 1.0, 1.0));
    EXPECT_EQ(map()->selectedMarker(), note);
    EXPECT_EQ(map()->camera().target(), handle->position());
    EXPECT_EQ(map()->camera().zoom(), 15);
    EXPECT_EQ(screen->lat(), kStart.latitude);

    // The second tap lands 500 m away, so a moved or second note could not be mistaken for the
    // first. The two markers counted are the note and its handle.
    tapMap(north(kStart, 500));
    EXPECT_EQ(screen->makerNote(), note) << "one note at a time";
    EXPECT_EQ(map()->markers().size(), 2u);
    EXPECT_EQ(map()->circles().size(), 1u);
    EXPECT_EQ(map()->selectedMarker(), note);
    EXPECT_EQ(screen->lat(), kStart.latitude);
}

TEST_F(MapToolsTest, DraggingTheNoteResetsItsCircleDraggingTheHandleResizesIt) {
    screen->didTapButtonAtIndex(2);
    tapMap(kStart);
    auto moved = north(kStart, 1000);
    ASSERT_TRUE(driver.dragMarker("vi tri", moved));
    EXPECT_EQ(map()->circles().size(), 1u);
    EXPECT_EQ(screen->circ()->position(), moved);
    EXPECT_EQ(screen->circ()->radius(), 120);
    EXPECT_EQ(map()->markers().size(), 2u) << "the old handle left";
    EXPECT_EQ(screen->markerFixCirc()->position(), (CLLocationCoordinate2D{moved.latitude, moved.longitude + 0.0009}));

    // The new radius is the distance from the note to the dropped handle. It is computed from
    // coordinates, so it is compared with a tolerance instead of exactly.
    ASSERT_TRUE(driver.dragMarker("fixcircle", north(moved, 300)));
    EXPECT_EQ(map()->circles().size(), 1u);
    EXPECT_EQ(screen->circ()->position(), moved) << "the note did not move";
    EXPECT_NEAR(screen->circ()->radius(), 300, 1e-6);
}

TEST_F(MapToolsTest, TheNotePromptWritesTheNoteOnlyWithOK) {
    screen->didTapButtonAtIndex(2);
    tapMap(kStart);
    ASSERT_TRUE(driver.tapMarker("vi tri"));
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Nhập ghi chú");
    EXPECT_EQ(alert->message, "");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Cancel", "OK"}));
    EXPECT_EQ(alert->textFields.size(), 1u);
    ASSERT_TRUE(driver.typeInAlertField(0, "Tủ cáp hỏng"));
    ASSERT_TRUE(driver.pressAlertButton("Cancel"));
    EXPECT_EQ(screen->makerNote()->title(), "vi tri");

    ASSERT_TRUE(driver.tapMarker("vi tri"));
    ASSERT_TRUE(driver.typeInAlertField(0, "Tủ cáp hỏng"));
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    EXPECT_EQ(screen->makerNote()->title(), "Tủ cáp hỏng");
    EXPECT_EQ(map()->selectedMarker(), screen->makerNote());

    // Outside the note tool the note takes no text.
    screen->didTapButtonAtIndex(5);
    // The note is still on the map under its new title; what has changed is the tool, and without
    // "DrawNote" a tap on the note opens no prompt.
    ASSERT_TRUE(driver.tapMarker("Tủ cáp hỏng"));
    EXPECT_FALSE(driver.topAlert());
}

TEST_F(MapToolsTest, ClearOrASubclassClearPutsTheToolsBackToEmpty) {
    struct Way {
        const char* name;
        std::function<void(TestMapScreen&)> clear;
    } ways[] = {
        {"the Clear item", [](TestMapScreen& s) { s.didTapButtonAtIndex(1); }},
        {"a subclass's whole-map clear", [](TestMapScreen& s) { s.clearMap(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        auto own = GMSMarker::markerWithPosition({10.9, 106.9});
        own->setMap(map());
        screen->didTapButtonAtIndex(2);
        tapMap(kStart);
        screen->didTapButtonAtIndex(5);
        tapMap(north(kStart, 100));
        tapMap(north(kStart, 200));
        // The note at kStart is not part of the measure: only the markers at 100 m and 200 m
        // count, which leaves one leg of 100 m.
        ASSERT_EQ(readOut(), "100.000000 m");

        way.clear(*screen);
        EXPECT_TRUE(map()->overlays().empty()) << "the subclass's markers go too";
        EXPECT_EQ(screen->typeHelpMenu(), "");
        EXPECT_FALSE(screen->makerNote());
        EXPECT_FALSE(screen->arrDistance());
        EXPECT_EQ(readOut(), "(hidden)");

        screen->didTapButtonAtIndex(5);
        tapMap(kStart);
        EXPECT_EQ(screen->arrDistance()->size(), 1u) << "a fresh list";
        EXPECT_TRUE(map()->polylines().empty());
        EXPECT_EQ(readOut(), "(hidden)");
        tapMap(north(kStart, 50));
        EXPECT_EQ(readOut(), "50.000000 m");
        screen->clearMap();
    }
}

// The time from the tap to each check adds up to 0.59, 0.60, 0.99 and 1.00 seconds: nothing in the
// album, then one picture, then no alert yet, then the alert. Each pair of checks holds one event
// to a hundredth of a second.
TEST_F(MapToolsTest, CaptureSavesAtSixTenthsAndConfirmsTheAlbumWriteAtOneSecond) {
    auto drawer = std::make_shared<DropDownDrawerMenu>(CGRectMake(0, 64, 200, 0), std::vector<std::string>{"A"});
    screen->setRightMenuView(drawer);
    screen->view()->addSubview(drawer);
    drawer->open();
    screen->didTapButtonAtIndex(3);
    EXPECT_FALSE(drawer->isOpen()) << "the drawer closes before the capture";
    Clock::advance(0.59);
    UIDriver::settle();
    EXPECT_TRUE(PhotoLibrarySimulator::allAssets().empty());
    Clock::advance(0.01);
    UIDriver::settle();
    ASSERT_EQ(PhotoLibrarySimulator::allAssets().size(), 1u);
    ASSERT_TRUE(screen->captureImg());
    EXPECT_EQ(screen->captureImg()->pixelWidth(), 375);
    EXPECT_EQ(screen->captureImg()->pixelHeight(), 667);
    Clock::advance(0.39);
    UIDriver::settle();
    EXPECT_FALSE(driver.topAlert());
    Clock::advance(0.01);
    UIDriver::settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, "Hình đã chụp lưu trong chương trình Photo của máy");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
}

TEST_F(MapToolsTest, ARefusedAlbumWriteIsReportedWithItsReason) {
    // The refusal is set before the capture begins. One jump of a full second then covers both the
    // save at 0.6 and the report at 1.0, and the alert carries the refusal's text in place of the
    // confirmation.
    MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusDenied);
    screen->didTapButtonAtIndex(3);
    Clock::advance(1.0);
    UIDriver::settle();
    EXPECT_TRUE(PhotoLibrarySimulator::allAssets().empty());
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, "Access to the photo library was denied.");
}

TEST_F(MapToolsTest, SendSharesTheScreenshotOrTheEmptyTextWithoutOne) {
    screen->didTapButtonAtIndex(4);
    UIDriver::settle();
    auto sheet = std::dynamic_pointer_cast<UIActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->textItems(), std::vector<std::string>{""});
    EXPECT_TRUE(sheet->imageItems().empty());
    EXPECT_EQ(sheet->excludedActivityTypes,
              (std::vector<std::string>{UIActivityTypePostToWeibo, UIActivityTypeCopyToPasteboard}));
    // The first sheet is finished before the second send, so that presentedViewController gives
    // the new sheet and not the old one.
    sheet->simulateFinish("", false);
    UIDriver::settle();

    auto shot = screen->takeScreenShot();
    screen->sentMail();
    UIDriver::settle();
    sheet = std::dynamic_pointer_cast<UIActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->textItems().empty());
    // Shared pointers are compared here, so the sheet must carry the very image takeScreenShot
    // returned, not an equal copy.
    EXPECT_EQ(sheet->imageItems(), std::vector<std::shared_ptr<UIImage>>{shot});
}
