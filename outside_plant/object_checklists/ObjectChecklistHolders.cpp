/*
 * Ties the per-process holders to the registry and turns a category string into the matching
 * holder, both for writing a loaded checklist and for reading it back. A load passes its result to
 * fill, and the step screens then read through step and criteria, so until fill has run for a
 * category they get nothing. Steps are handed on as shared pointers, which is why an edit made on
 * a screen reaches the checklist itself.
 */
#include "outside_plant/object_checklists/ObjectChecklistHolders.h"

#include "foundation/registries/ShareData.h"

std::shared_ptr<NgoaiViTuCapProxy> ShareData::ngoaiViTuCapProxy() { return shared<NgoaiViTuCapProxy>(); }
std::shared_ptr<MangChonProxy> ShareData::mangChonProxy() { return shared<MangChonProxy>(); }
std::shared_ptr<NgoaiViCableProxy> ShareData::ngoaiviCableProxy() { return shared<NgoaiViCableProxy>(); }
std::shared_ptr<HamBeProxy> ShareData::NgoaiviHamBeProxy() { return shared<HamBeProxy>(); }
std::shared_ptr<NgoaiViMapProxy> ShareData::ngoaiViMap() { return shared<NgoaiViMapProxy>(); }

namespace ObjectChecklistHolders {

namespace {

// A template because the three-step holders share accessor names but no base class; the closure
// holder has no step3 and so can't be passed here.
template <class Holder>
ObjectChecklistStep threeSteps(const Holder& holder, int n) {
    if (n == 1) return holder.step1();
    if (n == 2) return holder.step2();
    if (n == 3) return holder.step3();
    return nullptr;
}

// With no checklist each slot is set to null, so steps of an earlier checklist don't linger beside
// new ones.
template <class Holder>
void fillThree(Holder& holder, const PeripheralMaintenanceReponse* checklist) {
    holder.setStep1(checklist ? checklist->step(1) : nullptr);
    holder.setStep2(checklist ? checklist->step(2) : nullptr);
    holder.setStep3(checklist ? checklist->step(3) : nullptr);
}

}  // namespace

ObjectChecklistStep step(const std::string& category, int n) {
    auto registry = ShareData::instance();
    if (category == kCabinet) return threeSteps(*registry->ngoaiViTuCapProxy(), n);
    if (category == kCable) return threeSteps(*registry->ngoaiviCableProxy(), n);
    if (category == kManhole) return threeSteps(*registry->NgoaiviHamBeProxy(), n);
    // The closure stops at two steps: n = 3 falls through to the null return below.
    if (category == kClosure) {
        auto holder = registry->mangChonProxy();
        if (n == 1) return holder->step1();
        if (n == 2) return holder->step2();
    }
    return nullptr;
}

// The vector is a copy but its elements are shared: changing a criterion changes the held step,
// while adding or removing an element here does not.
std::vector<std::shared_ptr<PeripheralMaintenanceModel>> criteria(const std::string& category, int n) {
    auto held = step(category, n);
    if (!held || !held->data1()) return {};
    return *held->data1();
}

// An unknown category matches no branch and leaves every holder as it was.
void fill(const std::string& category, const std::shared_ptr<PeripheralMaintenanceReponse>& checklist) {
    auto registry = ShareData::instance();
    if (category == kCabinet) {
        fillThree(*registry->ngoaiViTuCapProxy(), checklist.get());
    } else if (category == kCable) {
        fillThree(*registry->ngoaiviCableProxy(), checklist.get());
    } else if (category == kManhole) {
        fillThree(*registry->NgoaiviHamBeProxy(), checklist.get());
    } else if (category == kClosure) {
        auto holder = registry->mangChonProxy();
        holder->setStep1(checklist ? checklist->step(1) : nullptr);
        holder->setStep2(checklist ? checklist->step(2) : nullptr);
    }
}

}  // namespace ObjectChecklistHolders
