/*
 * Paints a view tree into an off-screen image, walking it depth first from the root. imageOfView
 * checks size and scale, lays down a white ground and starts drawView at the origin. drawView
 * paints one view and then calls itself for the subviews, so a child lands over its parent and a
 * later sibling over an earlier one. Positions travel down as image coordinates, and the nested
 * calls share the renderer's clip state.
 */
#include "platform/ui/UIViewSnapshot.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace {

void drawView(ImageRenderer& renderer, const UIView& view, CGPoint origin) {
    // Returning here leaves out the whole subtree, since subviews are reached only through their
    // parent.
    if (view.isHidden() || view.alpha() <= 0.01) return;
    // Only the size comes from the view's frame; the caller has already worked out the position,
    // so the root can be drawn at zero wherever it sits in its superview.
    CGRect frame = CGRectMake(origin.x, origin.y, view.frame().size.width, view.frame().size.height);
    auto layer = view.layer();
    double radius = layer ? layer->cornerRadius() : 0;
    if (auto background = view.backgroundColor()) {
        if (radius > 0) renderer.fillRoundedRect(frame, radius, *background);
        else renderer.fillRect(frame, *background);
    }
    if (auto imageView = dynamic_cast<const UIImageView*>(&view); imageView && imageView->image())
        renderer.drawImage(*imageView->image(), frame);
    if (auto label = dynamic_cast<const UILabel*>(&view); label && !label->text().empty())
        renderer.drawText(label->text(), frame,
                          TextStyle{label->font(), label->textColor(), label->textAlignment(), std::nullopt});
    if (auto button = dynamic_cast<const UIButton*>(&view)) {
        if (auto image = button->currentImage()) renderer.drawImage(*image, frame);
        if (!button->currentTitle().empty())
            renderer.drawText(button->currentTitle(), frame,
                              TextStyle{UIFont::systemFontOfSize(15), button->currentTitleColor().value_or(UIColor::whiteColor()),
                                        NSTextAlignmentCenter, std::nullopt});
    }
    if (layer && layer->borderWidth() > 0 && layer->borderColor()) {
        if (radius > 0) renderer.strokeRoundedRect(frame, radius, *layer->borderColor(), layer->borderWidth());
        else renderer.strokeRect(frame, *layer->borderColor(), layer->borderWidth());
    }
    bool clips = view.clipsToBounds();
    // The clip starts after the view's own background, content and border, so it limits the
    // subviews alone. The save must be paired with the restore after the loop, or siblings drawn
    // later would stay clipped.
    if (clips) {
        renderer.saveState();
        renderer.clipToRect(frame);
    }
    for (const auto& sub : view.subviews()) {
        // Buttons draw their own title label and image view.
        if (dynamic_cast<const UIButton*>(&view) && (std::dynamic_pointer_cast<UILabel>(sub) ||
                                                     std::dynamic_pointer_cast<UIImageView>(sub)))
            continue;
        // A child at (10, 5) in a parent drawn at (100, 40) is drawn at (110, 45).
        drawView(renderer, *sub, CGPointMake(origin.x + sub->frame().origin.x, origin.y + sub->frame().origin.y));
    }
    if (clips) renderer.restoreState();
}

}  // namespace

std::shared_ptr<UIImage> UIViewSnapshot::imageOfView(const std::shared_ptr<UIView>& view, double scale) {
    if (!view) return nullptr;
    CGSize size = view->bounds().size;
    // Writing the scale test as a negation also turns away NaN, which a plain "scale <= 0" would
    // let through.
    if (size.width <= 0 || size.height <= 0 || !(scale > 0)) return nullptr;
    ImageRenderer renderer(size, true, scale);
    if (!renderer.isValid()) return nullptr;
    renderer.fillRect(CGRectMake(0, 0, size.width, size.height), UIColor::whiteColor());
    drawView(renderer, *view, CGPointZero);
    return renderer.image();
}
