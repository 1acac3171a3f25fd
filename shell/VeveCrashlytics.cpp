/*
 * Adds the user and device to what is sent to the crash reporter. One shared object takes this
 * context from the helper and the device when it is built, and both reporting methods reuse it.
 */
#include "shell/VeveCrashlytics.h"

#include <mutex>

#include "foundation/records/UserRecords.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/ui/Device.h"
#include "platform/core/NSError.h"
#include "shell/CrashReporter.h"

std::shared_ptr<VeveCrashlytics> VeveCrashlytics::instance() {
    static std::mutex mutex;
    static std::shared_ptr<VeveCrashlytics> shared;
    // Held through the creation as well, so two threads making the first call still get one
    // object.
    std::lock_guard<std::mutex> lock(mutex);
    if (!shared) shared = std::make_shared<VeveCrashlytics>();
    return shared;
}

VeveCrashlytics::VeveCrashlytics()
    : deviceIdentifier_(UIDevice::currentDevice().identifierForVendor()),
      userInfo_(VeveHelper::getUserDefaultInfo()),
      version_(VeveHelper::getVesion()),
      deivceInfo_(VeveHelper::getDeviceInfo()) {}

// Empty when no login was stored at construction; reports then carry an empty user id.
std::string VeveCrashlytics::userName() const { return userInfo_ ? userInfo_->username() : ""; }

void VeveCrashlytics::logCustom(const std::string& text) {
    auto& reporter = CrashReporter::sharedInstance();
    reporter.setUserID(userName());
    reporter.log("Username : " + userName() + " - " + deivceInfo_ + " - " + text);
}

void VeveCrashlytics::customCrashlytics(const std::string& text, const std::string& methodName) {
    auto& reporter = CrashReporter::sharedInstance();
    reporter.setUserID(userName());
    // The text is the value and "Device info" the key it is filed under.
    reporter.setCustomValue("Username : " + userName() + " - " + deivceInfo_, "Device info");
    CrashReporter::NonFatalError error;
    error.domain = NSURLErrorDomain;
    error.code = 111111;
    error.userInfo = {{"NSLocalizedFailureReason", NSBundle::mainBundle().localizedStringForKey(text, "")},
                      {"Method", methodName},
                      {"UserID", userName()}};
    reporter.recordError(error);
}
