// Paths and query values of requests to the main web service.
//
// A GET of the main web service names the operation and passes its arguments
// as path segments: "Operation/arg1/arg2/…" (format "%@/%@/%@/%@"). Each
// calling operation decides how a "/" inside an argument travels (SlashRule);
// after that rule every argument is percent-encoded as one path segment, so
// no "?", "#", "&", "%" or "/" typed by a user can change the request. With
// SlashRule::unchanged a "/" stays a path separator, by design of those
// operations; everything else in the argument is still encoded.
//
// The result is a path, already encoded; BaseOperation::initHttpGET and
// BaseOperation::fotmatFullUrl keep the escapes it contains.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

enum class SlashRule {
    unchanged,  // "/" stays a path separator
    at,         // every "/" becomes "@"
    dash,       // every "/" becomes "-"
    escaped,    // a "/" is percent-encoded and stays inside its segment
};

struct PathArgument {
    std::string text;
    SlashRule rule = SlashRule::at;
};

namespace PathBuilder {
// The text with every "/" replaced as the rule says.
std::string applySlashRule(const std::string& text, SlashRule rule);
// The text percent-encoded as exactly one path segment: only letters, digits,
// "-", ".", "_", "~" and "@" stay as they are; a segment of dots only is
// encoded too, so it cannot climb the path.
std::string encodeSegment(const std::string& text);
// One argument, ready to join into a path: the rule, then the encoding (per
// "/"-separated segment for SlashRule::unchanged).
std::string argument(const std::string& text, SlashRule rule);
// "Operation/arg1/arg2/…". The operation name is the code's own text and is
// taken as it is.
std::string operationPath(const std::string& operation, const std::vector<PathArgument>& arguments);
// A query value (for example the file-storage "filekey"): everything but
// letters, digits, "-", ".", "_" and "~" is percent-encoded.
std::string encodeQueryValue(const std::string& text);
// Percent-encodes the characters a URL fragment does not allow (blanks, '"',
// "#", "<", ">", "[", "\", "]", "^", "`", "{", "|", "}", control and non-ASCII
// bytes, and a "%" that does not start an escape); an escape already in the
// text is kept, so encoded paths are not encoded twice. The
// "scheme://host:port" part of a full address is left as it is.
std::string encodeUrlFragment(const std::string& text);
// The length of the "scheme://authority" at the start of a full address
// (scheme: a letter, then letters, digits, "+", "-" or "."; the authority
// runs to the first "/", "?" or "#" and may be empty); 0 when the text does
// not start with one.
size_t schemeAndAuthorityLength(const std::string& text);
// Decodes %XX escapes (malformed ones stay as they are).
std::string percentDecode(const std::string& text);
}  // namespace PathBuilder
