/*
 * Shows a finished checklist's rating in a layout built by hand on top of the hidden notification
 * list, and passes the checklist on when the button is tapped. The opener sets the rating, the
 * checklist and the kind before the view loads; viewDidLoad then fills the labels and starts the
 * HTML load. The web view's callbacks raise and lower the loading overlay and fit the height
 * constraint to the page. One flag shared by all instances blocks repeated taps until a detail
 * screen is about to appear again.
 */
#include "notifications/NotificationDetailViewController.h"

#include "foundation/helper/VeveHelper.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Device.h"

namespace {
// A function-local static, returned by reference so that the same call reads and writes it. It
// belongs to the class as a whole and not to one screen: a second detail screen that appears
// clears it for the first one too.
bool& detailButtonTapped() {
    static bool tapped = false;
    return tapped;
}

// A part of the layout, named as its outlet, added to the host.
template <class View>
std::shared_ptr<View> detailPart(const std::shared_ptr<UIView>& host, const char* outlet, CGRect frame) {
    auto view = std::make_shared<View>(frame);
    view->setOutletName(outlet);
    host->addSubview(view);
    return view;
}

// Without a navigation controller only the status bar counts. A status bar of 20 and a navigation
// bar of 44 give 64.
CGFloat barsHeight(const std::shared_ptr<UINavigationController>& navigation) {
    CGFloat height = UIApplication::sharedApplication().statusBarFrame().size.height;
    if (navigation) height += navigation->navigationBar()->frame().size.height;
    return height;
}
}  // namespace

NotificationDetailViewController::NotificationDetailViewController() : NotificationViewController(kNibName) {}

bool NotificationDetailViewController::buttonTapped() { return detailButtonTapped(); }

void NotificationDetailViewController::loadView() {
    // The list's parts stay (its set-up runs here too), out of sight.
    NotificationViewController::loadView();
    // The base set-up has to run first, because it makes the parts hidden here.
    notificationTableView()->setHidden(true);
    OptionButton()->setHidden(true);
    messageNoNotiLbl()->setHidden(true);
    auto root = view();
    CGFloat width = root->frame().size.width;
    // Frames leave 16 at each side and 8 between rows: this label ends at 72 + 24 = 96 and the web
    // view starts at 104.
    ratingLbl_ = detailPart<UILabel>(root, "ratingLbl", CGRectMake(16, 72, width - 32, 24));
    ratingContentWebView_ = detailPart<UIWebView>(root, "ratingContentWebView", CGRectMake(16, 104, width - 32, 200));
    // Starts at the web view's first height of 200; webViewDidFinishLoad puts the fitted height
    // in.
    webViewHeightConstraint_ = std::make_shared<NSLayoutConstraint>(200);
    webViewHeightConstraint_->setOutletName("webViewHeightConstraint");
    root->addConstraint(webViewHeightConstraint_);
    ratingAgainLbl_ = detailPart<UILabel>(root, "ratingAgainLbl", CGRectMake(16, 312, width - 32, 24));
    updateInfoButton_ = detailPart<UIButton>(root, "updateInfoButton", CGRectMake(16, 344, width - 32, 44));
    updateInfoButton_->setTitle(kButtonTitle);
    // The screen owns the button and the button owns this action, so a strong capture would keep
    // the screen alive for good.
    std::weak_ptr<NotificationDetailViewController> weak = sharedAs<NotificationDetailViewController>();
    updateInfoButton_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->updatePOPBtn_touchUpInside();
        },
        UIControlEventTouchUpInside);
}

void NotificationDetailViewController::viewDidLoad() {
    NotificationViewController::viewDidLoad();
    setTitle(kTitle);
    ratingLbl_->setText(ratingRecord_ ? ratingRecord_->r_rating() : "");
    // Set before loadHTMLString below, so that the start and finish of that load reach this
    // screen. Without a rating record the texts and the page are empty.
    ratingContentWebView_->setDelegate(sharedAs<NotificationDetailViewController>());
    auto layer = ratingContentWebView_->layer();
    layer->setCornerRadius(6);
    // The divisor is a floating-point number on purpose: 204 / 255.0 gives 0.8, where whole-number
    // division would give 0.
    layer->setBorderColor(UIColor::colorWithRed(204 / 255.0, 235 / 255.0, 1.0, 1));
    layer->setBorderWidth(0.5);
    ratingAgainLbl_->setText(ratingRecord_ ? ratingRecord_->r_ratingAgain() : "");
    ratingContentWebView_->loadHTMLString(ratingRecord_ ? ratingRecord_->r_ratingContent() : "", "");
    if (auto navigation = navigationController()) navigation->navigationBar()->setTintColor(UIColor::whiteColor());
    setupMenuBarButtonItems();
    updateInfoButton_->formatBorderButton();
}

void NotificationDetailViewController::viewWillAppear(bool animated) {
    NotificationViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(true);
    detailButtonTapped() = false;
}

void NotificationDetailViewController::viewDidLayoutSubviews() {
    NotificationViewController::viewDidLayoutSubviews();
    CGRect screen = UIScreen::mainScreen().bounds();
    CGFloat top = barsHeight(navigationController());
    // Places the view below the bars: on a screen 667 high with 64 of bars it starts at 64 and is
    // 603 high.
    view()->setFrame(CGRectMake(0, top, screen.size.width, screen.size.height - top));
}

void NotificationDetailViewController::webViewDidStartLoad(const std::shared_ptr<UIWebView>& webView) {
    webView->sizeToFit();
    showLoading();
}

void NotificationDetailViewController::webViewDidFinishLoad(const std::shared_ptr<UIWebView>& webView) {
    webView->sizeToFit();
    CGFloat fitted = webView->frame().size.height;
    webViewHeightConstraint_->setConstant(fitted);
    // With a screen of 667 and bars of 64 the room is 523, so a page fitted at 500 keeps its full
    // height.
    CGFloat available = UIScreen::mainScreen().bounds().size.height - 80 - barsHeight(navigationController());
    // Taller content than the room: the page scrolls inside a smaller view.
    if (webViewHeightConstraint_->constant() > available) webViewHeightConstraint_->setConstant(fitted - 50);
    stopLoading();
}

void NotificationDetailViewController::didFailLoadWithError(const std::shared_ptr<UIWebView>&, const std::string&) {
    // Takes down the overlay raised when the load started, which would otherwise stay over the
    // screen.
    stopLoading();
}

void NotificationDetailViewController::setupMenuBarButtonItems() {
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItem());
}

std::shared_ptr<UIBarButtonItem> NotificationDetailViewController::leftMenuBarButtonItem() {
    std::weak_ptr<NotificationDetailViewController> weak = sharedAs<NotificationDetailViewController>();
    auto item = barButton("ic_arrow_back_white", [weak] {
        if (auto self = weak.lock()) self->backButtonPressed();
    });
    item->setAccessibilityLabel("Quay lại");
    return item;
}

void NotificationDetailViewController::backButtonPressed() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void NotificationDetailViewController::showAlertBox(const std::string& title, const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), title, message, "OK");
}

void NotificationDetailViewController::updatePOPBtn_touchUpInside() {
    if (detailButtonTapped()) return;
    // Set before the checklist opens, so a quick second tap is dropped while the first is still at
    // work. The kind then picks the opening: both outside-plant kinds share one, containers have
    // their own, and any other kind goes to checkCell.
    detailButtonTapped() = true;
    if (!notiData_) return;
    if (notiType_ == "bt-ngoaivi" || notiType_ == "ks-ngoaivi")
        checkCellNgoaiVi(notiData_, true);
    else if (notiType_ == "bt-container")
        checkCellContainer(notiData_);
    else
        checkCell(notiData_);
}
