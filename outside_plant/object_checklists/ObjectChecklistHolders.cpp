#include "outside_plant/object_checklists/ObjectChecklistHolders.h"

#include "foundation/registries/ShareData.h"

std::shared_ptr<NgoaiViTuCapProxy> ShareData::ngoaiViTuCapProxy() { return shared<NgoaiViTuCapProxy>(); }
std::shared_ptr<MangChonProxy> ShareData::mangChonProxy() { return shared<MangChonProxy>(); }
std::shared_ptr<HamBeProxy> ShareData::NgoaiviHamBeProxy() { return shared<HamBeProxy>(); }
std::shared_ptr<NgoaiViMapProxy> ShareData::ngoaiViMap() { return shared<NgoaiViMapProxy>(); }
