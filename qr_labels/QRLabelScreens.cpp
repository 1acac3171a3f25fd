/*
 * Gives ScreenFactory one maker for each of three screens and two table cells; a maker builds a
 * new object every time it is called. The printer manager gets a function instead of a finished
 * list, so the setting is read whenever that function runs and a changed setting counts from the
 * next call.
 */
#include "qr_labels/QRLabelScreens.h"

#include <sstream>

#include "foundation/registries/Settings.h"
#include "platform/printing/BRPtouchPrinterKit.h"
#include "platform/ui/ScreenFactory.h"
#include "qr_labels/BRSettingViewController.h"
#include "qr_labels/QRCodeCells.h"
#include "qr_labels/QRCodeSearchViewController.h"
#include "qr_labels/QRCodeViewController.h"

void registerQRLabelScreens() {
    ScreenFactory::registerNib(QRCodeViewController::kNibName, [] { return std::make_shared<QRCodeViewController>(); });
    ScreenFactory::registerNib(QRCodeSearchViewController::kNibName,
                               [] { return std::make_shared<QRCodeSearchViewController>(); });
    ScreenFactory::registerNib(BRSettingViewController::kNibName,
                               [] { return std::make_shared<BRSettingViewController>(); });
    ScreenFactory::registerViewNib(QRCodeTableViewCell::kNibName, [] { return std::make_shared<QRCodeTableViewCell>(); });
    ScreenFactory::registerViewNib(QRCodeSearchTableViewCell::kNibName,
                                   [] { return std::make_shared<QRCodeSearchTableViewCell>(); });
    BRPtouchNetworkManager::setAddressProvider([] {
        // Addresses "host:port", separated by blanks or commas.
        std::string list = Settings::get(SettingKey::labelPrinterAddresses);
        // With "a:1,,b:2 c:3" the commas become blanks and the extraction skips runs of blanks,
        // which gives three entries; an empty setting gives an empty list.
        for (auto& c : list)
            if (c == ',') c = ' ';
        std::istringstream in(list);
        std::vector<std::string> addresses;
        for (std::string address; in >> address;) addresses.push_back(address);
        return addresses;
    });
}
