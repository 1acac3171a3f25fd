// Registers the QR label screens by nib name and points the label printer's
// discovery at the printers the setting "labelPrinterAddresses" lists.
#pragma once

void registerQRLabelScreens();
