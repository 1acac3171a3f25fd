// What the sample device holds before the first command: the checklists a
// wizard kept on it for a later upload (data/device/kept.json, written into
// the device's offline store when a row of that id and feature is not there
// yet), so that the checklist hub's waiting-for-upload tab has rows to show.
#pragma once

#include <string>

namespace DemoDevice {
// The address the device's geocoder answers with (data/device/placemark.json,
// a platform address dictionary); nothing changes when the file is absent.
bool setGeocoderAddress(const std::string& dataDir, std::string* why);

// False, with the reason, when the file cannot be read or the store refuses.
bool seedOfflineStore(const std::string& dataDir, std::string* why);
}  // namespace DemoDevice
