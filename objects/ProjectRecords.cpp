/*
 * Reads JSON dictionaries into id/name items and project points, and keeps the id/name items in
 * the user defaults as keyed archives. A single item goes through VeveHelper once its class is
 * registered with the archiver. A list takes another path: ProjectObjRecordList nests one archive
 * per element inside the list's own archive, and loadDataArrayWithKey opens the two layers in
 * reverse and rebuilds the elements itself. Writer and reader agree only through key strings and
 * class names, so both sides must change together.
 */
#include "objects/ProjectRecords.h"

#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "foundation/requests/NSDictionary.h"
#include "foundation/records/RecordReaders.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/core/Foundation.h"

using nlohmann::json;
using RecordReaders::valueText;

namespace {

// Written into the list's archive and compared on loading; data stored under another class name
// loads as an empty list.
constexpr const char* kListClassName = "NSArray";

// The search resumes at the place of the erased part, so adjacent repeats go too: "a\r\n\r\nb"
// becomes "ab". The part must not be empty, because find would then match at the same place
// forever.
std::string removeAll(std::string text, const std::string& part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

// Only spaces and tabs go; line breaks stay. "(10.5, 106.7)" becomes "(10.5,106.7)".
std::string withoutBlanks(std::string text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\t') out += c;
    }
    return out;
}

// A list of records as one archive: "NS.count" and, per element, the
// element's own archive as text under "NS.object.<index>".
class ProjectObjRecordList : public NSCoding {
public:
    explicit ProjectObjRecordList(const std::vector<std::shared_ptr<ProjectObjRecord>>& list) : list_(list) {}
    std::string archiveClassName() const override { return kListClassName; }
    void encodeWithCoder(NSCoder& coder) const override {
        coder.encodeInteger(static_cast<int64_t>(list_.size()), "NS.count");
        for (size_t i = 0; i < list_.size(); ++i) {
            auto data = NSKeyedArchiver::archivedDataWithRootObject(list_[i].get());
            coder.encodeObject(std::string(data.begin(), data.end()), "NS.object." + std::to_string(i));
        }
    }

private:
    // A reference, not a copy: the caller's vector must outlive this wrapper, which holds in
    // saveDataDefauldWithArray, where both last until the call returns.
    const std::vector<std::shared_ptr<ProjectObjRecord>>& list_;
};

}  // namespace

// ==== Readers ================================================================

std::shared_ptr<ProjectObjRecord> ProjectObjRecord::parseWithKeys(const json& dictionary, const std::string& idKey,
                                                                  const std::string& nameKey) {
    auto record = std::make_shared<ProjectObjRecord>();
    record->setP_ID(valueText(dictionary, idKey));
    record->setP_Name(valueText(dictionary, nameKey));
    return record;
}

std::shared_ptr<ProjectObjRecord> ProjectObjRecord::parseBranchListRecord(const json& dictionary) {
    return parseWithKeys(dictionary, "ID", "BranchName");
}

std::shared_ptr<ProjectObjRecord> ProjectObjRecord::pasreDistricListRecord(const json& dictionary) {
    return parseWithKeys(dictionary, "id", "name");
}

std::shared_ptr<ProjectObjRecord> ProjectObjRecord::pasreDataForAgencyWithDictionary(const json& dictionary) {
    return parseWithKeys(dictionary, "id", "name");
}

std::shared_ptr<ProjectObjRecord> ProjectObjRecord::pasreDataKPIListRecord(const json& dictionary) {
    auto record = parseWithKeys(dictionary, "ID", "Name");
    // Only the exact pair goes, with nothing put in its place: "Line\r\nwork" becomes "Linework",
    // while a lone "\n" stays.
    record->setP_Name(removeAll(record->p_Name(), "\r\n"));
    record->setWorkNumTitle(valueText(dictionary, "workNumTitle"));
    record->setWorkloadNumTitle(valueText(dictionary, "workloadNumTitle"));
    return record;
}

// ==== Archiving ==============================================================

void ProjectObjRecord::encodeWithCoder(NSCoder& coder) const {
    coder.encodeObject(p_ID(), "p_ID");
    coder.encodeObject(p_Name(), "p_Name");
    coder.encodeObject(workNumTitle(), "workNumTitle");
    coder.encodeObject(workloadNumTitle(), "workloadNumTitle");
}

std::shared_ptr<ProjectObjRecord> ProjectObjRecord::initWithCoder(const NSCoder& coder) {
    auto record = std::make_shared<ProjectObjRecord>();
    // The keys must match those in encodeWithCoder. A key absent from the archive gives "" instead
    // of failing the record, so an archive without the captions still loads.
    record->setP_ID(coder.decodeObjectForKey("p_ID").value_or(""));
    record->setP_Name(coder.decodeObjectForKey("p_Name").value_or(""));
    record->setWorkNumTitle(coder.decodeObjectForKey("workNumTitle").value_or(""));
    record->setWorkloadNumTitle(coder.decodeObjectForKey("workloadNumTitle").value_or(""));
    return record;
}

void ProjectObjRecord::registerArchiveClass() {
    // saveCustomObject and loadCustomObjectWithKey both come through here first, and the once-flag
    // makes repeated or concurrent calls register a single time. loadDataArrayWithKey does without
    // it, since it checks the class name and calls initWithCoder directly.
    static std::once_flag once;
    std::call_once(once, [] {
        NSKeyedArchiver::registerClass(kArchiveClassName, [](const NSCoder& coder) { return initWithCoder(coder); });
    });
}

bool ProjectObjRecord::saveCustomObject(const std::shared_ptr<const ProjectObjRecord>& object,
                                        const std::string& key) {
    registerArchiveClass();
    return VeveHelper::saveCustomObject(object.get(), key);
}

std::shared_ptr<ProjectObjRecord> ProjectObjRecord::loadCustomObjectWithKey(const std::string& key) {
    registerArchiveClass();
    return VeveHelper::loadCustomObjectWithKey<ProjectObjRecord>(key);
}

bool ProjectObjRecord::saveDataDefauldWithArray(const std::vector<std::shared_ptr<ProjectObjRecord>>& list,
                                                const std::string& key) {
    ProjectObjRecordList archived(list);
    auto data = NSKeyedArchiver::archivedDataWithRootObject(&archived);
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // The stored shape is [{"$data": [byte, byte, ...]}], which loadDataArrayWithKey checks level
    // by level.
    defaults.setValue(key, json::array({json{{"$data", data}}}));
    return defaults.synchronize();
}

std::vector<std::shared_ptr<ProjectObjRecord>> ProjectObjRecord::loadDataArrayWithKey(const std::string& key) {
    std::vector<std::shared_ptr<ProjectObjRecord>> list;
    json stored;
    if (!NSUserDefaults::standardUserDefaults().valueForKey(key, stored)) return list;
    // The order matters: each test makes the next access valid. Indexing a non-array would throw,
    // and the mutable operator[] would add a missing element or key instead of reporting it.
    if (!stored.is_array() || stored.empty() || !stored[0].is_object() || !stored[0].contains("$data") ||
        !stored[0]["$data"].is_array()) {
        return list;
    }
    std::vector<uint8_t> data;
    for (const auto& byte : stored[0]["$data"]) {
        // One element that is not an integer rejects the whole list, because an archive with a
        // hole in it cannot be decoded. The cast keeps the low eight bits, so -1 reads as 255.
        if (!byte.is_number_integer()) return list;
        data.push_back(static_cast<uint8_t>(byte.get<int>()));
    }
    auto archive = NSKeyedArchiver::readArchive(data);
    if (!archive || archive->isNull || archive->className != kListClassName) return list;
    // A damaged count reads no further than the values stored.
    int64_t count = std::clamp<int64_t>(archive->coder.decodeIntegerForKey("NS.count"), 0,
                                        static_cast<int64_t>(archive->coder.valueCount()));
    for (int64_t i = 0; i < count; ++i) {
        auto text = archive->coder.decodeObjectForKey("NS.object." + std::to_string(i));
        if (!text) continue;
        auto element = NSKeyedArchiver::readArchive(std::vector<uint8_t>(text->begin(), text->end()));
        // Elements that cannot be read, hold nothing or have another class are skipped one by one,
        // so the result can be shorter than "NS.count" and later items move up.
        if (!element || element->isNull || element->className != kArchiveClassName) continue;
        list.push_back(initWithCoder(element->coder));
    }
    return list;
}

bool ProjectObjRecord::CheckValueModel() {
    // The first key without a loadable record ends the check; the loaded records themselves are
    // discarded.
    for (const char* key : {"tDBranchList", "TDDistrict", "projectList"}) {
        if (!loadCustomObjectWithKey(key)) return false;
    }
    return true;
}

// ==== ProjectObjectRecord ====================================================

std::shared_ptr<ProjectObjectRecord> ProjectObjectRecord::pasreDataWithDictionary(const json& d) {
    auto r = std::make_shared<ProjectObjectRecord>();
    r->setProobj_projectID(valueText(d, "projectId"));
    r->setProobj_projectName(valueText(d, "projectName"));
    r->setProobj_objectId(valueText(d, "objectId"));
    r->setProobj_type(valueText(d, "type"));
    r->setProobj_cabType(valueText(d, "cabType"));
    r->setProobj_tDName(valueText(d, "name"));
    r->setProobj_latlng(withoutBlanks(valueText(d, "latlng")));
    r->setProobj_address(valueText(d, "address"));
    r->setProobj_note(valueText(d, "note"));
    // The object test comes first because the index operator throws on a JSON value that is
    // neither an object nor null.
    if (d.is_object() && d.contains("images") && d["images"].is_array()) {
        std::string joined;
        for (const auto& image : d["images"]) {
            std::string key = image.is_string() ? image.get<std::string>()
                              : image.is_number() ? NSDictionary::numberText(image)
                                                  : std::string();
            // Elements that are neither text nor number became "" above and are dropped here with
            // the null markers. The comma is added only before a later kept key, so ["a", null,
            // "<null>", "b"] gives "a,b" with no empty slots.
            if (key.empty() || key == "<null>" || key == "(null)") continue;
            if (!joined.empty()) joined += ",";
            joined += key;
        }
        r->setProobj_images(joined);
    } else {
        // Covers an answer that already sends the keys as one text, and a missing value, which
        // gives "".
        r->setProobj_images(valueText(d, "images"));
    }
    r->setProobj_brandID(valueText(d, "branchId"));
    r->setProobj_districtID(valueText(d, "districtId"));
    r->setProobj_VNPTCompetitor(NSDictionary::tvl_integerForKey(d, "competitorsVNPT"));
    r->setProobj_ViettelCompetitor(NSDictionary::tvl_integerForKey(d, "competitorsViettel"));
    r->setProobj_SCTVCompetitor(NSDictionary::tvl_integerForKey(d, "competitorsSCTV"));
    r->setProobj_othersCompetitor(NSDictionary::tvl_integerForKey(d, "otherCompetitors"));
    r->setProobj_potentialCustomers(NSDictionary::tvl_integerForKey(d, "potentialCustomers"));
    r->setProobj_expectedLastmile(NSDictionary::tvl_integerForKey(d, "expectedLastmile"));
    r->setProobj_houseOver2M(NSDictionary::tvl_integerForKey(d, "houseOver2M"));
    r->setProobj_coffee_Res_Shop(NSDictionary::tvl_integerForKey(d, "coffeeRestaurantShop"));
    r->setProobj_school_Market_Hospital(NSDictionary::tvl_integerForKey(d, "schoolMarketHospital"));
    return r;
}

// ==== ItemRecord =============================================================

std::shared_ptr<ItemRecord> ItemRecord::parseDataWith(const json& dictionary) {
    auto item = std::make_shared<ItemRecord>();
    item->setI_Id(valueText(dictionary, "ID"));
    item->setI_Name(valueText(dictionary, "Name"));
    return item;
}
