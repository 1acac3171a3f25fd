// The container station panel (nib "ContainerStationInfomationViewController"):
// a station's name, description, position, address and star rating. It
// sends no request: the owner loads the station, sets the rating before the
// view loads, shows the panel and fills the labels.
#pragma once

#include <memory>
#include <string>

#include "map/SearchOptionViewController.h"

class ContainerStationInfomationViewController : public SearchOptionViewController {
public:
    // The y offset of the panel's star row.
    static constexpr CGFloat kStarY = 3;

    ContainerStationInfomationViewController();

    std::shared_ptr<UILabel> cont_nameLbl() const { return cont_nameLbl_; }
    std::shared_ptr<UILabel> cont_descriptionLbl() const { return cont_descriptionLbl_; }
    std::shared_ptr<UILabel> cont_latLngLbl() const { return cont_latLngLbl_; }
    std::shared_ptr<UILabel> cont_addressLbl() const { return cont_addressLbl_; }
    std::shared_ptr<UILabel> cont_starNumLbl() const { return cont_starNumLbl_; }
    std::shared_ptr<UIView> starRateView() const { return starRateView_; }
    const std::string& cont_starNumber() const { return cont_starNumber_; }
    void setCont_starNumber(const std::string& rating) { cont_starNumber_ = rating; }

    void loadView() override;
    void viewDidLoad() override;

    void addStarBorderImageView(int64_t index);
    void addStarImageView(int64_t index);
    void addStarImageViewWithOdd(int64_t index);

    std::string screenName() const override { return "ContainerStationInfomationViewController"; }

private:
    std::shared_ptr<UILabel> cont_nameLbl_;
    std::shared_ptr<UILabel> cont_descriptionLbl_;
    std::shared_ptr<UILabel> cont_latLngLbl_;
    std::shared_ptr<UILabel> cont_addressLbl_;
    std::shared_ptr<UILabel> cont_starNumLbl_;
    std::shared_ptr<UIView> starRateView_;
    std::string cont_starNumber_;
};
