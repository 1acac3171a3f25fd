// The records of the server-defined checklists and of the detail answer.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/helper/VeveHelper.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"

using nlohmann::json;

namespace {

// The id is also the tail of the title, so id "1" gives "Tiêu chí 1", which the read-back test
// compares. Each criterion carries one stored image with link "k1", letting a test follow a link
// from the step down to its image.
json criterion(const std::string& id, const std::string& status) {
    return {{"id", id},     {"title", "Tiêu chí " + id}, {"status", status},
            {"note", ""},   {"type", "1"},               {"disable", "0"},
            {"images", {{{"name", "a"}, {"label", "l1"}, {"link", "k1"}}}}};
}

// The three steps differ in their "data1": two criteria, an empty array, and no such key. Keep the
// last two apart, since StepsAndCriteria expects an empty list for the second step and an unset
// one for the third.
json checklistJson() {
    return {{"title", "Tủ cáp"},
            {"data",
             {{{"SubTitle", "Vỏ tủ"}, {"data1", {criterion("1", "1"), criterion("2", "0")}}},
              {{"SubTitle", "Không tiêu chí"}, {"data1", json::array()}},
              {{"SubTitle", "Không data1"}}}}};
}

}  // namespace

TEST(NgoaiViRecordsTest, PolygonTexts) {
    // A text is split at the semicolons and each point keeps its parentheses: "(1,2);(3,4)" gives
    // "(1,2)" and "(3,4)". The empty text and the three spellings of null give no points, not one
    // point holding that text.
    struct Case {
        std::string text;
        std::vector<std::string> points;
    } cases[] = {
        {"(1,2);(3,4)", {"(1,2)", "(3,4)"}},
        {"", {}},
        {"NULL", {}},
        {"(Null)", {}},
        {"<null>", {}},
        {"(1,2)", {"(1,2)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(NgoaiViMapModel::polyGonsArrayList(c.text), c.points) << c.text;
}

TEST(NgoaiViRecordsTest, TheDetailAnswerReadsTheSameForEveryTypeAndSurvivesBadParts) {
    // The points arrive as JSON text with a line break between the two elements, and both must be
    // read. One location has parentheses and the other has none; the bare one comes back
    // unchanged.
    std::string points = "[{\"id\":\"p1\",\"latlng\":\"(21.1,105.8)\",\"code\":\"C1\",\"status\":\"0\",\"type\":\"cap\","
                         "\"name\":\"P-01\"},\r\n{\"id\":\"p2\",\"latlng\":\"21.2,105.9\",\"code\":\"C2\",\"status\":"
                         "\"1\",\"type\":\"cap\",\"name\":\"P-02\"}]";
    // "checkins" and "data" hold JSON as strings inside the outer JSON, hence the dump() here.
    // Nesting the checklist as an object would test a different form of answer.
    json answer = {{"checkListId", "CL1"}, {"createBy", "demo"},        {"id", "77"},
                   {"status", "0"},        {"polygons", "(1,2);(3,4)"}, {"checkins", points},
                   {"data", checklistJson().dump()}};
    auto cabinet = ResultReponse::parseModel(answer, "tucap");
    auto manhole = ResultReponse::parseModel(answer, "hambe");
    for (const auto& read : {cabinet, manhole}) {
        // ASSERT rather than EXPECT, because the lines below dereference the record and a null one
        // would crash the run.
        ASSERT_TRUE(read);
        EXPECT_EQ(read->checkListId(), "CL1");
        EXPECT_EQ(read->_ID(), "77");
        EXPECT_EQ(read->status(), "0");
        EXPECT_EQ(read->mapModel()->polyGonsArrayList(), (std::vector<std::string>{"(1,2)", "(3,4)"}));
        ASSERT_EQ(read->mapModel()->arrListObject().size(), 2u);
        EXPECT_EQ(read->mapModel()->arrListObject()[1]->idObject(), "p2");
        EXPECT_EQ(read->mapModel()->arrListObject()[1]->location(), "21.2,105.9");
        ASSERT_TRUE(read->data());
        EXPECT_EQ(read->data()->title(), "Tủ cáp");
        // The points in the "checkins" text are found through mapModel()->arrListObject(), while
        // the record's own checkins() stays empty.
        EXPECT_TRUE(read->checkins().empty());
    }

    // Three parts go bad at once: text that is not JSON, an empty point list and a missing key.
    // Each costs its own part, while the record still exists and keeps its ids.
    answer["data"] = "{not json";
    answer["checkins"] = "[]";
    answer.erase("polygons");
    auto broken = ResultReponse::parseModel(answer, "cap");
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->data());
    EXPECT_EQ(broken->checkListId(), "CL1");
    EXPECT_EQ(broken->_ID(), "77");
    EXPECT_TRUE(broken->mapModel()->polyGonsArrayList().empty());
    EXPECT_TRUE(broken->mapModel()->arrListObject().empty());
    // A null answer yields no record at all, unlike the damaged answer above, so callers have to
    // check the pointer first.
    EXPECT_FALSE(ResultReponse::parseModel(nullptr, "cap"));
}

TEST(NgoaiViRecordsTest, StepsAndCriteria) {
    auto checklist = PeripheralMaintenanceReponse::parseModel(checklistJson());
    ASSERT_TRUE(checklist && checklist->data());
    ASSERT_EQ(checklist->data()->size(), 3u);
    // Steps are counted from 1: step(1) is data[0], and step(4) lies past the three steps and
    // gives null.
    auto first = checklist->step(1);
    EXPECT_EQ(first->SubTitle(), "Vỏ tủ");
    ASSERT_EQ(first->data1()->size(), 2u);
    // The first criterion has status "1" and the second "0", and imgShow follows that: true for
    // the first, false for the second.
    auto passed = (*first->data1())[0], failed = (*first->data1())[1];
    EXPECT_TRUE(passed->imgShow());
    EXPECT_FALSE(failed->imgShow());
    EXPECT_FALSE(failed->fullTitle());
    ASSERT_EQ(passed->images().size(), 1u);
    // std::get throws if the entry holds another alternative, so this line also checks that an
    // image read from JSON is held as an ImageInfoModel and not as a new photograph.
    EXPECT_EQ(std::get<std::shared_ptr<ImageInfoModel>>(passed->images()[0])->link(), "k1");
    EXPECT_TRUE(checklist->step(2)->data1() && checklist->step(2)->data1()->empty());
    EXPECT_FALSE(checklist->step(3)->data1());
    EXPECT_FALSE(checklist->step(4));
    EXPECT_FALSE(PeripheralMaintenanceReponse::parseModel(nullptr));
}

TEST(NgoaiViRecordsTest, AChecklistWrittenByReflectionReadsBack) {
    auto checklist = PeripheralMaintenanceReponse::parseModel(checklistJson());
    // These two are set on the record after parsing. The point status is written out with the rest
    // but is not taken back when the text is read, so the second record has "" again.
    checklist->setPointStatus("0");
    checklist->setPointObjectID("p1");
    (*checklist->step(1)->data1())[0]->setNote("đã kiểm tra");
    json written = VeveHelper::dictionaryWithPropertiesOfObject(*checklist);
    EXPECT_EQ(written["pointStatus"], "0");
    EXPECT_EQ(written["data"][0]["data1"][0]["images"][0]["link"], "k1");

    // Going through dump() and parse() makes the second record depend on the text alone, with
    // nothing shared with the first.
    auto again = PeripheralMaintenanceReponse::parseModel(json::parse(written.dump()));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->title(), "Tủ cáp");
    EXPECT_EQ(again->pointStatus(), "");
    ASSERT_EQ(again->data()->size(), 3u);
    auto criterionBack = (*again->step(1)->data1())[0];
    EXPECT_EQ(criterionBack->note(), "đã kiểm tra");
    EXPECT_EQ(criterionBack->title(), "Tiêu chí 1");
    EXPECT_EQ((*again->step(1)->data1())[1]->status(), "0");
    EXPECT_TRUE(again->step(2)->data1()->empty());
}
