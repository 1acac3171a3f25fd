// The device console: a person (or a script) uses the application on the
// simulated device by commands, one a line, and sees the screen as text
// after each one.
//
// The commands are listed by `help` (and in README.md, whose table a test
// keeps equal to the console's table). Names are outlet names,
// accessibility labels, titles or placeholders, as UIDriver finds them; a
// name or text with blanks at its ends can be put in double quotes. Blank
// lines and lines starting with "#" are skipped.
//
// After a command the console runs the application until its main queue is
// idle (short delays, transitions and animations included) and nothing the
// screen waits on is pending: while a progress overlay is up, the answer it
// waits for; and the requests started since the command began (the launch
// counts as one), up to a time-out. An alert on top ends the wait: it waits
// for the person. Requests that were already in flight go on; what they
// change shows after a later command. Then it prints what the device did
// beside the screen (addresses opened, text copied, notifications shown,
// the short notices an overlay showed meanwhile as `notice: "…"`) and the
// screen. Timed work further away waits for `wait` or `clock`, and so does
// an answer a slow network holds (`network slow`), overlay or not. Everything
// printed has its control characters escaped ("\x1b"), so text from a
// service cannot drive the terminal. The application's log lines are not
// part of the transcript.
//
// Adding commands. The commands live in a table; each set of commands is a
// function in its own file under console/ that adds its entries:
//
//   // console/MapCommands.cpp
//   void addMapCommands(Console& console) {
//       console.addCommand({"qr", "qr TEXT", "scan a QR code showing TEXT",
//                           [](Console& c, const ConsoleArgs& args) {
//                               std::string text = args.text();
//                               if (text.empty()) return c.fail("qr: give the text, e.g. qr P-0012");
//                               ...
//                               return Console::Outcome::done;
//                           }});
//   }
//
// declared in console/ConsoleCommands.h and called from Console's
// constructor with the other sets (a set that acts on a subsystem's screens
// adds that library to the console's in CMakeLists.txt). `help` lists the table in the order the
// commands were added. A command reports a refusal with `fail` ("! ..." and
// the failed outcome), a driver action with `report`, and its own lines
// through `out()`; the console settles the application and prints the screen
// after it unless the command says otherwise (`showsScreen`). What the
// device does on its own is printed by a reporter (`addReporter`), run
// after every command before the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/driver/Driver.h"

// Helpers for reading a command's arguments.
namespace cmdline {

// The text without blanks (spaces, tabs, line ends) at its ends.
std::string trimmed(const std::string& text);
// A whole argument: the trimmed text, without the double quotes around it.
std::string unquoted(const std::string& text);
// A finite decimal number ("2", "-0.5", "1e3"), nothing else.
std::optional<double> number(const std::string& text);
// A whole number of digits only ("0", "12").
std::optional<long> integer(const std::string& text);

// A word of a line and where the rest of the line starts after it.
struct Word {
    std::string text;
    size_t end = 0;
    bool quoted = false;
};
// The word starting at or after `from`; double quotes group blanks into a
// word and are removed (an unclosed quote runs to the end of the line).
std::optional<Word> wordAt(const std::string& line, size_t from);
// A line split into words, as wordAt reads them.
std::vector<std::string> splitWords(const std::string& line);
// A file path with a leading "~/" read as the user's home folder.
std::string homePath(const std::string& path);

}  // namespace cmdline

// What a command gets: its name as typed, the rest of the line as typed
// (for arguments with inner blanks) and the rest split into words.
struct ConsoleArgs {
    std::string command;
    std::string rest;
    std::vector<std::string> words;

    // The rest of the line as one argument (trimmed, quotes removed).
    std::string text() const { return cmdline::unquoted(rest); }
};

class Console;
class ProgressHUD;

struct ConsoleCommand {
    enum class Outcome { done, failed, quit };
    using Run = std::function<Outcome(Console&, const ConsoleArgs&)>;

    std::string name;
    // One line per form of the command ("select SECTION ROW\nselect TEXT"),
    // each with the matching line of `help`; `help` lines are wrapped to
    // the width of the list. An empty usage leaves the command out of the
    // list (an alias).
    std::string usage;
    std::string help;
    Run run;
    // help and quit print no screen after them.
    bool showsScreen = true;
    // How a script's transcript echoes the line ("> …"); the line as typed
    // when empty. `type` masks what goes into a secure field.
    std::function<std::string(Console&, const ConsoleArgs&)> echo = nullptr;
};

// Passes text on with its control characters written out ("\x1b", and
// "\u009b" for the C1 controls): only line ends and tabs pass as they are.
class EscapingStreamBuf : public std::streambuf {
public:
    explicit EscapingStreamBuf(std::streambuf* target) : target_(target) {}
    ~EscapingStreamBuf() override;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    void put(unsigned char c);
    std::streambuf* target_;
    bool pendingC2_ = false;  // a 0xC2 lead byte waiting for its follower
};

class Console {
public:
    // Hands a push payload to the application; false, with the reason, when
    // it cannot be delivered. Without a handler `push` says it is not
    // available.
    using PushHandler = std::function<bool(const nlohmann::json& payload, std::string* why)>;

    using Outcome = ConsoleCommand::Outcome;

    explicit Console(std::ostream& out);
    ~Console();

    // Adds a command to the table; a command of the same name is replaced
    // where it stands.
    void addCommand(ConsoleCommand command);
    const ConsoleCommand* command(const std::string& name) const;
    // Runs after every command that shows the screen, before the screen is
    // printed: prints what the device did since the last time.
    void addReporter(std::function<void(Console&)> reporter);

    // What the creator of a screen opened by name keeps while that screen
    // may come back (ScreenFactory::Presenter); the next opening replaces it.
    void keepOpenedScreenCreator(std::shared_ptr<void> kept) { openedScreenCreator_ = std::move(kept); }

    void setPushHandler(PushHandler handler) { push_ = std::move(handler); }
    const PushHandler& pushHandler() const { return push_; }
    // Prints every request the application sends (method and address).
    void setTrace(bool on);
    // Echo each command before its output ("> tap btn_login"), for scripts.
    void setEcho(bool on) { echo_ = on; }

    // Runs one command line and prints what follows: a message when it
    // failed, then what the device did and the screen (except after help
    // and quit).
    Outcome execute(const std::string& line);
    // Runs command lines until quit or the end of the input; with a prompt
    // when interactive. Returns the number of commands that failed.
    int run(std::istream& in, bool interactive);

    // Runs the application until its main queue is idle and nothing the
    // screen waits on is pending (see above); timed work due within
    // `shortWorkSeconds` of the device's clock counts as pending.
    void settle(double shortWorkSeconds = 1.0);
    // settle, the reporters, then the screen: what follows every command
    // and the launch.
    void refresh();
    void showScreen();

    // A line of the application for the person at the console (any
    // thread); printed with the request trace, before the screen.
    void note(const std::string& line);
    // Prints the request trace and the notes gathered since the last time.
    void flushNotes();

    // The command list printed by `help`, made from the table.
    std::string helpText() const;
    // The same table as the rows of a Markdown table (README.md's).
    std::string markdownTable() const;

    // Requests started from now on are ones the screen waits on: each
    // command calls it as it starts, the program before the launch.
    void watchRequestsFromNow();

    // For commands: where they print, the driver acting on the screen,
    // a refusal ("! message", failed) and a driver action's outcome (a
    // failure as "! command: why"; a note of a success as "command: note").
    std::ostream& out() { return out_; }
    UIDriver& driver() { return driver_; }
    Outcome fail(const std::string& message);
    Outcome report(const ConsoleArgs& args, const DriverResult& result);

private:
    void pickSuppliedPhoto();
    // Notes each short notice (an overlay showing only text) once, when it
    // is first seen up or when it goes.
    void watchNotices();
    void noticeGone(const ProgressHUD& hud);

    EscapingStreamBuf escaped_;
    std::ostream out_;
    UIDriver driver_;
    PushHandler push_;
    bool echo_ = false;
    bool tracing_ = false;
    std::vector<ConsoleCommand> commands_;
    uint64_t requestsFrom_ = 0;
    // The notices up and already printed (by the overlay's address while it
    // is up, and the text printed).
    struct Notice {
        std::weak_ptr<ProgressHUD> overlay;
        std::string text;
    };
    std::vector<Notice> notices_;
    std::vector<std::function<void(Console&)>> reporters_;
    std::shared_ptr<void> openedScreenCreator_;
    // Request lines and notes arrive on any thread; they are printed on the
    // main one.
    struct Notes {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<Notes> notes_;
};
