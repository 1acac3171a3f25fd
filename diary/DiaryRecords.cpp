/*
 * Turns diary entries into the JSON sent to the service, reads their content back from JSON, and
 * splits a creation date into its display fields. On the way out the content is serialized first
 * and placed in the entry as a string, so the body holds JSON inside JSON. On the way in the
 * content may be such a string or a plain object. Ids are held as text beside the value they were
 * read from, which lets an unchanged number go out as a number.
 */
#include "diary/DiaryRecords.h"

#include <cctype>

#include "foundation/records/RecordReaders.h"
#include "foundation/requests/BaseProxy.h"
#include "foundation/utilities/SiUtils.h"

using nlohmann::json;
using nlohmann::ordered_json;
using RecordReaders::valueText;

namespace {

// "yyyy-MM-dd HH:mm:ss": digits where the form has letters, its separators
// where it has them.
bool isCreateDate(const std::string& text) {
    // The form is 19 characters long: "2024-05-17 08:30:00" fits, while "2024-5-17 08:30:00" has
    // 18 and fails. Shape alone is tested, not calendar ranges.
    static const std::string form = "yyyy-MM-dd HH:mm:ss";
    if (text.size() != form.size()) return false;
    for (size_t i = 0; i < form.size(); ++i) {
        bool digit = std::isalpha(static_cast<unsigned char>(form[i])) != 0;
        if (digit ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != form[i]) return false;
    }
    return true;
}

// The value read when the record still holds it, in the kind it was read
// in; the record's text otherwise.
ordered_json keptKind(const std::string& text, const json& read) {
    // The value is wrapped in an object because valueText looks up a key. If 12 was read and the
    // text is still "12", the number 12 is returned; after a change to "15", the string "15" is.
    if (read.is_number() && valueText(json{{"v", read}}, "v") == text) return ordered_json(read);
    return text;
}

}  // namespace

void DiaryRecord::deriveDateFields() {
    const std::string& created = d_createDate();
    if (!isCreateDate(created)) {
        // All six fields are blanked together, so no part of an earlier date survives beside an
        // unreadable one.
        for (auto setter : {&DiaryRecord::setD_date, &DiaryRecord::setD_hour, &DiaryRecord::setD_day,
                            &DiaryRecord::setD_month, &DiaryRecord::setD_year, &DiaryRecord::setD_nameDay})
            (this->*setter)("");
        return;
    }
    // The fixed offsets rely on the check above. "2024-05-17 08:30:00" gives date "2024-05-17",
    // hour "08:30", year "2024", month "05" and day "17".
    setD_date(created.substr(0, 10));
    setD_hour(created.substr(11, 5));
    setD_year(created.substr(0, 4));
    setD_month(created.substr(5, 2));
    setD_day(created.substr(8, 2));
    // Reads d_date back, so it must follow setD_date; when no day name is found the field is
    // blank.
    setD_nameDay(SiUtils::getNameDayFromDateTodayInGMT(d_date()).value_or(""));
}

namespace DiaryJSON {

ordered_json contentObject(const DiaryData& data) {
    // Starts as an explicit array so that an entry without companions sends [] and not null.
    ordered_json partners = ordered_json::array();
    for (const auto& partner : data.data_arrPartner()) {
        if (!partner) continue;
        partners.push_back(ordered_json{{"ten", partner->p_ten()}, {"donvi", partner->p_donvi()}});
    }
    return ordered_json{{"tanggiamvattu_tt", data.data_tanggiamvattu_tt()},
                        {"tanggiamvattu_nd", data.data_tanggiamvattu_nd()},
                        {"thaydoitrongpop_tt", data.data_thaydoitrongpop_tt()},
                        {"thaydoitrongpop_nd", data.data_thaydoitrongpop_nd()},
                        {"mucdichvaopop", data.data_mucdichvaopop()},
                        {"mota", data.data_mota()},
                        {"nguoidicung", std::move(partners)}};
}

ordered_json entryObject(const DiaryRecord& diary) {
    DiaryData empty;
    // An entry without content is sent with that of a default DiaryData, so the "data" key is
    // present either way.
    const DiaryData& data = diary.d_data() ? *diary.d_data() : empty;
    return ordered_json{{"popName", diary.d_popName()},
                        {"branchId", keptKind(diary.d_branchId(), diary.d_branchIdValue())},
                        {"diaryId", keptKind(diary.d_Id(), diary.d_IdValue())},
                        {"data", JSONWriter::compact().stringWithObject(contentObject(data))}};
}

std::string entryBody(const DiaryRecord& diary) { return JSONWriter::compact().stringWithObject(entryObject(diary)); }

std::shared_ptr<PartnerRecord> readPartner(const json& object) {
    auto partner = std::make_shared<PartnerRecord>();
    partner->setP_ten(valueText(object, "ten"));
    partner->setP_donvi(valueText(object, "donvi"));
    return partner;
}

// The result is never null: content that is missing, unparsable or not an object yields a default
// DiaryData.
std::shared_ptr<DiaryData> readContent(const json& value) {
    auto data = std::make_shared<DiaryData>();
    json content;
    if (value.is_object()) content = value;
    else if (value.is_string())
        content = JSONReader().objectWithString(value.get<std::string>()).value_or(json());
    if (!content.is_object()) return data;
    data->setData_mota(valueText(content, "mota"));
    data->setData_mucdichvaopop(valueText(content, "mucdichvaopop"));
    data->setData_tanggiamvattu_nd(valueText(content, "tanggiamvattu_nd"));
    data->setData_tanggiamvattu_tt(valueText(content, "tanggiamvattu_tt"));
    data->setData_thaydoitrongpop_nd(valueText(content, "thaydoitrongpop_nd"));
    data->setData_thaydoitrongpop_tt(valueText(content, "thaydoitrongpop_tt"));
    std::vector<std::shared_ptr<PartnerRecord>> partners;
    // A missing or non-array list leaves no companions, and elements that are not objects are
    // skipped.
    if (auto list = content.find("nguoidicung"); list != content.end() && list->is_array())
        for (const auto& element : *list)
            if (element.is_object()) partners.push_back(readPartner(element));
    data->setData_arrPartner(std::move(partners));
    return data;
}

}  // namespace DiaryJSON
