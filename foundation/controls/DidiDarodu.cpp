/*
 * Sets up a photo picker for a single image and presents it, handing it back to the caller.
 */
#include "foundation/controls/DidiDarodu.h"

#include "platform/media/ImagePicker.h"

std::shared_ptr<QBImagePickerController> DidiDarodu::duvoZOZozidEderirIradovu(
    const std::shared_ptr<UIViewController>& presenter,
    const std::shared_ptr<QBImagePickerControllerDelegate>& delegate) {
    if (!presenter) return nullptr;
    auto picker = std::make_shared<QBImagePickerController>();
    // Set before presenting, so the delegate is in place by the time the user can choose a photo.
    picker->setDelegate(delegate);
    picker->setAllowsMultipleSelection(false);
    picker->setMaximumNumberOfSelection(1);
    picker->setShowsNumberOfSelectedAssets(true);
    picker->setMediaType(QBImagePickerMediaTypeImage);
    presenter->presentViewController(picker, true);
    return picker;
}
