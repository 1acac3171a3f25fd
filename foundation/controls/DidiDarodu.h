// Opens the multi-photo library picker the way every photo grid wants it.
#pragma once

#include <memory>

class QBImagePickerController;
class QBImagePickerControllerDelegate;
class UIViewController;

class DidiDarodu {
public:
    // Presents, animated, on the presenter a multi-photo library picker with
    // the delegate: multiple selection off, at most one photo, the number of
    // selected photos shown, photos only. Returns the picker (nothing
    // without a presenter).
    static std::shared_ptr<QBImagePickerController> duvoZOZozidEderirIradovu(
        const std::shared_ptr<UIViewController>& presenter,
        const std::shared_ptr<QBImagePickerControllerDelegate>& delegate);
};
