// How the pole form and the project-object form start the device's
// location when they load.
#pragma once

#include <memory>

#include "platform/location/Location.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"

namespace FormLocation {

// A new location manager in `manager`, updating to within 100 m; the
// screen's navigation bar and what it holds take touches exclusively.
inline void start(std::shared_ptr<CLLocationManager>& manager, UIViewController& screen) {
    manager = std::make_shared<CLLocationManager>();
    manager->setDesiredAccuracy(100);
    manager->startUpdatingLocation();
    if (auto nav = screen.navigationController()) {
        nav->navigationBar()->setExclusiveTouch(true);
        for (const auto& sub : nav->navigationBar()->subviews()) sub->setExclusiveTouch(true);
    }
}

}  // namespace FormLocation
