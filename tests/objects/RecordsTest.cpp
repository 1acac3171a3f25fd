// Records and parsers of the object service client, from realistic answers.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/requests/ListBudget.h"
#include "objects/MapRecord.h"
#include "objects/ParseRecord.h"
#include "objects/ProjectRecords.h"
#include "platform/core/Foundation.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// The records a list answer's reader makes of the list, as when it was read
// whole (within the budget).
template <class Record>
std::vector<std::shared_ptr<Record>> recordsOfList(const json& list,
                                                   std::function<std::shared_ptr<Record>(const json&)> parser) {
    ListBudget::ListRecordsTaken<Record> taken(std::move(parser));
    EXPECT_TRUE(taken.takeAll("Result", list));
    return taken.takenUnder("Result");
}

TEST(ParseRecordTest, MenuTreeFromTheMenuAnswer) {
    json result = json::parse(R"J([
        {"ParentID": 1, "ParentMenuName": "Bản đồ", "Icon": "ic_map",
         "SubMenu": [{"SubID": 91, "SubMenuName": "Tìm đối tượng", "Icon": "ic_search"},
                     {"SubID": "92", "SubMenuName": "Tìm hợp đồng", "Icon": null}]},
        {"ParentID": 12, "ParentMenuName": "Bảo trì POP", "Icon": "ic_pop", "SubMenu": []},
        {"ParentID": 30, "ParentMenuName": "Thông tin", "Icon": "<null>"}
    ])J");
    auto menu = recordsOfList<MenuRecord>(result, ParseRecord::parseMenuRecord);
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0]->m_Id(), "1");
    EXPECT_EQ(menu[0]->m_Menuname(), "Bản đồ");
    EXPECT_EQ(menu[0]->m_Icon(), "ic_map");
    ASSERT_EQ(menu[0]->m_SubMenu().size(), 2u);
    EXPECT_EQ(menu[0]->m_SubMenu()[0]->m_Id(), "91");
    EXPECT_EQ(menu[0]->m_SubMenu()[0]->m_Menuname(), "Tìm đối tượng");
    EXPECT_EQ(menu[0]->m_SubMenu()[0]->m_Icon(), "ic_search");
    EXPECT_TRUE(menu[0]->m_SubMenu()[0]->m_SubMenu().empty());
    EXPECT_EQ(menu[0]->m_SubMenu()[1]->m_Id(), "92");
    EXPECT_EQ(menu[0]->m_SubMenu()[1]->m_Icon(), "");
    EXPECT_EQ(menu[0]->rawSubMenu(), result[0]["SubMenu"]);
    EXPECT_TRUE(menu[1]->m_SubMenu().empty());
    EXPECT_EQ(menu[2]->m_Id(), "30");
    EXPECT_EQ(menu[2]->m_Icon(), "");
    EXPECT_TRUE(menu[2]->m_SubMenu().empty());
    EXPECT_TRUE(menu[2]->rawSubMenu().is_null());

    EXPECT_TRUE(recordsOfList<MenuRecord>(json(), ParseRecord::parseMenuRecord).empty());
    EXPECT_TRUE(recordsOfList<MenuRecord>(json::object(), ParseRecord::parseMenuRecord).empty());
}

// Every reader follows one text rule; one field per kind of value.
TEST(ParseRecordTest, ValuesBecomeTextAndNullMarkersBecomeEmpty) {
    struct Case {
        const char* name;
        json value;
        const char* expected;
    } cases[] = {
        {"text", "TD-01/HCM", "TD-01/HCM"},
        {"integer", 42, "42"},
        {"fraction", 10.5, "10.5"},
        {"boolean", true, "1"},
        {"json null", nullptr, ""},
        {"null marker", "<null>", ""},
        {"missing marker", "(null)", ""},
        {"list", json::array({1, 2}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = ParseRecord::parseNgoaiViTDRecord(json{{"address", c.value}});
        EXPECT_EQ(record->btnv_td_Address(), c.expected);
        EXPECT_EQ(record->btnv_td_IDTru(), "");  // missing key
    }
    // Not a dictionary at all.
    EXPECT_EQ(ParseRecord::parseObjectRecord(json("x"))->o_ID(), "");
}

TEST(ParseRecordTest, ObjectAndCableRecords) {
    auto object = ParseRecord::parseObjectRecord(json::parse(R"J({
        "ID": 1502, "Name": "HCM-TD-0012", "Type": "3", "CabType": 2,
        "LatLng": "(10.7769, 106.7009)", "PortTotal": 16, "PortFree": null, "Spliter": "1"})J"));
    EXPECT_EQ(object->o_ID(), "1502");
    EXPECT_EQ(object->o_Name(), "HCM-TD-0012");
    EXPECT_EQ(object->o_Type(), "3");
    EXPECT_EQ(object->o_CabType(), "2");
    EXPECT_EQ(object->o_LatLng(), "(10.7769, 106.7009)");
    EXPECT_EQ(object->o_PortTotal(), "16");
    EXPECT_EQ(object->o_PortFree(), "");
    EXPECT_EQ(object->o_Spliter(), "1");

    auto cable = ParseRecord::parseCableLineRecord(json::parse(R"J({
        "CableID": 77, "Name": "C-HCM-01", "CabType": "1", "CableLatLng": "10.1,106.1;10.2,106.2",
        "HeadID": "5", "HeadLatLng": "10.1,106.1", "HeadPoint": "POP-A", "HeadSpliter": "0", "HeadType": "1",
        "TailID": "6", "TailLatLng": "10.2,106.2", "TailPoint": "TD-B", "TailSpliter": null, "TailType": "3"})J"));
    EXPECT_EQ(cable->c_CableID(), "77");
    EXPECT_EQ(cable->c_Name(), "C-HCM-01");
    EXPECT_EQ(cable->c_CabType(), "1");
    EXPECT_EQ(cable->c_CableLatLng(), "10.1,106.1;10.2,106.2");
    EXPECT_EQ(cable->c_HeadID(), "5");
    EXPECT_EQ(cable->c_HeadLatLng(), "10.1,106.1");
    EXPECT_EQ(cable->c_HeadPoint(), "POP-A");
    EXPECT_EQ(cable->c_HeadSpliter(), "0");
    EXPECT_EQ(cable->c_HeadType(), "1");
    EXPECT_EQ(cable->c_TailID(), "6");
    EXPECT_EQ(cable->c_TailLatLng(), "10.2,106.2");
    EXPECT_EQ(cable->c_TailPoint(), "TD-B");
    EXPECT_EQ(cable->c_TailSpliter(), "");
    EXPECT_EQ(cable->c_TailType(), "3");

    auto hatang = ParseRecord::parseCableHaTangRecord(json::parse(R"J({
        "Name": "HT-01", "Code": "HT01", "Plans": "KH-1", "HeadPoint": "A", "TailPoint": "B", "Capacity": 96,
        "Length": 1250.5, "EndCountCable": 3, "StartCountCable": 1, "ManagerUnit": "CN1", "Method": null})J"));
    EXPECT_EQ(hatang->cht_Name(), "HT-01");
    EXPECT_EQ(hatang->cht_Code(), "HT01");
    EXPECT_EQ(hatang->cht_Plans(), "KH-1");
    EXPECT_EQ(hatang->cht_HeadPoint(), "A");
    EXPECT_EQ(hatang->cht_TailPoint(), "B");
    EXPECT_EQ(hatang->cht_Capacity(), "96");
    EXPECT_EQ(hatang->cht_Length(), "1250.5");
    EXPECT_EQ(hatang->cht_EndCountCable(), "3");
    EXPECT_EQ(hatang->cht_StartCountCable(), "1");
    EXPECT_EQ(hatang->cht_ManagerUnit(), "CN1");
    EXPECT_EQ(hatang->cht_Method(), "");

    auto ngam = ParseRecord::parseCableNgamRecord(json::parse(R"J({
        "name": "CN-01", "headPoint": "H1", "tailPoint": "H2", "length": 300, "oDCCableType": "24FO",
        "createDate": "2024-05-01", "Name": "ignored"})J"));
    EXPECT_EQ(ngam->cableN_name(), "CN-01");
    EXPECT_EQ(ngam->cableN_headPoint(), "H1");
    EXPECT_EQ(ngam->cableN_tailPoint(), "H2");
    EXPECT_EQ(ngam->cableN_length(), "300");
    EXPECT_EQ(ngam->cableN_oDCCableType(), "24FO");
    EXPECT_EQ(ngam->cableN_createDate(), "2024-05-01");
    EXPECT_EQ(ngam->cableN_createBy(), "");

    auto hambe = HambeTCInfoModel::pasreDataWithDictionary(json::parse(R"J({
        "name": "HB-12", "plan": "2023", "shape": "Vuông", "material": "Bê tông", "size": "1x1",
        "status": null, "owner": "FPT", "address": "12 Lê Lợi"})J"));
    EXPECT_EQ(hambe->name(), "HB-12");
    EXPECT_EQ(hambe->plan(), "2023");
    EXPECT_EQ(hambe->shape(), "Vuông");
    EXPECT_EQ(hambe->material(), "Bê tông");
    EXPECT_EQ(hambe->size(), "1x1");
    EXPECT_EQ(hambe->status(), "");
    EXPECT_EQ(hambe->owner(), "FPT");
    EXPECT_EQ(hambe->address(), "12 Lê Lợi");
    EXPECT_EQ(HambeTCInfoModel::pasreDataWithDictionary(json())->name(), "");
}

TEST(ParseRecordTest, ObjectPopupRecords) {
    auto tdp = ParseRecord::parseTDPonRecord(json::parse(R"J({
        "Name": "TDP-1", "Plans": "P1", "pPortLevel2UsedCon": 3, "SumpPortLevel2FeeCon": 5,
        "SumpPortLevel2Maintain": 0, "SumpPortLevel2Bad": 1, "pPortKhaDung": 4, "Sump_BoChia1": 2,
        "Sump_BoChia2": null, "Address": "Q1"})J"));
    EXPECT_EQ(tdp->tdp_Name(), "TDP-1");
    EXPECT_EQ(tdp->tdp_Plans(), "P1");
    EXPECT_EQ(tdp->tdp_pPortLevel2UsedCon(), "3");
    EXPECT_EQ(tdp->tdp_SumpPortLevel2FeeCon(), "5");
    EXPECT_EQ(tdp->tdp_SumpPortLevel2Maintain(), "0");
    EXPECT_EQ(tdp->tdp_SumpPortLevel2Bad(), "1");
    EXPECT_EQ(tdp->tdp_pPortKhaDung(), "4");
    EXPECT_EQ(tdp->tdp_Sump_BoChia1(), "2");
    EXPECT_EQ(tdp->tdp_Sump_BoChia2(), "");
    EXPECT_EQ(tdp->tdp_Address(), "Q1");

    auto tcp = ParseRecord::parseTCPonRecord(json::parse(R"J({
        "Name": "TCP-1", "Plans": "P2", "SumpPortLevel1": 8, "pPortLevel1UsedCon": 6,
        "SumpPortLevel1FeeCon": 2, "SumpPortLevel1Maintain": 0, "SumpLevel1": 1, "SumpLevel2": 4})J"));
    EXPECT_EQ(tcp->tcp_Name(), "TCP-1");
    EXPECT_EQ(tcp->tcp_Plans(), "P2");
    EXPECT_EQ(tcp->tcp_SumpPortLevel1(), "8");
    EXPECT_EQ(tcp->tcp_pPortLevel1UsedCon(), "6");
    EXPECT_EQ(tcp->tcp_SumpPortLevel1FeeCon(), "2");
    EXPECT_EQ(tcp->tcp_SumpPortLevel1Maintain(), "0");
    EXPECT_EQ(tcp->tcp_SumpLevel1(), "1");
    EXPECT_EQ(tcp->tcp_SumpLevel2(), "4");
    EXPECT_EQ(tcp->tcp_Address(), "");

    auto td = ParseRecord::parseTDRecord(json::parse(R"J({
        "Name": "TD-9", "Capacity": 20, "Branch": "CN3", "UsedPort": 10, "BadPort": 1, "DiedPort": 0,
        "FreePort": 9, "MaintainPort": 0, "PortKhaDung": 9, "Length": "120", "Address": "<null>"})J"));
    EXPECT_EQ(td->td_Name(), "TD-9");
    EXPECT_EQ(td->td_Capacity(), "20");
    EXPECT_EQ(td->td_Branch(), "CN3");
    EXPECT_EQ(td->td_UsedPort(), "10");
    EXPECT_EQ(td->td_BadPort(), "1");
    EXPECT_EQ(td->td_DiedPort(), "0");
    EXPECT_EQ(td->td_FreePort(), "9");
    EXPECT_EQ(td->td_MaintainPort(), "0");
    EXPECT_EQ(td->td_PortKhaDung(), "9");
    EXPECT_EQ(td->td_Length(), "120");
    EXPECT_EQ(td->td_Address(), "");

    auto tc = ParseRecord::parseTCRecord(json::parse(R"J({
        "Name": "TC-2", "TongCapGoc": 100, "Branch": "CN1", "TongUsePort": 60, "BadPort": 2, "DiedPort": 1,
        "FreePort": 37, "MaintainPort": 0, "Length": 45, "Address": "Q3"})J"));
    EXPECT_EQ(tc->tc_Name(), "TC-2");
    EXPECT_EQ(tc->tc_TongCapGoc(), "100");
    EXPECT_EQ(tc->tc_Branch(), "CN1");
    EXPECT_EQ(tc->tc_TongUsePort(), "60");
    EXPECT_EQ(tc->tc_BadPort(), "2");
    EXPECT_EQ(tc->tc_DiedPort(), "1");
    EXPECT_EQ(tc->tc_FreePort(), "37");
    EXPECT_EQ(tc->tc_MaintainPort(), "0");
    EXPECT_EQ(tc->tc_Length(), "45");
    EXPECT_EQ(tc->tc_Address(), "Q3");

    auto pop = ParseRecord::parsePopRecord(json::parse(R"J({
        "Name": "POP-HCM-01", "Branch": "CN2", "Capacity": 480, "UsedPort": 300, "BadPort": 4, "DiedPort": 2,
        "FreePort": 170, "MaintainPort": 4, "DSLam": 6, "UsedSlot": 10, "ALC": 1, "SLC": 2, "ELC": 3,
        "VLC": 4, "FreeSlot": 2, "Address": "1 Nguyễn Huệ"})J"));
    EXPECT_EQ(pop->p_Name(), "POP-HCM-01");
    EXPECT_EQ(pop->p_Branch(), "CN2");
    EXPECT_EQ(pop->p_Capacity(), "480");
    EXPECT_EQ(pop->p_UsedPort(), "300");
    EXPECT_EQ(pop->p_BadPort(), "4");
    EXPECT_EQ(pop->p_DiedPort(), "2");
    EXPECT_EQ(pop->p_FreePort(), "170");
    EXPECT_EQ(pop->p_MaintainPort(), "4");
    EXPECT_EQ(pop->p_DSLam(), "6");
    EXPECT_EQ(pop->p_UsedSlot(), "10");
    EXPECT_EQ(pop->p_ALC(), "1");
    EXPECT_EQ(pop->p_SLC(), "2");
    EXPECT_EQ(pop->p_ELC(), "3");
    EXPECT_EQ(pop->p_VLC(), "4");
    EXPECT_EQ(pop->p_FreeSlot(), "2");
    EXPECT_EQ(pop->p_Address(), "1 Nguyễn Huệ");

    auto manchon = ParseRecord::parseManchonRecord(json::parse(R"J({
        "Name": "MC-7", "Length": 12, "Capacity": 48, "PortFree": 20, "PortDied": 1, "PortFail": 0,
        "Dateuse": "2020-01-01", "Address": null})J"));
    EXPECT_EQ(manchon->m_Name(), "MC-7");
    EXPECT_EQ(manchon->m_Length(), "12");
    EXPECT_EQ(manchon->m_Capacity(), "48");
    EXPECT_EQ(manchon->m_PortFree(), "20");
    EXPECT_EQ(manchon->m_PortDied(), "1");
    EXPECT_EQ(manchon->m_PortFail(), "0");
    EXPECT_EQ(manchon->m_Dateuse(), "2020-01-01");
    EXPECT_EQ(manchon->m_Address(), "");
}

TEST(ParseRecordTest, RouteRecords) {
    auto name = ParseRecord::parseListNameRingTrucRecord(json{{"ID", 4}, {"Name", "Trục Bắc Nam"}});
    EXPECT_EQ(name->l_ID(), "4");
    EXPECT_EQ(name->l_Name(), "Trục Bắc Nam");

    auto segment = ParseRecord::parseRouterCableByIDRecord(json::parse(R"J({
        "CableID": 9001, "CableLatLng": "(10.1,106.1);(10.2,106.2)", "CableName": "Trục 1", "Color": "#FF0000",
        "HeadID": 1, "HeadLatLng": "(10.1,106.1)", "HeadPoint": "POP-A", "HeadType": "1", "Layer": "truc",
        "RowCount": 1, "RowTotal": 35, "Size": 96, "TailID": 2, "TailLatLng": "(10.2,106.2)",
        "TailPoint": "POP-B", "TailType": null})J"));
    EXPECT_EQ(segment->r_CableID(), "9001");
    EXPECT_EQ(segment->r_CableLatLng(), "(10.1,106.1);(10.2,106.2)");
    EXPECT_EQ(segment->r_CableName(), "Trục 1");
    EXPECT_EQ(segment->r_Color(), "#FF0000");
    EXPECT_EQ(segment->r_HeadID(), "1");
    EXPECT_EQ(segment->r_HeadLatLng(), "(10.1,106.1)");
    EXPECT_EQ(segment->r_HeadPoint(), "POP-A");
    EXPECT_EQ(segment->r_HeadType(), "1");
    EXPECT_EQ(segment->r_Layer(), "truc");
    EXPECT_EQ(segment->r_RowCount(), "1");
    EXPECT_EQ(segment->r_RowTotal(), "35");
    EXPECT_EQ(segment->r_Size(), "96");
    EXPECT_EQ(segment->r_TailID(), "2");
    EXPECT_EQ(segment->r_TailLatLng(), "(10.2,106.2)");
    EXPECT_EQ(segment->r_TailPoint(), "POP-B");
    EXPECT_EQ(segment->r_TailType(), "");

    auto pillar = ParseRecord::parseDeviceRouteCableRecord(json::parse(R"J({
        "ID": 3, "LatLng": "10.3,106.3", "Name": "Trụ 3", "RowCount": 2, "RowTotal": 40, "Type": "pillar"})J"));
    EXPECT_EQ(pillar->d_ID(), "3");
    EXPECT_EQ(pillar->d_LatLng(), "10.3,106.3");
    EXPECT_EQ(pillar->d_Name(), "Trụ 3");
    EXPECT_EQ(pillar->d_Rowcount(), "2");
    EXPECT_EQ(pillar->d_RowTotal(), "40");
    EXPECT_EQ(pillar->d_Type(), "pillar");

    auto info = ParseRecord::parseRouteCableInfoRecord(json::parse(R"J({
        "Capacity": 96, "Code": "T1", "EndDeviceName": "POP-B", "EndLength": 10, "Length": 2000,
        "ManagerUnit": "INF", "Name": "Trục 1", "StartLength": 0, "StartdeviceName": "POP-A", "Type": "1"})J"));
    EXPECT_EQ(info->r_Capacity(), "96");
    EXPECT_EQ(info->r_Code(), "T1");
    EXPECT_EQ(info->r_EndDeviceName(), "POP-B");
    EXPECT_EQ(info->r_EndLength(), "10");
    EXPECT_EQ(info->r_Length(), "2000");
    EXPECT_EQ(info->r_ManagerUnit(), "INF");
    EXPECT_EQ(info->r_Name(), "Trục 1");
    EXPECT_EQ(info->r_StartLength(), "0");
    EXPECT_EQ(info->r_StartdeviceName(), "POP-A");
    EXPECT_EQ(info->r_Type(), "1");

    auto pillarInfo = ParseRecord::parsePillarRouteCableInfoRecord(json::parse(R"J({
        "Code": "TR3", "Equipment": "Măng xông", "ManagerUnit": "INF", "Name": "Trụ 3", "ReserveA": 20,
        "ReserveB": null, "Status": "Tốt"})J"));
    EXPECT_EQ(pillarInfo->p_Code(), "TR3");
    EXPECT_EQ(pillarInfo->p_Equipment(), "Măng xông");
    EXPECT_EQ(pillarInfo->p_ManagerUnit(), "INF");
    EXPECT_EQ(pillarInfo->p_Name(), "Trụ 3");
    EXPECT_EQ(pillarInfo->p_ReserveA(), "20");
    EXPECT_EQ(pillarInfo->p_ReserveB(), "");
    EXPECT_EQ(pillarInfo->p_Status(), "Tốt");

    auto device = ParseRecord::parseDeviceRouteCableInfoRecord(json::parse(R"J({
        "Name": "POP-A", "Address": "Q1", "BranchName": "CN1", "Capacity": 48, "Code": "PA",
        "ManagerUnit": "INF"})J"));
    EXPECT_EQ(device->dr_Name(), "POP-A");
    EXPECT_EQ(device->dr_Address(), "Q1");
    EXPECT_EQ(device->dr_BranchName(), "CN1");
    EXPECT_EQ(device->dr_Capacity(), "48");
    EXPECT_EQ(device->dr_Code(), "PA");
    EXPECT_EQ(device->dr_ManagerUnit(), "INF");

    auto core = ParseRecord::parseCoreRouteCableRecord(json::parse(R"J({
        "CoreID": 11, "Core": "1", "EndCore": 12, "EndDeviceName": "POP-B", "CableName": "Trục 1",
        "Purpose": "Internet", "pStatus": "Đang dùng", "StartCore": 1, "StartDeviceName": "POP-A"})J"));
    EXPECT_EQ(core->c_CoreID(), "11");
    EXPECT_EQ(core->c_Core(), "1");
    EXPECT_EQ(core->c_EndCore(), "12");
    EXPECT_EQ(core->c_EndDeviceName(), "POP-B");
    EXPECT_EQ(core->c_CableName(), "Trục 1");
    EXPECT_EQ(core->c_Purpose(), "Internet");
    EXPECT_EQ(core->c_pStatus(), "Đang dùng");
    EXPECT_EQ(core->c_StartCore(), "1");
    EXPECT_EQ(core->c_StartDeviceName(), "POP-A");

    auto star = ParseRecord::parseCableStarRateRecord(json::parse(R"J({
        "starNumber": "4.5", "starLength": 12.3, "starAverageLoss": null, "starAvailability": "99.9"})J"));
    EXPECT_EQ(star->starNumber(), "4.5");
    EXPECT_EQ(star->starLength(), "12.3");
    EXPECT_EQ(star->starAverageLoss(), "");
    EXPECT_EQ(star->starAvailability(), "99.9");
}

TEST(ParseRecordTest, PortAndBookingRecords) {
    auto td = ParseRecord::parseNgoaiViTDRecord(json::parse(R"J({
        "address": null, "idTru": "T-12", "addressTru": "<null>", "latlng": "10.77,106.70", "cabType": 2,
        "tdName": "HCM/TD/01"})J"));
    EXPECT_EQ(td->btnv_td_Address(), "");
    EXPECT_EQ(td->btnv_td_IDTru(), "T-12");
    EXPECT_EQ(td->btnv_td_AddressTru(), "");
    EXPECT_EQ(td->btnv_td_LatLng(), "10.77,106.70");
    EXPECT_EQ(td->btnv_td_CabType(), "2");
    EXPECT_EQ(td->btnv_td_TDName(), "HCM/TD/01");

    auto port = ParseRecord::parsePortPonRecord(json::parse(R"J({
        "PortID": 501, "PortNum": 1, "PortStatus": "1", "ContractName": null})J"));
    EXPECT_EQ(port->p_portID(), "501");
    EXPECT_EQ(port->p_portNum(), "1");
    EXPECT_EQ(port->p_portStatus(), "1");
    EXPECT_EQ(port->p_contractName(), "");

    auto uplink = ParseRecord::parseTDUpLinkRecord(json::parse(R"J({
        "DeviceName": "SPL-1", "Capacity": 8, "Level": 2, "Technology": "GPON", "UpLinkODCCableType": "12FO"})J"));
    EXPECT_EQ(uplink->splitName(), "SPL-1");
    EXPECT_EQ(uplink->capacity(), "8");
    EXPECT_EQ(uplink->level(), "2");
    EXPECT_EQ(uplink->technology(), "GPON");
    EXPECT_EQ(uplink->uplinkODCCableType(), "12FO");

    auto branch = ParseRecord::parseBookPortRecord(json{{"ID", 3}, {"BranchName", "Chi nhánh 3"}}, "BranchName");
    EXPECT_EQ(branch->lbl_objID(), "3");
    EXPECT_EQ(branch->lbl_objName(), "Chi nhánh 3");
}

TEST(ParseRecordTest, ContractAndContainerStationRecords) {
    auto contract = ParseRecord::parseContractRecord(json::parse(R"J({
        "contractID": 88123, "contractName": "SGH123456", "cabType": "2", "oDCCable": "TD-1/P3",
        "customerName": "Nguyễn Văn A", "address": null, "latLng": "(10.8, 106.6)"})J"));
    EXPECT_EQ(contract->contractID(), "88123");
    EXPECT_EQ(contract->contractName(), "SGH123456");
    EXPECT_EQ(contract->cabType(), "2");
    EXPECT_EQ(contract->oDCCable(), "TD-1/P3");
    EXPECT_EQ(contract->customerName(), "Nguyễn Văn A");
    EXPECT_EQ(contract->address(), "");
    EXPECT_EQ(contract->latLng(), "(10.8, 106.6)");

    auto station = ParseRecord::parseContainerStationRecord(json::parse(R"J({
        "id": 7, "name": "Trạm Container Q7", "description": "Trạm 20ft", "latlng": "10.73,106.72",
        "address": "Quận 7", "starNumber": null})J"));
    EXPECT_EQ(station->cont_id(), "7");
    EXPECT_EQ(station->cont_name(), "Trạm Container Q7");
    EXPECT_EQ(station->cont_description(), "Trạm 20ft");
    EXPECT_EQ(station->cont_latlng(), "10.73,106.72");
    EXPECT_EQ(station->cont_address(), "Quận 7");
    EXPECT_EQ(station->cont_starNumber(), "");
}

TEST(ParseRecordTest, ListsKeepOrderAndSkipWhatIsNoObject) {
    auto list = recordsOfList<PortPonRecord>(json::parse(R"J([{"PortID": 1}, null, "x", {"PortID": 2}])J"),
                                             ParseRecord::parsePortPonRecord);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->p_portID(), "1");
    EXPECT_EQ(list[1]->p_portID(), "2");
    EXPECT_TRUE(recordsOfList<PortPonRecord>(json::object(), ParseRecord::parsePortPonRecord).empty());
}

TEST(ProjectRecordsTest, OptionReaders) {
    auto branch = ProjectObjRecord::parseBranchListRecord(json{{"ID", 12}, {"BranchName", "CN12"}});
    EXPECT_EQ(branch->p_ID(), "12");
    EXPECT_EQ(branch->p_Name(), "CN12");
    auto district = ProjectObjRecord::pasreDistricListRecord(json{{"id", "760"}, {"name", "Quận 1"}});
    EXPECT_EQ(district->p_ID(), "760");
    EXPECT_EQ(district->p_Name(), "Quận 1");
    auto province = ProjectObjRecord::pasreDataForAgencyWithDictionary(json{{"id", 79}, {"name", nullptr}});
    EXPECT_EQ(province->p_ID(), "79");
    EXPECT_EQ(province->p_Name(), "");
    auto job = ProjectObjRecord::pasreDataKPIListRecord(json::parse(R"J({
        "ID": 5, "Name": "Kéo cáp\r\nquang", "workNumTitle": "Số lần", "workloadNumTitle": "Số mét"})J"));
    EXPECT_EQ(job->p_ID(), "5");
    EXPECT_EQ(job->p_Name(), "Kéo cápquang");
    EXPECT_EQ(job->workNumTitle(), "Số lần");
    EXPECT_EQ(job->workloadNumTitle(), "Số mét");
    ProjectObjRecord fresh;
    EXPECT_EQ(fresh.p_ID(), "");
    EXPECT_EQ(fresh.p_Name(), "");
}

TEST(ProjectRecordsTest, KeptChoiceIsTheRecordGiven) {
    auto region = std::make_shared<ProjectObjRecord>();
    region->setP_ID("79");
    region->setP_Name("Hồ Chí Minh");
    region->setWorkNumTitle("w");
    region->setWorkloadNumTitle("wl");
    ASSERT_TRUE(ProjectObjRecord::saveCustomObject(region, "REGIONS"));
    auto loaded = ProjectObjRecord::loadCustomObjectWithKey("REGIONS");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->p_ID(), "79");
    EXPECT_EQ(loaded->p_Name(), "Hồ Chí Minh");
    EXPECT_EQ(loaded->workNumTitle(), "w");
    EXPECT_EQ(loaded->workloadNumTitle(), "wl");
    EXPECT_EQ(ProjectObjRecord::loadCustomObjectWithKey("missing"), nullptr);

    // A null record stores an archive of nothing, which reads back as nothing.
    ASSERT_TRUE(ProjectObjRecord::saveCustomObject(nullptr, "REGIONS"));
    EXPECT_EQ(ProjectObjRecord::loadCustomObjectWithKey("REGIONS"), nullptr);
}

TEST(ProjectRecordsTest, CheckValueModelNeedsAllThreeChoices) {
    auto item = std::make_shared<ProjectObjRecord>();
    item->setP_ID("1");
    EXPECT_FALSE(ProjectObjRecord::CheckValueModel());
    ProjectObjRecord::saveCustomObject(item, "tDBranchList");
    ProjectObjRecord::saveCustomObject(item, "TDDistrict");
    EXPECT_FALSE(ProjectObjRecord::CheckValueModel());
    ProjectObjRecord::saveCustomObject(item, "projectList");
    EXPECT_TRUE(ProjectObjRecord::CheckValueModel());
}

TEST(ProjectRecordsTest, KeptListRoundTrip) {
    EXPECT_TRUE(ProjectObjRecord::loadDataArrayWithKey("lists").empty());
    std::vector<std::shared_ptr<ProjectObjRecord>> list;
    for (const char* name : {"Cột bê tông", "Cột sắt"}) {
        auto item = std::make_shared<ProjectObjRecord>();
        item->setP_ID(std::to_string(list.size() + 1));
        item->setP_Name(name);
        list.push_back(item);
    }
    ASSERT_TRUE(ProjectObjRecord::saveDataDefauldWithArray(list, "lists"));
    // Stored as a one-element list holding the archive data.
    json stored;
    ASSERT_TRUE(NSUserDefaults::standardUserDefaults().valueForKey("lists", stored));
    ASSERT_TRUE(stored.is_array());
    EXPECT_EQ(stored.size(), 1u);
    auto loaded = ProjectObjRecord::loadDataArrayWithKey("lists");
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->p_ID(), "1");
    EXPECT_EQ(loaded[0]->p_Name(), "Cột bê tông");
    EXPECT_EQ(loaded[1]->p_ID(), "2");
    EXPECT_EQ(loaded[1]->p_Name(), "Cột sắt");

    NSUserDefaults::standardUserDefaults().setString("lists", "not an archive");
    EXPECT_TRUE(ProjectObjRecord::loadDataArrayWithKey("lists").empty());
}

TEST(ProjectRecordsTest, AKeptListReadsNoFurtherThanTheElementsStored) {
    auto item = std::make_shared<ProjectObjRecord>();
    item->setP_ID("1");
    item->setP_Name("Cột sắt");
    ASSERT_TRUE(ProjectObjRecord::saveDataDefauldWithArray({item}, "lists"));
    json stored;
    ASSERT_TRUE(NSUserDefaults::standardUserDefaults().valueForKey("lists", stored));
    auto bytes = stored[0]["$data"].get<std::vector<uint8_t>>();
    json archive = json::parse(std::string(bytes.begin(), bytes.end()));
    // A damaged count: far more than is stored, below zero, or no number.
    for (json count : {json(INT64_MAX), json(UINT64_MAX), json(1e300), json(-5), json("7")}) {
        SCOPED_TRACE(count.dump());
        archive["$object"]["NS.count"] = count;
        std::string text = archive.dump();
        NSUserDefaults::standardUserDefaults().setValue(
            "lists", json::array({json{{"$data", std::vector<uint8_t>(text.begin(), text.end())}}}));
        auto loaded = ProjectObjRecord::loadDataArrayWithKey("lists");
        bool readsTheElement = count.is_number_unsigned() || (count.is_number_integer() && count.get<int64_t>() > 0);
        ASSERT_EQ(loaded.size(), readsTheElement ? 1u : 0u);
        if (readsTheElement) {
            EXPECT_EQ(loaded[0]->p_Name(), "Cột sắt");
        }
    }
}

TEST(ProjectRecordsTest, ProjectPointFromItsDetail) {
    auto point = ProjectObjectRecord::pasreDataWithDictionary(json::parse(R"J({
        "projectId": 15, "projectName": "Dự án Q9", "objectId": 3301, "type": "7", "cabType": "2",
        "name": "Q9-TD-01", "latlng": " (10.84, 106.83) ", "address": null, "note": "<null>",
        "images": "key1,key2", "branchId": 9, "districtId": "769",
        "competitorsVNPT": 2, "competitorsViettel": "3", "competitorsSCTV": null, "otherCompetitors": 1,
        "potentialCustomers": 40, "expectedLastmile": 150, "houseOver2M": 12, "coffeeRestaurantShop": 5,
        "schoolMarketHospital": 1})J"));
    EXPECT_EQ(point->proobj_projectID(), "15");
    EXPECT_EQ(point->proobj_projectName(), "Dự án Q9");
    EXPECT_EQ(point->proobj_objectId(), "3301");
    EXPECT_EQ(point->proobj_type(), "7");
    EXPECT_EQ(point->proobj_cabType(), "2");
    EXPECT_EQ(point->proobj_tDName(), "Q9-TD-01");
    EXPECT_EQ(point->proobj_latlng(), "(10.84,106.83)");
    EXPECT_EQ(point->proobj_address(), "");
    EXPECT_EQ(point->proobj_note(), "");
    EXPECT_EQ(point->proobj_images(), "key1,key2");
    EXPECT_EQ(point->proobj_brandID(), "9");
    EXPECT_EQ(point->proobj_districtID(), "769");
    EXPECT_EQ(point->proobj_VNPTCompetitor(), 2);
    EXPECT_EQ(point->proobj_ViettelCompetitor(), 3);
    EXPECT_EQ(point->proobj_SCTVCompetitor(), 0);
    EXPECT_EQ(point->proobj_othersCompetitor(), 1);
    EXPECT_EQ(point->proobj_potentialCustomers(), 40);
    EXPECT_EQ(point->proobj_expectedLastmile(), 150);
    EXPECT_EQ(point->proobj_houseOver2M(), 12);
    EXPECT_EQ(point->proobj_coffee_Res_Shop(), 5);
    EXPECT_EQ(point->proobj_school_Market_Hospital(), 1);

    auto listed = ProjectObjectRecord::pasreDataWithDictionary(json::parse(R"J({"images": ["a", null, "b"]})J"));
    EXPECT_EQ(listed->proobj_images(), "a,b");
}

TEST(ItemRecordTest, IdAndNameAsText) {
    auto item = ItemRecord::parseDataWith(json{{"ID", 101}, {"Name", "Miền Nam"}});
    EXPECT_EQ(item->i_Id(), "101");
    EXPECT_EQ(item->i_Name(), "Miền Nam");
}

TEST(MapRecordTest, FirstRouteAndLeg) {
    auto route = MapRecord::parseRoute(json::parse(R"J({
        "overview_polyline": {"points": "a~l~Fjk~uOwHJy@P"},
        "legs": [{"distance": {"text": "1,2 km", "value": 1200}, "duration": {"text": "4 phút", "value": 240}},
                 {"distance": {"text": "9 km"}}]})J"));
    EXPECT_EQ(route->overview_polyline(), "a~l~Fjk~uOwHJy@P");
    EXPECT_EQ(route->distance(), "1,2 km");
    EXPECT_EQ(route->duration(), "4 phút");
    auto empty = MapRecord::parseRoute(json::object());
    EXPECT_EQ(empty->overview_polyline(), "");
    EXPECT_EQ(empty->distance(), "");
}

}  // namespace
