/*
 * Provides the two closing screens of a rating: one shows the observer's comment and verdict
 * read-only, the other lets the observer write a comment and agree or disagree. Both build their
 * comment box and title bar from the same helpers and use the same verdict codes, so what the
 * second sends is what the first can display. In the confirming screen, control goes from a button
 * through a comment check and a dialog to a delayed send. The submission handle is passed along by
 * value through that chain, so an outcome can be reported even after the screen has closed.
 */
#include "star_rating/POPStarRateStep6ViewController.h"

#include <ctime>

#include "foundation/controls/Submission.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/ShareFunctions.h"
#include "platform/core/Dispatch.h"
#include "star_rating/StarPopRateProxy.h"
#include "star_rating/StarRatingDocument.h"

namespace {

// Seconds between dismissing the keyboard and sending the observer's answer.
constexpr double kStarConfirmDelay = 0.3;

// Shared by both screens so the box looks the same in each. It is added to root here, and the
// caller decides whether it can be edited.
std::shared_ptr<UITextView> step6Comment(const std::shared_ptr<UIView>& root, CGFloat width) {
    auto comment = std::make_shared<UITextView>(CGRectMake(15, 80, width - 30, 150));
    comment->setOutletName("tv_comment");
    comment->layer()->setBorderWidth(1);
    comment->layer()->setBorderColor(UIColor::lightGrayColor());
    root->addSubview(comment);
    return comment;
}

// Title and back button of both step-6 screens.
void setUpStep6Bar(BasePOPStarRateViewController& screen, const std::shared_ptr<UIBarButtonItem>& back) {
    screen.setTitle(StarRatingDocument::kStep6Title);
    screen.navigationItem()->setLeftBarButtonItem(back);
}

}  // namespace

POPStarRateStep6ViewController::POPStarRateStep6ViewController() : BasePOPStarRateViewController(kNibName) {}

void POPStarRateStep6ViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    tv_comment_ = step6Comment(root, bounds.size.width);
    // This screen only displays the comment; the confirming screen leaves its box editable.
    tv_comment_->setEditable(false);
    lb_confirmFromObserver_ = std::make_shared<UILabel>(CGRectMake(15, 240, bounds.size.width - 30, 30));
    lb_confirmFromObserver_->setOutletName("lb_confirmFromObserver");
    root->addSubview(lb_confirmFromObserver_);
    setView(root);
}

void POPStarRateStep6ViewController::viewDidLoad() {
    BasePOPStarRateViewController::viewDidLoad();
    std::weak_ptr<POPStarRateStep6ViewController> weak = sharedAs<POPStarRateStep6ViewController>();
    setUpStep6Bar(*this, starBarButton("ic_prev", "Quay lại", [weak] {
                      auto self = weak.lock();
                      if (!self) return;
                      if (auto navigation = self->navigationController()) navigation->popViewControllerAnimated(true);
                  }));
    initDimmissKeyboard();
    // Works on the views made in loadView(), so it can't move ahead of the view's creation; the
    // same holds for loadDataStep6().
    setBorderLabel();
    loadDataStep6();
}

void POPStarRateStep6ViewController::setBorderLabel() {
    // The casts give both elements one type, which a braced list needs in a range-based for.
    for (const auto& view : {std::static_pointer_cast<UIView>(tv_comment_),
                             std::static_pointer_cast<UIView>(lb_confirmFromObserver_)}) {
        view->layer()->setBorderWidth(1);
        view->layer()->setBorderColor(UIColor::lightGrayColor());
    }
}

// Turns the stored code into the words shown. "1" and "2" are the codes bt_Agree() and
// bt_DisAgree() send, so the two places must change together. Any other text, the empty one
// included, gives no value and the label is left as it was.
std::optional<std::string> POPStarRateStep6ViewController::verdictText(const std::string& confirmed) {
    if (confirmed == "0") return std::string("Chưa ý kiến");
    if (confirmed == "1") return std::string("Đồng ý");
    if (confirmed == "2") return std::string("Không đồng ý");
    return std::nullopt;
}

void POPStarRateStep6ViewController::loadDataStep6() {
    const auto& step6 = ShareData::instance()->starPopRateProxy()->dictStep6();
    // With no step-6 data the screen stays blank, without an error.
    if (!step6) return;
    nlohmann::json holder = *step6;
    // Reads a field as text whether it came as a string or a number: both "1" and 1 give "1",
    // which verdictText() matches. A missing key, null or any other type gives an empty string, so
    // nothing here throws on odd data.
    auto text = [&holder](const char* key) {
        auto it = holder.find(key);
        if (it == holder.end()) return std::string();
        if (it->is_string()) return it->get<std::string>();
        if (it->is_number()) return it->dump();
        return std::string();
    };
    tv_comment_->setText(text("comment"));
    if (auto verdict = verdictText(text("confirmed"))) lb_confirmFromObserver_->setText(*verdict);
}

// ==== The observer's confirmation ==============================================================

POPStarRateStep6ConfirmViewController::POPStarRateStep6ConfirmViewController()
    : BasePOPStarRateViewController(kNibName) {}

void POPStarRateStep6ConfirmViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    tv_comment_ = step6Comment(root, width);
    // Captures root by reference, which is fine because it is called only within this method and
    // never stored.
    auto button = [&root](const char* outlet, const char* title, CGFloat x, CGFloat w) {
        auto made = UIButton::buttonWithType(UIButtonTypeCustom);
        made->setFrame(CGRectMake(x, 250, w, 44));
        made->setOutletName(outlet);
        made->setTitle(title);
        root->addSubview(made);
        return made;
    };
    // The two widths leave a 15-point margin on each side and a 10-point gap. At a width of 320,
    // the first button runs from 15 to 155 and the second from 165 to 305.
    bt_Agree_ = button("bt_Agree", "Đồng ý", 15, width / 2 - 20);
    bt_DisAgree_ = button("bt_DisAgree", "Không đồng ý", width / 2 + 5, width / 2 - 20);
    setView(root);
    auto weak = weakConfirm();
    bt_Agree_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->bt_Agree();
        },
        UIControlEventTouchUpInside);
    bt_DisAgree_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->bt_DisAgree();
        },
        UIControlEventTouchUpInside);
}

void POPStarRateStep6ConfirmViewController::viewDidLoad() {
    BasePOPStarRateViewController::viewDidLoad();
    // Claims the rating for this screen, the counterpart of the openRatingReadyToSend() check made
    // before sending. The read-only screen sends nothing and makes no claim.
    claimOpenRating();
    auto weak = weakConfirm();
    backButton_ = starBarButton("ic_prev", "Quay lại", [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto navigation = self->navigationController()) navigation->popViewControllerAnimated(true);
    });
    setUpStep6Bar(*this, backButton_);
    initDimmissKeyboard();
    // Starts empty so that answer() refuses until the observer has typed something.
    tv_comment_->setText("");
}

void POPStarRateStep6ConfirmViewController::bt_Agree() { answer("1", kAgreeQuestion); }

void POPStarRateStep6ConfirmViewController::bt_DisAgree() { answer("2", kDisagreeQuestion); }

// Common path of both buttons. An empty comment stops it before the question is asked, and the
// verdict is then left unchanged.
void POPStarRateStep6ConfirmViewController::answer(const std::string& verdict, const std::string& question) {
    if (tv_comment_->text().empty()) {
        showAlertBox(kAlertTitle, kNoCommentMessage);
        return;
    }
    showDialogConfirm(question);
    // Set after the dialog is presented but before its OK can run, since that action comes from a
    // later tap. Cancel leaves the value behind harmlessly: nothing is sent, and the next answer
    // overwrites it.
    confirmed_ = verdict;
}

void POPStarRateStep6ConfirmViewController::showDialogConfirm(const std::string& question) {
    auto alert = UIAlertController::alertControllerWithTitle(kAlertTitle, question, UIAlertControllerStyleAlert);
    auto weak = weakConfirm();
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, [weak](const auto&) {
        auto self = weak.lock();
        if (!self) return;
        // The confirmation goes for the rating the observer opened, or not
        // at all: asked before anything of a send begins.
        if (!self->openRatingReadyToSend()) return;
        // The answer is one submission from this tap to its answered
        // outcome: a second answer meanwhile sends nothing.
        auto submission = Submission::start(self, "observer confirmation");
        if (!submission) return;
        self->dismissKeyboard();
        // The handle is copied into the closure so the submission can still be closed if the
        // screen disappears during the delay. Without the end() call on that path it would stay
        // open with no outcome.
        DispatchQueue::main()->asyncAfter(kStarConfirmDelay, [weak, submission] {
            auto again = weak.lock();
            if (!again) return submission.end();
            again->uploadConfirmFromObserver(submission);
        });
    }));
    // No handler: cancelling only closes the dialog and keeps the comment, so the observer can
    // choose again.
    alert->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyleDefault));
    presentViewController(alert, true);
}

// Static and built only from its arguments, so the body can be produced without a screen. The
// ordered type keeps the keys in the order written here.
std::string POPStarRateStep6ConfirmViewController::createJson(const nlohmann::json& code, const std::string& comment,
                                                              const std::string& confirmed,
                                                              const std::string& createDate) {
    // The code goes through text to move from the plain JSON type to the ordered one with its type
    // kept: a number stays a number and a string stays quoted.
    nlohmann::ordered_json body{{"code", nlohmann::ordered_json::parse(code.dump())},
                                {"step6",
                                 {{"title", StarRatingDocument::kStep6Title},
                                  {"comment", comment},
                                  {"confirmed", confirmed},
                                  {"createDate", createDate}}}};
    // Compact output. The replace handler swaps invalid UTF-8 in the typed comment for the
    // replacement character, where the default would throw.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The day in the device's local time zone, not UTC. Month and day are padded to two digits, so a
// four-digit year gives ten characters plus the terminator, within the 16 reserved.
std::string POPStarRateStep6ConfirmViewController::today() {
    auto now = static_cast<std::time_t>(Clock::wallTime());
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y/%m/%d", &local);
    return text;
}

void POPStarRateStep6ConfirmViewController::uploadConfirmFromObserver(const Submission::Handle& submission) {
    auto proxy = ShareData::instance()->starPopRateProxy();
    // Comment and verdict are read now, at send time, not when the button was tapped, so the body
    // carries what the screen holds after the dialog and the delay.
    std::string body = createJson(proxy->headerValue("code"), tv_comment_->text(), confirmed_, today());
    auto weak = weakConfirm();
    proxy->updateConfirmFromObserver(
        body,
        [weak, submission](const std::optional<nlohmann::json>&, const std::string& code, const std::string& message) {
            // The answer is handled without looking up the screen first: the handle shows the
            // outcome by itself, and only the navigation needs the screen.
            if (code == "0") {
                // Set before the dialog is shown, so the flag is already in place when its closing
                // leads back to the root screen.
                ShareFunctions::setIsRefeshAll(true);
                // Back to the list only once the person has read the answer.
                submission.showAnswer(code, kAlertTitle, message, "OK", [weak] {
                    auto screen = weak.lock();
                    if (!screen) return;
                    if (auto navigation = screen->navigationController())
                        navigation->popToRootViewControllerAnimated(true);
                });
            } else if (code == "3") {
                // The session is gone: the sign-in is offered, as on step 5.
                submission.showSignInOffer(kAlertTitle, StarPopRateProxy::kLostSession,
                                           Submission::Handle::SignInButton::first);
            } else {
                submission.showAnswer(code, kAlertTitle, message, "OK");
            }
        },
        [weak, submission](const NSError& error) {
            // The failure is reported before the screen is looked up, so it is shown even if the
            // screen is gone. This path then returns to the root at once, while a refused answer
            // leaves the observer here with the comment intact.
            showSendFailure(submission, error);
            auto self = weak.lock();
            if (!self) return;
            if (auto navigation = self->navigationController()) navigation->popToRootViewControllerAnimated(true);
        });
}
