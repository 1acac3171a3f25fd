#include "checklists/container/ContainerScreens.h"

#include "checklists/container/ContainerSteps.h"
#include "checklists/container/MainContainerViewController.h"
#include "platform/ui/ScreenFactory.h"

void registerContainerScreens() {
    ScreenFactory::registerNib(MainContainerViewController::kNibName,
                               [] { return std::make_shared<MainContainerViewController>(); });
    registerContainerStepScreens();
}
