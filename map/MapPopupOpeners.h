// The openers of the map's information popups and panels, built once for
// every map screen that shows them (the map search screen calls them from
// its marker taps, scans and modes). Each keeps what it opened until the
// next opening replaces it.
//
// Popups are shown by the popup presenter over the host screen, sliding in
// from the bottom; the standard frame is x 20, y 80, 0.9 × the width and
// 0.8 × the height of SiUtils::getScreenFrameSize.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map/ContainerStationInfomationViewController.h"
#include "map/InfoCableViewController.h"
#include "map/InfoObjectViewController.h"
#include "map/InfoPonUplinkViewController.h"
#include "map/PortBookingViewControllers.h"
#include "map/PortStatusViewControllers.h"
#include "map/SearchCableViewController.h"
#include "map/UpdateInfoPONViewController.h"
#include "platform/ui/UIKit.h"

class MapPopupOpeners : public std::enable_shared_from_this<MapPopupOpeners> {
public:
    // The screen the popups are shown over (not owned). Made with
    // std::make_shared: the popups' handlers hold the openers weakly.
    explicit MapPopupOpeners(const std::shared_ptr<UIViewController>& host);

    // The standard popup frame, and the container panel's (0.48 of the
    // height on screens 480 or 568 points tall, 0.32 on 812 or 896, else
    // 0.40).
    static CGRect standardFrame();
    static CGRect containerFrame();
    // The TD update's frame: 0.7 of the height on screens 480 or 568 points
    // tall, else 0.6.
    static CGRect tdUpdateFrame();

    // The device's last position, handed to the TD update.
    void setDevicePosition(double latitude, double longitude);
    // The icon the map shows the object with, handed to the TD update.
    void setImgUrlPON_ADSL_FTTH(const std::string& imageName) { imgUrlPON_ADSL_FTTH_ = imageName; }

    // ---- The object popup: name, cable type and object type of the marker,
    // its position; the routing of its actions; `delegate` hears directions.
    std::shared_ptr<InfoObjectViewController> showInfoObject(const std::string& name, const std::string& cabtype,
                                                             const std::string& type, double latitude,
                                                             double longitude,
                                                             const std::shared_ptr<InfoObjectDelegate>& delegate);
    // The routing of the object popup's exit handler: the popup closes
    // (sliding out through the bottom), then "bookPortVC" opens the ADSL
    // booking (cable type "0") or the TD update (others), "updatePortVC" the
    // port list, "upLinkVC" the uplink; other actions open nothing.
    void routeObjectAction(const std::string& name, const std::string& cabType, const std::string& action);

    // ---- The port screens (MapPortOpeners.cpp). Each is made from the
    // screen factory, kept until the next opening of its kind and shown over
    // `viewController` (the host when none); a screen not built in opens
    // nothing and is logged.
    // The ADSL booking form, with the round trip to its picker: the form
    // fades out, the picker of the list it asked for slides in; the choice
    // fades the form back in and is written into it.
    void bookPortAdslVC(const std::string& name, const std::string& cabType,
                        const std::shared_ptr<UIViewController>& viewController);
    // The PON booking form, with the same round trip; its picker lists the
    // TD's free PON ports.
    void bookPortPonFormVC(const std::string& name, const std::string& cabType,
                           const std::shared_ptr<UIViewController>& viewController);
    // The TD update at the TD's position (the device's is not passed on);
    // its exit fades it out and the object popup back in.
    void bookPortPonVC(const std::string& name, const std::string& cabType, double TapDiemLat, double TapDiemLong,
                       double CurrentLat, double CurrentLong, const std::shared_ptr<UIViewController>& viewController);
    // The port list; a tapped port closes it and opens the port's status
    // popup, which its answer closes.
    void updateStatusPortVC(const std::string& name, const std::string& cabType,
                            const std::shared_ptr<UIViewController>& viewController);
    void upLinkVC(const std::string& name, const std::string& cabType,
                  const std::shared_ptr<UIViewController>& viewController);
    // Closes the object popup (directions).
    void closeInfoObject();

    // ---- The cable and contract popups.
    std::shared_ptr<InfoCableViewController> showInfoCableCustomWith(const std::string& name, const std::string& inputId,
                                                                     const std::string& cabtype,
                                                                     const std::string& type);
    std::shared_ptr<InfoContractViewController> showInfoContractCustomWith(const std::string& name,
                                                                           const std::string& cabtype,
                                                                           const std::string& oDCCable,
                                                                           const std::string& address,
                                                                           const std::string& customerName);

    // ---- The container station panel: loads the station ("GetContainerInfo")
    // when the network is up, then shows and fills the panel.
    void LoadContainerStationDetailByContainerId(const std::string& containerId);

    // ---- The cable search panel: made once, with `delegate` as its owner;
    // each call puts it over the host's navigation, sliding under the bar.
    std::shared_ptr<SearchCableViewController> createSearchCableOption(
        const std::shared_ptr<SearchCableDelegate>& delegate);
    // The same panel, made once with `delegate` as its owner, without
    // putting it on the screen (a scanned label searches through it).
    std::shared_ptr<SearchCableViewController> searchCablePanel(const std::shared_ptr<SearchCableDelegate>& delegate);

    // What the openers keep.
    std::shared_ptr<InfoObjectViewController> infoPonCustom() const { return infoPonCustom_; }
    std::shared_ptr<InfoCableViewController> infoCableCustom() const { return infoCableCustom_; }
    std::shared_ptr<InfoContractViewController> infoContractCustom() const { return infoContractCustom_; }
    std::shared_ptr<ContainerStationInfomationViewController> containerStationVC() const { return containerStationVC_; }
    std::shared_ptr<SearchCableViewController> searchCableView() const { return searchCableView_; }
    std::shared_ptr<InfoBookPortADSLViewController> infoBookPortAdslVC() const { return infoBookPortAdslVC_; }
    std::shared_ptr<InfoBookPortPONViewController> infoBookPortPonVC() const { return infoBookPortPonVC_; }
    std::shared_ptr<InfoPreBookPortViewController> infoPreBookPortVC() const { return infoPreBookPortVC_; }
    std::shared_ptr<UpdateInfoPONViewController> updateInfoPonVC() const { return updateInfoPonVC_; }
    std::shared_ptr<InfoPortPonViewController> infoPortPonVC() const { return infoPortPonVC_; }
    std::shared_ptr<InfoPonUpdateStatusViewController> infoPortPonUpdateStatusVC() const {
        return infoPortPonUpdateStatusVC_;
    }
    std::shared_ptr<InfoPonUplinkViewController> infoPonUplinkVC() const { return infoPonUplinkVC_; }

private:
    std::shared_ptr<UIViewController> host() const { return host_.lock(); }
    // Shows the popup over the host, sliding in; sets the frame when given.
    void present(const std::shared_ptr<UIViewController>& popup, const CGRect* frame);
    // Shows the popup over the screen given (the host when none).
    void presentOver(const std::shared_ptr<UIViewController>& viewController,
                     const std::shared_ptr<UIViewController>& popup, const CGRect* frame);
    // Fills a booking form (TD name, no port, no branch), gives it the round
    // trip to the picker (whose cable type is `pickerCabType`) and shows it.
    void openBookingForm(const std::shared_ptr<InfoBookPortFormViewController>& form, const std::string& name,
                         const std::string& cabType, const std::string& pickerCabType,
                         const std::shared_ptr<UIViewController>& viewController);
    // The picker's choice written into the booking form.
    static void writeBookingChoice(const std::shared_ptr<InfoBookPortFormViewController>& form,
                                   const std::string& list, const std::string& id, const std::string& name);

    std::weak_ptr<UIViewController> host_;
    double deviceLatitude_ = 0;
    double deviceLongitude_ = 0;
    double objectLatitude_ = 0;
    double objectLongitude_ = 0;
    std::shared_ptr<InfoObjectViewController> infoPonCustom_;
    std::shared_ptr<InfoCableViewController> infoCableCustom_;
    std::shared_ptr<InfoContractViewController> infoContractCustom_;
    std::shared_ptr<ContainerStationInfomationViewController> containerStationVC_;
    std::shared_ptr<SearchCableViewController> searchCableView_;
    std::string imgUrlPON_ADSL_FTTH_;
    std::shared_ptr<InfoBookPortADSLViewController> infoBookPortAdslVC_;
    std::shared_ptr<InfoBookPortPONViewController> infoBookPortPonVC_;
    std::shared_ptr<InfoPreBookPortViewController> infoPreBookPortVC_;
    std::shared_ptr<UpdateInfoPONViewController> updateInfoPonVC_;
    std::shared_ptr<InfoPortPonViewController> infoPortPonVC_;
    std::shared_ptr<InfoPonUpdateStatusViewController> infoPortPonUpdateStatusVC_;
    std::shared_ptr<InfoPonUplinkViewController> infoPonUplinkVC_;
};
