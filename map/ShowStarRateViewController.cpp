/*
 * Builds a route's star band in code and keeps it filled from star records. loadView makes the
 * labels, the star host and two buttons; viewDidLoad draws the stars and the name from the stored
 * texts, and runs again after a refresh. fillFigures stores the rating and writes the four figure
 * labels, but leaves the stars as they are. So loadView has to run before fillFigures, and
 * viewDidLoad after it, for the band to show one record throughout.
 */
#include "map/ShowStarRateViewController.h"

#include <cstdio>

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "map/StarRating.h"
#include "map/TextNumbers.h"
#include "objects/CableProxy.h"

namespace {
// Text that doesn't start with a number reads as 0 and shows as "0.00km"; "12.5" with "km" gives
// "12.50km".
std::string twoDecimals(const std::string& value, const char* unit) {
    char text[128];
    std::snprintf(text, sizeof text, "%.2f%s", TextNumbers::doubleValue(value), unit);
    return text;
}

std::shared_ptr<UILabel> figureLabel(const CGRect& frame, const std::string& outlet) {
    auto label = std::make_shared<UILabel>(frame);
    label->setOutletName(outlet);
    return label;
}
}  // namespace

ShowStarRateViewController::ShowStarRateViewController() : UIViewController("ShowStarRateViewController") {}

std::string ShowStarRateViewController::replaceNull(const std::string& value) { return value.empty() ? "0" : value; }

void ShowStarRateViewController::loadView() {
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, 125));
    root->setBackgroundColor(UIColor::whiteColor());
    nameLbl_ = figureLabel(CGRectMake(10, 5, width - 90, 20), "nameLbl");
    starRateView_ = std::make_shared<UIView>(CGRectMake(0, 30, 160, 24));
    starRateView_->setOutletName("starRateView");
    routeCableStarNumLbl_ = figureLabel(CGRectMake(170, 30, 60, 24), "routeCableStarNumLbl");
    // Three columns share the row with a 10-point margin at both ends: at width 375 they span 10
    // to 125, 125 to 250 and 250 to 365.
    lengthLbl_ = figureLabel(CGRectMake(10, 60, width / 3 - 10, 20), "lengthLbl");
    averageLossLbl_ = figureLabel(CGRectMake(width / 3, 60, width / 3, 20), "averageLossLbl");
    availabilityLbl_ = figureLabel(CGRectMake(2 * width / 3, 60, width / 3 - 10, 20), "availabilityLbl");
    auto close = UIButton::buttonWithType(UIButtonTypeCustom);
    close->setFrame(CGRectMake(width - 40, 5, 30, 30));
    close->setOutletName("btnClose");
    close->setTitle("X");
    auto refresh = UIButton::buttonWithType(UIButtonTypeCustom);
    refresh->setFrame(CGRectMake(width - 80, 5, 36, 30));
    refresh->setOutletName("btnRefresh");
    refresh->setTitle("Làm mới");
    // The buttons hang in this controller's own view, so their handlers hold it weakly; a strong
    // pointer would close a cycle and keep both alive.
    std::weak_ptr<ShowStarRateViewController> weak = sharedAs<ShowStarRateViewController>();
    close->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->btnClose_touchUpInside();
        },
        UIControlEventTouchUpInside);
    refresh->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->btnRefresh_touchUpInside();
        },
        UIControlEventTouchUpInside);
    for (const std::shared_ptr<UIView>& v : std::initializer_list<std::shared_ptr<UIView>>{
             nameLbl_, starRateView_, routeCableStarNumLbl_, lengthLbl_, averageLossLbl_, availabilityLbl_, close,
             refresh})
        root->addSubview(v);
    setView(root);
}

void ShowStarRateViewController::viewDidLoad() {
    // Until the view is loaded the star host and the name label are null, so a call that comes
    // early has to stop here.
    if (!isViewLoaded()) return;
    StarRating::draw(starRateView_, routeCable_starNumber_, 0);
    nameLbl_->setText(searchText_);
}

void ShowStarRateViewController::addStarBorderImageView(int k) { StarRating::addStar(starRateView_, k, StarRating::kEmpty, 0); }
void ShowStarRateViewController::addStarImageView(int k) { StarRating::addStar(starRateView_, k, StarRating::kFull, 0); }
void ShowStarRateViewController::addStarImageViewWithOdd(int k) {
    StarRating::addStar(starRateView_, k, StarRating::kHalf, 0);
}

void ShowStarRateViewController::fillFigures(const CableStarRateRecord& record) {
    routeCable_starNumber_ = replaceNull(record.starNumber());
    lengthLbl_->setText(twoDecimals(replaceNull(record.starLength()), "km"));
    averageLossLbl_->setText(twoDecimals(replaceNull(record.starAverageLoss()), "dB"));
    availabilityLbl_->setText(twoDecimals(replaceNull(record.starAvailability()), "%"));
    // The rating keeps its own digits, unlike the other figures: "4.5" shows as "4.5/5" and an
    // empty one as "0/5".
    routeCableStarNumLbl_->setText(routeCable_starNumber_ + "/5");
}

void ShowStarRateViewController::btnClose_touchUpInside() { view()->removeFromSuperview(); }

void ShowStarRateViewController::showAlertBox(const std::string& title, const std::string& Message) {
    VeveHelper::showAlertVCtrlYesNo(nullptr, title, Message, "OK");
}

void ShowStarRateViewController::btnRefresh_touchUpInside() {
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox("Thông Báo", "Vui lòng kiểm tra kết nối mạng và thử lại");
        return;
    }
    std::weak_ptr<ShowStarRateViewController> weak = sharedAs<ShowStarRateViewController>();
    ShareData::instance()->cableProxy()->GetCRStarDetail(
        routeCableId_,
        [weak](const std::optional<std::vector<std::shared_ptr<CableStarRateRecord>>>& list, const std::string& code,
               const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            // The checks run left to right: the list must exist before empty() and hold an entry
            // before front(). Returning here leaves the earlier figures and stars in place.
            if (code != "0" || !list || list->empty() || !list->front()) {
                self->showAlertBox("Thông Báo", message);
                return;
            }
            // fillFigures goes first because it stores the rating that viewDidLoad then draws;
            // swapped, the stars would lag one refresh behind the figures.
            self->fillFigures(*list->front());
            self->viewDidLoad();
        },
        [weak](const NSError& error) {
            if (auto self = weak.lock()) self->showAlertBox("Thông Báo", error.localizedDescription());
        });
}
