// The icons of network-object markers: the port-usage rule that picks one
// of a family's five images from the port total and the free ports, the
// families (PON with and without a splitter, ADSL and FTTH TD points), the
// type tables of the other ADSL and FTTH objects and the underground words.
//
// Names only: the screens load and scale the images. An empty name means
// no image (the map's default marker).
#pragma once

#include <string>

namespace ObjectMarkerIcons {

// The index 0…4 in a family for the texts of the port total and the free
// ports (their integer values; 0 for text without leading digits):
// at least two ports with one free → 2; no ports → 4; otherwise the free
// share p = F × 100 ÷ (T + 0.5) narrowed to single precision: p ≥ 25 → 4,
// 0 < p < 25 → 1, p = 0 → 3, p < 0 → 0.
int portUsageIndex(const std::string& portTotal, const std::string& portFree);

// Every PON object, by its splitter mark ("0": none).
std::string ponIcon(const std::string& spliter, const std::string& portTotal, const std::string& portFree);
// ADSL ("0") and FTTH ("1") objects: a TD ("3") by its port usage, any
// other type by the type table (0–9; another code has no image).
std::string adslIcon(const std::string& portTotal, const std::string& portFree, const std::string& type);
std::string ftthIcon(const std::string& portTotal, const std::string& portFree, const std::string& type);
// Underground objects ("4") by their type word; "" for another word.
std::string undergroundIcon(const std::string& type);

}  // namespace ObjectMarkerIcons
