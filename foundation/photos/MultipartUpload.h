// Photographs to the API gateway as multipart uploads: the body builder and
// the request, shared by the container and agency uploaders.
//
// The body, UTF-8 text with every line ended by CR LF:
//   for a field:  "--<boundary>", "Content-Disposition: form-data; name=<name>",
//                 "", "<value>"
//   for a file:   "--<boundary>",
//                 "Content-Disposition: form-data; name=<name>; filename=<file>",
//                 "Content-Type: <type>", "", then the bytes unchanged and CR LF
//   at the end:   "--<boundary>--"
// Names and file names are written without quotes, as the gateway reads
// them; a line break inside one is dropped, so that a name can never end its
// line early and start a header or a part of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/requests/ShareSession.h"
#include "platform/core/URLRequest.h"

class MultipartFormBody {
public:
    // The gateway's uploads use one fixed boundary.
    static constexpr const char* kDefaultBoundary = "unique-consistent-string";

    explicit MultipartFormBody(std::string boundary = kDefaultBoundary);

    const std::string& boundary() const { return boundary_; }
    // "multipart/form-data; boundary=<boundary>".
    std::string contentType() const;

    void appendField(const std::string& name, const std::string& value);
    void appendFile(const std::string& name, const std::string& filename, const std::string& contentType,
                    const std::vector<uint8_t>& bytes);
    // The parts so far and the closing boundary line.
    std::vector<uint8_t> data() const;

private:
    void appendText(const std::string& text);
    std::string boundary_;
    std::vector<uint8_t> parts_;
};

class MultipartUploader {
public:
    struct RequestOptions {
        // None: the request's default time-out.
        std::optional<double> timeoutInterval;
        // Adds "Content-Length" with the body's byte count after the other
        // headers.
        bool contentLength = false;
        // Sends no stored cookies with the request.
        bool withoutCookies = false;
    };

    // POST to the address with the headers "Content-Type" (the body's) and
    // "Authorization" ("Bearer <token>"), in this order, and the body.
    static NSMutableURLRequest requestWithURL(const std::string& url, const std::string& bearerToken,
                                              const MultipartFormBody& body, const RequestOptions& options);
    // Starts the request (with its body) as an upload task of the session;
    // the completion runs on the main thread as the session's tasks do.
    static std::shared_ptr<URLSessionTask> send(const std::shared_ptr<ShareSession>& session,
                                                const NSMutableURLRequest& request,
                                                URLSessionTask::Completion completion);
};
