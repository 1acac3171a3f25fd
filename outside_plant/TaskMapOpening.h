// What a screen that opens the cable and manhole task map
// ("CableMapViewController") hands it: the family of the task
// ("BTNV"/"KSNV"), the task's category ("cap", "hambe") and whether the
// task is opened for work. The task map takes these through this one
// interface, so the opener needs only its nib name.
#pragma once

#include <string>

class TaskMapOpening {
public:
    virtual ~TaskMapOpening() = default;
    virtual void setIsTypeMain(const std::string& family) = 0;
    virtual void setType(const std::string& category) = 0;
    virtual void setIsActiveKhaoSat(bool active) = 0;
};
