// The map screens from the console: the scripts that the README shows, run
// with the sample back end and read back command by command, and the map
// commands' own checks.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/Console.h"
#include "map/BaseViewController.h"
#include "map/MapScreens.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/PhotoLibrary.h"
#include "shell/ShellScreens.h"
#include "tests/console/FieldAppTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Both sets of screens are registered before the application starts, because `open` finds a screen
// by its registered name and refuses a name it does not know.
FieldAppHooks mapApplication() {
    FieldAppHooks hooks;
    hooks.launch = [] {
        registerShellScreens();
        registerMapScreens();
        runApplication();
    };
    return hooks;
}

// A plain BaseViewController with nothing added, so that the command tests below meet the base
// map's own tools and not those of a particular screen.
class MapScreen : public BaseViewController {
public:
    MapScreen() : BaseViewController("MapScreen") {}
};

}  // namespace

// Runs the whole script first and then reads its transcript block by block. The strings given to
// after() must match the script's commands letter for letter. A command that is not found is
// recorded as a failure there, so an EXPECT_FALSE on the empty text it returns cannot hide it.
TEST_F(FieldAppTest, TheBaseMapScriptWorksTheToolsOnTheAboutScreen) {
    ProgramRun run = runProgram({"--demo", "--trace", "--script", consoleScriptPath("base_map.fieldapp")}, "",
                                mapApplication());
    ASSERT_EQ(run.status, 0) << run.err << "\n" << run.out;
    // A refused command prints a line that begins with "! ", so this also catches a refusal in a
    // block that no check below reads.
    EXPECT_FALSE(contains(run.out, "\n! ")) << run.out;
    Transcript t(run.out);

    std::string opened = t.after("open AboutViewController");
    EXPECT_TRUE(contains(opened, "== Screen: AboutViewController")) << opened;
    EXPECT_TRUE(contains(opened, "map 'mapView_': camera (10.823611, 106.626606) zoom 15, type normal")) << opened;
    EXPECT_TRUE(contains(opened, "label 'lblVersion'")) << "the information screen lies on the map";
    EXPECT_TRUE(contains(opened, "button 'moreSettingMapBtn'")) << opened;

    // One expected string serves both fixes: the second, at (10.7800, 106.7100), has to leave the
    // camera where the first one put it.
    const char* centred = "camera (10.776900, 106.700900) zoom 15";
    EXPECT_TRUE(contains(t.after("location 10.7769 106.7009"), centred));
    EXPECT_TRUE(contains(t.after("location 10.7800 106.7100"), centred)) << "the camera follows the first fix only";

    EXPECT_TRUE(contains(t.after("tap moreSettingMapBtn"), "button 'Distance'"));
    // The distance is the sum of the legs between neighbouring markers. One point has no leg and
    // so no button. From 10.7769 to 10.7805 is 0.0036 degrees of latitude, about 400.30 m, and the
    // leg east adds 393.24 m to give 793.54 m. Tapping the middle marker, #1, removes it and
    // leaves the straight line of 561.14 m. The last point then becomes #1, and dragging it to
    // 10.7841 makes one leg of 0.0072 degrees, 800.60 m.
    std::string first = t.after("maptap 10.7769 106.7009");
    EXPECT_TRUE(contains(first, "overlays: 1 marker, 0 lines")) << first;
    EXPECT_FALSE(contains(first, "btn_distance")) << first;
    EXPECT_TRUE(contains(t.after("maptap 10.7805 106.7009"), "button 'btn_distance': \"400.301736 m\""));
    EXPECT_TRUE(contains(t.after("maptap 10.7805 106.7045"), "button 'btn_distance': \"793.538533 m\""));
    std::string removed = t.after("marker #1");
    EXPECT_TRUE(contains(removed, "overlays: 2 markers, 1 line")) << removed;
    EXPECT_TRUE(contains(removed, "button 'btn_distance': \"561.140364 m\"")) << removed;
    EXPECT_TRUE(contains(t.after("drag #1 10.7841 106.7009"), "button 'btn_distance': \"800.603472 m\""));

    // The two distance markers left above keep #0 and #1, so the note's marker is #2 and the
    // handle of its circle is #3, 0.0009 degrees to the east. The next tap leaves the count at
    // four markers and one circle: it places no second note.
    std::string note = t.after("maptap 10.7700 106.6900");
    EXPECT_TRUE(contains(note, "marker #2 \"vi tri\" \"Circle\" at (10.770000, 106.690000) z 999 draggable (selected)"))
        << note;
    EXPECT_TRUE(contains(note, "marker #3 \"Fix circle\" \"fixcircle\" at (10.770000, 106.690900) z 999 icon \"drag\""))
        << note;
    EXPECT_TRUE(contains(note, "circle at (10.770000, 106.690000) radius 120 m")) << note;
    EXPECT_TRUE(contains(t.after("maptap 10.7750 106.6950"), "overlays: 4 markers, 1 line, 1 circle"));
    EXPECT_TRUE(contains(t.after("marker vi tri"), "== Alert: \"Nhập ghi chú\" \"\" [Cancel] [OK] field \"\""));
    // The text entered in the alert becomes the marker's title while its snippet stays "Circle".
    // From here on "vi tri" would no longer find it.
    EXPECT_TRUE(contains(t.after("alert OK", 1), "marker #2 \"Tủ cáp hỏng\" \"Circle\""));
    // The handle is named by its snippet, and the radius follows its distance from the centre:
    // 10.7727 - 10.7700 is 0.0027 degrees of latitude, about 300.226 m.
    EXPECT_TRUE(contains(t.after("drag fixcircle 10.7727 106.6900"), "radius 300.226 m"));

    EXPECT_TRUE(contains(t.after("tap Capture"),
                         "== Alert: \"Thông Báo\" \"Hình đã chụp lưu trong chương trình Photo của máy\" [OK]"));
    // The program ran inside this process, so the simulated photo library can still be asked after
    // the run has returned.
    EXPECT_EQ(PhotoLibrarySimulator::allAssets().size(), 1u);
    std::string cleared = t.after("tap Clear");
    EXPECT_TRUE(contains(cleared, "overlays: 0 markers, 0 lines, 0 circles, 0 polygons")) << cleared;
    EXPECT_FALSE(contains(cleared, "btn_distance")) << cleared;

    EXPECT_TRUE(contains(t.after("tap btn_changeMapType"), "[popup MapTypeViewController]"));
    EXPECT_TRUE(contains(t.after("tap btnSatellite"), "type satellite"));
    EXPECT_FALSE(contains(t.after("tap closeButton"), "popup"));

    std::string menu = t.after("menu");
    // The whole list is compared, so a second request to the main service while the menu opens
    // would fail here too. requests() keeps the method and the first path part after the service's
    // name.
    EXPECT_EQ(Transcript::requests(menu), std::vector<std::string>{"GET GetMenuByUserRight"});
    EXPECT_TRUE(contains(menu, "-- left menu --")) << menu;
}

// The occurrence numbers passed to after() count equal commands over the whole script. Adding
// another `open`, `qr` or `tap backBtn` line to the script with the same text shifts the numbers
// used here.
TEST_F(FieldAppTest, TheQRReaderScriptShowsLabelsAndConfirmsWebAddresses) {
    // The refused camera is told in the application's log (without --log,
    // the file of the data folder), never on the process's standard error.
    const std::string logFile = DevicePaths::dataRoot() + "/fieldapp.log";
    // A log left by an earlier run could satisfy the check on the camera's message further down.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(logFile);
    testing::internal::CaptureStderr();
    ProgramRun run = runProgram({"--demo", "--script", consoleScriptPath("qr_reader.fieldapp")}, "", mapApplication());
    // The capture is ended before the first ASSERT, which returns from the test when it fails and
    // would leave standard error redirected.
    std::string processErr = testing::internal::GetCapturedStderr();
    ASSERT_EQ(run.status, 0) << run.err << "\n" << run.out;
    EXPECT_FALSE(contains(processErr, "Cannot use Back Camera")) << processErr;
    // If the log was not written, the stream yields an empty string and the check for the camera's
    // message below fails.
    std::ifstream kept(logFile);
    std::string log((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(contains(run.out, "\n! ")) << run.out;
    Transcript t(run.out);

    std::string reader = t.after("open QRCodeReaderViewController present", 1);
    EXPECT_TRUE(contains(reader, "presented: QRCodeReaderViewController")) << reader;
    EXPECT_TRUE(contains(reader, "button 'btnFlash': \"Bật Flash\"")) << reader;
    EXPECT_TRUE(contains(t.after("tap btnFlash"), "button 'btnFlash': \"Tắt Flash\""));
    // A code that is no web address goes straight to the detail screen, whereas the https code
    // below has to be confirmed before anything is opened.
    std::string label = t.after("qr HNIP0123-TD05");
    EXPECT_TRUE(contains(label, "== Screen: QRCodeInfomationDetailViewController")) << label;
    EXPECT_TRUE(contains(label, "label 'textResult': \"HNIP0123-TD05\"")) << label;
    EXPECT_TRUE(contains(t.after("tap btnBack"), "== Screen: QRCodeReaderViewController"));
    EXPECT_TRUE(contains(t.after("tap backBtn", 1), "== Screen: SearchViewController"));

    std::string asked = t.after("qr https://operator.invalid/label/42", 1);
    EXPECT_TRUE(contains(asked, "== Alert: \"Thông Báo\" \"https://operator.invalid/label/42\" [OK] [Huỷ]")) << asked;
    EXPECT_FALSE(contains(asked, "opened:")) << asked;
    EXPECT_FALSE(contains(t.after("alert Huỷ"), "opened:"));
    EXPECT_TRUE(contains(t.after("qr https://operator.invalid/label/42", 2), "== Alert: \"Thông Báo\""))
        << "Huỷ reads on";
    std::string confirmed = t.after("alert OK");
    EXPECT_TRUE(contains(confirmed, "opened: https://operator.invalid/label/42")) << confirmed;
    EXPECT_TRUE(contains(confirmed, "== Screen: QRCodeReaderViewController")) << "the reader stays open";

    EXPECT_TRUE(contains(t.after("open QRCodeReaderViewController present", 3), "== Screen: QRCodeReaderViewController"));
    // The log was read once for the whole run, so this line is not tied to the block checked just
    // before it.
    EXPECT_TRUE(contains(log, "Cannot use Back Camera")) << log;
    EXPECT_TRUE(contains(t.after("tap backBtn", 3), "== Screen: SearchViewController"));
}

// ---------------------------------------------------------------------------
// The map commands themselves

class MapCommandsTest : public ::testing::Test {
protected:
    // Builds the nesting of side menu container, navigation controller and map screen anew for
    // each test, so every test starts with a map without markers. Settling comes last, so that the
    // first command meets the screen after it has been shown.
    void SetUp() override {
        registerMapScreens();
        screen = std::make_shared<MapScreen>();
        auto container = std::make_shared<SideMenuContainer>();
        container->setCenterViewController(UINavigationController::create(screen));
        container->setLeftMenuViewController(std::make_shared<UIViewController>());
        UIApplication::sharedApplication().showRootViewController(container);
        console.settle();
    }
    // Empties the stream first, so the returned text belongs to this command alone. The outcome
    // goes to `last`, which the next call overwrites.
    std::string run(const std::string& line) {
        out.str("");
        last = console.execute(line);
        return out.str();
    }
    // Must stay declared before `console`, which is constructed with it: members are built in the
    // order of declaration and destroyed in reverse.
    std::ostringstream out;
    Console console{out};
    Console::Outcome last = Console::Outcome::done;
    std::shared_ptr<MapScreen> screen;
};

// The cases share one console and one map, which works because each command is refused: the map
// still has 0 markers when "marker #3" is tried. Values out of range count as well as missing
// ones, such as latitude 91 or zoom 40.
TEST_F(MapCommandsTest, CommandsRefuseWhatTheyCannotUse) {
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"marker", "! marker: say which marker (title, snippet or #N), e.g. marker #0"},
        {"marker #3", "! marker: the map has no marker #3 (0 markers)"},
        {"infowindow", "! infowindow: say which marker"},
        {"maptap 91 106", "! maptap: give a latitude and a longitude in degrees"},
        {"longpress 10.8", "! longpress: give a latitude and a longitude in degrees"},
        {"drag #0", "! drag: say which marker and where to"},
        {"pan 10.8 106.6 40", "! pan: give a latitude, a longitude and maybe a zoom (2 to 21)"},
        {"qr", "! qr: give the text of the code"},
        {"qr P-0012", "! qr: the camera is not reading (open the QR reader first)"},
        {"permission microphone allow", "! permission: say location, camera or photos, then allow or deny"},
        {"permission camera maybe", "! permission: say location, camera or photos, then allow or deny"},
        {"open Nowhere", "! open: no screen is registered as Nowhere"},
        {"open AboutViewController later", "! open: say present or SETTING=VALUE after the screen's name"},
    };
    for (const auto& c : cases) {
        std::string text = run(c.line);
        EXPECT_EQ(last, Console::Outcome::failed) << c.line;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.line << "\n" << text;
    }
}

// Reads each answer back through the framework's own status call instead of the printed text.
// Location and photos are denied first and then allowed, which shows that a later answer replaces
// the earlier one.
TEST_F(MapCommandsTest, PermissionsAreTheUsersAnswers) {
    run("permission location deny");
    EXPECT_EQ(CLLocationManager::authorizationStatus(), kCLAuthorizationStatusDenied);
    run("permission location allow");
    EXPECT_EQ(CLLocationManager::authorizationStatus(), kCLAuthorizationStatusAuthorizedWhenInUse);
    run("permission camera deny");
    EXPECT_EQ(AVCaptureDevice::authorizationStatusForMediaType(AVMediaTypeVideo), AVAuthorizationStatusDenied);
    run("permission photos deny");
    EXPECT_EQ(MediaAccess::photoLibraryAuthorizationStatus(), PHAuthorizationStatusDenied);
    run("permission photos allow");
    EXPECT_EQ(MediaAccess::photoLibraryAuthorizationStatus(), PHAuthorizationStatusAuthorized);
    EXPECT_EQ(last, Console::Outcome::done);
}

TEST_F(MapCommandsTest, TheUserOnTheMap) {
    run("tap Distance");  // the menu is not open
    EXPECT_EQ(last, Console::Outcome::failed);
    // Chooses the distance tool directly on the screen, without opening the menu, so that the taps
    // below place distance markers.
    screen->didTapButtonAtIndex(5);
    run("maptap 10.8 106.6");
    run("longpress 10.9 106.7");
    // The second tapped point is #1, which shows that the long press in between added no marker.
    std::string text = run("maptap 10.801 106.6");
    EXPECT_NE(text.find("marker #1 \"\" \"distanceMarker\" at (10.801000, 106.600000)"), std::string::npos) << text;
    // Both markers carry this snippet, and the first match is the one that moves: the front point
    // goes from 10.8 to 10.802.
    run("drag distanceMarker 10.802 106.6");
    EXPECT_EQ(screen->arrDistance()->front()->position(), (CLLocationCoordinate2D{10.802, 106.6}));
    text = run("pan 11 107 17");
    EXPECT_NE(text.find("camera (11.000000, 107.000000) zoom 17"), std::string::npos) << text;
    // Tapping a distance marker takes it out of the measurement, so one of the two points remains.
    run("marker #1");
    EXPECT_EQ(screen->arrDistance()->size(), 1u);
}

TEST_F(MapCommandsTest, APictureFileGoesBeforeARunningCameraElseToThePicker) {
    std::string path = testenv::dataRoot() + "/label.png";
    std::filesystem::create_directories(testenv::dataRoot());
    auto png = UIImagePNGRepresentation(CaptureSimulator::qrCodePicture("HNIP0123-TD05"));
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the console reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());

    std::string text = run("photo " + path);
    EXPECT_NE(text.find("photo: ready; the next camera or library pick delivers it"), std::string::npos) << text;

    // Has to come before the reader is opened, since the second half of the test needs a camera
    // that is allowed to run.
    MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusAuthorized);
    run("open QRCodeReaderViewController present");
    // Without a running session the same `photo` command would keep the picture for the picker, as
    // it did above, and the checks below would test the wrong path.
    ASSERT_TRUE(CaptureSimulator::hasRunningCameraSession());
    text = run("photo " + path);
    EXPECT_NE(text.find("photo: the picture is before the camera"), std::string::npos) << text;
    // The label's text comes from the code in the picture, so this shows that the reader decoded
    // the file and moved on to the detail screen.
    EXPECT_NE(text.find("label 'textResult': \"HNIP0123-TD05\""), std::string::npos) << text;
}
