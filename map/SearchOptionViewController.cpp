/*
 * Supplies what the search panels share: the frame and shadow, the suggestion table, alerts for
 * failed requests, bar buttons and progress overlays. A panel calls getNameList, stores the names
 * with setObjectNameList and reloads the table, whose data source methods here read that list.
 * hiddenTableObjectName changes the panel's height together with the table's visibility. Callbacks
 * given to the notification centre, the bar buttons and the proxy do not own the panel.
 * createTableView has to run before suggestions can be seen, and a panel that overrides
 * viewDidLoad must call this one to receive menu events.
 */
#include "map/SearchOptionViewController.h"

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AlertTexts.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"

namespace {
constexpr const char* kBusyService = "Không thấy phản hồi từ server.(Service's busy)";
}  // namespace

SearchOptionViewController::SearchOptionViewController(const std::string& nibName) : UIViewController(nibName) {}

SearchOptionViewController::~SearchOptionViewController() {
    // Matches the owner pointer passed in viewDidLoad, so the registration goes away with the
    // panel.
    NSNotificationCenter::defaultCenter().removeObserverOwner(this);
}

std::weak_ptr<SearchOptionViewController> SearchOptionViewController::weakPanel() {
    return sharedAs<SearchOptionViewController>();
}

void SearchOptionViewController::viewDidLoad() {
    auto weak = weakPanel();
    // The observer is stored in the notification centre, which outlives the panel; a strong
    // pointer in it would keep the panel alive and its destructor, which unregisters it, would
    // never run.
    NSNotificationCenter::defaultCenter().addObserverForName(
        SideMenuStateNotificationEvent,
        [weak](const NSNotification& notification) {
            if (auto self = weak.lock()) self->menuStateEventOccurred(notification);
        },
        this);
}

void SearchOptionViewController::layoutView() {
    auto v = view();
    CGRect frame = v->frame();
    v->setFrame(CGRectMake(frame.origin.x, frame.origin.y, UIScreen::mainScreen().bounds().size.width,
                           frame.size.height));
    auto layer = v->layer();
    // Clipping to the bounds would cut off the shadow, which is drawn outside them.
    layer->setMasksToBounds(false);
    layer->setShadowColor(UIColor::grayColor());
    // Must follow setFrame: the path is taken from the bounds at this moment and would otherwise
    // keep the old width.
    layer->setShadowPath(v->bounds());
    layer->setShadowOffset(CGSizeMake(0, 5));
    layer->setShadowOpacity(0.2f);
    layer->setShouldRasterize(true);
    // A rasterised layer is drawn at scale 1 by default, which looks blurred on a high-density
    // screen.
    layer->setRasterizationScale(UIScreen::mainScreen().scale());
}

void SearchOptionViewController::menuStateEventOccurred(const NSNotification&) {}

void SearchOptionViewController::getNameList(const std::string& text, const std::string& capType,
                                             const std::string& objectType, NameListHandler success) {
    // The success and the failure callback both need the handler, so it is moved once into shared
    // storage instead of being copied into each.
    auto answer = std::make_shared<NameListHandler>(std::move(success));
    ShareData::instance()->objectProxy()->getNameList(
        text, capType, objectType,
        [answer](std::optional<std::vector<std::string>> list, const std::string& code, const std::string&) {
            // Calling an empty std::function throws, so a caller that passed no handler is simply
            // not answered.
            if (!*answer) return;
            // Code "0" without a list counts as no names, so the handler always gets a vector and
            // needs no error case of its own.
            if (code == "0" && list)
                (*answer)(std::move(*list));
            else
                (*answer)({});
        },
        [answer](const NSError&) {
            if (*answer) (*answer)({});
        });
}

std::string SearchOptionViewController::failureText(const NSError& error) {
    return error.domain == HTTPErrorDomain ? kBusyService : AlertTexts::kConnectionFailed;
}

void SearchOptionViewController::handlerError(const NSError& error) {
    // Only an HTTP error has a status worth passing on as the code; showAlertMessage accepts it
    // but does not display it.
    showAlertMessage(failureText(error), error.domain == HTTPErrorDomain ? std::to_string(error.code) : "");
}

void SearchOptionViewController::showAlertMessage(const std::string& message, const std::string&) {
    VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", message, "OK");
}

void SearchOptionViewController::showAlertBox(const std::string& title, const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(nullptr, title, message, "OK");
}

void SearchOptionViewController::createTableView(const CGRect& rect) {
    // The table is made on the first call only. Later calls reuse it, with its delegate and data
    // source, and just place it anew.
    if (!tableView_) {
        tableView_ = std::make_shared<UITableView>(rect, UITableViewStylePlain);
        tableView_->setOutletName("tableView");
        auto self = sharedAs<SearchOptionViewController>();
        tableView_->setDelegate(self);
        tableView_->setDataSource(self);
    }
    tableView_->setFrame(rect);
    tableView_->registerCellClass<UITableViewCell>(kNameCellIdentifier);
    tableView_->setSeparatorInset(UIEdgeInsetsMake(0, 15, 0, 15));
    // Adding a view that is already a child brings it to the front, so a repeated call also lifts
    // the table above the other controls.
    view()->addSubview(tableView_);
}

void SearchOptionViewController::hiddenTableObjectName(bool hide) {
    auto v = view();
    CGRect frame = v->frame();
    if (hide) {
        // Collapsing works even before the table exists; only the height changes then.
        v->setFrame(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, kCollapsedHeight));
        if (tableView_) tableView_->setHidden(true);
        return;
    }
    auto nav = navigationController();
    // Without a navigation controller the bar counts as 0. With a bar of 44, a status bar of 20
    // and a table of 270, the panel becomes 334 high.
    CGFloat barHeight = nav ? nav->navigationBar()->frame().size.height : 0;
    CGFloat statusHeight = UIApplication::sharedApplication().statusBarFrame().size.height;
    CGFloat tableHeight = tableView_ ? tableView_->frame().size.height : 0;
    v->setFrame(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, barHeight + statusHeight + tableHeight));
    // A panel without a table still gets its new height, but there is nothing to place or show.
    if (!tableView_) return;
    tableView_->setFrame(
        CGRectMake(0, kSuggestionTop, UIScreen::mainScreen().bounds().size.width, kSuggestionHeight));
    tableView_->setHidden(false);
}

NSInteger SearchOptionViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(objectNameList_.size());
}

std::shared_ptr<UITableViewCell> SearchOptionViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kNameCellIdentifier, indexPath);
    if (!cell) return nullptr;
    size_t row = static_cast<size_t>(indexPath.row);
    // The list can be replaced between the row count and this call, so a row beyond its end gets
    // an empty text. A negative row turns into a huge size_t and ends the same way.
    cell->textLabel()->setText(row < objectNameList_.size() ? objectNameList_[row] : std::string());
    return cell;
}

std::shared_ptr<UIBarButtonItem> SearchOptionViewController::rightMenuBarButtonItemBase() {
    auto weak = weakPanel();
    auto item = UIBarButtonItem::itemWithImage(UIImage::imageNamed("ic_next"), UIBarButtonItemStylePlain, [weak] {
        // The tap goes through a virtual method, so a panel changes what the button does by
        // overriding it and keeps the item as built here.
        if (auto self = weak.lock()) self->rightButtonPressedBase();
    });
    item->setOutletName("ic_next");
    return item;
}

void SearchOptionViewController::rightButtonPressedBase() {}

std::shared_ptr<UIBarButtonItem> SearchOptionViewController::leftMenuBarButtonItemBase(
    const std::string& accessibilityLabel) {
    auto weak = weakPanel();
    auto item = UIBarButtonItem::itemWithImage(UIImage::imageNamed("ic_prev"), UIBarButtonItemStylePlain, [weak] {
        if (auto self = weak.lock()) self->leftButtonPressedBase();
    });
    item->setOutletName("ic_prev");
    item->setAccessibilityLabel(accessibilityLabel);
    return item;
}

void SearchOptionViewController::leftButtonPressedBase() {
    // A panel shown outside a navigation stack has nothing to pop, and the tap does nothing.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// hud_ remembers only the newest overlay. An earlier one stays on the view until stopLoading
// clears them all.
void SearchOptionViewController::showLoading() { hud_ = ProgressHUD::showHUDAddedTo(view(), true); }

void SearchOptionViewController::stopLoading() {
    ProgressHUD::hideAllHUDsForView(view(), true);
    // The remembered overlay is also taken off directly, so it does not depend on how hiding is
    // carried out, and hud_ is then emptied so that hud() returns null between requests.
    if (hud_) hud_->removeFromSuperview();
    hud_.reset();
}

// Shares hud_ with showLoading, so hud() gives access to this overlay and stopLoading ends it as
// well.
void SearchOptionViewController::showProgessUploadImage() {
    hud_ = ProgressHUD::showHUDAddedTo(view(), true);
    hud_->setMode(ProgressHUDModeDeterminateHorizontalBar);
    hud_->setLabelText("Please wait...");
    hud_->setLabelFont(UIFont::boldSystemFontOfSize(12));
}
