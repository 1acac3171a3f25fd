// The platform's URL request and HTTP response values.
//
// A request is a plain value: address, method, header fields in the order
// they were set, body and time-out. The body is NSData: a copy of the request
// (each try of it, the transfer sending it) shares the body's bytes. Header
// names compare without regard to case, as HTTP wants. A field set to the
// empty text is kept (and differs from an absent field): the request layer
// gives that meaning to "Cookie".
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/NSData.h"

using HTTPHeaderFields = std::vector<std::pair<std::string, std::string>>;

class NSMutableURLRequest {
public:
    // Seconds without any progress after which an exchange fails with
    // NSURLErrorTimedOut.
    static constexpr double defaultTimeoutInterval = 60.0;

    NSMutableURLRequest() = default;
    explicit NSMutableURLRequest(std::string url, double timeoutInterval = defaultTimeoutInterval)
        : url_(std::move(url)), timeoutInterval_(timeoutInterval) {}
    static NSMutableURLRequest requestWithURL(const std::string& url) { return NSMutableURLRequest(url); }

    const std::string& URL() const { return url_; }
    void setURL(std::string url) { url_ = std::move(url); }

    // "GET" unless set.
    const std::string& HTTPMethod() const { return method_; }
    void setHTTPMethod(std::string method) { method_ = std::move(method); }

    const NSData& HTTPBody() const { return body_; }
    void setHTTPBody(NSData body) { body_ = std::move(body); }
    // A vector or a text given up (moved in) becomes the body where it is;
    // one the caller keeps is copied.
    void setHTTPBody(std::vector<uint8_t> body) { body_ = NSData(std::move(body)); }
    void setHTTPBody(std::string&& body) { body_ = NSData(std::move(body)); }
    void setHTTPBody(const std::string& body) { body_ = NSData::dataWithBytes(body.data(), body.size()); }
    std::string HTTPBodyString() const { return body_.string(); }

    double timeoutInterval() const { return timeoutInterval_; }
    void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }

    // Replaces every field of that name (keeping the position of the first).
    void setValue(const std::string& value, const std::string& forHTTPHeaderField);
    // Appends to an existing field as "old,new", or adds the field.
    void addValue(const std::string& value, const std::string& forHTTPHeaderField);
    void removeValueForHTTPHeaderField(const std::string& field);
    std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;
    const HTTPHeaderFields& allHTTPHeaderFields() const { return headers_; }

private:
    std::string url_;
    std::string method_ = "GET";
    HTTPHeaderFields headers_;
    NSData body_;
    double timeoutInterval_ = defaultTimeoutInterval;
};

class NSHTTPURLResponse {
public:
    NSHTTPURLResponse() = default;
    NSHTTPURLResponse(std::string url, long statusCode, HTTPHeaderFields headers)
        : url_(std::move(url)), statusCode_(statusCode), headers_(std::move(headers)) {}

    // The address that answered (after redirects).
    const std::string& URL() const { return url_; }
    long statusCode() const { return statusCode_; }
    // Every received field in arrival order (a name may repeat).
    const HTTPHeaderFields& headerFieldList() const { return headers_; }
    // Fields by name; repeated fields joined with ", ".
    std::map<std::string, std::string> allHeaderFields() const;
    std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;
    // The media type of "Content-Type" without parameters, lower case.
    std::string MIMEType() const;

private:
    std::string url_;
    long statusCode_ = 0;
    HTTPHeaderFields headers_;
};

// Case-insensitive comparison of header names.
bool httpHeaderNameEquals(const std::string& a, const std::string& b);
