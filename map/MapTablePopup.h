// The base of the map's small popups that show a table (the route popups,
// the core list, the port list and status, the booking forms and picker,
// the uplink, the TD update): the white popup view with its table, the
// progress overlay "Loading", and the one way a request failing in
// transport ends on them: the overlay goes, the popup stays, and "Thông
// Báo" says the error's description.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/controls/Submission.h"
#include "platform/core/NSError.h"
#include "platform/ui/UIKit.h"

class MapTablePopup : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    // The nib's name, the table's outlet name and the popup's share of the
    // screen (width, height).
    MapTablePopup(const std::string& nibName, std::string tableOutlet, CGFloat widthShare = 0.9,
                  CGFloat heightShare = 0.8);

    std::shared_ptr<UITableView> tableView() const { return tableView_.lock(); }
    std::shared_ptr<ProgressHUD> hud() const { return hud_; }

    void loadView() override;

    // The overlay, shown and hidden animated.
    void showMBProcess();
    void hideMBProcess();
    // The overlay goes and "Thông Báo" shows the error's description; on a
    // send of this popup, as its outcome, and the popup stays.
    void reportFailure(const NSError& error);
    // A send the person confirmed on this popup: one submission, with the
    // overlay up until its answer. False, and nothing shown, while one runs.
    bool startSending(const std::string& what);
    // The answer of a send: the overlay goes and "Thông Báo" shows the
    // message from the top-most screen; `followUp` runs on its "OK". A lost
    // session (code "3") opens the re-sign-in prompt instead.
    void showSendOutcome(const std::string& code, const std::string& message, std::function<void()> followUp = nullptr);
    // "Thông Báo" with the message and one button "OK".
    static void showMessage(const std::string& message);
    // A label of the popups' cells: empty, "STHeitiSC-Light" at the size,
    // black, with the number of lines.
    static std::shared_ptr<UILabel> lightLabel(const CGRect& frame, CGFloat fontSize, NSInteger lines);
    // A table footer 300 × 44 holding the light-blue button "Thông tin core"
    // (outlet "getInfoCore") at the frame given, which runs the action.
    static std::shared_ptr<UIView> coreButtonFooter(const CGRect& buttonFrame, std::function<void()> action);

    std::string screenName() const override { return nibName(); }

protected:
    // The popup becomes its table's data source and delegate.
    void attachTable();
    // The root view is built; subclasses add their controls over it.
    virtual void buildView(const std::shared_ptr<UIView>& root) { (void)root; }
    // The handler of an answer: runs only while the popup lives.
    template <class Self, class Fn>
    static auto whileAlive(const std::shared_ptr<Self>& self, Fn fn) {
        std::weak_ptr<Self> weak = self;
        return [weak, fn](auto&&... args) {
            if (auto strong = weak.lock()) fn(*strong, std::forward<decltype(args)>(args)...);
        };
    }
    // A transport failure handler bound to the popup.
    template <class Self>
    static std::function<void(const NSError&)> failureHandler(const std::shared_ptr<Self>& self) {
        return whileAlive(self, [](Self& popup, const NSError& error) { popup.reportFailure(error); });
    }

private:
    std::string tableOutlet_;
    CGFloat widthShare_;
    CGFloat heightShare_;
    std::weak_ptr<UITableView> tableView_;
    std::shared_ptr<ProgressHUD> hud_;
    // The send under way: its outcome goes through it.
    Submission::Handle submission_;
};
