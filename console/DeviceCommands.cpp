// The commands that play the device around the application: time, place,
// camera pictures and push notifications.
#include <nlohmann/json.hpp>

#include "console/Console.h"
#include "console/ConsoleCommands.h"
#include "platform/core/Dispatch.h"
#include "platform/location/Location.h"
#include "platform/media/ImagePicker.h"

namespace {

using Outcome = Console::Outcome;

Outcome waitReal(Console& console, const ConsoleArgs& args) {
    auto seconds = args.words.size() == 1 ? cmdline::number(args.words[0]) : std::nullopt;
    if (!seconds || *seconds < 0) return console.fail("wait: give the number of seconds, e.g. wait 2");
    if (Clock::isVirtual()) Clock::advance(*seconds);
    else RunLoop::main().runFor(*seconds);
    console.flushTrace();
    return Outcome::done;
}

Outcome location(Console& console, const ConsoleArgs& args) {
    const auto& words = args.words;
    auto lat = words.size() == 2 ? cmdline::number(words[0]) : std::nullopt;
    auto lng = words.size() == 2 ? cmdline::number(words[1]) : std::nullopt;
    if (!lat || !lng || !CLLocationCoordinate2DIsValid(CLLocationCoordinate2DMake(*lat, *lng)))
        return console.fail("location: give a latitude and a longitude in degrees, e.g. location 21.0285 105.8542");
    LocationSimulator::setLocation(*lat, *lng);
    return Outcome::done;
}

Outcome photo(Console& console, const ConsoleArgs& args) {
    std::string path = cmdline::homePath(args.text());
    if (path.empty()) return console.fail("photo: give a picture file, e.g. photo ~/pole.jpg");
    if (!ImagePickerSimulator::setNextImage(path))
        return console.fail("photo: cannot read a JPEG or PNG picture from " + path);
    if (!ImagePickerSimulator::visiblePicker()) {
        console.out() << "photo: ready; the next camera or library pick delivers it\n";
        return Outcome::done;
    }
    std::string why;
    if (!ImagePickerSimulator::pickSuppliedImage(&why)) return console.fail("photo: " + why);
    return Outcome::done;
}

Outcome push(Console& console, const ConsoleArgs& args) {
    std::string text = cmdline::trimmed(args.rest);
    auto payload = nlohmann::json::parse(text, nullptr, false);
    if (text.empty() || payload.is_discarded() || !payload.is_object())
        return console.fail("push: give the payload as a JSON object, e.g. push {\"aps\": {\"alert\": \"...\"}}");
    if (!console.pushHandler()) return console.fail("push: push notifications are not available in this build");
    std::string why;
    if (!console.pushHandler()(payload, &why))
        return console.fail("push: " + (why.empty() ? std::string("not delivered") : why));
    return Outcome::done;
}

}  // namespace

void addDeviceCommands(Console& console) {
    console.addCommand({"wait", "wait SECONDS", "let the application run for that many seconds", waitReal});
    console.addCommand({"location", "location LAT LNG", "put the device at that position", location});
    console.addCommand(
        {"photo", "photo FILE", "the picture (JPEG or PNG) the next camera or library pick delivers", photo});
    console.addCommand({"push", "push JSON", "deliver a push notification with that payload", push});
}
