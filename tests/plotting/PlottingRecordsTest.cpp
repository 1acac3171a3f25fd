// The records that the plotting screens share: the pole holder and its
// resets, the project-point holder, and the answer of the point search.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "objects/ProjectRecords.h"
#include "plotting/ChamTapDiemModel.h"
#include "plotting/ElectricPoleInfoProxy.h"
#include "plotting/ElectricPoleProxy.h"
#include "plotting/SearchProjectObject.h"
#include "plotting/UploadImageQueuePole.h"

using nlohmann::json;

namespace {

// Every call allocates a fresh record, so two options with the same id and name still differ by
// address. The clearAllData test needs that to tell which object a field points to.
std::shared_ptr<ProjectObjRecord> option(const std::string& id, const std::string& name) {
    auto record = std::make_shared<ProjectObjRecord>();
    record->setP_ID(id);
    record->setP_Name(name);
    return record;
}

// Pointers are compared, not contents: a registry or queue that built a new object per call would
// give two addresses and fail here. The tests below construct their own holders instead of going
// through the registry.
TEST(PlottingRegistry, TheRegistryKeepsOneOfEachForTheProcess) {
    auto data = ShareData::instance();
    EXPECT_NE(data->epProxy(), nullptr);
    EXPECT_EQ(data->epProxy(), data->epProxy());
    EXPECT_EQ(data->epInfoProxy(), data->epInfoProxy());
    EXPECT_EQ(data->sproobjProxy(), data->sproobjProxy());
    EXPECT_EQ(UploadImageQueuePole::shared(), UploadImageQueuePole::shared());
    EXPECT_EQ(UploadImageQueuePoint::shared(), UploadImageQueuePoint::shared());
    // The holder's record is the one every screen edits.
    data->epInfoProxy()->epInfoRecord()->setPoleName("Trụ 1");
    EXPECT_EQ(ShareData::instance()->epInfoProxy()->epInfoRecord()->poleName(), "Trụ 1");
}

// ASSERT is used for the three pointers because the lines after them dereference the lists; a null
// one ends the test there instead of crashing the run.
TEST(ElectricPoleInfoRecordTest, ANewRecordHoldsThreeEmptyListsAndNothingElse) {
    ElectricPoleInfoRecord record;
    ASSERT_NE(record.pole_urlImage(), nullptr);
    ASSERT_NE(record.pole_url(), nullptr);
    ASSERT_NE(record.truBangDuongList(), nullptr);
    EXPECT_TRUE(record.pole_urlImage()->empty());
    EXPECT_TRUE(record.pole_url()->empty());
    EXPECT_TRUE(record.truBangDuongList()->empty());
    EXPECT_EQ(record.overPoleString(), "");
    // Whether a region or branch was set is tracked apart from its text, so a caller can tell
    // "never chosen" from "chosen as empty".
    EXPECT_FALSE(record.hasRegionId());
    EXPECT_FALSE(record.hasBranchId());
    EXPECT_EQ(record.selectedBranch(), nullptr);
    // The empty text counts as set.
    record.setRegionId("");
    EXPECT_TRUE(record.hasRegionId());
    *record.truBangDuongList() = {"CG-1", "CG-2"};
    // The list was changed through its pointer, with no setter called, yet the text follows: it is
    // joined from the list when read. One comma goes between codes and none at the ends, and an
    // empty list gave "" above.
    EXPECT_EQ(record.overPoleString(), "CG-1,CG-2");
}

TEST(ElectricPoleInfoProxyTest, ClearAllDataReadiesTheRecordForTheNextPoleInTheSameBranch) {
    ElectricPoleInfoProxy holder;
    auto record = holder.epInfoRecord();
    using R = ElectricPoleInfoRecord;
    using Setter = void (R::*)(std::string);
    using Getter = const std::string& (R::*)() const;
    // Each row pairs a setter with the getter of the same field, so one loop can fill all the
    // fields and another can check them. A field that clearAllData newly empties is covered here
    // only once it has a row.
    const std::vector<std::pair<Setter, Getter>> emptied = {
        {&R::setPoleId, &R::poleId},
        {&R::setPoleName, &R::poleName},
        {&R::setAheadPoleCode, &R::aheadPoleCode},
        {&R::setPoleFunctionId, &R::poleFunctionId},
        {&R::setPoleFunction, &R::poleFunction},
        {&R::setPoleManageId, &R::poleManageId},
        {&R::setPoleManage, &R::poleManage},
        {&R::setPoleStatusId, &R::poleStatusId},
        {&R::setPoleStatus, &R::poleStatus},
        {&R::setVoltageId, &R::voltageId},
        {&R::setVoltage, &R::voltage},
        {&R::setPoleTypeId, &R::poleTypeId},
        {&R::setPoleType, &R::poleType},
        {&R::setMaterialPoleId, &R::materialPoleId},
        {&R::setMaterialPole, &R::materialPole},
        {&R::setPoleShapeId, &R::poleShapeId},
        {&R::setPoleShape, &R::poleShape},
        {&R::setPoleHeightId, &R::poleHeightId},
        {&R::setPoleHeight, &R::poleHeight},
        {&R::setPoleLatLong, &R::poleLatLong},
        {&R::setPoleAddress, &R::poleAddress},
        {&R::setDistrict, &R::district},
        {&R::setWard, &R::ward},
        {&R::setStreet, &R::street},
        {&R::setPop, &R::pop},
        {&R::setTuCap, &R::tuCap},
        {&R::setTapDiem, &R::tapDiem},
        {&R::setTruNhapDai, &R::truNhapDai},
    };
    // These are flags held as text. Their cleared value is "0", not "", which is why they stand
    // apart from the fields above.
    const std::vector<std::pair<Setter, Getter>> marks = {
        {&R::setMangXong, &R::mangXong},     {&R::setMayBienApp, &R::mayBienApp}, {&R::setCotTreoCap, &R::cotTreoCap},
        {&R::setOngNgoi, &R::ongNgoi},       {&R::setTruBangDuong, &R::truBangDuong},
    };
    // The values that carry over to the next pole. The text behind truBangDuongListString is among
    // them although the list itself is replaced, so the two can disagree after a reset.
    const std::vector<std::pair<Setter, Getter>> kept = {
        {&R::setRegionId, &R::regionId},
        {&R::setRegion, &R::region},
        {&R::setBranchId, &R::branchId},
        {&R::setBranch, &R::branch},
        {&R::setPoleCode, &R::poleCode},
        {&R::setPoleImages, &R::poleImages},
        {&R::setFlagMoveMarker, &R::flagMoveMarker},
        {&R::setTruBangDuongListString, &R::truBangDuongListString},
    };
    // The inner parentheses are needed because a call binds tighter than .*, and the record is
    // dereferenced first because shared_ptr has no ->* operator.
    for (const auto& [set, get] : emptied) ((*record).*set)("x");
    // Set to "1" so that the "0" found afterwards must come from the reset.
    for (const auto& [set, get] : marks) ((*record).*set)("1");
    for (const auto& [set, get] : kept) ((*record).*set)("kept");
    using OptionSetter = void (R::*)(std::shared_ptr<ProjectObjRecord>);
    using OptionGetter = const std::shared_ptr<ProjectObjRecord>& (R::*)() const;
    // The chosen options survive the reset even where the matching id and text do not:
    // poleStatusId becomes "" while selectedPoleStatus still points to its record.
    const std::vector<std::pair<OptionSetter, OptionGetter>> options = {
        {&R::setSelectedPoleFunction, &R::selectedPoleFunction}, {&R::setSelectedPoleManage, &R::selectedPoleManage},
        {&R::setSelectedPoleStatus, &R::selectedPoleStatus},     {&R::setSelectedVoltage, &R::selectedVoltage},
        {&R::setSelectedPoleType, &R::selectedPoleType},         {&R::setSelectedMaterialPole, &R::selectedMaterialPole},
        {&R::setSelectedPoleShape, &R::selectedPoleShape},       {&R::setSelectedPoleHeight, &R::selectedPoleHeight},
        {&R::setSelectedBranch, &R::selectedBranch},
    };
    std::vector<std::shared_ptr<ProjectObjRecord>> chosen;
    for (const auto& [set, get] : options) {
        // Kept in the same order as the options table, so chosen[i] is the object given to
        // options[i]. All of them read "1" and "A"; only the address shows that a field kept its
        // own.
        chosen.push_back(option("1", "A"));
        ((*record).*set)(chosen.back());
    }
    // The list pointers are taken before the reset, so that afterwards each can be compared with
    // what the record then returns: the same address means emptied in place, another means
    // replaced.
    auto waiting = record->pole_urlImage();
    auto stored = record->pole_url();
    auto across = record->truBangDuongList();
    // Each list gets one entry first; lists that started empty would pass the checks below even if
    // the reset did nothing.
    waiting->push_back(std::make_shared<PhotoUpload>());
    stored->push_back(ImageResult::parseDataWithImgLink("key-1", "image1"));
    across->push_back("CG-2");

    holder.clearAllData();

    for (const auto& [set, get] : emptied) EXPECT_EQ(((*record).*get)(), "");
    for (const auto& [set, get] : marks) EXPECT_EQ(((*record).*get)(), "0");
    for (const auto& [set, get] : kept) EXPECT_EQ(((*record).*get)(), "kept");
    // Comparing shared pointers compares addresses, so a copy with equal contents would not count
    // as kept.
    for (size_t i = 0; i < options.size(); ++i) EXPECT_EQ(((*record).*options[i].second)(), chosen[i]);
    // The photo lists are emptied in place; the list of poles across the
    // street is a new one, so whoever held the old one keeps its codes.
    EXPECT_EQ(record->pole_urlImage(), waiting);
    EXPECT_EQ(record->pole_url(), stored);
    EXPECT_TRUE(waiting->empty());
    EXPECT_TRUE(stored->empty());
    EXPECT_NE(record->truBangDuongList(), across);
    EXPECT_TRUE(record->truBangDuongList()->empty());
    EXPECT_EQ(*across, std::vector<std::string>{"CG-2"});
    // The holder resets the record it has and does not swap in another, so a screen that took the
    // record earlier still sees the current one.
    EXPECT_EQ(holder.epInfoRecord(), record);
}

// The narrower reset. The samples include values that clearAllData would change: it would turn the
// name and height id into "", mangXong into "0", and the list of poles into a new empty one.
TEST(ElectricPoleInfoProxyTest, ClearDataDropsOnlyThePhotographs) {
    ElectricPoleInfoProxy holder;
    auto record = holder.epInfoRecord();
    record->setPoleCode("CG-1");
    record->setPoleName("Trụ 1");
    record->setPoleHeightId("2");
    record->setMangXong("1");
    record->truBangDuongList()->push_back("CG-2");
    record->pole_urlImage()->push_back(std::make_shared<PhotoUpload>());
    record->pole_url()->push_back(ImageResult::parseDataWithImgLink("key-1", "image1"));
    auto waiting = record->pole_urlImage();

    holder.clearData();

    // The list is emptied in place here too, so a pointer taken before the call stays the record's
    // own list.
    EXPECT_EQ(record->pole_urlImage(), waiting);
    EXPECT_TRUE(waiting->empty());
    EXPECT_TRUE(record->pole_url()->empty());
    EXPECT_EQ(record->poleCode(), "CG-1");
    EXPECT_EQ(record->poleName(), "Trụ 1");
    EXPECT_EQ(record->poleHeightId(), "2");
    EXPECT_EQ(record->mangXong(), "1");
    EXPECT_EQ(*record->truBangDuongList(), std::vector<std::string>{"CG-2"});
}

TEST(SearchProjectObjectProxyTest, ANewPointHasNoCountsNoWarningAndTwoEmptyLists) {
    SearchProjectObjectProxy holder;
    // The reference does not own the record; the holder, which lives to the end of the test, keeps
    // it alive.
    const auto& record = *holder.sproobjRecord();
    EXPECT_EQ(record.warning(), 0);
    // The braced list compiles only while all these getters return the same type, since its
    // element type is deduced from them together.
    for (int32_t count : {record.sproobj_VNPTCompetitor(), record.sproobj_ViettelCompetitor(),
                          record.sproobj_SCTVCompetitor(), record.sproobj_othersCompetitor(),
                          record.sproobj_potentialCustomers(), record.sproobj_expectedLastmile(),
                          record.sproobj_houseOver2M(), record.sproobj_coffee_Res_Shop(),
                          record.sproobj_school_Market_Hospital()})
        EXPECT_EQ(count, 0);
    ASSERT_NE(record.sproobj_urlImage(), nullptr);
    ASSERT_NE(record.sproobj_url(), nullptr);
    EXPECT_TRUE(record.sproobj_urlImage()->empty());
    EXPECT_TRUE(record.sproobj_url()->empty());
}

TEST(SearchProjectObjectProxyTest, ClearAllDataKeepsBranchDistrictAndWarning) {
    SearchProjectObjectProxy holder;
    auto record = holder.sproobjRecord();
    using S = SearchProjectObjectRecord;
    using Setter = void (S::*)(std::string);
    using Getter = const std::string& (S::*)() const;
    // All eight texts must come back as "", project id and name included, unlike the branch and
    // district ids set below.
    const std::vector<std::pair<Setter, Getter>> texts = {
        {&S::setSproobj_objectID, &S::sproobj_objectID},   {&S::setSproobj_projectID, &S::sproobj_projectID},
        {&S::setSproobj_projectName, &S::sproobj_projectName}, {&S::setSproobj_cabType, &S::sproobj_cabType},
        {&S::setSproobj_tdName, &S::sproobj_tdName},       {&S::setSproobj_latlng, &S::sproobj_latlng},
        {&S::setSproobj_address, &S::sproobj_address},     {&S::setSproobj_note, &S::sproobj_note},
    };
    for (const auto& [set, get] : texts) ((*record).*set)("x");
    // Non-zero values, one positive and one negative, so the zeros expected later can only come
    // from the reset.
    record->setSproobj_potentialCustomers(120);
    record->setSproobj_school_Market_Hospital(-2);
    record->setSproobj_branchId("4");
    record->setSproobj_districtId("12");
    // A new record has warning 0, so 1 is what tells a kept value from a reset one.
    record->setWarning(1);
    auto photos = record->sproobj_urlImage();
    // The stored photographs are plain key texts here, whereas the pole record's pole_url holds
    // ImageResult objects.
    auto keys = record->sproobj_url();
    photos->push_back(std::make_shared<PhotoUpload>());
    keys->push_back("key-1");

    holder.clearAllData();

    for (const auto& [set, get] : texts) EXPECT_EQ(((*record).*get)(), "");
    EXPECT_EQ(record->sproobj_potentialCustomers(), 0);
    EXPECT_EQ(record->sproobj_school_Market_Hospital(), 0);
    EXPECT_EQ(record->sproobj_branchId(), "4");
    EXPECT_EQ(record->sproobj_districtId(), "12");
    EXPECT_EQ(record->warning(), 1);
    // Both photo lists keep their address through the reset, so pointers held elsewhere see them
    // empty out.
    EXPECT_EQ(record->sproobj_urlImage(), photos);
    EXPECT_EQ(record->sproobj_url(), keys);
    EXPECT_TRUE(photos->empty());
    EXPECT_TRUE(keys->empty());

    // clearData drops only the photographs.
    record->setSproobj_note("Gần chợ");
    // Pushing through the old pointer still reaches the record, because the list was never
    // replaced.
    keys->push_back("key-2");
    holder.clearData();
    EXPECT_TRUE(keys->empty());
    EXPECT_EQ(record->sproobj_note(), "Gần chợ");
}

// ==== The point-set answer ===================================================

TEST(ChamTapDiemModelTest, CountsAndTextsReadTheSameFromNumbersAndTexts) {
    // Each row is one answer and what the model must read from it. Counts become numbers and
    // tempId becomes text whichever way they were sent: "14" gives 14, and 987 gives "987". Null,
    // the text "<null>" and a missing key give 0 or "". The count is not taken from the list: a
    // listObj that is plain text leaves sltapdiem at 2 with no points. Of five list elements, the
    // 5, the "x" and the null are skipped, leaving 2. An answer that is itself an array reads as
    // an empty one.
    struct Case {
        const char* name;
        json answer;
        int64_t sltapdiem;
        int64_t slport;
        std::string tempId;
        std::string thuockhuvuc;
        size_t points;
    } cases[] = {
        {"numbers", {{"sltapdiem", 3}, {"slport", 14}, {"tempId", 987}, {"thuockhuvuc", "Trung Hòa"}}, 3, 14, "987",
         "Trung Hòa", 0},
        {"digit texts", {{"sltapdiem", "3"}, {"slport", "14"}, {"tempId", "987"}, {"thuockhuvuc", "Trung Hòa"}}, 3,
         14, "987", "Trung Hòa", 0},
        {"nulls", {{"sltapdiem", nullptr}, {"slport", nullptr}, {"tempId", nullptr}, {"thuockhuvuc", "<null>"},
                   {"listObj", nullptr}},
         0, 0, "", "", 0},
        {"missing", json::object(), 0, 0, "", "", 0},
        {"list not a list", {{"sltapdiem", 2}, {"listObj", "x"}}, 2, 0, "", "", 0},
        {"elements that are not objects",
         {{"slport", 1}, {"listObj", json::array({json{{"objectId", "1"}}, 5, "x", nullptr, json{{"objectId", "2"}}})}},
         0, 1, "", "", 2},
        {"not an object", json::array({1, 2}), 0, 0, "", "", 0},
    };
    for (const auto& c : cases) {
        // Puts the case name into any failure message, since all the cases share the same checks.
        SCOPED_TRACE(c.name);
        // A new model per case, so nothing read from one answer can show up in the next.
        ChamTapDiemModel model;
        // The parse returns the model itself, not a copy, so calls can be chained on it.
        EXPECT_EQ(&model.pasreDataWithDictionary(c.answer), &model);
        EXPECT_EQ(model.sltapdiem(), c.sltapdiem);
        EXPECT_EQ(model.slport(), c.slport);
        EXPECT_EQ(model.tempId(), c.tempId);
        EXPECT_EQ(model.thuockhuvuc(), c.thuockhuvuc);
        EXPECT_EQ(model.arrayListObject().size(), c.points);
    }
}

TEST(ChamTapDiemModelTest, PointSetsComeInTheAnswersOrderAndAnAnswerReplacesTheLastList) {
    // The three items differ in completeness: the first has every field, the second lacks its
    // port, and the third has a null name and the text "(null)" as port. Each still yields a
    // point.
    json answer = {{"sltapdiem", 3},
                   {"listObj",
                    {{{"objectId", "7001"}, {"name", "HNIP9001"}, {"type", "1"}, {"latlng", "21.01,105.80"}, {"port", 8}},
                     {{"objectId", "7002"}, {"name", "HNIP9002"}},
                     {{"objectId", "7003"}, {"name", nullptr}, {"port", "(null)"}}}}};
    ChamTapDiemModel model;
    model.pasreDataWithDictionary(answer);
    const auto& points = model.arrayListObject();
    // Stops the test if the size is wrong, because the lines below index up to points[2].
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0]->objectId(), "7001");
    EXPECT_EQ(points[0]->name(), "HNIP9001");
    EXPECT_EQ(points[0]->type(), "1");
    EXPECT_EQ(points[0]->latlng(), "21.01,105.80");
    // The port was sent as the number 8 and is kept as text.
    EXPECT_EQ(points[0]->port(), "8");
    EXPECT_EQ(points[1]->objectId(), "7002");
    EXPECT_EQ(points[1]->port(), "");
    EXPECT_EQ(points[2]->name(), "");
    EXPECT_EQ(points[2]->port(), "");

    // One item after three must leave a size of 1; appending would give 4. The innermost braces
    // make an object and the pair around them a one-element array, since the JSON library reads a
    // braced list of text-first pairs as an object.
    model.pasreDataWithDictionary({{"listObj", {{{"objectId", "8001"}}}}});
    // The list is asked for again, so the test does not rely on the earlier reference after a
    // second parse.
    ASSERT_EQ(model.arrayListObject().size(), 1u);
    EXPECT_EQ(model.arrayListObject()[0]->objectId(), "8001");
}

// A missing key and a null value differ for a single item: the missing port keeps "12", while the
// null name overwrites "old" with "". A point reused for another item would therefore carry over
// whatever that item leaves out.
TEST(ObjectCTDModelTest, AKeyTheItemLacksLeavesItsFieldAsItWas) {
    ObjectCTDModel point;
    // Filled beforehand, because on a new point an untouched field and an emptied one would look
    // alike.
    point.setPort("12");
    point.setName("old");
    EXPECT_EQ(&point.parseDataWithDictionary({{"objectId", 7001}, {"name", nullptr}}), &point);
    EXPECT_EQ(point.objectId(), "7001");
    EXPECT_EQ(point.name(), "");
    EXPECT_EQ(point.port(), "12");
}

}  // namespace
