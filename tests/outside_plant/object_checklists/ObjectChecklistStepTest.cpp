// The first and middle steps of the object checklists: the notes a point's
// first step writes, the photo check on "next", the arrows, and the ad-hoc
// survey's own loads.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "outside_plant/object_checklists/ObjectChecklistStepViewController.h"
#include "platform/ui/Device.h"
#include "platform/ui/UILabel.h"
#include "tests/outside_plant/object_checklists/ObjectChecklistTestSupport.h"

using nlohmann::json;
using hubtest::op;
using namespace objtest;

namespace {

std::string titleOf(UIViewController& screen) {
    auto label = std::dynamic_pointer_cast<UILabel>(screen.navigationItem()->titleView());
    return label ? label->text() : "(none)";
}

}  // namespace

TEST_F(ObjectChecklistTest, APointsFirstStepWritesTheAddressAndThePositionIntoItsFirstTwoNotes) {
    struct Case {
        std::string nib, category;
        bool checkIn, newPoint;
        std::string firstNote, position, expectedFirst;
    } cases[] = {
        // Right after a check-in both notes are the visit's.
        {"NgoaiViHamBeStep1ViewController", "hambe", true, false, "Số 3 cũ", "21.001,105.8", kAddress},
        // A point already done keeps the address it was recorded with ...
        {"NgoaiViCableStep1ViewController", "cap", false, false, "Số 3 cũ", "21.001,105.8", "Số 3 cũ"},
        // ... unless it has none.
        {"NgoaiViCableStep1ViewController", "cap", false, false, "", "21.001,105.8", kAddress},
        // A new point: the address and the bracketed position the map made.
        {"NgoaiViCableStep1ViewController", "cap", false, true, "Số 3 cũ",
         "(21.00100000000000,105.80000000000000)", kAddress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nib + " " + c.firstNote + " " + c.position);
        backend.clearRequests();
        load(c.category, {step("Thông tin chung", {criterion("Địa chỉ", "1", {}, "3", c.firstNote),
                                                   criterion("Toạ độ", "1", {}, "3", "old"),
                                                   criterion("Nắp", "1", {""})}),
                          step("Bước 2", {}), step("Bước 3", {})});
        auto screen = show<ObjectChecklistStepViewController>(c.nib, [&](ObjectChecklistStepViewController& s) {
            s.setLatilogtitu(c.position);
            s.setIsCheckIn(c.checkIn);
            s.setIsCreatCap(c.newPoint);
        });
        ASSERT_TRUE(screen);
        testenv::pumpUntil([&] { return !screen->lstData().empty(); });
        settle();
        auto geocode = backend.requestsTo("GET", "/maps/api/geocode/json");
        ASSERT_EQ(geocode.size(), 1u);
        std::string unbracketed = c.position;
        std::erase(unbracketed, '(');
        std::erase(unbracketed, ')');
        EXPECT_EQ(geocode[0].param("latlng"), unbracketed);
        auto criteria = ObjectChecklistHolders::criteria(c.category, 1);
        ASSERT_EQ(screen->lstData().size(), 3u);
        EXPECT_EQ(screen->lstData()[0], criteria[0]) << "the holder's own records";
        EXPECT_EQ(criteria[0]->note(), c.expectedFirst);
        EXPECT_EQ(criteria[1]->note(), c.position);
        EXPECT_EQ(titleOf(*screen), "Thông tin chung");
        EXPECT_EQ(screen->fullTypeName(), c.category == "cap" ? "PeripheralControlCable" : "PeripheralControlTunnel");
    }
}

TEST_F(ObjectChecklistTest, AFirstStepWithFewerCriteriaThanNotesFillsWhatThereIs) {
    for (size_t count : {0u, 1u}) {
        Criteria criteria;
        if (count) criteria.push_back(criterion("Địa chỉ", "1", {}, "3", ""));
        load("hambe", {step("Một", criteria)});
        auto screen = show<ObjectChecklistStepViewController>("NgoaiViHamBeStep1ViewController",
                                                              [](auto& s) { s.setIsCheckIn(true); });
        testenv::pumpUntil([&] { return backend.requestsTo("GET", "/maps/api/geocode/json").size() > 0; });
        settle();
        ASSERT_EQ(screen->lstData().size(), count);
        if (count) {
            EXPECT_EQ(screen->lstData()[0]->note(), kAddress);
        }
        backend.clearRequests();
    }
    // No step at all: an empty, untitled list.
    ShareData::instance()->NgoaiviHamBeProxy()->setStep2(nullptr);
    auto middle = show<ObjectChecklistStepViewController>("NgoaiViHamBeStep2ViewController");
    EXPECT_TRUE(middle->lstData().empty());
    EXPECT_EQ(titleOf(*middle), "(none)");
}

TEST_F(ObjectChecklistTest, WithoutANetworkAPointsFirstStepAlertsOnceAndRequestsNothing) {
    load("cap", {step("Một", {criterion("Địa chỉ", "1", {}, "3", "")})});
    Reachability::setStatus(NotReachable);
    auto screen = show<ObjectChecklistStepViewController>("NgoaiViCableStep1ViewController",
                                                          [](auto& s) { s.setLatilogtitu("21.001,105.8"); });
    auto alert = driver.topAlert();
    Reachability::setStatus(ReachableViaWiFi);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Có lỗi xảy ra");
    EXPECT_EQ(alert->message, "Vui lòng kiểm tra kết nối mạng và thử lại");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
    driver.pressAlertButton("OK");
    settle();
    EXPECT_FALSE(driver.topAlert());
    EXPECT_TRUE(screen->lstData().empty());
    EXPECT_EQ(titleOf(*screen), "(none)");
    EXPECT_TRUE(backend.requestsTo("GET", "/maps/api/geocode/json").empty());
}

TEST_F(ObjectChecklistTest, NextChecksFailedCriteriaPhotosAlwaysForCabinetsAndClosuresOnlyWhenEditableForPoints) {
    struct Case {
        std::string nib, category, next;
        bool editable, checks;
    } cases[] = {
        {"NgoaiViTuCapStep1ViewController", "tucap", "NgoaiViTuCapStep2ViewController", false, true},
        {"NgoaiViTuCapStep2ViewController", "tucap", "NgoaiViTuCapStep3ViewController", true, true},
        {"NgoaiViManChonViewController", "manchon", "NgoaiViManChon2ViewController", false, true},
        {"NgoaiViCableStep1ViewController", "cap", "NgoaiViCableStep2ViewController", true, true},
        {"NgoaiViCableStep2ViewController", "cap", "NgoaiViCableViewController", false, false},
        {"NgoaiViHamBeStep1ViewController", "hambe", "NgoaiViHamBeStep2ViewController", false, false},
        {"NgoaiViHamBeStep2ViewController", "hambe", "NgoaiViHamBeViewController", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nib + (c.editable ? " editable" : " read-only"));
        ShareData::instance()->ngoaiViProxy()->setIsEdit(c.editable);
        // A failed criterion whose second slot has no photograph.
        auto failed = criterion("Vỏ tủ", "0", {"key-1", ""});
        load(c.category, {step("Một", {failed}), step("Hai", {failed}), step("Ba", {})});
        auto screen = show<ObjectChecklistStepViewController>(c.nib);
        ASSERT_TRUE(screen);
        auto next = navigation->topViewController()->navigationItem()->rightBarButtonItem();
        ASSERT_TRUE(next);
        next->simulateTap();
        settle();
        if (c.checks) {
            auto alert = driver.topAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title, "Thông Báo");
            EXPECT_EQ(alert->message, "Tiêu chí lỗi thiếu ảnh chụp.Vui lòng kiểm tra lại");
            EXPECT_EQ(alert->buttons, std::vector<std::string>{"Đồng ý"});
            driver.pressAlertButton("Đồng ý");
            settle();
            EXPECT_EQ(navigation->topViewController(), screen);
            // With the photograph taken the step goes on.
            auto images = failed->images();
            std::get<std::shared_ptr<ImageInfoModel>>(images[1])->setLink("key-2");
            failed->setImages(images);
            next->simulateTap();
            settle();
        }
        EXPECT_FALSE(driver.topAlert());
        EXPECT_EQ(navigation->topViewController()->screenName(), c.next);
        auto first = navigation->topViewController();
        navigation->popViewControllerAnimated(false);
        settle();
        next->simulateTap();
        settle();
        EXPECT_NE(navigation->topViewController(), first) << "a new screen each time";
    }
}

TEST_F(ObjectChecklistTest, ATooLongNoteLeftOnStepTwoDoesNotFollowOntoTheLastStep) {
    // The refused note keeps its text; its field is off screen once the last
    // step shows, so after the alert it cannot take the keyboard back, and
    // the last step's own note is edited without the alert coming again.
    ShareData::instance()->ngoaiViProxy()->setIsEdit(true);
    auto middle = criterion("Ghi chú giữa", "1", {}, "3");
    auto last = criterion("Ghi chú cuối", "1", {}, "3");
    load("hambe", {step("Một", {}), step("Hai", {middle}), step("Ba", {last, criterion("Ảnh", "1", {"key-9"}, "2")})});
    auto screen = show<ObjectChecklistStepViewController>("NgoaiViHamBeStep2ViewController");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver.replaceText("txtNote@0.0", std::string(300, 'a')));
    screen->navigationItem()->rightBarButtonItem()->simulateTap();
    settle();
    EXPECT_EQ(navigation->topViewController()->screenName(), "NgoaiViHamBeViewController");
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Tối đa 255 Ký tự");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    EXPECT_FALSE(UIView::currentFirstResponder()) << "the field of step 2 is not on screen";
    EXPECT_EQ(middle->note(), "");

    ASSERT_TRUE(driver.typeText("txtNote@0.0", "Kết thúc"));
    ASSERT_TRUE(driver.endEditing());
    settle();
    EXPECT_FALSE(driver.topAlert());
    EXPECT_EQ(last->note(), "Kết thúc");
}

TEST_F(ObjectChecklistTest, OnlyTheFirstStepArrowAsksBeforeLeaving) {
    struct Case {
        std::string nib, label;
    } cases[] = {{"NgoaiViTuCapStep1ViewController", "1"}, {"NgoaiViTuCapStep2ViewController", "2"},
                 {"NgoaiViManChonViewController", "1"},    {"NgoaiViCableStep1ViewController", "1"},
                 {"NgoaiViCableStep2ViewController", "0"}, {"NgoaiViHamBeStep1ViewController", "1"},
                 {"NgoaiViHamBeStep2ViewController", "0"}};
    load("tucap", {step("Một", {}), step("Hai", {})});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nib);
        auto screen = show<ObjectChecklistStepViewController>(c.nib);
        auto back = screen->navigationItem()->leftBarButtonItem();
        ASSERT_TRUE(back);
        EXPECT_EQ(back->accessibilityLabel(), c.label);
        back->simulateTap();
        settle();
        if (c.label == "1") {
            auto alert = driver.topAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message, "Chưa lưu dữ liệu. Vẫn tiếp tục ?");
            EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Đồng ý", "Huỷ"}));
            driver.pressAlertButton("Huỷ");
            settle();
            EXPECT_EQ(navigation->topViewController(), screen);
        } else {
            EXPECT_FALSE(driver.topAlert());
            EXPECT_EQ(navigation->topViewController(), taskMap);
        }
    }
    // A manhole reopened while the map says the point is active goes back
    // without asking.
    ShareData::instance()->setIsNgoaiViActiveCableAndHamBe(true);
    auto manhole = show<ObjectChecklistStepViewController>("NgoaiViHamBeStep1ViewController");
    EXPECT_EQ(manhole->navigationItem()->leftBarButtonItem()->accessibilityLabel(), "0");
}

TEST_F(ObjectChecklistTest, AdHocFirstStepsLoadTheirChecklistWithTheirOwnIds) {
    setMode("TaoCaKhaoSat");
    NSUserDefaults::standardUserDefaults().setString("checklistID", "KS9");
    struct Case {
        std::string nib, category, path;
        size_t steps;
    } cases[] = {
        {"NgoaiViTuCapStep1ViewController", "tucap", "KSNV_GetCheckListDetail/0/tucap", 3},
        {"NgoaiViManChonViewController", "manchon", "KSNV_GetCheckListDetail/0/manchon", 2},
        {"NgoaiViHamBeStep1ViewController", "hambe", "KSNV_GetCheckListDetail/KS9/hambe", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nib);
        backend.onGetPrefix(op("KSNV_GetCheckListDetail/"),
                            FakeResponse::json(FakeBackend::envelope(
                                "0", "", detailResult(c.category, {"Bước 1", "Bước 2", "Bước 3"}).dump())));
        backend.clearRequests();
        auto cabinetBefore = ShareData::instance()->ngoaiViTuCapProxy()->step1();
        auto screen = show<ObjectChecklistStepViewController>(c.nib);
        testenv::pumpUntil([&] { return !screen->lstData().empty(); });
        settle();
        auto asked = requestsStartingWith(op("KSNV_GetCheckListDetail/"));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].path, op(c.path));
        EXPECT_EQ(titleOf(*screen), "Bước 1");
        EXPECT_FALSE(screen->hud());
        EXPECT_EQ(ShareData::instance()->peripheralMaintenanceReponse()->step(1),
                  ObjectChecklistHolders::step(c.category, 1));
        if (c.category == "manchon") {
            EXPECT_EQ(ShareData::instance()->ngoaiViTuCapProxy()->step1(), cabinetBefore)
                << "a closure load leaves the cabinet holder as it was";
        }
        if (c.category == "hambe") {
            // The surveyed object's position and its address.
            EXPECT_EQ(screen->latilogtitu(), kNear);
            EXPECT_EQ(screen->lstData()[0]->note(), kAddress);
            EXPECT_EQ(screen->lstData()[1]->note(), kNear);
        }
    }
}

TEST_F(ObjectChecklistTest, AnAdHocLoadTheServiceRefusesLeavesAnEmptyUntitledList) {
    setMode("TaoCaKhaoSat");
    backend.onGetPrefix(op("KSNV_GetCheckListDetail/"),
                        FakeResponse::json(FakeBackend::envelope("2901", "Checklist chưa được bắt đầu.")));
    auto screen = show<ObjectChecklistStepViewController>("NgoaiViTuCapStep1ViewController");
    testenv::pumpUntil([&] { return !requestsStartingWith(op("KSNV_GetCheckListDetail/")).empty(); });
    settle();
    EXPECT_TRUE(screen->lstData().empty());
    EXPECT_EQ(titleOf(*screen), "(none)");
    EXPECT_FALSE(screen->hud());
    EXPECT_FALSE(driver.topAlert());
}
