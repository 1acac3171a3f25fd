// Views of the simulated UI toolkit: the hierarchy, geometry and keyboard
// focus (which a view leaving the screen gives up). Layers, gesture
// recognisers and animations have files of their own.
#include "platform/ui/UIView.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>

#include "platform/ui/Device.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIKitInternal.h"
#include "platform/ui/UIViewController.h"

namespace {
// The one view with the keyboard focus. Being weak, it does not keep that view alive, and a
// destroyed holder reads as no focus at all.
std::weak_ptr<UIView> gFirstResponder;
// Set when the keyboard is announced and cleared when it is hidden. It can outlast a focused view
// that was destroyed, so isKeyboardVisible also checks the holder.
bool gKeyboardVisible = false;
// True while takeFirstResponder makes the previous holder resign; it stops hideKeyboardIfUnfocused
// from posting a hide in the middle of a handover.
bool gSwitchingResponder = false;
// True while a resignation is being forced; subclasses read it through isForcingEndEditing.
bool gForceEnd = false;
// A count rather than a flag, so ManualAppearance scopes can nest; forwarding resumes when the
// last one ends.
int gManualAppearance = 0;

// A child controller's view entering or leaving a shown screen makes the
// child appear or disappear, as on the platform; so does the view of a
// child just removed from its parent while shown.
void forwardAppearance(const std::shared_ptr<UIView>& view, bool appearing) {
    if (gManualAppearance > 0 || !view) return;
    auto controller = view->viewController();
    if (!controller) return;
    auto parent = controller->parentViewController();
    // Without a parent only a disappearance is forwarded, and only for a controller that is being
    // removed from its parent. This also ensures that parent is not null in the appearing branch.
    if (!parent && (appearing || !controller->isMovingFromParentViewController())) return;
    if (appearing) {
        // The parent must already be shown, the child must not be, and the view must have reached
        // a window; otherwise no appearance starts.
        if (!parent->isOnScreen() || controller->isOnScreen() || !view->window()) return;
        controller->beginAppearanceTransition(true, false);
    } else {
        if (!controller->isOnScreen()) return;
        controller->beginAppearanceTransition(false, false);
    }
    // Only the beginning of the transition runs here; its end is handed to the scheduler.
    UIKitInternal::scheduleTransitionEnd({controller});
}
}  // namespace

namespace UIKitInternal {
// Automatic forwarding is off for as long as such an object lives, leaving the appearance calls to
// the code that holds it.
ManualAppearance::ManualAppearance() { ++gManualAppearance; }
ManualAppearance::~ManualAppearance() { --gManualAppearance; }

// Forgets the keyboard focus (between tests).
void resetResponders() {
    gManualAppearance = 0;
    gFirstResponder.reset();
    gKeyboardVisible = false;
    gSwitchingResponder = false;
    resetAnimationCounters();
}
}  // namespace UIKitInternal

std::string UIKitDemangledName(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && raw) ? raw : type.name();
    // The demangler allocates its result with malloc, so it is released with free; after a failure
    // the pointer is null, which free accepts.
    std::free(raw);
    auto lt = name.find('<');
    // Template arguments are cut off before the search for "::", so a namespace inside them is not
    // mistaken for the class's own. "ns::Box<a::B>" gives the base "ns::Box" and the name
    // "Box<a::B>".
    auto base = name.substr(0, lt);
    auto colon = base.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

CGRect UIKeyboardFrameOnScreen() {
    CGRect screen = UIScreen::mainScreen().bounds();
    bool landscape = screen.size.width > screen.size.height;
    bool notch = screen.size.height >= 812 || screen.size.width >= 812;
    // Landscape is tested first, so the 812 test matters only in portrait. A 375 x 812 screen gets
    // height 291 and the frame (0, 521, 375, 291).
    CGFloat height = landscape ? 162 : (notch ? 291 : 216);
    return CGRectMake(0, screen.size.height - height, screen.size.width, height);
}

// ---------------------------------------------------------------------------
// Views

UIView::~UIView() {
    // Subviews and recognisers may outlive this view through other owners, and their back pointers
    // are plain, so they must be cleared here.
    for (auto& v : subviews_) v->parent_ = nullptr;
    for (auto& r : recognizers_) r->view_ = nullptr;
}

// Null for a root view, and also while the parent is still being constructed, when no shared_ptr
// owns it yet.
std::shared_ptr<UIView> UIView::superview() const { return parent_ ? parent_->weak_from_this().lock() : nullptr; }

void UIView::setFrame(const CGRect& frame) {
    // Only a new size asks for layout; moving the view leaves its subviews' arrangement valid.
    if (frame.size != frame_.size) needsLayout_ = true;
    frame_ = frame;
    layer_->setFrame(frame);
}

// Resizes around the centre and ignores the origin of the given bounds. The frame (10, 10, 100,
// 100) with bounds of 50 x 50 becomes (35, 35, 50, 50).
void UIView::setBounds(const CGRect& bounds) {
    CGPoint c = center();
    setFrame(CGRectMake(c.x - bounds.size.width / 2, c.y - bounds.size.height / 2, bounds.size.width,
                        bounds.size.height));
}

void UIView::setCenter(CGPoint c) {
    setFrame(CGRectMake(c.x - frame_.size.width / 2, c.y - frame_.size.height / 2, frame_.size.width,
                        frame_.size.height));
}

// The nearest tint wins: the view's own, otherwise that of the closest ancestor that has one.
std::optional<UIColor> UIView::tintColor() const {
    if (tintColor_) return tintColor_;
    if (auto p = superview()) return p->tintColor();
    return std::nullopt;
}

bool UIView::clipsToBounds() const { return layer_->masksToBounds(); }
void UIView::setClipsToBounds(bool c) { layer_->setMasksToBounds(c); }

void UIView::addSubview(const std::shared_ptr<UIView>& view) { insertSubview(view, subviews_.size()); }

// Adds a view at a position, where later entries lie further in front. A view that is already a
// subview is only reordered, without hooks or appearance calls; one from elsewhere leaves its old
// superview first.
void UIView::insertSubview(const std::shared_ptr<UIView>& view, size_t atIndex) {
    if (!view || view.get() == this) return;
    // The argument may refer to an element of subviews_ itself, so a copy is needed before the
    // erase below.
    auto keep = view;
    bool moving = keep->parent_ == this;
    if (moving) {
        subviews_.erase(std::remove(subviews_.begin(), subviews_.end(), keep), subviews_.end());
    } else {
        keep->removeFromSuperview();
        keep->willMoveToSuperview(weak_from_this().lock());
    }
    // Taking the view out can shorten the list. Adding A again to [A, B, C] passes index 3, which
    // becomes 2 and puts A at the front.
    if (atIndex > subviews_.size()) atIndex = subviews_.size();
    subviews_.insert(subviews_.begin() + static_cast<long>(atIndex), keep);
    keep->parent_ = this;
    if (!moving) {
        keep->didMoveToSuperview();
        didAddSubview(keep);
        // Runs last because it looks up the window through parent_, which must already be set.
        forwardAppearance(keep, true);
    }
}

void UIView::insertSubviewBelowSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // An unknown sibling sends the view to the back.
    size_t index = it == subviews_.end() ? 0 : static_cast<size_t>(it - subviews_.begin());
    if (view && view->parent_ == this) {
        auto cur = std::find(subviews_.begin(), subviews_.end(), view);
        // insertSubview removes the view before inserting it, which shifts later entries down by
        // one. Placing A below C in [A, B, C] turns index 2 into 1 and gives [B, A, C].
        if (cur != subviews_.end() && cur < it) --index;
    }
    insertSubview(view, index);
}

void UIView::insertSubviewAboveSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // One past the sibling, or the very front when the sibling is unknown.
    size_t index = it == subviews_.end() ? subviews_.size() : static_cast<size_t>(it - subviews_.begin()) + 1;
    if (view && view->parent_ == this) {
        auto cur = std::find(subviews_.begin(), subviews_.end(), view);
        if (cur != subviews_.end() && cur < it) --index;
    }
    insertSubview(view, index);
}

// Detaches the view in a fixed order: focus, appearance, the "will" hooks, the list entry, then
// didMoveToSuperview. The first steps need the view still attached, since they look at its
// ancestors and window.
void UIView::removeFromSuperview() {
    UIView* parent = parent_;
    if (!parent) return;
    auto self = weak_from_this().lock();
    // A view that leaves the screen gives up the keyboard focus.
    if (auto fr = currentFirstResponder(); fr && self && (fr == self || fr->isDescendantOfView(self))) {
        // Forced, so a delegate cannot hold on to the focus of a view that is leaving.
        gForceEnd = true;
        fr->resignFirstResponder();
        gForceEnd = false;
        // If the responder still has the focus after being asked, it is taken away directly.
        if (gFirstResponder.lock() == fr) fr->releaseFirstResponder();
    }
    if (self) {
        forwardAppearance(self, false);
        parent->willRemoveSubview(self);
    }
    willMoveToSuperview(nullptr);
    auto& subs = parent->subviews_;
    // Keep this view alive until its hooks ran. Searched from the end: views
    // leaving together go the last added first (a table's reload), so each is
    // found at once and its going moves no other.
    std::shared_ptr<UIView> keep;
    auto it = std::find_if(subs.rbegin(), subs.rend(), [this](const auto& v) { return v.get() == this; });
    if (it != subs.rend()) {
        keep = *it;
        // A reverse iterator's base() points one element past it, so it is advanced first to erase
        // the element that was found.
        subs.erase(std::next(it).base());
    }
    parent_ = nullptr;
    didMoveToSuperview();
}

// Changes only the stacking order, with no hooks; the last subview is the front one. A view that
// is not a subview is ignored.
void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(keep);
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), keep);
}

// A view counts as a descendant of itself.
bool UIView::isDescendantOfView(const std::shared_ptr<UIView>& view) const {
    if (!view) return false;
    for (const UIView* p = this; p; p = p->parent_)
        if (p == view.get()) return true;
    return false;
}

// Tags start at 0, so searching for 0 returns this view itself if its tag was never set.
std::shared_ptr<UIView> UIView::viewWithTag(NSInteger tag) {
    if (tag_ == tag) return shared_from_this();
    for (auto& v : subviews_)
        if (auto found = v->viewWithTag(tag)) return found;
    return nullptr;
}

std::shared_ptr<UIWindow> UIView::window() const {
    const UIView* top = this;
    while (top->parent_) top = top->parent_;
    auto shared = std::const_pointer_cast<UIView>(top->weak_from_this().lock());
    // The cast gives null when the top-most ancestor is not a window, which is how a detached view
    // is recognised.
    return std::dynamic_pointer_cast<UIWindow>(shared);
}

CGPoint UIView::originInRoot() const {
    // Where this view's (0, 0) lies in the top-most ancestor.
    CGPoint p = CGPointZero;
    // Adds each frame origin less the parent's scroll offset, up to the root, whose own origin is
    // left out. A cell at y 100 in a scroll view at y 20 scrolled by 30 lies at 20 + 100 - 30 =
    // 90.
    for (const UIView* v = this; v->parent_; v = v->parent_) {
        CGPoint offset = v->parent_->contentOrigin();
        p.x += v->frame_.origin.x - offset.x;
        p.y += v->frame_.origin.y - offset.y;
    }
    return p;
}

// Goes through root coordinates, so both views need the same top-most ancestor for a meaningful
// result. With origins (10, 10) and (4, 0), the point (1, 1) becomes (7, 11).
CGPoint UIView::convertPointToView(CGPoint point, const std::shared_ptr<UIView>& view) const {
    CGPoint mine = originInRoot();
    CGPoint theirs = view ? view->originInRoot() : CGPointZero;
    return CGPointMake(point.x + mine.x - theirs.x, point.y + mine.y - theirs.y);
}

CGPoint UIView::convertPointFromView(CGPoint point, const std::shared_ptr<UIView>& view) const {
    CGPoint mine = originInRoot();
    CGPoint theirs = view ? view->originInRoot() : CGPointZero;
    return CGPointMake(point.x + theirs.x - mine.x, point.y + theirs.y - mine.y);
}

CGRect UIView::convertRectToView(const CGRect& rect, const std::shared_ptr<UIView>& view) const {
    // Only the origin changes; without transforms, sizes are the same in every view.
    return {convertPointToView(rect.origin, view), rect.size};
}

CGRect UIView::convertRectFromView(const CGRect& rect, const std::shared_ptr<UIView>& view) const {
    return {convertPointFromView(rect.origin, view), rect.size};
}

bool UIView::isEffectivelyHidden() const {
    for (const UIView* p = this; p; p = p->parent_)
        if (p->hidden_ || p->alpha_ <= 0.01) return true;
    return false;
}

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // A recogniser belongs to one view at a time, so it leaves its former view first.
    if (auto old = recognizer->view()) old->removeGestureRecognizer(recognizer);
    recognizers_.push_back(recognizer);
    recognizer->view_ = this;
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    if (it == recognizers_.end()) return;
    (*it)->view_ = nullptr;
    recognizers_.erase(it);
}

void UIView::removeConstraint(const std::shared_ptr<NSLayoutConstraint>& c) {
    constraints_.erase(std::remove(constraints_.begin(), constraints_.end(), c), constraints_.end());
}

// Lays out from the top down, so a view can size its subviews before they arrange their own. It
// runs whatever needsLayout_ says and clears that flag.
void UIView::layoutIfNeeded() {
    auto controller = controller_.lock();
    if (controller) controller->viewWillLayoutSubviews();
    layoutSubviews();
    needsLayout_ = false;
    // A copy, because a layout hook may add or remove subviews during the loop.
    auto subs = subviews_;
    for (auto& v : subs) v->layoutIfNeeded();
    if (controller) controller->viewDidLayoutSubviews();
}

void UIView::sizeToFit() {
    CGSize s = sizeThatFits(frame_.size);
    setFrame(CGRectMake(frame_.origin.x, frame_.origin.y, s.width, s.height));
}

// Returns true when nothing in this subtree holds the focus. False means that the responder
// refused and force was not given.
bool UIView::endEditing(bool force) {
    auto fr = currentFirstResponder();
    if (!fr) return true;
    auto self = shared_from_this();
    if (fr != self && !fr->isDescendantOfView(self)) return true;
    gForceEnd = force;
    bool resigned = fr->resignFirstResponder();
    gForceEnd = false;
    // A responder that refuses even when forced loses the focus here.
    if (!resigned && force) {
        fr->releaseFirstResponder();
        resigned = true;
    }
    return resigned;
}

// ---------------------------------------------------------------------------
// Keyboard focus

bool UIView::isFirstResponder() const {
    auto fr = gFirstResponder.lock();
    return fr.get() == this;
}

std::shared_ptr<UIView> UIView::currentFirstResponder() { return gFirstResponder.lock(); }

bool UIView::isKeyboardVisible() { return gKeyboardVisible && !gFirstResponder.expired(); }

// Moves the focus only; showing the keyboard is left to the caller through announceKeyboard. If
// the previous holder refuses to resign, it keeps the focus and the result is false.
bool UIView::takeFirstResponder() {
    auto prev = gFirstResponder.lock();
    if (prev.get() == this) return true;
    // Only a view on screen can take the keyboard: one outside every
    // window (a screen left behind, a cell put aside) answers no.
    if (!window()) return false;
    if (prev) {
        gSwitchingResponder = true;
        bool ok = prev->resignFirstResponder();
        gSwitchingResponder = false;
        if (!ok) return false;
    }
    gFirstResponder = shared_from_this();
    return true;
}

void UIView::announceKeyboard() {
    // The keyboard (re)announces itself for each new responder.
    CGRect end = UIKeyboardFrameOnScreen();
    CGRect begin = end;
    // The keyboard slides in from just below the screen, so only the y of the starting frame
    // differs.
    begin.origin.y = UIScreen::mainScreen().bounds().size.height;
    std::map<std::string, std::string> info{{UIKeyboardFrameBeginUserInfoKey, NSStringFromCGRect(begin)},
                                            {UIKeyboardFrameEndUserInfoKey, NSStringFromCGRect(end)},
                                            {UIKeyboardAnimationDurationUserInfoKey, "0.25"},
                                            {UIKeyboardAnimationCurveUserInfoKey, "7"}};
    // Set before posting, so observers already see the keyboard as visible.
    gKeyboardVisible = true;
    auto& center = NSNotificationCenter::defaultCenter();
    center.postNotificationName(UIKeyboardWillShowNotification, {}, info);
    center.postNotificationName(UIKeyboardDidShowNotification, {}, info);
}

void UIView::releaseFirstResponder() {
    if (dropFirstResponder()) hideKeyboardIfUnfocused();
}

bool UIView::dropFirstResponder() {
    // Only the current holder can drop the focus; for another view nothing changes and the caller
    // learns so from false.
    if (gFirstResponder.lock().get() != this) return false;
    gFirstResponder.reset();
    return true;
}

bool UIView::isForcingEndEditing() { return gForceEnd; }

void UIView::hideKeyboardIfUnfocused() {
    // Nothing is posted during a handover or when some view has the focus again.
    if (gSwitchingResponder || !gFirstResponder.expired()) return;
    if (!gKeyboardVisible) return;
    // Cleared before posting, so observers see the keyboard as down and a repeated call posts
    // nothing.
    gKeyboardVisible = false;
    CGRect begin = UIKeyboardFrameOnScreen();
    CGRect end = begin;
    end.origin.y = UIScreen::mainScreen().bounds().size.height;
    std::map<std::string, std::string> info{{UIKeyboardFrameBeginUserInfoKey, NSStringFromCGRect(begin)},
                                            {UIKeyboardFrameEndUserInfoKey, NSStringFromCGRect(end)},
                                            {UIKeyboardAnimationDurationUserInfoKey, "0.25"},
                                            {UIKeyboardAnimationCurveUserInfoKey, "7"}};
    auto& center = NSNotificationCenter::defaultCenter();
    center.postNotificationName(UIKeyboardWillHideNotification, {}, info);
    center.postNotificationName(UIKeyboardDidHideNotification, {}, info);
}

// typeid looks at the object's dynamic type, so a subclass without its own override still reports
// its own name.
std::string UIView::className() const { return UIKitDemangledName(typeid(*this)); }
