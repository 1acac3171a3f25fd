// Records of the notification centre: notifications, a page of them, the
// notification kinds of the filter, and the rating a notification carries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/records/RecordProperty.h"

class CheckListStarPopRecord;
class NghiemThuModel;

// The rating of a checklist notification; all texts.
class RatingRecord {
public:
    RECORD_PROPERTY(std::string, r_rating, setR_rating)                // "rating"
    RECORD_PROPERTY(std::string, r_ratingContent, setR_ratingContent)  // "assessContent" (HTML)
    RECORD_PROPERTY(std::string, r_ratingAgain, setR_ratingAgain)      // "isMaintenanceAgain"
    RECORD_PROPERTY(std::string, checkListId, setCheckListId)          // "checkListId"
    RECORD_PROPERTY(std::string, popName, setPopName)                  // "popName"
    RECORD_PROPERTY(std::string, type, setType)                        // "objType"

    // Every field by NSDictionary::tvl_stringForKey ("" when missing or null).
    static std::shared_ptr<RatingRecord> pasreDataWithDict(const nlohmann::json& dictionary);
};

// One notification.
class NotificationModel {
public:
    RECORD_PROPERTY(std::string, notification_id, setNotification_id)  // "_id"
    RECORD_PROPERTY(std::string, tave_account, setTave_account)
    RECORD_PROPERTY(std::string, title, setTitle)
    RECORD_PROPERTY(std::string, des, setDes)  // "description"
    RECORD_PROPERTY(std::string, accuracy_by, setAccuracy_by)
    RECORD_PROPERTY(std::string, created_date, setCreated_date)
    RECORD_PROPERTY(std::string, type, setType)
    RECORD_PROPERTY(bool, seen, setSeen)
    RECORD_PROPERTY(std::shared_ptr<RatingRecord>, raringRecord, setRaringRecord)
    // The "src" object of "data" as it came (none when there was none): the
    // rating record is read from it here, the star-rating and acceptance
    // references by the notification centre, whose records they are.
    RECORD_PROPERTY(std::shared_ptr<const nlohmann::json>, source, setSource)
    // Filled by the notification centre from `source`; empty until then.
    RECORD_PROPERTY(std::shared_ptr<CheckListStarPopRecord>, data_star_pop, setData_star_pop)
    RECORD_PROPERTY(std::shared_ptr<NghiemThuModel>, Nghiemthu_model, setNghiemthu_model)

    // A notification from an element of a page: the main fields of the keys
    // present (texts as they are, numbers as their text, JSON null as "";
    // a missing key leaves the field empty), `seen` as a yes/no value; when
    // "data" is a dictionary, its "src" text parsed as JSON
    // (VeveHelper::parseObjectWithString) and read into raringRecord.
    static std::shared_ptr<NotificationModel> parseModel(const nlohmann::json& dictionary);
    // The same for a push payload, where "data" is JSON text whose "src" is
    // JSON text again (a dictionary is taken as it is).
    static std::shared_ptr<NotificationModel> parseModelNotifiDataBody(const nlohmann::json& payload);
};

// One page of notifications.
class NotificationResultReponse {
public:
    RECORD_PROPERTY(std::vector<std::shared_ptr<NotificationModel>>, lstNotiData, setLstNotiData)
    RECORD_PROPERTY(int64_t, pages, setPages)
    RECORD_PROPERTY(int64_t, total, setTotal)
    RECORD_PROPERTY(int64_t, page, setPage)
    RECORD_PROPERTY(int64_t, limit, setLimit)
    RECORD_PROPERTY(int64_t, badge, setBadge)

    // lstNotiData = NotificationModel::parseModel of every element of "docs"
    // (when present), pages, total, page and limit by the integer reader (0
    // when missing); badge is not read.
    static std::shared_ptr<NotificationResultReponse> parseModel(const nlohmann::json& dictionary);
};

// One notification kind of the filter.
class ListNotiToolModel {
public:
    RECORD_PROPERTY(std::string, _id, set_id)
    RECORD_PROPERTY(std::string, type, setType)
    RECORD_PROPERTY(std::string, _description, set_description)

    // From "_id", "type" and "description"; "" when a key is absent or null.
    static std::shared_ptr<ListNotiToolModel> pasreDataWith(const nlohmann::json& dictionary);
};
