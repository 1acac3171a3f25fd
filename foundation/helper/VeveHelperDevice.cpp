#include "foundation/helper/VeveHelper.h"

#include <cstdlib>

#include "platform/ui/Device.h"
#include "platform/core/Dispatch.h"

std::string VeveHelper::getVesion() { return NSBundle::mainBundle().shortVersion(); }

std::string VeveHelper::getDeviceInfo() {
    auto& device = UIDevice::currentDevice();
    return "Device Name:" + device.name() + "- Model:" + device.model() + " - System:" + device.systemName() + " " +
           device.systemVersion();
}

double VeveHelper::curentOSVesion() {
    // Read as the platform reads a number from text: the leading number,
    // 0 when there is none ("13.2.1" stops at the second dot).
    std::string version = UIDevice::currentDevice().systemVersion();
    return std::strtod(version.c_str(), nullptr);
}

bool VeveHelper::isCheckVerSionIOS13() { return curentOSVesion() >= 13.0; }

void VeveHelper::dispatchMain(std::function<void()> block) {
    if (block) dispatchMainAsync(std::move(block));
}

void VeveHelper::dispatchGlobal(std::function<void()> block, std::function<void()> BackgroundThrea) {
    dispatchGlobalAsync([block = std::move(block), then = std::move(BackgroundThrea)]() mutable {
        if (block) block();
        if (then) dispatchMainAsync(std::move(then));
    });
}
