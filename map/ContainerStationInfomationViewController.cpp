/*
 * Builds the panel's view tree in code and delegates the star drawing to StarRating. loadView
 * creates the labels and the empty star row. viewDidLoad then fills that row from the stored
 * rating text, so the row must exist by then.
 */
#include "map/ContainerStationInfomationViewController.h"

#include "map/StarRating.h"

ContainerStationInfomationViewController::ContainerStationInfomationViewController()
    : SearchOptionViewController("ContainerStationInfomationViewController") {}

void ContainerStationInfomationViewController::loadView() {
    CGFloat width = UIScreen::mainScreen().bounds().size.width * 0.9;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, 220));
    root->setBackgroundColor(UIColor::whiteColor());
    // Creates a label, adds it to the root and returns it, so the caller has just the member to
    // assign.
    auto label = [&](const char* outlet, CGFloat y) {
        auto l = std::make_shared<UILabel>(CGRectMake(10, y, width - 20, 30));
        l->setOutletName(outlet);
        l->setNumberOfLines(2);
        root->addSubview(l);
        return l;
    };
    cont_nameLbl_ = label("cont_nameLbl", 5);
    cont_descriptionLbl_ = label("cont_descriptionLbl", 40);
    cont_latLngLbl_ = label("cont_latLngLbl", 75);
    cont_addressLbl_ = label("cont_addressLbl", 110);
    starRateView_ = std::make_shared<UIView>(CGRectMake(0, 150, width - 80, 30));
    starRateView_->setOutletName("starRateView");
    root->addSubview(starRateView_);
    // The helper makes a full-width label, so the next line narrows it to sit beside the stars.
    // With a width of 360, the star row spans 0 to 280 and the number 290 to 350.
    cont_starNumLbl_ = label("cont_starNumLbl", 150);
    cont_starNumLbl_->setFrame(CGRectMake(width - 70, 150, 60, 30));
    setView(root);
}

void ContainerStationInfomationViewController::viewDidLoad() {
    SearchOptionViewController::viewDidLoad();
    StarRating::draw(starRateView_, cont_starNumber_, kStarY);
}

void ContainerStationInfomationViewController::addStarBorderImageView(int64_t index) {
    StarRating::addStar(starRateView_, index, StarRating::kEmpty, kStarY);
}

void ContainerStationInfomationViewController::addStarImageView(int64_t index) {
    StarRating::addStar(starRateView_, index, StarRating::kFull, kStarY);
}

void ContainerStationInfomationViewController::addStarImageViewWithOdd(int64_t index) {
    StarRating::addStar(starRateView_, index, StarRating::kHalf, kStarY);
}
