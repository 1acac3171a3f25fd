// The two registries: one instance each, their slots, flags and forms.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "foundation/records/AcceptanceRecords.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/HolderClaims.h"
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
// Holders that cannot be made without a factory, and whose factory is
// registered late or never.
struct RegisteredLate {
    explicit RegisteredLate(std::string n) : name(std::move(n)) {}
    std::string name;
};
struct NeverRegistered {
    explicit NeverRegistered(int) {}
};
struct FactoryMakesNothing {
    explicit FactoryMakesNothing(int) {}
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

TEST(ShareDataTest, AHolderIsNeverNull) {
    // Types without a plain constructor are known from the moment the
    // program starts, so the launch can check their factories.
    auto missing = ShareData::missingFactories();
    EXPECT_NE(std::find(missing.begin(), missing.end(), "(anonymous namespace)::RegisteredLate"), missing.end());
    ShareData::registerFactory<RegisteredLate>([] { return std::make_shared<RegisteredLate>("made"); });
    missing = ShareData::missingFactories();
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "(anonymous namespace)::RegisteredLate"), missing.end());
    EXPECT_EQ(ShareData::instance()->shared<RegisteredLate>()->name, "made");

    // A holder a screen cleared is made again, not handed out empty.
    auto data = ShareData::instance();
    auto holder = data->shared<WizardHolder>();
    data->setShared<WizardHolder>(nullptr);
    ASSERT_TRUE(data->shared<WizardHolder>());
    EXPECT_NE(data->shared<WizardHolder>(), holder);
    data->setShared<RegisteredLate>(nullptr);
    ASSERT_TRUE(data->shared<RegisteredLate>());

    // A holder that cannot be made stops the process with its name rather
    // than reach a caller as a null pointer; so does the launch check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ShareData::instance()->shared<NeverRegistered>(), "no holder of type .*NeverRegistered");
    ShareData::registerFactory<FactoryMakesNothing>([] { return std::shared_ptr<FactoryMakesNothing>(); });
    EXPECT_DEATH(ShareData::instance()->shared<FactoryMakesNothing>(), "no holder of type .*FactoryMakesNothing");
    EXPECT_DEATH(ShareData::verifyHolders(), "no factory registered for .*NeverRegistered");
    EXPECT_TRUE(ShareValues::missingFactories().empty());
    ShareValues::verifyHolders();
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
    EXPECT_TRUE(ShareValues::initInputCableAcceptance(nullptr));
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

    EXPECT_TRUE(ShareValues::initInput(nullptr));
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

// A form that open work claims is emptied only by a reset that names a claim
// on it: asked without a claim, with the claim of another form, or by a
// screen that has none while the wizard is choosing, the reset says it did
// not happen and the wizard's record stays; the wizard's own reset empties
// the form and its claim holds the emptied record.
TEST(ShareValuesTest, AClaimedFormIsResetOnlyByAClaimOnIt) {
    struct Row {
        const char* name;
        const char* holder;
        const char* otherHolder;
        HolderClaims::Identity identity;
        std::function<void()> fill;
        std::function<std::string()> filled;  // "" once emptied
        std::function<bool(const HolderClaims::Claim*)> reset;
    };
    const std::vector<Row> rows = {
        {"point-set form", HolderClaims::kAcceptance, HolderClaims::kCableAcceptance, &ShareValues::acceptanceRecord,
         [] {
             auto form = ShareValues::instance()->acceptanceModel();
             form->setPlanCode("KH-7");
             form->setTdName("TD-01");
             form->setNote("n");
         },
         [] {
             auto form = ShareValues::instance()->acceptanceModel();
             return form->tdName() + form->note();
         },
         &ShareValues::initInput},
        {"cable form", HolderClaims::kCableAcceptance, HolderClaims::kAcceptance,
         &ShareValues::cableAcceptanceRecord,
         [] {
             auto form = ShareValues::instance()->cableAcceptanceModel();
             form->setCode("C-7");
             form->setCableId("7");
             form->setNote("n");
         },
         [] {
             auto form = ShareValues::instance()->cableAcceptanceModel();
             return form->code().value_or("") + form->cableId().value_or("") + form->note().value_or("");
         },
         &ShareValues::initInputCableAcceptance},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.fill();
        const std::string held = row.filled();
        ASSERT_FALSE(held.empty());
        auto wizard = HolderClaims::claim(row.holder, row.identity);
        auto otherWork = HolderClaims::claim(row.otherHolder, nullptr);

        EXPECT_FALSE(row.reset(nullptr)) << "a screen without a claim";
        EXPECT_FALSE(row.reset(otherWork.get())) << "the claim of the other form";
        bool resetBeside = true;
        wizard->choose([&] { resetBeside = row.reset(nullptr); });
        EXPECT_FALSE(resetBeside) << "a screen without a claim, while the wizard chooses";
        EXPECT_EQ(row.filled(), held) << "the wizard's record stays";
        EXPECT_TRUE(wizard->stillHolds());

        bool resetOwn = false;
        wizard->choose([&] { resetOwn = row.reset(wizard.get()); });
        EXPECT_TRUE(resetOwn) << "the wizard's own reset";
        EXPECT_EQ(row.filled(), "");
        EXPECT_TRUE(wizard->stillHolds()) << "its claim holds the emptied form";

        row.fill();
        wizard.reset();
        EXPECT_TRUE(row.reset(nullptr)) << "nothing claims the form any more";
        EXPECT_EQ(row.filled(), "");
    }
}
