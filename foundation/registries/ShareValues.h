// The registry of the acceptance state and of the file-storage client and
// its token.
//
// One instance, created on first use under a lock. The acceptance client of
// the acceptance subsystem (BaseDataManager) lives in a typed slot, filled on
// first use by the factory registered for it (see ShareData.h); its accessor
// dataManger() is defined by that subsystem.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/registries/HolderClaims.h"
#include "foundation/registries/ShareData.h"

class AcceptanceModel;
class BaseDataManager;
class CableAcceptanceModel;
class UploadImageVaultrixProxy;
class WeldingsModel;

class ShareValues : public SlotRegistry<ShareValues> {
public:
    static constexpr const char* kRegistryName = "ShareValues";
    static std::shared_ptr<ShareValues> instance();

    // The acceptance client (defined by the acceptance subsystem).
    std::shared_ptr<BaseDataManager> dataManger();

    // ---- File storage ---------------------------------------------------------
    // The one file-storage client.
    std::shared_ptr<UploadImageVaultrixProxy> uploadImageVaultrixProxy() const { return uploadImageVaultrixProxy_; }
    // The file-storage access token last obtained by any feature ("" at start).
    std::string tokenUploadImageVaultrix() const;
    void setTokenUploadImageVaultrix(const std::string& token);

    // ---- Acceptance forms -----------------------------------------------------
    // The shared point-set form.
    std::shared_ptr<AcceptanceModel> acceptanceModel() const;
    void setAcceptanceModel(std::shared_ptr<AcceptanceModel> model);
    // Resets the point-set form in place: branch id, creator, creation date,
    // id, images text, position, note, POP name, power and point-set name
    // become "", the four photo slots empty; the plan code, the kept-locally
    // mark and the action stay. While open work claims the form
    // (HolderClaims::kAcceptance), only a claim on it resets it: `claimant`
    // is the claim of the screen that asks (none when it has none), and a
    // reset refused changes nothing. Whether the form was reset.
    static bool initInput(const HolderClaims::Claim* claimant);
    // The shared cable form: made with the registry, with the stored plan
    // code (ShareFunctions::getPlanData), no cable type and "" elsewhere.
    std::shared_ptr<CableAcceptanceModel> cableAcceptanceModel() const;
    void setCableAcceptanceModel(std::shared_ptr<CableAcceptanceModel> model);
    // Resets the cable form's cable id, name, code, first and last point
    // position and index, estimated length and note to ""; the plan code and
    // the cable type stay. Does nothing while the registry does not exist,
    // nor while open work claims the form (HolderClaims::kCableAcceptance)
    // and `claimant`, the claim of the screen that asks (none when it has
    // none), is not a claim on it. Whether the form was reset.
    static bool initInputCableAcceptance(const HolderClaims::Claim* claimant);
    // The shared weld form.
    std::shared_ptr<WeldingsModel> weldingModel() const { return weldingModel_; }
    // Which record the acceptance holders hold now, as open work claims
    // them: the point-set form's plan and point with the weld list's plan
    // (point-set step 2 and the welds), and the cable form's code and cable
    // id. "" while the registry does not exist.
    static std::string acceptanceRecord();
    static std::string cableAcceptanceRecord();

    // ---- Acceptance state -----------------------------------------------------
    // YES while point-set step 1 has opened an entered (already accepted)
    // point set, NO for a new one.
    bool isAcceptanceActive() const { return isAcceptanceActive_; }
    void setIsAcceptanceActive(bool on) { isAcceptanceActive_ = on; }
    // "true" while the acceptance has sent the user to the map to correct a
    // point's position, "false" when a new acceptance is being placed ("" at
    // start).
    std::string updatedPoint_getLocationAcceptance() const;
    void setUpdatedPoint_getLocationAcceptance(const std::string& value);
    // "true" while the map search screen picks an acceptance position,
    // otherwise "false" ("" at start).
    std::string searchType_getLocationAcceptance() const;
    void setSearchType_getLocationAcceptance(const std::string& value);

    // Drops the instance: the next instance() makes a new one (tests).
    static void resetForTesting();

    ShareValues();  // use instance()

private:
    static std::shared_ptr<ShareValues> existing();

    mutable std::mutex mutex_;
    std::shared_ptr<UploadImageVaultrixProxy> uploadImageVaultrixProxy_;
    std::string tokenUploadImageVaultrix_;
    std::shared_ptr<AcceptanceModel> acceptanceModel_;
    std::shared_ptr<CableAcceptanceModel> cableAcceptanceModel_;
    std::shared_ptr<WeldingsModel> weldingModel_;
    bool isAcceptanceActive_ = false;
    std::string updatedPoint_getLocationAcceptance_;
    std::string searchType_getLocationAcceptance_;
};
