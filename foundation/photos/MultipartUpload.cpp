/*
 * Builds a multipart form in memory and sends it as an upload. Fields and files are appended to
 * one byte buffer in call order, and the request takes a finished copy of it, so all parts must be
 * added before requestWithURL is called. Sending is a separate step that needs a session.
 */
#include "foundation/photos/MultipartUpload.h"

#include <algorithm>

namespace {

// Used for the boundary and the header values, each of which has to stay on its one line: "a\r\nb"
// becomes "ab".
std::string withoutLineBreaks(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
    return text;
}

}  // namespace

// Cleaned once here, so the content type, the part separators and the end mark all use the same
// boundary.
MultipartFormBody::MultipartFormBody(std::string boundary) : boundary_(withoutLineBreaks(std::move(boundary))) {}

std::string MultipartFormBody::contentType() const { return "multipart/form-data; boundary=" + boundary_; }

void MultipartFormBody::appendText(const std::string& text) { parts_.insert(parts_.end(), text.begin(), text.end()); }

void MultipartFormBody::appendField(const std::string& name, const std::string& value) {
    appendText("--" + boundary_ + "\r\n");
    appendText("Content-Disposition: form-data; name=" + withoutLineBreaks(name) + "\r\n\r\n");
    // The value is body content, so its own line breaks are kept.
    appendText(value + "\r\n");
}

void MultipartFormBody::appendFile(const std::string& name, const std::string& filename, const std::string& contentType,
                                   const std::vector<uint8_t>& bytes) {
    appendText("--" + boundary_ + "\r\n");
    appendText("Content-Disposition: form-data; name=" + withoutLineBreaks(name) +
               "; filename=" + withoutLineBreaks(filename) + "\r\n");
    appendText("Content-Type: " + withoutLineBreaks(contentType) + "\r\n\r\n");
    parts_.insert(parts_.end(), bytes.begin(), bytes.end());
    appendText("\r\n");
}

// The end mark goes onto a copy, so data() can be called repeatedly and parts can still be added
// in between. With boundary B the copy ends in "--B--\r\n".
std::vector<uint8_t> MultipartFormBody::data() const {
    std::vector<uint8_t> body = parts_;
    std::string end = "--" + boundary_ + "--\r\n";
    body.insert(body.end(), end.begin(), end.end());
    return body;
}

NSMutableURLRequest MultipartUploader::requestWithURL(const std::string& url, const std::string& bearerToken,
                                                      const MultipartFormBody& body, const RequestOptions& options) {
    NSMutableURLRequest request(url);
    if (options.timeoutInterval) request.setTimeoutInterval(*options.timeoutInterval);
    request.setHTTPMethod("POST");
    request.setValue(body.contentType(), "Content-Type");
    request.setValue("Bearer " + bearerToken, "Authorization");
    std::vector<uint8_t> data = body.data();
    // The length is that of the same bytes that become the body, read before they are moved away.
    if (options.contentLength) request.setValue(std::to_string(data.size()), "Content-Length");
    // An empty "Cookie" field keeps the stored cookies out of the request.
    if (options.withoutCookies) request.setValue("", "Cookie");
    request.setHTTPBody(std::move(data));
    return request;
}

std::shared_ptr<URLSessionTask> MultipartUploader::send(const std::shared_ptr<ShareSession>& session,
                                                        const NSMutableURLRequest& request,
                                                        URLSessionTask::Completion completion) {
    // Without a session nothing is sent and the completion is not called.
    if (!session) return nullptr;
    auto task = session->uploadTaskWithRequest(request, request.HTTPBody(), std::move(completion));
    // Upload tasks are created suspended and start only with resume().
    task->resume();
    return task;
}
