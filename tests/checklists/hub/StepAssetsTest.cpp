// The asset rules of the wizards' asset steps: how each wizard reads a
// switched-on asset's quantity, and the table the rules make of a step.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "checklists/hub/StepAssets.h"

namespace {

const StepAsset& assetNamed(const std::string& code) {
    // The loop returns a reference to the table's own entry. A code that is not in the table
    // throws, so a misspelled case fails by name and does not test some other asset.
    for (const auto& asset : StepAssets::assets())
        if (asset.code == code) return asset;
    throw std::out_of_range(code);
}

struct QuantityCase {
    // Used only in the failure output; the behaviour comes from the rules beside it.
    const char* wizard;
    AssetRules rules;
    const char* asset;
    const char* text;
    // No value means the quantity is accepted.
    std::optional<std::string> failure;
};

// Expected wherever the battery count read from the text does not divide by four: 6 and 10 fail, 4
// and 8 pass.
const std::string kMultiple = StepAssets::kBatteryMultipleMessage;

class AssetQuantityTest : public ::testing::TestWithParam<QuantityCase> {};

TEST_P(AssetQuantityTest, FailsWithTheWizardsMessageOrPasses) {
    const auto& c = GetParam();
    // Comparing the optionals checks in one step whether there is a failure and which message it
    // has.
    EXPECT_EQ(StepAssets::quantityFailure(assetNamed(c.asset), c.text, c.rules), c.failure)
        << c.wizard << " " << c.asset << " \"" << c.text << "\"";
}

// For batteries the zero rule comes before the multiple rule, so "0" gets the zero message
// although four divides it. In the POP room "9.5" counts as 9 and fails, while "0.5" is above 0
// and counts as 0, which passes. In the outdoor cabinet "99999999999" is held at 2147483647, which
// leaves 3 when divided by four, and in the building "abc" reads as 0 and passes.
INSTANTIATE_TEST_SUITE_P(
    Wizards, AssetQuantityTest,
    ::testing::Values(
        // The POP room: the number the text begins with must be above 0; the
        // battery count is the digits it begins with.
        QuantityCase{"pop", AssetRules::popRoom(), "nguon", "", "Vui lòng nhập giá trị cho Nguồn!"},
        QuantityCase{"pop", AssetRules::popRoom(), "nguon", "0", "Vui lòng nhập giá trị cho Nguồn lớn hơn 0!"},
        QuantityCase{"pop", AssetRules::popRoom(), "olt", "00", "Vui lòng nhập giá trị cho OLT lớn hơn 0!"},
        QuantityCase{"pop", AssetRules::popRoom(), "mx", "0.0", "Vui lòng nhập giá trị cho MX lớn hơn 0!"},
        QuantityCase{"pop", AssetRules::popRoom(), "mq", ".", "Vui lòng nhập giá trị cho Module Quang lớn hơn 0!"},
        QuantityCase{"pop", AssetRules::popRoom(), "ml", "-3", "Vui lòng nhập giá trị cho Máy lạnh lớn hơn 0!"},
        QuantityCase{"pop", AssetRules::popRoom(), "ml", "0.5", std::nullopt},
        QuantityCase{"pop", AssetRules::popRoom(), "carddslam", "2 bộ", std::nullopt},
        QuantityCase{"pop", AssetRules::popRoom(), "accu", "0", "Vui lòng nhập giá trị cho Accu lớn hơn 0!"},
        QuantityCase{"pop", AssetRules::popRoom(), "accu", "6", kMultiple},
        QuantityCase{"pop", AssetRules::popRoom(), "accu", "9.5", kMultiple},
        QuantityCase{"pop", AssetRules::popRoom(), "accu", "8", std::nullopt},
        QuantityCase{"pop", AssetRules::popRoom(), "accu", "8.5", std::nullopt},
        QuantityCase{"pop", AssetRules::popRoom(), "accu", "0.5", std::nullopt},
        // Outdoor cabinet and building: only the text "0" is zero; the battery
        // count is a signed 32-bit number read from the text's start.
        QuantityCase{"outdoor", AssetRules::outdoor(), "rect", "", "Vui lòng nhập giá trị cho Rectifier!"},
        QuantityCase{"outdoor", AssetRules::outdoor(), "rect", "0", "Vui lòng nhập giá trị cho Rectifier lớn hơn 0!"},
        QuantityCase{"outdoor", AssetRules::outdoor(), "rect", "00", std::nullopt},
        QuantityCase{"outdoor", AssetRules::outdoor(), "rect", " ", std::nullopt},
        QuantityCase{"outdoor", AssetRules::outdoor(), "accu", "6", kMultiple},
        QuantityCase{"outdoor", AssetRules::outdoor(), "accu", "-4", std::nullopt},
        QuantityCase{"outdoor", AssetRules::outdoor(), "accu", " +12", std::nullopt},
        QuantityCase{"outdoor", AssetRules::outdoor(), "accu", "8.5", std::nullopt},
        QuantityCase{"outdoor", AssetRules::outdoor(), "accu", "99999999999", kMultiple},
        QuantityCase{"building", AssetRules::building(), "dslam", "0.0", std::nullopt},
        QuantityCase{"building", AssetRules::building(), "switch", "0", "Vui lòng nhập giá trị cho Switch lớn hơn 0!"},
        QuantityCase{"building", AssetRules::building(), "accu", "10", kMultiple},
        QuantityCase{"building", AssetRules::building(), "accu", "abc", std::nullopt},
        QuantityCase{"building", AssetRules::building(), "accu", "4", std::nullopt}));

TEST(AssetNumbers, ReadTheTextsStartTheWayEachRuleSays) {
    struct {
        const char* text;
        // Reads a decimal number but needs a digit first: "12.75kg" gives 12.75, while ".5" and "
        // -8" give 0. This is why "-3" fails the POP room's test for a number above 0.
        double number;
        // Stops at the first character that is not a digit, so a sign or a blank in front gives 0.
        // The type is 64 bits wide, yet the value is held at INT32_MAX.
        int64_t digits;
        // The only one of the three that skips leading blanks and takes a sign. Values outside the
        // 32-bit range stop at its ends and do not wrap: -2147483649 becomes INT32_MIN.
        int32_t signed32;
    } cases[] = {
        {"", 0, 0, 0},
        {"12.75kg", 12.75, 12, 12},
        {".5", 0, 0, 0},
        {"  -8", 0, 0, -8},
        {"-2147483649", 0, 0, INT32_MIN},
        {"2147483648", 2147483648.0, INT32_MAX, INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(StepAssets::leadingNumber(c.text), c.number);
        EXPECT_EQ(StepAssets::leadingDigits(c.text), c.digits);
        EXPECT_EQ(StepAssets::signed32Prefix(c.text), c.signed32);
    }
}

TEST(AssetTable, NamesTheOutletsFieldsSlotsAndChecksOfAnAssetStep) {
    StepDefinition definition;
    // The names are built from the asset's code: "chk_" or "txt_" in front for the outlets, and
    // the given prefix with "_status" or "_value" behind for the stored fields. So "rect" gives
    // chk_rect and ost3_rect_status.
    StepAssets::describe(definition, "ost3_", AssetRules::outdoor());
    // The sizes are asserted before the entries are read by index, so a shorter table stops the
    // test before it reads past the end.
    ASSERT_EQ(definition.switches.size(), 10u);
    ASSERT_EQ(definition.fields.size(), 10u);
    EXPECT_EQ(definition.switches[1].outlet, "chk_rect");
    EXPECT_EQ(definition.switches[1].field, "ost3_rect_status");
    EXPECT_EQ(definition.fields[5].outlet, "txt_carddslam");
    EXPECT_EQ(definition.fields[5].field, "ost3_carddslam_value");
    // Ties the quantity to its own asset's switch, so the two must be built from the same code.
    EXPECT_EQ(definition.fields[5].tiedSwitch, "chk_carddslam");
    EXPECT_TRUE(definition.fields[5].decimal);
    EXPECT_TRUE(definition.fields[5].restoreOnlyStored);
    ASSERT_EQ(definition.slots.size(), 5u);
    // Slot labels count from 1 while the index counts from 0, so index 2 is "taiSanPOP3". It is
    // also the last required slot, since index 3 is optional.
    EXPECT_EQ(definition.slots[2].label, "taiSanPOP3");
    EXPECT_TRUE(definition.slots[2].required);
    EXPECT_FALSE(definition.slots[3].required);
    // Three switch rules, one quantity check per asset, the photographs.
    EXPECT_EQ(definition.checks.size(), 3u + 10u + 1u);
    // The position matters as well as the message: the power pair rule stands first and the
    // photographs last, with the quantity checks in between.
    EXPECT_EQ(definition.checks[0].message, StepAssets::kPowerPairMessage);
    EXPECT_EQ(definition.checks.back().message, StepCheck::kPhotosMessage);
}

}  // namespace
