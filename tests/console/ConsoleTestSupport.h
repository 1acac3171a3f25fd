// What the console's tests share: a small form screen in a navigation, a
// console printing into a string, and one command's output at a time.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/Console.h"
#include "foundation/requests/HttpTransport.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/ImagePicker.h"
#include "platform/ui/UIKit.h"
#include "tests/support/TestEnvironment.h"

// A form with a field whose delegate logs every change, a button, a label, a
// table, and a picker opened by a button.
class FormScreen : public UIViewController,
                   public UITextFieldDelegate,
                   public UITableViewDataSource,
                   public UITableViewDelegate,
                   public UIImagePickerControllerDelegate {
public:
    std::shared_ptr<UITextField> userName = std::make_shared<UITextField>(CGRectMake(20, 80, 335, 40));
    std::shared_ptr<UIButton> send = UIButton::buttonWithType(UIButtonTypeSystem);
    std::shared_ptr<UIButton> pick = UIButton::buttonWithType(UIButtonTypeSystem);
    std::shared_ptr<UILabel> status = std::make_shared<UILabel>(CGRectMake(20, 180, 335, 20));
    std::shared_ptr<UITableView> table = std::make_shared<UITableView>(CGRectMake(0, 220, 375, 300));
    // Backs both the row count and the cell text, so a test that changes it must reload the table
    // before the cells can match.
    std::vector<std::string> rows{"Tìm kiếm cáp", "Chấm trụ điện"};
    // One entry per proposed edit, as "location,length:replacement": inserting "a" into an empty
    // field gives "0,0:a", and deleting that character gives "0,1:" with nothing after the colon.
    std::vector<std::string> changes;
    std::vector<NSIndexPath> selected;
    // Records delete requests only; rows keeps its entries, so the row count stays the same after
    // a commit.
    std::vector<NSIndexPath> deleted;
    int returns = 0;
    std::vector<UIImagePickerMediaInfo> picked;
    int sends = 0;

    void viewDidLoad() override {
        setTitle("Biểu mẫu");
        auto self = sharedAs<FormScreen>();
        // The screen owns its buttons and they hold these handlers, so capturing a strong pointer
        // would form a cycle that keeps the screen alive. Each handler locks the weak pointer and
        // does nothing once the screen is gone.
        std::weak_ptr<FormScreen> weak = self;
        userName->setOutletName("txt_userName");
        userName->setPlaceholder("Tên đăng nhập");
        userName->setAccessibilityLabel("Tên đăng nhập");
        userName->setDelegate(self);
        send->setOutletName("btnSend");
        send->setTitle("Gửi");
        send->addTarget(
            [weak] {
                if (auto s = weak.lock()) {
                    ++s->sends;
                    // Copies the field's text at the moment of the tap: with "demo" typed, the
                    // label reads "Đã gửi demo", and later typing leaves it alone until the next
                    // tap.
                    s->status->setText("Đã gửi " + s->userName->text());
                }
            },
            UIControlEventTouchUpInside);
        pick->setOutletName("btnPhoto");
        pick->setTitle("Chụp ảnh");
        pick->addTarget(
            [weak] {
                if (auto s = weak.lock()) s->openPicker();
            },
            UIControlEventTouchUpInside);
        status->setOutletName("lblStatus");
        table->setOutletName("tblRows");
        // The identifier must match the one cellForRowAtIndexPath dequeues with.
        table->registerCellClass<UITableViewCell>("Cell");
        table->setDataSource(self);
        table->setDelegate(self);
        for (auto v : std::vector<std::shared_ptr<UIView>>{userName, send, pick, status, table}) view()->addSubview(v);
        table->reloadData();
    }

    void openPicker() {
        auto picker = std::make_shared<UIImagePickerController>();
        picker->setSourceType(UIImagePickerControllerSourceTypePhotoLibrary);
        // The delegate interface is a sibling base of the view controller, so the shared pointer
        // is cross-cast at run time; the result still shares ownership with the screen.
        picker->setDelegate(std::dynamic_pointer_cast<UIImagePickerControllerDelegate>(shared_from_this()));
        presentViewController(picker, true);
    }

    bool shouldChangeCharactersInRange(const std::shared_ptr<UITextField>&, NSRange range,
                                       const std::string& replacement) override {
        // Logged before the answer is given, and the answer is always true, so the log lists edits
        // as they were asked for and none is refused here.
        changes.push_back(std::to_string(range.location) + "," + std::to_string(range.length) + ":" + replacement);
        return true;
    }
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override {
        return static_cast<NSInteger>(rows.size());
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& ip) override {
        auto cell = tableView->dequeueReusableCellWithIdentifier("Cell", ip);
        // The row must lie within rows, since the index is not checked; numberOfRowsInSection
        // gives the same size for whatever section it is asked about.
        cell->textLabel()->setText(rows[static_cast<size_t>(ip.row)]);
        return cell;
    }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath& ip) override {
        selected.push_back(ip);
    }
    void commitEditingStyle(const std::shared_ptr<UITableView>&, UITableViewCellEditingStyle,
                            const NSIndexPath& ip) override {
        deleted.push_back(ip);
    }
    bool textFieldShouldReturn(const std::shared_ptr<UITextField>&) override {
        ++returns;
        return true;
    }
    void imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                               const UIImagePickerMediaInfo& info) override {
        picked.push_back(info);
        // The picker stays up until its delegate dismisses it, so the result is stored first and
        // the dismissal follows.
        picker->dismissViewControllerAnimated(true);
    }
    std::string screenName() const override { return "FormScreen"; }
};

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Simulator state is shared between tests, so it is reset before this test's screen
        // exists.
        ImagePickerSimulator::reset();
        screen = std::make_shared<FormScreen>();
        nav = UINavigationController::create(screen);
        UIApplication::sharedApplication().showRootViewController(nav);
        UIDriver::settle();
    }
    void TearDown() override {
        // The transport is shared by the whole process and outlives the fixture. Requests and a
        // log hook left by one test would otherwise carry over into the next, and a hook could
        // refer to locals that no longer exist.
        HttpTransport::shared().abandonAll();
        HttpTransport::setLogHook(nullptr);
    }

    // Runs one command and returns what the console printed for it.
    std::string run(const std::string& line, Console::Outcome expected = Console::Outcome::done) {
        // Empties the stream that the console prints into, so the returned text belongs to this
        // command alone. A different outcome is a non-fatal failure: the text is still returned
        // and the test goes on.
        out.str("");
        EXPECT_EQ(console.execute(line), expected) << line << "\n" << out.str();
        return out.str();
    }

    // Writes a 40 by 30 red JPEG under the test data root and returns its path. The name is fixed,
    // so each call overwrites the previous picture.
    static std::string pictureFile() {
        ImageRenderer renderer(CGSizeMake(40, 30));
        renderer.fillRect(CGRectMake(0, 0, 40, 30), UIColor::redColor());
        auto bytes = UIImageJPEGRepresentation(renderer.image(), 0.9);
        std::filesystem::create_directories(testenv::dataRoot());
        std::string path = testenv::dataRoot() + "/cot-dien.jpg";
        // The temporary stream is closed at the end of this statement, so the bytes are flushed
        // before the path is handed out.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }

    std::shared_ptr<FormScreen> screen;
    std::shared_ptr<UINavigationController> nav;
    // Must stay declared above console: members are initialised in declaration order and destroyed
    // in reverse, so the stream exists for the console's whole life.
    std::ostringstream out;
    Console console{out};
};

// Matches bytes exactly, including case; an empty part is found in any text.
inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

