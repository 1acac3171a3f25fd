#include "acceptance/AcceptanceListSupport.h"

#include <algorithm>

#include "foundation/controls/BarButtons.h"
#include "acceptance/BaseDataManager.h"
#include "foundation/helper/SignInSession.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/ShareFunctions.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenFactory.h"

namespace AcceptanceListSupport {

BaseDataManager& client() { return *ShareValues::instance()->dataManger(); }

std::string withAt(std::string text) {
    std::replace(text.begin(), text.end(), '/', '@');
    return text;
}

std::pair<std::string, std::string> lineEnds(const std::string& name) {
    size_t arrow = name.find("=>");
    if (arrow == std::string::npos) return {name, ""};
    std::string second = name.substr(arrow + 2);
    size_t next = second.find("=>");
    if (next != std::string::npos) second.resize(next);
    return {name.substr(0, arrow), second};
}

void alert(const std::string& title, const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(nullptr, title, message, "OK");
}

bool networkUp() {
    if (SiUtils::checkNetworkAvailable()) return true;
    alert(kErrorTitle, kNoNetwork);
    return false;
}

void presentSignIn(const std::shared_ptr<UIViewController>& screen) {
    SignInSession::endAndPresentSignIn(screen);
}

void showAlertBoxLostSession(const std::shared_ptr<UIViewController>& screen, const std::string& title,
                             const std::string& message) {
    std::weak_ptr<UIViewController> weak = screen;
    auto box = UIAlertController::alertControllerWithTitle(title, message, UIAlertControllerStyleAlert);
    box->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyleDefault, nullptr));
    box->addAction(UIAlertAction::actionWithTitle("Đăng nhập", UIAlertActionStyleDefault,
                                                  [weak](auto) { presentSignIn(weak.lock()); }));
    auto host = screen && screen->view()->window() ? screen : UIApplication::sharedApplication().topMostViewController();
    if (host) host->presentViewController(box, true);
}

void showUpdateAnswer(const Submission::Handle& submission, const std::string& code, const std::string& message,
                      std::function<void()> followUp) {
    if (code == Submission::kLostSessionCode)
        return submission.showSignInOffer(kNoticeTitle, message, Submission::Handle::SignInButton::last, nullptr,
                                          std::move(followUp));
    // An accepted update says so in the acceptance screens' own words when
    // the service gave no message.
    submission.showAnswer(code, kNoticeTitle, message, "OK", std::move(followUp), kUpdated);
}

void showToast(const std::shared_ptr<UIView>& view, const std::string& text) {
    if (!view) return;
    auto hud = ProgressHUD::showHUDAddedTo(view, true);
    hud->setMode(ProgressHUDModeText);
    hud->setLabelText(text);
    hud->setMargin(10);
    hud->setYOffset(230);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, 1.5);
}

void showRefusal(const std::shared_ptr<UIViewController>& screen, const std::string& code, const std::string& message,
                 bool fixedLostSessionText) {
    if (code == "3")
        showAlertBoxLostSession(screen, kNoticeTitle, fixedLostSessionText ? std::string(kLostSession) : message);
    else
        alert(kNoticeTitle, message);
}

void fetchPlanToken(const std::shared_ptr<UIView>& overlayOn) {
    std::weak_ptr<UIView> weak = overlayOn;
    fetchPlanToken([weak](bool shown) {
        auto view = weak.lock();
        if (!view) return;
        if (shown)
            ProgressHUD::showHUDAddedTo(view, true);
        else
            ProgressHUD::hideAllHUDsForView(view, true);
    });
}

void fetchPlanToken(std::function<void(bool shown)> overlay) {
    if (!networkUp()) return;
    overlay(true);
    auto hide = [overlay] { overlay(false); };
    client().getTokenPlan(
        [hide](const std::optional<std::string>& token, const std::string&, const std::string&) {
            if (token) ShareFunctions::setTokenPlan(*token);
            hide();
        },
        [hide](const NSError&) {
            hide();
            alert(kErrorTitle, "Lấy token thất bại.");
        });
}

void fetchRole(std::function<void(const std::string& role)> stored) {
    if (!networkUp()) return;
    client().getUserRole(
        [stored](const std::optional<std::string>& role, const std::string& code, const std::string& message) {
            if (code == "0") {
                stored(role.value_or(""));
                return;
            }
            alert(kNoticeTitle, message);
        },
        [](const NSError& error) { alert(kErrorTitle, error.localizedDescription()); });
}

std::shared_ptr<TypeAheadGuard> makePlanLookup(PlanAnswer answered) {
    return std::make_shared<TypeAheadGuard>(
        [answered](const TypeAheadGuard::Arguments& arguments, std::function<void()> done,
                   std::function<void()> failed) {
            client().getListPlan(
                arguments.at(0),
                [answered, done, failed](const auto& plans, const std::string& code, const std::string& message) {
                    if (answered(plans, code, message))
                        done();
                    else
                        failed();
                },
                [failed](const NSError&) {
                    failed();
                    alert(kErrorTitle, "Lấy danh sách mã kế hoạch thất bại.");
                });
        });
}

CGFloat barsHeight(const UIViewController& screen) {
    CGFloat bars = UIApplication::sharedApplication().statusBarFrame().size.height;
    if (auto navigation = screen.navigationController()) bars += navigation->navigationBar()->frame().size.height;
    return bars;
}

CGFloat suggestionHeight(const std::shared_ptr<UITableView>& table, CGFloat rowHeight, size_t rows,
                         CGFloat keyboardHeight, CGFloat reserved) {
    CGFloat screen = SiUtils::getScreenFrameSize().height;
    CGFloat top = table ? table->frame().origin.y : 0;
    CGFloat room = static_cast<CGFloat>(static_cast<long>(screen - top - (keyboardHeight + 10) - reserved));
    CGFloat wanted = rowHeight * static_cast<CGFloat>(rows);
    return wanted > room ? std::max<CGFloat>(room, 0) : wanted;
}

std::shared_ptr<UIBarButtonItem> barButton(const char* image, const char* label, std::function<void()> action) {
    return BarButtons::withImage(image, label, std::move(action));
}

void showHideIconSeacrh(const std::shared_ptr<UITextField>& field) {
    if (field) field->setRightViewMode(field->text().empty() ? UITextFieldViewModeAlways : UITextFieldViewModeNever);
}

std::shared_ptr<UITextField> searchField(const std::shared_ptr<UIView>& parent, const char* outlet,
                                         const char* placeholder, CGRect frame) {
    auto field = part<UITextField>(parent, outlet, frame);
    field->setPlaceholder(placeholder);
    field->setAutocapitalizationType(UITextAutocapitalizationTypeAllCharacters);
    field->setRightView(std::make_shared<UIImageView>(UIImage::imageNamed("ic_search")));
    return field;
}

void installRefresh(const std::shared_ptr<UITableView>& table, std::function<void()> pulled) {
    auto refresh = std::make_shared<UIRefreshControl>();
    refresh->setAttributedTitle(NSAttributedString("Pulling to refresh events..."));
    refresh->addTarget(std::move(pulled), UIControlEventValueChanged);
    table->setRefreshControl(refresh);
    table->setAlwaysBounceVertical(true);
}

void endRefresh(const std::shared_ptr<UITableView>& table) {
    if (auto refresh = table->refreshControl()) {
        refresh->setAttributedTitle(NSAttributedString("Refreshing data..."));
        refresh->endRefreshing();
    }
}

void showPlanLine(const std::shared_ptr<UILabel>& line, const std::shared_ptr<NSLayoutConstraint>& height,
                  bool empty, const std::string& title) {
    line->setHidden(empty);
    height->setConstant(title.empty() ? 0 : 21);
    line->setText(title);
}

void pickPlan(const std::shared_ptr<UITextField>& field, const std::shared_ptr<UITableView>& suggestions,
              const std::string& plan) {
    field->setText(plan);
    suggestions->setHidden(true);
    field->resignFirstResponder();
    showHideIconSeacrh(field);
}

// ==== The plan lookup =============================================================

void PlanLookup::ask() {
    if (!networkUp() || field->text().empty()) return;
    guard->submit({field->text()});
}

void PlanLookup::clear() {
    field->setText("");
    table->setHidden(true);
}

void PlanLookup::show(const std::optional<std::vector<std::shared_ptr<PlanModel>>>& answer) {
    plans = answer.value_or(std::vector<std::shared_ptr<PlanModel>>{});
    table->setHidden(false);
    field->setRightViewMode(UITextFieldViewModeNever);
}

void PlanLookup::size(CGFloat rowHeight, CGFloat keyboardHeight, CGFloat reserved) {
    CGRect frame = table->frame();
    frame.size.height = suggestionHeight(table, rowHeight, plans.size(), keyboardHeight, reserved);
    table->setFrame(frame);
}

bool PlanLookup::pick(size_t row) {
    if (row >= plans.size()) return false;
    pickPlan(field, table, plans[row]->mTitle());
    return true;
}

}  // namespace AcceptanceListSupport
