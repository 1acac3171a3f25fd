// The acceptance client: the main web service's acceptance operations
// ("NghiemThuHT_…") and the API gateway's token and plan-code lookup. One
// per process (ShareValues::dataManger); it keeps no state of its own.
//
// Requests
//   main web service  <mainServiceBaseUrl>/<operation>/<arg>/<arg>…, each
//                     argument percent-encoded as one path segment (a "/"
//                     left in it is encoded too: the screens replace the
//                     "/" of typed names by "@" first); "Content-Type:
//                     application/json"; updates POST the caller's JSON
//                     text as UTF-8
//   gateway token     GET <apiGatewayBaseUrl>/token/GenerateToken with
//                     "Authorization: Basic <acceptanceGatewayCredential>"
//   plan codes        GET <apiGatewayBaseUrl>/getplancodeapi/api/GetPlanCode
//                     ?planCode=<text, encoded> with "Authorization: Bearer
//                     <ShareFunctions::getTokenPlan>"
//
// Answers: exactly one callback, on the main thread.
//   HTTP status other than 200   error("HTTPDOMAIN", code = the status)
//   transport failure            error(the platform's error)
//   200 without the envelope     error(BaseProxy::noAnswerError())
//   fetch, code "0"              completion(result, "0", "")
//   fetch, another code          completion(nothing, code, Message)
//   update, any code             completion(code, Message)
// Every value read from an answer is its text: a string as it is, a number
// as its decimal text; null, absent, "<null>" and "(null)" read as "".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "acceptance/AcceptanceModels.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/requests/BaseProxy.h"

class BaseDataManager : public BaseProxy {
public:
    template <class T>
    using ListHandler = std::function<void(const std::optional<std::vector<std::shared_ptr<T>>>& list,
                                           const std::string& code, const std::string& message)>;
    template <class T>
    using RecordHandler =
        std::function<void(const std::shared_ptr<T>& record, const std::string& code, const std::string& message)>;
    using TextHandler = std::function<void(const std::optional<std::string>& text, const std::string& code,
                                           const std::string& message)>;
    // Updates: the answer's code and message, whatever the code.
    using UpdateHandler = std::function<void(const std::string& code, const std::string& message)>;

    // ---- Operation names ------------------------------------------------------
    static constexpr const char* kGetListTD = "NghiemThuHT_GetListTDOfPlanCode";
    static constexpr const char* kSearchTD = "NghiemThuHT_SearchTDName";
    static constexpr const char* kGetInfoTD = "NghiemThuHT_GetInfor";
    static constexpr const char* kUpdateTD = "NghiemThuHT_UpdateInfo";
    static constexpr const char* kGetListCable = "NghiemThuHT_Cap_GetListByPlan";
    static constexpr const char* kSearchCable = "NghiemThuHT_Cap_SearchByName";
    static constexpr const char* kGetInfoCable = "NghiemThuHT_Cap_GetInfor";
    static constexpr const char* kUpdateCable = "NghiemThuHT_Cap_UpdateInfo";
    static constexpr const char* kGetUserRole = "NghiemThuHT_Cap_GetUserRole";
    static constexpr const char* kGetListWelding = "NghiemThuHT_Cap_HN_GetWeldingInfoByPlan";
    static constexpr const char* kSearchWelding = "NghiemThuHT_Cap_HN_SearchWelding";
    static constexpr const char* kGetWeldingByName = "NghiemThuHT_Cap_HN_GetWeldingInfoByName";
    static constexpr const char* kUpdateWeldingNumber = "NghiemThuHT_Cap_HN_UpdateNumbWelding";
    static constexpr const char* kUpdateWeldingStatus = "NghiemThuHT_Cap_HN_UpdateStatus";
    static constexpr const char* kDeleteWeldingNumber = "NghiemThuHT_Cap_HN_DeleteNumbWelding";
    static constexpr const char* kGetListMaterial = "NghiemThuHT_VT_GetListByPlan";
    static constexpr const char* kUpdateMaterialNumber = "NghiemThuHT_VT_Update_V2";
    static constexpr const char* kUpdateMaterialStatus = "NghiemThuHT_VT_UpdateStatus";

    // ---- Gateway --------------------------------------------------------------
    void getTokenPlan(TextHandler completion, ErrorHandler errorHandler);
    void getListPlan(const std::string& plan, ListHandler<PlanModel> finishHandler, ErrorHandler errorHandler);

    // ---- Point sets -----------------------------------------------------------
    void getListPoints(const std::string& plan, const std::string& pageNum, const std::string& pageRow,
                       ListHandler<PointsModel> finishHandler, ErrorHandler errorHandler);
    void getSearchPoints(const std::string& plan, const std::string& key, ListHandler<PointsModel> finishHandler,
                         ErrorHandler errorHandler);
    void getInfoPoints(const std::string& plan, const std::string& points,
                       RecordHandler<AcceptanceModel> finishHandler, ErrorHandler errorHandler);
    void UpdateAcceptance(const std::string& json, UpdateHandler completion, ErrorHandler errorHandler);

    // ---- Cable lines ----------------------------------------------------------
    void getListCableLines(const std::string& plan, const std::string& pageNum, const std::string& pageRow,
                           ListHandler<PointsModel> finishHandler, ErrorHandler errorHandler);
    void getSearchCableLines(const std::string& plan, const std::string& key, ListHandler<PointsModel> finishHandler,
                             ErrorHandler errorHandler);
    void getInfoCableLine(const std::string& cableId, RecordHandler<CableAcceptanceModel> finishHandler,
                          ErrorHandler errorHandler);
    void updateAcceptanceCableLine(const std::string& json, UpdateHandler completion, ErrorHandler errorHandler);
    void getUserRole(TextHandler finishHandler, ErrorHandler errorHandler);

    // ---- Welds ----------------------------------------------------------------
    void getListWeldings(const std::string& plan, const std::string& pageNum, const std::string& pageRow,
                         ListHandler<WeldingsModel> finishHandler, ErrorHandler errorHandler);
    void getSearchWeldings(const std::string& text, ListHandler<WeldingsModel> finishHandler,
                           ErrorHandler errorHandler);
    void getWeldingsInfoByName(const std::string& name, const std::string& planCode,
                               RecordHandler<WeldingsModel> finishHandler, ErrorHandler errorHandler);
    void updateWeldingNumber(const std::string& json, UpdateHandler completion, ErrorHandler errorHandler);
    void updateWeldingStatus(const std::string& json, UpdateHandler completion, ErrorHandler errorHandler);
    void deleteWeldingNumber(const std::string& json, UpdateHandler completion, ErrorHandler errorHandler);

    // ---- Materials ------------------------------------------------------------
    void getListMaterials(const std::string& plan, const std::string& pageNum, const std::string& pageRow,
                          ListHandler<MaterialModel> finishHandler, ErrorHandler errorHandler);
    void updateMaterialNumber(const std::string& json, UpdateHandler completion, ErrorHandler errorHandler);
    void updateMaterialStatus(const std::string& json, UpdateHandler completion, ErrorHandler errorHandler);

    // ---- Parsers --------------------------------------------------------------
    // The text of a value: a string as it is, a number as its decimal text;
    // "" for null, absent, "<null>" and "(null)".
    static std::string valueText(const nlohmann::json& object, const char* key);
    static std::shared_ptr<PlanModel> parsePlanModel(const nlohmann::json& element);
    static std::shared_ptr<PointsModel> parsePointsModel(const nlohmann::json& element);
    static std::shared_ptr<PointsModel> parseCableModel(const nlohmann::json& element);
    static std::shared_ptr<CableAcceptanceModel> parseCableAcceptanceModel(const nlohmann::json& object);
    static std::shared_ptr<WeldingsModel> parseWeldingsModel(const nlohmann::json& element);
    static std::shared_ptr<WeldingsModel> parseWeldingsSearchModel(const nlohmann::json& element);
    static std::shared_ptr<MaterialModel> parseMaterialsModel(const nlohmann::json& element);
    static std::shared_ptr<AcceptanceModel> parseAcceptanceModel(const nlohmann::json& object);
    // The photo slots of an entered acceptance's "images" text (single
    // quotes allowed): one slot per title, later entries winning; other
    // titles dropped; a text that is no JSON list leaves every slot empty.
    static std::vector<AcceptancePhotoSlot> parseImageSlots(const std::string& images);

private:
    // An answer read: nothing when a callback has already run.
    using Reader = std::function<void(const AnswerEnvelope& answer)>;
    // With `items`, the objects of the result list go to them as the answer
    // is read, and a list past their budget fails with the too-large error.
    void send(const std::shared_ptr<BaseOperation>& operation, Reader reader, ErrorHandler errorHandler,
              std::shared_ptr<AnswerEnvelope::ResultItems> items = nullptr);
    std::shared_ptr<BaseOperation> mainGet(const char* operation, const std::vector<std::string>& arguments) const;
    std::shared_ptr<BaseOperation> mainPost(const char* operation, const std::string& json) const;
    template <class T>
    void fetchList(std::shared_ptr<BaseOperation> operation,
                   std::shared_ptr<T> (*parser)(const nlohmann::json&), ListHandler<T> finishHandler,
                   ErrorHandler errorHandler);
    template <class T>
    void fetchRecord(std::shared_ptr<BaseOperation> operation, std::function<std::shared_ptr<T>(const nlohmann::json&)> parser,
                     RecordHandler<T> finishHandler, ErrorHandler errorHandler);
    void update(const char* operation, const std::string& json, UpdateHandler completion, ErrorHandler errorHandler);
};
