// The pole sheet of the map search screen: the strip at the bottom with the
// pole form under it, slid open and closed by a tap or a drag, the attribute
// lists the form opens through it, and the bottom buttons of the pole modes.
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIAccessibility.h"
#include "platform/ui/UIVisualEffectView.h"
#include "plotting/SearchPlotting.h"

using namespace SearchPlottingParts;

namespace {
// Height of the strip, in points. The resting place, the drag limit and the top edge of the
// content view are all computed from it. The 40-point buttons fill it with 5 points above and
// below, so changing it means changing stripButton too.
constexpr CGFloat kStripHeight = 50;

CGFloat statusBarHeight() { return UIApplication::sharedApplication().statusBarFrame().size.height; }

// Makes a button without an action or a parent; the caller wires the tap and adds it to the strip.
// The icon is inset by 5 points on each side, which leaves 30 of the 40 points for the image.
std::shared_ptr<UIButton> stripButton(CGFloat x, const std::string& image, const UIColor& colour,
                                      const std::string& outlet) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(x, 5, 40, 40));
    button->setBackgroundColor(UIColor::clearColor());
    button->layer()->setBorderWidth(1);
    button->layer()->setBorderColor(UIColor::grayColor());
    button->layer()->setCornerRadius(4);
    button->setClipsToBounds(true);
    button->setImage(SiUtils::setBackgroundImageByColor(colour, UIImage::imageNamed(image)));
    button->setImageEdgeInsets(UIEdgeInsetsMake(5, 5, 5, 5));
    button->setOutletName(outlet);
    return button;
}
}  // namespace

// ---------------------------------------------------------------------------
// Building and removing the sheet

void SearchViewController::initTimeLine(bool show, const std::shared_ptr<GMSMarker>& marker) {
    auto& p = plotting();
    // Teardown path. It copes with a sheet that was never built, because null views are skipped.
    // The form controller is only detached from its parent and its pointer stays set, so a later
    // build reuses that form with its contents unless dropPoleForm was called in between.
    if (!show) {
        for (const auto& v : std::vector<std::shared_ptr<UIView>>{p.timeLineView, p.arrowImageTimeLine, p.timelineLable,
                                                                   p.contenTimeLineView})
            if (v) {
                v->setHidden(true);
                v->removeFromSuperview();
            }
        // A null timeLineView is how the tap, slide and drag methods know there is no sheet and
        // return at once, so the pointers have to go together with the views.
        p.timeLineView = p.contenTimeLineView = nullptr;
        p.timelineLable = nullptr;
        p.arrowImageTimeLine = nullptr;
        p.uploadButton = p.deleteButton = nullptr;
        if (p.electricPoleInformationVC) p.electricPoleInformationVC->removeFromParentViewController();
        // With the sheet present the bottom padding is 60, which is this 10 plus the 50 of the
        // strip.
        if (auto map = mapView_()) map->setPadding(UIEdgeInsetsMake(0, 0, 10, 0));
        return;
    }
    // Building starts with a teardown, so calling this twice replaces the sheet and does not stack
    // a second one over it.
    initTimeLine(false, nullptr);
    CGSize screen = UIScreen::mainScreen().bounds().size;
    const CGFloat W = screen.width, H = screen.height, S = statusBarHeight();
    // The strip starts in the closed position on purpose: the toggle at the end of this method
    // reads this position and therefore opens the sheet.
    p.timeLineView = std::make_shared<UIView>(CGRectMake(0, H - kStripHeight, W, kStripHeight));
    p.timeLineView->setOutletName("timeLineView");
    p.timeLineView->setBackgroundColor(UIColor::colorWithRed(242 / 255.0, 241 / 255.0, 238 / 255.0, 1));
    p.timelineLable = std::make_shared<UILabel>(CGRectMake(0, 15, W, 30));
    p.timelineLable->setOutletName("timelineLable");
    p.timelineLable->setFont(UIFont::boldSystemFontOfSize(16));
    p.timelineLable->setTextColor(UIColor::colorWithRed(0, 178 / 255.0, 1, 1));
    p.timelineLable->setTextAlignment(NSTextAlignmentCenter);
    p.timelineLable->setBackgroundColor(UIColor::clearColor());
    p.timelineLable->setText(search_type_ == 10 ? "Nhập thông tin trụ điện"
                             : search_type_ == 11 ? "Thông tin trụ điện"
                                                  : "");
    p.timeLineView->addSubview(p.timelineLable);
    p.arrowImageTimeLine = std::make_shared<UIImageView>(
        SiUtils::imageWithImageHeight(UIImage::imageNamed("ic_arrowLine"), 40));
    p.arrowImageTimeLine->setFrame(CGRectMake((W - 12) / 2, 6, 24, 14));
    p.arrowImageTimeLine->setOutletName("arrowImageTimeLine");
    // The count has to restart with the new image view. Its parity stands for the arrow's
    // rotation, and a fresh view is not rotated.
    p.arrowTurns = 0;
    p.timeLineView->addSubview(p.arrowImageTimeLine);
    // timeLineTouchesMoved divides by this value plus 40 to fade the navigation bar, so it must be
    // set before a drag can begin.
    p.positionMaxYTimeLine = H - kStripHeight;

    // The content view begins exactly at the lower screen edge and is therefore out of sight until
    // slideTimeLine or a drag moves it up behind the strip.
    p.contenTimeLineView = std::make_shared<UIView>(CGRectMake(0, H, W, H + kStripHeight + S));
    p.contenTimeLineView->setOutletName("contenTimeLineView");
    if (auto map = mapView_()) map->setPadding(UIEdgeInsetsMake(0, 0, 60, 0));
    // When the user has asked for reduced transparency the sheet is plain white. Otherwise a blur
    // goes in at index 0, under the form that is added later, and its flexible mask makes it
    // follow each change of the content frame.
    if (UIAccessibilityIsReduceTransparencyEnabled()) {
        p.contenTimeLineView->setBackgroundColor(UIColor::whiteColor());
    } else {
        p.contenTimeLineView->setBackgroundColor(UIColor::clearColor());
        auto blur = std::make_shared<UIVisualEffectView>(UIBlurEffectStyleLight);
        blur->setFrame(p.contenTimeLineView->bounds());
        blur->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        p.contenTimeLineView->insertSubview(blur, 0);
    }
    view()->addSubview(p.timeLineView);
    view()->addSubview(p.contenTimeLineView);

    // Set-up runs just for a new form. A form that survived the teardown skips this block, keeping
    // its entries and its handler, and is merely attached to the new content view below.
    if (!p.electricPoleInformationVC) {
        auto form = std::dynamic_pointer_cast<ElectricPoleInformationViewController>(
            ScreenFactory::loadNib("ElectricPoleInformationViewController"));
        if (!form) return;
        p.electricPoleInformationVC = form;
        form->setDelegate(std::static_pointer_cast<ElectricPoleInformationDelegate>(p.delegates));
        // A new pole takes its place from latlogString_, the pin and the address model.
        // getPoleWithLocation fills the string and the model before it asks for the sheet, and
        // that order has to stay.
        if (search_type_ == 10) {
            form->setFlagAction(ElectricPoleInformationViewController::kInsert);
            form->setLatLong_marked(latlogString_);
            CLLocationCoordinate2D pin = MarkerLocaltion_ ? MarkerLocaltion_->position() : CLLocationCoordinate2D{0, 0};
            form->setLattitude_marked(pin.latitude);
            form->setLongtitude_marked(pin.longitude);
            form->setAddressModel(p.addressModel);
        } else if (marker) {
            // An existing pole is edited at its marker's place. The text and the two numbers are
            // taken from the same marker, so they agree.
            form->setFlagAction(ElectricPoleInformationViewController::kUpdate);
            form->setLatLong_marked(bracketedPosition(marker->position(), true));
            form->setLattitude_marked(marker->position().latitude);
            form->setLongtitude_marked(marker->position().longitude);
        }
        // The screen holds the form through plotting(), and the form holds this handler. A strong
        // capture of the screen would close that circle and keep both alive.
        auto weak = weakSearch();
        form->setExitElectricPoleInformationVC_handler([weak](const std::string& listName, const std::string& poleType) {
            auto self = weak.lock();
            if (!self) return;
            auto list = std::dynamic_pointer_cast<InfoProjectObjectViewController>(
                ScreenFactory::loadNib("InfoProjectObjectViewController"));
            if (!list) return;
            self->plotting().infoProjectObjectVC = list;
            list->setActionType(listName);
            list->setPoleType(poleType);
            std::weak_ptr<SearchViewController> again = self;
            // The popup is dismissed whatever the outcome. An empty name means nothing was picked
            // and leaves the form as it was.
            list->setExitInfoProjectObjectVC_handler(
                [again](const std::string& name, const std::string& id, const std::string& title) {
                    auto screen = again.lock();
                    if (!screen) return;
                    screen->dismissPopupViewControllerWithanimationType(4);
                    // The form's id field and its button take the pick.
                    if (auto f = screen->plotting().electricPoleInformationVC; f && !name.empty())
                        f->selectListItem(name, id, title);
                });
            CGSize size = SiUtils::getScreenFrameSize();
            // Leaves 5 percent of the width free at the left, right and bottom. On a 400 by 800
            // screen the list gets x 20, y 380, width 360 and height 400, so it ends at 780.
            list->view()->setFrame(
                CGRectMake(0.05 * size.width, 0.5 * size.height - 0.05 * size.width, 0.9 * size.width, 0.5 * size.height));
            if (!SiUtils::checkNetworkAvailable()) {
                VeveHelper::showAlertVCtrlYesNo(nullptr, "Có lỗi xảy ra", "Vui lòng kiểm tra kết nối mạng và thử lại",
                                                "OK");
                return;
            }
            self->presentPopupViewController(list, 1);
        });
    }
    // Runs for a new and a reused form alike, since the teardown has taken a reused one out of its
    // parent.
    displayContentController(p.electricPoleInformationVC, p.contenTimeLineView);
    auto weak = weakSearch();
    p.timeLineView->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto self = weak.lock()) self->handleSingleTapTimeLine();
    }));
    auto form = p.electricPoleInformationVC;
    // The strip buttons refer to the form weakly, so a tap after the form has been dropped does
    // nothing and the buttons do not prolong its life.
    std::weak_ptr<ElectricPoleInformationViewController> weakForm = form;
    p.uploadButton = stripButton(W - 50, "ic_upload", UIColor::blackColor(), "uploadButton");
    p.uploadButton->addTarget(
        [weakForm] {
            if (auto f = weakForm.lock()) f->btnUploadPoleInfo_touchUpInside();
        },
        UIControlEventTouchUpInside);
    p.timeLineView->addSubview(p.uploadButton);
    // Mode 10 is entering a pole that does not exist yet, so it has no delete button. Elsewhere
    // the button ends at W - 50, exactly where the upload button begins.
    if (search_type_ != 10) {
        p.deleteButton = stripButton(W - 90, "ic_deletePole", UIColor::redColor(), "deleteButton");
        p.deleteButton->addTarget(
            [weakForm] {
                if (auto f = weakForm.lock()) f->btnCancel_touchUpInside();
            },
            UIControlEventTouchUpInside);
        p.timeLineView->addSubview(p.deleteButton);
    }
    // The strip was just placed at the bottom, so this toggle opens the sheet and gives the arrow
    // its first half turn.
    handleSingleTapTimeLine();
}

// Follows the UIKit order for embedding a child controller: register the child, size and add its
// view, then report didMoveToParentViewController. The frame comes from the container's bounds, so
// the container must have its size beforehand. A null argument makes the call do nothing.
void SearchViewController::displayContentController(const std::shared_ptr<UIViewController>& content,
                                                    const std::shared_ptr<UIView>& andView) {
    if (!content || !andView) return;
    addChildViewController(content);
    content->view()->setFrame(andView->bounds());
    andView->addSubview(content->view());
    content->didMoveToParentViewController(shared_from_this());
}

// ---------------------------------------------------------------------------
// Opening and closing

namespace {
// Counts half turns and sets an absolute rotation from the parity: odd is upside down, even is
// upright. Setting it absolutely keeps repeated or interrupted turns from adding up. The closure
// owns the image view, so a teardown during the animation cannot leave it dangling.
void turnArrow(SearchPlotting& p) {
    ++p.arrowTurns;
    if (p.arrowImageTimeLine)
        UIView::animateWithDuration(0.8, [arrow = p.arrowImageTimeLine, turns = p.arrowTurns] {
            arrow->setTransform(turns % 2 ? CGAffineTransformMakeRotation(3.14159265358979) : CGAffineTransformIdentity);
        });
}
}  // namespace

// Toggles the sheet. Whether it is open is read from the strip's position, not from a flag: in a
// view 800 high a strip at 750 counts as closed and one at 44 as open. Callers that need a
// particular state must check the position first, as moveOpenPole does.
void SearchViewController::handleSingleTapTimeLine() {
    auto& p = plotting();
    if (!p.timeLineView) return;
    turnArrow(p);
    bool open = p.timeLineView->frame().origin.y < view()->frame().size.height / 2;
    UIView::animateWithDuration(0.5, [this, open] { slideTimeLine(!open); });
}

// The sheet opened (under the status bar) or closed (strip at the bottom).
void SearchViewController::slideTimeLine(bool open) {
    // Common end point of tap and drag. It sets the frames and also the navigation bar, the
    // buttons and the choice flags of the mode, so those have to be considered whenever the strip
    // is moved by other means.
    auto& p = plotting();
    if (!p.timeLineView) return;
    CGSize screen = UIScreen::mainScreen().bounds().size;
    const CGFloat W = screen.width, H = screen.height, S = statusBarHeight();
    auto nav = navigationController();
    if (!open) {
        // Both properties need restoring: opening hides the bar and makes it transparent, and a
        // drag leaves it at a partial alpha.
        if (nav) {
            nav->navigationBar()->setAlpha(1);
            nav->setNavigationBarHidden(false, false);
        }
        p.timeLineView->setFrame(CGRectMake(0, H - kStripHeight, W, kStripHeight));
        if (p.uploadButton) p.uploadButton->setHidden(true);
        if (p.deleteButton) p.deleteButton->setHidden(true);
        view()->endEditing(true);
        // Clearing isChecKtam lets poleOpening react to marker taps again. The tagged buttons are
        // removed first so that only one update button remains after repeated closing.
        if (search_type_ == 11) {
            p.isChecKtam = false;
            HidenAllButtonPoleElectric();
            layoutComfirmLocationButton(false);
        }
    } else {
        if (epConfirmBtn_) epConfirmBtn_->setHidden(true);
        if (nav) {
            nav->navigationBar()->setAlpha(0);
            nav->setNavigationBarHidden(true, false);
        }
        p.timeLineView->setFrame(CGRectMake(0, S, W, kStripHeight));
        if (p.uploadButton) p.uploadButton->setHidden(false);
        if (p.deleteButton) p.deleteButton->setHidden(false);
        // In mode 10 opening the sheet arms the choice of the pole ahead, so a marker tapped after
        // closing it leads to that question. In the other modes the choice is switched off until
        // the form asks for it.
        if (search_type_ == 10) {
            p.isCheckPoleAhead = true;
            p.isSelectedPoleAhead = true;
            updateNaviControllerTitle("Chọn trụ phía trước");
        } else {
            p.isCheckPoleAhead = false;
            updateNaviControllerTitle("Lịch sử chấm trụ điện");
            HidenAllButtonPoleElectric();
        }
        p.isCheckPoleOverStreet = false;
    }
    // The content hangs directly under the strip. Open, with H 812 and S 44, the strip is at 44
    // and the content runs from 94 to 812. Closed, it starts at H and is out of sight.
    if (p.contenTimeLineView)
        p.contenTimeLineView->setFrame(
            CGRectMake(0, p.timeLineView->frame().origin.y + kStripHeight, W, H - kStripHeight - S));
}

// ---------------------------------------------------------------------------
// Dragging the strip

void SearchViewController::timeLineTouchesBegan(const std::vector<UITouch>& touches) {
    // A drag counts only if it starts on the strip, edges included. A touch elsewhere leaves the
    // flags alone, and the later touch events are then ignored.
    auto& p = plotting();
    if (!p.timeLineView || touches.empty()) return;
    CGRect strip = p.timeLineView->frame();
    CGPoint at = touches.front().location;
    bool inside = at.x >= strip.origin.x && at.x <= strip.origin.x + strip.size.width && at.y >= strip.origin.y &&
                  at.y <= strip.origin.y + strip.size.height;
    if (!inside) return;
    p.yBeginTouch = strip.origin.y;
    // Two flags are needed because getPoleWithLocation also uses isSelecte for its own purpose;
    // isSlidingView is what marks a drag.
    p.isSlidingView = true;
    p.isSelecte = true;
}

void SearchViewController::timeLineTouchesMoved(const std::vector<UITouch>& touches) {
    auto& p = plotting();
    if (!p.timeLineView || touches.empty() || !p.isSlidingView || !p.isSelecte) return;
    if (confirmLocationButton_) confirmLocationButton_->setHidden(true);
    CGSize screen = UIScreen::mainScreen().bounds().size;
    const CGFloat V = view()->frame().size.height;
    CGFloat before = p.timeLineView->frame().origin.y;
    // The bar is brought back in case the open sheet had hidden it, and it fades as the strip
    // rises. With positionMaxYTimeLine at 750, a strip at 375 gives 375 / 790, about 0.47.
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, true);
        nav->navigationBar()->setAlpha(before / (p.positionMaxYTimeLine + 40));
    }
    // Subtracting half the strip height keeps the finger on the middle of the strip, and the clamp
    // keeps the strip inside the view. In a view 800 high, a finger at 790 gives 765, which is cut
    // to 750.
    CGFloat top = std::clamp(touches.front().location.y - 25, CGFloat(0), V - kStripHeight);
    p.timeLineView->setFrame(CGRectMake(0, top, screen.width, kStripHeight));
    // Taller than the settled frame, so that the content still reaches the lower edge when the
    // strip is dragged above its open position.
    if (p.contenTimeLineView)
        p.contenTimeLineView->setFrame(
            CGRectMake(0, top + kStripHeight, screen.width, screen.height + kStripHeight + statusBarHeight()));
}

void SearchViewController::timeLineTouchesEnded(const std::vector<UITouch>& touches) {
    auto& p = plotting();
    // The state is read before isSlidingView is cleared, because the flag has to be cleared even
    // when the method returns early.
    bool sliding = p.isSlidingView && p.isSelecte;
    // A drag ends with the touch (lifted or taken away).
    p.isSlidingView = false;
    if (!p.timeLineView || touches.empty() || !sliding) return;
    p.isSelecte = false;
    const CGFloat V = view()->frame().size.height;
    p.yEndTouch = p.timeLineView->frame().origin.y;
    // The arrow turns only if the strip changed sides during the drag. In a view 800 high the line
    // is 380: going from 750 to 100 turns it, going from 750 to 600 does not.
    CGFloat line = V / 2 - 20;
    if ((p.yBeginTouch < line && line < p.yEndTouch) || (p.yEndTouch < line && line < p.yBeginTouch)) turnArrow(p);
    bool close = touches.front().location.y > V / 2;
    // Calls slideTimeLine with an explicit state. The tap handler would turn the arrow a second
    // time and would choose the state by toggling.
    UIView::animateWithDuration(0.5, [this, close] { slideTimeLine(!close); });
}

// ---------------------------------------------------------------------------
// Bottom buttons

namespace {
// A bottom button of the pole modes; in the history, above the closed sheet
// while a pole's details are open.
std::shared_ptr<UIButton> poleModeButton(SearchViewController& screen, const std::string& title, long tag,
                                         const std::string& outlet, void (SearchViewController::*action)(),
                                         bool hidden) {
    // The button keeps its tag so that HidenAllButtonPoleElectric can find it later. It is added
    // to the screen even when hidden is true, ready to be shown by its owner.
    auto& p = screen.plotting();
    auto button = bottomBarButton(title, tag);
    button->setOutletName(outlet);
    // H - 105 puts the top of the button 55 points above the strip. The flags are read at this
    // moment only, so a button made before they change keeps its old height and must be rebuilt.
    if (screen.search_type() == 11 && !p.isCheckUpdate && p.isCheckPoleDetail) {
        CGRect frame = button->frame();
        frame.origin.y = UIScreen::mainScreen().bounds().size.height - 105;
        button->setFrame(frame);
    }
    std::weak_ptr<SearchViewController> weak = screen.sharedAs<SearchViewController>();
    button->addTarget(
        [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        },
        UIControlEventTouchUpInside);
    screen.view()->addSubview(button);
    button->setHidden(hidden);
    return button;
}
}  // namespace

// Makes a new button on each call and overwrites the pointer. An earlier one is not taken off the
// screen here; that is the job of HidenAllButtonPoleElectric or takeOffScreen.
void SearchViewController::layoutepConfirmBtn(bool hidden) {
    epConfirmBtn_ = poleModeButton(*this, "Xác nhận vị trí", kConfirmPoleTag, "epConfirmBtn",
                                   &SearchViewController::getPoleWithLocation, hidden);
}

void SearchViewController::layoutComfirmLocationButton(bool hidden) {
    confirmLocationButton_ = poleModeButton(*this, "Cập nhật vị trí", kUpdatePositionTag, "confirmLocationButton",
                                            &SearchViewController::HandlerButton, hidden);
}

// Works by tag and not by the stored pointers, so it also finds buttons whose pointer has since
// been overwritten. The pointers themselves are not cleared.
void SearchViewController::HidenAllButtonPoleElectric() {
    removeTagged(view(), {kConfirmPoleTag, kUpdatePositionTag, kOptionTag});
}

void SearchViewController::HandlerButton() {
    if (search_type_ == 10) {
        layoutepConfirmBtn(false);
    } else if (search_type_ == 11) {
        clearMap();
        openHistoryElectricPoleView();
    }
    // Removing by tag first also takes away the button that the mode 10 branch has just added, so
    // one confirm button is left.
    if (!plotting().isCheckUpdate) {
        HidenAllButtonPoleElectric();
        layoutepConfirmBtn(false);
    }
}
