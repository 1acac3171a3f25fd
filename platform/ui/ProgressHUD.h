// The progress overlay: a view laid over another view with an activity
// indicator or a progress bar and a label. Shown on a view; hidden at once or
// after a delay on the Clock (virtual in tests).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

enum ProgressHUDMode {
    ProgressHUDModeIndeterminate,
    ProgressHUDModeDeterminate,
    ProgressHUDModeDeterminateHorizontalBar,
    ProgressHUDModeAnnularDeterminate,
    ProgressHUDModeCustomView,
    ProgressHUDModeText,
};

class ProgressHUD : public UIView {
public:
    ProgressHUD();
    explicit ProgressHUD(const std::shared_ptr<UIView>& view);

    // A new overlay added on top of the view and shown.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<UIView>& view, bool animated = true);
    // Hides the overlay added last to the view; false when there is none.
    static bool hideHUDForView(const std::shared_ptr<UIView>& view, bool animated = true);
    // Hides every overlay of the view; returns how many there were.
    static NSUInteger hideAllHUDsForView(const std::shared_ptr<UIView>& view, bool animated = true);
    // The overlay added last to the view (shown ones only).
    static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<UIView>& view);
    static std::vector<std::shared_ptr<ProgressHUD>> allHUDsForView(const std::shared_ptr<UIView>& view);
    // Every overlay shown anywhere (tests and the driver).
    static std::vector<std::shared_ptr<ProgressHUD>> visibleHUDs();

    void show(bool animated = true);
    // Hides now; removed from its superview when removeFromSuperViewOnHide.
    void hide(bool animated = true);
    // Hides after `delay` seconds on the Clock.
    void hide(bool animated, double afterDelay);
    bool isShown() const { return shown_; }

    ProgressHUDMode mode() const { return mode_; }
    void setMode(ProgressHUDMode m) { mode_ = m; }
    const std::string& labelText() const { return labelText_; }
    void setLabelText(const std::string& t) { labelText_ = t; }
    const std::string& detailsLabelText() const { return detailsText_; }
    void setDetailsLabelText(const std::string& t) { detailsText_ = t; }
    UIFont labelFont() const { return labelFont_; }
    void setLabelFont(const UIFont& f) { labelFont_ = f; }
    UIFont detailsLabelFont() const { return detailsFont_; }
    void setDetailsLabelFont(const UIFont& f) { detailsFont_ = f; }
    std::optional<UIColor> labelColor() const { return labelColor_; }
    void setLabelColor(std::optional<UIColor> c) { labelColor_ = c; }
    float progress() const { return progress_; }
    void setProgress(float p) { progress_ = p; }
    CGFloat margin() const { return margin_; }
    void setMargin(CGFloat m) { margin_ = m; }
    // Offset of the overlay's box from the centre of the view.
    CGFloat xOffset() const { return xOffset_; }
    void setXOffset(CGFloat x) { xOffset_ = x; }
    CGFloat yOffset() const { return yOffset_; }
    void setYOffset(CGFloat y) { yOffset_ = y; }
    bool dimBackground() const { return dimBackground_; }
    void setDimBackground(bool d) { dimBackground_ = d; }
    std::optional<UIColor> color() const { return color_; }
    void setColor(std::optional<UIColor> c) { color_ = c; }
    std::shared_ptr<UIView> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<UIView> v) { customView_ = std::move(v); }
    bool removeFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool r) { removeOnHide_ = r; }
    // Runs after each hide.
    void setCompletionBlock(std::function<void()> c) { completion_ = std::move(c); }
    std::string className() const override { return "ProgressHUD"; }

private:
    bool shown_ = false;
    ProgressHUDMode mode_ = ProgressHUDModeIndeterminate;
    std::string labelText_;
    std::string detailsText_;
    UIFont labelFont_ = UIFont::boldSystemFontOfSize(16);
    UIFont detailsFont_ = UIFont::boldSystemFontOfSize(12);
    std::optional<UIColor> labelColor_;
    float progress_ = 0;
    CGFloat margin_ = 20;
    CGFloat xOffset_ = 0;
    CGFloat yOffset_ = 0;
    bool dimBackground_ = false;
    std::optional<UIColor> color_;
    std::shared_ptr<UIView> customView_;
    bool removeOnHide_ = false;
    std::function<void()> completion_;
    uint64_t hideGeneration_ = 0;
};
