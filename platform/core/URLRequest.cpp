#include "platform/core/URLRequest.h"

#include <algorithm>
#include <cctype>

bool httpHeaderNameEquals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

void NSMutableURLRequest::setValue(const std::string& value, const std::string& field) {
    auto first = std::find_if(headers_.begin(), headers_.end(), [&](const auto& h) { return httpHeaderNameEquals(h.first, field); });
    if (first == headers_.end()) {
        headers_.emplace_back(field, value);
        return;
    }
    first->second = value;
    auto rest = std::remove_if(first + 1, headers_.end(), [&](const auto& h) { return httpHeaderNameEquals(h.first, field); });
    headers_.erase(rest, headers_.end());
}

void NSMutableURLRequest::addValue(const std::string& value, const std::string& field) {
    for (auto& h : headers_) {
        if (httpHeaderNameEquals(h.first, field)) {
            h.second += "," + value;
            return;
        }
    }
    headers_.emplace_back(field, value);
}

void NSMutableURLRequest::removeValueForHTTPHeaderField(const std::string& field) {
    headers_.erase(std::remove_if(headers_.begin(), headers_.end(),
                                  [&](const auto& h) { return httpHeaderNameEquals(h.first, field); }),
                   headers_.end());
}

std::optional<std::string> NSMutableURLRequest::valueForHTTPHeaderField(const std::string& field) const {
    for (const auto& h : headers_) {
        if (httpHeaderNameEquals(h.first, field)) return h.second;
    }
    return std::nullopt;
}

std::map<std::string, std::string> NSHTTPURLResponse::allHeaderFields() const {
    std::map<std::string, std::string> out;
    for (const auto& h : headers_) {
        // The first spelling of a name wins, later values are appended.
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return httpHeaderNameEquals(e.first, h.first); });
        if (it == out.end()) {
            out.emplace(h.first, h.second);
        } else {
            it->second += ", " + h.second;
        }
    }
    return out;
}

std::optional<std::string> NSHTTPURLResponse::valueForHTTPHeaderField(const std::string& field) const {
    std::optional<std::string> value;
    for (const auto& h : headers_) {
        if (!httpHeaderNameEquals(h.first, field)) continue;
        if (value) {
            *value += ", " + h.second;
        } else {
            value = h.second;
        }
    }
    return value;
}

std::string NSHTTPURLResponse::MIMEType() const {
    auto type = valueForHTTPHeaderField("Content-Type");
    if (!type) return "";
    std::string t = type->substr(0, type->find(';'));
    t.erase(0, t.find_first_not_of(" \t"));
    t.erase(t.find_last_not_of(" \t") + 1);
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return t;
}
