/*
 * Produces new images from a given one, either scaled to a size or with a caption drawn on it, and
 * returns null when there is no image to work from.
 */
#include "foundation/photos/CusUIImage.h"

#include <cmath>

#include "platform/graphics/UIImage.h"

std::shared_ptr<UIImage> CusUIImage::imageWithImage(const std::shared_ptr<UIImage>& image, CGSize size) {
    if (!image || size.width <= 0 || size.height <= 0) return nullptr;
    return image->scaledToSize(size, 1.0);
}

std::shared_ptr<UIImage> CusUIImage::drawFront(const std::shared_ptr<UIImage>& image, const std::string& text,
                                               CGPoint point) {
    if (!image) return nullptr;
    CGSize size = image->size();
    // Rounding comes after the shift: the point (10.4, 20.2) becomes x 10 and y 15.
    CGRect rect = CGRectMake(std::round(point.x), std::round(point.y - 5), std::round(size.width),
                             std::round(size.height));
    TextStyle style;
    style.font = UIFont::boldSystemFontOfSize(16);
    style.color = UIColor::whiteColor();
    style.alignment = NSTextAlignmentLeft;
    style.shadow = ImageShadow{CGSizeMake(1, 1.5), 0, UIColor::darkGrayColor()};
    return image->imageByDrawingText(text, rect, style);
}
