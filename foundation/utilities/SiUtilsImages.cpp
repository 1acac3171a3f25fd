// SiUtils: the screen size the popups and line counts work from, and the
// image utilities (scaling, cropping, tinting, the position pin, the map
// marker icon and the slider thumb).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/utilities/MarkerLabelImage.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/ui/Device.h"
#include "platform/ui/UIApplication.h"
#include "platform/graphics/UIImage.h"

namespace {

// Draws `text` centred (both ways) in `rect`.
void drawCentredText(ImageRenderer& renderer, const std::string& text, const CGRect& rect, const TextStyle& style) {
    // Measured within the width of the rectangle, so the height includes wrapped lines. A text 15
    // points high in a 35-point rectangle starts 10 points down.
    CGSize size = ImageRenderer::measureText(text, style.font, rect.size.width);
    TextStyle centred = style;
    centred.alignment = NSTextAlignmentCenter;
    CGFloat y = rect.origin.y + (rect.size.height - size.height) / 2;
    // The box is one point higher than the measured text; the starting y comes from the measured
    // height alone.
    renderer.drawText(text, CGRectMake(rect.origin.x, y, rect.size.width, size.height + 1), centred);
}

}  // namespace

CGSize SiUtils::getScreenFrameSize() {
    CGSize screen = UIScreen::mainScreen().bounds().size;
    // An upright 375 × 667 screen gives (375, 687). Lying down, its bounds are 667 × 375 and the
    // result is (395, 667).
    if (UIInterfaceOrientationIsLandscape(UIApplication::sharedApplication().statusBarOrientation()))
        return CGSizeMake(screen.height + 20, screen.width);
    return CGSizeMake(screen.width, screen.height + 20);
}

std::shared_ptr<UIImage> SiUtils::imageWithImageHeight(const std::shared_ptr<UIImage>& image, double height) {
    if (!image || height <= 0) return nullptr;
    return image->scaledToHeight(height);
}

std::shared_ptr<UIImage> SiUtils::imageByScalingAndCroppingForSize(const std::shared_ptr<UIImage>& image,
                                                                   CGSize targetSize) {
    // Whole points, rounded up: 100.2 gives 101. The small subtraction keeps a rounding error such
    // as 100.0000000001 at 100. Zero, negative, infinite and NaN lengths give 0.
    auto extent = [](double points) {
        return std::isfinite(points) && points > 0 ? static_cast<int>(std::ceil(points - 1e-9)) : 0;
    };
    int width = extent(targetSize.width), height = extent(targetSize.height);
    // An absent image counts as size zero, so the one size test below covers both cases.
    CGSize own = image ? image->size() : CGSizeZero;
    std::shared_ptr<UIImage> result;
    // Drawn when it is shown, and only as large as it is drawn: a grid of
    // photographs keeps the photographs, not a bitmap per cell besides.
    if (own.width > 0 && own.height > 0)
        result = UIImage::imageDrawnOnUse(width, height, 1.0, [image](int w, int h) {
            // The closure holds the source image by shared pointer, so the source lives as long as
            // the result that draws from it. The size w × h is the one asked for at drawing time.
            return image->scaledAndCroppedToSize(CGSizeMake(w, h), 1.0);
        });
    // Reached with no result either when the source is absent or empty or when imageDrawnOnUse
    // gave nothing.
    if (!result) AppLog::log("could not scale image");
    return result;
}

std::shared_ptr<UIImage> SiUtils::setBackgroundImageByColor(const UIColor& color, const std::shared_ptr<UIImage>& Image) {
    if (!Image) return nullptr;
    return Image->tintedWithColor(color);
}

std::shared_ptr<UIImage> SiUtils::iconMarkerPinWithHeight(double height, bool viewCycle) {
    // A negative height counts as 0, which leaves the disc without a stem.
    const double stem = std::max(0.0, height);
    const double ovalHalf = viewCycle ? 4.0 : 0.0;
    // The canvas ends at the stem's foot, plus the lower half of the oval when there is one.
    // Height 20 with the oval gives 30 × 54, without it 30 × 50.
    ImageRenderer renderer(CGSizeMake(30, 30 + stem + ovalHalf), false, UIScreen::mainScreen().scale());
    const UIColor orange = UIColor::orangeColor();
    // The stem starts at the disc's centre, y 15, so that no gap shows where the two meet, and
    // ends at 30 + stem. Its x range of 13 to 17 is centred on 15.
    if (stem > 0) renderer.fillRect(CGRectMake(13, 15, 4, 15 + stem), orange);
    renderer.fillEllipse(CGRectMake(0, 0, 30, 30), orange);
    // For a stem of 20 the oval spans y 46 to 54, centred on the foot at 50.
    if (viewCycle) renderer.fillEllipse(CGRectMake(5, 30 + stem - 4, 20, 8), orange);
    return renderer.image();
}

std::shared_ptr<UIImage> SiUtils::imageWithView(const std::string& markerTitle, const std::shared_ptr<UIImage>& image,
                                                const UIColor& backgroundColor, const UIColor& stateColor) {
    return MarkerLabelImage::image(markerTitle, image, backgroundColor, stateColor, MarkerLabelImage::Style{});
}

// Draws the whole marker into one canvas from back to front: label, title, pointer, image. All
// positions follow from the measured title: a title of 80 × 20 gives a canvas of 100 × 60 and a
// label of 100 × 30.
std::shared_ptr<UIImage> MarkerLabelImage::image(const std::string& markerTitle, const std::shared_ptr<UIImage>& image,
                                                 const UIColor& backgroundColor, const UIColor& stateColor,
                                                 const Style& labelStyle) {
    const UIFont font = UIFont::systemFontOfSize(17);
    CGSize title = ImageRenderer::measureText(markerTitle, font);
    // A title that measures no height, such as an empty one, would make the canvas zero points
    // high; the font's line height stands in.
    if (title.height <= 0) title.height = ImageRenderer::lineHeight(font);
    const CGFloat width = title.width + 20;
    const CGFloat height = 3 * title.height;
    ImageRenderer renderer(CGSizeMake(width, height), false, 2.0);
    if (!renderer.isValid()) return nullptr;

    // The label: its top half, rounded, bordered in the state colour.
    CGRect label = CGRectMake(0, 0, width, height * 0.5);
    // The rounded clip applies only until restoreState(); without that pair the pointer and the
    // image would be cut to the label too.
    renderer.saveState();
    renderer.clipToRoundedRect(label, 6);
    renderer.fillRoundedRect(label, 6, backgroundColor);
    // The border lies inside the clipped corners, as a layer border does.
    const CGFloat border = labelStyle.borderWidth;
    // A stroke runs half to each side of its path, so a 3-point border inset by 1.5 covers the
    // outer 3 points of the label.
    renderer.strokeRoundedRect(CGRectInset(label, border / 2, border / 2), 6, stateColor, border);
    TextStyle style;
    style.font = font;
    style.color = UIColor::blackColor();
    drawCentredText(renderer, markerTitle, label, style);
    renderer.restoreState();

    // The pointer, then the image over its foot.
    if (auto arrow = labelStyle.arrowImage.empty() ? nullptr : UIImage::imageNamed(labelStyle.arrowImage)) {
        // Scaled for the canvas's scale of 2. Without a pointer image the marker is still drawn,
        // just without its pointer.
        if (auto scaled = arrow->scaledToHeight(labelStyle.arrowHeight, 2.0))
            renderer.drawImageAsTemplate(*scaled, CGRectMake(width / 2 - 7.5, height - 15 - 7.5 - 22.5, 15, 45),
                                         stateColor);
    }
    // Half of 15 to the left of the middle centres the image; it is drawn last so that it covers
    // the pointer's foot.
    if (image) renderer.drawImage(*image, CGRectMake(width / 2 - 7.5, height - 15, 15, 15));
    return renderer.image();
}

std::shared_ptr<UIImage> SiUtils::imageSliderWithValue(double value) {
    ImageRenderer renderer(CGSizeMake(35, 35), false, UIScreen::mainScreen().scale());
    // The half-point inset leaves room for the 1-point line, whose outer edge then touches the
    // 35-point canvas.
    const CGRect circle = CGRectMake(0.5, 0.5, 34, 34);
    renderer.fillEllipse(circle, UIColor::whiteColor());
    renderer.strokeEllipse(circle, UIColor::lightGrayColor(), 1);
    char text[64];
    // Rounds to a whole number, 12.6 to "13"; snprintf cuts longer texts at 63 characters.
    std::snprintf(text, sizeof text, "%0.0f", value);
    TextStyle style;
    style.font = UIFont::fontWithName("System", 13);
    style.color = UIColor::blackColor();
    style.shadow = ImageShadow{CGSizeMake(0, 1), 1, UIColor::grayColor()};
    drawCentredText(renderer, text, CGRectMake(0, 0, 35, 35), style);
    return renderer.image();
}
