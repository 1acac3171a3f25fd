// The outdoor checklist document: the upload body the last step posts and
// the detail document the hub reads back, and the holder's resets of the
// battery readings.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/hub/ChecklistCodec.h"
#include "checklists/hub/PopHolders.h"
#include "foundation/photos/PhotoRecords.h"

using nlohmann::json;

namespace {

// Exercises the outdoor document in memory, with holders made on the spot and no screen or
// backend. One test fills records and reads the upload body, one feeds a detail document in and
// reads the records, and one compares the two resets. In the body the steps travel as JSON text
// inside the checkListData string, so stepsOf has to parse twice: once for the envelope and once
// for that string.
json stepsOf(const std::string& body) { return json::parse(json::parse(body).at("checkListData").get<std::string>()); }

TEST(OutdoorDocumentTest, TheUploadBodyNumbersReadingsInListOrderAndHoldsStepSevenOnce) {
    OutdoorProxy run;
    run.setCheckListId("CL7");
    // Gives the texts their empty starting values, which a new holder does not have, and leaves
    // the checklist id set above in place.
    run.clearAllData();
    // The list position gives the number in the key: the first reading becomes thongSoDoKiemAccu1.
    // The blank third one is still written as " ", and no fourth key appears.
    run.ost6Record()->accu() = {"13.2", "12.8", " "};
    run.ost7Record()->setText("ost7_bdtd_dtd", "1");
    run.ost7Record()->setText("ost7_pKH24", "0");
    // A photograph already stored, so it enters the document as its link; its empty label is
    // written too and not left out.
    run.ost1Record()->url().push_back(ImageResult::parseDataWithImgLink("key-1", ""));
    auto body = json::parse(ChecklistCodec::of(run).uploadBody(run, "0"));
    EXPECT_EQ(body.at("checkListId"), "CL7");
    EXPECT_EQ(body.at("forceUpdate"), "0");
    auto steps = stepsOf(body.dump());
    EXPECT_EQ(steps.size(), 8u);
    const auto& six = steps.at("step6");
    EXPECT_EQ(six.at("thongSoDoKiemAccu1"), "13.2");
    EXPECT_EQ(six.at("thongSoDoKiemAccu2"), "12.8");
    EXPECT_EQ(six.at("thongSoDoKiemAccu3"), " ");
    EXPECT_FALSE(six.contains("thongSoDoKiemAccu4"));
    EXPECT_FALSE(six.contains("keAccu"));
    EXPECT_EQ(six.at("title"), "Đo kiểm, vệ sinh accu");
    const auto& seven = steps.at("step7");
    const std::vector<std::string> keys = {"loCapNhapDai",          "coDinhCapChacChan",   "ocVitCoDinhCoupler",
                                           "bitKinCouplerChuaSuDung", "kiemTraDayNhayQuang", "nhanDayNhayQuang",
                                           "cauDaoDaoRelayOCam",    "bangTiepDiaDayTiepDia", "cbAC",
                                           "dayDien",               "kiemTraRoRiDien",     "phienKH24",
                                           "dayDauNhayMDF"};
    // 13 + 3 = 16. Checking the size as well as each key catches an extra key, which the loop
    // below would miss.
    EXPECT_EQ(seven.size(), keys.size() + 3) << "thirteen keys, title, ghiChu and hinhAnh";
    for (const auto& key : keys) EXPECT_TRUE(seven.contains(key)) << key;
    EXPECT_EQ(seven.at("bangTiepDiaDayTiepDia"), "1");
    EXPECT_EQ(seven.at("phienKH24"), "0");
    EXPECT_EQ(steps.at("step1").at("hinhAnh"), json::parse(R"([{"link":"key-1","label":""}])"));
    EXPECT_EQ(steps.at("step4").at("title"), "Vệ sinh");
    // A step nobody filled in is still sent, with its title, an empty note and an empty photograph
    // list.
    EXPECT_EQ(steps.at("step8"), json::parse(R"json({"title":"Các công việc khác (nếu có)","ghiChu":"","hinhAnh":[]})json"));
}

TEST(OutdoorDocumentTest, TheDetailReaderTakesReadingsUpToTwentyFourAndClosesGaps) {
    OutdoorProxy run;
    run.clearAllData();
    // Readings 2 and 5 are in range with gaps around them, and 25 lies just past the last number
    // read.
    json detail = {{"step6",
                    {{"voBinh", "1"},
                     {"thongSoDoKiemAccu2", "13.1"},
                     {"thongSoDoKiemAccu5", "12.9"},
                     {"thongSoDoKiemAccu25", "11.0"}}},
                   {"step1", {{"oKhoaSL", "3"}, {"oKhoaTT", "1"}}}};
    ChecklistCodec::of(run).readDetail(run, detail);
    // The original numbers are lost: what came in as reading 5 is now second in the list and would
    // be uploaded as thongSoDoKiemAccu2.
    EXPECT_EQ(run.ost6Record()->accu(), (std::vector<std::string>{"13.1", "12.9"}));
    EXPECT_EQ(run.ost6Record()->text("ost6_vb"), "1");
    EXPECT_EQ(run.ost1Record()->text("ost1_okt_value"), "3");
    EXPECT_EQ(run.ost1Record()->text("ost1_okt_status"), "1");
}

TEST(OutdoorDocumentTest, BothResetsEmptyTheReadingsAndOnlyTheFullOneTheTexts) {
    OutdoorProxy run;
    auto six = run.ost6Record();
    EXPECT_FALSE(six->hasValue("ost6_vb")) << "texts have no value before the first opening";
    // Each round fills the record again before its reset, so the second does not rest on what the
    // first left behind.
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        six->setText("ost6_vb", "1");
        six->accu() = {"13"};
        // The url list takes plain strings as well as stored photograph objects, and a reset must
        // drop both kinds.
        six->url().push_back(std::string("http://x/1.jpg"));
        if (full)
            run.clearAllData();
        else
            run.clearData();
        EXPECT_TRUE(six->accu().empty());
        EXPECT_TRUE(six->url().empty());
        EXPECT_EQ(six->text("ost6_vb"), full ? "" : "1");
        // The pointer was taken before any reset. Since it stays the same object, code holding a
        // record across a reset still sees the current values.
        EXPECT_EQ(run.ost6Record(), six) << "records are never replaced";
    }
}

}  // namespace
