// The acceptance step screens' overlay: however often a send asks for it
// (the kept upload asks once for its photographs and again for the
// update), one overlay shows, and one hide ends it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "acceptance/AcceptanceUploadLaterViewController.h"
#include "acceptance/AcepptanceStepTwoController.h"
#include "acceptance/CableAcepptanceStepTwoController.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/ShareValues.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/acceptance/AcceptanceTestSupport.h"

// Adds nothing to AcceptanceTest; it gives these tests a suite name of their own.
class AcceptanceBaseTest : public AcceptanceTest {};

TEST_F(AcceptanceBaseTest, AStepScreenShowsOneOverlayHoweverOftenItIsAskedAndOneHideEndsIt) {
    ShareValues::instance()->setAcceptanceModel(std::make_shared<AcceptanceModel>());
    struct Case {
        const char* screen;
        std::function<std::shared_ptr<BaseController>()> make;
    };
    // The cases hold makers, not screens, so a screen is made inside the loop, under its own
    // trace.
    const std::vector<Case> cases = {
        {"point-set step two", [] { return std::make_shared<AcepptanceStepTwoController>(); }},
        {"cable step two", [] { return std::make_shared<CableAcepptanceStepTwoController>(); }},
        {"kept acceptances", [] { return std::make_shared<AcceptanceUploadLaterViewController>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        auto screen = c.make();
        show(screen);
        screen->showLoading();
        // Kept to compare after the second ask: the same object must still be there, not a new
        // overlay in its place.
        auto first = screen->hud();
        ASSERT_TRUE(first);
        screen->showLoading();
        EXPECT_EQ(ProgressHUD::allHUDsForView(screen->view()).size(), 1u) << "the second ask shows nothing more";
        EXPECT_EQ(screen->hud(), first);
        // Two asks came before this one hide. An overlay that counted its asks would still be
        // showing afterwards, and the two checks below would fail.
        screen->hideLoading();
        EXPECT_TRUE(ProgressHUD::allHUDsForView(screen->view()).empty());
        EXPECT_FALSE(screen->hud());
    }
}
