#include "foundation/registries/ShareValues.h"

#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/HolderClaims.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/ShareFunctions.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"

namespace {
std::mutex gValuesMutex;
std::shared_ptr<ShareValues> gValues;
}  // namespace

std::shared_ptr<ShareValues> ShareValues::instance() {
    std::lock_guard<std::mutex> lock(gValuesMutex);
    if (!gValues) gValues = std::make_shared<ShareValues>();
    return gValues;
}

std::shared_ptr<ShareValues> ShareValues::existing() {
    std::lock_guard<std::mutex> lock(gValuesMutex);
    return gValues;
}

void ShareValues::resetForTesting() {
    std::shared_ptr<ShareValues> old;
    {
        std::lock_guard<std::mutex> lock(gValuesMutex);
        old.swap(gValues);
    }
    old.reset();
}

ShareValues::ShareValues()
    : uploadImageVaultrixProxy_(std::make_shared<UploadImageVaultrixProxy>()),
      acceptanceModel_(std::make_shared<AcceptanceModel>()),
      cableAcceptanceModel_(std::make_shared<CableAcceptanceModel>()),
      weldingModel_(std::make_shared<WeldingsModel>()) {
    cableAcceptanceModel_->setPlanCode(ShareFunctions::getPlanData());
    cableAcceptanceModel_->setCode(std::string());
    cableAcceptanceModel_->setCableType(std::nullopt);
}

std::string ShareValues::tokenUploadImageVaultrix() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tokenUploadImageVaultrix_;
}

void ShareValues::setTokenUploadImageVaultrix(const std::string& token) {
    std::lock_guard<std::mutex> lock(mutex_);
    tokenUploadImageVaultrix_ = token;
}

std::shared_ptr<AcceptanceModel> ShareValues::acceptanceModel() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return acceptanceModel_;
}

void ShareValues::setAcceptanceModel(std::shared_ptr<AcceptanceModel> model) {
    std::lock_guard<std::mutex> lock(mutex_);
    acceptanceModel_ = std::move(model);
}

bool ShareValues::initInput(const HolderClaims::Claim* claimant) {
    // Open work holds the form: only a claim on it resets it, whatever
    // screen loads meanwhile.
    if (!HolderClaims::mayReset(HolderClaims::kAcceptance, claimant)) {
        AppLog::log("The point-set form is held by open work: it is not reset");
        return false;
    }
    auto model = instance()->acceptanceModel();
    if (!model) return false;
    model->setBranchID("");
    model->setCreateBy("");
    model->setCreateDate("");
    model->set_id("");
    model->setImages("");
    model->setLatlng("");
    model->setNote("");
    model->setPopName("");
    model->setPower("");
    model->setTdName("");
    model->setMArrayImage(std::vector<AcceptancePhotoSlot>(AcceptanceModel::kSlotKeys.size()));
    return true;
}

std::shared_ptr<CableAcceptanceModel> ShareValues::cableAcceptanceModel() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cableAcceptanceModel_;
}

void ShareValues::setCableAcceptanceModel(std::shared_ptr<CableAcceptanceModel> model) {
    std::lock_guard<std::mutex> lock(mutex_);
    cableAcceptanceModel_ = std::move(model);
}

std::string ShareValues::acceptanceRecord() {
    auto values = existing();
    if (!values) return {};
    auto form = values->acceptanceModel();
    auto welds = values->weldingModel();
    return (form ? form->planCode() + "|" + form->tdName() : std::string("|")) + "|" +
           (welds ? welds->PlanCode().value_or("") : std::string());
}

std::string ShareValues::cableAcceptanceRecord() {
    auto values = existing();
    auto form = values ? values->cableAcceptanceModel() : nullptr;
    return form ? form->code().value_or("") + "|" + form->cableId().value_or("") : std::string();
}

bool ShareValues::initInputCableAcceptance(const HolderClaims::Claim* claimant) {
    if (!HolderClaims::mayReset(HolderClaims::kCableAcceptance, claimant)) {
        AppLog::log("The cable form is held by open work: it is not reset");
        return false;
    }
    auto values = existing();
    if (!values) return false;
    auto model = values->cableAcceptanceModel();
    if (!model) return false;
    model->setCableId(std::string());
    model->setCableName(std::string());
    model->setCode(std::string());
    model->setFirstPointPosition(std::string());
    model->setFirstPointIndex(std::string());
    model->setLastPointPosition(std::string());
    model->setLastPointIndex(std::string());
    model->setCableLengthEstimate(std::string());
    model->setNote(std::string());
    return true;
}

std::string ShareValues::updatedPoint_getLocationAcceptance() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return updatedPoint_getLocationAcceptance_;
}

void ShareValues::setUpdatedPoint_getLocationAcceptance(const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    updatedPoint_getLocationAcceptance_ = value;
}

std::string ShareValues::searchType_getLocationAcceptance() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchType_getLocationAcceptance_;
}

void ShareValues::setSearchType_getLocationAcceptance(const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    searchType_getLocationAcceptance_ = value;
}
