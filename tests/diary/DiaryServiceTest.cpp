// The diary's records and its six operations on the wire: addresses, bodies,
// how answers are read and how each call ends.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "diary/DiaryRecords.h"
#include "diary/ObjectProxyDiary.h"
#include "foundation/utilities/DatetimeConvert.h"
#include "platform/core/Dispatch.h"
#include "tests/diary/DiaryTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;
using namespace diarytest;

namespace {

struct Outcome {
    int completions = 0;
    int errors = 0;
    std::string code;
    std::string message;
    std::string errorDomain;
    long errorCode = 0;
    std::string errorText;
    std::optional<std::vector<std::shared_ptr<ItemRecord>>> items;
    std::optional<std::vector<std::shared_ptr<DiaryRecord>>> entries;
};

class DiaryServiceTest : public DiaryTest {
protected:
    std::shared_ptr<ObjectProxyDiary> proxy() const { return ObjectProxyDiary::shared(); }
    template <class List>
    auto listInto(Outcome& out, std::optional<List> Outcome::*field) {
        return [&out, field](const std::optional<List>& list, const std::string& code, const std::string& message) {
            ++out.completions;
            out.code = code;
            out.message = message;
            out.*field = list;
        };
    }
    auto statusInto(Outcome& out) {
        return [&out](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            ++out.completions;
            out.code = code;
            out.message = message;
        };
    }
    auto errorInto(Outcome& out) {
        return [&out](const NSError& error) {
            ++out.errors;
            out.errorDomain = error.domain;
            out.errorCode = error.code;
            out.errorText = error.localizedDescription();
        };
    }
    void finish(const Outcome& out) {
        testenv::pumpUntil([&] { return out.completions + out.errors > 0; });
        testenv::settle();
    }
    Outcome entries(const std::string& pop = "HNI-POP-01") {
        Outcome out;
        proxy()->getDiaryByPOP(pop, listInto(out, &Outcome::entries), errorInto(out));
        finish(out);
        return out;
    }
    Outcome update(const std::string& body) {
        Outcome out;
        proxy()->updatePOPDiary(body, statusInto(out), errorInto(out));
        finish(out);
        return out;
    }
};

}  // namespace

TEST_F(DiaryServiceTest, CreateDateGivesTheFiveDerivedFields) {
    DiaryRecord diary;
    diary.setD_createDate("2019-03-07 08:15:42");
    diary.deriveDateFields();
    EXPECT_EQ(diary.d_date(), "2019-03-07");
    EXPECT_EQ(diary.d_hour(), "08:15");
    EXPECT_EQ(diary.d_day(), "07");
    EXPECT_EQ(diary.d_month(), "03");
    EXPECT_EQ(diary.d_year(), "2019");
    EXPECT_EQ(diary.d_nameDay(), "Thứ năm");
    // Today's date, as GMT has it, is "Hôm nay".
    std::string gmtToday = DateFormatter("yyyy-MM-dd", DateFormatter::Zone::GMT).stringFromDate(Clock::wallTime());
    diary.setD_createDate(gmtToday + " 10:00:00");
    diary.deriveDateFields();
    EXPECT_EQ(diary.d_nameDay(), "Hôm nay");
}

TEST_F(DiaryServiceTest, ACreateDateNotOfTheFullFormLeavesTheDerivedFieldsEmpty) {
    for (const char* created : {"2019-03-07", "", "2019-03-07T08:15:42", "07-03-2019 08:15:42", "2019-03-07 08:15"}) {
        SCOPED_TRACE(created);
        DiaryRecord diary;
        diary.setD_createDate("2019-01-01 00:00:00");
        diary.deriveDateFields();
        diary.setD_createDate(created);
        diary.deriveDateFields();
        for (const auto& field : {diary.d_date(), diary.d_hour(), diary.d_day(), diary.d_month(), diary.d_year(),
                                  diary.d_nameDay()})
            EXPECT_EQ(field, "");
    }
}

TEST_F(DiaryServiceTest, ContentThatIsMissingEmptyOrNoJSONObjectIsEmpty) {
    for (const json& value : {json(), json(""), json("không phải JSON"), json("[1,2]"), json(5)}) {
        SCOPED_TRACE(value.dump());
        auto data = ObjectProxyDiary::parseDiaryData(value);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->data_mota(), "");
        EXPECT_EQ(data->data_tanggiamvattu_tt(), "");
        EXPECT_TRUE(data->data_arrPartner().empty());
    }
    auto data = ObjectProxyDiary::parseDiaryData(json(content("1", "0", {{"An", "KT"}, {"Bình", "BT"}}).dump()));
    EXPECT_EQ(data->data_tanggiamvattu_tt(), "1");
    EXPECT_EQ(data->data_mucdichvaopop(), "Mở cửa");
    ASSERT_EQ(data->data_arrPartner().size(), 2u);
    EXPECT_EQ(data->data_arrPartner()[1]->p_ten(), "Bình");
    EXPECT_EQ(data->data_arrPartner()[1]->p_donvi(), "BT");
    EXPECT_EQ(ObjectProxyDiary::stringToDict("[]"), std::nullopt);
    EXPECT_EQ(ObjectProxyDiary::stringToDict(R"({"a":1})"), json({{"a", 1}}));
}

TEST_F(DiaryServiceTest, TheEntryListReadsEachEntryAndGoesOnPastABadOne) {
    backend.onGetPrefix("/DoriDararid.svc/MapGetDiaryByPOP/",
                        answer(json::array({entry(9001, "2019-03-07 08:15:42", content("1", "0", {{"An", "KT"}})),
                                            entry("9002", "2019-03-07", ""), entry(9003, "", json())}),
                               0));
    auto out = entries();
    ASSERT_EQ(out.completions, 1);
    EXPECT_EQ(out.code, "0");  // the number 0 counts as "0"
    ASSERT_TRUE(out.entries);
    ASSERT_EQ(out.entries->size(), 3u);
    const auto& first = *(*out.entries)[0];
    EXPECT_EQ(first.d_Id(), "9001");
    EXPECT_EQ(first.d_branchId(), "101");
    EXPECT_EQ(first.d_createBy(), "tech01");
    EXPECT_EQ(first.d_popName(), "HNI-POP-01");
    EXPECT_EQ(first.d_day(), "07");
    ASSERT_EQ(first.d_data()->data_arrPartner().size(), 1u);
    EXPECT_EQ((*out.entries)[1]->d_date(), "");
    EXPECT_EQ((*out.entries)[1]->d_data()->data_mota(), "");
    EXPECT_EQ((*out.entries)[2]->d_data()->data_mucdichvaopop(), "");
}

TEST_F(DiaryServiceTest, CodeZeroWithoutResultGivesAnEmptyListAndAnotherCodeNone) {
    backend.onGetPrefix("/DoriDararid.svc/MapGetDiaryByPOP/", {answer(json()), answer(json::array(), "2", "Lỗi dữ liệu")});
    auto empty = entries();
    ASSERT_TRUE(empty.entries);
    EXPECT_TRUE(empty.entries->empty());
    auto refused = entries();
    EXPECT_EQ(refused.completions, 1);
    EXPECT_FALSE(refused.entries);
    EXPECT_EQ(refused.code, "2");
    EXPECT_EQ(refused.message, "Lỗi dữ liệu");
}

TEST_F(DiaryServiceTest, EveryOperationsAddressKeepsEachArgumentInOneSegment) {
    backend.onGetPrefix("/DoriDararid.svc/Map", answer(items({{"1", "A"}})));
    backend.on("POST", "/DoriDararid.svc/MapUpdatePOPDiary", answer(json()));
    backend.on("POST", "/DoriDararid.svc/MapDeletePOPDiary", answer(json()));
    struct Case {
        const char* name;
        std::function<void(Outcome&)> call;
        const char* method;
        std::vector<std::string> segments;
    };
    const std::string keyword = "Cột 1/A";
    const Case cases[] = {
        {"regions", [&](Outcome& o) { proxy()->getRegionByUser(listInto(o, &Outcome::items), errorInto(o)); }, "GET",
         {"DoriDararid.svc", "MapGetRegionByUser"}},
        {"branches",
         [&](Outcome& o) { proxy()->getBranchByRegion("1", listInto(o, &Outcome::items), errorInto(o)); }, "GET",
         {"DoriDararid.svc", "MapGetBranchByRegion", "1"}},
        {"POPs",
         [&](Outcome& o) { proxy()->getPOPByBranch("101", keyword, listInto(o, &Outcome::items), errorInto(o)); },
         "GET", {"DoriDararid.svc", "MapGetPOPByBranch", "101", "Cột 1/A"}},
        {"entries",
         [&](Outcome& o) { proxy()->getDiaryByPOP("POP 1/B", listInto(o, &Outcome::entries), errorInto(o)); }, "GET",
         {"DoriDararid.svc", "MapGetDiaryByPOP", "POP 1/B"}},
        {"save", [&](Outcome& o) { proxy()->updatePOPDiary("{}", statusInto(o), errorInto(o)); }, "POST",
         {"DoriDararid.svc", "MapUpdatePOPDiary"}},
        {"delete", [&](Outcome& o) { proxy()->deletePOPDiary("9001", statusInto(o), errorInto(o)); }, "POST",
         {"DoriDararid.svc", "MapDeletePOPDiary"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        Outcome out;
        c.call(out);
        finish(out);
        EXPECT_EQ(out.completions, 1);
        auto request = backend.lastRequest();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.segments(), c.segments);
        EXPECT_EQ(request.header("Content-Type"), "application/json");
    }
}

// Blanks and Vietnamese letters travel percent-encoded.
TEST_F(DiaryServiceTest, TheKeywordIsPercentEncodedInTheAddress) {
    backend.onGetPrefix("/DoriDararid.svc/MapGetPOPByBranch/", answer(items({})));
    Outcome out;
    proxy()->getPOPByBranch("101", "Cột 1/A", listInto(out, &Outcome::items), errorInto(out));
    finish(out);
    EXPECT_EQ(backend.lastRequest().rawPath, "/DoriDararid.svc/MapGetPOPByBranch/101/C%E1%BB%99t%201%2FA");
}

TEST_F(DiaryServiceTest, AStoredEntrySavedAgainIsWrittenAsItWasRead) {
    backend.onGetPrefix("/DoriDararid.svc/MapGetDiaryByPOP/",
                        answer(json::array({entry(9001, "2019-03-07 08:15:42",
                                                  R"({"tanggiamvattu_tt":"1","mota":"Kiểm tra",
                                                      "nguoidicung":[{"ten":"An","donvi":"KT"},{"ten":"Bình","donvi":"BT"}]})")})));
    backend.on("POST", "/DoriDararid.svc/MapUpdatePOPDiary", answer(json(), "5", "Không lưu được"));
    auto read = entries();
    ASSERT_TRUE(read.entries && read.entries->size() == 1);
    auto out = update(DiaryJSON::entryBody(*(*read.entries)[0]));
    // Another code reaches the completion as "0" would, but for the code.
    EXPECT_EQ(out.completions, 1);
    EXPECT_EQ(out.code, "5");
    EXPECT_EQ(out.message, "Không lưu được");
    json body = json::parse(backend.lastRequest().body);
    EXPECT_EQ(body["diaryId"], json(9001));
    EXPECT_EQ(body["branchId"], json(101));
    EXPECT_EQ(body["popName"], "HNI-POP-01");
    ASSERT_TRUE(body["data"].is_string());
    json data = json::parse(body["data"].get<std::string>());
    EXPECT_EQ(data, (json{{"tanggiamvattu_tt", "1"},
                          {"tanggiamvattu_nd", ""},
                          {"thaydoitrongpop_tt", ""},
                          {"thaydoitrongpop_nd", ""},
                          {"mucdichvaopop", ""},
                          {"mota", "Kiểm tra"},
                          {"nguoidicung", json::array({{{"ten", "An"}, {"donvi", "KT"}}, {{"ten", "Bình"}, {"donvi", "BT"}}})}}));
}

TEST_F(DiaryServiceTest, TheDeleteBodyCarriesTheIdInTheKindItWasRead) {
    backend.on("POST", "/DoriDararid.svc/MapDeletePOPDiary", answer(json(), "1", "Không thể xoá"));
    DiaryRecord stored;
    stored.setD_Id("9001");
    stored.setD_IdValue(9001);
    Outcome out;
    proxy()->deletePOPDiary(stored, statusInto(out), errorInto(out));
    finish(out);
    EXPECT_EQ(json::parse(backend.lastRequest().body), (json{{"diaryId", 9001}}));
    EXPECT_EQ(out.code, "1");
    Outcome text;
    proxy()->deletePOPDiary("9002", statusInto(text), errorInto(text));
    finish(text);
    EXPECT_EQ(json::parse(backend.lastRequest().body), (json{{"diaryId", "9002"}}));
}

TEST_F(DiaryServiceTest, EveryCallEndsInOneCallback) {
    struct Case {
        const char* name;
        FakeResponse response;
        int completions;
        std::string domain;
        long code;
    };
    const Case cases[] = {
        {"no envelope", FakeResponse::json(R"({"other": 1})"), 0, NoAnswerErrorDomain, NoAnswerErrorCode},
        {"not JSON", FakeResponse::text("<html>busy</html>"), 0, NoAnswerErrorDomain, NoAnswerErrorCode},
        {"HTTP 500", FakeResponse::withStatus(500), 0, "HTTPDOMAIN", 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.onGetPrefix("/DoriDararid.svc/MapGetRegionByUser", c.response);
        backend.on("POST", "/DoriDararid.svc/MapUpdatePOPDiary", c.response);
        Outcome regions;
        proxy()->getRegionByUser(listInto(regions, &Outcome::items), errorInto(regions));
        finish(regions);
        auto saved = update("{}");
        for (const Outcome* out : {&regions, &saved}) {
            EXPECT_EQ(out->completions, c.completions);
            EXPECT_EQ(out->errors, 1);
            EXPECT_EQ(out->errorDomain, c.domain);
            EXPECT_EQ(out->errorCode, c.code);
        }
    }
}
