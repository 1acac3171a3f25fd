/*
 * Reads command lines, runs each against the application and prints what came of it. A line goes
 * from run to execute, which finds its table entry and calls it; refresh then lets the application
 * settle, calls the reporters and prints the screen. Output passes through a buffer that escapes
 * control characters. Trace lines and notices are not printed where they arise: they gather in a
 * list behind a mutex, which flushNotes empties. The request mark has to be taken before a command
 * runs, because settle waits for the transfers counted from it.
 */
#include "console/Console.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "console/ConsoleCommands.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/TransfersInFlight.h"
#include "platform/core/Dispatch.h"
#include "platform/media/ImagePicker.h"
#include "platform/driver/DriverText.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ProgressHUDWatch.h"

namespace cmdline {

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string unquoted(const std::string& text) {
    std::string t = trimmed(text);
    // A lone quote is both front and back; the length test keeps it as text.
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return t.substr(1, t.size() - 2);
    return t;
}

std::optional<double> number(const std::string& text) {
    try {
        size_t used = 0;
        double value = std::stod(text, &used);
        // stod stops quietly at the first character it can't use, so "2x" gives 2 with one
        // character used and is refused here. "inf" and "nan" parse in full and fall to the finite
        // test; empty or out-of-range text throws instead.
        if (used != text.size() || !std::isfinite(value)) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<long> integer(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // stol alone would take a sign, leading blanks or trailing text, so the digits are checked
    // first. What is left to throw is a number too large for a long.
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    try {
        return std::stol(text);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<Word> wordAt(const std::string& line, size_t from) {
    size_t start = line.find_first_not_of(" \t", from);
    if (start == std::string::npos) return std::nullopt;
    Word word;
    if (line[start] == '"') {
        size_t close = line.find('"', start + 1);
        if (close == std::string::npos) close = line.size();
        word.text = line.substr(start + 1, close - start - 1);
        // With an unclosed quote close is already the line's length, and one more would lie past
        // the end, where a caller's substr throws. For "a b" in quotes at the start of a line,
        // close is 4 and end is 5.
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

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    // Each word moves the position on by at least one character, so the loop ends. An empty pair
    // of quotes gives an empty word and still moves it by two.
    while (auto word = wordAt(line, at)) {
        words.push_back(word->text);
        at = word->end;
    }
    return words;
}

std::string homePath(const std::string& path) {
    // Only "~/" is replaced, and substr(1) keeps its slash; "~name/x", or any path when HOME is
    // not set, comes back as it is.
    if (path.rfind("~/", 0) == 0)
        if (const char* home = std::getenv("HOME")) return std::string(home) + path.substr(1);
    return path;
}

}  // namespace cmdline

namespace {

using cmdline::trimmed;

// How long the console waits for what the screen waits on (an answer
// behind a progress overlay) before it shows the screen anyway.
constexpr double kBusyLimitSeconds = 30;
// While a progress overlay is up, timed work this far ahead (its own
// delayed hide) still counts as what the screen waits on.
constexpr double kOverlayWorkSeconds = 10;
// How long one look at the main queue sleeps when there is nothing to run.
constexpr double kIdlePollSeconds = 0.05;

// The request lines of the transport, as the trace shows them: method and
// address only, never a body.
std::optional<std::string> traceLine(const std::string& logLine) {
    static const std::string prefix = "API ";
    if (logLine.rfind(prefix, 0) != 0) return std::nullopt;
    size_t arrow = logLine.find("->", prefix.size());
    if (arrow == std::string::npos) return std::nullopt;
    std::string method = logLine.substr(prefix.size(), arrow - prefix.size());
    std::string address = logLine.substr(arrow + 2);
    // What the log line holds after the address is cut off here: "API GET->/a 200" shows as "→ GET
    // /a". Without a blank, find gives npos and the whole rest is kept.
    address = address.substr(0, address.find(' '));
    if (method.empty() || address.empty()) return std::nullopt;
    return "→ " + method + " " + address;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // getline gives nothing for an empty text, so a command with an empty usage makes no row in
    // helpText or markdownTable.
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// Columns as a terminal counts them: UTF-8 continuation bytes take none.
size_t columns(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// `text` broken at blanks into lines of at most `width` columns.
std::vector<std::string> wrapped(const std::string& text, size_t width) {
    std::vector<std::string> out;
    std::string line;
    for (const auto& word : cmdline::splitWords(text)) {
        // The 1 is the blank before the word. A word wider than the width is not broken: it gets a
        // line to itself, since an empty line is never pushed here.
        if (!line.empty() && columns(line) + 1 + columns(word) > width) {
            out.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // An empty text still gives one empty line; without it helpText would drop the usage of a form
    // that has no help.
    if (!line.empty() || out.empty()) out.push_back(line);
    return out;
}

}  // namespace

EscapingStreamBuf::~EscapingStreamBuf() {
    // A lead byte still held when the text ends has no follower to wait for, so it goes out as it
    // is. The target buffer must therefore outlive this one.
    if (pendingC2_) target_->sputc(static_cast<char>(0xC2));
}

// 0xC2 opens a two-byte character, and only the second byte tells whether it is a control, so the
// first is held until the next call.
void EscapingStreamBuf::put(unsigned char c) {
    static const char* digits = "0123456789abcdef";
    if (pendingC2_) {
        pendingC2_ = false;
        if (c >= 0x80 && c <= 0x9F) {
            const char escape[] = {'\\', 'u', '0', '0', '9', digits[c & 0x0F]};
            target_->sputn(escape, sizeof escape);
            return;
        }
        // The follower was no C1 control, so the held byte goes out first and c is then judged by
        // itself: it may be a control or another 0xC2.
        target_->sputc(static_cast<char>(0xC2));
    }
    if (c == 0xC2) {
        pendingC2_ = true;
    } else if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) {
        // The two halves of the byte index the digits: 0x1B gives 1 and b. The array has no
        // closing zero, so its size is the number of characters to write.
        const char escape[] = {'\\', 'x', digits[c >> 4], digits[c & 0x0F]};
        target_->sputn(escape, sizeof escape);
    } else {
        target_->sputc(static_cast<char>(c));
    }
}

EscapingStreamBuf::int_type EscapingStreamBuf::overflow(int_type c) {
    // An eof argument carries no character to write; not_eof turns it into another value, so the
    // caller does not take the call for a failure.
    if (!traits_type::eq_int_type(c, traits_type::eof())) put(static_cast<unsigned char>(traits_type::to_char_type(c)));
    return traits_type::not_eof(c);
}

std::streamsize EscapingStreamBuf::xsputn(const char* text, std::streamsize count) {
    // Runs of plain text are written in one go.
    std::streamsize from = 0;
    for (std::streamsize i = 0; i < count; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // While a lead byte is held, even a plain character must go through put, which settles the
        // held byte first. The held state lasts between calls, so a character split over two
        // writes is still judged whole.
        bool plain = !pendingC2_ && c != 0xC2 && (c >= 0x20 || c == '\n' || c == '\t') && c != 0x7F;
        if (plain) continue;
        // The run before c goes out first, or the text would change its order.
        if (i > from) target_->sputn(text + from, i - from);
        put(c);
        from = i + 1;
    }
    if (count > from) target_->sputn(text + from, count - from);
    return count;
}

int EscapingStreamBuf::sync() { return target_->pubsync(); }

namespace {
// The console that hears the overlays going away (one at a time).
Console* noticeListener = nullptr;
}  // namespace

// The console borrows the buffer of `out`, which must outlive it. escaped_ is declared before
// out_, so it exists when the stream is built on it and goes after it.
Console::Console(std::ostream& out)
    : escaped_(out.rdbuf()),
      out_(&escaped_),
      requestsFrom_(TransfersInFlight::mark()),
      notes_(std::make_shared<Notes>()) {
    noticeListener = this;
    // The observer looks the listener up when called instead of capturing this console, so it
    // reports to the newest one and to none once the pointer is cleared.
    ProgressHUDWatch::setHideObserver([](const ProgressHUD& hud) {
        if (noticeListener) noticeListener->noticeGone(hud);
    });
    addScreenCommands(*this);
    addDeviceCommands(*this);
    addMapCommands(*this);
    addCommand({"help", "help", "this list",
                [](Console& c, const ConsoleArgs&) {
                    c.out() << c.helpText();
                    return Outcome::done;
                },
                false});
    addCommand({"quit", "quit", "leave", [](Console&, const ConsoleArgs&) { return Outcome::quit; }, false});
    addCommand({"exit", "", "", [](Console&, const ConsoleArgs&) { return Outcome::quit; }, false});
}

Console::~Console() {
    setTrace(false);
    // If a second console was made after this one, the observer now serves that one and must stay.
    if (noticeListener == this) {
        noticeListener = nullptr;
        ProgressHUDWatch::setHideObserver(nullptr);
    }
}

void Console::watchRequestsFromNow() { requestsFrom_ = TransfersInFlight::mark(); }

namespace {
// A short notice: an overlay showing only text, which goes by itself.
std::optional<std::string> noticeText(const ProgressHUD& hud) {
    if (hud.mode() != ProgressHUDModeText || hud.labelText().empty()) return std::nullopt;
    std::string text = "notice: " + quotedText(hud.labelText());
    if (!hud.detailsLabelText().empty()) text += " " + quotedText(hud.detailsLabelText());
    return text;
}
}  // namespace

void Console::watchNotices() {
    // Entries of overlays that are gone or hidden are dropped first, so an overlay shown again
    // with the same text is noted again.
    std::erase_if(notices_, [](const Notice& n) {
        auto overlay = n.overlay.lock();
        return !overlay || !overlay->isShown();
    });
    for (auto& hud : ProgressHUD::visibleHUDs()) {
        auto text = noticeText(*hud);
        if (!text) continue;
        // Both overlay and text must match: a new text on an overlay that is still up counts as a
        // new notice.
        bool printed = std::any_of(notices_.begin(), notices_.end(), [&](const Notice& n) {
            return n.overlay.lock() == hud && n.text == *text;
        });
        if (printed) continue;
        notices_.push_back({hud, *text});
        note(*text);
    }
}

// Catches a notice that came and went between two looks of watchNotices, which would otherwise not
// be printed.
void Console::noticeGone(const ProgressHUD& hud) {
    auto text = noticeText(hud);
    auto at = std::find_if(notices_.begin(), notices_.end(),
                           [&](const Notice& n) { return n.overlay.lock().get() == &hud; });
    // Worked out before the erase, which makes `at` invalid.
    bool printed = at != notices_.end() && text && at->text == *text;
    if (at != notices_.end()) notices_.erase(at);
    if (text && !printed) note(*text);
}

void Console::addCommand(ConsoleCommand command) {
    for (auto& existing : commands_)
        if (existing.name == command.name) {
            existing = std::move(command);
            return;
        }
    commands_.push_back(std::move(command));
}

void Console::addReporter(std::function<void(Console&)> reporter) { reporters_.push_back(std::move(reporter)); }

// The pointer leads into commands_, so it holds only until the next addCommand.
const ConsoleCommand* Console::command(const std::string& name) const {
    for (const auto& c : commands_)
        if (c.name == name) return &c;
    return nullptr;
}

void Console::setTrace(bool on) {
    if (!on) {
        // The hook is removed only if this console set it; one that never traced leaves the
        // transport alone.
        if (tracing_) HttpTransport::setLogHook(nullptr);
        tracing_ = false;
        return;
    }
    tracing_ = true;
    // The hook can outlive the console or run on another thread, so it holds only a weak reference
    // to the notes and does nothing once they are gone.
    std::weak_ptr<Notes> weak = notes_;
    HttpTransport::setLogHook([weak](const std::string& line) {
        auto notes = weak.lock();
        if (!notes) return;
        auto shown = traceLine(line);
        if (!shown) return;
        std::lock_guard<std::mutex> lock(notes->mutex);
        notes->lines.push_back(*shown);
    });
}

void Console::note(const std::string& line) {
    std::lock_guard<std::mutex> lock(notes_->mutex);
    notes_->lines.push_back(line);
}

void Console::flushNotes() {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(notes_->mutex);
        // Taking the lines out under the lock and printing after it keeps other threads from
        // waiting on the output.
        lines.swap(notes_->lines);
    }
    for (const auto& line : lines) out_ << line << "\n";
}

std::string Console::helpText() const {
    constexpr size_t kUsageWidth = 22;
    constexpr size_t kHelpWidth = 64;
    std::string text = "Commands:\n";
    for (const auto& c : commands_) {
        auto usages = lines(c.usage);
        auto helps = lines(c.help);
        for (size_t i = 0; i < usages.size(); ++i) {
            std::string usage = "  " + usages[i];
            auto help = wrapped(i < helps.size() ? helps[i] : "", kHelpWidth);
            for (const auto& line : help) {
                size_t used = columns(usage);
                // Help starts after 24 columns: "  quit" takes 6 and gets 18 blanks, while a usage
                // of 24 or more gets one. With usage cleared below, the following lines are all
                // blanks up to that column.
                text += usage + std::string(used < kUsageWidth + 2 ? kUsageWidth + 2 - used : 1, ' ') + line + "\n";
                usage.clear();
            }
        }
    }
    text += "Put a name or text in double quotes to keep blanks at its ends. Lines starting with #\n"
            "are skipped.\n";
    return text;
}

std::string Console::markdownTable() const {
    // A "|" inside a cell is written "\|" so the row keeps its two cells.
    auto cell = [](const std::string& text) {
        std::string out;
        for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
        return out;
    };
    std::string text = "| command | what |\n| --- | --- |\n";
    for (const auto& c : commands_) {
        auto usages = lines(c.usage);
        auto helps = lines(c.help);
        for (size_t i = 0; i < usages.size(); ++i)
            text += "| `" + cell(usages[i]) + "` | " + cell(i < helps.size() ? helps[i] : "") + " |\n";
    }
    return text;
}

Console::Outcome Console::fail(const std::string& message) {
    out_ << "! " << message << "\n";
    return Outcome::failed;
}

Console::Outcome Console::report(const ConsoleArgs& args, const DriverResult& result) {
    if (!result) return fail(args.command + ": " + result.message);
    if (!result.message.empty()) out_ << args.command << ": " << result.message << "\n";
    return Outcome::done;
}

void Console::pickSuppliedPhoto() {
    // settle calls this on every round, so a picker that opens only after some queued work still
    // gets its image.
    if (!ImagePickerSimulator::hasNextImage() || !ImagePickerSimulator::visiblePicker()) return;
    std::string why;
    if (!ImagePickerSimulator::pickSuppliedImage(&why)) out_ << "! photo: " << why << "\n";
}

void Console::settle(double shortWorkSeconds) {
    using clock = std::chrono::steady_clock;
    auto& loop = RunLoop::main();
    // Both limits are fixed at the start, so a timer that keeps setting itself again can't hold
    // the console. With the default second, one repeating every 0.3 seconds runs at 0.3, 0.6 and
    // 0.9, and its next turn at 1.2 is left.
    const double horizon = Clock::now() + shortWorkSeconds;
    const double overlayHorizon = Clock::now() + kOverlayWorkSeconds;
    // Real time, not the device's clock, which may stand still while an answer is awaited.
    const auto started = clock::now();
    while (true) {
        pickSuppliedPhoto();
        // Read before the queue runs: an answer handed on after this is
        // still counted, one handed on before it is already queued.
        const size_t dueBefore = TransfersInFlight::countSince(requestsFrom_);
        bool ran = loop.runOnce(0);
        watchNotices();
        flushNotes();
        // Work that ran may have queued more or changed the alert and overlays, so whether to stop
        // is judged only after a round that ran nothing.
        if (ran) continue;
        // An alert on top waits for the person: nothing under it is waited
        // for. Otherwise the screen waits while a progress overlay is up
        // (for the answer behind it, or for its own delayed hide) and for
        // the answers to the requests started since the command began.
        bool alertOnTop = driver_.topAlert().has_value();
        // An answer a slow network holds waits for the device's clock as a
        // timer does: when nothing else is on its way, the overlay over it
        // waits for `clock`, not for the console.
        bool heldByNetwork = TransfersInFlight::count() == 0 && TransfersInFlight::heldCount() > 0;
        bool overlayUp = !alertOnTop && !heldByNetwork && !ProgressHUD::visibleHUDs().empty();
        bool answersDue = !alertOnTop && dueBefore > 0;
        double next = loop.nextDueTime();
        // A negative time counts as no timed work. A hide due in 3 seconds is waited for while its
        // overlay is up, but with the default limit other work that far off is not.
        bool dueSoon = next >= 0 && next <= (overlayUp ? overlayHorizon : horizon);
        if (!dueSoon && !overlayUp && !answersDue) break;
        if (Clock::isVirtual() && dueSoon) {
            // Virtual time does not pass by itself: move it to the work.
            Clock::advance(std::max(0.0, next - Clock::now()));
            continue;
        }
        // Giving up prints a line but does not fail the command: refresh goes on to the reporters
        // and the screen.
        if (clock::now() - started > std::chrono::duration<double>(kBusyLimitSeconds)) {
            out_ << "! the application is still waiting for a service; \"wait SECONDS\" lets it go on\n";
            break;
        }
        // Sleeps until work is posted or the next timed item is due.
        loop.runOnce(kIdlePollSeconds);
    }
    // A last look before leaving, in this order because watchNotices adds the lines that
    // flushNotes prints; notes from other threads since the last round come out too.
    watchNotices();
    flushNotes();
}

void Console::refresh() {
    // The reporters come after settling, so they also see what the application did while the queue
    // ran.
    settle();
    for (auto& reporter : reporters_) reporter(*this);
    showScreen();
}

void Console::showScreen() { out_ << driver_.renderScreen() << std::flush; }

Console::Outcome Console::execute(const std::string& rawLine) {
    std::string line = rawLine;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    std::string text = trimmed(line);
    if (text.empty() || text[0] == '#') return Outcome::done;
    // Blank lines have returned above, so a word is found. The untrimmed line is read to leave the
    // blanks in rest: "tap  x" gives the command "tap" and the rest "  x".
    auto first = cmdline::wordAt(line, 0);
    ConsoleArgs args;
    args.command = first->text;
    args.rest = line.substr(first->end);
    args.words = cmdline::splitWords(args.rest);
    const ConsoleCommand* found = command(args.command);
    // The echo is worked out before the run, while the state it may look at is still the one the
    // line was typed for.
    if (echo_) out_ << "> " << (found && found->echo ? trimmed(found->echo(*this, args)) : text) << "\n";
    if (!found) {
        Outcome outcome = fail("unknown command \"" + args.command + "\"; type help for the commands");
        // No new mark is taken here, so the wait still covers requests counted from the command
        // before.
        refresh();
        return outcome;
    }
    // Copied before the run, since a command that adds to the table could move the entry found
    // points to.
    bool showsScreen = found->showsScreen;
    // Must come before the run, or requests the command starts would not be waited for.
    watchRequestsFromNow();
    Outcome outcome = found->run(*this, args);
    if (showsScreen) refresh();
    out_ << std::flush;
    return outcome;
}

int Console::run(std::istream& in, bool interactive) {
    int failures = 0;
    std::string line;
    while (true) {
        if (interactive) out_ << "fieldapp> " << std::flush;
        if (!std::getline(in, line)) break;
        Outcome outcome = execute(line);
        if (outcome == Outcome::quit) break;
        // A failed command is counted and the loop goes on, so one bad line does not end a script.
        if (outcome == Outcome::failed) ++failures;
    }
    if (interactive) out_ << "\n";
    out_ << std::flush;
    return failures;
}
