// The two registries: one instance each, their slots, flags and forms.
#include <memory>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "foundation/records/AcceptanceRecords.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/ShareFunctions.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"
#include "foundation/requests/UserProxy.h"
#include "foundation/records/UserRecords.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Stand-ins for the holders of later subsystems.
struct WizardHolder {
    std::string step = "new";
};
struct MadeByFactory {
    explicit MadeByFactory(int n) : number(n) {}
    int number;
};

}  // namespace

TEST(ShareDataTest, OneInstanceWithItsClientsAndFlagsAtStart) {
    auto data = ShareData::instance();
    EXPECT_EQ(ShareData::instance(), data);
    ASSERT_TRUE(data->userProxy());
    EXPECT_EQ(data->userProxy(), ShareData::instance()->userProxy());
    EXPECT_FALSE(data->currentUser());
    EXPECT_FALSE(data->isPopActive());
    EXPECT_FALSE(data->isContainerActive());
    EXPECT_FALSE(data->isNgoaiViActive());
    EXPECT_FALSE(data->isNgoaiViActiveCableAndHamBe());
    EXPECT_FALSE(data->isCreatePoint());
    EXPECT_FALSE(data->isStarPopComplete());
    EXPECT_FALSE(data->isStarPopWaitingObserverConfirm());
    EXPECT_EQ(data->getListContainerStation(), "");

    auto user = std::make_shared<UserRecord>();
    user->setUserName("nv.an");
    data->setCurrentUser(user);
    data->setIsNgoaiViActive(true);
    data->setGetListContainerStation("true");
    EXPECT_EQ(ShareData::instance()->currentUser()->userName(), "nv.an");
    EXPECT_TRUE(ShareData::instance()->isNgoaiViActive());
    EXPECT_EQ(ShareData::instance()->getListContainerStation(), "true");
}

TEST(ShareDataTest, SlotsAreFilledOnceByTheRegisteredFactoryOrThePlainConstructor) {
    // Registrations outlive the test: the counter is owned by the factory.
    auto made = std::make_shared<int>(0);
    ShareData::registerFactory<MadeByFactory>([made] { return std::make_shared<MadeByFactory>(++*made); });
    auto data = ShareData::instance();
    auto first = data->shared<MadeByFactory>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->number, 1);
    EXPECT_EQ(data->shared<MadeByFactory>(), first);
    EXPECT_EQ(*made, 1);

    auto holder = data->shared<WizardHolder>();
    ASSERT_TRUE(holder);
    holder->step = "step 3";
    EXPECT_EQ(ShareData::instance()->shared<WizardHolder>()->step, "step 3");

    // Records the screens replace.
    auto replacement = std::make_shared<WizardHolder>();
    data->setShared(replacement);
    EXPECT_EQ(data->shared<WizardHolder>(), replacement);

    // A new registry (a new process) makes new objects with the same factory.
    ShareData::resetForTesting();
    EXPECT_EQ(ShareData::instance()->shared<MadeByFactory>()->number, 2);
    EXPECT_EQ(ShareData::instance()->shared<WizardHolder>()->step, "new");
}

TEST(ShareValuesTest, FileStorageClientAndTokenAtStart) {
    auto values = ShareValues::instance();
    EXPECT_EQ(ShareValues::instance(), values);
    ASSERT_TRUE(values->uploadImageVaultrixProxy());
    EXPECT_EQ(values->uploadImageVaultrixProxy(), ShareValues::instance()->uploadImageVaultrixProxy());
    EXPECT_EQ(values->tokenUploadImageVaultrix(), "");
    values->setTokenUploadImageVaultrix("tk");
    EXPECT_EQ(ShareValues::instance()->tokenUploadImageVaultrix(), "tk");
    EXPECT_FALSE(values->isAcceptanceActive());
    EXPECT_EQ(values->updatedPoint_getLocationAcceptance(), "");
    EXPECT_EQ(values->searchType_getLocationAcceptance(), "");
    ASSERT_TRUE(values->weldingModel());
}

TEST(ShareValuesTest, CableFormStartsWithTheStoredPlanCode) {
    ASSERT_TRUE(ShareFunctions::savePlanData("KH-2024-01"));
    auto cable = ShareValues::instance()->cableAcceptanceModel();
    ASSERT_TRUE(cable);
    EXPECT_EQ(cable->planCode(), "KH-2024-01");
    EXPECT_EQ(cable->code(), "");
    EXPECT_EQ(cable->cableName(), "");
    EXPECT_FALSE(cable->cableType().has_value());

    cable->setCableId("C1");
    cable->setCableName("Cáp 1");
    cable->setCode("X");
    cable->setFirstPointIndex("3");
    cable->setNote("ghi chú");
    cable->setCableType("2");
    cable->setPlanCode("KH-OTHER");
    ShareValues::initInputCableAcceptance();
    EXPECT_EQ(cable->cableId(), "");
    EXPECT_EQ(cable->cableName(), "");
    EXPECT_EQ(cable->code(), "");
    EXPECT_EQ(cable->firstPointIndex(), "");
    EXPECT_EQ(cable->note(), "");
    EXPECT_EQ(cable->cableType(), "2");
    EXPECT_EQ(cable->planCode(), "KH-OTHER");
}

TEST(ShareValuesTest, PointSetFormResetKeepsPlanCodeAndLocalMark) {
    auto form = ShareValues::instance()->acceptanceModel();
    form->setPlanCode("KH-7");
    form->setTdName("TD-01");
    form->setLatlng("21.0,105.8");
    form->setNote("n");
    form->set_id("42");
    form->setSaveLocal_finish("true");
    form->setAction(std::string("update"));
    auto slots = form->mArrayImage();
    slots[1] = std::make_shared<PhotoUpload>();
    form->setMArrayImage(slots);

    ShareValues::initInput();
    EXPECT_EQ(form->planCode(), "KH-7");
    EXPECT_EQ(form->tdName(), "");
    EXPECT_EQ(form->latlng(), "");
    EXPECT_EQ(form->note(), "");
    EXPECT_EQ(form->_id(), "");
    EXPECT_EQ(form->saveLocal_finish(), "true");
    EXPECT_EQ(form->action(), "update");
    ASSERT_EQ(form->mArrayImage().size(), 4u);
    for (const auto& slot : form->mArrayImage()) EXPECT_TRUE(std::holds_alternative<std::monostate>(slot));
}
