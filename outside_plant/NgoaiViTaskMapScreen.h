// What a screen that opens the cable and manhole task map
// ("CableMapViewController") hands it: the list that opened it ("BTNV" or
// "KSNV"), whether the task came from a done tab, the task's category
// ("cap", "hambe") and whether the button bar is left out. The openers (the
// task lists, the notification centre) need only the nib name and this
// interface.
#pragma once

#include <string>

class NgoaiViTaskMapScreen {
public:
    virtual ~NgoaiViTaskMapScreen() = default;
    virtual void setIsTypeMain(const std::string& mode) = 0;
    virtual void setIsMaintenance(bool doneTab) = 0;
    virtual void setType(const std::string& category) = 0;
    virtual void setIsActiveKhaoSat(bool active) = 0;
};
