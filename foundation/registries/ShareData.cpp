#include "foundation/registries/ShareData.h"

#include <cstdio>
#include <cstdlib>

#include <cxxabi.h>

#include "foundation/registries/ShareValues.h"
#include "foundation/requests/UserProxy.h"
#include "foundation/records/UserRecords.h"
#include "foundation/helper/SignInSession.h"

namespace RegistryHolders {

std::string typeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return name;
}

void missingHolder(const char* registry, const std::type_info& type) {
    std::fprintf(stderr, "%s: no holder of type %s (register its factory before its first use)\n", registry,
                 typeName(type).c_str());
    std::abort();
}

void verify(const char* registry, const std::vector<std::string>& missing) {
    if (missing.empty()) return;
    for (const auto& name : missing)
        std::fprintf(stderr, "%s: no factory registered for %s, which has no plain constructor\n", registry,
                     name.c_str());
    std::abort();
}

}  // namespace RegistryHolders

namespace {
std::mutex gShareDataMutex;
std::shared_ptr<ShareData> gShareData;
}  // namespace

std::shared_ptr<ShareData> ShareData::instance() {
    std::lock_guard<std::mutex> lock(gShareDataMutex);
    if (!gShareData) gShareData = std::make_shared<ShareData>();
    return gShareData;
}

void ShareData::resetForTesting() {
    std::shared_ptr<ShareData> old;
    {
        std::lock_guard<std::mutex> lock(gShareDataMutex);
        old.swap(gShareData);
    }
    // Released outside the lock: a holder's destructor may use the registry.
    old.reset();
    ShareValues::resetForTesting();
    SignInSession::resetForTesting();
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
