#include "foundation/registries/ShareData.h"

#include "foundation/registries/ShareValues.h"
#include "foundation/requests/UserProxy.h"
#include "foundation/records/UserRecords.h"
#include "foundation/helper/VeveHelper.h"

namespace {
std::mutex gInstanceMutex;
std::shared_ptr<ShareData> gInstance;
}  // namespace

std::shared_ptr<ShareData> ShareData::instance() {
    std::lock_guard<std::mutex> lock(gInstanceMutex);
    if (!gInstance) gInstance = std::make_shared<ShareData>();
    return gInstance;
}

void ShareData::resetForTesting() {
    std::shared_ptr<ShareData> old;
    {
        std::lock_guard<std::mutex> lock(gInstanceMutex);
        old.swap(gInstance);
    }
    // Released outside the lock: a holder's destructor may use the registry.
    old.reset();
    ShareValues::resetForTesting();
    VeveHelper::resetSessionForTesting();
}

ShareData::ShareData() : userProxy_(std::make_shared<UserProxy>()) {}

std::shared_ptr<UserRecord> ShareData::currentUser() const {
    std::lock_guard<std::mutex> lock(userMutex_);
    return currentUser_;
}

void ShareData::setCurrentUser(std::shared_ptr<UserRecord> user) {
    std::lock_guard<std::mutex> lock(userMutex_);
    currentUser_ = std::move(user);
}

std::string ShareData::getListContainerStation() const {
    std::lock_guard<std::mutex> lock(userMutex_);
    return getListContainerStation_;
}

void ShareData::setGetListContainerStation(const std::string& value) {
    std::lock_guard<std::mutex> lock(userMutex_);
    getListContainerStation_ = value;
}
