// The asset inventory of the POP-type wizards (the POP room's, the outdoor
// cabinet's and the building's asset steps): ten asset classes, each with a
// status switch ("1" in order, "0" not) and a quantity field tied to it, five
// photo slots of which the three "Tài sản POP" are required, and the checks
// of "next" in their order:
//
//   1. power source and rectifier switches agree;
//   2. DSLAM and DSLAM card switches agree;
//   3. the optical module is on exactly when an OLT, switch or MX is;
//   4. every asset switched on has a quantity that is not empty, not zero
//      (by the wizard's rule) and, for the batteries, a multiple of 4;
//   5. the required photo slots hold a photograph.
//
// The wizards differ in how a quantity counts as zero and how the battery
// count is read (AssetRules).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checklists/hub/WizardStepViewController.h"

struct AssetRules {
    enum class Zero {
        // The number the text begins with is not above 0 ("0", "00", "0.0"
        // and a lone "." are zero; "0.5" is not).
        leadingNumber,
        // The text is exactly "0" ("00" and "0.0" pass).
        exactText,
    };
    enum class BatteryCount {
        // The digits the text begins with (0 when none): "8.5" counts 8.
        leadingDigits,
        // A signed 32-bit number read from the text's start: blanks
        // skipped, an optional sign, the digits up to the first other
        // character, the nearest bound when out of range, 0 when none.
        signed32Prefix,
    };
    Zero zero = Zero::exactText;
    BatteryCount batteryCount = BatteryCount::signed32Prefix;

    static AssetRules popRoom() { return {Zero::leadingNumber, BatteryCount::leadingDigits}; }
    static AssetRules outdoor() { return {Zero::exactText, BatteryCount::signed32Prefix}; }
    static AssetRules building() { return {Zero::exactText, BatteryCount::signed32Prefix}; }
};

struct StepAsset {
    std::string code;  // "nguon": outlets chk_nguon / txt_nguon, fields <prefix>nguon_status / _value
    std::string name;  // the name in the messages: "Nguồn"
};

namespace StepAssets {

inline constexpr const char* kPowerPairMessage =
    "Trạng thái Nguồn hoặc Rectifier không hợp lệ. Nếu Nguồn OK/NOT thì Rectifier OK/NOT. Không có trường hợp "
    "Nguồn OK/NOT mà Rectifier NOT/OK";
inline constexpr const char* kDslamPairMessage =
    "Trạng thái DSLAM hoặc Card DSLAM không hợp lệ. Nếu DSLAM OK/NOT thì Card DSLAM OK/NOT. Không có trường hợp "
    "DSLAM OK/NOT mà Card DSLAM NOT/OK";
inline constexpr const char* kOpticalModuleMessage =
    "Trạng thái Module Quang không hợp lệ. Nếu OLT hoặc Switch hoặc MX OK/NOT thì Module Quang OK/NOT. Không có "
    "trường hợp OLT hoặc Switch hoặc MX OK/NOT mà Module Quang NOT/OK";
inline constexpr const char* kBatteryMultipleMessage = "Vui lòng nhập giá trị cho Accu chia hết cho 4!";

// The ten assets in the order of the screen, the checks and the record.
const std::vector<StepAsset>& assets();

// "Vui lòng nhập giá trị cho Nguồn!" and "… lớn hơn 0!".
std::string emptyMessage(const StepAsset& asset);
std::string zeroMessage(const StepAsset& asset);

// The number a text begins with ([digits][.digits]); 0 when it begins with
// no digit.
double leadingNumber(const std::string& text);
// The digits a text begins with, as a number; 0 when none.
int64_t leadingDigits(const std::string& text);
// A signed 32-bit number read from the text's start (see BatteryCount).
int32_t signed32Prefix(const std::string& text);

// The message a switched-on asset's quantity fails with, or none.
std::optional<std::string> quantityFailure(const StepAsset& asset, const std::string& quantity,
                                           const AssetRules& rules);

// The switches, the quantity fields (decimal, tied to their switch, shown
// from the record only when the record holds a quantity), the slots and the
// checks of an asset step whose record fields begin with `fieldPrefix`
// ("rst3_", "ost3_", "bst2_"), written into the step's table.
void describe(StepDefinition& definition, const std::string& fieldPrefix, const AssetRules& rules);

// The five slots: three required "Tài sản POP", two "Other".
std::vector<PhotoSlot> slots();

}  // namespace StepAssets
