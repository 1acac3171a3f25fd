// The platform's error value: a domain, a code and a dictionary of details.
//
// Transport failures of HTTP exchanges use NSURLErrorDomain with the codes
// below; the request layer reports an HTTP status other than the expected one
// as an error of the domain "HTTPDOMAIN" whose code is the status.
#pragma once

#include <map>
#include <string>

inline constexpr const char* NSURLErrorDomain = "NSURLErrorDomain";
// An answer whose HTTP status was not the expected one; the code is the status.
inline constexpr const char* HTTPErrorDomain = "HTTPDOMAIN";
inline constexpr const char* NSLocalizedDescriptionKey = "NSLocalizedDescription";
inline constexpr const char* NSErrorFailingURLStringKey = "NSErrorFailingURLStringKey";
inline constexpr const char* NSUnderlyingErrorReasonKey = "NSUnderlyingErrorReason";

// Codes of NSURLErrorDomain.
enum NSURLErrorCode : long {
    NSURLErrorUnknown = -1,
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorHTTPTooManyRedirects = -1007,
    NSURLErrorNotConnectedToInternet = -1009,
    NSURLErrorBadServerResponse = -1011,
    NSURLErrorFileDoesNotExist = -1100,
    NSURLErrorSecureConnectionFailed = -1200,
    NSURLErrorServerCertificateUntrusted = -1202,
};

struct NSError {
    std::string domain;
    long code = 0;
    std::map<std::string, std::string> userInfo;

    static NSError errorWithDomain(std::string domain, long code, std::map<std::string, std::string> userInfo = {}) {
        return NSError{std::move(domain), code, std::move(userInfo)};
    }

    // The description given in userInfo, else the platform's generic text
    // "The operation couldn’t be completed. (<domain> error <code>.)".
    std::string localizedDescription() const {
        auto it = userInfo.find(NSLocalizedDescriptionKey);
        if (it != userInfo.end()) return it->second;
        return "The operation couldn\u2019t be completed. (" + domain + " error " + std::to_string(code) + ".)";
    }

    bool operator==(const NSError& other) const {
        return domain == other.domain && code == other.code && userInfo == other.userInfo;
    }
};
