// The parsers from answer dictionaries to network-object records.
//
// Every parser takes one JSON value (normally an object; anything else reads
// as an empty dictionary) and returns a new record whose fields follow the
// answers' text convention: a text as it is, a number as its decimal text,
// and "" for a missing key, JSON null, "<null>" and "(null)". The answer key
// of each field is written beside the field in the record's header.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "objects/MenuRecord.h"
#include "objects/NetworkRecords.h"
#include "objects/PortRecords.h"
#include "objects/RouteRecords.h"

class ParseRecord {
public:
    // ---- Side menu
    // A top-level element of the "GetMenuByUserRight" answer: m_Id "ParentID",
    // m_Icon "Icon", m_Menuname "ParentMenuName"; the raw "SubMenu" list is
    // kept (rawSubMenu) and m_SubMenu holds its elements parsed in order
    // with parseSubMenuRecord (empty when "SubMenu" is absent or empty).
    static std::shared_ptr<MenuRecord> parseMenuRecord(const nlohmann::json& element);
    // One element of a "SubMenu" list: m_Id "SubID", m_Icon "Icon",
    // m_Menuname "SubMenuName", no sub-entries.
    static std::shared_ptr<MenuRecord> parseSubMenuRecord(const nlohmann::json& element);

    // ---- Objects and cables
    static std::shared_ptr<ObjectRecord> parseObjectRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<CableLineRecord> parseCableLineRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<TDPonRecord> parseTDPonRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<TCPonRecord> parseTCPonRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<TDRecord> parseTDRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<TCRecord> parseTCRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<PopRecord> parsePopRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<ManchonRecord> parseManchonRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<CableHaTangRecord> parseCableHaTangRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<CableNgamRecord> parseCableNgamRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<ContractRecord> parseContractRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<ContainerStationRecord> parseContainerStationRecord(const nlohmann::json& dictionary);

    // ---- Backbone routes
    static std::shared_ptr<ListNameRingTrucRecord> parseListNameRingTrucRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<RouterCableByIDRecord> parseRouterCableByIDRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<DeviceRouteCableRecord> parseDeviceRouteCableRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<RouteCableInfoRecord> parseRouteCableInfoRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<PillarRouteCableInfoRecordNew> parsePillarRouteCableInfoRecord(
        const nlohmann::json& dictionary);
    static std::shared_ptr<DeviceRouteCableInfoRecordNew> parseDeviceRouteCableInfoRecord(
        const nlohmann::json& dictionary);
    static std::shared_ptr<CoreRouteCableRecord> parseCoreRouteCableRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<CableStarRateRecord> parseCableStarRateRecord(const nlohmann::json& dictionary);

    // ---- Ports and booking
    static std::shared_ptr<NgoaiViTDRecord> parseNgoaiViTDRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<PortPonRecord> parsePortPonRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<TDUpLinkRecord> parseTDUpLinkRecord(const nlohmann::json& dictionary);
    // lbl_objID from "ID", lbl_objName from `nameKey` ("Port", "BranchName"
    // or "Name").
    static std::shared_ptr<BookPortRecord> parseBookPortRecord(const nlohmann::json& dictionary,
                                                               const std::string& nameKey);

    // ---- Lists
    // The records of a list answer are made where the answer is read, within
    // the record budget (ObjectProxyReaders::readList), never from its tree.
    // Calls `body` with each element of a JSON list that is an object.
    static void forEachObject(const nlohmann::json& list, const std::function<void(const nlohmann::json&)>& body);
    // The value under the key as text, by the answers' text convention.
    static std::string text(const nlohmann::json& dictionary, const std::string& key);
};
