// What the object popup's routing hands the port screen it opens through
// the screen factory: the TD update ("UpdateInfoPONViewController"), the
// ADSL port booking ("InfoBookPortADSLViewController"), the PON port list
// ("InfoPortPonViewController") and the uplink ("InfoPonUplinkViewController").
// The port screens implement it.
#pragma once

#include <functional>
#include <string>

struct ObjectPortAction {
    // The TD's name and the cable-type code of the action.
    std::string name;
    std::string cabType;
    // The TD's position and the device's (TD update only).
    double objectLatitude = 0;
    double objectLongitude = 0;
    double deviceLatitude = 0;
    double deviceLongitude = 0;
    // Closes the port screen and shows the object popup again (the TD
    // update's exit after its answer).
    std::function<void()> backToObject;
};

class ObjectPortScreen {
public:
    virtual ~ObjectPortScreen() = default;
    // Called before the screen's view loads.
    virtual void setObjectPortAction(const ObjectPortAction& action) = 0;
};
