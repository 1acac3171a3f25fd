// The commands of the map screens: the user on the map (marker, info
// window, tap, long press, drag, pan), the camera before a QR code, the
// permissions the user gives, and opening a registered screen.
#include <algorithm>
#include <chrono>

#include "console/Console.h"
#include "console/ConsoleCommands.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/location/Location.h"
#include "platform/maps/GMSMapView.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/MediaAccess.h"
#include "platform/ui/CreatorSettings.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/UITouchMoves.h"
#include "shell/MenuDispatch.h"

namespace {

using Outcome = Console::Outcome;

// LAT LNG from two words; nothing unless both are degrees on the globe.
std::optional<CLLocationCoordinate2D> position(const std::string& latitude, const std::string& longitude) {
    // Gives one empty result for two failures, a word that is not a number and a pair that is off
    // the globe, so a caller needs a single test and words the message itself. "95 106.6" parses
    // but fails the range check, as a latitude ends at 90; "10.8236 106.6266" passes.
    auto lat = cmdline::number(latitude);
    auto lng = cmdline::number(longitude);
    if (!lat || !lng) return std::nullopt;
    auto c = CLLocationCoordinate2DMake(*lat, *lng);
    if (!CLLocationCoordinate2DIsValid(c)) return std::nullopt;
    return c;
}

// A marker's name: the whole text, or "#N".
Outcome onMarker(Console& console, const ConsoleArgs& args,
                 DriverResult (UIDriver::*action)(const std::string&), const char* example) {
    // The name goes to the driver as typed, "#0" included; telling a number from a title is the
    // driver's work. The driver's method comes in as a member pointer, which lets marker and
    // infowindow share this check and differ only in the call and the example shown.
    std::string name = args.text();
    if (name.empty()) return console.fail(args.command + ": say which marker (title, snippet or #N), e.g. " + example);
    return console.report(args, (console.driver().*action)(name));
}

// Shared by maptap and longpress, which differ in the driver method passed as `action`. The
// message is built from args.command, so each names itself in its own example.
Outcome atPosition(Console& console, const ConsoleArgs& args,
                   DriverResult (UIDriver::*action)(CLLocationCoordinate2D)) {
    // Exactly two words are taken. A third one refuses the command instead of being dropped, so a
    // mistyped line never touches the map at a position the user did not mean.
    auto at = args.words.size() == 2 ? position(args.words[0], args.words[1]) : std::nullopt;
    if (!at)
        return console.fail(args.command + ": give a latitude and a longitude in degrees, e.g. " + args.command +
                            " 10.8236 106.6266");
    return console.report(args, (console.driver().*action)(*at));
}

// A marker's title may hold blanks while the position is two words, so the line is read from its
// end: "drag Pole 7 10.8240 106.6270" has four words, the last two are the target and the first
// two make the name "Pole 7".
Outcome drag(Console& console, const ConsoleArgs& args) {
    const auto& w = args.words;
    // At least three words are needed, one for the name and two for the position. Testing the size
    // first also keeps size() - 2 from wrapping round, as the size is unsigned.
    auto to = w.size() >= 3 ? position(w[w.size() - 2], w[w.size() - 1]) : std::nullopt;
    if (!to) return console.fail("drag: say which marker and where to, e.g. drag #0 10.8240 106.6270");
    std::string name;
    // Puts the words before the position back together with one blank between them. The bound is
    // written i + 2 < size so that the loop stops short of the two position words without a
    // subtraction on an unsigned size.
    for (size_t i = 0; i + 2 < w.size(); ++i) name += (i ? " " : "") + w[i];
    return console.report(args, console.driver().dragMarker(name, *to));
}

// X Y pairs in the screen's view: where the finger goes down, passes and
// lifts.
Outcome finger(Console& console, const ConsoleArgs& args) {
    const auto& w = args.words;
    std::vector<CGPoint> points;
    // Four words are the least, as a finger needs a point to go down at and another to lift at; an
    // odd count leaves an X without its Y. With three words `valid` starts false and the loop
    // below does not run at all.
    bool valid = w.size() >= 4 && w.size() % 2 == 0;
    for (size_t i = 0; valid && i + 1 < w.size(); i += 2) {
        auto x = cmdline::number(w[i]);
        auto y = cmdline::number(w[i + 1]);
        // The first word that is not a number ends the loop through its condition. Points gathered
        // before it stay in the vector, but the refusal below returns before they are used.
        if (!x || !y) valid = false;
        else points.push_back(CGPointMake(*x, *y));
    }
    if (!valid)
        return console.fail("finger: give the points the finger passes (X Y, at least two), e.g. finger 180 640 180 300");
    // The finger on the screen the user sees, on its own view.
    if (!console.driver().visibleController()) return console.fail("finger: no screen is shown");
    // The points go over in the order typed, since the first is where the finger goes down and the
    // last is where it lifts. No bounds are checked here, so a point outside the view reaches the
    // driver as it is.
    return console.report(args, console.driver().moveFinger(points));
}

Outcome pan(Console& console, const ConsoleArgs& args) {
    const auto& w = args.words;
    // The zoom is optional, so two or three words are accepted. The size test is settled before
    // the words are read, which keeps w[0] and w[1] from being reached on a shorter line.
    auto to = w.size() == 2 || w.size() == 3 ? position(w[0], w[1]) : std::nullopt;
    std::optional<float> zoom;
    if (to && w.size() == 3) {
        auto z = cmdline::number(w[2]);
        // A bad zoom clears the position, so that one test below refuses both kinds of mistake and
        // the map is not moved with the zoom left out. "pan 10.8 106.6 25" ends here, as 25 is
        // above the 21 the message names; both limits themselves are accepted.
        if (!z || *z < kGMSMinZoomLevel || *z > kGMSMaxZoomLevel) to.reset();
        else zoom = static_cast<float>(*z);
    }
    if (!to) return console.fail("pan: give a latitude, a longitude and maybe a zoom (2 to 21), e.g. pan 10.8 106.6 17");
    // With two words `zoom` is still empty, which is how the driver learns that none was asked
    // for; a number such as 0 would read as a zoom level.
    return console.report(args, console.driver().panMap(*to, zoom));
}

// Holds a picture before the camera of a running reader until its frames
// have passed and the reader has handled each, as a person holding a label
// before the phone waits for it to react.
Outcome holdBeforeCamera(Console& console, const std::string& command, const std::shared_ptr<UIImage>& picture) {
    // The codes are kept only for the closing message. A picture without any is still held to the
    // end, since the reader has to see its frames and find nothing.
    auto codes = CaptureSimulator::holdPicture(picture);
    auto& loop = RunLoop::main();
    // The limit is measured on the steady clock and not on Clock, because a virtual Clock stands
    // still unless it is advanced below. Ten real seconds therefore end the wait even when virtual
    // time is stuck. Running into the limit is not reported as a failure: the function goes on to
    // its usual message.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((CaptureSimulator::isHoldingPicture() || CaptureSimulator::reportsInFlight() > 0) &&
           std::chrono::steady_clock::now() < deadline) {
        // Work that is due now runs first, and after each piece the conditions are tested again.
        // Time moves on only when nothing was ready, so a frame's handling is not overtaken by the
        // next frame's due time.
        if (loop.runOnce(0)) continue;
        double next = loop.nextDueTime();
        // A virtual clock jumps straight to the next due time: with now at 5.00 and the next work
        // at 5.04 it advances by 0.04. The max keeps a due time already past from turning the
        // clock back, and a negative `next` means there is nothing to jump to. Once the picture is
        // gone and only reports are in flight, virtual time is left alone and the loop waits in
        // short real steps.
        if (Clock::isVirtual() && CaptureSimulator::isHoldingPicture() && next >= 0)
            Clock::advance(std::max(0.0, next - Clock::now()));
        else
            loop.runOnce(0.01);
    }
    console.out() << command << ": the picture is before the camera";
    if (codes.empty()) console.out() << "; it shows no code";
    console.out() << "\n";
    return Outcome::done;
}

// The checks run from the cheapest to the dearest: the text, then a running camera, and only then
// is the code drawn. A text too long for a code is found last, by the missing picture.
Outcome qr(Console& console, const ConsoleArgs& args) {
    std::string text = args.text();
    if (text.empty()) return console.fail("qr: give the text of the code, e.g. qr https://example.org");
    if (!CaptureSimulator::hasRunningCameraSession())
        return console.fail("qr: the camera is not reading (open the QR reader first)");
    auto picture = CaptureSimulator::qrCodePicture(text);
    if (!picture) return console.fail("qr: the text does not fit in a QR code");
    return holdBeforeCamera(console, "qr", picture);
}

// Both words are checked before anything is set, so a mistake in either leaves the three
// permissions as they were. Words are matched exactly, in lower case.
Outcome permission(Console& console, const ConsoleArgs& args) {
    const auto& w = args.words;
    if (w.size() != 2 || (w[1] != "allow" && w[1] != "deny") ||
        (w[0] != "location" && w[0] != "camera" && w[0] != "photos"))
        return console.fail("permission: say location, camera or photos, then allow or deny, e.g. permission camera deny");
    bool allow = w[1] == "allow";
    if (w[0] == "location") {
        // The prompt's answer and the status are set together so that they agree: the application
        // gets the same reply whether it reads the status or asks the user again. The camera and
        // photo branches keep the same pairing, and a new permission should too.
        LocationSimulator::setAuthorizationPromptAnswer(allow);
        // Allowing location grants use while the application is in use, not the wider grant for
        // the background.
        LocationSimulator::setAuthorizationStatus(allow ? kCLAuthorizationStatusAuthorizedWhenInUse
                                                        : kCLAuthorizationStatusDenied);
    } else if (w[0] == "camera") {
        MediaAccessSimulator::setCameraPromptAnswer(allow);
        MediaAccessSimulator::setCameraAuthorizationStatus(allow ? AVAuthorizationStatusAuthorized
                                                                 : AVAuthorizationStatusDenied);
    } else {
        // The check at the top lets three words through, so what is left for this branch is
        // "photos". A further word added there needs a branch of its own here, or it would change
        // the photo library.
        MediaAccessSimulator::setPhotoLibraryPromptAnswer(allow);
        MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(allow ? PHAuthorizationStatusAuthorized
                                                                       : PHAuthorizationStatusDenied);
    }
    return Outcome::done;
}

// The words of `open`: the screen's name, "present", and SETTING=VALUE
// pairs whose value may be put in double quotes (mode="Chấm trụ điện"), as
// may a whole pair.
std::vector<std::string> openWords(const std::string& rest) {
    // Walks the raw text instead of using args.words, because a quote may open in the middle of a
    // word, after "=". Each branch takes one word and leaves `at` just behind it, and the loop's
    // search then skips the blanks; a branch that did not move `at` would loop for ever.
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = rest.find_first_not_of(" \t", at)) != std::string::npos) {
        if (rest[at] == '"') {
            auto word = cmdline::wordAt(rest, at);
            words.push_back(word->text);
            at = word->end;
            continue;
        }
        // Stops at a blank as well as at "=", so that an "=" is seen only when it belongs to the
        // word at hand. For "present mode=..." the search ends at the blank after "present" and
        // the quoted case is not taken.
        size_t end = rest.find_first_of(" \t=", at);
        // In mode="A B" the "=" is at 4 and the quote at 5, so the quoted value is read from 5 and
        // joined to "mode=", giving the single word mode=A B. The size test covers a line that
        // ends in "=".
        if (end != std::string::npos && rest[end] == '=' && end + 1 < rest.size() && rest[end + 1] == '"') {
            auto value = cmdline::wordAt(rest, end + 1);
            words.push_back(rest.substr(at, end + 1 - at) + value->text);
            at = value->end;
            continue;
        }
        // Searches again for blanks alone, since the search above may have stopped at an "="
        // inside this word: mode=A is taken whole, and so is mode= with its empty value.
        end = rest.find_first_of(" \t", at);
        if (end == std::string::npos) end = rest.size();
        words.push_back(rest.substr(at, end - at));
        at = end;
    }
    return words;
}

// Quotes each value so that one holding blanks reads as one choice: two values A B and C come out
// as "A B", "C".
std::string valuesText(const std::vector<std::string>& values) {
    std::string text;
    for (const auto& v : values) text += (text.empty() ? "" : ", ") + ("\"" + v + "\"");
    return text;
}

// Every word is checked before a screen is made, so a refused line leaves the application as it
// was. After that there are three ways to open: the screen's own presenter, a plain full-screen
// presentation, or the root of the centre.
Outcome open(Console& console, const ConsoleArgs& args) {
    auto w = openWords(args.rest);
    if (w.empty()) return console.fail("open: give a screen's name and maybe present, e.g. open AboutViewController");
    const std::string name = w[0];
    if (!ScreenFactory::hasNib(name)) return console.fail("open: no screen is registered as " + name);
    bool present = false;
    // What the screen's creator would set: SETTING=VALUE, only settings the
    // screen takes and only their values.
    std::vector<std::pair<CreatorSettings::Setting, std::string>> given;
    auto settings = CreatorSettings::settingsOf(name);
    for (size_t i = 1; i < w.size(); ++i) {
        // Only the first "present" is taken. A second one falls through to the checks below and,
        // having no "=", is refused like any unknown word.
        if (w[i] == "present" && !present) {
            present = true;
            continue;
        }
        // The first "=" splits the pair, so a value may itself hold one: a=b=c has the key a and
        // the value b=c. A word that starts with "=" has no key and is refused.
        size_t eq = w[i].find('=');
        if (eq == std::string::npos || eq == 0) {
            std::string takes = settings.empty() ? std::string("it takes no settings")
                                                 : "settings it takes: " + settings.front().name + "=VALUE";
            return console.fail("open: say present or SETTING=VALUE after the screen's name (" + takes + "), not " +
                                w[i]);
        }
        std::string key = w[i].substr(0, eq);
        std::string value = w[i].substr(eq + 1);
        auto setting = std::find_if(settings.begin(), settings.end(), [&](auto& s) { return s.name == key; });
        if (setting == settings.end()) {
            std::string names;
            for (auto& s : settings) names += (names.empty() ? "" : ", ") + s.name;
            return console.fail("open: " + name + " takes no setting " + key +
                                (names.empty() ? std::string(" (it takes none)") : " (it takes " + names + ")"));
        }
        // The value must equal a listed one exactly, with its case and accents. Checking here
        // means that apply, further down, is handed only values from the list.
        if (std::find(setting->values.begin(), setting->values.end(), value) == setting->values.end())
            return console.fail("open: " + key + " of " + name + " is one of " + valuesText(setting->values) +
                                ", not \"" + value + "\"");
        given.emplace_back(*setting, value);
    }
    // Holds `given` by reference, so it may be called only while this function is running.
    // Settings are applied in the order typed; a key given twice is applied twice, the later value
    // last.
    auto configure = [&given](const std::shared_ptr<UIViewController>& screen) {
        for (auto& [setting, value] : given) setting.apply(screen, value);
    };
    auto& app = UIApplication::sharedApplication();
    if (present) {
        auto top = app.topMostViewController();
        if (!top) return console.fail("open: the application shows no screen yet");
        // A screen its creator shows in its own way (a popup over the
        // screen the user sees) opens that way, so it can be left as it is
        // left on the phone.
        if (auto presenter = ScreenFactory::presenterFor(name)) {
            auto over = app.visibleViewController();
            if (!over) return console.fail("open: the application shows no screen yet");
            // The console takes over what the presenter returns, which would otherwise be dropped
            // at the end of this function while the screen it opened is still up.
            console.keepOpenedScreenCreator(presenter(over));
            return Outcome::done;
        }
        auto screen = ScreenFactory::loadNib(name);
        // The settings and the style go in before the screen is presented: the style is read at
        // presentation, and the screen should find its settings in place when it appears.
        configure(screen);
        screen->setModalPresentationStyle(UIModalPresentationFullScreen);
        top->presentViewController(screen, true);
        return Outcome::done;
    }
    // Like a side-menu entry: the root of a new navigation in the centre.
    auto window = app.keyWindow();
    // Each step passes a null on to the next, so a missing window, a missing root and a root
    // outside a side menu all end in the one message below.
    auto root = window ? window->rootViewController() : nullptr;
    auto container = root ? root->menuContainerViewController() : nullptr;
    if (!container) return console.fail("open: the application has no side-menu container to open it in");
    if (!MenuDispatch::openPlain(container, name, configure)) return console.fail("open: " + name + " could not be made");
    return Outcome::done;
}

}  // namespace

// Call this once "photo" has been registered: the wrapping further down looks the command up and
// is skipped silently when it is not there yet. Handlers whose signature fits are passed by name;
// the others are small lambdas that choose the driver method.
void addMapCommands(Console& console) {
    console.addCommand({"marker", "marker NAME|#N", "tap a marker of the map, by title or snippet, or by its number in the map's list (from 0)",
                        [](Console& c, const ConsoleArgs& a) { return onMarker(c, a, &UIDriver::tapMarker, "marker #0"); }});
    console.addCommand({"infowindow", "infowindow NAME|#N", "tap the info window of that marker (it must be the selected one)",
                        [](Console& c, const ConsoleArgs& a) {
                            return onMarker(c, a, &UIDriver::tapInfoWindow, "infowindow #0");
                        }});
    console.addCommand({"maptap", "maptap LAT LNG", "tap the map at that position",
                        [](Console& c, const ConsoleArgs& a) { return atPosition(c, a, &UIDriver::tapMap); }});
    console.addCommand({"longpress", "longpress LAT LNG", "long-press the map at that position",
                        [](Console& c, const ConsoleArgs& a) { return atPosition(c, a, &UIDriver::longPressMap); }});
    console.addCommand({"drag", "drag NAME|#N LAT LNG", "drag a marker to that position", drag});
    console.addCommand({"finger", "finger X1 Y1 X2 Y2 [X Y]...",
                        "put a finger down on the screen's view at the first point, move it through the others and "
                        "lift it at the last (the pole sheet's strip is dragged this way)", finger});
    console.addCommand({"pan", "pan LAT LNG [ZOOM]", "move the map (and zoom, 2 to 21) as the user's fingers would", pan});
    console.addCommand({"qr", "qr TEXT", "hold a QR code of TEXT before the camera of the QR reader; the reader reads it as it reads "
                        "a label", qr});
    // While the camera reads, a picture file goes before the camera instead.
    if (const ConsoleCommand* photo = console.command("photo")) {
        // The handler, usage and help are copied out before addCommand is called under the same
        // name, so nothing afterwards reads through `photo`, and the new handler owns the old one
        // it falls back on.
        ConsoleCommand::Run pick = photo->run;
        std::string usage = photo->usage;
        std::string help = photo->help + "; while the QR reader's camera runs, the picture is held before it";
        console.addCommand({"photo", usage, help, [pick](Console& c, const ConsoleArgs& a) {
                                // The camera is looked at on each run, not at registration, so the
                                // same command picks a photo as before while no camera session
                                // runs and feeds the reader while one does.
                                if (!CaptureSimulator::hasRunningCameraSession()) return pick(c, a);
                                std::string path = cmdline::homePath(a.text());
                                auto picture = UIImage::imageWithContentsOfFile(path);
                                if (!picture) return c.fail("photo: cannot read a JPEG or PNG picture from " + path);
                                return holdBeforeCamera(c, "photo", picture);
                            }});
    }
    // Usage and help hold two lines each, and the first line of one belongs to the first of the
    // other. Keep the counts equal when a form is added.
    console.addCommand({"permission", "permission WHAT allow\npermission WHAT deny",
                        "the user lets the application use WHAT: location, camera or photos\n"
                        "the user refuses the application WHAT",
                        permission});
    console.addCommand({"open", "open NAME [present] [SETTING=VALUE]...",
                        "open a registered screen as the root of the centre, as a side-menu entry does, or "
                        "presented over the screen as its creator presents it (a popup as a popup, a booking form "
                        "with its round trip to the picker, any other screen full screen); a screen that its "
                        "creator gives a setting takes it the same way "
                        "(open ElectricPoleRegionBranchViewController mode=\"Chấm trụ điện\")",
                        open});
}
