// The application-wide registry: the back-end clients, the in-memory holders
// of the checklist wizards, the signed-in user and the flags that tell a
// wizard how it was opened.
//
// One instance, created on first use under a lock. It keeps one object of
// each kind for the life of the process; nothing replaces them, except the
// records that the screens replace through their setters.
//
// The clients and holders of later subsystems live in typed slots: the slot
// of a type T is filled on its first use by the factory registered for T
// (ShareData::registerFactory<T>, at start-up or in a test), else by T's
// plain constructor. A slot is never empty for a caller: a type without a
// plain constructor must have its factory registered before its first use,
// which the application checks when it starts (verifyHolders); a use that
// still finds neither, or a factory that makes nothing, stops the process
// with the type's name rather than hand out a null pointer. The accessors
// declared below for those types are defined by the subsystem that owns the
// type, in its own source file:
//
//     // objects/ObjectProxy.cpp
//     std::shared_ptr<ObjectProxy> ShareData::objectProxy() { return shared<ObjectProxy>(); }
//
// so this subsystem builds and tests without them.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

class UserProxy;
class UserRecord;

// Types of later subsystems held by the registry.
class ObjectProxy;
class AppProxy;
class NotificationProxy;
class CableProxy;
class MapProxy;
class ElectricPoleProxy;
class ElectricPoleInfoProxy;
class SearchProjectObjectProxy;
class StarPopRateProxy;
class POPRoomProxy;
class OutdoorProxy;
class BuildingProxy;
class TudaunhayProxy;
class ContainerProxy;
class NgoaiViProxy;
class NgoaiViTuCapProxy;
class MangChonProxy;
class NgoaiViCableProxy;
class HamBeProxy;
class NgoaiViMapProxy;
class PeripheralMaintenanceReponse;
class NgoaiViMapSubModel;
class DetailAgencyModel;
class DetailTickitModel;

namespace RegistryHolders {
// The readable name of a type, for messages.
std::string typeName(const std::type_info& type);
// Stops the process: a slot of that type would be empty.
[[noreturn]] void missingHolder(const char* registry, const std::type_info& type);
// Logs every type and stops the process when the list is not empty.
void verify(const char* registry, const std::vector<std::string>& missing);
}  // namespace RegistryHolders

// Typed slots shared by the two registries.
class SharedSlots {
public:
    using Factory = std::function<std::shared_ptr<void>()>;

    // The object in the slot of T, made on first use; never null.
    template <class T>
    std::shared_ptr<T> get(const std::map<std::type_index, Factory>& factories, const char* registry) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        auto& slot = slots_[std::type_index(typeid(T))];
        if (!slot) {
            auto it = factories.find(std::type_index(typeid(T)));
            if (it != factories.end() && it->second) {
                slot = it->second();
            } else if constexpr (std::is_default_constructible_v<T>) {
                slot = std::make_shared<T>();
            }
            if (!slot) RegistryHolders::missingHolder(registry, typeid(T));
        }
        return std::static_pointer_cast<T>(slot);
    }
    template <class T>
    void set(std::shared_ptr<T> object) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        slots_[std::type_index(typeid(T))] = std::move(object);
    }

private:
    // Recursive: a factory may itself use another slot.
    std::recursive_mutex mutex_;
    std::map<std::type_index, std::shared_ptr<void>> slots_;
};

// The typed slots of a registry together with the factories registered for
// them. Each registry (Owner) has its own factory table, kept for the life of
// the process (also across resetForTesting); registering again replaces the
// factory.
template <class Owner>
class SlotRegistry {
public:
    // How the object of type T is made when its slot is first used.
    template <class T>
    static void registerFactory(std::function<std::shared_ptr<T>()> factory) {
        std::lock_guard<std::mutex> lock(factoryMutex());
        factories()[std::type_index(typeid(T))] = [factory] { return std::static_pointer_cast<void>(factory()); };
    }
    // The registry's one object of type T; never null.
    template <class T>
    std::shared_ptr<T> shared() {
        if constexpr (!std::is_default_constructible_v<T>) {
            // Names T, when the program starts, among the types whose
            // factory verifyHolders() looks for.
            [[maybe_unused]] const bool* noted = &FactoryNeeded<T>::noted;
        }
        std::map<std::type_index, SharedSlots::Factory> copy;
        {
            std::lock_guard<std::mutex> lock(factoryMutex());
            copy = factories();
        }
        return slots_.template get<T>(copy, Owner::kRegistryName);
    }

    // The types used through shared() anywhere in the program that have no
    // plain constructor and no registered factory (readable names, sorted).
    static std::vector<std::string> missingFactories() {
        std::lock_guard<std::mutex> lock(factoryMutex());
        std::vector<std::string> missing;
        for (const auto& [type, name] : neededFactories()) {
            if (!factories().count(type)) missing.push_back(name);
        }
        std::sort(missing.begin(), missing.end());
        return missing;
    }
    // Checked when the application starts, after every subsystem registered
    // its factories: stops the process, naming the types, when a holder
    // could not be made.
    static void verifyHolders() { RegistryHolders::verify(Owner::kRegistryName, missingFactories()); }

protected:
    SharedSlots slots_;

private:
    template <class T>
    struct FactoryNeeded {
        static const bool noted;
    };
    static bool noteFactoryNeeded(const std::type_info& type) {
        std::lock_guard<std::mutex> lock(factoryMutex());
        neededFactories().emplace(std::type_index(type), RegistryHolders::typeName(type));
        return true;
    }
    static std::mutex& factoryMutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::map<std::type_index, SharedSlots::Factory>& factories() {
        static std::map<std::type_index, SharedSlots::Factory> table;
        return table;
    }
    static std::map<std::type_index, std::string>& neededFactories() {
        static std::map<std::type_index, std::string> table;
        return table;
    }
};

template <class Owner>
template <class T>
const bool SlotRegistry<Owner>::FactoryNeeded<T>::noted = SlotRegistry<Owner>::noteFactoryNeeded(typeid(T));

class ShareData : public SlotRegistry<ShareData> {
public:
    static constexpr const char* kRegistryName = "ShareData";
    static std::shared_ptr<ShareData> instance();

    // ---- Slots of later subsystems: registerFactory() and shared() ------
    // Replaces the object of type T (the records the screens replace).
    template <class T>
    void setShared(std::shared_ptr<T> object) {
        slots_.set<T>(std::move(object));
    }

    // Clients (defined by their subsystems).
    std::shared_ptr<ObjectProxy> objectProxy();
    std::shared_ptr<AppProxy> appProxy();
    std::shared_ptr<NotificationProxy> notificationProxy();
    std::shared_ptr<CableProxy> cableProxy();
    std::shared_ptr<MapProxy> mapProxy();
    std::shared_ptr<ElectricPoleProxy> epProxy();
    std::shared_ptr<ElectricPoleInfoProxy> epInfoProxy();
    std::shared_ptr<SearchProjectObjectProxy> sproobjProxy();
    std::shared_ptr<StarPopRateProxy> starPopRateProxy();
    // Wizard holders (defined by their subsystems).
    std::shared_ptr<POPRoomProxy> poproomProxy();
    std::shared_ptr<OutdoorProxy> outdoorProxy();
    std::shared_ptr<BuildingProxy> buildingProxy();
    std::shared_ptr<TudaunhayProxy> tudaunhayProxy();
    std::shared_ptr<ContainerProxy> containerProxy();
    std::shared_ptr<NgoaiViProxy> ngoaiViProxy();
    std::shared_ptr<NgoaiViTuCapProxy> ngoaiViTuCapProxy();
    std::shared_ptr<MangChonProxy> mangChonProxy();
    std::shared_ptr<NgoaiViCableProxy> ngoaiviCableProxy();
    std::shared_ptr<HamBeProxy> NgoaiviHamBeProxy();
    std::shared_ptr<NgoaiViMapProxy> ngoaiViMap();
    // Records kept for the screens (defined by their subsystems).
    std::shared_ptr<PeripheralMaintenanceReponse> peripheralMaintenanceReponse();
    void setPeripheralMaintenanceReponse(std::shared_ptr<PeripheralMaintenanceReponse> reponse);
    std::shared_ptr<NgoaiViMapSubModel> ngoaiViPointObject();
    std::shared_ptr<DetailAgencyModel> detailAgencyModel();
    void setDetailAgencyModel(std::shared_ptr<DetailAgencyModel> model);
    std::shared_ptr<DetailTickitModel> detailTickitModel();
    void setDetailTickitModel(std::shared_ptr<DetailTickitModel> model);

    // ---- Sign-in ------------------------------------------------------------
    // The shared UserProxy (sign-in, device registration, password change,
    // socket authentication).
    std::shared_ptr<UserProxy> userProxy() const { return userProxy_; }
    // The signed-in user; nothing before the first sign-in.
    std::shared_ptr<UserRecord> currentUser() const;
    void setCurrentUser(std::shared_ptr<UserRecord> user);

    // ---- Flags (NO at start) ---------------------------------------------
    bool isPopActive() const { return isPopActive_; }
    void setIsPopActive(bool on) { isPopActive_ = on; }
    bool isContainerActive() const { return isContainerActive_; }
    void setIsContainerActive(bool on) { isContainerActive_ = on; }
    bool isNgoaiViActive() const { return isNgoaiViActive_; }
    void setIsNgoaiViActive(bool on) { isNgoaiViActive_ = on; }
    bool isNgoaiViActiveCableAndHamBe() const { return isNgoaiViActiveCableAndHamBe_; }
    void setIsNgoaiViActiveCableAndHamBe(bool on) { isNgoaiViActiveCableAndHamBe_ = on; }
    bool isCreatePoint() const { return isCreatePoint_; }
    void setIsCreatePoint(bool on) { isCreatePoint_ = on; }
    bool isStarPopComplete() const { return isStarPopComplete_; }
    void setIsStarPopComplete(bool on) { isStarPopComplete_ = on; }
    bool isStarPopWaitingObserverConfirm() const { return isStarPopWaitingObserverConfirm_; }
    void setIsStarPopWaitingObserverConfirm(bool on) { isStarPopWaitingObserverConfirm_ = on; }
    bool isButtonUpdate() const { return isButtonUpdate_; }
    void setIsButtonUpdate(bool on) { isButtonUpdate_ = on; }
    // "true" while the map search screen shows the container-station list,
    // otherwise "false" (or "" before anything set it).
    std::string getListContainerStation() const;
    void setGetListContainerStation(const std::string& value);

    // A new process's shared state for the next test: drops this registry
    // and ShareValues (the next instance() makes new ones) and clears the
    // count of failed automatic sign-ins. Factory registrations stay.
    static void resetForTesting();

    ShareData();  // use instance()

private:
    std::shared_ptr<UserProxy> userProxy_;
    mutable std::mutex userMutex_;
    std::shared_ptr<UserRecord> currentUser_;
    std::string getListContainerStation_;
    bool isPopActive_ = false;
    bool isContainerActive_ = false;
    bool isNgoaiViActive_ = false;
    bool isNgoaiViActiveCableAndHamBe_ = false;
    bool isCreatePoint_ = false;
    bool isStarPopComplete_ = false;
    bool isStarPopWaitingObserverConfirm_ = false;
    bool isButtonUpdate_ = false;
};
