// The device console: a person (or a script) uses the application on the
// simulated device by commands, one a line, and sees the screen as text
// after each one.
//
// Commands (names are outlet names, accessibility labels, titles or
// placeholders, as UIDriver finds them; a name or text with blanks at its
// ends can be put in double quotes):
//   show                      the screen again
//   tap NAME                  a button, bar button, cell or label
//   type NAME TEXT            replaces a field's text with TEXT, key by key
//   select SECTION ROW        a table row by position
//   select TEXT               the first table row showing TEXT
//   alert BUTTON              a button of the alert on top
//   back                      the navigation bar's back button
//   menu                      opens the side menu
//   wait SECONDS              lets the application run for that long
//   location LAT LNG          the device is now there
//   photo FILE                the picture the next camera or library pick delivers
//   push JSON                 a push notification arrives
//   help                      the commands
//   quit                      leaves
// Blank lines and lines starting with "#" are skipped.
//
// After a command the console lets the application finish what it started
// (answers of the services, transitions, short delays) before it shows the
// screen; timed work further away waits for `wait`.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/driver/Driver.h"

class Console {
public:
    // Hands a push payload to the application; false, with the reason, when
    // it cannot be delivered. Without a handler `push` says it is not
    // available.
    using PushHandler = std::function<bool(const nlohmann::json& payload, std::string* why)>;

    enum class Outcome { done, failed, quit };

    explicit Console(std::ostream& out);
    ~Console();

    void setPushHandler(PushHandler handler) { push_ = std::move(handler); }
    // Prints every request the application sends (method and address).
    void setTrace(bool on);
    // Echo each command before its output ("> tap btn_login"), for scripts.
    void setEcho(bool on) { echo_ = on; }

    // Runs one command line and prints what follows: a message when it
    // failed, then the screen (except after help and quit).
    Outcome execute(const std::string& line);
    // Runs command lines until quit or the end of the input; with a prompt
    // when interactive. Returns the number of commands that failed.
    int run(std::istream& in, bool interactive);

    // Lets the application finish the work it has in hand: pending answers,
    // ready work and timed work due within `shortWorkSeconds`.
    void settle(double shortWorkSeconds = 1.0);
    void showScreen();

    // The command list printed by `help`.
    static std::string helpText();

    // A command line split into words; double quotes group blanks into a
    // word and are removed.
    static std::vector<std::string> splitWords(const std::string& line);

private:
    Outcome dispatch(const std::string& command, const std::string& rest, const std::vector<std::string>& words);
    Outcome fail(const std::string& message);
    void flushTrace();
    void pickSuppliedPhoto();

    std::ostream& out_;
    UIDriver driver_;
    PushHandler push_;
    bool echo_ = false;
    // Request lines arrive on any thread; they are printed on the main one.
    struct TraceBuffer {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<TraceBuffer> trace_;
};
