// The rating document: read into the rating state and written back.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/photos/PhotoRecords.h"
#include "star_rating/StarPopRateProxy.h"
#include "star_rating/StarRatingDocument.h"
#include "tests/star_rating/StarTestSupport.h"

using nlohmann::json;

namespace {

class StarRatingDocumentTest : public StarTest {};

// A stored photograph as the document holds it: an array with one object of link and label. The
// innermost pairs need their own enclosing braces; without them json::array would make two small
// arrays instead of one object.
json storedStarImage(const std::string& key) { return json::array({{{"link", key}, {"label", "danhgia"}}}); }

}  // namespace

TEST_F(StarRatingDocumentTest, ADocumentReadAndWrittenBackKeepsItsValuesAndForms) {
    // C2 has numbers and a null where other criteria carry text, and C3 has no "images" key at
    // all. Reading must accept these forms, and writing must bring them to a single one.
    json numeric = startest::criterion("C2", "0", "0", storedStarImage("key-2"));
    numeric["score"] = 5;
    numeric["score_high"] = 10;
    numeric["comment"] = nullptr;
    json noImages = startest::criterion("C3", "50", "1");
    noImages.erase("images");
    json document = startest::rating("SP-1", {startest::criterion("C1", "50", "1"), numeric, noImages},
                                     {startest::criterion("C4", "100", "1"), startest::criterion("C5", "0", "0",
                                                                                                  storedStarImage("key-5"))});
    auto proxy = state();
    StarRatingDocument::read(*proxy, document);
    // All five step scores are set by hand, so the total does not depend on what reading worked
    // out: 400 + 79 + 0 + 0 + 0 gives the "479" expected below.
    proxy->setScoreStep(1, 400);
    proxy->setScoreStep(5, 79);
    proxy->setScoreStep(2, 0);
    proxy->setScoreStep(3, 0);
    proxy->setScoreStep(4, 0);

    json written = json::parse(StarRatingDocument::createJSON(*proxy));
    ASSERT_TRUE(written.contains("data"));
    const json& rating = written["data"];
    // The header and the criteria follow different rules: a header number or null is written back
    // in its own type, while in a criterion the number 5 becomes "5" and a null comment becomes
    // "".
    EXPECT_EQ(rating["checklistid"], 9001) << "a header number stays a number";
    EXPECT_TRUE(rating["updateby"].is_null());
    EXPECT_EQ(rating["code"], "SP-1");
    EXPECT_EQ(rating["totalScore"], "479");

    // Step 1 is nested: its data is a list of groups, each with a SubTitle and its criteria under
    // data1. Step 4 below has its criteria directly in data.
    const json& criteria = rating["data"]["step1"]["data"][0]["data1"];
    EXPECT_EQ(rating["data"]["step1"]["title"], "I. Bên ngoài POP:");
    EXPECT_EQ(rating["data"]["step1"]["data"][0]["SubTitle"], "Nhóm 1");
    EXPECT_EQ(criteria[1]["score"], "5") << "a criterion number is written as its text";
    EXPECT_EQ(criteria[1]["score_high"], "10");
    EXPECT_EQ(criteria[1]["comment"], "");
    EXPECT_EQ(criteria[1]["images"], storedStarImage("key-2"));
    EXPECT_EQ(criteria[2]["images"], json::array()) << "a missing list of photographs is an empty one";

    const json& step4 = rating["data"]["step4"];
    EXPECT_EQ(step4["title"], "III. Cấu hình, firmware, CSDL core kênh ring");
    ASSERT_EQ(step4["data"].size(), 2u) << "step 4 is one flat list";
    EXPECT_EQ(step4["data"][1]["id"], "C5");
    EXPECT_FALSE(step4["data"][1].contains("SubTitle"));

    const json& step5 = rating["data"]["step5"]["data"];
    ASSERT_EQ(step5.size(), 3u);
    // Items of step 5 are written without an "images" key, unlike criteria without photographs,
    // which get an empty array. The free-text item in the third group is reduced to id, title and
    // comment, with no scores.
    EXPECT_FALSE(step5[0]["data1"][0].contains("images"));
    EXPECT_EQ(step5[0]["data1"][0]["score_low"], "-10");
    EXPECT_EQ(step5[2]["data1"][0], (json{{"id", "F1"}, {"title", "Ghi chú"}, {"comment", ""}}));

    // The form of step 6 when the document brought no remarks. Note that createDate is the text
    // "null", not a JSON null.
    EXPECT_EQ(rating["data"]["step6"], (json{{"title", "V. Ý kiến của nhân viên quan sát"},
                                             {"comment", ""},
                                             {"confirmed", "0"},
                                             {"createDate", "null"}}));
}

TEST_F(StarRatingDocumentTest, ReadingBuildsTheGroupsAndFlagsOfEachStep) {
    // Only two of the keys of step 6 are given, to show further down that reading keeps the object
    // exactly as it came and fills in nothing.
    json step6 = {{"comment", "Đúng"}, {"confirmed", "2"}};
    auto proxy = state();
    StarRatingDocument::read(*proxy, startest::rating("SP-1", {startest::criterion("C1", "50", "1")}, {}, step6));
    ASSERT_EQ(proxy->resultArrDataStep1().size(), 1u);
    // The flag of a group starts as false in step 1 and as true in the three groups of step 5.
    EXPECT_EQ(proxy->resultArrDataStep1()[0]->arrayForBoolStatus(), std::vector<bool>{false});
    ASSERT_EQ(proxy->resultArrDataStep4().size(), 1u) << "step 4 is one group even without criteria";
    EXPECT_EQ(proxy->resultArrDataStep4()[0]->title(), "");
    EXPECT_TRUE(proxy->resultArrDataStep4()[0]->children().empty());
    const auto& step5 = proxy->resultArrDataStep5();
    ASSERT_EQ(step5.size(), 3u);
    for (const auto& group : step5) EXPECT_EQ(group->arrayForBoolStatus(), std::vector<bool>{true});
    EXPECT_EQ(step5[0]->children()[0]->score_low(), "-10");
    EXPECT_EQ(step5[2]->children()[0]->comment(), "");
    EXPECT_EQ(step5[2]->children()[0]->score_low(), "") << "a free-text item carries no scores";
    EXPECT_EQ(proxy->dictStep6(), step6);
    EXPECT_EQ(proxy->code(), "SP-1");
}

TEST_F(StarRatingDocumentTest, ThePhotoSlotsAreWrittenAsLinkAndLabel) {
    auto proxy = state();
    // Three criteria for the three kinds of slot tried here: a record with a link, a record
    // without one, and a null slot.
    StarRatingDocument::read(*proxy, startest::rating("SP-1", {startest::criterion("C1", "0", "0"),
                                                               startest::criterion("C2", "50", "1"),
                                                               startest::criterion("C3", "0", "0")}));
    auto& children = proxy->resultArrDataStep1()[0]->children();
    auto filed = std::make_shared<LinkImageModel>();
    filed->setLink("key-1");
    filed->setTitle("danhgia");
    children[0]->setPhotoSlot(StarPhotoSlot::stored(filed));
    // A record with a label but no link. It is still written as an entry, with "" as its link,
    // whereas the null slot of the third criterion gives an empty array.
    auto placeholder = std::make_shared<LinkImageModel>();
    placeholder->setTitle("danhgia");
    children[1]->setPhotoSlot(StarPhotoSlot::stored(placeholder));
    children[2]->setPhotoSlot(StarPhotoSlot::null());
    json criteria = json::parse(StarRatingDocument::createJSON(*proxy))["data"]["data"]["step1"]["data"][0]["data1"];
    EXPECT_EQ(criteria[0]["images"], storedStarImage("key-1"));
    EXPECT_EQ(criteria[1]["images"], storedStarImage(""));
    EXPECT_EQ(criteria[2]["images"], json::array());
}

TEST(StarRatingDocumentNumbers, TotalsAreWrittenWithoutDecimals) {
    // The total is held as a floating-point number but goes into the document as text, so 479.0
    // must not come out as "479.0". The sign of a negative total is kept.
    EXPECT_EQ(StarRatingDocument::wholeNumber(479.0), "479");
    EXPECT_EQ(StarRatingDocument::wholeNumber(-7), "-7");
    EXPECT_EQ(StarRatingDocument::wholeNumber(0), "0");
}
