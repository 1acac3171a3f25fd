/*
 * Builds the chooser panel in code and turns taps into a reported choice. loadView creates the
 * pictures and buttons, and viewDidLoad then styles them and makes the pictures tappable too. A
 * tap on a picture or its button ends in select, which recolours all three choices and passes the
 * type's text to the delegate. The type table and the arrays of pictures, buttons and handlers
 * share one index, so their order has to stay the same.
 */
#include "map/MapTypeViewController.h"

#include "platform/graphics/UIImage.h"

namespace {

// `type` goes to the delegate as it stands, so its spelling is part of what the receiver has to
// match; `caption` is the button's title and part of the picture's accessibility label.
struct TypeEntry {
    const char* type;
    const char* caption;
    const char* image;
};

// In the order of the panel: pictures, buttons and the texts they report.
constexpr TypeEntry kTypes[] = {{"default", "Mặc định", "img_map_default"},
                                {"satellite", "Vệ tinh", "img_map_satellite"},
                                {"terrian", "Địa hình", "img_map_terrian"}};

constexpr CGFloat kPanelHeight = 185;
constexpr CGFloat kCornerRadius = 14;

}  // namespace

MapTypeViewController::MapTypeViewController() : UIViewController("MapTypeViewController") {}

UIColor MapTypeViewController::highlightColor() { return UIColor::colorWithRed(0, 0.4, 1.0, 1.0); }

// Each choice gets a third of the screen width. On a 390-point screen a column is 130, so the
// pictures start at 15, 145 and 275 and are 100 wide, while the buttons fill their columns.
void MapTypeViewController::loadView() {
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, kPanelHeight));
    root->setBackgroundColor(UIColor::whiteColor());
    CGFloat column = width / 3;
    std::shared_ptr<UIImageView>* pictures[] = {&imgDefaultMap_, &imgSatelliteMap_, &imgTerrianMap_};
    std::shared_ptr<UIButton>* buttons[] = {&btnDefault_, &btnSatellite_, &btnTerrian_};
    const char* pictureOutlets[] = {"imgDefaultMap", "imgSatelliteMap", "imgTerrianMap"};
    const char* buttonOutlets[] = {"btnDefault", "btnSatellite", "btnTerrian"};
    for (size_t i = 0; i < 3; ++i) {
        auto picture = std::make_shared<UIImageView>(CGRectMake(column * static_cast<CGFloat>(i) + 15, 40, column - 30, 80));
        picture->setImage(UIImage::imageNamed(kTypes[i].image));
        picture->setOutletName(pictureOutlets[i]);
        picture->setAccessibilityLabel(std::string("Ảnh ") + kTypes[i].caption);
        *pictures[i] = picture;
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(column * static_cast<CGFloat>(i), 125, column, 30));
        button->setTitle(kTypes[i].caption);
        button->setOutletName(buttonOutlets[i]);
        *buttons[i] = button;
        root->addSubview(picture);
        root->addSubview(button);
    }
    closeButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
    closeButton_->setFrame(CGRectMake(width - 44, 0, 44, 32));
    closeButton_->setImage(UIImage::imageNamed("ic_close"));
    closeButton_->setOutletName("closeButton");
    closeButton_->setAccessibilityLabel("Đóng");
    root->addSubview(closeButton_);

    // The controller owns the buttons and the buttons hold these handlers; a strong reference here
    // would make a cycle that keeps the controller alive.
    std::weak_ptr<MapTypeViewController> weak = sharedAs<MapTypeViewController>();
    auto on = [weak](void (MapTypeViewController::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    btnDefault_->addTarget(on(&MapTypeViewController::clickBtnDefaultMap_touchUpInside), UIControlEventTouchUpInside);
    btnSatellite_->addTarget(on(&MapTypeViewController::clickBtnSatelliteMap_touchUpInside),
                             UIControlEventTouchUpInside);
    btnTerrian_->addTarget(on(&MapTypeViewController::clickBtnTerrianMap_touchUpInside), UIControlEventTouchUpInside);
    closeButton_->addTarget(on(&MapTypeViewController::clickCloseBtn_touchUpInside), UIControlEventTouchUpInside);
    setView(root);
}

void MapTypeViewController::viewDidLoad() {
    // The border is 1 wide from the start and only clear, so marking a picture later is a change
    // of colour alone. Clipping makes the image follow the rounded corners.
    for (auto& picture : {imgDefaultMap_, imgSatelliteMap_, imgTerrianMap_}) {
        picture->layer()->setBorderWidth(1);
        picture->layer()->setCornerRadius(10);
        picture->setClipsToBounds(true);
        picture->layer()->setBorderColor(UIColor::clearColor());
    }
    // The panel opens with the default picture marked, but not through select: no type is
    // reported, and the button titles keep their colour until the first choice.
    imgDefaultMap_->layer()->setBorderColor(highlightColor());
    // The close button's top-right and bottom-left corners are curved.
    auto mask = CAShapeLayer::layer();
    mask->path = closeButton_->bounds();
    mask->pathCornerRadius = kCornerRadius;
    mask->setName("corners: top right, bottom left");
    closeButton_->layer()->setMask(mask);
    view()->layer()->setCornerRadius(kCornerRadius);

    std::weak_ptr<MapTypeViewController> weak = sharedAs<MapTypeViewController>();
    // These are the methods the buttons end in, in the order of the pictures, so a tap on either
    // gives the same result.
    void (MapTypeViewController::*selections[])() = {&MapTypeViewController::changeMapTypeDefault,
                                                     &MapTypeViewController::changeMapTypeSatellite,
                                                     &MapTypeViewController::changeMapTypeTerrian};
    std::shared_ptr<UIImageView> pictures[] = {imgDefaultMap_, imgSatelliteMap_, imgTerrianMap_};
    for (size_t i = 0; i < 3; ++i) {
        pictures[i]->setUserInteractionEnabled(true);
        auto action = selections[i];
        pictures[i]->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        }));
    }
}

// `index` has to be 0 to 2, as kTypes is read without a check, and the view has to be loaded.
// Choosing the same type twice reports it twice; with the delegate gone, the colours still change.
void MapTypeViewController::select(size_t index) {
    std::shared_ptr<UIButton> buttons[] = {btnDefault_, btnSatellite_, btnTerrian_};
    std::shared_ptr<UIImageView> pictures[] = {imgDefaultMap_, imgSatelliteMap_, imgTerrianMap_};
    for (size_t i = 0; i < 3; ++i) {
        buttons[i]->setTitleColor(i == index ? highlightColor() : UIColor::darkGrayColor(), UIControlStateNormal);
        pictures[i]->layer()->setBorderColor(i == index ? highlightColor() : UIColor::clearColor());
    }
    if (auto d = delegate()) d->changeMapType(kTypes[index].type);
}

void MapTypeViewController::changeMapTypeDefault() { select(0); }
void MapTypeViewController::changeMapTypeSatellite() { select(1); }
void MapTypeViewController::changeMapTypeTerrian() { select(2); }
void MapTypeViewController::clickBtnDefaultMap_touchUpInside() { changeMapTypeDefault(); }
void MapTypeViewController::clickBtnSatelliteMap_touchUpInside() { changeMapTypeSatellite(); }
void MapTypeViewController::clickBtnTerrianMap_touchUpInside() { changeMapTypeTerrian(); }

// The panel does not take itself down: it only tells the delegate, and without one the tap does
// nothing.
void MapTypeViewController::clickCloseBtn_touchUpInside() {
    if (auto d = delegate()) d->closeMapTypeVC();
}
