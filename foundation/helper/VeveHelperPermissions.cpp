#include "foundation/helper/VeveHelper.h"

#include "platform/location/Location.h"
#include "platform/media/MediaAccess.h"
#include "platform/ui/UIApplication.h"

namespace {

constexpr const char* kSettingsButton = "Đi tới cài đặt";

void openSettings() { UIApplication::sharedApplication().openURL(UIApplicationOpenSettingsURLString); }

bool showSettingsAlert(const std::shared_ptr<UIViewController>& vc, const std::string& title,
                       const std::string& message) {
    return VeveHelper::showAlertVCtrlYesNo(vc, title, message, kSettingsButton, openSettings);
}

bool locationDenied() { return CLLocationManager::authorizationStatus() == kCLAuthorizationStatusDenied; }

constexpr const char* kLocationTitle = "Dịch vụ định vị đã tắt!";
constexpr const char* kLocationMessage = "Vui lòng bật dịch vụ định vị trong cài đặt để tiếp tục sử dụng dịch vụ !";

}  // namespace

void VeveHelper::checkGPSTavelin() {
    if (locationDenied()) showSettingsAlert(nullptr, kLocationTitle, kLocationMessage);
}

bool VeveHelper::checkPermitionLocation(const std::shared_ptr<UIViewController>& vc) {
    if (!locationDenied()) return true;
    showSettingsAlert(vc, kLocationTitle, kLocationMessage);
    return false;
}

void VeveHelper::checkCameraSeesion() {
    if (AVCaptureDevice::authorizationStatusForMediaType(AVMediaTypeVideo) != AVAuthorizationStatusDenied) return;
    showSettingsAlert(nullptr, "Dịch vụ Camera đã tắt !",
                      "Vui lòng bật dịch vụ Camera trong cài đặt để tiếp tục sử dụng dịch vụ !");
}

void VeveHelper::checkLibraryCamera() {
    if (MediaAccess::photoLibraryAuthorizationStatus() != PHAuthorizationStatusDenied) return;
    showSettingsAlert(nullptr, "Dịch vụ Library đã tắt !",
                      "Vui lòng bật dịch vụ Library trong cài đặt để tiếp tục sử dụng dịch vụ !");
}
