/*
 * Builds typed records from JSON answers that have already been parsed. Each parser allocates a
 * new record and copies named members into it through ParseRecord::text, so how a value becomes
 * text is settled in one place and no number, date or coordinate is interpreted here. Menus are
 * the one nested case: the raw sub-list is stored first and then walked with forEachObject to
 * build the child records. The parsers keep no state between calls; the only shared object is a
 * constant null JSON value that stands in for an absent sub-menu.
 */
#include "objects/ParseRecord.h"

#include <nlohmann/json.hpp>

#include "foundation/records/RecordReaders.h"

using nlohmann::json;

namespace {
// Gives rawSubMenu something to refer to when no list was stored. The value is a function-local
// static because a reference to a temporary would dangle; its initialization is thread-safe. A
// default-constructed json is null, not an empty array, so forEachObject makes no calls on it.
const json& emptyJson() {
    static const json empty;
    return empty;
}
}  // namespace

// ==== MenuRecord =============================================================

MenuRecord::MenuRecord() = default;

// Can be called before any list is set. Otherwise the reference points into the stored copy, so
// don't hold it across a later setRawSubMenu, which may free that copy.
const json& MenuRecord::rawSubMenu() const { return rawSubMenu_ ? *rawSubMenu_ : emptyJson(); }

// Copies the whole list, so the record does not depend on the lifetime of the answer tree it came
// from.
void MenuRecord::setRawSubMenu(const json& list) { rawSubMenu_ = std::make_shared<json>(list); }

// ==== HambeTCInfoModel =======================================================

std::shared_ptr<HambeTCInfoModel> HambeTCInfoModel::pasreDataWithDictionary(const json& dictionary) {
    auto model = std::make_shared<HambeTCInfoModel>();
    // A value that is not an object still yields a non-null model, with no setter called. Callers
    // therefore can't use a null check to detect a bad answer.
    if (!dictionary.is_object()) return model;
    // These keys start with a small letter, unlike "Name" or "Address" in most parsers below. JSON
    // member names are case-sensitive, so the spellings are not interchangeable.
    model->setName(ParseRecord::text(dictionary, "name"));
    model->setPlan(ParseRecord::text(dictionary, "plan"));
    model->setShape(ParseRecord::text(dictionary, "shape"));
    model->setMaterial(ParseRecord::text(dictionary, "material"));
    model->setSize(ParseRecord::text(dictionary, "size"));
    model->setStatus(ParseRecord::text(dictionary, "status"));
    model->setOwner(ParseRecord::text(dictionary, "owner"));
    model->setAddress(ParseRecord::text(dictionary, "address"));
    return model;
}

// ==== ParseRecord ============================================================

std::string ParseRecord::text(const json& dictionary, const std::string& key) {
    // The field reads in this file pass through here, so a change in this conversion shows up in
    // all the record types at once.
    return RecordReaders::valueText(dictionary, key);
}

// Calls `body` synchronously and in list order, which lets callers capture locals by reference.
// Elements that are not objects are skipped silently: [{"SubID":"1"}, null, {"SubID":"2"}] gives
// two calls, so results may be fewer than the list's size.
void ParseRecord::forEachObject(const json& list, const std::function<void(const json&)>& body) {
    // Needed because a range-for over a JSON object would visit its member values, and over a
    // scalar the scalar itself, instead of doing nothing.
    if (!list.is_array()) return;
    for (const auto& element : list) {
        if (element.is_object()) body(element);
    }
}

// Keeps the sub-menu both raw and parsed. With "SubMenu" [{"SubID":"31"}, 5] the raw list has two
// elements and m_SubMenu one, so an index into one is not valid for the other.
std::shared_ptr<MenuRecord> ParseRecord::parseMenuRecord(const json& element) {
    auto menu = std::make_shared<MenuRecord>();
    menu->setM_Id(text(element, "ParentID"));
    menu->setM_Icon(text(element, "Icon"));
    menu->setM_Menuname(text(element, "ParentMenuName"));
    // The contains check must come before the lookup: on a const json, operator[] with a missing
    // key is undefined behaviour, not an insertion.
    if (element.is_object() && element.contains("SubMenu")) menu->setRawSubMenu(element["SubMenu"]);
    std::vector<std::shared_ptr<MenuRecord>> subMenu;
    forEachObject(menu->rawSubMenu(), [&](const json& sub) { subMenu.push_back(parseSubMenuRecord(sub)); });
    menu->setM_SubMenu(std::move(subMenu));
    return menu;
}

// Does not look for a further "SubMenu", so the menu tree ends at two levels, however deep the
// answer is.
std::shared_ptr<MenuRecord> ParseRecord::parseSubMenuRecord(const json& element) {
    auto menu = std::make_shared<MenuRecord>();
    menu->setM_Id(text(element, "SubID"));
    menu->setM_Icon(text(element, "Icon"));
    menu->setM_Menuname(text(element, "SubMenuName"));
    return menu;
}

// The port totals stay text and may be "", so code that calculates with them must convert and
// handle the empty case. "LatLng" is likewise left unsplit.
std::shared_ptr<ObjectRecord> ParseRecord::parseObjectRecord(const json& d) {
    auto r = std::make_shared<ObjectRecord>();
    r->setO_ID(text(d, "ID"));
    r->setO_Name(text(d, "Name"));
    r->setO_Type(text(d, "Type"));
    r->setO_CabType(text(d, "CabType"));
    r->setO_LatLng(text(d, "LatLng"));
    r->setO_PortTotal(text(d, "PortTotal"));
    r->setO_PortFree(text(d, "PortFree"));
    r->setO_Spliter(text(d, "Spliter"));
    return r;
}

// The two cable ends are read through mirrored "Head..." and "Tail..." keys. A property added for
// one end usually needs its twin.
std::shared_ptr<CableLineRecord> ParseRecord::parseCableLineRecord(const json& d) {
    auto r = std::make_shared<CableLineRecord>();
    r->setC_CableID(text(d, "CableID"));
    r->setC_Name(text(d, "Name"));
    r->setC_CabType(text(d, "CabType"));
    r->setC_CableLatLng(text(d, "CableLatLng"));
    r->setC_HeadID(text(d, "HeadID"));
    r->setC_HeadLatLng(text(d, "HeadLatLng"));
    r->setC_HeadPoint(text(d, "HeadPoint"));
    r->setC_HeadSpliter(text(d, "HeadSpliter"));
    r->setC_HeadType(text(d, "HeadType"));
    r->setC_TailID(text(d, "TailID"));
    r->setC_TailLatLng(text(d, "TailLatLng"));
    r->setC_TailPoint(text(d, "TailPoint"));
    r->setC_TailSpliter(text(d, "TailSpliter"));
    r->setC_TailType(text(d, "TailType"));
    return r;
}

// The keys mix "p" and "Sump" prefixes and must be kept letter for letter; a tidied spelling would
// simply read as "" with no error.
std::shared_ptr<TDPonRecord> ParseRecord::parseTDPonRecord(const json& d) {
    auto r = std::make_shared<TDPonRecord>();
    r->setTdp_Name(text(d, "Name"));
    r->setTdp_Plans(text(d, "Plans"));
    r->setTdp_pPortLevel2UsedCon(text(d, "pPortLevel2UsedCon"));
    r->setTdp_SumpPortLevel2FeeCon(text(d, "SumpPortLevel2FeeCon"));
    r->setTdp_SumpPortLevel2Maintain(text(d, "SumpPortLevel2Maintain"));
    r->setTdp_SumpPortLevel2Bad(text(d, "SumpPortLevel2Bad"));
    r->setTdp_pPortKhaDung(text(d, "pPortKhaDung"));
    r->setTdp_Sump_BoChia1(text(d, "Sump_BoChia1"));
    r->setTdp_Sump_BoChia2(text(d, "Sump_BoChia2"));
    r->setTdp_Address(text(d, "Address"));
    return r;
}

// "SumpPortLevel1" and "SumpLevel1" differ only by "Port" but fill separate fields.
std::shared_ptr<TCPonRecord> ParseRecord::parseTCPonRecord(const json& d) {
    auto r = std::make_shared<TCPonRecord>();
    r->setTcp_Name(text(d, "Name"));
    r->setTcp_Plans(text(d, "Plans"));
    r->setTcp_SumpPortLevel1(text(d, "SumpPortLevel1"));
    r->setTcp_pPortLevel1UsedCon(text(d, "pPortLevel1UsedCon"));
    r->setTcp_SumpPortLevel1FeeCon(text(d, "SumpPortLevel1FeeCon"));
    r->setTcp_SumpPortLevel1Maintain(text(d, "SumpPortLevel1Maintain"));
    r->setTcp_SumpLevel1(text(d, "SumpLevel1"));
    r->setTcp_SumpLevel2(text(d, "SumpLevel2"));
    r->setTcp_Address(text(d, "Address"));
    return r;
}

// Close to parseTCRecord, but the capacity and used-port keys differ and only this one reads
// "PortKhaDung".
std::shared_ptr<TDRecord> ParseRecord::parseTDRecord(const json& d) {
    auto r = std::make_shared<TDRecord>();
    r->setTd_Name(text(d, "Name"));
    r->setTd_Capacity(text(d, "Capacity"));
    r->setTd_Branch(text(d, "Branch"));
    r->setTd_UsedPort(text(d, "UsedPort"));
    r->setTd_BadPort(text(d, "BadPort"));
    r->setTd_DiedPort(text(d, "DiedPort"));
    r->setTd_FreePort(text(d, "FreePort"));
    r->setTd_MaintainPort(text(d, "MaintainPort"));
    r->setTd_PortKhaDung(text(d, "PortKhaDung"));
    r->setTd_Length(text(d, "Length"));
    r->setTd_Address(text(d, "Address"));
    return r;
}

// Takes "TongCapGoc" and "TongUsePort" where parseTDRecord takes "Capacity" and "UsedPort", so the
// two can't share one key list.
std::shared_ptr<TCRecord> ParseRecord::parseTCRecord(const json& d) {
    auto r = std::make_shared<TCRecord>();
    r->setTc_Name(text(d, "Name"));
    r->setTc_TongCapGoc(text(d, "TongCapGoc"));
    r->setTc_Branch(text(d, "Branch"));
    r->setTc_TongUsePort(text(d, "TongUsePort"));
    r->setTc_BadPort(text(d, "BadPort"));
    r->setTc_DiedPort(text(d, "DiedPort"));
    r->setTc_FreePort(text(d, "FreePort"));
    r->setTc_MaintainPort(text(d, "MaintainPort"));
    r->setTc_Length(text(d, "Length"));
    r->setTc_Address(text(d, "Address"));
    return r;
}

// Counts are copied, not derived from each other. With "Capacity" 64, "UsedPort" 40 and no
// "FreePort", the free count is "", not "24".
std::shared_ptr<PopRecord> ParseRecord::parsePopRecord(const json& d) {
    auto r = std::make_shared<PopRecord>();
    r->setP_Name(text(d, "Name"));
    r->setP_Branch(text(d, "Branch"));
    r->setP_Capacity(text(d, "Capacity"));
    r->setP_UsedPort(text(d, "UsedPort"));
    r->setP_BadPort(text(d, "BadPort"));
    r->setP_DiedPort(text(d, "DiedPort"));
    r->setP_FreePort(text(d, "FreePort"));
    r->setP_MaintainPort(text(d, "MaintainPort"));
    r->setP_DSLam(text(d, "DSLam"));
    r->setP_UsedSlot(text(d, "UsedSlot"));
    r->setP_ALC(text(d, "ALC"));
    r->setP_SLC(text(d, "SLC"));
    r->setP_ELC(text(d, "ELC"));
    r->setP_VLC(text(d, "VLC"));
    r->setP_FreeSlot(text(d, "FreeSlot"));
    r->setP_Address(text(d, "Address"));
    return r;
}

// The port keys put "Port" first ("PortFree", "PortDied"), the reverse of "FreePort" and
// "DiedPort" in the parsers above.
std::shared_ptr<ManchonRecord> ParseRecord::parseManchonRecord(const json& d) {
    auto r = std::make_shared<ManchonRecord>();
    r->setM_Name(text(d, "Name"));
    r->setM_Length(text(d, "Length"));
    r->setM_Capacity(text(d, "Capacity"));
    r->setM_PortFree(text(d, "PortFree"));
    r->setM_PortDied(text(d, "PortDied"));
    r->setM_PortFail(text(d, "PortFail"));
    r->setM_Dateuse(text(d, "Dateuse"));
    r->setM_Address(text(d, "Address"));
    return r;
}

// "Length" is read on its own and is not checked against the start and end counts.
std::shared_ptr<CableHaTangRecord> ParseRecord::parseCableHaTangRecord(const json& d) {
    auto r = std::make_shared<CableHaTangRecord>();
    r->setCht_Name(text(d, "Name"));
    r->setCht_Code(text(d, "Code"));
    r->setCht_Plans(text(d, "Plans"));
    r->setCht_HeadPoint(text(d, "HeadPoint"));
    r->setCht_TailPoint(text(d, "TailPoint"));
    r->setCht_Capacity(text(d, "Capacity"));
    r->setCht_Length(text(d, "Length"));
    r->setCht_EndCountCable(text(d, "EndCountCable"));
    r->setCht_StartCountCable(text(d, "StartCountCable"));
    r->setCht_ManagerUnit(text(d, "ManagerUnit"));
    r->setCht_Method(text(d, "Method"));
    return r;
}

// Keys here begin with a small letter, including "oDCCableType". The creation date is kept as the
// text received.
std::shared_ptr<CableNgamRecord> ParseRecord::parseCableNgamRecord(const json& d) {
    auto r = std::make_shared<CableNgamRecord>();
    r->setCableN_name(text(d, "name"));
    r->setCableN_headPoint(text(d, "headPoint"));
    r->setCableN_tailPoint(text(d, "tailPoint"));
    r->setCableN_length(text(d, "length"));
    r->setCableN_oDCCableType(text(d, "oDCCableType"));
    r->setCableN_createDate(text(d, "createDate"));
    r->setCableN_createBy(text(d, "createBy"));
    return r;
}

std::shared_ptr<ContractRecord> ParseRecord::parseContractRecord(const json& d) {
    auto r = std::make_shared<ContractRecord>();
    r->setContractID(text(d, "contractID"));
    r->setContractName(text(d, "contractName"));
    r->setCabType(text(d, "cabType"));
    r->setODCCable(text(d, "oDCCable"));
    r->setCustomerName(text(d, "customerName"));
    r->setAddress(text(d, "address"));
    r->setLatLng(text(d, "latLng"));
    return r;
}

// Uses "latlng" in small letters, whereas parseContractRecord reads "latLng"; each follows its own
// answer.
std::shared_ptr<ContainerStationRecord> ParseRecord::parseContainerStationRecord(const json& d) {
    auto r = std::make_shared<ContainerStationRecord>();
    r->setCont_id(text(d, "id"));
    r->setCont_name(text(d, "name"));
    r->setCont_description(text(d, "description"));
    r->setCont_latlng(text(d, "latlng"));
    r->setCont_address(text(d, "address"));
    r->setCont_starNumber(text(d, "starNumber"));
    return r;
}

std::shared_ptr<ListNameRingTrucRecord> ParseRecord::parseListNameRingTrucRecord(const json& d) {
    auto r = std::make_shared<ListNameRingTrucRecord>();
    r->setL_ID(text(d, "ID"));
    r->setL_Name(text(d, "Name"));
    return r;
}

// "RowCount" and "RowTotal" are stored in each row rather than beside the list, so a page without
// rows gives the caller neither figure.
std::shared_ptr<RouterCableByIDRecord> ParseRecord::parseRouterCableByIDRecord(const json& d) {
    auto r = std::make_shared<RouterCableByIDRecord>();
    r->setR_CableID(text(d, "CableID"));
    r->setR_CableLatLng(text(d, "CableLatLng"));
    r->setR_CableName(text(d, "CableName"));
    r->setR_Color(text(d, "Color"));
    r->setR_HeadID(text(d, "HeadID"));
    r->setR_HeadLatLng(text(d, "HeadLatLng"));
    r->setR_HeadPoint(text(d, "HeadPoint"));
    r->setR_HeadType(text(d, "HeadType"));
    r->setR_Layer(text(d, "Layer"));
    r->setR_RowCount(text(d, "RowCount"));
    r->setR_RowTotal(text(d, "RowTotal"));
    r->setR_Size(text(d, "Size"));
    r->setR_TailID(text(d, "TailID"));
    r->setR_TailLatLng(text(d, "TailLatLng"));
    r->setR_TailPoint(text(d, "TailPoint"));
    r->setR_TailType(text(d, "TailType"));
    return r;
}

// Rows of GetDeviceRouteCable, carrying the same two row figures as parseRouterCableByIDRecord.
std::shared_ptr<DeviceRouteCableRecord> ParseRecord::parseDeviceRouteCableRecord(const json& d) {
    auto r = std::make_shared<DeviceRouteCableRecord>();
    r->setD_ID(text(d, "ID"));
    r->setD_LatLng(text(d, "LatLng"));
    r->setD_Name(text(d, "Name"));
    r->setD_Rowcount(text(d, "RowCount"));
    r->setD_RowTotal(text(d, "RowTotal"));
    r->setD_Type(text(d, "Type"));
    return r;
}

std::shared_ptr<RouteCableInfoRecord> ParseRecord::parseRouteCableInfoRecord(const json& d) {
    auto r = std::make_shared<RouteCableInfoRecord>();
    r->setR_Capacity(text(d, "Capacity"));
    r->setR_Code(text(d, "Code"));
    r->setR_EndDeviceName(text(d, "EndDeviceName"));
    r->setR_EndLength(text(d, "EndLength"));
    r->setR_Length(text(d, "Length"));
    r->setR_ManagerUnit(text(d, "ManagerUnit"));
    r->setR_Name(text(d, "Name"));
    r->setR_StartLength(text(d, "StartLength"));
    r->setR_StartdeviceName(text(d, "StartdeviceName"));
    r->setR_Type(text(d, "Type"));
    return r;
}

std::shared_ptr<PillarRouteCableInfoRecordNew> ParseRecord::parsePillarRouteCableInfoRecord(const json& d) {
    auto r = std::make_shared<PillarRouteCableInfoRecordNew>();
    r->setP_Code(text(d, "Code"));
    r->setP_Equipment(text(d, "Equipment"));
    r->setP_ManagerUnit(text(d, "ManagerUnit"));
    r->setP_Name(text(d, "Name"));
    r->setP_ReserveA(text(d, "ReserveA"));
    r->setP_ReserveB(text(d, "ReserveB"));
    r->setP_Status(text(d, "Status"));
    return r;
}

std::shared_ptr<DeviceRouteCableInfoRecordNew> ParseRecord::parseDeviceRouteCableInfoRecord(const json& d) {
    auto r = std::make_shared<DeviceRouteCableInfoRecordNew>();
    r->setDr_Name(text(d, "Name"));
    r->setDr_Address(text(d, "Address"));
    r->setDr_BranchName(text(d, "BranchName"));
    r->setDr_Capacity(text(d, "Capacity"));
    r->setDr_Code(text(d, "Code"));
    r->setDr_ManagerUnit(text(d, "ManagerUnit"));
    return r;
}

// Serves both GetCoreRouteCableInfo and GetCoreCableInfo, so a key changed for one answer changes
// the reading of the other.
std::shared_ptr<CoreRouteCableRecord> ParseRecord::parseCoreRouteCableRecord(const json& d) {
    auto r = std::make_shared<CoreRouteCableRecord>();
    r->setC_CoreID(text(d, "CoreID"));
    r->setC_Core(text(d, "Core"));
    r->setC_EndCore(text(d, "EndCore"));
    r->setC_EndDeviceName(text(d, "EndDeviceName"));
    r->setC_CableName(text(d, "CableName"));
    r->setC_Purpose(text(d, "Purpose"));
    r->setC_pStatus(text(d, "pStatus"));
    r->setC_StartCore(text(d, "StartCore"));
    r->setC_StartDeviceName(text(d, "StartDeviceName"));
    return r;
}

// Measurements stay text: a loss sent as the string "0.35" is stored as "0.35", with no unit or
// rounding applied.
std::shared_ptr<CableStarRateRecord> ParseRecord::parseCableStarRateRecord(const json& d) {
    auto r = std::make_shared<CableStarRateRecord>();
    r->setStarNumber(text(d, "starNumber"));
    r->setStarLength(text(d, "starLength"));
    r->setStarAverageLoss(text(d, "starAverageLoss"));
    r->setStarAvailability(text(d, "starAvailability"));
    return r;
}

std::shared_ptr<NgoaiViTDRecord> ParseRecord::parseNgoaiViTDRecord(const json& d) {
    auto r = std::make_shared<NgoaiViTDRecord>();
    r->setBtnv_td_Address(text(d, "address"));
    r->setBtnv_td_IDTru(text(d, "idTru"));
    r->setBtnv_td_AddressTru(text(d, "addressTru"));
    r->setBtnv_td_LatLng(text(d, "latlng"));
    r->setBtnv_td_CabType(text(d, "cabType"));
    r->setBtnv_td_TDName(text(d, "tdName"));
    return r;
}

// The status is stored as received; giving it a meaning is left to the code that uses the record.
std::shared_ptr<PortPonRecord> ParseRecord::parsePortPonRecord(const json& d) {
    auto r = std::make_shared<PortPonRecord>();
    r->setP_portID(text(d, "PortID"));
    r->setP_portNum(text(d, "PortNum"));
    r->setP_portStatus(text(d, "PortStatus"));
    r->setP_contractName(text(d, "ContractName"));
    return r;
}

// Field and key names diverge here: splitName comes from "DeviceName", and the key
// "UpLinkODCCableType" has a capital L that the property lacks.
std::shared_ptr<TDUpLinkRecord> ParseRecord::parseTDUpLinkRecord(const json& d) {
    auto r = std::make_shared<TDUpLinkRecord>();
    r->setSplitName(text(d, "DeviceName"));
    r->setCapacity(text(d, "Capacity"));
    r->setLevel(text(d, "Level"));
    r->setTechnology(text(d, "Technology"));
    r->setUplinkODCCableType(text(d, "UpLinkODCCableType"));
    return r;
}

// One record type serves several kinds of choice, so the caller names the key for the label.
// {"ID":"7","Port":"12"} read with "Port" gives name "12"; read with "Name" it gives "" while the
// id is still "7", so a wrong key shows up only as a blank label. The extra parameter must be
// bound, for example in a lambda, where a one-argument parser is expected.
std::shared_ptr<BookPortRecord> ParseRecord::parseBookPortRecord(const json& d, const std::string& nameKey) {
    auto r = std::make_shared<BookPortRecord>();
    r->setLbl_objID(text(d, "ID"));
    r->setLbl_objName(text(d, nameKey));
    return r;
}
