// The map's screens in the screen factory: "AboutViewController",
// "MapTypeViewController", "QRCodeReaderViewController",
// "QRCodeInfomationDetailViewController", "DirectionsInfoViewController",
// the information popups "InfoObjectViewController", "InfoCableViewController",
// "InfoContractViewController", "ContainerStationInfomationViewController" and
// the cable search panel "SearchCableViewController", the object search
// panel "SearchObjectOptionViewController", the place, contract and
// bookport recovery panels and the map search screen
// ("MainStoryboard" / "SearchViewController").
#pragma once

void registerMapScreens();
