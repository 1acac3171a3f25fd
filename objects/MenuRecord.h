// One entry of the side menu that the main web service sends after sign-in
// ("GetMenuByUserRight"). Filled by ParseRecord::parseMenuRecord and
// ParseRecord::parseSubMenuRecord.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/records/RecordProperty.h"

class MenuRecord {
public:
    MenuRecord();

    // "ParentID" of a top-level entry, "SubID" of a sub-entry, as text.
    RECORD_PROPERTY(std::string, m_Id, setM_Id)
    // "ParentMenuName" or "SubMenuName".
    RECORD_PROPERTY(std::string, m_Menuname, setM_Menuname)
    // The image name from "Icon".
    RECORD_PROPERTY(std::string, m_Icon, setM_Icon)
    // The sub-entries of a top-level entry; none for a sub-entry.
    RECORD_PROPERTY(std::vector<std::shared_ptr<MenuRecord>>, m_SubMenu, setM_SubMenu)

    // The "SubMenu" list of a top-level entry as it was received (JSON null
    // when the element had none).
    const nlohmann::json& rawSubMenu() const;
    void setRawSubMenu(const nlohmann::json& list);

private:
    std::shared_ptr<nlohmann::json> rawSubMenu_;
};
