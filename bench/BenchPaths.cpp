/*
 * Times single paths of the application inside this process: stamping a photograph, taking one
 * through the camera picker, HTTP GETs through the request layer and through bare libcurl, table
 * reloads, typing and a JSON parse. A timed path builds its fixture as local objects, then hands
 * measure() a run step and, where state must be reset, a prepare step whose time is not counted.
 * The steps capture those locals by reference, so the fixture has to outlive the measure() call.
 * Results are verified inside the steps through check(), which throws, so a path that did the
 * wrong work yields no samples at all.
 */
#include "bench/BenchPaths.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include <curl/curl.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "bench/BenchInputs.h"
#include "bench/BenchServer.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/Settings.h"
#include "foundation/requests/BaseOperation.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/driver/Driver.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/ImagePicker.h"
#include "platform/media/MediaAccess.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"

namespace bench {

// Seconds on the steady clock, which wall clock changes do not move. Its starting point is
// unspecified, so only the difference of two readings means anything.
double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Calls run once more than it samples: with work.runs at 15, run is called 16 times and 15 samples
// come back. The first, uncounted call absorbs one-time costs such as opening a connection or
// building a static. Prepare, when given, precedes every call including that first one, and stays
// outside the clock. An exception from either step passes straight through and drops the samples
// taken so far.
Samples measure(const Work& work, const std::function<void()>& run, const std::function<void()>& prepare) {
    if (prepare) prepare();
    run();
    Samples samples;
    for (int i = 0; i < work.runs; ++i) {
        if (prepare) prepare();
        double start = now();
        run();
        samples.push_back(now() - start);
    }
    return samples;
}

// The condition is evaluated by the caller, so work written inside a check() in a run step is part
// of the sample.
void check(bool condition, const char* what) {
    if (!condition) throw std::runtime_error(what);
}

namespace {

std::string cameraFile(const Work& work) { return work.folder + "/camera.jpg"; }

const char* const kStampText = "Tram kiem tra so 12345";
const char* const kStampLocation = "(10.7626220, 106.6601720)";
// The quality at which the stamped photo is written to the album.
constexpr double kStampJpegQuality = 0.9;

// The main thread and a device folder of this process, as the application
// has them.
void startDevice(const Work& work) {
    RunLoop::main().adoptCurrentThread();
    DevicePaths::setDataRoot(work.folder + "/device");
}

// An empty screen as the root of the window, for views that must be on
// screen: a view outside every window cannot take the keyboard or present.
std::shared_ptr<UIViewController> showEmptyScreen() {
    auto root = std::make_shared<UIViewController>();
    UIApplication::sharedApplication().showRootViewController(root);
    UIDriver::settle();
    return root;
}

}  // namespace

// ---------------------------------------------------------------------------
// (a) and (b)

Samples stampPhoto(const Work& work) {
    startDevice(work);
    std::string file = cameraFile(work);
    // One sample spans the whole way from file to encoded stamp: reading, metadata, decoding,
    // drawing the text and JPEG encoding.
    return measure(work, [&] {
        std::vector<uint8_t> bytes = readFile(file);
        UIImagePickerMediaInfo info;
        UIImagePickerMediaMetadata metadata;
        // The metadata has to be read before the bytes are moved into the image below, because the
        // move gives the buffer away. A photograph without a capture date leaves the dictionaries
        // empty.
        if (auto read = ImageMetadataIO::read(bytes); read && read->dateTimeOriginal)
            metadata.dictionaries[kCGImagePropertyExifDictionary][kCGImagePropertyExifDateTimeOriginal] =
                *read->dateTimeOriginal;
        info.mediaMetadata = metadata;
        info.originalImage = UIImage::imageWithData(std::move(bytes));
        auto stamped = VeveHelper::resizedImageWithText(kStampText, kStampLocation, info);
        check(!UIImageJPEGRepresentation(stamped, kStampJpegQuality).empty(), "the stamp failed");
    });
}

namespace {

// Stamps each shot as the application's photo screens do.
class StampingDelegate : public UIImagePickerControllerDelegate {
public:
    // The last stamped shot. The prepare step of cameraPath empties it, so a non-empty value after
    // a pick proves that this shot reached the delegate.
    std::vector<uint8_t> jpeg;
    void imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                               const UIImagePickerMediaInfo& info) override {
        auto stamped = VeveHelper::resizedImageWithText(kStampText, kStampLocation, info);
        jpeg = UIImageJPEGRepresentation(stamped, kStampJpegQuality);
        // Leaves the root free to present the next picker.
        picker->dismissViewControllerAnimated(false);
    }
};

}  // namespace

// Presenting the picker is the prepare step; the sample covers supplying the picture, picking it
// and, through the delegate, the stamping, the encoding and the dismissal. The delegate must have
// run by the time pickSuppliedImage returns, since the jpeg is checked right after it.
Samples cameraPath(const Work& work) {
    startDevice(work);
    MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusAuthorized);
    auto root = showEmptyScreen();
    auto delegate = std::make_shared<StampingDelegate>();
    std::string file = cameraFile(work);
    auto present = [&] {
        // Lets the dismissal of the previous picker finish before the same root presents again.
        UIDriver::settle();
        delegate->jpeg.clear();
        auto picker = std::make_shared<UIImagePickerController>();
        picker->setSourceType(UIImagePickerControllerSourceTypeCamera);
        picker->setAllowsEditing(true);
        picker->setDelegate(delegate);
        root->presentViewController(picker, false);
        UIDriver::settle();
    };
    return measure(
        work,
        [&] {
            std::string why;
            check(ImagePickerSimulator::setNextImage(file, &why), "the picture was refused");
            check(ImagePickerSimulator::pickSuppliedImage(&why), "the camera took nothing");
            check(!delegate->jpeg.empty(), "the shot was not stamped");
        },
        present);
}

// ---------------------------------------------------------------------------
// (d)

namespace {

const char* const kPingAnswer = R"({"ResponseResult":{"ErrorCode":0,"Message":"","Result":null}})";

// A 1 MiB answer, sent as it is.
const std::string& bigAnswer() {
    // Built once, on first use; C++ guards the initialisation of a local static, so the server's
    // handler and the measuring code may both ask for it.
    static const std::string answer = [] {
        const std::string head = R"({"ResponseResult":{"ErrorCode":0,"Message":"","Result":")";
        const std::string tail = R"("}})";
        std::string text = head;
        // The resize counts the head too, so the total comes out exact: the tail is 3 bytes, the
        // text grows to 1048573 bytes, and adding the tail gives 1048576.
        text.resize(1024 * 1024 - tail.size(), 'x');
        return text + tail;
    }();
    return answer;
}

// A local server keeping connections open. GET /DoriDararid.svc/Ping answers
// as it is: its type, with a character set, is one the server never
// compresses, so the row measures the request and not the compression.
// GET /DoriDararid.svc/PingCompressed answers the same text as plain JSON,
// which the server compresses for a client that accepts it (both sides do).
// GET /DoriDararid.svc/Big answers 1 MiB as it is.
class LocalServer : public BenchServer {
public:
    // The routes are registered before start(), so the first request already finds them. Callers
    // append only "/" and the operation to base(), which therefore has to end with the service
    // path used here.
    LocalServer() {
        routes().Get("/DoriDararid.svc/Ping", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(kPingAnswer, "application/json; charset=utf-8");
        });
        routes().Get("/DoriDararid.svc/PingCompressed", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(kPingAnswer, "application/json");
        });
        routes().Get("/DoriDararid.svc/Big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(bigAnswer(), "application/json; charset=utf-8");
        });
        start();
    }
};

// Whether an answer came compressed must be what the row says.
void checkEncoding(bool compressed, bool expected) {
    check(compressed == expected, expected ? "the answer was not compressed" : "the answer was compressed");
}

Samples requestLayerGet(const Work& work, const std::string& operation, bool compressed) {
    startDevice(work);
    LocalServer server;
    // Each call starts a server of its own, so the base URL must be set after that and before the
    // first request is made.
    Settings::set(SettingKey::mainServiceBaseUrl, server.base());
    return measure(work, [&] {
        bool done = false;
        long status = 0;
        bool encoded = false;
        size_t size = 0;
        auto request = BaseOperation::initHttpGET(operation);
        request->setCompletionHandler([&](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
            size = data.size();
            status = response.statusCode();
            encoded = response.valueForHTTPHeaderField("Content-Encoding").has_value();
            done = true;
        });
        // An error also ends the wait, but leaves status at 0, so the check below fails at once
        // instead of after the full time limit.
        request->setErrorHandler([&](const NSError&) { done = true; });
        request->start();
        // The request is asynchronous: this thread turns the main run loop until one of the
        // handlers sets done or the limit of 10 runs out. If neither handler ran, status is still
        // 0 and the check reports the failure.
        RunLoop::main().runUntil([&] { return done; }, 10);
        check(status == 200 && size > 0, "the request failed");
        check(operation != "Big" || size == bigAnswer().size(), "the answer was cut");
        checkEncoding(encoded, compressed);
    });
}

// The baseline for requestLayerGet, with the same routes and the same checks. One curl handle
// serves all the runs, so libcurl can reuse the connection that the uncounted first run opened.
Samples curlGet(const Work& work, const std::string& operation, bool compressed) {
    LocalServer server;
    std::string url = server.base() + "/" + operation;
    BaselineHandle handle(url);
    CURL* easy = handle.easy();
    std::string& body = handle.body;
    bool encoded = false;
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &encoded);
    // curl_easy_setopt is variadic, so the unary plus is needed to turn the lambda into a plain
    // function pointer. libcurl calls it once per header line and aborts the transfer if it
    // returns anything but the number of bytes it was given.
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
        std::string line(data, size * count);
        if (line.rfind("Content-Encoding:", 0) == 0 || line.rfind("content-encoding:", 0) == 0)
            *static_cast<bool*>(out) = true;
        return size * count;
    });
    Samples samples = measure(work, [&] {
        // Both results are reset because the header callback can only set encoded to true, and an
        // old body could otherwise satisfy the checks.
        body.clear();
        encoded = false;
        long status = 0;
        check(curl_easy_perform(easy) == CURLE_OK, "the request failed");
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        check(status == 200 && !body.empty(), "the request failed");
        check(operation != "Big" || body.size() == bigAnswer().size(), "the answer was cut");
        checkEncoding(encoded, compressed);
    });
    return samples;
}

}  // namespace

// In these pairs the operation and the flag must agree with the content type of the route: only
// PingCompressed is expected to arrive compressed, and a mismatch makes checkEncoding throw.
Samples requestThroughRequestLayer(const Work& work) { return requestLayerGet(work, "Ping", false); }
Samples requestRawCurl(const Work& work) { return curlGet(work, "Ping", false); }
Samples requestCompressedThroughRequestLayer(const Work& work) { return requestLayerGet(work, "PingCompressed", true); }
Samples requestCompressedRawCurl(const Work& work) { return curlGet(work, "PingCompressed", true); }
Samples requestBigThroughRequestLayer(const Work& work) { return requestLayerGet(work, "Big", false); }
Samples requestBigRawCurl(const Work& work) { return curlGet(work, "Big", false); }

// ---------------------------------------------------------------------------
// (e)

namespace {

class RowsSource : public UITableViewDataSource {
public:
    explicit RowsSource(NSInteger rows) : rows_(rows) {}
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return rows_; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& table,
                                                           const NSIndexPath& indexPath) override {
        auto cell = table->dequeueReusableCellWithIdentifier("Row", indexPath);
        cell->textLabel()->setText("Row " + std::to_string(indexPath.row));
        return cell;
    }

private:
    NSInteger rows_;
};

Samples reloadTable(const Work& work, NSInteger rows) {
    startDevice(work);
    // As tall as its rows, so that every row is on screen and has its cell:
    // the per-row cost of the cell caches is what this measures.
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 375, 44.0 * double(rows)));
    auto source = std::make_shared<RowsSource>(rows);
    table->registerCellClass<UITableViewCell>("Row");
    table->setDataSource(source);
    // This first reload creates the cells, so that the prepare step already finds one per row
    // before the uncounted run. Later prepare steps check what the previous reload left, outside
    // the clock.
    table->reloadData();
    return measure(
        work, [&] { table->reloadData(); },
        [&] { check(table->visibleCells().size() == size_t(rows), "cells missing"); });
}

}  // namespace

// Four times the rows of the small table, so a cost per row that does not grow with the table
// shows as a ratio of about four between the two.
Samples reloadLargeTable(const Work& work) { return reloadTable(work, 32768); }
Samples reloadSmallTable(const Work& work) { return reloadTable(work, 8192); }

// ---------------------------------------------------------------------------
// (k)

namespace {

// Typing `characters` characters one at a time into a new input on a
// screen, as a form's field is, then deleting them one at a time.
template <class Input>
Samples typing(const Work& work, std::shared_ptr<Input> input, size_t characters) {
    startDevice(work);
    auto screen = showEmptyScreen();
    screen->view()->addSubview(input);
    UIDriver::settle();
    // Two- and three-byte characters among plain ones, as in Vietnamese text.
    std::string text;
    const char* pattern[] = {"a", "ư", "ờ", " ", "n", "g"};
    // Six characters take 9 bytes here (1+2+3+1+1+1), so lengths in characters and in bytes
    // differ; eight characters give "aườ ngaư".
    for (size_t i = 0; i < characters; ++i) text += pattern[i % 6];
    return measure(
        work,
        [&] {
            check(input->simulateTyping(text), "typing refused");
            // The count is in characters, not bytes: exactly as many deletions as characters
            // typed. One sample thus holds twice `characters` edits, and the prepare step empties
            // the input so that each run starts alike.
            check(input->simulateDeleteBackward(static_cast<int>(characters)), "deleting refused");
        },
        [&] { input->setText(""); });
}

}  // namespace

Samples typingTextField(const Work& work, size_t characters) {
    return typing(work, std::make_shared<UITextField>(CGRectMake(0, 0, 200, 30)), characters);
}
Samples typingTextView(const Work& work, size_t characters) {
    return typing(work, std::make_shared<UITextView>(CGRectMake(0, 0, 200, 100)), characters);
}
Samples typingSearchBar(const Work& work, size_t characters) {
    return typing(work, std::make_shared<UISearchBar>(CGRectMake(0, 0, 320, 44)), characters);
}

// ---------------------------------------------------------------------------
// (i)

namespace {

// A table of texts, one row each.
class TextRows : public UITableViewDataSource {
public:
    // The text function is asked again whenever the table wants a cell, so it must give the same
    // text for the same row and accept every index from 0 to count - 1.
    explicit TextRows(std::function<std::string(size_t)> text, size_t count) : text_(std::move(text)), count_(count) {}
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return NSInteger(count_); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& table,
                                                           const NSIndexPath& indexPath) override {
        auto cell = table->dequeueReusableCellWithIdentifier("Row", indexPath);
        cell->textLabel()->setText(text_(size_t(indexPath.row)));
        return cell;
    }

private:
    std::function<std::string(size_t)> text_;
    size_t count_;
};

}  // namespace

// Checks without timing that a table one screen tall shows its first row and, after scrolling, its
// last. An empty list throws at the first check, before the last row's index is worked out from
// the count.
void showAndReachEnds(const std::function<std::string(size_t)>& text, size_t count) {
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 375, 603));
    auto source = std::make_shared<TextRows>(text, count);
    table->registerCellClass<UITableViewCell>("Row");
    table->setDataSource(source);
    table->reloadData();
    auto cells = table->visibleCells();
    check(!cells.empty() && cells.front()->textLabel()->text() == text(0), "the first row is not shown");
    NSIndexPath last{0, NSInteger(count) - 1};
    table->scrollToRowAtIndexPath(last, UITableViewScrollPositionBottom, false);
    // The cells must be fetched again, because the earlier list describes the screen before the
    // scroll. With 100 texts the last cell has to carry text(99).
    cells = table->visibleCells();
    check(!cells.empty() && cells.back()->textLabel()->text() == text(count - 1), "the last row is not shown");
}

Samples plainParseOf(const Work& work, const std::string& file) {
    // Read once, ahead of the runs, so that the samples hold parsing and not disk access.
    std::vector<uint8_t> bytes = readFile(work.folder + "/" + file);
    return measure(work, [&] {
        auto parsed = nlohmann::json::parse(bytes.begin(), bytes.end());
        // Indexing a missing key inserts null, and null counts as empty, so an absent Result fails
        // here just as an empty list does. Malformed JSON throws earlier, from parse itself.
        check(!parsed["ResponseResult"]["Result"].empty(), "records missing");
    });
}

}  // namespace bench
