#include "console/Console.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/requests/HttpTransport.h"
#include "platform/core/Dispatch.h"
#include "platform/media/ImagePicker.h"
#include "platform/location/Location.h"

namespace {

// How long the console waits for the application to finish what a command
// started (answers of slow services) before it shows the screen anyway.
constexpr double kBusyLimitSeconds = 30;
// The application is idle once nothing ran for this long.
constexpr auto kQuietTime = std::chrono::milliseconds(50);

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A whole argument: the text, without the double quotes around it.
std::string unquoted(const std::string& text) {
    std::string t = trimmed(text);
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return t.substr(1, t.size() - 2);
    return t;
}

std::optional<double> number(const std::string& text) {
    try {
        size_t used = 0;
        double value = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(value)) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<long> integer(const std::string& text) {
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    try {
        return std::stol(text);
    } catch (...) {
        return std::nullopt;
    }
}

// A word of a line and where the rest of the line starts after it.
struct Word {
    std::string text;
    size_t end = 0;
    bool quoted = false;
};

std::optional<Word> wordAt(const std::string& line, size_t from) {
    size_t start = line.find_first_not_of(" \t", from);
    if (start == std::string::npos) return std::nullopt;
    Word word;
    if (line[start] == '"') {
        size_t close = line.find('"', start + 1);
        if (close == std::string::npos) close = line.size();
        word.text = line.substr(start + 1, close - start - 1);
        word.end = std::min(close + 1, line.size());
        word.quoted = true;
        return word;
    }
    size_t end = line.find_first_of(" \t", start);
    if (end == std::string::npos) end = line.size();
    word.text = line.substr(start, end - start);
    word.end = end;
    return word;
}

// The request lines of the transport, as the trace shows them: method and
// address only, never a body.
std::optional<std::string> traceLine(const std::string& logLine) {
    static const std::string prefix = "API ";
    if (logLine.rfind(prefix, 0) != 0) return std::nullopt;
    size_t arrow = logLine.find("->", prefix.size());
    if (arrow == std::string::npos) return std::nullopt;
    std::string method = logLine.substr(prefix.size(), arrow - prefix.size());
    std::string address = logLine.substr(arrow + 2);
    address = address.substr(0, address.find(' '));
    if (method.empty() || address.empty()) return std::nullopt;
    return "→ " + method + " " + address;
}

}  // namespace

Console::Console(std::ostream& out) : out_(out), trace_(std::make_shared<TraceBuffer>()) {}

Console::~Console() { setTrace(false); }

void Console::setTrace(bool on) {
    if (!on) {
        HttpTransport::setLogHook(nullptr);
        return;
    }
    std::weak_ptr<TraceBuffer> weak = trace_;
    HttpTransport::setLogHook([weak](const std::string& line) {
        auto buffer = weak.lock();
        if (!buffer) return;
        auto shown = traceLine(line);
        if (!shown) return;
        std::lock_guard<std::mutex> lock(buffer->mutex);
        buffer->lines.push_back(*shown);
    });
}

void Console::flushTrace() {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(trace_->mutex);
        lines.swap(trace_->lines);
    }
    for (const auto& line : lines) out_ << line << "\n";
}

std::vector<std::string> Console::splitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (auto word = wordAt(line, at)) {
        words.push_back(word->text);
        at = word->end;
    }
    return words;
}

std::string Console::helpText() {
    return "Commands:\n"
           "  show                  show the screen again\n"
           "  tap NAME              tap a button, bar button, cell or label (outlet name,\n"
           "                        accessibility label or title)\n"
           "  type NAME TEXT        replace a text field's text with TEXT, key by key (field by\n"
           "                        outlet name, accessibility label or placeholder)\n"
           "  select SECTION ROW    select a table row by position (from 0)\n"
           "  select TEXT           select the first table row that shows TEXT\n"
           "  alert BUTTON          press a button of the alert on top\n"
           "  back                  press the navigation bar's back button\n"
           "  menu                  open the side menu\n"
           "  wait SECONDS          let the application run for that many seconds\n"
           "  location LAT LNG      put the device at that position\n"
           "  photo FILE            the picture (JPEG or PNG) the next camera or library pick delivers\n"
           "  push JSON             deliver a push notification with that payload\n"
           "  help                  this list\n"
           "  quit                  leave\n"
           "Put a name or text in double quotes to keep blanks at its ends. Lines starting with #\n"
           "are skipped.\n";
}

Console::Outcome Console::fail(const std::string& message) {
    out_ << "! " << message << "\n";
    return Outcome::failed;
}

void Console::pickSuppliedPhoto() {
    if (!ImagePickerSimulator::hasNextImage() || !ImagePickerSimulator::visiblePicker()) return;
    std::string why;
    if (!ImagePickerSimulator::pickSuppliedImage(&why)) out_ << "! photo: " << why << "\n";
}

void Console::settle(double shortWorkSeconds) {
    using clock = std::chrono::steady_clock;
    auto& loop = RunLoop::main();
    const double horizon = Clock::now() + shortWorkSeconds;
    const auto started = clock::now();
    auto quietSince = started;
    bool quiet = false;
    while (true) {
        pickSuppliedPhoto();
        bool ran = loop.runOnce(0.01);
        flushTrace();
        bool transfers = HttpTransport::shared().activeCount() > 0;
        double next = loop.nextDueTime();
        bool dueSoon = next >= 0 && next <= horizon;
        if (!ran && !transfers && dueSoon && Clock::isVirtual()) {
            // Virtual time does not pass by itself: move it to the work.
            Clock::advance(std::max(0.0, next - Clock::now()));
            continue;
        }
        auto now = clock::now();
        if (ran || transfers || dueSoon) {
            quiet = false;
        } else if (!quiet) {
            quiet = true;
            quietSince = now;
        } else if (now - quietSince >= kQuietTime) {
            break;
        }
        if (now - started > std::chrono::duration<double>(kBusyLimitSeconds)) {
            out_ << "! the application is still waiting for a service; \"wait SECONDS\" lets it go on\n";
            break;
        }
    }
    flushTrace();
}

void Console::showScreen() { out_ << driver_.renderScreen() << std::flush; }

Console::Outcome Console::execute(const std::string& rawLine) {
    std::string line = rawLine;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    std::string text = trimmed(line);
    if (text.empty() || text[0] == '#') return Outcome::done;
    if (echo_) out_ << "> " << text << "\n";
    auto first = wordAt(line, 0);
    std::string command = first->text;
    std::string rest = line.substr(first->end);
    std::vector<std::string> words = splitWords(rest);
    Outcome outcome = dispatch(command, rest, words);
    if (command == "quit" || command == "help") {
        out_ << std::flush;
        return outcome;
    }
    settle();
    showScreen();
    return outcome;
}

Console::Outcome Console::dispatch(const std::string& command, const std::string& rest,
                                   const std::vector<std::string>& words) {
    auto driverOutcome = [this, &command](const DriverResult& result) {
        if (result) return Outcome::done;
        return fail(command + ": " + result.message);
    };

    if (command == "quit" || command == "exit") return Outcome::quit;
    if (command == "help") {
        out_ << helpText();
        return Outcome::done;
    }
    if (command == "show") return Outcome::done;
    if (command == "back") return driverOutcome(driver_.tapBackButton());
    if (command == "menu") return driverOutcome(driver_.openLeftMenu());

    if (command == "tap") {
        std::string name = unquoted(rest);
        if (name.empty()) return fail("tap: say what to tap, e.g. tap btn_login");
        return driverOutcome(driver_.tap(name));
    }

    if (command == "type") {
        auto nameWord = wordAt(rest, 0);
        if (!nameWord) return fail("type: say which field and what to type, e.g. type txt_userName demo");
        // An unquoted name may hold blanks ("Tên đăng nhập"): the longest run
        // of leading words that names something on screen is the name.
        std::string name = nameWord->text;
        size_t textStart = nameWord->end;
        if (!nameWord->quoted) {
            std::vector<Word> leading{*nameWord};
            size_t at = nameWord->end;
            while (auto w = wordAt(rest, at)) {
                leading.push_back(*w);
                at = w->end;
            }
            for (size_t count = leading.size() - 1; count >= 2; --count) {
                std::string candidate;
                for (size_t i = 0; i < count; ++i) candidate += (i ? " " : "") + leading[i].text;
                if (driver_.find(candidate)) {
                    name = candidate;
                    textStart = leading[count - 1].end;
                    break;
                }
            }
        }
        std::string typed = unquoted(rest.substr(std::min(textStart, rest.size())));
        // Replace what the field holds: clear it, then type key by key so the
        // field's delegate sees every change.
        if (auto cleared = driver_.replaceText(name, ""); !cleared) return driverOutcome(cleared);
        if (typed.empty()) return Outcome::done;
        return driverOutcome(driver_.typeText(name, typed));
    }

    if (command == "select") {
        if (words.empty()) return fail("select: give a row (select SECTION ROW) or a text the row shows");
        if (words.size() == 2) {
            auto section = integer(words[0]);
            auto row = integer(words[1]);
            if (section && row) return driverOutcome(driver_.selectRow("", *section, *row));
        }
        return driverOutcome(driver_.selectRowWithText(unquoted(rest)));
    }

    if (command == "alert") {
        std::string button = unquoted(rest);
        if (button.empty()) return fail("alert: say which button, e.g. alert OK");
        return driverOutcome(driver_.pressAlertButton(button));
    }

    if (command == "wait") {
        auto seconds = words.size() == 1 ? number(words[0]) : std::nullopt;
        if (!seconds || *seconds < 0) return fail("wait: give the number of seconds, e.g. wait 2");
        if (Clock::isVirtual()) Clock::advance(*seconds);
        else RunLoop::main().runFor(*seconds);
        flushTrace();
        return Outcome::done;
    }

    if (command == "location") {
        auto lat = words.size() == 2 ? number(words[0]) : std::nullopt;
        auto lng = words.size() == 2 ? number(words[1]) : std::nullopt;
        if (!lat || !lng || !CLLocationCoordinate2DIsValid(CLLocationCoordinate2DMake(*lat, *lng)))
            return fail("location: give a latitude and a longitude in degrees, e.g. location 21.0285 105.8542");
        LocationSimulator::setLocation(*lat, *lng);
        return Outcome::done;
    }

    if (command == "photo") {
        std::string path = unquoted(rest);
        if (path.empty()) return fail("photo: give a picture file, e.g. photo ~/pole.jpg");
        if (path.rfind("~/", 0) == 0)
            if (const char* home = std::getenv("HOME")) path = std::string(home) + path.substr(1);
        if (!ImagePickerSimulator::setNextImage(path))
            return fail("photo: cannot read a JPEG or PNG picture from " + path);
        if (!ImagePickerSimulator::visiblePicker()) {
            out_ << "photo: ready; the next camera or library pick delivers it\n";
            return Outcome::done;
        }
        std::string why;
        if (!ImagePickerSimulator::pickSuppliedImage(&why)) return fail("photo: " + why);
        return Outcome::done;
    }

    if (command == "push") {
        std::string text = trimmed(rest);
        auto payload = nlohmann::json::parse(text, nullptr, false);
        if (text.empty() || payload.is_discarded() || !payload.is_object())
            return fail("push: give the payload as a JSON object, e.g. push {\"aps\": {\"alert\": \"...\"}}");
        if (!push_) return fail("push: push notifications are not available in this build");
        std::string why;
        if (!push_(payload, &why)) return fail("push: " + (why.empty() ? std::string("not delivered") : why));
        return Outcome::done;
    }

    return fail("unknown command \"" + command + "\"; type help for the commands");
}

int Console::run(std::istream& in, bool interactive) {
    int failures = 0;
    std::string line;
    while (true) {
        if (interactive) out_ << "fieldapp> " << std::flush;
        if (!std::getline(in, line)) break;
        Outcome outcome = execute(line);
        if (outcome == Outcome::quit) break;
        if (outcome == Outcome::failed) ++failures;
    }
    if (interactive) out_ << "\n";
    out_ << std::flush;
    return failures;
}
