// The commands that act on what is on screen.
#include "console/Console.h"
#include "console/ConsoleCommands.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIStepper.h"

namespace {

using Outcome = Console::Outcome;

// The screen takes no touches while the application is behind.
std::optional<Outcome> refusedInBackground(Console& console, const ConsoleArgs& args) {
    // An empty result means go on; a value is the refusal, already reported. Only the background
    // state refuses, so an application that is merely inactive still takes commands.
    if (UIApplication::sharedApplication().applicationState() != UIApplicationStateBackground) return std::nullopt;
    return console.fail(args.command + ": the application is in the background; foreground brings it back");
}

// A command acting on the screen: refused while the application is behind.
ConsoleCommand::Run onScreen(ConsoleCommand::Run run) {
    // The state is tested each time the command runs, as the application may go behind between two
    // commands. When it is refused, `run` is not called, so neither its argument checks nor the
    // driver are reached. The handler is moved into the closure, which then owns it.
    return [run = std::move(run)](Console& console, const ConsoleArgs& args) {
        if (auto refused = refusedInBackground(console, args)) return *refused;
        return run(console, args);
    };
}

// Where the leading words of `rest` spell `name` (its words one blank
// apart), the end of the last of them; the cost is bounded by the name.
std::optional<size_t> spelledEnd(const std::string& rest, const std::string& name, size_t* words) {
    // Walks two texts side by side, `at` in what was typed and `from` in the name, one word per
    // round. Several blanks between typed words are accepted where the name has one. With the name
    // "User name" and the text " User  name demo" it returns the position just after "name" and
    // sets the count to 2. On failure the count may be partial and must not be used.
    size_t at = rest.find_first_not_of(" \t");
    size_t from = 0;
    *words = 0;
    while (true) {
        // The typed text ran out before the name did, or a quote begins, which opens the text to
        // type and cannot be part of an unquoted name.
        if (at == std::string::npos || rest[at] == '"') return std::nullopt;
        size_t nameEnd = std::min(name.find(' ', from), name.size());
        size_t length = nameEnd - from;
        // An empty piece comes from an empty name, a blank at either end or two blanks in a row;
        // such a name is never matched. The test also ensures that each round moves forward.
        if (length == 0 || rest.compare(at, length, name, from, length) != 0) return std::nullopt;
        size_t after = at + length;
        // The typed word must end where the name's word ends. Without this "User names" would
        // match the name "User name" and leave the "s" as text to type.
        if (after < rest.size() && rest[after] != ' ' && rest[after] != '\t') return std::nullopt;
        ++*words;
        if (nameEnd == name.size()) return after;
        from = nameEnd + 1;
        at = rest.find_first_not_of(" \t", after);
    }
}

// The field `type` names and where its text starts. An unquoted name may
// hold blanks ("Tên đăng nhập"): the name on screen that the most leading
// words spell is the name, else the first word.
struct TypeTarget {
    std::string name;
    size_t textStart = 0;
};

// Splits the line after `type` into field and text. type and typeEcho both use it, so the part
// that is masked is the part that would be typed. Nothing is returned when the line holds no word
// at all.
std::optional<TypeTarget> typeTarget(const std::string& rest, const std::vector<std::string>& names) {
    auto first = cmdline::wordAt(rest, 0);
    if (!first) return std::nullopt;
    TypeTarget target{first->text, first->end};
    // Quotes settle where the name ends, so the names on screen are not consulted. This is how a
    // user picks a field named by one word when a longer name would also fit the text.
    if (first->quoted) return target;
    // The first word alone counts as 1, so a name from the screen must spell at least two words to
    // replace it. For "User name full x" with the names "User name" and "User name full", the
    // count goes to 2 and then 3, and the text left is " x". The order of the names does not
    // matter.
    size_t most = 1;
    for (const auto& name : names) {
        // A name of one word could match only the first word, which is the target already.
        if (name.find(' ') == std::string::npos) continue;
        size_t words = 0;
        if (auto end = spelledEnd(rest, name, &words); end && words > most) {
            most = words;
            target = {name, *end};
        }
    }
    return target;
}

std::string typedText(const std::string& rest, const TypeTarget& target) {
    // The limit guards substr, which throws when asked to start beyond the end of the string;
    // starting right at the end gives an empty text, as for a field name with nothing after it.
    return cmdline::unquoted(rest.substr(std::min(target.textStart, rest.size())));
}

// An empty text is passed on and not refused, because it is the way to clear a field. Only a line
// without a field name fails here.
Outcome type(Console& console, const ConsoleArgs& args) {
    auto target = typeTarget(args.rest, console.driver().names());
    if (!target) return console.fail("type: say which field and what to type, e.g. type txt_userName demo");
    std::string typed = typedText(args.rest, *target);
    // Typing over what the field holds, key by key, so the field's delegate
    // sees every change; an empty text deletes the old one.
    return console.report(args, console.driver().typeOver(target->name, typed));
}

// A secure field's text stays off the transcript: one "*" per character,
// as the screen shows it. So it does when the field is there but covered
// (an alert or the side menu over it) and the text goes nowhere.
std::string typeEcho(Console& console, const ConsoleArgs& args) {
    // This is what the transcript shows unless a secure field is found below. The command and the
    // rest are joined without a blank because `rest` still carries the one that was typed between
    // them.
    std::string line = args.command + args.rest;
    const UIDriver& driver = console.driver();
    auto target = typeTarget(args.rest, driver.names());
    std::shared_ptr<UITextField> field = target ? driver.findAs<UITextField>(target->name) : nullptr;
    if (!field) {
        // The target is worked out again from the wider list of names, since a covered field's
        // name may hold blanks and be missing from the first list. Reusing the first split could
        // take part of the name for text, or miss the field and echo its text in the clear.
        target = typeTarget(args.rest, driver.namesAnywhere());
        // Several views may share the name; the first that is a text field decides, and the others
        // are passed over.
        for (const auto& view : target ? driver.findAllAnywhere(target->name) : std::vector<std::shared_ptr<UIView>>{})
            if ((field = std::dynamic_pointer_cast<UITextField>(view))) break;
    }
    if (!field || !field->isSecureTextEntry()) return line;
    std::string typed = typedText(args.rest, *target);
    // The name is cut from the line as typed, not taken from the target, so quotes around it stay
    // in the echo.
    std::string name = cmdline::trimmed(args.rest.substr(0, std::min(target->textStart, args.rest.size())));
    // "type txt_pin abc" is echoed as "type txt_pin ***". The length counts UTF-16 units, as the
    // platform's strings do, so a character outside the basic plane, such as an emoji, gives two
    // stars. With no text the blank after the name is left out as well.
    return args.command + " " + name + (typed.empty() ? "" : " " + std::string(UTF16::length(typed), '*'));
}

Outcome selectRow(Console& console, const ConsoleArgs& args) {
    const auto& words = args.words;
    if (words.empty()) return console.fail("select: give a row (select SECTION ROW) or a text the row shows");
    if (words.size() == 2) {
        auto section = cmdline::integer(words[0]);
        auto row = cmdline::integer(words[1]);
        // Both words must be whole numbers to mean a position. "select 2 1" is row 1 of section 2,
        // while "select Router 5" falls through and looks for a row reading "Router 5".
        if (section && row) return console.report(args, console.driver().selectRow("", *section, *row));
    }
    return console.report(args, console.driver().selectRowWithText(args.text()));
}

// Just the bare command and "close" are known. Another word is refused so that nobody takes the
// command for a way to choose an entry of the menu.
Outcome menu(Console& console, const ConsoleArgs& args) {
    std::string what = args.text();
    if (what.empty()) return console.report(args, console.driver().openLeftMenu());
    if (what == "close") return console.report(args, console.driver().closeMenu());
    return console.fail("menu: \"menu\" opens the side menu, \"menu close\" closes it");
}

// "item [GRID] N" or "item [GRID] N delete".
Outcome item(Console& console, const ConsoleArgs& args) {
    // Works on a copy, as a closing "delete" is taken off before the words are counted: "item
    // collectionView 2 delete" leaves two words, the grid and position 2. "item delete" leaves
    // none and is refused below.
    auto words = args.words;
    bool pressDelete = !words.empty() && words.back() == "delete";
    if (pressDelete) words.pop_back();
    std::optional<long> position;
    std::string grid;
    if (words.size() == 1) {
        position = cmdline::integer(words[0]);
    } else if (words.size() == 2) {
        grid = words[0];
        position = cmdline::integer(words[1]);
    }
    // Covers three mistakes at once: no words left, more than two, and a position that is not a
    // whole number. In each the position was never filled.
    if (!position) return console.fail("item: say which item, e.g. item 0, item collectionView 2 delete");
    return console.report(args, console.driver().touchItem(grid, *position, pressDelete));
}

// "segment NAME INDEX|TITLE": a number chooses by position, anything else
// by the segment's title.
Outcome segment(Console& console, const ConsoleArgs& args) {
    const auto& words = args.words;
    if (words.size() < 2) return console.fail("segment: say which control and segment, e.g. segment sgm 1");
    // A title may be several words, so the words after the control's name are joined with one
    // blank: "segment sgm Not done" looks for "Not done".
    std::string which = words[1];
    for (size_t i = 2; i < words.size(); ++i) which += " " + words[i];
    // An index is considered only when a single word follows the control, so "segment sgm 2 days"
    // still means a title. A negative number is also left to the title search, which keeps it from
    // becoming a huge value in the unsigned cast.
    if (words.size() == 2) {
        if (auto index = cmdline::integer(words[1]); index && *index >= 0)
            return console.report(args, console.driver().selectSegment(words[0], static_cast<NSUInteger>(*index)));
    }
    return console.report(args, console.driver().selectSegment(words[0], which));
}

// A user's swipe-to-delete, confirmed, on a table row: the row of the cell
// holding the named view, else the row showing the text (its whole label,
// else the one row containing it).
Outcome swipeRow(Console& console, const ConsoleArgs& args) {
    // Finds the table and row in one of two ways and ends in the same driver call. A view with
    // that name takes precedence; the text of the rows is searched only when there is none.
    std::string name = args.text();
    if (name.empty()) return console.fail("swipe: say which row, e.g. swipe Router");
    std::shared_ptr<UITableView> table;
    std::optional<NSIndexPath> row;
    if (auto view = console.driver().find(name)) {
        // Climbs from the named view, which may be the cell itself, to the nearest cell that
        // belongs to a table. A cell without a table does not stop the climb.
        for (auto v = view; v && !table; v = v->superview()) {
            auto cell = std::dynamic_pointer_cast<UITableViewCell>(v);
            if (!cell) continue;
            table = cell->tableView();
            row = table ? table->indexPathForCell(cell) : std::nullopt;
        }
        // A view that was found outside a row is a failure, with no second try by text: the name
        // was understood, and deleting some other row that happens to show it would be a surprise.
        if (!table || !row) return console.report(args, DriverResult::failure(name + " is not in a table row"));
    } else {
        // `table` and `shown` are filled in by the call and count only when it succeeds. The zeros
        // are a starting value, not a default row, which is why `row` is set after the check.
        NSIndexPath shown{0, 0};
        auto found = console.driver().tableRowShowing(name, table, shown);
        if (!found) return console.report(args, found);
        row = shown;
    }
    return console.report(args, console.driver().swipeDeleteRow(table, *row));
}

}  // namespace

// Handlers that touch the screen are wrapped in onScreen, and a new one should be too, or it would
// act while the application is behind. `show` is the exception, as it touches nothing.
void addScreenCommands(Console& console) {
    console.addCommand({"show", "show", "show the screen again", [](Console&, const ConsoleArgs&) {
                            return Outcome::done;
                        }});
    console.addCommand({"tap", "tap NAME",
                        "tap a button, bar button, cell, label or picker (at its centre, on its chosen row), by "
                        "outlet name, accessibility label or title; a field that opens a choice instead of the "
                        "keyboard says so; while the side menu is open, a tap on the strip of the screen beside it "
                        "closes the menu (what the menu pushed off screen cannot be tapped)",
                        onScreen([](Console& c, const ConsoleArgs& args) {
                            std::string name = args.text();
                            if (name.empty()) return c.fail("tap: say what to tap, e.g. tap btn_login");
                            return c.report(args, c.driver().tap(name));
                        })});
    // Wrapped once and registered under two names below, so beside and backdrop cannot drift
    // apart.
    auto tapBackdrop = onScreen([](Console& c, const ConsoleArgs& args) {
        return c.report(args, c.driver().tapPopupBackground());
    });
    console.addCommand({"beside", "beside",
                        "tap the dimmed background beside the popup on top, or beside the popover on top (it closes)",
                        tapBackdrop});
    console.addCommand({"backdrop", "backdrop", "tap the dimmed backdrop of the popup on top, as beside does",
                        tapBackdrop});
    // typeEcho is registered next to the handler and is not wrapped in onScreen, so a secure text
    // is masked even when the command itself is refused in the background.
    console.addCommand({"type", "type NAME TEXT",
                        "type TEXT over a field's text, key by key, as over a selection: the first key replaces "
                        "the old text, each key is a change (field by outlet name, accessibility label or "
                        "placeholder); without TEXT the old text is deleted; a secure field's text is echoed as *",
                        onScreen(type), true, typeEcho});
    console.addCommand({"return", "return NAME",
                        "press the keyboard's return key while typing into a field or text view (a search bar's "
                        "search key)",
                        onScreen([](Console& c, const ConsoleArgs& args) {
                            std::string name = args.text();
                            if (name.empty()) return c.fail("return: say which field, e.g. return searchBar");
                            return c.report(args, c.driver().pressReturn(name));
                        })});
    console.addCommand({"select", "select SECTION ROW\nselect TEXT",
                        "select a table row by position (from 0); on a screen without a table, a picker's row "
                        "(the section names its wheel)\n"
                        "select the first table or picker row whose label reads TEXT, else the one row whose "
                        "label contains TEXT (several: they are named)",
                        onScreen(selectRow)});
    console.addCommand({"alert", "alert BUTTON",
                        "press a button of the alert on top, or choose an activity or \"Cancel\" of the share sheet",
                        onScreen([](Console& c, const ConsoleArgs& args) {
                            std::string button = args.text();
                            if (button.empty()) return c.fail("alert: say which button, e.g. alert OK");
                            return c.report(args, c.driver().pressAlertButton(button));
                        })});
    console.addCommand({"back", "back", "press the back button of a pushed screen (the first screen of a navigation has none)",
                        onScreen([](Console& c, const ConsoleArgs& args) {
                            return c.report(args, c.driver().tapBackButton());
                        })});
    console.addCommand({"item", "item [GRID] N\nitem [GRID] N delete",
                        "touch item N (from 0) of a photo grid (the first on the screen without GRID); a grid lists "
                        "each slot's caption and \"(photo)\" when it shows a photograph\n"
                        "press the delete button of item N of a photo grid",
                        onScreen(item)});
    // An empty name is passed on here and in scrollend, where it stands for the first list; tap
    // and return refuse it, as they have no such default.
    console.addCommand({"refresh", "refresh [LIST]", "pull a list down to refresh it (the first list on the screen without LIST)",
                        onScreen([](Console& c, const ConsoleArgs& args) {
                            return c.report(args, c.driver().pullToRefresh(args.text()));
                        })});
    console.addCommand({"scrollend", "scrollend [LIST]", "scroll a list to its end; the scroll comes to rest there (lists that page ask for the "
                        "next page)",
                        onScreen([](Console& c, const ConsoleArgs& args) {
                            return c.report(args, c.driver().scrollToEnd(args.text()));
                        })});
    console.addCommand({"segment", "segment NAME INDEX|TITLE",
                        "choose a segment of a segmented control, by position (from 0) or title",
                        onScreen(segment)});
    console.addCommand({"stepper", "stepper NAME +|-", "press plus or minus of a stepper",
                        onScreen([](Console& c, const ConsoleArgs& args) {
                            if (args.words.size() != 2 || (args.words[1] != "+" && args.words[1] != "-"))
                                return c.fail("stepper: say which stepper and + or -, e.g. stepper stepper_nCopy +");
                            // Looks for the stepper by type before pressing, so a name that
                            // belongs to another kind of view gets a message about steppers.
                            if (!c.driver().findAs<UIStepper>(args.words[0]))
                                return c.fail("stepper: no stepper " + args.words[0] + " on the screen");
                            return c.report(args, c.driver().pressStepper(args.words[0], args.words[1] == "+"));
                        })});
    console.addCommand({"slide", "slide NAME VALUE", "drag a slider's thumb to VALUE; its value-changed action runs",
                        onScreen([](Console& c, const ConsoleArgs& args) {
                            // The name must be a single word, as exactly two words are accepted.
                            // Only the form of the number is checked here; whether it lies within
                            // the slider's range is not, and it is passed on as a float.
                            auto value = args.words.size() == 2 ? cmdline::number(args.words[1]) : std::nullopt;
                            if (!value) return c.fail("slide: say which slider and the value, e.g. slide progress 57.8");
                            return c.report(args, c.driver().slide(args.words[0], static_cast<float>(*value)));
                        })});
    console.addCommand({"menu", "menu\nmenu close", "open the side menu\nclose the side menu", onScreen(menu)});
    console.addCommand({"swipe", "swipe NAME",
                        "swipe the table row holding NAME (a view's name, NAME@S.R inside row R, or a row's text: "
                        "its whole label, else the one row containing it) and confirm its delete",
                        onScreen(swipeRow)});
}
