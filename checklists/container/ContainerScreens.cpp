/*
 * Fills the ScreenFactory with the container checklist's screens, so that a screen can be made
 * from its nib name alone. The main screen comes first, then the step screens, the AddThietBi
 * screen and one cell. Each registration pairs a class's own kNibName with a small factory
 * function. Nothing is built here, as a screen comes into being only when its factory runs.
 */
#include "checklists/container/ContainerScreens.h"

#include "checklists/container/AddThietBiViewController.h"
#include "checklists/container/ContainerLaterSteps.h"
#include "checklists/container/ContainerStep11ViewController.h"
#include "checklists/container/ContainerStep6ViewController.h"
#include "checklists/container/ContainerStep8ViewController.h"
#include "checklists/container/ContainerStep9ViewController.h"
#include "checklists/container/ContainerSteps.h"
#include "checklists/container/MainContainerViewController.h"
#include "platform/ui/ScreenFactory.h"

void registerContainerScreens() {
    // The factory captures nothing and makes a new object per call, so two screens made under one
    // name share no member state.
    ScreenFactory::registerNib(MainContainerViewController::kNibName,
                               [] { return std::make_shared<MainContainerViewController>(); });
    registerContainerStepScreens();
    ScreenFactory::registerNib(ContainerStep6ViewController::kNibName,
                               [] { return std::make_shared<ContainerStep6ViewController>(); });
    ScreenFactory::registerNib(ContainerStep7ViewController::kNibName,
                               [] { return std::make_shared<ContainerStep7ViewController>(); });
    ScreenFactory::registerNib(ContainerStep8ViewController::kNibName,
                               [] { return std::make_shared<ContainerStep8ViewController>(); });
    ScreenFactory::registerNib(ContainerStep9ViewController::kNibName,
                               [] { return std::make_shared<ContainerStep9ViewController>(); });
    ScreenFactory::registerNib(ContainerStep10ViewController::kNibName,
                               [] { return std::make_shared<ContainerStep10ViewController>(); });
    ScreenFactory::registerNib(ContainerStep11ViewController::kNibName,
                               [] { return std::make_shared<ContainerStep11ViewController>(); });
    ScreenFactory::registerNib(AddThietBiViewController::kNibName,
                               [] { return std::make_shared<AddThietBiViewController>(); });
    // The cell goes through registerViewNib rather than registerNib, which is used above for the
    // view controllers.
    ScreenFactory::registerViewNib(ThietBiCell::kNibName, [] { return std::make_shared<ThietBiCell>(); });
}
