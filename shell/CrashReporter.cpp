/*
 * A process-wide, in-memory store in which one mutex guards every field. Writers append or
 * overwrite under the lock, and readers get copies they can walk without holding it. Recording
 * does not depend on configure having been called.
 */
#include "shell/CrashReporter.h"

CrashReporter& CrashReporter::sharedInstance() {
    // Built on the first call; the language makes this initialisation thread-safe.
    static CrashReporter reporter;
    return reporter;
}

void CrashReporter::configure() {
    std::lock_guard<std::mutex> lock(mutex_);
    configured_ = true;
}

bool CrashReporter::isConfigured() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return configured_;
}

void CrashReporter::setUserID(const std::string& userID) {
    std::lock_guard<std::mutex> lock(mutex_);
    userID_ = userID;
}

std::string CrashReporter::userID() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return userID_;
}

void CrashReporter::log(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(line);
}

std::vector<std::string> CrashReporter::logLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

void CrashReporter::setCustomValue(const std::string& value, const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The last value wins: setting key "a" to "1" and then "2" leaves one entry, "2".
    values_[key] = value;
}

std::map<std::string, std::string> CrashReporter::customValues() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_;
}

void CrashReporter::recordError(const NonFatalError& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    errors_.push_back(error);
}

std::vector<CrashReporter::NonFatalError> CrashReporter::recordedErrors() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return errors_;
}

void CrashReporter::reset() {
    // Fields are cleared directly under one lock; calling configure or a setter from here would
    // lock the non-recursive mutex twice.
    std::lock_guard<std::mutex> lock(mutex_);
    configured_ = false;
    userID_.clear();
    lines_.clear();
    values_.clear();
    errors_.clear();
}
