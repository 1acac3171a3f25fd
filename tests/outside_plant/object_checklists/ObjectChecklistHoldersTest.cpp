// Which holder a loaded checklist fills: by category, by the task map's
// point variant and in the ad-hoc survey; short answers fill what they have.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"
#include "tests/outside_plant/object_checklists/ObjectChecklistTestSupport.h"

using nlohmann::json;
using namespace objtest;

// Stores parsed checklist answers through the controller's static entry point, then reads the
// shared singleton back to see which category holder received the steps. The first test walks a
// table of type and option pairs. The second loads twice into one holder to show that nothing of a
// longer answer survives a shorter one.
TEST_F(ObjectChecklistTest, ALoadFillsOnlyTheHolderOfItsCategoryWithTheChecklistsOwnSteps) {
    struct Case {
        std::string type;
        NgoaiViLoadOptions options;
        // May differ from type: the fourth row loads "cap" but expects the steps in "hambe", and
        // plain "hambe" fills no holder.
        std::string filled;  // the category whose holder takes the steps; "" none
        bool mapKept;
    } cases[] = {
        {"tucap", {}, "tucap", false},
        {"manchon", {}, "manchon", false},
        {"hambe", {}, "", true},
        {"cap", {true, true, false, false}, "hambe", true},
        {"cap", {false, false, true, true}, "cap", false},
        {"hambe", {false, false, true, true}, "hambe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type + " into " + c.filled);
        // Holders live in a singleton, so without this reset steps stored by an earlier row would
        // make untouched() fail for later ones.
        ShareData::resetForTesting();
        auto untouched = [&](const std::string& category) {
            for (int n = 1; n <= 3; ++n)
                if (ObjectChecklistHolders::step(category, n)) return false;
            return true;
        };
        BaseNgoaiViViewController::storeChecklistResult(detailResult("X1", {"Một", "Hai", "Ba"}), c.type, c.options);
        auto checklist = ShareData::instance()->peripheralMaintenanceReponse();
        ASSERT_TRUE(checklist && checklist->data());
        for (const std::string category : {"tucap", "manchon", "cap", "hambe"}) {
            if (category != c.filled) {
                EXPECT_TRUE(untouched(category)) << category;
                continue;
            }
            // For manchon only steps 1 and 2 are compared, although the answer carries three.
            int steps = category == "manchon" ? 2 : 3;
            for (int n = 1; n <= steps; ++n)
                EXPECT_EQ(ObjectChecklistHolders::step(category, n), checklist->step(static_cast<size_t>(n)));
        }
        auto map = ShareData::instance()->ngoaiViMap()->mapModel();
        EXPECT_EQ(map != nullptr, c.mapKept);
        if (c.options.copyPointState) {
            EXPECT_EQ(checklist->pointObjectID(), "X1");
        }
    }
}

TEST_F(ObjectChecklistTest, AnAnswerWithFewerStepsLeavesTheMissingStepsEmptyAndASecondLoadReplacesAll) {
    BaseNgoaiViViewController::storeChecklistResult(detailResult("A", {"Một", "Hai", "Ba"}), "tucap", {});
    // Kept across the second load so the later inequality can tell a replaced step from a reused
    // one.
    auto first = ObjectChecklistHolders::step("tucap", 1);
    BaseNgoaiViViewController::storeChecklistResult(detailResult("B", {"Chỉ một"}), "tucap", {});
    auto holder = ShareData::instance()->ngoaiViTuCapProxy();
    ASSERT_TRUE(holder->step1());
    EXPECT_NE(holder->step1(), first);
    EXPECT_EQ(holder->step1()->SubTitle(), "Chỉ một");
    // "B" has one step, so slots 2 and 3, filled by "A", must become empty rather than keep old
    // values.
    EXPECT_FALSE(holder->step2());
    EXPECT_FALSE(holder->step3());
    // Asking for criteria of an absent step yields an empty result.
    EXPECT_TRUE(ObjectChecklistHolders::criteria("tucap", 3).empty());
}
