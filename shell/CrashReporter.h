// The crash-reporting and messaging service of the device, as this
// application uses it: configured once at launch, then told the signed-in
// user's name (the crash reports' user id), log lines, custom values and
// non-fatal errors. Nothing leaves the device here: the values are kept for
// the console and the tests to read.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

class CrashReporter {
public:
    struct NonFatalError {
        std::string domain;
        long code = 0;
        std::map<std::string, std::string> userInfo;
    };

    static CrashReporter& sharedInstance();

    // Configuration with the default options (launch).
    void configure();
    bool isConfigured() const;

    void setUserID(const std::string& userID);
    std::string userID() const;
    void log(const std::string& line);
    std::vector<std::string> logLines() const;
    void setCustomValue(const std::string& value, const std::string& key);
    std::map<std::string, std::string> customValues() const;
    void recordError(const NonFatalError& error);
    std::vector<NonFatalError> recordedErrors() const;

    // Back to an unconfigured service with nothing recorded (tests).
    void reset();

private:
    CrashReporter() = default;
    mutable std::mutex mutex_;
    bool configured_ = false;
    std::string userID_;
    std::vector<std::string> lines_;
    std::map<std::string, std::string> values_;
    std::vector<NonFatalError> errors_;
};
