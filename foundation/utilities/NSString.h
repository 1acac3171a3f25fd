// Operations the application adds to the platform's text type, as free
// functions on std::string. An absent text and the platform's null object are
// both std::nullopt.
#pragma once

#include <optional>
#include <string>

namespace NSString {

// The text without leading and trailing blanks: spaces, tabs and the other
// Unicode space separators. Line breaks stay.
std::string trimSpace(const std::string& text);

// "" for an absent text and, ignoring case, "null", "(null)" and "<null>";
// any other text unchanged.
std::string replaceNull(const std::optional<std::string>& text);

// YES for an absent text, "" and, ignoring case, "null", "(null)", "<null>".
bool isNullOrEmpty(const std::optional<std::string>& text);

// YES when the whole text matches the address pattern
//   (http|https)://((\w)*|([0-9]*)|([-|_])*)+([\.|/]((\w)*|([0-9]*)|([-|_])*))+
// decided by a single left-to-right pass (the pattern itself backtracks
// exponentially on long input). In words: "http://" or "https://", then any
// run of word characters, "-", "|" and "_", then one or more parts, each a
// separator ".", "|" or "/" followed by a run that is either all word
// characters or all of "-", "|", "_" (possibly empty).
bool isValidURL(const std::string& text);

// YES when the text reads as an address with both a scheme and a non-empty
// host ("scheme://host..."); texts with characters that addresses cannot
// hold (blanks, non-ASCII, "<", ">" …) are no address.
bool isValidURLHost(const std::string& text);

// The text in lower case for Latin letters (ASCII, Latin-1, Latin
// Extended-A and the Vietnamese letters of Latin Extended Additional);
// accents stay: "HÀ" gives "hà", never "ha".
std::string lowercaseString(const std::string& text);

// YES when `part` occurs in `text` ignoring letter case but not accents
// (the predicate "contains[c]"); an empty part occurs in every text.
bool containsIgnoringCase(const std::string& text, const std::string& part);

}  // namespace NSString
