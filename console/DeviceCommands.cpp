// The commands that play the device around the application: time, the
// application's lifecycle, the network, place, camera pictures and push
// notifications; and the report of what the device did beside the screen
// (addresses opened, text copied, notifications shown).
#include <cstdlib>
#include <map>

#include <nlohmann/json.hpp>

#include "console/Console.h"
#include "platform/core/BoundedJSON.h"
#include "console/ConsoleCommands.h"
#include "foundation/requests/TransfersInFlight.h"
#include "platform/core/Dispatch.h"
#include "platform/location/Location.h"
#include "platform/media/ImagePicker.h"
#include "platform/notifications/UserNotifications.h"
#include "platform/ui/Device.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIAccessibility.h"
#include "platform/graphics/UIImage.h"

namespace {

using Outcome = Console::Outcome;

// A duration: seconds, or a number with s, m, h or d ("90", "45s", "10m",
// "2h", "1.5d").
std::optional<double> duration(const std::string& text) {
    // Factors that turn each unit into seconds: 1.5d loses its letter and gives 1.5 * 86400 =
    // 129600, while 90 ends in no known letter and keeps the factor 1.
    static const std::map<char, double> units{{'s', 1}, {'m', 60}, {'h', 3600}, {'d', 86400}};
    if (text.empty()) return std::nullopt;
    double unit = 1;
    std::string digits = text;
    // Looking at the last character relies on the empty text having been turned away above.
    if (auto it = units.find(text.back()); it != units.end()) {
        unit = it->second;
        digits.pop_back();
    }
    auto value = cmdline::number(digits);
    // Zero passes here; a command that needs a positive time, such as network slow, checks that
    // itself.
    if (!value || *value < 0) return std::nullopt;
    return *value * unit;
}

// How long a bare `wait` lets requests run.
constexpr double kRequestsLimitSeconds = 30;

// Without a word the wait ends when the requests do, up to the limit; with one it lasts the given
// time. The number is read without units, unlike the durations of clock and network slow.
Outcome waitReal(Console& console, const ConsoleArgs& args) {
    if (args.words.empty()) {
        // Until the requests in flight have their answers.
        bool quiet = TransfersInFlight::runMainLoopUntilQuiet(kRequestsLimitSeconds);
        // Flushed before the outcome is looked at, so notes gathered while the loop ran are handed
        // on even when the time runs out.
        console.flushNotes();
        if (!quiet) return console.fail("wait: requests are still in flight after 30 s");
        return Outcome::done;
    }
    // A wrong number of words leaves the value empty, so it meets the same refusal as a word that
    // is no number.
    auto seconds = args.words.size() == 1 ? cmdline::number(args.words[0]) : std::nullopt;
    if (!seconds || *seconds < 0) return console.fail("wait: give the number of seconds, e.g. wait 2");
    // On a virtual clock, moving it forward takes the place of running the main loop for that much
    // real time.
    if (Clock::isVirtual()) Clock::advance(*seconds);
    else RunLoop::main().runFor(*seconds);
    console.flushNotes();
    return Outcome::done;
}

// Moves the device's clock whichever kind is in use, where wait looks first. The duration must be
// one word: 2h gives 7200 seconds, but 2 h is refused.
Outcome moveClock(Console& console, const ConsoleArgs& args) {
    auto seconds = args.words.size() == 1 ? duration(args.words[0]) : std::nullopt;
    if (!seconds) return console.fail("clock: give how far to move the clock, e.g. clock 2h (s, m, h, d; plain: seconds)");
    Clock::advance(*seconds);
    console.flushNotes();
    return Outcome::done;
}

UIApplication& application() { return UIApplication::sharedApplication(); }

// Plays the way out in the order the platform keeps: resign active, then enter the background.
// Being there already is a failure, so the application does not get the same change twice.
Outcome background(Console& console, const ConsoleArgs&) {
    if (application().applicationState() == UIApplicationStateBackground)
        return console.fail("background: the application is already in the background");
    // An application that is already inactive has nothing left to resign and goes straight on to
    // the background.
    if (application().applicationState() == UIApplicationStateActive) application().simulateWillResignActive();
    application().simulateDidEnterBackground();
    return Outcome::done;
}

// The way back has two steps as well: the application first enters the foreground, still inactive,
// and then becomes active.
Outcome foreground(Console& console, const ConsoleArgs&) {
    if (application().applicationState() != UIApplicationStateBackground)
        return console.fail("foreground: the application is not in the background");
    application().simulateWillEnterForeground();
    application().simulateBecomeActive();
    return Outcome::done;
}

// The application stops being active for a moment (a call, the control
// centre) and is active again.
Outcome activate(Console& console, const ConsoleArgs&) {
    if (application().applicationState() == UIApplicationStateBackground)
        return console.fail("activate: the application is in the background; foreground brings it back");
    // From the inactive state only the second half is played, so the command leaves the
    // application active from either starting state.
    if (application().applicationState() == UIApplicationStateActive) application().simulateWillResignActive();
    application().simulateBecomeActive();
    return Outcome::done;
}

// Two separate settings are at work here: off changes the reachability status, slow changes the
// answer delay, and on puts both back. Anything else ends in a failure that names the accepted
// words.
Outcome network(Console& console, const ConsoleArgs& args) {
    const auto& words = args.words;
    std::string state = words.empty() ? "" : words[0];
    // Handled ahead of the check on the number of words below, which allows exactly one, because
    // slow carries its duration as a second word.
    if (state == "slow") {
        auto late = words.size() == 2 ? duration(words[1]) : std::nullopt;
        // Zero is refused because having no delay is what on sets.
        if (!late || *late <= 0)
            return console.fail("network slow: give how late every answer comes, e.g. network slow 40s");
        Reachability::setAnswerDelay(*late);
        return Outcome::done;
    }
    if (words.size() != 1 || (state != "off" && state != "on"))
        return console.fail("network: say off or on (or slow DURATION), e.g. network off");
    if (state == "off") {
        Reachability::setStatus(NotReachable);
    } else {
        // The delay is cleared before the status changes, so requests started by the network's
        // return are not held up by it.
        Reachability::setAnswerDelay(0);
        Reachability::setStatus(ReachableViaWiFi);
    }
    return Outcome::done;
}

Outcome location(Console& console, const ConsoleArgs& args) {
    const auto& words = args.words;
    // The count is checked before each word is read, so a missing word gives an empty value
    // instead of a read past the end.
    auto lat = words.size() == 2 ? cmdline::number(words[0]) : std::nullopt;
    auto lng = words.size() == 2 ? cmdline::number(words[1]) : std::nullopt;
    // Both values must be there before they are used, which the order of these tests ensures. A
    // latitude must lie within 90 degrees and a longitude within 180 either way, so a swapped pair
    // such as 105.8542 21.0285 is refused.
    if (!lat || !lng || !CLLocationCoordinate2DIsValid(CLLocationCoordinate2DMake(*lat, *lng)))
        return console.fail("location: give a latitude and a longitude in degrees, e.g. location 21.0285 105.8542");
    LocationSimulator::setLocation(*lat, *lng);
    return Outcome::done;
}

// The address the device's geocoder answers from now on for any position.
Outcome placemark(Console& console, const ConsoleArgs& args) {
    // Text that does not parse becomes a JSON null, so the one test for an object below turns away
    // broken JSON, lists and plain values alike.
    auto dictionary = BoundedJSON::parse(args.text()).value_or(nlohmann::json());
    if (!dictionary.is_object())
        return console.fail("placemark: give the address as a JSON object, e.g. placemark {\"City\": \"Hà Nội\"}");
    LocationSimulator::setReverseGeocodeAnswer({dictionary});
    return Outcome::done;
}

Outcome transparency(Console& console, const ConsoleArgs& args) {
    std::string state = args.text();
    if (state == "reduce") AccessibilitySimulator::setReduceTransparency(true);
    else if (state == "normal") AccessibilitySimulator::setReduceTransparency(false);
    else return console.fail("transparency: say reduce or normal, e.g. transparency reduce");
    return Outcome::done;
}

// The picture is loaded first in either case. With no picker on the screen it waits for the next
// pick; with one open it is delivered straight away.
Outcome photo(Console& console, const ConsoleArgs& args) {
    std::string path = cmdline::homePath(args.text());
    if (path.empty()) return console.fail("photo: give a picture file, e.g. photo ~/pole.jpg");
    // Reading the file now makes a bad path fail at this command and not at a later pick.
    if (!ImagePickerSimulator::setNextImage(path))
        return console.fail("photo: cannot read a JPEG or PNG picture from " + path);
    if (!ImagePickerSimulator::visiblePicker()) {
        console.out() << "photo: ready; the next camera or library pick delivers it\n";
        return Outcome::done;
    }
    std::string why;
    // The picker can still turn the picture down, and its own reason is then shown.
    if (!ImagePickerSimulator::pickSuppliedImage(&why)) return console.fail("photo: " + why);
    return Outcome::done;
}

// What the device did beside the screen since the last report, and the
// numbers under which the person taps the notifications shown.
struct DeviceEvents {
    // How many entries of the opened addresses have been reported; the next report starts at this
    // index.
    size_t openedSeen = 0;
    // The pasteboard's change count at the last report. Comparing counts and not contents means
    // that copying the same text twice is reported twice, if a report comes between.
    NSInteger pasteboardSeen = 0;
    // Notifications shown, in order: number N is shownIds[N - 1].
    std::vector<std::string> shownIds;

    // Starting from the present counts keeps addresses and copies from before this object out of
    // the first report. Notifications have no such start, so those already delivered are listed
    // then.
    DeviceEvents()
        : openedSeen(application().openedURLs().size()),
          pasteboardSeen(UIPasteboard::generalPasteboard().changeCount()) {}

    // Looks the identifier up and adds it when it is new, so the third different notification gets
    // 3. Entries are not removed or reordered here, which keeps a number already printed pointing
    // at the same notification.
    int numberOf(const std::string& identifier) {
        for (size_t i = 0; i < shownIds.size(); ++i)
            if (shownIds[i] == identifier) return static_cast<int>(i) + 1;
        shownIds.push_back(identifier);
        return static_cast<int>(shownIds.size());
    }

    // Openings, copies and notifications are printed once, by comparison with what was seen
    // before. The two lines on the background and the network come last and are repeated in each
    // report while that state lasts.
    void report(Console& console) {
        auto& out = console.out();
        const auto& opened = application().openedURLs();
        // A reset of the application empties its list.
        if (opened.size() < openedSeen) openedSeen = 0;
        // With 2 reported and 3 in the list, only index 2 is printed.
        for (size_t i = openedSeen; i < opened.size(); ++i) out << "opened: " << opened[i] << "\n";
        openedSeen = opened.size();

        auto& board = UIPasteboard::generalPasteboard();
        // Several copies between two reports give one line, for what the pasteboard holds now;
        // text goes before a picture when it has both.
        if (board.changeCount() != pasteboardSeen) {
            pasteboardSeen = board.changeCount();
            if (auto text = board.string()) out << "copied: \"" << *text << "\"\n";
            else if (board.image()) out << "copied: a picture\n";
            else out << "copied: nothing (the pasteboard was emptied)\n";
        }

        for (const auto& shown : UNUserNotificationCenter::currentNotificationCenter().deliveredNotifications()) {
            const auto& id = shown.request().identifier();
            // This must be settled before numberOf is called, because that call adds the
            // identifier and would make each notification look old.
            bool isNew = std::find(shownIds.begin(), shownIds.end(), id) == shownIds.end();
            if (!isNew) continue;
            const auto& content = shown.request().content();
            // The first call of numberOf stores the identifier and the second finds it, so both
            // places show the same number.
            out << "notification " << numberOf(id) << ": \"" << content.title() << "\" \"" << content.body()
                << "\" (push tap " << numberOf(id) << " opens it)\n";
        }
        // Tells the user why the screen may not answer as expected until foreground is given.
        if (application().applicationState() == UIApplicationStateBackground)
            out << "(the application is in the background)\n";
        if (Reachability::status() == NotReachable) out << "(the network is off)\n";
    }
};

// Sorts out three forms: tap with a payload, tap with or without a number, and a bare payload. The
// numbers come from the events shared with the reporter, so they are those the user saw printed.
Outcome push(Console& console, const ConsoleArgs& args, DeviceEvents& events) {
    if (!args.words.empty() && args.words[0] == "tap") {
        // "push tap {…}": the payload arrives and the user taps its banner.
        std::string rest = cmdline::trimmed(cmdline::trimmed(args.rest).substr(3));
        // A brace after the word tap marks a payload; anything else is taken as a number or as
        // nothing. The payload comes from the raw rest of the line, since JSON may itself contain
        // spaces.
        if (!rest.empty() && rest.front() == '{') {
            auto tapped = BoundedJSON::parse(rest).value_or(nlohmann::json());
            if (!tapped.is_object())
                return console.fail("push tap: give the payload as a JSON object, e.g. push tap {\"type\": \"system\"}");
            std::string why;
            if (!UserNotificationSimulator::simulateRemoteNotification(tapped, true, &why))
                return console.fail("push tap: " + why);
            return Outcome::done;
        }
        if (args.words.size() > 2) return console.fail("push: say which notification to tap, e.g. push tap 1");
        std::string id;
        if (args.words.size() == 2) {
            auto number = cmdline::integer(args.words[1]);
            // Numbers below 1 are ruled out before the cast, which would turn a negative one into
            // a huge index. With three notifications listed, 3 reads index 2 and 4 is refused.
            if (!number || *number < 1 || static_cast<size_t>(*number) > events.shownIds.size())
                return console.fail("push tap: no notification " + args.words[1] + " was shown");
            id = events.shownIds[static_cast<size_t>(*number) - 1];
        } else {
            // Without a number the notification centre's own list is used, not the numbered one,
            // so a notification that no report has listed yet can be tapped too. The last entry
            // counts as the latest.
            auto shown = UNUserNotificationCenter::currentNotificationCenter().deliveredNotifications();
            if (shown.empty()) return console.fail("push tap: no notification is shown");
            id = shown.back().request().identifier();
        }
        std::string why;
        // A number stays listed after its notification is gone, so whether it can still be tapped
        // is left to this call.
        if (!UserNotificationSimulator::tapNotification(id, &why)) return console.fail("push tap: " + why);
        return Outcome::done;
    }
    std::string text = cmdline::trimmed(args.rest);
    auto payload = BoundedJSON::parse(text).value_or(nlohmann::json());
    if (text.empty() || !payload.is_object())
        return console.fail("push: give the payload as a JSON object, e.g. push {\"aps\": {\"alert\": \"...\"}}");
    // The handler is set from outside and may be empty, so it is tested before the call. Coming
    // after the payload check, this message appears only for a well-formed payload.
    if (!console.pushHandler()) return console.fail("push: push notifications are not available in this build");
    std::string why;
    // A handler may refuse without giving a reason, and a general one then stands in.
    if (!console.pushHandler()(payload, &why))
        return console.fail("push: " + (why.empty() ? std::string("not delivered") : why));
    return Outcome::done;
}

}  // namespace

// One DeviceEvents is shared by the reporter and the push command; both lambdas own it, so it
// lives on after this function returns. It takes its starting counts here, when the commands are
// added.
void addDeviceCommands(Console& console) {
    auto events = std::make_shared<DeviceEvents>();
    console.addReporter([events](Console& c) { events->report(c); });

    // For a command with several forms, each line of the usage has its explanation on the same
    // line of the help text; keep the two in step when adding a form.
    console.addCommand({"wait", "wait\nwait SECONDS",
                        "let the application run until every request in flight has its answer handled (at most 30 s)\n"
                        "let the application run for that many seconds of real time",
                        waitReal});
    console.addCommand({"clock", "clock DURATION",
                        "move the device's clock forward (90, 45s, 10m, 2h, 1d): timers and delayed work due "
                        "meanwhile run in time order (the two-hour session probe: clock 2h); services answer in "
                        "real time",
                        moveClock});
    console.addCommand({"background", "background", "the application goes to the background (home button)",
                        background});
    console.addCommand({"foreground", "foreground", "the application comes back to the front", foreground});
    console.addCommand({"activate", "activate",
                        "the application stops being active for a moment and becomes active again", activate});
    console.addCommand({"network", "network off\nnetwork slow DURATION\nnetwork on",
                        "take the network away (requests fail as offline; the reachability notification goes out)\n"
                        "a weak network from now on: every answer reaches the application DURATION (40s, 1m) after "
                        "it came in, on the device's clock, so clock brings it; a progress overlay over it does not "
                        "hold the console\n"
                        "give the normal network back (also after slow)", network});
    console.addCommand({"location", "location LAT LNG", "put the device at that position", location});
    console.addCommand({"placemark", "placemark JSON",
                        "the address dictionary (platform keys such as SubLocality, SubAdministrativeArea, State) "
                        "the device's geocoder answers from now on; --demo starts with "
                        "demo/data/device/placemark.json", placemark});
    console.addCommand({"transparency", "transparency reduce\ntransparency normal",
                        "the accessibility setting \"reduce transparency\" (the pole sheet then draws a plain white "
                        "panel)\nshow blurs again", transparency});
    console.addCommand(
        {"photo", "photo FILE", "the picture (JPEG or PNG) the next camera or library pick delivers", photo});
    // The lambda is there to pass the shared events, which a plain command function has no
    // parameter for.
    console.addCommand({"push", "push JSON\npush tap [N]\npush tap JSON",
                        "deliver a push notification with that payload, in front or in the background; a "
                        "notification shown is listed with its number\n"
                        "tap shown notification N (the latest without N)\n"
                        "deliver a push notification with that payload and tap its banner",
                        [events](Console& c, const ConsoleArgs& args) { return push(c, args, *events); }});
}
