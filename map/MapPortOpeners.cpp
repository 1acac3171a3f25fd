// The port screens an object popup leads to: the ADSL booking with its
// picker, the TD update, the port list with the port status, the uplink.
#include "map/MapPopupLoad.h"
#include "map/MapPopupOpeners.h"

// A null or already released `viewController` falls back on the host, and with neither of them, or
// without a popup, nothing is shown. The frame is set after presenting, so it replaces the place
// the presentation gave; a null `frame` leaves that place alone.
void MapPopupOpeners::presentOver(const std::shared_ptr<UIViewController>& viewController,
                                  const std::shared_ptr<UIViewController>& popup, const CGRect* frame) {
    auto over = viewController ? viewController : host();
    if (!over || !popup) return;
    over->presentPopupViewController(popup, PopupViewAnimationSlideBottomTop);
    if (frame) popup->view()->setFrame(*frame);
}

// The form is stored before openBookingForm runs, because the handlers made there hold it only
// weakly. When loading fails the method returns first, so the form of an earlier opening stays
// kept.
void MapPopupOpeners::bookPortAdslVC(const std::string& name, const std::string& cabType,
                                     const std::shared_ptr<UIViewController>& viewController) {
    auto form = MapPopupLoad::load<InfoBookPortADSLViewController>("InfoBookPortADSLViewController");
    if (!form) return;
    infoBookPortAdslVC_ = form;
    // The form carries the caller's `cabType`, while the picker is asked with "0" whatever that
    // value is.
    openBookingForm(form, name, cabType, "0", viewController);
}

void MapPopupOpeners::bookPortPonFormVC(const std::string& name, const std::string& cabType,
                                        const std::shared_ptr<UIViewController>& viewController) {
    auto form = MapPopupLoad::load<InfoBookPortPONViewController>("InfoBookPortPONViewController");
    if (!form) return;
    infoBookPortPonVC_ = form;
    openBookingForm(form, name, cabType, "2", viewController);
}

// Links the two screens by handlers: the form's handler receives the list asked for and opens a
// picker, and the picker's handler brings the form back and passes the choice to
// writeBookingChoice. The caller must already keep `form` in a member, or it could be gone by the
// time the picker answers.
void MapPopupOpeners::openBookingForm(const std::shared_ptr<InfoBookPortFormViewController>& form,
                                      const std::string& name, const std::string& cabType,
                                      const std::string& pickerCabType,
                                      const std::shared_ptr<UIViewController>& viewController) {
    form->setInputName(name);
    form->setCabType(cabType);
    // Both ids start empty, so a picker opened before a branch is chosen is given an empty object
    // id.
    form->setLbl_portID("");
    form->setLbl_branchID("");
    // The openers own the form and the form owns its handler, so a strong reference to either one
    // in the handler would close a cycle and neither would be released.
    std::weak_ptr<MapPopupOpeners> weak = weak_from_this();
    // With a null `viewController` this stays empty, and the handlers then use the host, as they
    // do when the screen has been released since.
    std::weak_ptr<UIViewController> weakOver = viewController;
    // The opener keeps the form while the picker is up, so what was typed
    // and chosen comes back with it.
    std::weak_ptr<InfoBookPortFormViewController> weakForm = form;
    auto askedForList = [weak, weakOver, weakForm, name, pickerCabType](const std::string& list) {
        auto self = weak.lock();
        auto form = weakForm.lock();
        if (!self || !form) return;
        auto over = weakOver.lock();
        PopupPresenter::dismiss(form, PopupViewAnimationFade);
        auto picker = MapPopupLoad::load<InfoPreBookPortViewController>("InfoPreBookPortViewController");
        if (!picker) return;
        self->infoPreBookPortVC_ = picker;
        picker->setInputAction(list);
        picker->setInputObjName(name);
        picker->setInputCabType(pickerCabType);
        // A branch chosen earlier goes along with the next request. If the branch list answered
        // with id "7", writeBookingChoice stored "7" in the form, and the picker opened next for
        // the port list receives "7" here.
        picker->setInputObjID(form->lbl_branchID());
        // The choice handler and the close callback are separate closures, so the flag is shared
        // through a pointer rather than copied. A new one is made for each picker, so an earlier
        // answer doesn't count for a later picker.
        auto answered = std::make_shared<bool>(false);
        picker->setExistInfoPreBookPortVC_handler([weak, weakOver, weakForm, list, answered](
                                                      const std::string& id, const std::string& title,
                                                      const std::string&) {
            // The flag is raised before the picker is dismissed, so that the close callback finds
            // it set and doesn't present the form a second time.
            auto self = weak.lock();
            if (!self) return;
            *answered = true;
            auto over = weakOver.lock() ? weakOver.lock() : self->host();
            auto form = weakForm.lock();
            if (self->infoPreBookPortVC_) PopupPresenter::dismiss(self->infoPreBookPortVC_, PopupViewAnimationFade);
            // The form is presented first and filled afterwards. If no screen is left to show it
            // on, the choice is still written into the form; if the form itself has gone,
            // writeBookingChoice returns at once.
            if (over && form) over->presentPopupViewController(form, PopupViewAnimationFade);
            writeBookingChoice(form, list, id, title);
        });
        auto target = over ? over : self->host();
        if (!target) return;
        // The picker closed without a choice (a tap beside it): the form
        // comes back as it was, with what was typed and chosen. Not when the
        // screen under it has gone.
        std::weak_ptr<UIViewController> weakTarget = target;
        target->presentPopupViewController(picker, PopupViewAnimationSlideBottomTop, [weakTarget, weakForm, answered] {
            auto over = weakTarget.lock();
            auto form = weakForm.lock();
            // The isShown test covers a form that has come back some other way before the picker
            // closed.
            if (*answered || !over || !form || PopupPresenter::isShown(form)) return;
            // The loaded test must come first: in UIKit, asking a controller for its view loads
            // it, and a screen that isn't loaded can't be in a window anyway.
            if (!over->isViewLoaded() || !over->view()->window()) return;
            over->presentPopupViewController(form, PopupViewAnimationFade);
        });
    };
    // The handler setters belong to the concrete classes and not to their shared base, so the cast
    // finds the right one. Another kind of form added later needs its own branch here, or it would
    // be shown without the way to the picker.
    if (auto adsl = std::dynamic_pointer_cast<InfoBookPortADSLViewController>(form))
        adsl->setExistInfoBookPortADSLVC_handler(askedForList);
    else if (auto pon = std::dynamic_pointer_cast<InfoBookPortPONViewController>(form))
        pon->setExistInfoBookPortPonVC_handler(askedForList);
    presentOver(viewController, form, nullptr);
}

void MapPopupOpeners::writeBookingChoice(const std::shared_ptr<InfoBookPortFormViewController>& form,
                                         const std::string& list, const std::string& id, const std::string& name) {
    if (!form) return;
    // An answer with id "12" and name "Port 12" stores "12" and titles the button "Port 12". An
    // empty id stores "" and shows kNoPort, whatever name came with it.
    if (list == InfoBookPortFormViewController::kPortList) {
        // No free port comes back as no choice: the port stays unset.
        form->setLbl_portID(id);
        form->btnBookPortPON()->setHidden(false);
        form->btnPortList()->setTitle(id.empty() ? InfoBookPortFormViewController::kNoPort : name);
    } else if (list == InfoBookPortFormViewController::kBranchList) {
        form->setLbl_branchID(id);
        form->btnBranchList()->setTitle(name);
    } else if (list == InfoBookPortFormViewController::kTypeServiceList) {
        // Just the ADSL form has this button, so the choice changes nothing on a PON form. The
        // title is all that is written; the id isn't stored here.
        if (auto adsl = std::dynamic_pointer_cast<InfoBookPortADSLViewController>(form))
            adsl->btnTypeService()->setTitle(name);
    }
}

// Gives the screen two ways out: one handler fades it out and brings the object popup back, the
// other slides it down and shows nothing in its place.
void MapPopupOpeners::bookPortPonVC(const std::string& name, const std::string& cabType, double TapDiemLat,
                                    double TapDiemLong, double /*CurrentLat*/, double /*CurrentLong*/,
                                    const std::shared_ptr<UIViewController>& viewController) {
    auto screen = MapPopupLoad::load<UpdateInfoPONViewController>("UpdateInfoPONViewController");
    if (!screen) return;
    updateInfoPonVC_ = screen;
    screen->setInputName(name);
    screen->setCabType(cabType);
    screen->setImgTdName(imgUrlPON_ADSL_FTTH_);
    screen->setMarkerLat(TapDiemLat);
    screen->setMarkerLong(TapDiemLong);
    screen->setLbl_portID("");
    screen->setLbl_branchID("");
    std::weak_ptr<MapPopupOpeners> weak = weak_from_this();
    std::weak_ptr<UIViewController> weakOver = viewController;
    std::weak_ptr<UpdateInfoPONViewController> weakScreen = screen;
    screen->setExistUpdateInfoPonVC_handler([weak, weakOver, weakScreen](const std::string&) {
        auto self = weak.lock();
        if (!self) return;
        if (auto shown = weakScreen.lock()) PopupPresenter::dismiss(shown, PopupViewAnimationFade);
        auto over = weakOver.lock() ? weakOver.lock() : self->host();
        // The object popup is read when the exit happens, not when the update opened, so the one
        // that returns is the one kept at that moment. If none was ever opened, the update just
        // closes.
        if (over && self->infoPonCustom_) over->presentPopupViewController(self->infoPonCustom_, PopupViewAnimationFade);
    });
    screen->setExistUpdateInfoPonVC_Action_handler([weakScreen] {
        if (auto shown = weakScreen.lock()) PopupPresenter::dismiss(shown, PopupViewAnimationSlideTopBottom);
    });
    // The address of this local may be passed on because presentOver copies the frame before it
    // returns.
    CGRect frame = tdUpdateFrame();
    presentOver(viewController, screen, &frame);
}

// Works in two stages: the list's handler closes the list and builds the status popup for the
// tapped port's id, and the status popup's own handler closes that. `name` identifies the TD for
// the list; the cable type isn't used.
void MapPopupOpeners::updateStatusPortVC(const std::string& name, const std::string& /*cabType*/,
                                         const std::shared_ptr<UIViewController>& viewController) {
    auto list = MapPopupLoad::load<InfoPortPonViewController>("InfoPortPonViewController");
    if (!list) return;
    infoPortPonVC_ = list;
    list->setInputId(name);
    list->setType("3");
    std::weak_ptr<MapPopupOpeners> weak = weak_from_this();
    std::weak_ptr<UIViewController> weakOver = viewController;
    list->setExitInfoPortListVC_handler([weak, weakOver](const std::string& portId) {
        auto self = weak.lock();
        if (!self) return;
        // The list is reached through the member rather than captured, since a handler holding its
        // own list strongly would keep it alive.
        if (self->infoPortPonVC_) PopupPresenter::dismiss(self->infoPortPonVC_, PopupViewAnimationSlideTopBottom);
        auto status = MapPopupLoad::load<InfoPonUpdateStatusViewController>("InfoPonUpdateStatusViewController");
        if (!status) return;
        self->infoPortPonUpdateStatusVC_ = status;
        status->setInputId(portId);
        status->setUpdateType(InfoPonUpdateStatusViewController::kUpdateStatusPort);
        std::weak_ptr<InfoPonUpdateStatusViewController> weakStatus = status;
        status->setExitInfoPortPonUpdateStatusVC_handler([weakStatus] {
            if (auto shown = weakStatus.lock()) PopupPresenter::dismiss(shown, PopupViewAnimationSlideTopTop);
        });
        // If the screen has gone or none was given, lock() yields null and presentOver turns to
        // the host.
        self->presentOver(weakOver.lock(), status, nullptr);
    });
    CGRect frame = standardFrame();
    presentOver(viewController, list, &frame);
}

void MapPopupOpeners::upLinkVC(const std::string& name, const std::string& /*cabType*/,
                               const std::shared_ptr<UIViewController>& viewController) {
    auto uplink = MapPopupLoad::load<InfoPonUplinkViewController>("InfoPonUplinkViewController");
    if (!uplink) return;
    infoPonUplinkVC_ = uplink;
    uplink->setInputName(name);
    uplink->setType("3");
    std::weak_ptr<InfoPonUplinkViewController> weakUplink = uplink;
    // Closing needs nothing but the screen itself, so unlike the other handlers this one doesn't
    // hold the openers, and it still works after they are released.
    uplink->setExistInfoPonUplinkVC_handler([weakUplink] {
        if (auto shown = weakUplink.lock()) PopupPresenter::dismiss(shown, PopupViewAnimationSlideTopBottom);
    });
    CGRect frame = standardFrame();
    presentOver(viewController, uplink, &frame);
}
