// What the region and branch chooser needs of the two screens it opens
// through the screen factory: the pole form (nib
// "ElectricPoleInformationViewController") and the list picker popup (nib
// "InfoProjectObjectViewController"). The screens implement these.
#pragma once

#include <functional>
#include <string>

class ElectricPoleInformationInput {
public:
    // Called by the form with a list name and its pole type when one of its
    // attribute selectors is tapped.
    using ExitHandler = std::function<void(const std::string& listName, const std::string& poleType)>;

    virtual ~ElectricPoleInformationInput() = default;

    virtual void setRegionId(const std::string& regionId) = 0;
    virtual void setBranchId(const std::string& branchId) = 0;
    virtual void setLatLong_marked(const std::string& latLong) = 0;
    virtual void setLattitude_marked(double latitude) = 0;
    virtual void setLongtitude_marked(double longitude) = 0;
    virtual void setFlagAction(const std::string& flagAction) = 0;
    virtual void setExitElectricPoleInformationVC_handler(ExitHandler handler) = 0;
    // A value picked from one of the form's nine lists ("branchList",
    // "poleFunctionList", "poleManageList", "poleStatusList", "voltageList",
    // "poleTypeList", "materialPoleList", "poleShapeList",
    // "poleHeightList"): the list's id property, the title of its selector
    // button and its current item take the picked id and name (the branch
    // list also sets the branch name).
    virtual void selectListItem(const std::string& listName, const std::string& pickedId,
                                const std::string& pickedName) = 0;
};

class InfoProjectObjectInput {
public:
    // (list name, picked id, picked name); three empty texts when cancelled.
    using ExitHandler =
        std::function<void(const std::string& listName, const std::string& pickedId, const std::string& pickedName)>;

    virtual ~InfoProjectObjectInput() = default;

    virtual void setActionType(const std::string& listName) = 0;
    virtual void setPoleType(const std::string& poleType) = 0;
    virtual void setExitInfoProjectObjectVC_handler(ExitHandler handler) = 0;
};
