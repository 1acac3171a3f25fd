// The client of the star-rating service and the in-memory state of the one
// POP rating being worked on (one per process: ShareData::starPopRateProxy).
//
// Requests. Every request carries "Content-Type: application/json" and
// "Authorization: Bearer <starRatingToken setting>" (never logged):
//   rating detail   GET  <starRatingBaseUrl>/starPopDetail?Code=<code>
//   submit rating   POST <starRatingBaseUrl>/starPopDetail, header
//                   "IOS: Flatfrom", body the rating document
//   observer        PUT  <starRatingBaseUrl>/starPopStep, body the
//                   observer's confirmation
//   lists           GET  <mainServiceBaseUrl>/<operation>/<filter>/<page>/<rows>
//                   ("StarPOP_GetListByUser", "StarPOP_GetListByQSV")
//   searches        GET  <mainServiceBaseUrl>/<operation>/<tab>/<text>
//                   ("StarPOP_GetListByCode", "StarPOP_GetListByQSV")
// The code is one query value and each argument one path text (a "/" in it
// stays a separator, as the service expects); everything else that could
// change the request is percent-encoded.
//
// Answers come in the envelope {"ResponseResult": {"ErrorCode", "Message",
// "Result"}} and end in exactly one callback, on the main thread:
//   HTTP status other than 200     error("HTTPDOMAIN", code = the status)
//   no answer (transport failure)  error(the platform's error)
//   200 without the envelope       completion(none, "3", kLostSession)
//   code "0"                       completion(the document / none / the
//                                  rows, "0", message)
//   any other code                 completion(none, code, message)
// A numeric code reads as its decimal text (0 is "0").
//
// State: the groups of steps 1 to 5, the new photographs of steps 1 to 4,
// the scores and the total, the observer's part of the document and the
// header values of the document (kept as the JSON values they were read as,
// so they are written back unchanged). clearAllData forgets the criteria,
// the photographs and the observer's part; the scores and the header stay.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/requests/BaseProxy.h"
#include "star_rating/StarPopRecords.h"

class PhotoUpload;

class StarPopRateProxy : public BaseProxy {
public:
    using DetailCompletion = std::function<void(const std::optional<nlohmann::json>& document,
                                                const std::string& code, const std::string& message)>;
    using SendCompletion = std::function<void(const std::optional<nlohmann::json>& result, const std::string& code,
                                              const std::string& message)>;
    using ListCompletion =
        std::function<void(const std::optional<std::vector<std::shared_ptr<CheckListStarPopRecord>>>& list,
                           const std::string& code, const std::string& message)>;
    using PhotoList = std::vector<std::shared_ptr<PhotoUpload>>;

    static constexpr const char* kLostSession = "Mất session, vui lòng đăng nhập lại!";
    // The header keys of the rating document, in the order they are written.
    static const std::vector<std::string>& headerKeys();

    // ---- Requests -------------------------------------------------------------
    void getCheckListOPStarRateDetail(const std::string& code, DetailCompletion completion, ErrorHandler error);
    void updateStarPopInfo(const std::string& document, SendCompletion completion, ErrorHandler error);
    void updateConfirmFromObserver(const std::string& confirmation, SendCompletion completion, ErrorHandler error);
    void getListStarPopByUser(const std::string& filter, const std::string& page, const std::string& rows,
                              ListCompletion completion, ErrorHandler error);
    void getListConfirmFromObserver(const std::string& filter, const std::string& page, const std::string& rows,
                                    ListCompletion completion, ErrorHandler error);
    void GetCheckListStarPopByCode(int32_t tab, const std::string& Keyword, ListCompletion completion,
                                   ErrorHandler error);
    void GetCheckListConfirmFromObserveByCode(int32_t tab, const std::string& Keyword, ListCompletion completion,
                                              ErrorHandler error);
    // A new, unstarted GET of the full address with the star-rating headers.
    std::shared_ptr<BaseOperation> httpGet(const std::string& address) const;

    // ---- Answer methods ---------------------------------------------------------
    void endCheckListOPStarRateDetail(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                      const DetailCompletion& completion, const ErrorHandler& error);
    void endUpdateStarPopInfo(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                              const SendCompletion& completion, const ErrorHandler& error);
    void endUpdateConfirmFromObserve(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                     const SendCompletion& completion, const ErrorHandler& error);
    void endGetListStarPopByUser(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                 const ListCompletion& completion, const ErrorHandler& error);
    void endGetListConfirmFromObserver(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                       const ListCompletion& completion, const ErrorHandler& error);
    void endGetCheckListStarPopByCode(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                      const ListCompletion& completion, const ErrorHandler& error);
    void endGetCheckListConfirmFromObserveByCode(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                                 const ListCompletion& completion, const ErrorHandler& error);

    // ---- State -------------------------------------------------------------------
    // Empties the step groups and the photo lists, drops the observer's part.
    void clearAllData();

    // Steps 1 to 5 (outside that range: an empty list that nothing keeps).
    StarGroupList& resultArrDataStep(int step);
    StarGroupList& resultArrDataStep1() { return resultArrDataStep(1); }
    StarGroupList& resultArrDataStep2() { return resultArrDataStep(2); }
    StarGroupList& resultArrDataStep3() { return resultArrDataStep(3); }
    StarGroupList& resultArrDataStep4() { return resultArrDataStep(4); }
    StarGroupList& resultArrDataStep5() { return resultArrDataStep(5); }
    // Steps 1 to 4.
    PhotoList& arrayImageUploadStep(int step);
    PhotoList& arrayImageUploadStep1() { return arrayImageUploadStep(1); }
    PhotoList& arrayImageUploadStep2() { return arrayImageUploadStep(2); }
    PhotoList& arrayImageUploadStep3() { return arrayImageUploadStep(3); }
    PhotoList& arrayImageUploadStep4() { return arrayImageUploadStep(4); }
    // Steps 1 to 5.
    int32_t scoreStep(int step) const;
    void setScoreStep(int step, int32_t score);
    int32_t scoreStep1() const { return scoreStep(1); }
    int32_t scoreStep2() const { return scoreStep(2); }
    int32_t scoreStep3() const { return scoreStep(3); }
    int32_t scoreStep4() const { return scoreStep(4); }
    int32_t scoreStep5() const { return scoreStep(5); }
    double sumScrore() const { return sumScrore_; }
    void setSumScrore(double total) { sumScrore_ = total; }
    const std::optional<nlohmann::json>& dictStep6() const { return dictStep6_; }
    void setDictStep6(std::optional<nlohmann::json> step6) { dictStep6_ = std::move(step6); }

    // The header values as read (null when the document had none).
    nlohmann::json headerValue(const std::string& key) const;
    void setHeaderValue(const std::string& key, nlohmann::json value);
    bool hasHeaderValue(const std::string& key) const { return header_.count(key) != 0; }
    void forgetHeaderValue(const std::string& key) { header_.erase(key); }
    // The same as text (numbers as their decimal text, null as "").
    std::string headerText(const std::string& key) const;
    std::string checklistId() const { return headerText("checklistid"); }
    std::string code() const { return headerText("code"); }
    std::string popName() const { return headerText("popname"); }
    std::string locationId() const { return headerText("locationid"); }
    std::string branchId() const { return headerText("branchid"); }
    std::string createBy() const { return headerText("createby"); }
    std::string createDate() const { return headerText("createdate"); }
    std::string updateBy() const { return headerText("updateby"); }
    std::string updateDate() const { return headerText("updatedate"); }
    std::string totalScore() const { return headerText("totalScore"); }
    void setCode(const std::string& code) { setHeaderValue("code", code); }

private:
    // One request to the star-rating service or the main web service, with
    // the star-rating headers, its answer handed to the end-method.
    std::shared_ptr<BaseOperation> starRequest(const std::string& address, const std::string& method) const;
    template <class Completion>
    void send(const std::shared_ptr<BaseOperation>& operation,
              void (StarPopRateProxy::*end)(const std::vector<uint8_t>&, const NSHTTPURLResponse&, const Completion&,
                                            const ErrorHandler&),
              Completion completion, ErrorHandler error);
    void listPage(const char* operation, const std::string& filter, const std::string& page, const std::string& rows,
                  void (StarPopRateProxy::*end)(const std::vector<uint8_t>&, const NSHTTPURLResponse&,
                                                const ListCompletion&, const ErrorHandler&),
                  ListCompletion completion, ErrorHandler error);
    void search(const char* operation, int32_t tab, const std::string& text,
                void (StarPopRateProxy::*end)(const std::vector<uint8_t>&, const NSHTTPURLResponse&,
                                              const ListCompletion&, const ErrorHandler&),
                ListCompletion completion, ErrorHandler error);
    void endList(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response, const ListCompletion& completion,
                 const ErrorHandler& error);
    void endSend(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response, const SendCompletion& completion,
                 const ErrorHandler& error);

    std::array<StarGroupList, 5> steps_;
    std::array<PhotoList, 4> photos_;
    std::array<int32_t, 5> scores_{};
    double sumScrore_ = 0;
    std::optional<nlohmann::json> dictStep6_;
    std::map<std::string, nlohmann::json> header_;
    StarGroupList noGroups_;
    PhotoList noPhotos_;
};
