#include "tests/checklists/pop_room/PopRoomTestSupport.h"

#include "checklists/pop_room/PopRoomScreens.h"
#include "checklists/pop_room/POPRoomSteps.h"
#include "foundation/controls/FoundationScreens.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/MediaAccess.h"
#include "platform/ui/ScreenFactory.h"

namespace {

class PopRoomRoot : public UIViewController {
public:
    std::string screenName() const override { return "PopRoomRoot"; }
};

}  // namespace

std::vector<uint8_t> poptest::jpeg() {
    std::vector<uint8_t> rgba(16 * 16 * 4, 180);
    return UIImageJPEGRepresentation(UIImage::imageWithRGBA(16, 16, rgba), 0.9);
}

std::shared_ptr<PhotoUpload> poptest::photo(int step, const std::string& label, size_t size) {
    static int counter = 0;
    auto p = hubtest::photo("IOS_VIZuv_" + std::to_string(step) + "_POP-A_CL1_20261216_" + std::to_string(++counter),
                            label, size);
    p->setImage(UIImage::imageWithData(jpeg()));
    return p;
}

void PopRoomTest::SetUp() {
    HubTest::SetUp();
    prepareWizardRun();
    registerPopRoomScreens();
    auto run = holder();
    run->setCheckNamePop("POP A");
    run->setIsActive("0");
    run->setTypePop("1");
    run->setMaintainCode("BT-CL1");
    run->setTimeLine("16/12/2026");
    run->setCheckListType("Bảo trì định kỳ");
}

std::shared_ptr<POPRoomProxy> PopRoomTest::holder() const { return ShareData::instance()->poproomProxy(); }

std::shared_ptr<WizardStepViewController> PopRoomTest::openStep(int step) {
    auto screen = ScreenFactory::loadNibAs<WizardStepViewController>(POPRoomSteps::nibName(step));
    EXPECT_TRUE(screen) << "step " << step;
    if (!screen) return nullptr;
    root = std::make_shared<PopRoomRoot>();
    showAbove(root, screen);
    return screen;
}

void PopRoomTest::fillSlots(const std::shared_ptr<WizardStepViewController>& step, const std::vector<size_t>& slots) {
    for (size_t slot : slots) step->grid()->fill(slot, poptest::photo(step->definition().step));
}
