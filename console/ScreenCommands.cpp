// The commands that act on what is on screen.
#include "console/Console.h"
#include "console/ConsoleCommands.h"

namespace {

using Outcome = Console::Outcome;

Outcome type(Console& console, const ConsoleArgs& args) {
    const std::string& rest = args.rest;
    auto nameWord = cmdline::wordAt(rest, 0);
    if (!nameWord) return console.fail("type: say which field and what to type, e.g. type txt_userName demo");
    // An unquoted name may hold blanks ("Tên đăng nhập"): the longest run
    // of leading words that names something on screen is the name.
    std::string name = nameWord->text;
    size_t textStart = nameWord->end;
    if (!nameWord->quoted) {
        std::vector<cmdline::Word> leading{*nameWord};
        size_t at = nameWord->end;
        while (auto w = cmdline::wordAt(rest, at)) {
            leading.push_back(*w);
            at = w->end;
        }
        for (size_t count = leading.size() - 1; count >= 2; --count) {
            std::string candidate;
            for (size_t i = 0; i < count; ++i) candidate += (i ? " " : "") + leading[i].text;
            if (console.driver().find(candidate)) {
                name = candidate;
                textStart = leading[count - 1].end;
                break;
            }
        }
    }
    std::string typed = cmdline::unquoted(rest.substr(std::min(textStart, rest.size())));
    // Replace what the field holds: clear it, then type key by key so the
    // field's delegate sees every change.
    if (auto cleared = console.driver().replaceText(name, ""); !cleared) return console.report(args, cleared);
    if (typed.empty()) return Outcome::done;
    return console.report(args, console.driver().typeText(name, typed));
}

Outcome selectRow(Console& console, const ConsoleArgs& args) {
    const auto& words = args.words;
    if (words.empty()) return console.fail("select: give a row (select SECTION ROW) or a text the row shows");
    if (words.size() == 2) {
        auto section = cmdline::integer(words[0]);
        auto row = cmdline::integer(words[1]);
        if (section && row) return console.report(args, console.driver().selectRow("", *section, *row));
    }
    return console.report(args, console.driver().selectRowWithText(args.text()));
}

}  // namespace

void addScreenCommands(Console& console) {
    console.addCommand({"show", "show", "show the screen again", [](Console&, const ConsoleArgs&) {
                            return Outcome::done;
                        }});
    console.addCommand({"tap", "tap NAME",
                        "tap a button, bar button, cell or label (outlet name, accessibility label or title)",
                        [](Console& c, const ConsoleArgs& args) {
                            std::string name = args.text();
                            if (name.empty()) return c.fail("tap: say what to tap, e.g. tap btn_login");
                            return c.report(args, c.driver().tap(name));
                        }});
    console.addCommand({"type", "type NAME TEXT",
                        "replace a text field's text with TEXT, key by key (field by outlet name, accessibility "
                        "label or placeholder)",
                        type});
    console.addCommand({"select", "select SECTION ROW\nselect TEXT",
                        "select a table row by position (from 0)\nselect the first table row that shows TEXT",
                        selectRow});
    console.addCommand({"alert", "alert BUTTON", "press a button of the alert on top",
                        [](Console& c, const ConsoleArgs& args) {
                            std::string button = args.text();
                            if (button.empty()) return c.fail("alert: say which button, e.g. alert OK");
                            return c.report(args, c.driver().pressAlertButton(button));
                        }});
    console.addCommand({"back", "back", "press the navigation bar's back button",
                        [](Console& c, const ConsoleArgs& args) { return c.report(args, c.driver().tapBackButton()); }});
    console.addCommand({"menu", "menu", "open the side menu", [](Console& c, const ConsoleArgs& args) {
                            return c.report(args, c.driver().openLeftMenu());
                        }});
}
