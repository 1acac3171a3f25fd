// The tools of every map screen: the floating tool menu, the note with its
// resizable circle, the distance measure, the screenshot saved to the photo
// album, sending it, and clearing the map.
#include <cstdio>
#include <cstdlib>

#include "foundation/utilities/SiUtils.h"
#include "map/BaseViewController.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/UIViewSnapshot.h"

namespace {

// The floating menu reports an item's index to didTapButtonAtIndex, which either acts at once
// (clear, capture, send) or stores a tool name in typeHelpMenu_. That name is the mode which map
// taps, marker taps and drags consult. In note mode a marker, a handle and a circle belong
// together; in distance mode the markers in arrDistance_ are the source from which reDrawDistance
// rebuilds the line and distance the read-out. A capture is saved to the album and kept in
// captureImg_ for sending. resetMapTools returns the mode and the drawn objects to empty.
struct ToolItem {
    // Also the stem of the second image's name: "ic_clear" is paired with "ic_clear_highlighted".
    const char* icon;
    const char* caption;
};

// The tool menu's items; the index is what the menu reports.
constexpr ToolItem kToolItems[] = {{"ic_add", ""},           {"ic_clear", "Clear"}, {"ic_mapDraw", "Draw"},
                                   {"ic_captureScreen", "Capture"}, {"ic_sent", "Send"}, {"distance.png", "Distance"}};

// The values are positions in kToolItems, so adding or moving an item there means renumbering
// here. Index 0 has no name and falls to the switch's default.
enum ToolIndex : NSInteger { kClear = 1, kDraw = 2, kCapture = 3, kSend = 4, kDistance = 5 };

constexpr CGFloat kItemSize = 35;
constexpr double kItemIconHeight = 30;
constexpr CGFloat kItemSpacing = 12;
// Must stay shorter than kConfirmDelay, so that the save has begun and set capture_.writing before
// finishCapture looks at it. The other way round, the alert would report the state of the previous
// capture.
constexpr double kSaveDelay = 0.6;
constexpr double kConfirmDelay = 1.0;
constexpr int kToolZIndex = 999;
constexpr double kHandleIconHeight = 30;
constexpr const char* kCaptureSaved = "Hình đã chụp lưu trong chương trình Photo của máy";

UIColor noteCircleColor() { return UIColor::colorWithRed(0.25, 0.5, 1.0, 1.0); }

}  // namespace

// ---------------------------------------------------------------------------
// The tool menu

void BaseViewController::showMenuFromButton(const std::shared_ptr<UIButton>& button, int withDirection) {
    // The old menu goes before the button is checked, so a call with a null button just removes
    // the menu.
    if (actionMenu_) {
        actionMenu_->removeFromSuperview();
        actionMenu_.reset();
    }
    if (!button) return;
    std::vector<std::shared_ptr<FloatingActionMenuItem>> items;
    for (const auto& tool : kToolItems) {
        auto item = std::make_shared<FloatingActionMenuItem>(
            SiUtils::imageWithImageHeight(UIImage::imageNamed(tool.icon), kItemIconHeight),
            UIImage::imageNamed(std::string(tool.icon) + "_highlighted"), CGSizeMake(kItemSize, kItemSize));
        // With an item size of 35 the caption's rectangle is (-55, -5, 80, 30), so most of it lies
        // to the left of the icon.
        item->setCaption(tool.caption, CGRectMake(kItemSize - 90, kItemSize - 40, 80, 30), UIFont::systemFontOfSize(11),
                         UIColor::blackColor());
        items.push_back(item);
    }
    auto weak = weakBase();
    // The menu this close handler belongs to, so that a menu closing late
    // does not forget a newer one.
    auto shown = std::make_shared<std::weak_ptr<FloatingActionMenu>>();
    // The close handler is built before the menu exists, so it reads the menu through the holder,
    // which is filled right after construction. The holder's pointer is weak because the menu owns
    // the handler, and a strong one would keep the menu alive for good.
    auto menu = std::make_shared<FloatingActionMenu>(
        view()->bounds(), static_cast<FloatingActionMenuDirection>(withDirection), std::move(items),
        [weak](NSInteger index) {
            if (auto self = weak.lock()) self->didTapButtonAtIndex(index);
        },
        [weak, shown] {
            auto self = weak.lock();
            auto menu = shown->lock();
            if (!self || !menu) return;
            menu->removeFromSuperview();
            if (self->actionMenu_ == menu) self->actionMenu_.reset();
        });
    *shown = menu;
    menu->setItemSpacing(kItemSpacing);
    // The centre is in the coordinates of the button's superview and the menu covers view()'s
    // bounds, so the two agree when the button lies directly in view().
    menu->setStartPoint(button->center());
    view()->addSubview(menu);
    menu->open();
    actionMenu_ = menu;
}

// Draw and Distance only switch the mode; the next tap on the map does the work. Switching leaves
// what the other tool has drawn in place.
void BaseViewController::didTapButtonAtIndex(NSInteger index) {
    switch (index) {
        case kClear: clearMap(); break;
        case kDraw: typeHelpMenu_ = kDrawNote; break;
        case kCapture: {
            if (rightMenuView_) rightMenuView_->close();
            auto weak = weakBase();
            // The two delayed steps hold weak pointers, so leaving the screen in between drops
            // them without keeping it alive.
            dispatchAfter(kSaveDelay, [weak] {
                if (auto self = weak.lock()) self->saveGLScreenshotToPhotosAlbum();
            });
            dispatchAfter(kConfirmDelay, [weak] {
                if (auto self = weak.lock()) self->finishCapture();
            });
            break;
        }
        case kSend: sentMail(); break;
        case kDistance: typeHelpMenu_ = kDrawDistance; break;
        default: break;
    }
}

void BaseViewController::clearMap() {
    if (mapView_field_) mapView_field_->clear();
    // Clearing the map does not empty the fields here. With a stale makerNote_, for instance, the
    // next tap in note mode would select the old marker instead of placing a new one.
    resetMapTools();
}

void BaseViewController::resetMapTools() {
    // Objects are taken off the map one by one, because this method can also run without clearMap,
    // and a subclass's own overlays must then stay. Fields that are still null are skipped.
    for (auto& overlay : std::vector<std::shared_ptr<GMSOverlay>>{makerNote_, markerFixCirc_, circ_, lineTemp2_})
        if (overlay) overlay->setMap(nullptr);
    if (arrDistance_)
        for (auto& marker : *arrDistance_) marker->setMap(nullptr);
    makerNote_.reset();
    markerFixCirc_.reset();
    circ_.reset();
    lineTemp2_.reset();
    // Back to no list at all, not to an empty one; the next distance tap creates it again.
    // captureImg_ is left alone, so a picture can still be sent after clearing.
    arrDistance_.reset();
    typeHelpMenu_.clear();
    HidenButton();
}

// ---------------------------------------------------------------------------
// Capture and send

std::shared_ptr<UIImage> BaseViewController::takeScreenShot() {
    captureImg_ = UIViewSnapshot::imageOfView(view(), 1.0);
    return captureImg_;
}

void BaseViewController::saveGLScreenshotToPhotosAlbum() {
    takeScreenShot();
    // A fresh state drops the failure text of an earlier capture. writing is set before the write
    // is started, so that an answer that comes at once still ends with it false.
    capture_ = CaptureState{};
    capture_.writing = true;
    auto weak = weakBase();
    UIImageWriteToSavedPhotosAlbum(captureImg_, [weak](const std::optional<NSError>& error, const std::string&) {
        auto self = weak.lock();
        if (!self) return;
        self->capture_.writing = false;
        if (error) self->capture_.failure = error->localizedDescription();
        // When finishCapture has already run and found the write busy, the report falls to this
        // callback; otherwise finishCapture makes it.
        if (self->capture_.finishWaiting) self->reportCapture();
    });
}

// Leads to one alert per capture. A write begun at 0.6 and answered at 0.8 is reported from here
// at 1.0; one answered at 1.4 is reported by the callback, since finishWaiting was set in the
// meantime.
void BaseViewController::finishCapture() {
    // The confirmation tells what the album write did; a write still under
    // way is waited for.
    if (capture_.writing) {
        capture_.finishWaiting = true;
        return;
    }
    reportCapture();
}

void BaseViewController::reportCapture() {
    capture_.finishWaiting = false;
    if (capture_.failure) showAlertBox("Thông Báo", *capture_.failure);
    else showAlertBox("Thông Báo", kCaptureSaved);
}

// Opens the system's share sheet with the last picture taken, however long ago. Without one, a
// text item takes its place so that the sheet still has something to hold.
void BaseViewController::sentMail() {
    std::vector<std::string> texts;
    std::vector<std::shared_ptr<UIImage>> images;
    if (captureImg_) images.push_back(captureImg_);
    else texts.push_back("");
    auto sheet = std::make_shared<UIActivityViewController>(texts, images);
    sheet->excludedActivityTypes = {UIActivityTypePostToWeibo, UIActivityTypeCopyToPasteboard};
    presentViewController(sheet, true);
}

// ---------------------------------------------------------------------------
// Taps, drags and the note

std::shared_ptr<GMSMarker> BaseViewController::makeToolMarker(CLLocationCoordinate2D position, const std::string& title,
                                                              const std::string& snippet) {
    // Dragging and tapping are switched on because the tools depend on them: didEndDraggingMarker
    // resizes or measures again, didTapMarker edits or deletes. The marker goes on the map last,
    // once it is set up.
    auto marker = GMSMarker::markerWithPosition(position);
    marker->setTitle(title);
    marker->setSnippet(snippet);
    marker->setDraggable(true);
    marker->setTappable(true);
    marker->setAppearAnimation(kGMSMarkerAnimationPop);
    marker->setZIndex(kToolZIndex);
    marker->setMap(mapView_field_);
    return marker;
}

void BaseViewController::placeNoteHandle() {
    if (!makerNote_) return;
    CLLocationCoordinate2D note = makerNote_->position();
    // The offset is in degrees, so the distance in metres shrinks away from the equator: near
    // latitude 10.8 it is roughly 98 m. The circle starts at kNoteRadius regardless and follows
    // the handle only once that has been dragged.
    CLLocationCoordinate2D at{note.latitude, note.longitude + kHandleLongitudeOffset};
    markerFixCirc_ = makeToolMarker(at, "Fix circle", kHandleSnippet);
    markerFixCirc_->setIcon(SiUtils::imageWithImageHeight(UIImage::imageNamed("drag"), kHandleIconHeight));
    markerFixCirc_->setIconName("drag");
    // Centres on the handle, not on the note, and returns the zoom to 15. This also happens after
    // the note has been dragged.
    if (mapView_field_) mapView_field_->animateToCameraPosition(GMSCameraPosition::cameraWithTarget(at, kDefaultZoom));
}

// Overwrites circ_ without taking the previous circle off the map, so a caller that replaces one
// must do that first, as didEndDraggingMarker does.
void BaseViewController::drawNoteCircle(CLLocationCoordinate2D centre, double radius) {
    circ_ = GMSCircle::circleWithPosition(centre, radius);
    circ_->setStrokeColor(noteCircleColor());
    circ_->setMap(mapView_field_);
}

// Without a chosen tool a tap does nothing. lat_ and lng_ record the last place where a tool
// marker was set; a tap that merely selects the note, or a drag, does not change them.
void BaseViewController::didTapAtCoordinate(const std::shared_ptr<GMSMapView>& mapView,
                                            CLLocationCoordinate2D coordinate) {
    if (typeHelpMenu_ == kDrawNote) {
        // One note at a time: further taps only select it.
        if (!makerNote_) {
            lat_ = coordinate.latitude;
            lng_ = coordinate.longitude;
            // Comes before placeNoteHandle, which reads the note's position from makerNote_.
            makerNote_ = makeToolMarker(coordinate, "vi tri", kNoteSnippet);
            placeNoteHandle();
            drawNoteCircle(coordinate, kNoteRadius);
        }
        if (mapView) mapView->setSelectedMarker(makerNote_);
    } else if (typeHelpMenu_ == kDrawDistance) {
        lat_ = coordinate.latitude;
        lng_ = coordinate.longitude;
        auto marker = makeToolMarker(coordinate, "", kDistanceSnippet);
        if (!arrDistance_) arrDistance_.emplace();
        arrDistance_->push_back(marker);
        // The line comes before the read-out. After the first marker reDrawDistance hides the
        // read-out and distance returns early; from the second on both are brought up to date.
        reDrawDistance();
        distance();
    }
}

bool BaseViewController::didTapMarker(const std::shared_ptr<GMSMapView>&, const std::shared_ptr<GMSMarker>& marker) {
    if (marker && marker == makerNote_) {
        showNote();
    } else if (typeHelpMenu_ == kDrawDistance && arrDistance_) {
        auto& list = *arrDistance_;
        // A marker that is not in the list, such as one belonging to a subclass, is left alone.
        // Removing one from the middle joins its neighbours: A, B, C without B measures A to C.
        auto it = std::find(list.begin(), list.end(), marker);
        if (it != list.end()) {
            marker->setMap(nullptr);
            list.erase(it);
            reDrawDistance();
            distance();
        }
    }
    // Handled: the map shows no info window of its own.
    return true;
}

void BaseViewController::showNote() {
    // Tapping the note while another tool or none is chosen opens no dialog.
    if (typeHelpMenu_ != kDrawNote) return;
    alertViewNote_ = UIAlertView::alertWithTitle(
        "Nhập ghi chú", "", std::static_pointer_cast<UIAlertViewDelegate>(sharedAs<BaseViewController>()), "Cancel",
        {"OK"});
    alertViewNote_->setAlertViewStyle(UIAlertViewStylePlainTextInput);
    alertViewNote_->show();
}

void BaseViewController::clickedButtonAtIndex(const std::shared_ptr<UIAlertView>& alertView, NSInteger buttonIndex) {
    // The screen may be the delegate of other alerts too, so the answer counts only when it comes
    // from the note dialog kept by showNote.
    if (!alertView || alertView != alertViewNote_) return;
    // Goes by the button's title, so it does not depend on where Cancel and OK are numbered. The
    // note can also have been cleared while the dialog was open.
    if (alertView->buttonTitleAtIndex(buttonIndex) != "OK" || !makerNote_) return;
    auto field = alertView->textFieldAtIndex(0);
    makerNote_->setTitle(field ? field->text() : std::string());
    if (mapView_field_) mapView_field_->setSelectedMarker(makerNote_);
}

void BaseViewController::didEndDraggingMarker(const std::shared_ptr<GMSMapView>&,
                                              const std::shared_ptr<GMSMarker>& marker) {
    if (typeHelpMenu_ == kDrawNote && makerNote_) {
        if (marker == makerNote_) {
            // The note moved: its circle starts again at 120 m with the
            // handle east of it.
            if (markerFixCirc_) markerFixCirc_->setMap(nullptr);
            if (circ_) circ_->setMap(nullptr);
            drawNoteCircle(makerNote_->position(), kNoteRadius);
            placeNoteHandle();
        } else if (marker == markerFixCirc_) {
            // The new radius is the ground distance from the note to where the handle was dropped.
            // The handle stays there and only the circle is replaced.
            double radius =
                getDistanceMetresBetweenLocationCoordinates(makerNote_->position(), markerFixCirc_->position());
            if (circ_) circ_->setMap(nullptr);
            drawNoteCircle(makerNote_->position(), radius);
        }
    } else if (typeHelpMenu_ == kDrawDistance) {
        // The markers hold their new positions themselves, so measuring again is enough and the
        // list needs no change.
        reDrawDistance();
        distance();
    }
}

// ---------------------------------------------------------------------------
// The distance measure

void BaseViewController::reDrawDistance() {
    if (!arrDistance_) return;
    const auto& list = *arrDistance_;
    if (list.size() < 2) {
        // Nothing left to measure: the line and the read-out go.
        if (lineTemp2_) lineTemp2_->setMap(nullptr);
        lineTemp2_.reset();
        HidenButton();
        return;
    }
    auto path = GMSMutablePath::path();
    for (const auto& marker : list) path->addCoordinate(marker->position());
    // Two markers start a new line, also when a third has just been removed; with more, the
    // existing line gets the new path. The null check covers a longer list that was set from
    // outside through setArrDistance before a line existed.
    if (list.size() == 2 || !lineTemp2_) {
        if (lineTemp2_) lineTemp2_->setMap(nullptr);
        lineTemp2_ = GMSPolyline::polylineWithPath(path);
        lineTemp2_->setStrokeColor(UIColor::redColor());
        lineTemp2_->setStrokeWidth(3);
        lineTemp2_->setMap(mapView_field_);
    } else {
        lineTemp2_->setPath(path);
    }
}

void BaseViewController::distance() {
    if (!arrDistance_ || arrDistance_->size() < 2) return;
    const auto& list = *arrDistance_;
    double sum = 0;
    for (size_t i = 1; i < list.size(); ++i) {
        // Adds up the legs between neighbours in the order placed, and the read-out is updated
        // after each leg, ending on the total. Legs of 400 m and 850 m pass "400.000000" and then
        // "1250.000000".
        sum += getDistanceMetresBetweenLocationCoordinates(list[i - 1]->position(), list[i]->position());
        char text[64];
        std::snprintf(text, sizeof text, "%lf", sum);
        init_btn_Distance(text);
    }
}

double BaseViewController::getDistanceMetresBetweenLocationCoordinates(CLLocationCoordinate2D coord,
                                                                       CLLocationCoordinate2D coord2) {
    // The distance over the earth's surface in metres, used for both the note's radius and the
    // legs of the measure.
    return CLLocation(coord.latitude, coord.longitude).distanceFromLocation(CLLocation(coord2.latitude, coord2.longitude));
}

void BaseViewController::init_btn_Distance(const std::string& sum) {
    // Whole metres, the fraction dropped, as the text's integer value.
    long metres = std::strtol(sum.c_str(), nullptr, 10);
    char title[96];
    // Below 1000 the text appears as it was passed in. From 1000 on the metres are split and
    // padded to three digits: 1050 becomes "1.050 km", where without the padding it would read
    // "1.50 km".
    if (metres < 1000) std::snprintf(title, sizeof title, "%s m", sum.c_str());
    else std::snprintf(title, sizeof title, "%ld.%03ld km", metres / 1000, metres % 1000);
    // The button is made once; later calls change its title and show it again if HidenButton had
    // hidden it.
    if (btn_distance_) {
        btn_distance_->setTitle(title);
        btn_distance_->setHidden(false);
        return;
    }
    auto container = menuContainerViewController();
    CGFloat height = container ? container->view()->frame().size.height : UIScreen::mainScreen().bounds().size.height;
    btn_distance_ = UIButton::buttonWithType(UIButtonTypeCustom);
    // Sits 5 above the lower edge: a height of 667 gives y 637, and 25 more ends at 662.
    btn_distance_->setFrame(CGRectMake(90, height - 30, 170, 25));
    btn_distance_->setOutletName("btn_distance");
    btn_distance_->titleLabel()->setFont(UIFont::fontWithName("STHeitiSC-Light", 14));
    btn_distance_->setBackgroundColor(UIColor::colorWithRed(254 / 255.0, 177 / 255.0, 96 / 255.0, 1.0));
    btn_distance_->setShowsTouchWhenHighlighted(true);
    btn_distance_->layer()->setCornerRadius(8);
    btn_distance_->setSelected(false);
    btn_distance_->setTitle(title);
    view()->addSubview(btn_distance_);
}

void BaseViewController::HidenButton() {
    // Hidden rather than removed, so init_btn_Distance can reuse it. Before the first measurement
    // there is no button and nothing happens.
    if (btn_distance_) btn_distance_->setHidden(true);
}
