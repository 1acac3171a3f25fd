// What the pole and point modes of the map search screen share: the screen's
// plotting state, the forms' delegate, the bottom buttons, the near-by load
// step, positions and the labelled pole icon.
#include <cstdio>

#include "foundation/helper/VeveHelper.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "plotting/SearchPlotting.h"

// The state is built on the first call, and later calls return the same object while plotting_
// holds it. The delegate receives only a weak pointer to the screen; a strong one would close an
// owning cycle from screen to state to delegate and back.
SearchPlotting& SearchViewController::plotting() {
    if (!plotting_) {
        plotting_ = std::make_shared<SearchPlotting>();
        plotting_->delegates = std::make_shared<SearchPlottingDelegates>(weakSearch());
    }
    return *plotting_;
}

// ---------------------------------------------------------------------------
// The delegate of the forms, the filter and the list picker

namespace {
// Locking keeps the screen alive until the action returns, and a call arriving after the screen is
// gone is dropped. The action runs before onScreen returns and is not stored, which is why the
// callers below may capture their arguments by reference.
template <class Action>
void onScreen(const std::weak_ptr<SearchViewController>& weak, Action action) {
    if (auto screen = weak.lock()) action(*screen);
}
}  // namespace

void SearchPlottingDelegates::updateSuccess() {
    onScreen(screen_, [](SearchViewController& s) { s.updateSuccess(); });
}
void SearchPlottingDelegates::addPoleOverStreet() {
    onScreen(screen_, [](SearchViewController& s) { s.addPoleOverStreet(); });
}
void SearchPlottingDelegates::selectPoleAhead(bool keep) {
    onScreen(screen_, [keep](SearchViewController& s) { s.selectPoleAhead(keep); });
}
void SearchPlottingDelegates::removePoleOverStreet(NSInteger index) {
    onScreen(screen_, [index](SearchViewController& s) { s.removePoleOverStreet(index); });
}
// The list argument is not passed on; the screen receives only the flag.
void SearchPlottingDelegates::updateUIPoleOverStreet(const ElectricPoleInfoRecord::TextList&, bool isShow) {
    onScreen(screen_, [isShow](SearchViewController& s) { s.updateUIPoleOverStreet(isShow); });
}
void SearchPlottingDelegates::showButtonOption() {
    onScreen(screen_, [](SearchViewController& s) { s.showButtonOption(); });
}
void SearchPlottingDelegates::showAlertActionSheetViewControlerWithType(const std::string& type) {
    onScreen(screen_, [&type](SearchViewController& s) { s.showAlertActionSheetViewControlerWithType(type); });
}
void SearchPlottingDelegates::confirmButtonWith(const std::shared_ptr<ProjectObjRecord>& project) {
    onScreen(screen_, [&project](SearchViewController& s) { s.confirmButtonWith(project); });
}
void SearchPlottingDelegates::InfoViewTD(const std::shared_ptr<ProjectObjRecord>& entry,
                                         const std::string& actionType) {
    onScreen(screen_, [&](SearchViewController& s) { s.InfoViewTD(entry, actionType); });
}
void SearchPlottingDelegates::updateSuccessWithObject(const std::string& projectId, const std::string& projectName) {
    onScreen(screen_, [&](SearchViewController& s) { s.updateSuccessWithObject(projectId, projectName); });
}

// ---------------------------------------------------------------------------
// Shared pieces

namespace SearchPlottingParts {

// On a screen of 375 by 667 the width is 150, x is 112.5 and y is 612, which leaves 15 points
// below the 40-point button. The caller still has to add it to a view and give it an action.
std::shared_ptr<UIButton> bottomBarButton(const std::string& title, long tag) {
    CGSize screen = UIScreen::mainScreen().bounds().size;
    CGFloat width = screen.width / 2.5;
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake((screen.width - width) / 2, screen.height - 55, width, 40));
    button->setBackgroundColor(UIColor::colorWithRed(30 / 255.0, 144 / 255.0, 1, 1));
    button->layer()->setCornerRadius(3);
    button->setTitle(title);
    button->setTag(tag);
    return button;
}

// Only direct subviews are looked at, and a null view is ignored. The loop runs over a local list,
// because removing a view changes the parent's own list. The break stops after the first matching
// tag, so a view is removed once even if its tag is listed twice.
void removeTagged(const std::shared_ptr<UIView>& view, const std::vector<long>& tags) {
    if (!view) return;
    auto subviews = view->subviews();
    for (const auto& sub : subviews)
        for (long tag : tags)
            if (sub->tag() == tag) {
                sub->removeFromSuperview();
                break;
            }
}

void setFlag(const char* key, bool value) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setBool(key, value);
    defaults.synchronize();
}

// The local pointer keeps the form alive through the removal. isViewLoaded is asked first because
// view() on a controller that has not loaded its view would load it just to remove it.
void dropPoleForm(SearchPlotting& p) {
    if (auto form = p.electricPoleInformationVC) {
        form->removeFromParentViewController();
        if (form->isViewLoaded()) form->view()->removeFromSuperview();
    }
    p.electricPoleInformationVC = nullptr;
}

// The network check comes first, so a false return has set neither overlay nor flag and needs no
// endNearByLoad.
bool beginNearByLoad(SearchViewController& screen) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return false;
    screen.showLoading();
    setFlag("Loading", true);
    return true;
}

void endNearByLoad(SearchViewController& screen) {
    screen.stopLoading();
    setFlag("Loading", false);
}

// "(10.5, 106.7)" loses its parentheses, is cut at the first comma into "10.5" and " 106.7", and
// strtod skips the leading blank. Text after a number is ignored and the ranges are not checked
// here.
std::optional<CLLocationCoordinate2D> positionOf(const std::string& latlng) {
    std::string text = latlng;
    std::erase(text, '(');
    std::erase(text, ')');
    size_t comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    char* end = nullptr;
    std::string latitude = text.substr(0, comma), longitude = text.substr(comma + 1);
    double lat = std::strtod(latitude.c_str(), &end);
    // An end pointer still at the start means that nothing was converted, so "abc,1" gives no
    // position instead of latitude 0.
    if (end == latitude.c_str()) return std::nullopt;
    double lng = std::strtod(longitude.c_str(), &end);
    if (end == longitude.c_str()) return std::nullopt;
    return CLLocationCoordinate2D{lat, lng};
}

// Latitude 10.5 and longitude 106.25 without the blank give
// "(10.50000000000000,106.25000000000000)", a form positionOf reads back. Coordinates in degrees
// need well under the 128 characters.
std::string bracketedPosition(CLLocationCoordinate2D at, bool blank) {
    char text[128];
    std::snprintf(text, sizeof text, blank ? "(%.14f, %.14f)" : "(%.14f,%.14f)", at.latitude, at.longitude);
    return text;
}

// Any other type, the empty one included, gets the "ic_cotdon.png" image, so unlike
// poleImageOfZIndex this never returns an empty name.
std::pair<std::string, double> poleImageOfType(const std::string& poleType) {
    if (poleType == "cotdoi") return {"ic_cotdoi.png", 15};
    if (poleType == "cotbon") return {"ic_cotbon.png", 14};
    return {"ic_cotdon.png", 14};
}

// The images and heights must match those of poleImageOfType. An index such as 3 gives an empty
// name, which paintLabelledMarker draws without a picture.
std::pair<std::string, double> poleImageOfZIndex(int zIndex) {
    switch (zIndex) {
    case 1: return {"ic_cotdon.png", 14};
    case 2: return {"ic_cotdoi.png", 15};
    case 4: return {"ic_cotbon.png", 14};
    default: return {"", 0};
    }
}

// With an empty image name the picture stays null. Icon, icon name and user data are replaced
// together so that the stored name and colours describe what is drawn; whatever the marker held as
// user data before is lost.
void paintLabelledMarker(SearchViewController& screen, const std::shared_ptr<GMSMarker>& marker,
                         const std::string& image, double imageHeight, const UIColor& label, const UIColor& accent) {
    std::shared_ptr<UIImage> picture;
    if (!image.empty()) picture = SiUtils::imageWithImageHeight(UIImage::imageNamed(image), imageHeight);
    marker->setIcon(screen.imageWithView(marker, picture, label, accent));
    marker->setIconName(image);
    marker->setUserData(PlottingMarkerColours{label, accent});
}

}  // namespace SearchPlottingParts
