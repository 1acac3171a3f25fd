// The map's screens in the screen factory: "AboutViewController",
// "MapTypeViewController", "QRCodeReaderViewController",
// "QRCodeInfomationDetailViewController" and "DirectionsInfoViewController".
#pragma once

void registerMapScreens();
