// What the checklist hub tests share: the scripted back end as the main web
// service and the file-storage service, a fresh registry, offline store and
// sessions for every test, rows and documents of the sample checklists, and
// the hub on a navigation stack in a key window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/hub/MainPOPViewController.h"
#include "checklists/hub/WizardStepViewController.h"
#include "foundation/photos/PhotoRecords.h"
#include "platform/driver/Driver.h"
#include "platform/ui/UIKit.h"
#include "tests/support/DamagedKeptCopies.h"
#include "tests/support/FakeBackend.h"

namespace hubtest {

// A row of the service's checklist lists.
nlohmann::json row(const std::string& id, const std::string& typePop, const std::string& isActive,
                   const std::string& status = "Chưa thực hiện");
// An answer of the list operations with those rows.
FakeResponse rows(const std::vector<nlohmann::json>& list, const std::string& code = "0");
// A file-storage answer storing a photograph under the key.
FakeResponse stored(const std::string& key);
// A kept run in the offline store.
void keep(const std::string& checklistID, const std::string& typeChecklist, const std::string& typePop,
          const std::string& dataJson, const std::string& objectName = "TDN-01");
// The main web service's path of an operation.
std::string op(const std::string& name);
// A PhotoUpload of that name, label and `size` bytes, a JPEG's markers at
// both ends.
std::shared_ptr<PhotoUpload> photo(const std::string& name, const std::string& label, size_t size);
// Each damaged copy written in turn into the one kept record of the open
// list (the hub's or the container list's), then its waiting row tapped and
// confirmed: nothing is sent, "Thông Báo" / "Không có dữ liệu!" shows, and
// the record keeps the damaged text; `screenAfter` checks the screen then.
void expectDamagedKeptCopiesRefused(UIDriver& driver, FakeBackend& backend,
                                    const std::vector<keptcopies::Damaged>& cases,
                                    const std::function<void()>& screenAfter);

}  // namespace hubtest

class FinalStepViewController;

class HubTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The hub as the side menu shows it, after its first list answer.
    void openHub();
    // The screen pushed over `root` in a new key window.
    void showAbove(const std::shared_ptr<UIViewController>& root, const std::shared_ptr<UIViewController>& screen);
    // What a wizard's step needs beside the back end: a file-storage
    // token, the camera and the photo library.
    static void grantStepAccess();
    // Lets the application run until the count of requests has arrived and
    // the main queue is idle again.
    void waitForRequests(size_t count);
    void settle();
    // The requests whose path starts with the prefix, in arrival order.
    std::vector<RecordedRequest> requestsStartingWith(const std::string& prefix) const;
    // The rows shown by the main list.
    std::vector<std::string> shownRows() const;
    // A POP room run in the holder ("POP-A", id "CL1", every record reset),
    // a file-storage token, the camera and the library allowed, the photo
    // cell registered: what a wizard's step screen needs.
    void prepareWizardRun();
    // Presses "next" of the step and returns the message of the alert it
    // showed ("" when none), closing the alert.
    std::string pressNext(WizardStepViewController& step);
    // The last step's send, on the navigation stack under a side menu, with
    // its document's answer held and then accepted with `outcome`: one
    // submission that ends back at the stack's root.
    void expectFinalStepSubmission(const std::string& name, const std::shared_ptr<FinalStepViewController>& step,
                                   const std::string& outcome);

    FakeBackend backend;
    UIDriver driver;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<MainPOPViewController> hub;
};
