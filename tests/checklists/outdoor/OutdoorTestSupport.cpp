#include "tests/checklists/outdoor/OutdoorTestSupport.h"

#include "checklists/outdoor/OutdoorSteps.h"
#include "foundation/controls/FoundationScreens.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/ScreenFactory.h"

namespace {

class OutdoorRootScreen : public UIViewController {
public:
    std::string screenName() const override { return "OutdoorTestRoot"; }
};

}  // namespace

void OutdoorTest::SetUp() {
    HubTest::SetUp();
    registerFoundationScreens();
    registerOutdoorScreens();
    auto run = holder();
    run->setGlobalCheckListId("CL7");
    run->setCheckListId("CL7");
    run->setCheckListName("OD-7");
    run->setTypePop("2");
    run->clearAllData();
    ShareValues::instance()->setTokenUploadImageVaultrix("tok-1");
}

std::shared_ptr<OutdoorProxy> OutdoorTest::holder() const { return ShareData::instance()->outdoorProxy(); }

void OutdoorTest::open(int step) {
    screen = ScreenFactory::loadNibAs<WizardStepViewController>("OutdoorStep" + std::to_string(step) +
                                                                 "ViewController");
    ASSERT_NE(screen, nullptr);
    navigation = UINavigationController::create(std::make_shared<OutdoorRootScreen>());
    window = std::make_shared<UIWindow>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    navigation->pushViewController(screen, false);
    settle();
}

void OutdoorTest::fillSlot(size_t slot) {
    auto photo = hubtest::photo("IOS_VIZuv_" + screen->step() + "_OD-7_CL7_20261215_" + std::to_string(slot), "", 20);
    std::vector<uint8_t> rgba(8 * 8 * 4, 180);
    photo->setImage(UIImage::imageWithRGBA(8, 8, rgba));
    screen->grid()->fill(slot, photo);
}

void OutdoorTest::fillSlots(std::initializer_list<size_t> slots) {
    for (size_t slot : slots) fillSlot(slot);
}

std::string OutdoorTest::pressNext() {
    screen->nextButtonPressed();
    settle();
    auto alert = driver.topAlert();
    if (!alert) return "";
    std::string message = alert->message;
    driver.pressAlertButton("OK");
    return message;
}
