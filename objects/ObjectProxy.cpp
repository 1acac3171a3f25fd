/*
 * Hands out the client through the registry's shared lookup.
 */
#include "objects/ObjectProxy.h"

#include "foundation/registries/ShareData.h"

std::shared_ptr<ObjectProxy> ShareData::objectProxy() { return shared<ObjectProxy>(); }

ObjectProxy::ObjectProxy() = default;
