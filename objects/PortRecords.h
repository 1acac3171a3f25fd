// Records of ports, TD points and port booking. Every field is text, read
// from the key named beside it; a missing key, JSON null, "<null>" and
// "(null)" read as "" (see NetworkRecords.h), so the TD update form never
// shows nor posts back "<null>".
#pragma once

#include <string>

#include "foundation/records/RecordProperty.h"

// A TD point as the maintenance service knows it (the TD update screen).
class NgoaiViTDRecord {
public:
    RECORD_PROPERTY(std::string, btnv_td_Address, setBtnv_td_Address)      // "address"
    RECORD_PROPERTY(std::string, btnv_td_IDTru, setBtnv_td_IDTru)          // "idTru"
    RECORD_PROPERTY(std::string, btnv_td_AddressTru, setBtnv_td_AddressTru)  // "addressTru"
    RECORD_PROPERTY(std::string, btnv_td_LatLng, setBtnv_td_LatLng)        // "latlng": "lat,lng"
    RECORD_PROPERTY(std::string, btnv_td_CabType, setBtnv_td_CabType)      // "cabType"
    RECORD_PROPERTY(std::string, btnv_td_TDName, setBtnv_td_TDName)        // "tdName"
};

// One port of a PON TD point.
class PortPonRecord {
public:
    RECORD_PROPERTY(std::string, p_portID, setP_portID)              // "PortID"
    RECORD_PROPERTY(std::string, p_portNum, setP_portNum)            // "PortNum"
    RECORD_PROPERTY(std::string, p_portStatus, setP_portStatus)      // "PortStatus"
    RECORD_PROPERTY(std::string, p_contractName, setP_contractName)  // "ContractName"
};

// One uplink device of a TD point.
class TDUpLinkRecord {
public:
    RECORD_PROPERTY(std::string, splitName, setSplitName)                    // "DeviceName"
    RECORD_PROPERTY(std::string, capacity, setCapacity)                      // "Capacity"
    RECORD_PROPERTY(std::string, level, setLevel)                            // "Level"
    RECORD_PROPERTY(std::string, technology, setTechnology)                  // "Technology"
    RECORD_PROPERTY(std::string, uplinkODCCableType, setUplinkODCCableType)  // "UpLinkODCCableType"
};

// One choice of the port booking: a free port ("ID", "Port"), a branch
// ("ID", "BranchName") or a sales person ("ID", "Name").
class BookPortRecord {
public:
    RECORD_PROPERTY(std::string, lbl_objID, setLbl_objID)
    RECORD_PROPERTY(std::string, lbl_objName, setLbl_objName)
};
