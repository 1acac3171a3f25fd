#include "foundation/records/NotificationRecords.h"

#include <nlohmann/json.hpp>

#include "foundation/requests/NSDictionary.h"
#include "foundation/helper/VeveHelper.h"

using nlohmann::json;

std::shared_ptr<RatingRecord> RatingRecord::pasreDataWithDict(const json& dictionary) {
    auto rating = std::make_shared<RatingRecord>();
    rating->setCheckListId(NSDictionary::tvl_stringForKey(dictionary, "checkListId"));
    rating->setR_rating(NSDictionary::tvl_stringForKey(dictionary, "rating"));
    rating->setR_ratingAgain(NSDictionary::tvl_stringForKey(dictionary, "isMaintenanceAgain"));
    rating->setR_ratingContent(NSDictionary::tvl_stringForKey(dictionary, "assessContent"));
    rating->setPopName(NSDictionary::tvl_stringForKey(dictionary, "popName"));
    rating->setType(NSDictionary::tvl_stringForKey(dictionary, "objType"));
    return rating;
}

namespace {
bool yesNo(const json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0;
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        return text == "true" || text == "1" || text == "YES" || text == "yes";
    }
    return false;
}

std::shared_ptr<NotificationModel> mainFields(const json& dictionary) {
    auto model = std::make_shared<NotificationModel>();
    auto read = [&](const char* key, void (NotificationModel::*setter)(std::string)) {
        NSDictionary::isHasKey(dictionary, key, [&](const json&) {
            (model.get()->*setter)(NSDictionary::tvl_stringForKey(dictionary, key));
        });
    };
    read("_id", &NotificationModel::setNotification_id);
    read("tave_account", &NotificationModel::setTave_account);
    read("title", &NotificationModel::setTitle);
    read("description", &NotificationModel::setDes);
    read("accuracy_by", &NotificationModel::setAccuracy_by);
    read("created_date", &NotificationModel::setCreated_date);
    read("type", &NotificationModel::setType);
    NSDictionary::isHasKey(dictionary, "seen", [&](const json& value) { model->setSeen(yesNo(value)); });
    return model;
}

// The "src" object of a data dictionary, when it reads as one: kept whole
// (the star-rating and acceptance references are read from it later) and
// read into the rating record.
void readSourceOfData(NotificationModel& model, const json& data) {
    if (!data.is_object()) return;
    auto src = data.find("src");
    if (src == data.end()) return;
    std::optional<json> parsed;
    if (src->is_string()) {
        parsed = VeveHelper::parseObjectWithString(src->get<std::string>());
    } else if (src->is_object()) {
        parsed = *src;
    }
    if (!parsed || !parsed->is_object()) return;
    model.setRaringRecord(RatingRecord::pasreDataWithDict(*parsed));
    model.setSource(std::make_shared<const json>(std::move(*parsed)));
}
}  // namespace

std::shared_ptr<NotificationModel> NotificationModel::parseModel(const json& dictionary) {
    auto model = mainFields(dictionary);
    if (dictionary.is_object() && dictionary.contains("data")) readSourceOfData(*model, dictionary["data"]);
    return model;
}

std::shared_ptr<NotificationModel> NotificationModel::parseModelNotifiDataBody(const json& payload) {
    auto model = mainFields(payload);
    if (payload.is_object() && payload.contains("data")) {
        const json& data = payload["data"];
        if (data.is_string()) {
            auto parsed = VeveHelper::parseObjectWithString(data.get<std::string>());
            if (parsed) readSourceOfData(*model, *parsed);
        } else {
            readSourceOfData(*model, data);
        }
    }
    return model;
}

std::shared_ptr<NotificationResultReponse> NotificationResultReponse::parseModel(const json& dictionary) {
    auto page = std::make_shared<NotificationResultReponse>();
    std::vector<std::shared_ptr<NotificationModel>> notifications;
    if (dictionary.is_object() && dictionary.contains("docs") && dictionary["docs"].is_array()) {
        for (const auto& element : dictionary["docs"]) notifications.push_back(NotificationModel::parseModel(element));
    }
    page->setLstNotiData(std::move(notifications));
    page->setPages(NSDictionary::tvl_integerForKey(dictionary, "pages"));
    page->setTotal(NSDictionary::tvl_integerForKey(dictionary, "total"));
    page->setPage(NSDictionary::tvl_integerForKey(dictionary, "page"));
    page->setLimit(NSDictionary::tvl_integerForKey(dictionary, "limit"));
    return page;
}

std::shared_ptr<ListNotiToolModel> ListNotiToolModel::pasreDataWith(const json& dictionary) {
    auto tool = std::make_shared<ListNotiToolModel>();
    tool->set_id(NSDictionary::tvl_stringForKey(dictionary, "_id"));
    tool->setType(NSDictionary::tvl_stringForKey(dictionary, "type"));
    tool->set_description(NSDictionary::tvl_stringForKey(dictionary, "description"));
    return tool;
}
