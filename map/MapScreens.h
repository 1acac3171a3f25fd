// The map's screens in the screen factory: "AboutViewController",
// "MapTypeViewController", "QRCodeReaderViewController",
// "QRCodeInfomationDetailViewController", "DirectionsInfoViewController",
// the information popups "InfoObjectViewController", "InfoCableViewController",
// "InfoContractViewController", "ContainerStationInfomationViewController" and
// the cable search panel "SearchCableViewController".
#pragma once

void registerMapScreens();
