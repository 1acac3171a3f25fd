// What a point checklist's last step tells the task map
// ("CableMapViewController") when it returns to it: the point just
// uploaded ("Upload" and the point's name, and that the map reloads), or
// that a point was kept on the device ("Upload_Later"). The last step finds
// the map on its navigation stack and speaks to it through this interface
// only.
#pragma once

#include <string>

class TaskMapMarks {
public:
    virtual ~TaskMapMarks() = default;
    virtual void setUploadSuccess(const std::string& mark) = 0;
    virtual void setUploadLater(const std::string& mark) = 0;
    virtual void setIsSelectedName(const std::string& pointName) = 0;
    virtual void setIsLoading(bool loading) = 0;
};
