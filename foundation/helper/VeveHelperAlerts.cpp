/*
 * Builds alerts with one or two buttons and puts them on screen, and styles table section headers.
 * An alert takes one of two ways out: the functions given a screen build it with makeAlert and
 * hand it to present, which picks the host and may drop it, while an alert raised by a request's
 * answer goes to Submission, which decides how it is shown. The network check takes the second
 * way. No state is kept here between calls; what is already on show is asked of the screens each
 * time.
 */
#include "foundation/helper/VeveHelper.h"

#include "foundation/controls/Submission.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewHeaderFooterView.h"
#include "platform/ui/UIViewController.h"

namespace {

// Only builds the alert; showing it is left to the caller. Each button's handler holds its own
// copy of the action, so the action outlives this call. The test inside each handler is needed
// because calling an empty std::function throws.
std::shared_ptr<UIAlertController> makeAlert(const std::string& title, const std::string& message,
                                             const std::string& yesTitle, std::function<void()> yesAction,
                                             const std::optional<std::string>& noTitle, std::function<void()> noAction) {
    auto alert = UIAlertController::alertControllerWithTitle(title, message, UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle(yesTitle, UIAlertActionStyleDefault,
                                                    [yesAction](const std::shared_ptr<UIAlertAction>&) {
                                                        if (yesAction) yesAction();
                                                    }));
    // An absent title and "" both leave the alert with the yes button alone, and noAction is then
    // discarded.
    if (noTitle && !noTitle->empty()) {
        alert->addAction(UIAlertAction::actionWithTitle(*noTitle, UIAlertActionStyleDestructive,
                                                        [noAction](const std::shared_ptr<UIAlertAction>&) {
                                                            if (noAction) noAction();
                                                        }));
    }
    return alert;
}

// False means the alert was dropped, not queued: neither of its actions will run, so a caller that
// relies on one must look at the result.
bool present(const std::shared_ptr<UIViewController>& vc, const std::shared_ptr<UIAlertController>& alert) {
    // Nothing of a send of the person signed in before shows to the new one.
    if (Submission::callerStoppedForAnotherPerson()) return false;
    std::shared_ptr<UIViewController> host = vc;
    if (!host) {
        host = UIApplication::sharedApplication().topMostViewController();
        // One alert at a time: a second one over it is dropped.
        if (!host || isAlert(host)) return false;
    } else if (isAlert(host->presentedViewController())) {
        // The same for the screen's own alert while one is up over it (the
        // answer's own, which said the failure already).
        return false;
    }
    host->presentViewController(alert, true);
    // Read back from the alert itself, since a host that already presents a screen other than an
    // alert passes the checks above.
    return alert->presentingViewController() != nullptr;
}

}  // namespace

bool VeveHelper::showAlertVCtrlYesNo(const std::shared_ptr<UIViewController>& vc, const std::string& title,
                                     const std::string& message, const std::string& yesTitle,
                                     std::function<void()> yesAction, const std::optional<std::string>& noTitle,
                                     std::function<void()> noAction) {
    return present(vc, makeAlert(title, message, yesTitle, std::move(yesAction), noTitle, std::move(noAction)));
}

bool VeveHelper::showAnswerAlert(const std::string& title, const std::string& message, const std::string& button,
                                 std::function<void()> action) {
    return Submission::presentAnswerAlert(makeAlert(title, message, button, std::move(action), std::nullopt, nullptr));
}

bool VeveHelper::showAlertVCtrlYesNoWithAttribute(const std::shared_ptr<UIViewController>& vc,
                                                  const std::string& title, const std::string& message,
                                                  const std::string& textSelect, const UIColor& colorSelect,
                                                  const std::string& yesTitle, std::function<void()> yesAction,
                                                  const std::optional<std::string>& noTitle,
                                                  std::function<void()> noAction) {
    auto alert = makeAlert(title, message, yesTitle, std::move(yesAction), noTitle, std::move(noAction));
    NSAttributedString attributed(message);
    // The range counts UTF-16 units, as NSAttributedString does, not bytes of the UTF-8 text: in
    // "Huỷ 12" the "12" starts at unit 4 but at byte 6. An empty textSelect goes straight to
    // NSNotFound, so nothing is highlighted.
    NSRange range = textSelect.empty() ? NSRange{NSNotFound, 0} : UTF16::rangeOf(message, textSelect);
    if (range.location != NSNotFound) {
        attributed.addForegroundColor(colorSelect, range);
        attributed.addFont(UIFont::boldSystemFontOfSize(20), range);
    }
    // Set before presenting, and also when nothing matched: the text is then the same message
    // without highlight.
    alert->setAttributedMessage(attributed);
    return present(vc, alert);
}

bool VeveHelper::checkNetworkAvailableRootVCtrl() {
    if (SiUtils::checkNetworkAvailable()) return true;
    // A send stopped by it mid-way: the alert is its outcome, shown with the
    // send's overlay down. Anywhere else (coming back to the front) it is
    // not a send's, whatever runs meanwhile.
    showAnswerAlert("Thông Báo", "Có lỗi xảy ra.\nVui lòng kiểm tra kết nối mạng và thử lại!", "Đồng ý");
    // Tells only that the network is unreachable; whether the alert was shown is not passed on.
    return false;
}

void VeveHelper::sectionView(const std::shared_ptr<UITableView>& /*tableView*/, const std::shared_ptr<UIView>& view,
                             long /*section*/) {
    // The cast gives null for a null view as well as for another kind of view, so both leave here
    // untouched.
    auto header = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(view);
    if (!header) return;
    if (auto content = header->contentView())
        content->setBackgroundColor(UIColor::colorWithRed(231.0 / 255, 231.0 / 255, 231.0 / 255, 1));
    header->textLabel()->setTextColor(UIColor::blackColor());
}
