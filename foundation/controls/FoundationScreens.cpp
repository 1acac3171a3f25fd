/*
 * Teaches the screen factory to build this layer's cell and photo viewers from their nib names, so
 * it has to run before any of them is requested by name.
 */
#include "foundation/controls/FoundationScreens.h"

#include "foundation/controls/ImageCollectionViewCell.h"
#include "foundation/controls/PhotoViewers.h"
#include "platform/ui/ScreenFactory.h"

void registerFoundationScreens() {
    ScreenFactory::registerViewNib(ImageCollectionViewCell::kNibName,
                                   [] { return std::make_shared<ImageCollectionViewCell>(); });
    // The factory has no photo to pass, so viewers made this way start with a null image or an
    // empty URL.
    ScreenFactory::registerNib("ShowImageViewController", [] {
        return std::make_shared<ShowImageViewController>("ShowImageViewController", nullptr);
    });
    ScreenFactory::registerNib("ShowBigPhotoView",
                               [] { return std::make_shared<ShowBigPhotoViewController>("ShowBigPhotoView", nullptr); });
    ScreenFactory::registerNib("ShowBigImageViewController", [] {
        return std::make_shared<ShowBigImageViewController>("ShowBigImageViewController", "");
    });
}
