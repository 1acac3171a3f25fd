// The commands of controls that take more than a tap: a segmented control's
// segment and a stepper's plus and minus.
#include "console/Console.h"
#include "console/ConsoleCommands.h"
#include "platform/ui/UIStepper.h"

namespace {

using Outcome = Console::Outcome;

// Takes everything after the control's name as one choice, joining the words with single spaces,
// so a title such as Two Words needs no quotes.
Outcome segment(Console& console, const ConsoleArgs& args) {
    if (args.words.size() < 2) return console.fail("segment: say which control and segment, e.g. segment segmentQRCode 1");
    const std::string& name = args.words[0];
    std::string which = args.words[1];
    for (size_t i = 2; i < args.words.size(); ++i) which += " " + args.words[i];
    // Digits alone mean a position, so 1 picks the second segment; -1 or 1.5 holds another
    // character and is looked up as a title.
    bool number = !which.empty() && which.find_first_not_of("0123456789") == std::string::npos;
    if (number) return console.report(args, console.driver().selectSegment(name, static_cast<NSUInteger>(std::stoul(which))));
    return console.report(args, console.driver().selectSegment(name, which));
}

// Needs the sign as a word of its own, and presses once for each command.
Outcome stepper(Console& console, const ConsoleArgs& args) {
    if (args.words.size() != 2 || (args.words[1] != "+" && args.words[1] != "-"))
        return console.fail("stepper: say which stepper and + or -, e.g. stepper stepper_nCopy +");
    auto control = console.driver().findAs<UIStepper>(args.words[0]);
    // Tested before the press, since the pointer is used without a further check below.
    if (!control) return console.fail("stepper: no stepper " + args.words[0] + " on the screen");
    std::string why;
    bool ok = args.words[1] == "+" ? control->simulateIncrement(&why) : control->simulateDecrement(&why);
    // The reason filled in by a refused press becomes a DriverResult, so the command ends through
    // report just as segment does.
    return console.report(args, ok ? DriverResult::success() : DriverResult::failure(why));
}

}  // namespace

void addControlCommands(Console& console) {
    console.addCommand({"segment", "segment NAME INDEX|TITLE",
                        "choose a segment of a segmented control, by position (from 0) or title", segment});
    console.addCommand({"stepper", "stepper NAME +|-", "press plus or minus of a stepper", stepper});
}
