#include "tests/checklists/building/BuildingTestSupport.h"

#include "foundation/controls/FoundationScreens.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/MediaAccess.h"
#include "platform/ui/ScreenFactory.h"

namespace {

class BuildingHubStandIn : public UIViewController {
public:
    std::string screenName() const override { return "BuildingHubStandIn"; }
};

// Makes a real JPEG from 16 by 16 pixels of four bytes, 1024 bytes in all.
std::vector<uint8_t> buildingPicture() {
    std::vector<uint8_t> rgba(16 * 16 * 4, 120);
    return UIImageJPEGRepresentation(UIImage::imageWithRGBA(16, 16, rgba), 0.9);
}

}  // namespace

void BuildingTest::SetUp() {
    HubTest::SetUp();
    registerFoundationScreens();
    registerBuildingScreens();
    for (const std::shared_ptr<ChecklistHolder>& holder :
         {std::shared_ptr<ChecklistHolder>(building()), std::shared_ptr<ChecklistHolder>(crossConnect())}) {
        holder->setGlobalCheckListId("CL7");
        holder->setCheckListId("CL7");
        holder->setCheckListName("TN-07");
        holder->setIsActive("0");
        holder->setMaintainCode("BT-CL7");
        holder->setTimeLine("15/12/2026");
        holder->setCheckListType("Bảo trì định kỳ");
        holder->setCheckNamePop("Toà nhà ");
        // Clearing comes after the ids are set and leaves them in place: documents of a cleared
        // run still carry "CL7".
        holder->clearAllData();
    }
    building()->setTypePop("3");
    crossConnect()->setTypePop("4");
    grantStepAccess();
}

void BuildingTest::show(const std::shared_ptr<UIViewController>& screen) {
    // A fatal assertion leaves only this function, so open still returns the null screen to its
    // caller.
    ASSERT_NE(screen, nullptr);
    root = std::make_shared<BuildingHubStandIn>();
    showAbove(root, screen);
}

void BuildingTest::fill(const WizardStepViewController& step, const std::vector<size_t>& slots) {
    for (size_t slot : slots) {
        // The slot number ends the name, which keeps names within one step distinct.
        auto photo = hubtest::photo("IOS_VIZuv_" + step.step() + "_TN-07_CL7_20261216_" + std::to_string(slot), "",
                                    24);
        photo->setImage(UIImage::imageWithData(buildingPicture()));
        step.grid()->fill(slot, photo);
    }
}

std::string BuildingTest::next(WizardStepViewController& step) {
    step.nextButtonPressed();
    settle();
    auto alert = driver.topAlert();
    if (!alert) return "";
    EXPECT_EQ(alert->title, "Thông Báo");
    driver.pressAlertButton("OK");
    settle();
    return alert->message;
}

std::string BuildingTest::topScreen() const {
    auto top = navigation ? navigation->topViewController() : nullptr;
    return top ? top->screenName() : "";
}

std::shared_ptr<BuildingProxy> BuildingTest::building() const { return ShareData::instance()->buildingProxy(); }
std::shared_ptr<TudaunhayProxy> BuildingTest::crossConnect() const { return ShareData::instance()->tudaunhayProxy(); }
