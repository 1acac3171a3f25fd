/*
 * Fills the screen factory in two passes: first a maker for each screen name, then, for the popups
 * and booking forms, a presenter that shows the screen over another one. A plain popup is loaded
 * by its name and presented without data, while a booking form goes through a MapPopupOpeners made
 * for it, so that its picker works. The names tie the passes together, and the openers load the
 * port screens by the same strings, so a name must be changed everywhere at once.
 */
#include "map/MapScreens.h"

#include "map/AboutViewController.h"
#include "map/DirectionsInfoViewController.h"
#include "map/ContainerStationInfomationViewController.h"
#include "map/InfoCableViewController.h"
#include "map/InfoObjectViewController.h"
#include "map/SearchCableViewController.h"
#include "map/SearchAddressViewController.h"
#include "map/SearchContractViewController.h"
#include "map/SearchDestroyBookPortViewController.h"
#include "map/SearchObjectOptionViewController.h"
#include "map/SearchViewController.h"
#include "map/MapTypeViewController.h"
#include "map/QRCodeReaderViewController.h"
#include "map/InfoCoreRouteCableViewController.h"
#include "map/InfoPonUplinkViewController.h"
#include "map/LoadCableViewController.h"
#include "map/MapPopupOpeners.h"
#include "map/PortBookingViewControllers.h"
#include "map/PortStatusViewControllers.h"
#include "map/UpdateInfoPONViewController.h"
#include "platform/ui/ScreenFactory.h"

namespace {
// Each run of the maker builds a new `T`, so two openings share no state. `T` needs a constructor
// that takes no arguments.
template <class T>
void registerScreen(const char* nib) {
    ScreenFactory::registerNib(nib, [] { return std::make_shared<T>(); });
}

// A popup of the map opened by its name: shown as its openers show it, by
// the popup presenter sliding in (at `frame` when given), so that a tap on
// the dimmed background closes it. It gets none of the data its opener
// would hand it.
void registerPopupPresenter(const char* nib, CGRect (*frame)()) {
    // The name is captured as a pointer and not copied, so `nib` must outlive the registration;
    // string literals do. `frame` is captured as a function and called at each opening, so the
    // size is worked out then and not at registration.
    ScreenFactory::registerPresenter(nib, [nib, frame](const std::shared_ptr<UIViewController>& over) {
        auto popup = ScreenFactory::loadNib(nib);
        // Both returns spell out the same empty pointer type, because the lambda's return type is
        // deduced from them. The result is empty on success as well, so it gives the caller
        // nothing to keep and doesn't tell whether the popup was shown.
        if (!popup || !over) return std::shared_ptr<void>();
        over->presentPopupViewController(popup, PopupViewAnimationSlideBottomTop);
        if (frame) popup->view()->setFrame(frame());
        return std::shared_ptr<void>();
    });
}

// A booking form opened by its name: its openers show it for a TD they are
// not given, with the round trip to the picker; they are kept while the
// form may come back.
void registerBookingPresenter(
    const char* nib, void (MapPopupOpeners::*open)(const std::string&, const std::string&,
                                                  const std::shared_ptr<UIViewController>&),
    const char* cabType) {
    // The openers are returned as the owner of the form. Its handlers hold both the openers and
    // the form weakly, so if the caller drops the result, a request for a list finds nothing to
    // lock and does nothing.
    ScreenFactory::registerPresenter(nib, [open, cabType](const std::shared_ptr<UIViewController>& over) {
        if (!over) return std::shared_ptr<void>();
        // They have to be created by make_shared: openBookingForm takes weak_from_this(), which
        // would be empty for an object no shared_ptr owns, and the handlers would then return at
        // once.
        auto openers = std::make_shared<MapPopupOpeners>(over);
        ((*openers).*open)("", cabType, over);
        // The cast gives this return the same type as the empty one above, which the deduced
        // return type requires.
        return std::static_pointer_cast<void>(openers);
    });
}
}  // namespace

// A new screen needs a maker here under the exact name it is loaded by. It needs a presenter as
// well if it is to be opened by that name over another screen.
void registerMapScreens() {
    // This screen is registered under a storyboard and a screen name together, unlike the nib
    // screens below, which have a single name.
    ScreenFactory::registerStoryboardScreen("MainStoryboard", "SearchViewController",
                                            [] { return std::make_shared<SearchViewController>(); });
    ScreenFactory::registerNib("SearchObjectOptionViewController",
                               [] { return std::make_shared<SearchObjectOptionViewController>(); });
    ScreenFactory::registerNib("SearchAddressViewController",
                               [] { return std::make_shared<SearchAddressViewController>(); });
    ScreenFactory::registerNib("SearchContractViewController",
                               [] { return std::make_shared<SearchContractViewController>(); });
    ScreenFactory::registerNib("SearchDestroyBookPortViewController",
                               [] { return std::make_shared<SearchDestroyBookPortViewController>(); });
    ScreenFactory::registerNib("AboutViewController", [] { return std::make_shared<AboutViewController>(); });
    ScreenFactory::registerNib("MapTypeViewController", [] { return std::make_shared<MapTypeViewController>(); });
    ScreenFactory::registerNib("QRCodeReaderViewController",
                               [] { return std::make_shared<QRCodeReaderViewController>(); });
    ScreenFactory::registerNib("QRCodeInfomationDetailViewController",
                               [] { return std::make_shared<QRCodeInfomationDetailViewController>(); });
    ScreenFactory::registerNib("DirectionsInfoViewController",
                               [] { return std::make_shared<DirectionsInfoViewController>(); });
    ScreenFactory::registerNib("InfoObjectViewController", [] { return std::make_shared<InfoObjectViewController>(); });
    ScreenFactory::registerNib("InfoCableViewController", [] { return std::make_shared<InfoCableViewController>(); });
    ScreenFactory::registerNib("InfoContractViewController",
                               [] { return std::make_shared<InfoContractViewController>(); });
    ScreenFactory::registerNib("SearchCableViewController", [] { return std::make_shared<SearchCableViewController>(); });
    ScreenFactory::registerNib("ContainerStationInfomationViewController",
                               [] { return std::make_shared<ContainerStationInfomationViewController>(); });
    // From here on the class and the registered name are spelled alike, and the template builds
    // the same kind of maker as the lambdas above.
    registerScreen<LoadCableViewController>("LoadCableViewController");
    registerScreen<RingCableViewController>("RingCableViewController");
    registerScreen<InfoRingTrucCableViewController>("InfoRingTrucCableViewController");
    registerScreen<InfoPillarRouteCableViewController>("InfoPillarRouteCableViewController");
    registerScreen<InfoDeviceRouteCableViewController>("InfoDeviceRouteCableViewController");
    registerScreen<ShowStarRateViewController>("ShowStarRateViewController");
    registerScreen<InfoCoreRouteCableViewController>("InfoCoreRouteCableViewController");
    registerScreen<InfoPortPonViewController>("InfoPortPonViewController");
    registerScreen<InfoPonUpdateStatusViewController>("InfoPonUpdateStatusViewController");
    registerScreen<InfoBookPortADSLViewController>("InfoBookPortADSLViewController");
    registerScreen<InfoBookPortPONViewController>("InfoBookPortPONViewController");
    registerScreen<InfoPreBookPortViewController>("InfoPreBookPortViewController");
    registerScreen<UpdateInfoPONViewController>("UpdateInfoPONViewController");
    registerScreen<InfoPonUplinkViewController>("InfoPonUplinkViewController");

    // Frames are passed as functions, without calling them. For a frame size of 400 × 800,
    // standardFrame gives 360 × 640 at x 20, y 80.
    registerPopupPresenter("InfoObjectViewController", &MapPopupOpeners::standardFrame);
    registerPopupPresenter("InfoCableViewController", &MapPopupOpeners::standardFrame);
    // Without a frame function the popup keeps the frame it has after being presented.
    registerPopupPresenter("InfoContractViewController", nullptr);
    registerPopupPresenter("ContainerStationInfomationViewController", &MapPopupOpeners::containerFrame);
    // `nib` is a copy of a pointer to a literal, so the presenters may hold it after the loop and
    // its list have ended.
    for (const char* nib : {"InfoRingTrucCableViewController", "InfoPillarRouteCableViewController",
                            "InfoDeviceRouteCableViewController", "ShowStarRateViewController",
                            "InfoCoreRouteCableViewController", "InfoPonUpdateStatusViewController",
                            "InfoPreBookPortViewController"})
        registerPopupPresenter(nib, nullptr);
    // These three use the same frames as updateStatusPortVC, upLinkVC and bookPortPonVC, so a
    // popup has one size however it is opened. A frame changed in an opener must be changed here
    // too.
    registerPopupPresenter("InfoPortPonViewController", &MapPopupOpeners::standardFrame);
    registerPopupPresenter("InfoPonUplinkViewController", &MapPopupOpeners::standardFrame);
    registerPopupPresenter("UpdateInfoPONViewController", &MapPopupOpeners::tdUpdateFrame);
    // "0" and "2" become the forms' own cable types. They equal the values bookPortAdslVC and
    // bookPortPonFormVC give their pickers, so form and picker agree when opened this way.
    registerBookingPresenter("InfoBookPortADSLViewController", &MapPopupOpeners::bookPortAdslVC, "0");
    registerBookingPresenter("InfoBookPortPONViewController", &MapPopupOpeners::bookPortPonFormVC, "2");
}
