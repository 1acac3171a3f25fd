// The file-storage service's client: the partner access token and the link
// of a stored file. (The chunked photo uploads are the upload queues'.)
//
// Addresses: the service's base address (setting fileStorageBaseUrl) joined
// with a path by "%@/%@".
//
// The token request: POST of kTokenPath with Content-Type
// "application/json" and the JSON body
//     {"PartnerKey": <setting fileStoragePartnerKey>,
//      "User":       <setting fileStoragePartnerUser>,
//      "Client":     <setting fileStoragePartnerClient>}
// answered by the envelope {"ResponseResult": {"ErrorCode", "Message",
// "Results": {"Token"}}}. The body carries the partner key and is never
// logged.
//
// The file link: GET of kFileByKeyPath with the query "filekey" (the key
// percent-encoded as one query value, so no "&", "#" or "=" in it can change
// the request) and the headers Content-Type "application/json" and
// "Authorization" "Bearer <token>" (a header of that request only). Its
// answer's "Results"."link_download" holds "|"-separated fields; the third is
// the download address without its scheme.
//
// Every request ends in exactly one callback, on the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "foundation/requests/BaseProxy.h"

class UploadImageVaultrixProxy : public BaseProxy {
public:
    static constexpr const char* kTokenPath = "api/partner/getToken";
    static constexpr const char* kFileByKeyPath = "api/partner/getFileByKey";

    // (token or nothing, code, message).
    using TokenCompletion = std::function<void(const std::optional<std::string>& token, const std::string& code,
                                               const std::string& message)>;
    // (link or nothing, code, message).
    using LinkCompletion = std::function<void(const std::optional<std::string>& link, const std::string& code,
                                              const std::string& message)>;

    // The token request, read without alerts: HTTP 200 with the envelope gives
    // completion("Results"."Token" when the code is "0", else nothing; the
    // code; the message); HTTP 200 without the envelope (or not JSON)
    // completion(nothing, "(null)", "(null)"); an answer that cannot be read
    // (AnswerEnvelope::isUnreadable) the error callback with
    // BaseProxy::noAnswerError(); another status the error callback with an
    // "HTTPDOMAIN" error of the status; a transport failure the error
    // callback with that error.
    void requestTokenUploadImage(TokenCompletion completion, ErrorHandler errorHandler);
    // Asks the shared client for a token and keeps it (ShareValues) on code
    // "0"; otherwise `failed` gets the service's message or the error's
    // description, never an empty text (Submission::readable). The screens'
    // token step, written once.
    static void requestAndKeepToken(std::function<void(const std::string& message)> failed);
    // What a token answer that gave no token reads as, the one rule for every
    // token step: a refusal as the service's message, or as the service's
    // refusal with its code when it left none (Submission::outcomeText); an
    // answer accepted without a token, or no envelope at all, as no answer.
    static std::string noTokenText(const std::string& code, const std::string& message);
    // The same request read by the shared check (BaseProxy.h: alert for an
    // HTTP error, session prompt for "3"): code "0" gives completion(the
    // token, "0", message); other codes completion(nothing, code, message).
    void requestTokenImage(TokenCompletion completion, ErrorHandler errorHandler);
    // The link of a stored file: HTTP 200 with code "0" gives completion(the
    // "link_download" text of "Results", "0", message); another code
    // completion(nothing, code, message); HTTP 200 without the envelope, or
    // an answer that cannot be read, the error callback with
    // BaseProxy::noAnswerError(); another status the
    // error callback with an "HTTPDOMAIN" error of the status; a transport
    // failure the error callback with that error.
    void getFileByKey(const std::string& token, const std::string& FileKey, LinkCompletion completion,
                      ErrorHandler errorHandler);

    // The address of a path of the service.
    static std::string serviceUrl(const std::string& path);
};
