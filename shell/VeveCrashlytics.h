// The crash reports' user context: the stored login's user name, the
// device description and the application's version, read once when the
// shared object is made, and two ways to report with them.
#pragma once

#include <memory>
#include <string>

class UserDefaultInfoModel;

class VeveCrashlytics {
public:
    static std::shared_ptr<VeveCrashlytics> instance();

    // Sets the reports' user id to the stored user name and adds the log
    // line "Username : <user> - <device> - <text>".
    void logCustom(const std::string& text);
    // Sets the user id, the custom value "Device info" ("Username : <user> -
    // <device>") and records a non-fatal error of the URL-error domain with
    // code 111111 whose details hold the failure reason (the text's localized
    // form), "Method" and "UserID".
    void customCrashlytics(const std::string& text, const std::string& methodName);

    const std::string& deviceIdentifier() const { return deviceIdentifier_; }
    std::shared_ptr<UserDefaultInfoModel> userInfo() const { return userInfo_; }
    const std::string& version() const { return version_; }
    const std::string& deivceInfo() const { return deivceInfo_; }

    VeveCrashlytics();  // use instance()

private:
    std::string userName() const;
    std::string deviceIdentifier_;
    std::shared_ptr<UserDefaultInfoModel> userInfo_;
    std::string version_;
    std::string deivceInfo_;
};
