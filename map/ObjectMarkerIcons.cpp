/*
 * Chooses an image name for a network object from texts alone. PON objects and ADSL or FTTH
 * objects of type "3" turn their port counts into an index with portUsageIndex and take that entry
 * of a five-image family. Other ADSL and FTTH types are looked up by code, underground ones by
 * word, and what has no match ends as an empty name.
 */
#include "map/ObjectMarkerIcons.h"

#include <array>
#include <cstdint>

#include "map/TextNumbers.h"

namespace {

using Family = std::array<const char*, 5>;

// The slots follow the results of portUsageIndex: 0 is the plain name, and 1 to 4 end in "_0",
// "_1", "_25" and "_75". The other families keep the same order.
constexpr Family kPonFamily = {"FTTH_New.gif", "FTTH_New_0.gif", "FTTH_New_1.gif", "FTTH_New_25.gif",
                               "FTTH_New_75.gif"};
constexpr Family kPonSplitterFamily = {"FTTH_New_IsSpliter.gif", "FTTH_New_IsSpliter_0.gif",
                                       "FTTH_New_IsSpliter_1.gif", "FTTH_New_IsSpliter_25.gif",
                                       "FTTH_New_IsSpliter_75.gif"};
constexpr Family kAdslTdFamily = {"TD_ADSL.gif", "TD_ADSL_0.gif", "TD_ADSL_1.gif", "TD_ADSL_25.gif",
                                  "TD_ADSL_75.gif"};
constexpr Family kFtthTdFamily = {"TD_FTTH.gif", "TD_FTTH_0.gif", "TD_FTTH_1.gif", "TD_FTTH_25.gif",
                                  "TD_FTTH_75.gif"};

// Type codes 0–9 of the ADSL and FTTH objects that are not TD points.
using TypeTable = std::array<const char*, 10>;
constexpr TypeTable kAdslTypes = {"",           "POP.gif",         "TC_ADSL.gif",     "TD_ADSL.gif",
                                  "mangxong.png", "building.png",  "POP_Pro.png",     "TD_Pro_ADSL.png",
                                  "TC_Pro_ADSL.png", "mangxong.png"};
constexpr TypeTable kFtthTypes = {"",           "POP.gif",         "TC_FTTH.gif",     "TD_FTTH.gif",
                                  "mangxong.png", "building.png",  "POP_Pro.png",     "TD_Pro_FTTH.png",
                                  "TC_Pro_FTTH.png", "mangxong.png"};

struct UndergroundWord {
    const char* type;
    const char* icon;
};
constexpr UndergroundWord kUnderground[] = {
    {"tbellows", "ngam_tbellows"},
    {"bellows", "ngam_tbellows"},
    {"tgavino", "ngam_tgavino"},
    {"tpipeplug", "ngam_tpipeplug"},
};

std::string fromFamily(const Family& family, const std::string& total, const std::string& free) {
    return family[static_cast<size_t>(ObjectMarkerIcons::portUsageIndex(total, free))];
}

// Only the exact text "3" goes by port usage. Any other is read as a number and checked against
// the table before the cast, since a negative code would turn into a huge index.
std::string iconOfType(const Family& td, const TypeTable& types, const std::string& total, const std::string& free,
                       const std::string& type) {
    if (type == "3") return fromFamily(td, total, free);
    int64_t code = TextNumbers::integerValue(type);
    if (code < 0 || code >= static_cast<int64_t>(types.size())) return "";
    return types[static_cast<size_t>(code)];
}

}  // namespace

namespace ObjectMarkerIcons {

// The single free port has to be tested first: 1 free of 2 gives 2, though its share of 40 would
// give 4.
int portUsageIndex(const std::string& portTotal, const std::string& portFree) {
    int64_t total = TextNumbers::integerValue(portTotal);
    int64_t free = TextNumbers::integerValue(portFree);
    if (total >= 2 && free == 1) return 2;
    if (total == 0) return 4;
    // The added 0.5 puts an exact quarter under the limit: 4 free of 16 give 400 ÷ 16.5 ≈ 24.2 and
    // index 1, while 5 of 16 give about 30.3 and index 4.
    auto share = static_cast<float>(static_cast<double>(free) * 100.0 / (static_cast<double>(total) + 0.5));
    if (share >= 25) return 4;
    if (share > 0) return 1;
    if (share == 0) return 3;
    return 0;
}

// Any mark but exactly "0", an empty one included, takes the splitter family.
std::string ponIcon(const std::string& spliter, const std::string& portTotal, const std::string& portFree) {
    return fromFamily(spliter == "0" ? kPonFamily : kPonSplitterFamily, portTotal, portFree);
}

std::string adslIcon(const std::string& portTotal, const std::string& portFree, const std::string& type) {
    return iconOfType(kAdslTdFamily, kAdslTypes, portTotal, portFree, type);
}

std::string ftthIcon(const std::string& portTotal, const std::string& portFree, const std::string& type) {
    return iconOfType(kFtthTdFamily, kFtthTypes, portTotal, portFree, type);
}

std::string undergroundIcon(const std::string& type) {
    for (const auto& word : kUnderground)
        if (type == word.type) return word.icon;
    return "";
}

}  // namespace ObjectMarkerIcons
