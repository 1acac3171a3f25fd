// What the task map hands the first step of a point's checklist
// ("NgoaiViCableStep1ViewController", "NgoaiViHamBeStep1ViewController")
// before it pushes it: the point's position text ("lat,lng"; a new point's
// in brackets, "(%.14f,%.14f)"), whether the point was checked in just now,
// and (cable only) whether it is a new point. The manhole step keeps the
// last flag but does not read it.
#pragma once

#include <string>

class PointChecklistOpening {
public:
    virtual ~PointChecklistOpening() = default;
    virtual void setLatilogtitu(const std::string& position) = 0;
    virtual void setIsCheckIn(bool checkedIn) = 0;
    virtual void setIsCreatCap(bool newPoint) = 0;
};
