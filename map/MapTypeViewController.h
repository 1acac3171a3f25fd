// The map-type chooser (nib "MapTypeViewController"): a small panel shown as
// a popup over the lower part of a map screen, with a picture and a button
// for each map type ("default" road map, "satellite", "terrian" terrain)
// and a close button. It reports each choice to its delegate and stays
// open; the chosen type is highlighted in blue.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

class MapTypeViewControllerDelegate {
public:
    virtual ~MapTypeViewControllerDelegate() = default;
    // "default", "satellite" or "terrian".
    virtual void changeMapType(const std::string& type) = 0;
    virtual void closeMapTypeVC() = 0;
};

class MapTypeViewController : public UIViewController {
public:
    MapTypeViewController();

    std::shared_ptr<MapTypeViewControllerDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly: the map screen owns the chooser.
    void setDelegate(const std::shared_ptr<MapTypeViewControllerDelegate>& d) { delegate_ = d; }
    std::shared_ptr<UIImageView> imgDefaultMap() const { return imgDefaultMap_; }
    std::shared_ptr<UIImageView> imgSatelliteMap() const { return imgSatelliteMap_; }
    std::shared_ptr<UIImageView> imgTerrianMap() const { return imgTerrianMap_; }
    std::shared_ptr<UIButton> btnDefault() const { return btnDefault_; }
    std::shared_ptr<UIButton> btnSatellite() const { return btnSatellite_; }
    std::shared_ptr<UIButton> btnTerrian() const { return btnTerrian_; }
    std::shared_ptr<UIButton> closeButton() const { return closeButton_; }

    void loadView() override;
    void viewDidLoad() override;

    void changeMapTypeDefault();
    void changeMapTypeSatellite();
    void changeMapTypeTerrian();
    void clickBtnDefaultMap_touchUpInside();
    void clickBtnSatelliteMap_touchUpInside();
    void clickBtnTerrianMap_touchUpInside();
    void clickCloseBtn_touchUpInside();

    // The highlight: red 0, green 0.4, blue 1.0.
    static UIColor highlightColor();

    std::string screenName() const override { return "MapTypeViewController"; }

private:
    // Highlights the type's picture and button and tells the delegate.
    void select(size_t index);

    std::weak_ptr<MapTypeViewControllerDelegate> delegate_;
    std::shared_ptr<UIImageView> imgDefaultMap_;
    std::shared_ptr<UIImageView> imgSatelliteMap_;
    std::shared_ptr<UIImageView> imgTerrianMap_;
    std::shared_ptr<UIButton> btnDefault_;
    std::shared_ptr<UIButton> btnSatellite_;
    std::shared_ptr<UIButton> btnTerrian_;
    std::shared_ptr<UIButton> closeButton_;
};
