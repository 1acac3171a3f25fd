/*
 * Describes a wizard step that records equipment: one switch and one quantity field per asset,
 * photo slots, and the checks on them. describe fills a StepDefinition from the asset list, and
 * the checks it adds later read the live screen through the two lookup helpers. quantityFailure
 * judges a typed quantity with one of several number readers, chosen by the wizard's AssetRules.
 */
#include "checklists/hub/StepAssets.h"

#include <cctype>
#include <limits>

namespace {

// A switch the screen lacks counts as off, so its asset's quantity is not checked.
bool assetSwitchOn(const WizardStepViewController& step, const std::string& code) {
    auto control = step.switchNamed("chk_" + code);
    return control && control->isOn();
}

// A missing field reads as empty text, which quantityFailure reports like a quantity left blank.
std::string assetQuantity(const WizardStepViewController& step, const std::string& code) {
    auto field = step.fieldNamed("txt_" + code);
    return field ? field->text() : std::string();
}

// The cast matters because isdigit is undefined for negative values, which bytes of accented UTF-8
// text can be where char is signed.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// The list's order is the order of the switches, fields and quantity checks. The codes also build
// control names and record field keys, and "accu" selects the battery rule, so changing a code
// reaches all of these.
const std::vector<StepAsset>& StepAssets::assets() {
    static const std::vector<StepAsset> list = {
        {"nguon", "Nguồn"}, {"rect", "Rectifier"},    {"olt", "OLT"},
        {"accu", "Accu"},   {"dslam", "DSLAM"},       {"carddslam", "Card DSLAM"},
        {"switch", "Switch"}, {"mx", "MX"},           {"mq", "Module Quang"},
        {"ml", "Máy lạnh"},
    };
    return list;
}

std::string StepAssets::emptyMessage(const StepAsset& asset) { return "Vui lòng nhập giá trị cho " + asset.name + "!"; }

std::string StepAssets::zeroMessage(const StepAsset& asset) {
    return "Vui lòng nhập giá trị cho " + asset.name + " lớn hơn 0!";
}

// Reads an unsigned decimal at the very start and ignores what follows: "2.5kg" gives 2.5, while
// ".5", "-3" and " 4" give 0.
double StepAssets::leadingNumber(const std::string& text) {
    if (text.empty() || !isDigit(text[0])) return 0;
    size_t i = 0;
    double value = 0;
    while (i < text.size() && isDigit(text[i])) value = value * 10 + (text[i++] - '0');
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && isDigit(text[i]); ++i, scale /= 10) value += (text[i] - '0') * scale;
    }
    return value;
}

// Without a leading digit the result is 0. The cap is applied after each digit, so the 64-bit
// product cannot overflow however long the text is.
int64_t StepAssets::leadingDigits(const std::string& text) {
    int64_t value = 0;
    for (size_t i = 0; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // A count this large is no battery count; it only must not wrap.
        if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    }
    return value;
}

// Skips leading spaces, takes one optional sign and stops at the first other character: "  -12abc"
// gives -12, and text without digits gives 0.
int32_t StepAssets::signed32Prefix(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    // The negative limit is one larger, 2147483648, so that the lowest 32-bit value can be reached
    // and the final cast still fits.
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) value = limit;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// Returns the message of the first rule broken, or nothing when the quantity passes. Emptiness is
// tested first so that a blank field gets its own message instead of the zero one.
std::optional<std::string> StepAssets::quantityFailure(const StepAsset& asset, const std::string& quantity,
                                                       const AssetRules& rules) {
    if (quantity.empty()) return emptyMessage(asset);
    // The leadingNumber rule also refuses "0.0" and text that starts with no digit; the other rule
    // matches only the exact text "0".
    bool zero = rules.zero == AssetRules::Zero::leadingNumber ? !(leadingNumber(quantity) > 0) : quantity == "0";
    if (zero) return zeroMessage(asset);
    if (asset.code == "accu") {
        int64_t count = rules.batteryCount == AssetRules::BatteryCount::leadingDigits ? leadingDigits(quantity)
                                                                                       : signed32Prefix(quantity);
        // Batteries go in fours: "8" passes, while "6" leaves 2 and is refused.
        if (count % 4 != 0) return std::string(kBatteryMultipleMessage);
    }
    return std::nullopt;
}

// Captions repeat, so the labels must differ: they are the keys that tell the slots apart. The
// first three slots are required.
std::vector<PhotoSlot> StepAssets::slots() {
    return {{"Tài sản POP", "taiSanPOP1", true},
            {"Tài sản POP", "taiSanPOP2", true},
            {"Tài sản POP", "taiSanPOP3", true},
            {"Other", "other1", false},
            {"Other", "other2", false}};
}

// Switches, fields and checks are appended to what the definition already holds, but its slots are
// replaced. The prefix is joined without a separator, so "rst2_" yields "rst2_accu_status" and
// "rst2_accu_value".
void StepAssets::describe(StepDefinition& definition, const std::string& fieldPrefix, const AssetRules& rules) {
    for (const auto& asset : assets()) {
        definition.switches.push_back({"chk_" + asset.code, fieldPrefix + asset.code + "_status", asset.name});
        StepTextField quantity{"txt_" + asset.code, fieldPrefix + asset.code + "_value", "Số lượng " + asset.name};
        quantity.decimal = true;
        // Must be the same name as the switch pushed above.
        quantity.tiedSwitch = "chk_" + asset.code;
        quantity.restoreOnlyStored = true;
        definition.fields.push_back(quantity);
    }
    definition.slots = slots();

    // Builds a check that passes when both switches are on or both are off. The codes are captured
    // by value because the check outlives this call.
    auto agree = [](std::string first, std::string second, const char* message) {
        return StepCheck{[first, second](const WizardStepViewController& step) {
                             return assetSwitchOn(step, first) == assetSwitchOn(step, second);
                         },
                         message};
    };
    definition.checks.push_back(agree("nguon", "rect", kPowerPairMessage));
    definition.checks.push_back(agree("dslam", "carddslam", kDslamPairMessage));
    definition.checks.push_back({[](const WizardStepViewController& step) {
                                     // The rule holds both ways: any of the three needs "mq" on,
                                     // and "mq" on needs at least one of them.
                                     bool carriers = assetSwitchOn(step, "olt") || assetSwitchOn(step, "switch") ||
                                                     assetSwitchOn(step, "mx");
                                     return carriers == assetSwitchOn(step, "mq");
                                 },
                                 kOpticalModuleMessage});
    // One check per asset: the first failure of its quantity, by the
    // wizard's rules, stops the press with that failure's message.
    for (const auto& asset : assets()) {
        // The asset and rules are copied into the check, as the rules reference may be gone when
        // it runs. A switched-off asset passes whatever its field contains.
        definition.checks.push_back(StepCheck::failing([asset, rules](const WizardStepViewController& step) {
            if (!assetSwitchOn(step, asset.code)) return std::optional<std::string>();
            return quantityFailure(asset, assetQuantity(step, asset.code), rules);
        }));
    }
    definition.checks.push_back(StepCheck::requiredSlots());
}
