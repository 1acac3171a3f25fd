// Records of backbone cable routes and of a route's star rating. Every field
// is text, read from the key named beside it; a missing key, JSON null,
// "<null>" and "(null)" read as "" (see NetworkRecords.h).
#pragma once

#include <string>

#include "foundation/records/RecordProperty.h"

// One suggestion of a route name.
class ListNameRingTrucRecord {
public:
    RECORD_PROPERTY(std::string, l_ID, setL_ID)      // "ID"
    RECORD_PROPERTY(std::string, l_Name, setL_Name)  // "Name"
};

// One cable segment of a route; all settable.
class RouterCableByIDRecord {
public:
    RECORD_PROPERTY(std::string, r_CableID, setR_CableID)  // "CableID"
    // Points, each "(" lat "," lng ")", joined by ";".
    RECORD_PROPERTY(std::string, r_CableLatLng, setR_CableLatLng)  // "CableLatLng"
    RECORD_PROPERTY(std::string, r_CableName, setR_CableName)      // "CableName"
    RECORD_PROPERTY(std::string, r_Color, setR_Color)              // "Color"
    RECORD_PROPERTY(std::string, r_HeadID, setR_HeadID)            // "HeadID"
    RECORD_PROPERTY(std::string, r_HeadLatLng, setR_HeadLatLng)    // "HeadLatLng"
    RECORD_PROPERTY(std::string, r_HeadPoint, setR_HeadPoint)      // "HeadPoint", the head device's name
    RECORD_PROPERTY(std::string, r_HeadType, setR_HeadType)        // "HeadType"
    RECORD_PROPERTY(std::string, r_Layer, setR_Layer)              // "Layer"
    RECORD_PROPERTY(std::string, r_RowCount, setR_RowCount)        // "RowCount"
    RECORD_PROPERTY(std::string, r_RowTotal, setR_RowTotal)        // "RowTotal"
    RECORD_PROPERTY(std::string, r_Size, setR_Size)                // "Size"
    RECORD_PROPERTY(std::string, r_TailID, setR_TailID)            // "TailID"
    RECORD_PROPERTY(std::string, r_TailLatLng, setR_TailLatLng)    // "TailLatLng"
    RECORD_PROPERTY(std::string, r_TailPoint, setR_TailPoint)      // "TailPoint"
    RECORD_PROPERTY(std::string, r_TailType, setR_TailType)        // "TailType"
};

// One pillar of a route; all settable.
class DeviceRouteCableRecord {
public:
    RECORD_PROPERTY(std::string, d_ID, setD_ID)                // "ID"
    RECORD_PROPERTY(std::string, d_LatLng, setD_LatLng)        // "LatLng"
    RECORD_PROPERTY(std::string, d_Name, setD_Name)            // "Name"
    RECORD_PROPERTY(std::string, d_Rowcount, setD_Rowcount)    // "RowCount"
    RECORD_PROPERTY(std::string, d_RowTotal, setD_RowTotal)    // "RowTotal"
    RECORD_PROPERTY(std::string, d_Type, setD_Type)            // "Type"
};

// The details of one cable segment.
class RouteCableInfoRecord {
public:
    RECORD_PROPERTY(std::string, r_Capacity, setR_Capacity)                // "Capacity"
    RECORD_PROPERTY(std::string, r_Code, setR_Code)                        // "Code"
    RECORD_PROPERTY(std::string, r_EndDeviceName, setR_EndDeviceName)      // "EndDeviceName"
    RECORD_PROPERTY(std::string, r_EndLength, setR_EndLength)              // "EndLength"
    RECORD_PROPERTY(std::string, r_Length, setR_Length)                    // "Length"
    RECORD_PROPERTY(std::string, r_ManagerUnit, setR_ManagerUnit)          // "ManagerUnit"
    RECORD_PROPERTY(std::string, r_Name, setR_Name)                        // "Name"
    RECORD_PROPERTY(std::string, r_StartLength, setR_StartLength)          // "StartLength"
    RECORD_PROPERTY(std::string, r_StartdeviceName, setR_StartdeviceName)  // "StartdeviceName"
    RECORD_PROPERTY(std::string, r_Type, setR_Type)                        // "Type"
};

// The details of one pillar.
class PillarRouteCableInfoRecordNew {
public:
    RECORD_PROPERTY(std::string, p_Code, setP_Code)                // "Code"
    RECORD_PROPERTY(std::string, p_Equipment, setP_Equipment)      // "Equipment"
    RECORD_PROPERTY(std::string, p_ManagerUnit, setP_ManagerUnit)  // "ManagerUnit"
    RECORD_PROPERTY(std::string, p_Name, setP_Name)                // "Name"
    RECORD_PROPERTY(std::string, p_ReserveA, setP_ReserveA)        // "ReserveA"
    RECORD_PROPERTY(std::string, p_ReserveB, setP_ReserveB)        // "ReserveB"
    RECORD_PROPERTY(std::string, p_Status, setP_Status)            // "Status"
};

// The details of a device at the end of a segment.
class DeviceRouteCableInfoRecordNew {
public:
    RECORD_PROPERTY(std::string, dr_Name, setDr_Name)                // "Name"
    RECORD_PROPERTY(std::string, dr_Address, setDr_Address)          // "Address"
    RECORD_PROPERTY(std::string, dr_BranchName, setDr_BranchName)    // "BranchName"
    RECORD_PROPERTY(std::string, dr_Capacity, setDr_Capacity)        // "Capacity"
    RECORD_PROPERTY(std::string, dr_Code, setDr_Code)                // "Code"
    RECORD_PROPERTY(std::string, dr_ManagerUnit, setDr_ManagerUnit)  // "ManagerUnit"
};

// One core of a segment or of an infrastructure cable.
class CoreRouteCableRecord {
public:
    RECORD_PROPERTY(std::string, c_CoreID, setC_CoreID)                  // "CoreID"
    RECORD_PROPERTY(std::string, c_Core, setC_Core)                      // "Core"
    RECORD_PROPERTY(std::string, c_EndCore, setC_EndCore)                // "EndCore"
    RECORD_PROPERTY(std::string, c_EndDeviceName, setC_EndDeviceName)    // "EndDeviceName"
    RECORD_PROPERTY(std::string, c_CableName, setC_CableName)            // "CableName"
    RECORD_PROPERTY(std::string, c_Purpose, setC_Purpose)                // "Purpose"
    RECORD_PROPERTY(std::string, c_pStatus, setC_pStatus)                // "pStatus"
    RECORD_PROPERTY(std::string, c_StartCore, setC_StartCore)            // "StartCore"
    RECORD_PROPERTY(std::string, c_StartDeviceName, setC_StartDeviceName)  // "StartDeviceName"
};

// The star rating of a route.
class CableStarRateRecord {
public:
    RECORD_PROPERTY(std::string, starNumber, setStarNumber)              // "starNumber"
    RECORD_PROPERTY(std::string, starLength, setStarLength)              // "starLength", km
    RECORD_PROPERTY(std::string, starAverageLoss, setStarAverageLoss)    // "starAverageLoss", dB
    RECORD_PROPERTY(std::string, starAvailability, setStarAvailability)  // "starAvailability", percent
};
