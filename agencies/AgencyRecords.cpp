/*
 * Turns decoded JSON about agencies into model objects, keeps the user's agency permissions in an
 * archive, and converts the text forms of positions and image lists. The detail parser splits its
 * image text and hands the pieces to the image builder; imagesText joins links back into the same
 * semicolon form. Permissions travel through a coder under fixed string keys, and the archive
 * class has to be registered before a save or load. The AgencyStore functions read the saved
 * region and permission on each call and cache nothing here. The detail model shared between
 * screens sits in a ShareData slot.
 */
#include "agencies/AgencyRecords.h"

#include <cstdlib>
#include <mutex>

#include <nlohmann/json.hpp>

#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/requests/NSDictionary.h"
#include "objects/ProjectRecords.h"

using nlohmann::json;
using NSDictionary::tvl_integerForKey;
using NSDictionary::tvl_stringForKey;

namespace {

// Keeps empty pieces, so "a;;b" gives "a", "" and "b", and a trailing separator adds one empty
// piece at the end. Empty text still yields one empty piece, which is why the caller tests for
// empty text before splitting.
std::vector<std::string> splitAgencyText(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

// strtod's reading: leading blanks skipped, stops at the first character
// that cannot belong to a number, 0 when there is none.
double leadingNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

std::shared_ptr<DetailAgencyModel> DetailAgencyModel::pasreDataDetailWithDictionary(const json& d) {
    auto m = std::make_shared<DetailAgencyModel>();
    // Anything but an object, such as null or an array, is read as an empty object, so the caller
    // still gets a model rather than a null pointer. The conditional produces a temporary, which
    // this const reference keeps alive until the function returns.
    const json& dictionary = d.is_object() ? d : json::object();
    // The contract id serves as the model's id and is read as an integer here, whereas
    // ListAgencyMode reads the same key as text. Code that matches a list entry to its detail has
    // to convert one of them.
    m->setId(tvl_integerForKey(dictionary, "contractId"));
    m->setAddress(tvl_stringForKey(dictionary, "address"));
    m->setAgencyName(tvl_stringForKey(dictionary, "agencyName"));
    m->setBranchFullNameVN(tvl_stringForKey(dictionary, "branchFullNameVN"));
    m->setBranchId(tvl_integerForKey(dictionary, "branchId"));
    m->setBranchName(tvl_stringForKey(dictionary, "branchName"));
    m->setCodeContract(tvl_stringForKey(dictionary, "codeContract"));
    m->setDistrictId(tvl_integerForKey(dictionary, "districtId"));
    m->setDistrictName(tvl_stringForKey(dictionary, "districtName"));
    m->setProvinceName(tvl_stringForKey(dictionary, "provinceName"));
    m->setHomeNumber(tvl_stringForKey(dictionary, "homeNumber"));
    m->setLatlng1(tvl_stringForKey(dictionary, "latlng1"));
    m->setLatlng2(tvl_stringForKey(dictionary, "latlng2"));
    m->setLatlng3(tvl_stringForKey(dictionary, "latlng3"));
    m->setLegalType(tvl_integerForKey(dictionary, "legalType"));
    m->setLegalTypeName(tvl_stringForKey(dictionary, "legalTypeName"));
    m->setManagementOfAgency(tvl_stringForKey(dictionary, "managementOfAgency"));
    m->setMapImages(tvl_stringForKey(dictionary, "mapImages"));
    m->setRegionId(tvl_integerForKey(dictionary, "regionId"));
    m->setRegionName(tvl_stringForKey(dictionary, "regionName"));
    m->setStreetId(tvl_integerForKey(dictionary, "streetId"));
    m->setStreetName(tvl_stringForKey(dictionary, "streetName"));
    m->setWardId(tvl_integerForKey(dictionary, "wardId"));
    m->setWardName(tvl_stringForKey(dictionary, "wardName"));
    m->setTotalContractOfAgency(tvl_stringForKey(dictionary, "totalContractOfAgency"));
    // The key differs from the property name: the signing date is filled from
    // "dateCreateContract".
    m->setDateSignContract(tvl_stringForKey(dictionary, "dateCreateContract"));
    m->setUpdatedBy(tvl_stringForKey(dictionary, "updatedBy"));
    m->setUpdatedDate(tvl_stringForKey(dictionary, "updatedDate"));
    m->setCreatedBy(tvl_stringForKey(dictionary, "createdBy"));
    m->setCreatedDate(tvl_stringForKey(dictionary, "createdDate"));
    std::vector<std::string> ids;
    // With empty image text the split is skipped: ids stays empty, the check flag keeps its
    // default and the image list is set to empty.
    if (!m->mapImages().empty()) {
        ids = splitAgencyText(m->mapImages(), ';');
        m->setIsCheckImage(!ids.empty());
    }
    m->setImages(initDataImageResultWithArray(ids));
    return m;
}

// Keeps the order of the ids and numbers the names from 1, so "a;b" becomes "a" with "image1" and
// "b" with "image2". An empty id is not skipped and uses up a number.
std::vector<std::shared_ptr<ImageResult>> DetailAgencyModel::initDataImageResultWithArray(
    const std::vector<std::string>& ids) {
    std::vector<std::shared_ptr<ImageResult>> images;
    for (size_t i = 0; i < ids.size(); ++i)
        images.push_back(ImageResult::parseDataWithImgLink(ids[i], "image" + std::to_string(i + 1)));
    return images;
}

std::shared_ptr<ListAgencyMode> ListAgencyMode::pasreListAgencylWithDictionary(const json& d) {
    auto m = std::make_shared<ListAgencyMode>();
    const json& dictionary = d.is_object() ? d : json::object();
    // The id stays text here, as getListAgnecy also takes its ids as strings.
    m->setID(tvl_stringForKey(dictionary, "contractId"));
    m->setLatlng1(tvl_stringForKey(dictionary, "latlng1"));
    m->setCodeContract(tvl_stringForKey(dictionary, "codeContract"));
    m->setContractName(tvl_stringForKey(dictionary, "contractName"));
    return m;
}

std::shared_ptr<AgencyPermissionModel> AgencyPermissionModel::pasreListAgencylWithDictionary(const json& d) {
    auto m = std::make_shared<AgencyPermissionModel>();
    const json& dictionary = d.is_object() ? d : json::object();
    m->setUserId(tvl_stringForKey(dictionary, "userId"));
    m->setIsView(tvl_stringForKey(dictionary, "isView"));
    m->setIsAdd(tvl_stringForKey(dictionary, "isAdd"));
    m->setIsDel(tvl_stringForKey(dictionary, "isDel"));
    m->setIsUpdate(tvl_stringForKey(dictionary, "isUpdate"));
    return m;
}

// These keys are the stored format: initWithCoder must use the same ones, and renaming a key makes
// values archived earlier read back as empty.
void AgencyPermissionModel::encodeWithCoder(NSCoder& coder) const {
    coder.encodeObject(userId(), "userId");
    coder.encodeObject(isView(), "isView");
    coder.encodeObject(isAdd(), "isAdd");
    coder.encodeObject(isDel(), "isDel");
    coder.encodeObject(isUpdate(), "isUpdate");
}

// A key absent from the archive becomes an empty string, so an archive lacking a field still
// loads.
std::shared_ptr<AgencyPermissionModel> AgencyPermissionModel::initWithCoder(const NSCoder& coder) {
    auto m = std::make_shared<AgencyPermissionModel>();
    m->setUserId(coder.decodeObjectForKey("userId").value_or(""));
    m->setIsView(coder.decodeObjectForKey("isView").value_or(""));
    m->setIsAdd(coder.decodeObjectForKey("isAdd").value_or(""));
    m->setIsDel(coder.decodeObjectForKey("isDel").value_or(""));
    m->setIsUpdate(coder.decodeObjectForKey("isUpdate").value_or(""));
    return m;
}

// Maps the archive's class name to the function that rebuilds the object. Both save and load come
// through here, and call_once keeps the registration to a single run even when threads arrive
// together.
void AgencyPermissionModel::registerArchiveClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        NSKeyedArchiver::registerClass(kArchiveClassName, [](const NSCoder& coder) { return initWithCoder(coder); });
    });
}

// Stores the object passed in, not the one the method is called on.
bool AgencyPermissionModel::saveAgencyPermission(const std::shared_ptr<const AgencyPermissionModel>& object,
                                                 const std::string& Key) const {
    registerArchiveClass();
    return VeveHelper::saveCustomObject(object.get(), Key);
}

std::shared_ptr<AgencyPermissionModel> AgencyPermissionModel::loadAgencyPermissionWithKey(const std::string& key) {
    registerArchiveClass();
    return VeveHelper::loadCustomObjectWithKey<AgencyPermissionModel>(key);
}

namespace AgencyStore {

std::shared_ptr<ProjectObjRecord> region() {
    ProjectObjRecord::registerArchiveClass();
    return ProjectObjRecord::loadCustomObjectWithKey(AgencyKeys::kRegions);
}

// No saved region gives nullopt, which callers can tell apart from a saved region whose id is
// empty.
std::optional<std::string> regionId() {
    auto record = region();
    if (!record) return std::nullopt;
    return record->p_ID();
}

std::shared_ptr<AgencyPermissionModel> permission() {
    return AgencyPermissionModel::loadAgencyPermissionWithKey(AgencyKeys::kPermission);
}

// Drops every parenthesis, then cuts at the first comma: "(10.5,106.5)" becomes "10.5,106.5" and
// gives latitude 10.5 and longitude 106.5. Only a missing comma gives nullopt; a part with no
// leading number reads as 0. Text after the second number, such as a further comma, is ignored.
std::optional<CLLocationCoordinate2D> positionOfText(const std::string& text) {
    std::string bare;
    for (char c : text)
        if (c != '(' && c != ')') bare += c;
    size_t comma = bare.find(',');
    if (comma == std::string::npos) return std::nullopt;
    return CLLocationCoordinate2DMake(leadingNumber(bare.substr(0, comma)), leadingNumber(bare.substr(comma + 1)));
}

// Writes the form positionOfText reads, latitude first, with 14 decimals: 10.5 and 106.5 become
// "(10.50000000000000,106.50000000000000)". Coordinates in degrees fit the buffer easily.
std::string textOfPosition(double latitude, double longitude) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.14f,%.14f)", latitude, longitude);
    return buffer;
}

// Null entries and empty links are left out, and the separator goes in only once text has content,
// so links "a", "" and "c" give "a;c" with no stray semicolon. No usable link gives an empty
// string, which the detail parser treats as having no images.
std::string imagesText(const std::vector<std::shared_ptr<ImageResult>>& images) {
    std::string text;
    for (const auto& image : images) {
        if (!image || image->imgLink().empty()) continue;
        text += (text.empty() ? "" : ";") + image->imgLink();
    }
    return text;
}

}  // namespace AgencyStore

// ==== Registry slot ===========================================================

#include "foundation/registries/ShareData.h"

// The slot is picked by type alone, so all users of DetailAgencyModel share one entry and a later
// set replaces what they read.
std::shared_ptr<DetailAgencyModel> ShareData::detailAgencyModel() { return shared<DetailAgencyModel>(); }

void ShareData::setDetailAgencyModel(std::shared_ptr<DetailAgencyModel> model) { setShared(std::move(model)); }
