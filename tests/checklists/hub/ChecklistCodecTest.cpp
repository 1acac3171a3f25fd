// The POP-type documents of the four kinds: the upload body a holder gives,
// the detail and local forms read back into it, and the photographs filed
// under their steps.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/hub/ChecklistCodec.h"
#include "checklists/hub/PopHolders.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/utilities/Crypto.h"
#include "platform/graphics/UIImage.h"
#include "tests/checklists/hub/HubTestSupport.h"

using nlohmann::json;

namespace {

struct KindCase {
    const char* name;
    std::function<std::shared_ptr<ChecklistHolder>()> make;
    size_t steps;
    int readingStep;  // 0: none
    int readingLimit;
};

std::vector<KindCase> kinds() {
    return {
        {"POP room", [] { return std::make_shared<POPRoomProxy>(); }, 9, 8, 500},
        {"outdoor cabinet", [] { return std::make_shared<OutdoorProxy>(); }, 8, 6, 24},
        {"building", [] { return std::make_shared<BuildingProxy>(); }, 6, 5, 500},
        {"cross-connect cabinet", [] { return std::make_shared<TudaunhayProxy>(); }, 3, 0, 0},
    };
}

json stepsOfBody(const std::string& body) {
    auto envelope = json::parse(body);
    EXPECT_TRUE(envelope.at("checkListData").is_string()) << "the steps travel as one JSON text";
    return json::parse(envelope.at("checkListData").get<std::string>());
}

TEST(ChecklistCodecTest, AClearedHolderGivesEveryMemberEmptyAndNoPhotographs) {
    for (const auto& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        auto holder = kind.make();
        holder->setCheckListId("CL-7");
        holder->clearAllData();
        auto codec = ChecklistCodec::of(*holder);
        auto envelope = json::parse(codec.uploadBody(*holder, "0"));
        EXPECT_EQ(envelope.at("checkListId"), "CL-7");
        EXPECT_EQ(envelope.at("forceUpdate"), "0");
        auto steps = stepsOfBody(envelope.dump());
        ASSERT_EQ(steps.size(), kind.steps);
        for (size_t i = 0; i < kind.steps; ++i) {
            const auto& table = holder->kind().steps[i];
            const auto& step = steps.at("step" + std::to_string(i + 1));
            EXPECT_EQ(step.at("title"), table.title);
            for (const auto& m : table.members) EXPECT_EQ(step.at(m.member), "") << m.member;
            EXPECT_EQ(step.at("ghiChu"), "");
            EXPECT_EQ(step.at("hinhAnh"), json::array());
            // title, the members, ghiChu, hinhAnh: no reading member.
            EXPECT_EQ(step.size(), table.members.size() + 3);
        }
    }
}

TEST(ChecklistCodecTest, ReadingsAreNumberedWithoutGapsUpToTheKindsLimit) {
    for (const auto& kind : kinds()) {
        if (!kind.readingStep) continue;
        SCOPED_TRACE(kind.name);
        auto holder = kind.make();
        holder->clearAllData();
        std::string step = "step" + std::to_string(kind.readingStep);
        json detail = {{step, {{"thongSoDoKiemAccu1", "12.1"},
                               {"thongSoDoKiemAccu3", "12.3"},
                               {"thongSoDoKiemAccu" + std::to_string(kind.readingLimit), "limit"},
                               {"thongSoDoKiemAccu" + std::to_string(kind.readingLimit + 1), "past"}}}};
        auto codec = ChecklistCodec::of(*holder);
        codec.readDetail(*holder, detail);
        EXPECT_EQ(holder->record(kind.readingStep)->accu(), (std::vector<std::string>{"12.1", "12.3", "limit"}));
        auto written = stepsOfBody(codec.uploadBody(*holder, "0")).at(step);
        EXPECT_EQ(written.at("thongSoDoKiemAccu1"), "12.1");
        EXPECT_EQ(written.at("thongSoDoKiemAccu2"), "12.3");
        EXPECT_EQ(written.at("thongSoDoKiemAccu3"), "limit");
        EXPECT_FALSE(written.contains("thongSoDoKiemAccu4"));
    }
}

TEST(ChecklistCodecTest, DetailPhotosFollowTheFirstEntryAndBareLinksGoBackAsLinks) {
    POPRoomProxy holder;
    holder.clearAllData();
    json detail = {
        {"step1", {{"cuaPhong", "1"}, {"ghiChu", nullptr},
                   {"hinhAnh", {{{"link", "k1"}, {"label", "pccc"}}, "stray", {{"link", "k2"}, {"label", "dongHoDien"}}}}}},
        {"step2", {{"nhietDoPop", 24}, {"hinhAnh", {"http://files/a.jpg", "http://files/b.jpg"}}}},
        {"step3", {{"hinhAnh", "not a list"}}},
    };
    auto codec = ChecklistCodec::of(holder);
    codec.readDetail(holder, detail);
    EXPECT_EQ(holder.rst1Record()->text("rst1_cp"), "1");
    EXPECT_EQ(holder.rst1Record()->text("rst1_note"), "");
    EXPECT_EQ(holder.rst2Record()->text("rst2_nd"), "24");
    ASSERT_EQ(holder.rst1Record()->url().size(), 2u);
    auto first = std::get<std::shared_ptr<ImageResult>>(holder.rst1Record()->url()[0]);
    EXPECT_EQ(first->imgLink(), "k1");
    EXPECT_EQ(first->imgLabel(), "pccc");
    ASSERT_EQ(holder.rst2Record()->url().size(), 2u);
    EXPECT_EQ(std::get<std::string>(holder.rst2Record()->url()[1]), "http://files/b.jpg");
    EXPECT_TRUE(holder.rst3Record()->url().empty());
    auto steps = stepsOfBody(codec.uploadBody(holder, "0"));
    EXPECT_EQ(steps.at("step1").at("hinhAnh"),
              json::parse(R"([{"link":"k1","label":"pccc"},{"link":"k2","label":"dongHoDien"}])"));
    EXPECT_EQ(steps.at("step2").at("hinhAnh"),
              json::parse(R"([{"link":"http://files/a.jpg"},{"link":"http://files/b.jpg"}])"));
    // The detail reader appends: read twice without the opener's clearing,
    // the photographs come twice.
    codec.readDetail(holder, detail);
    EXPECT_EQ(holder.rst1Record()->url().size(), 4u);
}

TEST(ChecklistCodecTest, TheLocalFormCarriesNewPhotosAndStoredLinksAndReadsBackTheSameTwice) {
    TudaunhayProxy holder;
    holder.clearAllData();
    holder.fst1Record()->setText("fst1_vt", "0");
    holder.fst1Record()->setText("fst1_note", "Vỏ tủ móp");
    holder.fst1Record()->urlImage().push_back(hubtest::photo("IOS_VIZuv_1_TDN_CL9_20261215_1", "voTuBeTu", 40));
    holder.fst3Record()->url().push_back(ImageResult::parseDataWithImgLink("key-3", "other1"));
    auto codec = ChecklistCodec::of(holder);
    auto local = json::parse(codec.localForm(holder));
    EXPECT_FALSE(local.contains("checkListId")) << "the local form has no envelope";
    const auto& entry = local.at("step1").at("hinhAnh").at(0);
    EXPECT_EQ(entry.at("label"), "voTuBeTu");
    EXPECT_EQ(entry.at("name"), "IOS_VIZuv_1_TDN_CL9_20261215_1");
    EXPECT_EQ(Crypto::base64Decode(entry.at("image").get<std::string>())->size(), 40u);
    EXPECT_EQ(local.at("step3").at("hinhAnh"), json::parse(R"([{"link":"key-3","label":"other1"}])"));

    TudaunhayProxy restored;
    for (int time = 0; time < 2; ++time) {
        codec.readLocal(restored, local);
        EXPECT_EQ(restored.fst1Record()->text("fst1_vt"), "0");
        EXPECT_EQ(restored.fst1Record()->text("fst1_note"), "Vỏ tủ móp");
        ASSERT_EQ(restored.fst1Record()->urlImage().size(), 1u);
        EXPECT_EQ(restored.fst1Record()->urlImage()[0]->size(), 40u);
        EXPECT_EQ(restored.fst1Record()->urlImage()[0]->label(), "voTuBeTu");
        EXPECT_TRUE(restored.fst1Record()->url().empty());
        ASSERT_EQ(restored.fst3Record()->url().size(), 1u);
        EXPECT_TRUE(restored.fst3Record()->urlImage().empty());
    }
}

TEST(ChecklistCodecTest, AKeptPhotographIsTheJpegItCarriesAndAnOlderCopyReadsBackAsItWasKept) {
    std::vector<uint8_t> rgba(48 * 32 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : i * 13 % 256);
    auto picture = UIImage::imageWithRGBA(48, 32, rgba);
    const std::vector<uint8_t> sent = UIImageJPEGRepresentation(picture, 0.7);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::shared_ptr<UIImage> image;
        std::vector<uint8_t> expected;
    };
    const std::vector<Case> cases = {
        {"bytes and their picture", sent, UIImage::imageKeptCompressed(sent), sent},
        {"bytes only (restored from a kept copy)", sent, nullptr, sent},
        {"a picture without bytes", {}, picture, UIImageJPEGRepresentation(picture, 1.0)},
        {"nothing", {}, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhotoUpload photo;
        photo.setDataImage(c.bytes);
        photo.setImage(c.image);
        EXPECT_EQ(Crypto::base64Decode(ChecklistCodec::base64Jpeg(photo)), c.expected);
    }

    // A copy kept before held a new full-quality encoding of the picture:
    // it reads back as those bytes, and kept again it stays the same text.
    const std::string older = Crypto::base64Encode(UIImageJPEGRepresentation(picture, 1.0));
    json local = json::object();
    for (int step = 1; step <= 3; ++step) local["step" + std::to_string(step)] = json::object();
    local["step1"]["hinhAnh"] = json::array({{{"image", older}, {"label", "voTuBeTu"}, {"name", "IOS_VIZuv_1_TDN_CL9_1"}}});
    TudaunhayProxy holder;
    auto codec = ChecklistCodec::of(holder);
    codec.readLocal(holder, local);
    ASSERT_EQ(holder.fst1Record()->urlImage().size(), 1u);
    EXPECT_EQ(holder.fst1Record()->urlImage()[0]->dataImage(), *Crypto::base64Decode(older));
    EXPECT_EQ(json::parse(codec.localForm(holder)).at("step1").at("hinhAnh").at(0).at("image"), older);
}

TEST(ChecklistCodecTest, AStoredPhotoIsFiledUnderItsStepAndLeavesTheNewPhotos) {
    BuildingProxy holder;
    holder.clearAllData();
    auto photo = hubtest::photo("IOS_VIZuv_3_TN_CL4_20261215_1", "chiTietTB1", 10);
    holder.bst3Record()->urlImage().push_back(photo);
    auto codec = ChecklistCodec::of(holder);
    EXPECT_EQ(codec.unsentPhotos(holder, 1, 6).size(), 1u);
    EXPECT_TRUE(codec.fileStoredPhoto(holder, "3", "key-9", "chiTietTB1", photo));
    EXPECT_TRUE(holder.bst3Record()->urlImage().empty());
    ASSERT_EQ(holder.bst3Record()->url().size(), 1u);
    EXPECT_TRUE(codec.unsentPhotos(holder, 1, 6).empty());
    EXPECT_FALSE(codec.fileStoredPhoto(holder, "7", "key-10", "x", photo)) << "a building has six steps";
    EXPECT_FALSE(codec.fileStoredPhoto(holder, "", "key-11", "x", photo));
}

TEST(ChecklistCodecTest, HoldersClearByTheirKindsRules) {
    BuildingProxy building;
    EXPECT_FALSE(building.bst1Record()->hasValue("bst1_nk")) << "texts are unset until the first clearing";
    building.clearAllData();
    EXPECT_TRUE(building.bst1Record()->hasValue("bst1_nk"));
    building.bst5Record()->accu() = {"12.5"};
    building.bst5Record()->url().push_back(std::string("link"));
    building.bst5Record()->setText("bst5_note", "n");
    building.clearData();
    EXPECT_EQ(building.bst5Record()->accu(), std::vector<std::string>{"12.5"}) << "the building keeps its readings";
    EXPECT_TRUE(building.bst5Record()->url().empty());
    EXPECT_EQ(building.bst5Record()->text("bst5_note"), "n");
    POPRoomProxy room;
    room.rst8Record()->accu() = {"13"};
    room.clearData();
    EXPECT_TRUE(room.rst8Record()->accu().empty());
    // The hub and the building's own last step send one document, with "nhietKe".
    auto codec = ChecklistCodec::of(building);
    EXPECT_TRUE(stepsOfBody(codec.uploadBody(building, "0")).at("step1").contains("nhietKe"));
}

}  // namespace
