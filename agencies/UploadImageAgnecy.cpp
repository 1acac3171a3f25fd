/*
 * Sends queued photographs one at a time, using uploadTask_ as the mark that one is under way. The
 * caller fills uploadQueue() and sets the token, then startUpload leads through start() and
 * startUploadChunk() to a request for the head of the queue. Its answer comes back to finished(),
 * which either removes the head and calls start() again, or goes to fail(), which leaves the queue
 * alone and starts nothing. A later start thus begins with the photograph that failed.
 */
#include "agencies/UploadImageAgnecy.h"

#include <nlohmann/json.hpp>

#include "agencies/AgencyRecords.h"
#include "agencies/ObjectProxyAgency.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/UserRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/ShareSession.h"
#include "foundation/utilities/AppLog.h"
#include "platform/core/BoundedJSON.h"
#include "platform/core/Dispatch.h"

UploadImageAgnecy::UploadImageAgnecy(const std::string& sessionIdentifier)
    : session_(ShareSession::instanceBackgroundSessionImg(sessionIdentifier)) {
    // The session stores this hook, so a strong pointer in it would make the session own itself
    // and never be freed.
    std::weak_ptr<ShareSession> weakSession = session_;
    session_->setBackgroundEventsFinishedHook([weakSession] {
        auto session = weakSession.lock();
        if (!session) return;
        auto handler = session->savedCompletionHandler();
        if (!handler) return;
        // Cleared before it is dispatched, so a second finished event cannot run the same handler
        // again.
        session->setSavedCompletionHandler(nullptr);
        dispatchMainAsync(handler);
    });
}

std::shared_ptr<UploadImageAgnecy> UploadImageAgnecy::initWithSessionName(const std::string& identifier) {
    return std::make_shared<UploadImageAgnecy>(identifier);
}

// For "12_345_6_x.jpg" the underscores are at 2, 6 and 8, so one character from position 7 gives
// "6". Without a third underscore the rest of the name is taken: "12_345_6.jpg" gives "6.jpg".
std::string UploadImageAgnecy::stepOfName(const std::string& name) {
    size_t first = name.find('_');
    if (first == std::string::npos) return "";
    size_t second = name.find('_', first + 1);
    if (second == std::string::npos) return "";
    size_t third = name.find('_', second + 1);
    return name.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
}

// If an upload is already under way, start() does nothing, but the new handlers still replace the
// old ones and receive that upload's report.
void UploadImageAgnecy::startUpload(ProgressHandler progress, UploadDone done, ErrorHandler error) {
    start();
    if (progress) progress(0.0f);
    progressHandler_ = std::move(progress);
    uploadFinishHandler_ = std::move(done);
    errHandler_ = std::move(error);
}

void UploadImageAgnecy::start() {
    if (uploadQueue_.empty() || uploadTask_) return;
    startUploadChunk();
}

void UploadImageAgnecy::cancelUpload() {
    if (uploadTask_) uploadTask_->cancel();
    uploadTask_.reset();
    // Unlike a failure, cancelling drops the waiting photographs too, so the caller must fill the
    // queue again.
    uploadQueue_.clear();
}

NSMutableURLRequest UploadImageAgnecy::runChunkUpload(const PhotoUpload& photo) const {
    MultipartFormBody body;
    auto agency = ShareData::instance()->detailAgencyModel();
    // With neither a set link nor an open agency the field is sent as 0.
    body.appendField("LinkId", std::to_string(linkId_ ? *linkId_ : agency ? agency->Id() : 0));
    body.appendField("Source", std::to_string(214));
    body.appendField("Type", std::to_string(11));
    if (auto login = VeveHelper::getUserDefaultInfo()) body.appendField("SaleName", login->username());
    body.appendField("ObjId", std::to_string(ObjId_));
    if (!photo.dataImage().empty()) body.appendFile("Images", photo.name(), "image/jpeg", photo.dataImage());
    MultipartUploader::RequestOptions options;
    options.timeoutInterval = 60;
    options.contentLength = true;
    options.withoutCookies = true;
    return MultipartUploader::requestWithURL(ObjectProxyAgency::agencyFileManagementUrl(kUploadOperation), accessToken_,
                                             body, options);
}

void UploadImageAgnecy::startUploadChunk() {
    auto photo = uploadQueue_.front();
    // A pending transfer does not keep the uploader alive; the photograph is held strongly because
    // finished() compares and reads it.
    std::weak_ptr<UploadImageAgnecy> weak = retainAs<UploadImageAgnecy>();
    uploadTask_ = MultipartUploader::send(
        session_, runChunkUpload(*photo),
        [weak, photo](const std::optional<NSHTTPURLResponse>& response, const nlohmann::json&,
                      const std::vector<uint8_t>& data, const std::optional<NSError>& error) {
            if (auto self = weak.lock()) self->finished(photo, response, data, error);
        });
}

void UploadImageAgnecy::finished(const std::shared_ptr<PhotoUpload>& photo,
                                 const std::optional<NSHTTPURLResponse>& response, const std::vector<uint8_t>& data,
                                 const std::optional<NSError>& error) {
    // Must come first: start() refuses to send while a task is set, so neither the next photograph
    // nor a retry from the error handler could begin.
    uploadTask_.reset();
    if (error) {
        fail(*error);
        return;
    }
    // No response counts as status 0 and so fails the check below.
    long status = response ? response->statusCode() : 0;
    if (status != 200 && status != 201) {
        fail(httpError(status));
        return;
    }
    // Read in place: an answer nested too deep reads as none.
    static const nlohmann::json kNoAnswer = nlohmann::json::object();
    auto answer = BoundedJSON::parse(data);
    const nlohmann::json& dictionary = answer && answer->is_object() ? *answer : kNoAnswer;
    auto model = UpLoadImageModel::pasreDataWithDictionary(dictionary);
    // The empty check also protects the back() call further down, which needs at least one record.
    if (model->Status() != "Success" || model->Data().empty()) {
        std::string why = model->Description().empty() ? "Tải ảnh lên không thành công" : model->Description();
        fail(NSError::errorWithDomain("HTTPDOMAIN", status, {{NSLocalizedDescriptionKey, why}}));
        return;
    }
    // The queue may have been cleared or changed during the transfer, so the head is removed only
    // if it is still this photograph.
    if (!uploadQueue_.empty() && uploadQueue_.front() == photo) uploadQueue_.erase(uploadQueue_.begin());
    fileKey_ = std::to_string(model->Data().back().Id());
    step_ = stepOfName(photo->name());
    // The next photograph is started before the report, and the count includes it: with three
    // queued, the first success reports 2 while the second is already being sent.
    start();
    if (uploadQueue_.empty()) AppLog::log("Total Complete");
    if (auto done = uploadFinishHandler_)
        done(static_cast<int32_t>(uploadQueue_.size()), step_, fileKey_, photo->label());
}

void UploadImageAgnecy::fail(const NSError& error) {
    // Calling a local copy lets the handler call startUpload, which replaces errHandler_, without
    // destroying the function that is running.
    if (auto handler = errHandler_) handler(error);
}
