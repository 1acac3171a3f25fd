// The map's screens in the screen factory: "AboutViewController",
// "MapTypeViewController", "QRCodeReaderViewController",
// "QRCodeInfomationDetailViewController", "DirectionsInfoViewController",
// the information popups "InfoObjectViewController", "InfoCableViewController",
// "InfoContractViewController", "ContainerStationInfomationViewController" and
// the cable search panel "SearchCableViewController", the object search
// panel "SearchObjectOptionViewController", the place, contract and
// bookport recovery panels, the map search screen ("MainStoryboard" /
// "SearchViewController"), the backbone route map "LoadCableViewController"
// with its chooser, popups, core list and star band, and the port screens
// (port list and status, booking forms and picker, TD update, uplink).
#pragma once

void registerMapScreens();
