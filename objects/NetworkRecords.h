// Network-object records read from the main web service's answers.
//
// Every field is text and starts empty. The readers (ParseRecord, and the
// records' own pasreDataWithDictionary) keep answer values as text: a text
// as it is, a number as its decimal text, a yes/no value as "1"/"0"; a
// missing key, JSON null and the texts "<null>" and "(null)" all read as "",
// so none of those markers is ever shown or posted back.
//
// Answer keys. The comment beside each field names the key it is read from.
// For some records the service's documentation names no keys; the keys
// chosen for them follow their neighbours and are listed here, in one place:
//   ObjectRecord            "ID", "Name", "Type", "CabType", "LatLng",
//                           "PortTotal", "PortFree", "Spliter"
//                           (as the pillars and cable segments of a route)
//   CableLineRecord         "CableID", "Name", "CabType", "CableLatLng",
//                           "HeadID", "HeadLatLng", "HeadPoint", "HeadSpliter",
//                           "HeadType", "TailID", "TailLatLng", "TailPoint",
//                           "TailSpliter", "TailType" (as a route's segments)
//   ContractRecord          the field names themselves: "contractID",
//                           "contractName", "cabType", "oDCCable",
//                           "customerName", "address", "latLng"
//   ContainerStationRecord  the field names without "cont_": "id", "name",
//                           "description", "latlng", "address", "starNumber"
//   contract suggestions    "contractName" of each element of
//                           "GetSearchAutoContract" (as "ObjectName" of the
//                           object suggestions)
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/records/RecordProperty.h"

// A network object on a map; all fields settable.
class ObjectRecord {
public:
    RECORD_PROPERTY(std::string, o_ID, setO_ID)              // "ID"
    RECORD_PROPERTY(std::string, o_Name, setO_Name)          // "Name"
    // "1" POP, "2" TC, "3" TD, "4" splice closure, "5" building, "6" project
    // POP, "7" project TD, "8" project TC, "9" splice closure; a word for
    // underground objects ("tbellows", "tgavino", "tpipeplug", "bellows").
    RECORD_PROPERTY(std::string, o_Type, setO_Type)          // "Type"
    // "0" ADSL, "1" FTTH, "2" PON, "4" underground.
    RECORD_PROPERTY(std::string, o_CabType, setO_CabType)    // "CabType"
    // "lat,lng", possibly in parentheses.
    RECORD_PROPERTY(std::string, o_LatLng, setO_LatLng)      // "LatLng"
    RECORD_PROPERTY(std::string, o_PortTotal, setO_PortTotal)  // "PortTotal"
    RECORD_PROPERTY(std::string, o_PortFree, setO_PortFree)    // "PortFree"
    // The splitter mark of a PON object, "0" = no splitter.
    RECORD_PROPERTY(std::string, o_Spliter, setO_Spliter)    // "Spliter"
};

// A cable line found by name or around a position.
class CableLineRecord {
public:
    RECORD_PROPERTY(std::string, c_CableID, setC_CableID)        // "CableID"
    RECORD_PROPERTY(std::string, c_Name, setC_Name)              // "Name"
    RECORD_PROPERTY(std::string, c_CabType, setC_CabType)        // "CabType"
    // Route points: "lat,lng" pairs joined by ";".
    RECORD_PROPERTY(std::string, c_CableLatLng, setC_CableLatLng)  // "CableLatLng"
    RECORD_PROPERTY(std::string, c_HeadID, setC_HeadID)          // "HeadID"
    RECORD_PROPERTY(std::string, c_HeadLatLng, setC_HeadLatLng)  // "HeadLatLng"
    RECORD_PROPERTY(std::string, c_HeadPoint, setC_HeadPoint)    // "HeadPoint"
    RECORD_PROPERTY(std::string, c_HeadSpliter, setC_HeadSpliter)  // "HeadSpliter"
    RECORD_PROPERTY(std::string, c_HeadType, setC_HeadType)      // "HeadType"
    RECORD_PROPERTY(std::string, c_TailID, setC_TailID)          // "TailID"
    RECORD_PROPERTY(std::string, c_TailLatLng, setC_TailLatLng)  // "TailLatLng"
    RECORD_PROPERTY(std::string, c_TailPoint, setC_TailPoint)    // "TailPoint"
    RECORD_PROPERTY(std::string, c_TailSpliter, setC_TailSpliter)  // "TailSpliter"
    RECORD_PROPERTY(std::string, c_TailType, setC_TailType)      // "TailType"
};

// ---- Object information popups: each field from the key of the same name
// without the prefix ("tdp_Name" from "Name", "p_DSLam" from "DSLam" …).

class TDPonRecord {
public:
    RECORD_PROPERTY(std::string, tdp_Name, setTdp_Name)
    RECORD_PROPERTY(std::string, tdp_Plans, setTdp_Plans)
    RECORD_PROPERTY(std::string, tdp_pPortLevel2UsedCon, setTdp_pPortLevel2UsedCon)
    RECORD_PROPERTY(std::string, tdp_SumpPortLevel2FeeCon, setTdp_SumpPortLevel2FeeCon)
    RECORD_PROPERTY(std::string, tdp_SumpPortLevel2Maintain, setTdp_SumpPortLevel2Maintain)
    RECORD_PROPERTY(std::string, tdp_SumpPortLevel2Bad, setTdp_SumpPortLevel2Bad)
    RECORD_PROPERTY(std::string, tdp_pPortKhaDung, setTdp_pPortKhaDung)
    RECORD_PROPERTY(std::string, tdp_Sump_BoChia1, setTdp_Sump_BoChia1)
    RECORD_PROPERTY(std::string, tdp_Sump_BoChia2, setTdp_Sump_BoChia2)
    RECORD_PROPERTY(std::string, tdp_Address, setTdp_Address)
};

class TCPonRecord {
public:
    RECORD_PROPERTY(std::string, tcp_Name, setTcp_Name)
    RECORD_PROPERTY(std::string, tcp_Plans, setTcp_Plans)
    RECORD_PROPERTY(std::string, tcp_SumpPortLevel1, setTcp_SumpPortLevel1)
    RECORD_PROPERTY(std::string, tcp_pPortLevel1UsedCon, setTcp_pPortLevel1UsedCon)
    RECORD_PROPERTY(std::string, tcp_SumpPortLevel1FeeCon, setTcp_SumpPortLevel1FeeCon)
    RECORD_PROPERTY(std::string, tcp_SumpPortLevel1Maintain, setTcp_SumpPortLevel1Maintain)
    RECORD_PROPERTY(std::string, tcp_SumpLevel1, setTcp_SumpLevel1)
    RECORD_PROPERTY(std::string, tcp_SumpLevel2, setTcp_SumpLevel2)
    RECORD_PROPERTY(std::string, tcp_Address, setTcp_Address)
};

class TDRecord {
public:
    RECORD_PROPERTY(std::string, td_Name, setTd_Name)
    RECORD_PROPERTY(std::string, td_Capacity, setTd_Capacity)
    RECORD_PROPERTY(std::string, td_Branch, setTd_Branch)
    RECORD_PROPERTY(std::string, td_UsedPort, setTd_UsedPort)
    RECORD_PROPERTY(std::string, td_BadPort, setTd_BadPort)
    RECORD_PROPERTY(std::string, td_DiedPort, setTd_DiedPort)
    RECORD_PROPERTY(std::string, td_FreePort, setTd_FreePort)
    RECORD_PROPERTY(std::string, td_MaintainPort, setTd_MaintainPort)
    RECORD_PROPERTY(std::string, td_PortKhaDung, setTd_PortKhaDung)
    RECORD_PROPERTY(std::string, td_Length, setTd_Length)
    RECORD_PROPERTY(std::string, td_Address, setTd_Address)
};

class TCRecord {
public:
    RECORD_PROPERTY(std::string, tc_Name, setTc_Name)
    RECORD_PROPERTY(std::string, tc_TongCapGoc, setTc_TongCapGoc)
    RECORD_PROPERTY(std::string, tc_Branch, setTc_Branch)
    RECORD_PROPERTY(std::string, tc_TongUsePort, setTc_TongUsePort)
    RECORD_PROPERTY(std::string, tc_BadPort, setTc_BadPort)
    RECORD_PROPERTY(std::string, tc_DiedPort, setTc_DiedPort)
    RECORD_PROPERTY(std::string, tc_FreePort, setTc_FreePort)
    RECORD_PROPERTY(std::string, tc_MaintainPort, setTc_MaintainPort)
    RECORD_PROPERTY(std::string, tc_Length, setTc_Length)
    RECORD_PROPERTY(std::string, tc_Address, setTc_Address)
};

class PopRecord {
public:
    RECORD_PROPERTY(std::string, p_Name, setP_Name)
    RECORD_PROPERTY(std::string, p_Branch, setP_Branch)
    RECORD_PROPERTY(std::string, p_Capacity, setP_Capacity)
    RECORD_PROPERTY(std::string, p_UsedPort, setP_UsedPort)
    RECORD_PROPERTY(std::string, p_BadPort, setP_BadPort)
    RECORD_PROPERTY(std::string, p_DiedPort, setP_DiedPort)
    RECORD_PROPERTY(std::string, p_FreePort, setP_FreePort)
    RECORD_PROPERTY(std::string, p_MaintainPort, setP_MaintainPort)
    RECORD_PROPERTY(std::string, p_DSLam, setP_DSLam)
    RECORD_PROPERTY(std::string, p_UsedSlot, setP_UsedSlot)
    RECORD_PROPERTY(std::string, p_ALC, setP_ALC)
    RECORD_PROPERTY(std::string, p_SLC, setP_SLC)
    RECORD_PROPERTY(std::string, p_ELC, setP_ELC)
    RECORD_PROPERTY(std::string, p_VLC, setP_VLC)
    RECORD_PROPERTY(std::string, p_FreeSlot, setP_FreeSlot)
    RECORD_PROPERTY(std::string, p_Address, setP_Address)
};

class ManchonRecord {
public:
    RECORD_PROPERTY(std::string, m_Name, setM_Name)          // "Name"
    RECORD_PROPERTY(std::string, m_Length, setM_Length)      // "Length"
    RECORD_PROPERTY(std::string, m_Capacity, setM_Capacity)  // "Capacity"
    RECORD_PROPERTY(std::string, m_PortFree, setM_PortFree)  // "PortFree"
    RECORD_PROPERTY(std::string, m_PortDied, setM_PortDied)  // "PortDied"
    RECORD_PROPERTY(std::string, m_PortFail, setM_PortFail)  // "PortFail"
    RECORD_PROPERTY(std::string, m_Dateuse, setM_Dateuse)    // "Dateuse"
    RECORD_PROPERTY(std::string, m_Address, setM_Address)    // "Address"
};

// An underground object (manhole, pipe plug …), from the keys of the same
// names.
class HambeTCInfoModel {
public:
    RECORD_PROPERTY(std::string, name, setName)
    RECORD_PROPERTY(std::string, plan, setPlan)
    RECORD_PROPERTY(std::string, shape, setShape)
    RECORD_PROPERTY(std::string, material, setMaterial)
    RECORD_PROPERTY(std::string, size, setSize)
    RECORD_PROPERTY(std::string, status, setStatus)
    RECORD_PROPERTY(std::string, owner, setOwner)
    RECORD_PROPERTY(std::string, address, setAddress)

    // A new model from the dictionary; given no dictionary (JSON null or not
    // an object) every field stays empty.
    static std::shared_ptr<HambeTCInfoModel> pasreDataWithDictionary(const nlohmann::json& dictionary);
};

// An infrastructure cable: each field from the key without "cht_".
class CableHaTangRecord {
public:
    RECORD_PROPERTY(std::string, cht_Name, setCht_Name)
    RECORD_PROPERTY(std::string, cht_Code, setCht_Code)
    RECORD_PROPERTY(std::string, cht_Plans, setCht_Plans)
    RECORD_PROPERTY(std::string, cht_HeadPoint, setCht_HeadPoint)
    RECORD_PROPERTY(std::string, cht_TailPoint, setCht_TailPoint)
    RECORD_PROPERTY(std::string, cht_Capacity, setCht_Capacity)
    RECORD_PROPERTY(std::string, cht_Length, setCht_Length)
    RECORD_PROPERTY(std::string, cht_EndCountCable, setCht_EndCountCable)
    RECORD_PROPERTY(std::string, cht_StartCountCable, setCht_StartCountCable)
    RECORD_PROPERTY(std::string, cht_ManagerUnit, setCht_ManagerUnit)
    RECORD_PROPERTY(std::string, cht_Method, setCht_Method)
};

// An underground cable; note the lower-case keys.
class CableNgamRecord {
public:
    RECORD_PROPERTY(std::string, cableN_name, setCableN_name)                // "name"
    RECORD_PROPERTY(std::string, cableN_headPoint, setCableN_headPoint)      // "headPoint"
    RECORD_PROPERTY(std::string, cableN_tailPoint, setCableN_tailPoint)      // "tailPoint"
    RECORD_PROPERTY(std::string, cableN_length, setCableN_length)            // "length"
    RECORD_PROPERTY(std::string, cableN_oDCCableType, setCableN_oDCCableType)  // "oDCCableType"
    RECORD_PROPERTY(std::string, cableN_createDate, setCableN_createDate)    // "createDate"
    RECORD_PROPERTY(std::string, cableN_createBy, setCableN_createBy)        // "createBy"
};

// A customer contract (keys: see the list at the top).
class ContractRecord {
public:
    RECORD_PROPERTY(std::string, contractID, setContractID)
    RECORD_PROPERTY(std::string, contractName, setContractName)
    RECORD_PROPERTY(std::string, cabType, setCabType)
    RECORD_PROPERTY(std::string, oDCCable, setODCCable)  // construction parameters
    RECORD_PROPERTY(std::string, customerName, setCustomerName)
    RECORD_PROPERTY(std::string, address, setAddress)
    // "lat,lng", possibly in parentheses.
    RECORD_PROPERTY(std::string, latLng, setLatLng)
};

// A container station on the map (keys: see the list at the top).
class ContainerStationRecord {
public:
    RECORD_PROPERTY(std::string, cont_id, setCont_id)
    RECORD_PROPERTY(std::string, cont_name, setCont_name)
    RECORD_PROPERTY(std::string, cont_description, setCont_description)
    RECORD_PROPERTY(std::string, cont_latlng, setCont_latlng)  // "lat,lng"
    RECORD_PROPERTY(std::string, cont_address, setCont_address)
    RECORD_PROPERTY(std::string, cont_starNumber, setCont_starNumber)  // rating text such as "4.5"
};
