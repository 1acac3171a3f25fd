// What the plan-based acceptance lists (point sets, cable lines, welds,
// materials) share beside the type-ahead guard and the paged list: the
// gateway token, the user's role, the plan-code lookup, the keyboard they
// follow, the alerts and the toast.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "acceptance/AcceptanceLists.h"
#include "acceptance/AcceptanceModels.h"
#include "foundation/controls/Submission.h"
#include "platform/core/Foundation.h"
#include "platform/ui/UIKit.h"

class BaseDataManager;

namespace AcceptanceListSupport {

inline constexpr const char* kErrorTitle = "Có lỗi xảy ra";
inline constexpr const char* kNoticeTitle = "Thông Báo";
inline constexpr const char* kNoNetwork = "Vui lòng kiểm tra kết nối mạng và thử lại!";
inline constexpr const char* kLostSession = "Mất session, vui lòng đăng nhập lại!";
inline constexpr const char* kUpdated = "Cập nhật thông tin thành công";
inline constexpr const char* kRows = "10";

BaseDataManager& client();

// The text with every "/" as "@" (names and plans sent as path segments).
std::string withAt(std::string text);
// The two ends of a line name "A=>B"; a name without "=>" gives "" as the
// second end.
std::pair<std::string, std::string> lineEnds(const std::string& name);

// One "OK" alert over the screen on top.
void alert(const std::string& title, const std::string& message);
// The no-network alert when the network is down; true when it is up.
bool networkUp();
// The sign-in screen over the screen, or over the top-most one when the
// screen is no longer shown.
void presentSignIn(const std::shared_ptr<UIViewController>& screen);
// "Đăng nhập" presents the sign-in screen over the screen, "Cancel" closes.
void showAlertBoxLostSession(const std::shared_ptr<UIViewController>& screen, const std::string& title,
                             const std::string& message);
// The service's answer to an acceptance's update (point set, kept point
// set, cable line) as the send's outcome, "Thông Báo" with the service's
// message: a lost session ("3") offers the sign-in again ("Cancel" /
// "Đăng nhập"), as the popups and the weld list do; any other code has one
// "OK". `followUp` runs on whichever button was tapped.
void showUpdateAnswer(const Submission::Handle& submission, const std::string& code, const std::string& message,
                      std::function<void()> followUp = nullptr);
// A text-only overlay on the view, 230 points below its centre, gone after
// 1.5 s.
void showToast(const std::shared_ptr<UIView>& view, const std::string& text);
// The answer of a list operation refused with `code`: the lost-session
// alert for "3", the service's message otherwise.
void showRefusal(const std::shared_ptr<UIViewController>& screen, const std::string& code, const std::string& message,
                 bool fixedLostSessionText = true);

// Asks the gateway token (kept for the plan lookups); `overlay` puts the
// screen's overlay up while it runs (true) and ends it (false).
void fetchPlanToken(std::function<void(bool shown)> overlay);
// The same with an overlay of its own on the view.
void fetchPlanToken(const std::shared_ptr<UIView>& overlayOn);
// Asks the user's role; `stored` gets it on code "0".
void fetchRole(std::function<void(const std::string& role)> stored);

// The plan lookup of a list: one query in flight, the latest text queued.
// `answered` gets every envelope answer and says whether the guard may go
// on to the queued text (a refusal the screen reports drops it); a
// transport error drops it and shows "Lấy danh sách mã kế hoạch thất bại.".
using PlanAnswer = std::function<bool(const std::optional<std::vector<std::shared_ptr<PlanModel>>>& plans,
                                      const std::string& code, const std::string& message)>;
std::shared_ptr<TypeAheadGuard> makePlanLookup(PlanAnswer answered);

// The plan-code lookup of a list: the plan field ("tf_ke_hoach"), its
// suggestions table ("tb_plan"), the suggested plans and the type-ahead
// guard that asks them. The screen lays the views out and makes the guard.
struct PlanLookup {
    std::shared_ptr<UITextField> field;
    std::shared_ptr<UITableView> table;
    std::vector<std::shared_ptr<PlanModel>> plans;
    std::shared_ptr<TypeAheadGuard> guard;

    // The plans of the field's text asked, with the network up and a text.
    void ask();
    // The field emptied and the suggestions hidden.
    void clear();
    // An answer's plans shown under the field, its search icon hidden.
    void show(const std::optional<std::vector<std::shared_ptr<PlanModel>>>& answer);
    // The suggestions as high as their rows of `rowHeight`, or the room left
    // above the keyboard and `reserved`.
    void size(CGFloat rowHeight, CGFloat keyboardHeight, CGFloat reserved);
    // A suggestion chosen (see pickPlan); false past the last.
    bool pick(size_t row);
};

// The keyboard as a screen last saw it: shown or not, and its last height
// (300 points before any has shown). A change is noted at once; the
// screen's layout step then runs in a 0.3 s animation while it lives, and
// its view is laid out again after it unless `relayout` is false.
struct KeyboardFollower {
    bool shown = false;
    CGFloat height = 300;

    template <class Screen, class Step>
    void willShow(const NSNotification& notification, std::weak_ptr<Screen> weak, Step step, bool relayout = true) {
        shown = true;
        height = static_cast<CGFloat>(static_cast<long>(UIViewController::keyboardSize(notification).height));
        follow(std::move(weak), std::move(step), relayout);
    }
    template <class Screen, class Step>
    void willHide(std::weak_ptr<Screen> weak, Step step, bool relayout = true) {
        shown = false;
        follow(std::move(weak), std::move(step), relayout);
    }

private:
    template <class Screen, class Step>
    static void follow(std::weak_ptr<Screen> weak, Step step, bool relayout) {
        UIView::animateWithDuration(0.3, [weak, step, relayout] {
            auto self = weak.lock();
            if (!self) return;
            step(*self);
            if (relayout) self->view()->layoutIfNeeded();
        });
    }
};

// Observes the keyboard's will-show and will-hide notifications for the
// screen, which removes them with NSNotificationCenter::removeObserverOwner.
template <class Screen>
void observeKeyboard(const std::shared_ptr<Screen>& screen, void (Screen::*willShow)(const NSNotification&),
                     void (Screen::*willHide)(const NSNotification&)) {
    std::weak_ptr<Screen> weak = screen;
    auto& center = NSNotificationCenter::defaultCenter();
    for (auto [name, handler] : {std::pair{UIKeyboardWillShowNotification, willShow},
                                 std::pair{UIKeyboardWillHideNotification, willHide}}) {
        center.addObserverForName(
            name,
            [weak, handler](const NSNotification& notification) {
                if (auto owner = weak.lock()) ((*owner).*handler)(notification);
            },
            screen.get());
    }
}

// The navigation and status bars' height above a screen's tables.
CGFloat barsHeight(const UIViewController& screen);

// Height of a suggestion table: its rows, or the room left above the
// keyboard when they need more.
CGFloat suggestionHeight(const std::shared_ptr<UITableView>& table, CGFloat rowHeight, size_t rows,
                         CGFloat keyboardHeight, CGFloat reserved);

// A bar button showing the image, named by it, running the action.
std::shared_ptr<UIBarButtonItem> barButton(const char* image, const char* label, std::function<void()> action);

// The search icon rule: shown while the field is empty, hidden otherwise.
void showHideIconSeacrh(const std::shared_ptr<UITextField>& field);

// A view of the screen by its outlet name, added to the parent.
template <class T>
std::shared_ptr<T> part(const std::shared_ptr<UIView>& parent, const char* outlet, CGRect frame) {
    auto made = std::make_shared<T>(frame);
    made->setOutletName(outlet);
    parent->addSubview(made);
    return made;
}
// A search field: all capitals, the search icon at its right.
std::shared_ptr<UITextField> searchField(const std::shared_ptr<UIView>& parent, const char* outlet,
                                         const char* placeholder, CGRect frame);

// Each field reports its delegate and every edit to the screen.
template <class Screen>
void watchEdits(const std::shared_ptr<Screen>& screen, const std::vector<std::shared_ptr<UITextField>>& fields) {
    std::weak_ptr<Screen> weak = screen;
    for (const auto& field : fields) {
        field->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(screen));
        std::weak_ptr<UITextField> weakField = field;
        field->addTarget(
            [weak, weakField] {
                auto self = weak.lock();
                auto edited = weakField.lock();
                if (self && edited) self->textFieldDidChange(edited);
            },
            UIControlEventEditingChanged);
    }
}

// Page 1 of the plan, when there is a plan and the network is up.
template <class T>
void loadFirstPage(const std::shared_ptr<AcceptancePagedList<T>>& pages, const std::string& plan) {
    if (plan.empty() || !networkUp()) return;
    pages->reload(plan);
}
// The screen is the data source and delegate of its tables.
template <class Screen>
void serveTables(const std::shared_ptr<Screen>& screen, const std::vector<std::shared_ptr<UITableView>>& tables) {
    for (const auto& table : tables) {
        table->setDataSource(std::static_pointer_cast<UITableViewDataSource>(screen));
        table->setDelegate(std::static_pointer_cast<UITableViewDelegate>(screen));
    }
}

// The list's pull-to-refresh ("Pulling to refresh events...").
void installRefresh(const std::shared_ptr<UITableView>& table, std::function<void()> pulled);
// The pull answered: "Refreshing data..." and the control stops at once.
void endRefresh(const std::shared_ptr<UITableView>& table);
// The plan's status line above a list: the first record's title (height 0
// when it is empty); hidden without records.
void showPlanLine(const std::shared_ptr<UILabel>& line, const std::shared_ptr<NSLayoutConstraint>& height,
                  bool empty, const std::string& title);
// A plan suggestion chosen: the field shows it, the suggestions go, the
// keyboard closes.
void pickPlan(const std::shared_ptr<UITextField>& field, const std::shared_ptr<UITableView>& suggestions,
              const std::string& plan);

}  // namespace AcceptanceListSupport
