// The directions panel (nib "DirectionsInfoViewController"): across the top
// of a map, the start ("Your location"), the destination, the route's
// distance and duration, and a close button. The host writes the labels;
// closing tells the host (which takes the route off the map) and takes the
// panel off the screen.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

class DirectionsInfoDelegate {
public:
    virtual ~DirectionsInfoDelegate() = default;
    // Optional: the user closed the panel.
    virtual void touchcloseDirectionsInfoDelegate() {}
};

class DirectionsInfoViewController : public UIViewController {
public:
    DirectionsInfoViewController();

    std::shared_ptr<UILabel> myLocationLbl() const { return myLocationLbl_; }
    std::shared_ptr<UILabel> desLocationLbl() const { return desLocationLbl_; }
    std::shared_ptr<UILabel> distanceLbl() const { return distanceLbl_; }
    std::shared_ptr<UILabel> timeLbl() const { return timeLbl_; }
    std::shared_ptr<UIButton> closeDirectionsInfoBtn() const { return closeDirectionsInfoBtn_; }
    std::shared_ptr<DirectionsInfoDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly: the host owns the panel.
    void setDelegate(const std::shared_ptr<DirectionsInfoDelegate>& d) { delegate_ = d; }

    void loadView() override;
    void closeDirectionsInfoBtn_touchUpInside();

    std::string screenName() const override { return "DirectionsInfoViewController"; }

private:
    std::shared_ptr<UILabel> myLocationLbl_;
    std::shared_ptr<UILabel> desLocationLbl_;
    std::shared_ptr<UILabel> distanceLbl_;
    std::shared_ptr<UILabel> timeLbl_;
    std::shared_ptr<UIButton> closeDirectionsInfoBtn_;
    std::weak_ptr<DirectionsInfoDelegate> delegate_;
};
