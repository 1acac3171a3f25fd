// The container steps' photo slots: the photograph's name, and stored
// photographs restored into the slots of their labels from the gateway with
// the token on each request.
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checklists/container/ContainerPhotoSlots.h"
#include "checklists/container/ContainerProxy.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "platform/graphics/UIImage.h"
#include "tests/objects/ObjectsTestSupport.h"

namespace {

class ContainerPhotoSlotsTest : public ObjectsTest {};

TEST_F(ContainerPhotoSlotsTest, APhotographIsNamedForItsChecklistAndStep) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 15;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    auto when = std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(42);
    EXPECT_EQ(ContainerPhotoSlots::photoName("CT1", "7", "Bước bảo trì 2", when),
              "TavelinBTContainerIOSCT1_7_2_IMG20261215090507042.JPG");
}

TEST_F(ContainerPhotoSlotsTest, StoredPhotographsGoToTheSlotsOfTheirLabelsWithTheTokenOnEachRequest) {
    backend.on("GET", "/gateway/token/GenerateToken", FakeResponse::json("\"tk\""));
    auto png = UIImagePNGRepresentation(UIImage::imageWithRGBA(1, 1, {255, 0, 0, 255}));
    backend.onGetPrefix("/gateway/int-download/api/Map/File/GetIMG/",
                        FakeResponse::text(std::string(png.begin(), png.end()), 200, "image/png"));
    auto state = ShareData::instance()->containerProxy();
    state->clearAllData();
    state->cst2Record()->cst2_url() = {ImageResult::parseDataWithImgLink("up/c/b.JPG", "imgTongQuat"),
                                       ImageResult::parseDataWithImgLink("up/c/a.JPG", "imgDayNhay"),
                                       ImageResult::parseDataWithImgLink("up/c/x.JPG", "imgOther")};
    std::vector<PhotoSlot> slots;
    for (const auto& label : ChecklistKinds::container().steps[1].labels) slots.push_back({label, label, true});
    auto grid = std::make_shared<PhotoSlotGrid>(
        slots, [state]() -> std::vector<UploadedPhoto>& { return state->cst2Record()->cst2_url(); },
        ContainerPhotoSlots::strategies(state, [] { return std::string("Bước bảo trì 2"); },
                                        [] { return std::string("(0, 0)"); }));
    grid->initArr();
    EXPECT_EQ(grid->arrIndex(), (std::vector<std::string>{"2", "0", ""}));
    bool done = false;
    grid->restore([&done](bool all) { done = done || all; });
    testenv::pumpUntil([&] { return done; });
    testenv::settle();
    auto downloads = backend.requestsTo("GET", "/gateway/int-download/api/Map/File/GetIMG/");
    ASSERT_EQ(downloads.size(), 3u);
    EXPECT_EQ(backend.requestsTo("GET", "/gateway/token/GenerateToken").size(), 1u);
    for (const auto& request : downloads) {
        EXPECT_EQ(request.header("Authorization"), "Bearer tk");
        EXPECT_EQ(request.param("_Width"), "200");
    }
    EXPECT_TRUE(grid->isFilled(0));
    EXPECT_TRUE(grid->isFilled(2));
    EXPECT_FALSE(grid->isFilled(1));
}

}  // namespace
