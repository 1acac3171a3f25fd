// The container checklist's state and its documents: what clearAllData
// leaves, how chosen and loaded options are written, how a loaded null and
// an absent member are kept apart, and the number helpers of the steps.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/container/BaseContainerViewController.h"
#include "checklists/container/ContainerProxy.h"
#include "checklists/hub/ChecklistCodec.h"
#include "foundation/store/KeyedArchiver.h"

using nlohmann::json;

namespace {

// Only the outer body is parsed; the steps stay JSON text under checkListData and need a second
// parse by the caller.
json uploadForm(const ContainerProxy& state) {
    return json::parse(ChecklistCodec::of(state).uploadBody(state, "0"));
}

// Walks every member of a cleared state. The id is set before clearing and must survive it, while
// everything inside the steps must be empty.
TEST(ContainerDocumentTest, AfterClearAllDataEveryMemberIsWrittenEmptyAndThereIsNoForceUpdate) {
    ContainerProxy state;
    state.setCheckListId("CT7");
    state.clearAllData();
    json body = uploadForm(state);
    EXPECT_EQ(body.size(), 2u);
    EXPECT_FALSE(body.contains("forceUpdate"));
    EXPECT_EQ(body.at("checkListId"), "CT7");
    ASSERT_TRUE(body.at("checkListData").is_string()) << "the steps travel as JSON text";
    json steps = json::parse(body.at("checkListData").get<std::string>());
    ASSERT_EQ(steps.size(), 11u);
    size_t items = 0, notes = 0;
    for (int n = 1; n <= 11; ++n) {
        const json& step = steps.at("step" + std::to_string(n));
        // Step keys count from 1 and the table from 0, so "step1" takes its title from entry 0 and
        // "step11" from entry 10.
        EXPECT_EQ(step.at("title"), ChecklistKinds::container().steps[static_cast<size_t>(n - 1)].title);
        EXPECT_EQ(step.at("hinhAnh"), json::array());
        // Titles and photographs are checked above, and notes are counted apart from the other
        // members. The totals after the loop catch a member that was dropped or added, which
        // checking each value alone would miss.
        for (const auto& [key, value] : step.items()) {
            if (key == "title" || key == "hinhAnh") continue;
            if (key == "ghiChu") {
                ++notes;
                EXPECT_EQ(value, "");
                continue;
            }
            ++items;
            // Both empty forms are accepted because single values are written as text and lists as
            // arrays.
            EXPECT_TRUE(value == json("") || value == json::array()) << "step" << n << " " << key;
        }
    }
    EXPECT_EQ(items, 124u);
    EXPECT_EQ(notes, 11u);
    EXPECT_EQ(steps.at("step8").at("title"), "Đo kiểm vệ sinh accu, Quạt DC");
    EXPECT_TRUE(steps.at("step5").contains("ngayDoiTacBTBD") && steps.at("step6").contains("ngayDoiTacBTBD"));
}

// A chosen option is a KeyValueModel, while a loaded one starts as JSON with id and name. Both
// must be written alike, so saving a loaded run does not change its entries.
TEST(ContainerDocumentTest, AChosenOptionAndALoadedOneAreTheSameEntry) {
    ContainerProxy chosen;
    chosen.clearAllData();
    chosen.cst3Record()->setCst3_cln_nA({std::make_shared<KeyValueModel>("4", "Emerson")});
    ContainerProxy loaded;
    ChecklistCodec::of(loaded).readLocal(
        loaded, json{{"step3", {{"nguonAChungLoai", json::array({{{"id", "4"}, {"name", "Emerson"}}})}}}});
    auto entryOf = [](const ContainerProxy& state) {
        return json::parse(uploadForm(state).at("checkListData").get<std::string>())
            .at("step3")
            .at("nguonAChungLoai");
    };
    EXPECT_EQ(entryOf(chosen), (json::array({{{"id", "4"}, {"name", "Emerson"}}})));
    EXPECT_EQ(entryOf(chosen), entryOf(loaded));
    // Reading the loaded entry back turns id into Key and name into Values, "4" and "Emerson"
    // here.
    auto options = BaseContainerViewController::parseSelectedOptionList(loaded.cst3Record()->cst3_cln_nA());
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[0]->Key(), "4");
    EXPECT_EQ(options[0]->Values(), "Emerson");
}

// Unlike options, which are written as id and name, these entries put the key under "name" and the
// reading under "value": "Accu 1" and "12.6". A device does the same with its tentb and soluong.
TEST(ContainerDocumentTest, ReadingsAndDevicesAreWrittenAsNameAndValue) {
    ContainerProxy state;
    state.clearAllData();
    state.cst8Record()->setCst8_accu(
        {std::make_shared<KeyValueModel>("Accu 1", "12.6"), std::make_shared<KeyValueModel>("Accu 2", "12.4")});
    auto device = std::make_shared<ThietBiRecord>();
    device->setTentb("Switch");
    device->setSoluong("2");
    state.cst9Record()->setCst9_tbk({device});
    json steps = json::parse(uploadForm(state).at("checkListData").get<std::string>());
    EXPECT_EQ(steps.at("step8").at("dienApTungAccu"),
              (json::array({{{"name", "Accu 1"}, {"value", "12.6"}}, {{"name", "Accu 2"}, {"value", "12.4"}}})));
    EXPECT_EQ(steps.at("step9").at("thietBiKhac"), (json::array({{{"name", "Switch"}, {"value", "2"}}})));
}

TEST(ContainerDocumentTest, AServerCopyKeepsNullsAndLeavesAbsentMembersUnset) {
    ContainerProxy state;
    // Clearing first fills every member with empty values, so the checks below show that loading
    // removes them where the copy has no such member.
    state.clearAllData();
    json copy = {{"step5", {{"dongTaiMayLanh1", "4.2"}, {"luoiLocBui", nullptr}, {"ghiChu", "ổn"}}},
                 {"step3", {{"hinhAnh", {{{"label", "imgTongQuat"}, {"link", "a/b/c_1_2_3"}}}}}}};
    ChecklistCodec::of(state).readDetail(state, copy);
    auto step5 = state.cst5Record();
    EXPECT_EQ(step5->cst5_dtml1(), "4.2");
    // Null and absent differ in the record and in the next upload: the null goes out as null,
    // while the absent cst5_dtml2 goes out as empty text.
    EXPECT_TRUE(step5->isNull("cst5_llb"));
    EXPECT_FALSE(step5->hasValue("cst5_dtml2")) << "absent, not the empty text";
    EXPECT_FALSE(step5->hasListValue("cst5_csml"));
    ASSERT_EQ(state.cst3Record()->cst3_url().size(), 1u);
    json steps = json::parse(uploadForm(state).at("checkListData").get<std::string>());
    EXPECT_TRUE(steps.at("step5").at("luoiLocBui").is_null()) << "a loaded null is written back as null";
    EXPECT_EQ(steps.at("step5").at("dongTaiMayLanh2"), "");
    EXPECT_EQ(steps.at("step3").at("hinhAnh"), (json::array({{{"link", "a/b/c_1_2_3"}, {"label", "imgTongQuat"}}})));
}

// Contrasts with clearAllData: both photograph lists, new and stored, are emptied, but the typed
// temperature and the chosen option remain.
TEST(ContainerDocumentTest, ClearDataEmptiesOnlyThePhotoLists) {
    ContainerProxy state;
    state.clearAllData();
    state.cst2Record()->setCst2_ndcontainer("27");
    state.cst2Record()->setCst2_ttcamera({std::make_shared<KeyValueModel>("1", "Tốt")});
    state.cst2Record()->cst2_urlImage().push_back(std::make_shared<PhotoUpload>());
    state.cst2Record()->cst2_url().push_back(std::string("stored.jpg"));
    state.clearData();
    EXPECT_TRUE(state.cst2Record()->cst2_urlImage().empty());
    EXPECT_TRUE(state.cst2Record()->cst2_url().empty());
    EXPECT_EQ(state.cst2Record()->cst2_ndcontainer(), "27");
    EXPECT_EQ(state.cst2Record()->cst2_ttcamera().size(), 1u);
}

// Sends the option through archive bytes and back, so a text left out on either the writing or the
// reading side shows up as a mismatch.
TEST(ContainerDocumentTest, AnArchivedOptionKeepsItsFourTexts) {
    KeyValueModel option("7", "Tốt");
    option.setFlag("1");
    option.setHeight("44");
    auto archive = NSKeyedArchiver::readArchive(NSKeyedArchiver::archivedDataWithRootObject(&option));
    ASSERT_TRUE(archive);
    auto restored = KeyValueModel::initWithCoder(archive->coder);
    EXPECT_EQ(restored->Key(), "7");
    EXPECT_EQ(restored->Values(), "Tốt");
    EXPECT_EQ(restored->Flag(), "1");
    EXPECT_EQ(restored->Height(), "44");
}

// In the table "flag" is the answer for a text with no dot, and the empty text means that nothing
// follows the dot. With two dots the piece between them is returned, so "1.2.3" gives "2".
// Surrounding spaces and exponents are accepted, but "inf", "nan" and hexadecimal are not,
// although strtod would read them.
TEST(ContainerDocumentTest, DecimalInput) {
    struct Case {
        const char* text;
        bool decimal;
        const char* afterDot;
    } cases[] = {
        {"12", true, "flag"},   {"-3.5", true, "5"},  {"12.", true, ""},     {" 1e3 ", true, "flag"},
        {"+.5", true, "5"},     {"", false, "flag"},  {"abc", false, "flag"}, {"1,5", false, "flag"},
        {"1.2.3", false, "2"},  {"inf", false, "flag"}, {"nan", false, "flag"}, {"0x1A", false, "flag"},
        {".", false, ""},       {"1e", false, "flag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BaseContainerViewController::checkTextInputIsDecimalOrNot(c.text), c.decimal);
        EXPECT_EQ(BaseContainerViewController::getStringAfterDot(c.text), c.afterDot);
    }
    // "12." counts as a decimal in the table, yet is refused here with the message for an invalid
    // value. An empty text gets the message for a missing one, and an accepted value gives no
    // message.
    EXPECT_EQ(BaseContainerViewController::checkRequiredDecimal("12.", "Nhiệt độ container"),
              "Vui lòng nhập giá trị hợp lệ cho Nhiệt độ container!");
    EXPECT_EQ(BaseContainerViewController::checkRequiredDecimal("", "Nhiệt độ container"),
              "Vui lòng nhập giá trị cho Nhiệt độ container!");
    EXPECT_FALSE(BaseContainerViewController::checkRequiredDecimal("12.5", "Nhiệt độ container"));
    // The list's prompt text counts as no choice, so it yields a message just as a missing value
    // does.
    EXPECT_EQ(BaseContainerViewController::checkOptionChosen("Chọn trong danh sách", "Trạng thái camera"),
              "Vui lòng chọn giá trị cho Trạng thái camera!");
}

TEST(ContainerDocumentTest, ChosenNamesAreJoinedInOrder) {
    // Mixes a model and a JSON entry on purpose: the name is taken from either form, and the
    // separator stands only between names, so a single entry has none.
    EntryList two = {std::make_shared<KeyValueModel>("1", "Tốt"), json{{"id", "2"}, {"name", "Bẩn"}}};
    EXPECT_EQ(BaseContainerViewController::chosenNamesText(two), "Tốt, Bẩn");
    EXPECT_EQ(BaseContainerViewController::chosenNamesText({two[0]}), "Tốt");
}

}  // namespace
