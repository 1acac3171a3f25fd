// The POP visit diary's operations of the main web service, on the core of
// every client of that service (objects/ObjectProxyCore.h).
//
// Nothing is shown by these operations: the diary's screens judge every
// outcome. Each call ends in exactly one callback: an HTTP status other than
// 200 gives the error callback an "HTTPDOMAIN" error of that status, an
// answer of status 200 that is not JSON or lacks the envelope the
// no-answer error; the lookups and the list give their list with "0" and
// nothing with another code, the save and the deletion (nothing, code,
// message) whatever the code. Arguments travel as one path segment each,
// a "/" inside a keyword included.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "objects/ObjectProxyCore.h"
#include "objects/ProjectRecords.h"

class DiaryRecord;
class DiaryData;
class PartnerRecord;

class ObjectProxyDiary : public ObjectProxyCore {
public:
    // The one instance of the registry.
    static std::shared_ptr<ObjectProxyDiary> shared();

    // GET "MapGetRegionByUser": the signed-in user's regions.
    void getRegionByUser(ListCompletion<ItemRecord> completion, ErrorHandler errorHandler);
    // GET "MapGetBranchByRegion/<region id>".
    void getBranchByRegion(const std::string& regionId, ListCompletion<ItemRecord> completion,
                           ErrorHandler errorHandler);
    // GET "MapGetPOPByBranch/<branch id>/<keyword>": the branch's POPs that
    // match the keyword.
    void getPOPByBranch(const std::string& branchId, const std::string& keyword, ListCompletion<ItemRecord> completion,
                        ErrorHandler errorHandler);
    // GET "MapGetDiaryByPOP/<POP name>": the POP's entries in the order sent.
    void getDiaryByPOP(const std::string& popName, ListCompletion<DiaryRecord> completion, ErrorHandler errorHandler);
    // POST "MapUpdatePOPDiary" with the entry JSON, encoded by the caller.
    void updatePOPDiary(const std::string& body, MessageCompletion completion, ErrorHandler errorHandler);
    // POST "MapDeletePOPDiary" {"diaryId"}: the id in the kind it was read
    // in when given, else as text.
    void deletePOPDiary(const std::string& diaryId, MessageCompletion completion, ErrorHandler errorHandler);
    void deletePOPDiary(const DiaryRecord& diary, MessageCompletion completion, ErrorHandler errorHandler);

    // The end steps: one answer read into exactly one callback.
    static void endGetRegionByUser(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                   const ListCompletion<ItemRecord>& completion, const ErrorHandler& error);
    static void endGetBranchByRegion(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                     const ListCompletion<ItemRecord>& completion, const ErrorHandler& error);
    static void endGetPOPByBranch(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                  const ListCompletion<ItemRecord>& completion, const ErrorHandler& error);
    static void endGetDiaryByPOP(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                 const ListCompletion<DiaryRecord>& completion, const ErrorHandler& error);
    static void endUpdatePOPDiary(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                  const MessageCompletion& completion, const ErrorHandler& error);
    static void endDeletePOPDiary(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                  const MessageCompletion& completion, const ErrorHandler& error);

    // One element of the entry list.
    static std::shared_ptr<DiaryRecord> parseDiaryRecord(const nlohmann::json& element);
    // The content of an entry from its "data" value (DiaryJSON::readContent).
    static std::shared_ptr<DiaryData> parseDiaryData(const nlohmann::json& value);
    static std::shared_ptr<PartnerRecord> parsePartner(const nlohmann::json& object);
    // A JSON text read into an object; nothing for anything else.
    static std::optional<nlohmann::json> stringToDict(const std::string& text);

    // Wires a diary request to its end step and starts it.
    void sendDiaryRequest(const std::shared_ptr<BaseOperation>& request,
                          std::function<void(const std::vector<uint8_t>&, const NSHTTPURLResponse&)> end,
                          ErrorHandler errorHandler);
};
