// The route's star band (nib "ShowStarRateViewController"): up to five stars
// with half stars, the route's name, length, average loss, availability and
// the rating out of five. The route map fills it; its refresh button asks
// for the figures again ("GetCRStarDetail") and keeps the shown ones when
// that fails.
#pragma once

#include <memory>
#include <string>

#include "objects/RouteRecords.h"
#include "platform/ui/UIKit.h"

class ShowStarRateViewController : public UIViewController {
public:
    ShowStarRateViewController();

    std::shared_ptr<UILabel> nameLbl() const { return nameLbl_; }
    std::shared_ptr<UIView> starRateView() const { return starRateView_; }
    std::shared_ptr<UILabel> lengthLbl() const { return lengthLbl_; }
    std::shared_ptr<UILabel> averageLossLbl() const { return averageLossLbl_; }
    std::shared_ptr<UILabel> availabilityLbl() const { return availabilityLbl_; }
    std::shared_ptr<UILabel> routeCableStarNumLbl() const { return routeCableStarNumLbl_; }
    const std::string& searchText() const { return searchText_; }
    void setSearchText(const std::string& v) { searchText_ = v; }
    const std::string& routeCable_starNumber() const { return routeCable_starNumber_; }
    void setRouteCable_starNumber(const std::string& v) { routeCable_starNumber_ = v; }
    const std::string& routeCableId() const { return routeCableId_; }
    void setRouteCableId(const std::string& v) { routeCableId_ = v; }

    // "0" for an empty text (the reader gives "" for null), else the text.
    static std::string replaceNull(const std::string& value);
    // The rating and the four figures of a record ("%.2fkm", "%.2fdB",
    // "%.2f%%", "%@/5").
    void fillFigures(const CableStarRateRecord& record);

    void loadView() override;
    // Draws the stars and the name; also the redraw.
    void viewDidLoad() override;
    void btnClose_touchUpInside();
    void btnRefresh_touchUpInside();
    void showAlertBox(const std::string& title, const std::string& Message);
    void addStarBorderImageView(int k);
    void addStarImageView(int k);
    void addStarImageViewWithOdd(int k);

    std::string screenName() const override { return "ShowStarRateViewController"; }

private:
    std::shared_ptr<UILabel> nameLbl_;
    std::shared_ptr<UIView> starRateView_;
    std::shared_ptr<UILabel> lengthLbl_;
    std::shared_ptr<UILabel> averageLossLbl_;
    std::shared_ptr<UILabel> availabilityLbl_;
    std::shared_ptr<UILabel> routeCableStarNumLbl_;
    std::string searchText_;
    std::string routeCable_starNumber_;
    std::string routeCableId_;
};
