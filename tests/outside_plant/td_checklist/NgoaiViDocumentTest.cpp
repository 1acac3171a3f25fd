// The TD-point checklist's holder and documents: the upload forms by builder
// and mode, both stored forms, the detail reader and both stored readers.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/Crypto.h"
#include "outside_plant/td_checklist/NgoaiViDocument.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"

using nlohmann::json;
using NgoaiViDocument::Envelope;
using NgoaiViDocument::StoredForm;

namespace {

// The keys are sorted, so the expected lists in the tests have to be written in alphabetical
// order.
std::vector<std::string> keysOf(const json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Only the raw bytes are set, with no decoded image. They need not be a real picture, because the
// documents just encode them as base64.
std::shared_ptr<PhotoUpload> newPhoto(const std::string& name, const std::string& label, std::vector<uint8_t> bytes) {
    auto p = std::make_shared<PhotoUpload>();
    p->setName(name);
    p->setLabel(label);
    p->setDataImage(std::move(bytes));
    return p;
}

class NgoaiViDocumentTest : public ::testing::Test {
protected:
    // The registry is reset before the holder is fetched, so no test sees another's answers.
    // Clearing then gives the step fields an empty value, which is not the same as never having
    // been set. The slash in the name is there on purpose, as one form rewrites it.
    void SetUp() override {
        ShareData::resetForTesting();
        holder = ShareData::instance()->ngoaiViProxy();
        holder->clearAllData();
        holder->setCheckListName("TD/HNI-01");
        holder->setCabtype("2");
    }
    // Parses the outer form only. The steps inside it are a JSON string of their own, which the
    // tests parse a second time.
    json upload(Envelope envelope) { return json::parse(NgoaiViDocument::uploadForm(*holder, envelope, "77")); }

    // Has to be fetched again after each reset of the registry, as the tests that reset it do.
    std::shared_ptr<NgoaiViProxy> holder;
};

}  // namespace

TEST_F(NgoaiViDocumentTest, EnvelopesByBuilderAndMode) {
    struct Case {
        const char* name;
        Envelope envelope;
        // Tells a code that was never set from one set to an empty string. The inspection form
        // leaves `maintenanceCode` out in the first case and writes it in the second.
        bool setCode;
        std::vector<std::string> keys;
    } cases[] = {
        {"maintenance list", Envelope::maintenanceList, true, {"checkListData", "checkListId"}},
        {"maintenance end step", Envelope::maintenanceStep, true,
         {"checkListData", "checkListId", "maintenanceCode", "tdName"}},
        {"inspection, code never set", Envelope::inspection, false, {"checkListData", "checkListId", "tdName"}},
        {"inspection, empty code", Envelope::inspection, true,
         {"checkListData", "checkListId", "maintenanceCode", "tdName"}},
        {"ad hoc", Envelope::adHoc, false, {"cabtype", "data", "name"}},
        {"another mode", Envelope::none, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new holder, because a code set by an earlier case would
        // otherwise still count as set.
        ShareData::resetForTesting();
        holder = ShareData::instance()->ngoaiViProxy();
        holder->setCheckListName("A/B");
        holder->setCabtype("2");
        if (c.setCode) holder->setMaintainCode("");
        json body = upload(c.envelope);
        EXPECT_EQ(keysOf(body), c.keys);
        if (c.envelope == Envelope::adHoc) {
            // The ad hoc form writes the name "A/B" as "A@B". The forms that carry `tdName` keep
            // the slash, as checked further down.
            EXPECT_EQ(body["name"], "A@B");
            EXPECT_EQ(body["cabtype"], "2");
            EXPECT_TRUE(json::parse(body["data"].get<std::string>()).contains("step12"));
        } else if (body.contains("checkListData")) {
            EXPECT_EQ(body["checkListId"], "77");
            EXPECT_TRUE(json::parse(body["checkListData"].get<std::string>()).contains("step1"));
        }
        if (body.contains("tdName")) {
            EXPECT_EQ(body["tdName"], "A/B");
        }
    }
    // The same mode can lead to different forms: "BTNV" gives none at the end step but the ad hoc
    // form from the inspection list. The two functions cannot be swapped.
    EXPECT_EQ(NgoaiViDocument::endStepEnvelope("KSNV"), Envelope::inspection);
    EXPECT_EQ(NgoaiViDocument::endStepEnvelope("TaoCaKhaoSat"), Envelope::adHoc);
    EXPECT_EQ(NgoaiViDocument::endStepEnvelope("BTNV"), Envelope::none);
    EXPECT_EQ(NgoaiViDocument::inspectionListEnvelope("BTNV"), Envelope::adHoc);
}

TEST_F(NgoaiViDocumentTest, StepsCarryTheirKeysAndAFieldWithoutValueIsWrittenEmpty) {
    // A fresh holder: nothing was ever set, not even by clearAllData.
    ShareData::resetForTesting();
    holder = ShareData::instance()->ngoaiViProxy();
    holder->nvst6Record()->setText("nvst6_dtc", "1");
    // The quotes, the backslash and the line break have to survive two levels of JSON, once in the
    // steps and once more when these are put into the form as a string.
    holder->nvst6Record()->setText("nvst6_gc", "Ghi \"chú\"\\\nhai dòng");
    json steps = json::parse(upload(Envelope::maintenanceStep)["checkListData"].get<std::string>());

    // The keys must match letter for letter, including the differing spellings "tinHieu" and
    // "tinhHieu".
    EXPECT_EQ(keysOf(steps["step11"]),
              (std::vector<std::string>{"tinHieuThueBao", "tinhHieuTD", "title", "trinhTrangCSDL"}));
    EXPECT_EQ(keysOf(steps["step12"]), (std::vector<std::string>{"images", "title"}));
    // A step without photos still writes an empty array, so a reader finds the key there.
    EXPECT_EQ(steps["step12"]["images"], json::array());
    // `danhTenCap` comes from the field `nvst6_dtc` and `ghiChu` from `nvst6_gc`. The two fields
    // that were never set are written as empty strings and not left out.
    EXPECT_EQ(steps["step6"],
              (json{{"title", "Tình trạng cáp gốc"}, {"tinhTrang", ""}, {"danhTenCap", "1"}, {"coDinhLaiCap", ""},
                    {"ghiChu", "Ghi \"chú\"\\\nhai dòng"}}));
    EXPECT_EQ(steps["step1"]["xuLySau"], "");
    EXPECT_EQ(steps.size(), 12u);
}

// There are two levels of clearing. `clearData` drops both photo lists of step 12 and keeps the
// answers, while `clearAllData` empties the answers as well but leaves the code, name, type and
// edit flag alone.
TEST_F(NgoaiViDocumentTest, ClearingEmptiesTheStepsAndKeepsTheHeader) {
    holder->setMaintainCode("BT-9");
    holder->setType("tapdiem");
    holder->setIsEdit(true);
    holder->nvst3Record()->setText("nvst3_tnm", "1");
    holder->nvst12Record()->url().push_back(ImageResult::parseDataWithImgLink("k1", "chupToanCanhTapDiem"));
    holder->nvst12Record()->urlImage().push_back(newPhoto("IOS_x_12_a", "chupBenTrongTapDiem", {1, 2}));

    holder->clearData();
    EXPECT_EQ(holder->nvst3Record()->text("nvst3_tnm"), "1");
    EXPECT_TRUE(holder->nvst12Record()->url().empty());
    EXPECT_TRUE(holder->nvst12Record()->urlImage().empty());

    holder->clearAllData();
    EXPECT_EQ(holder->nvst3Record()->text("nvst3_tnm"), "");
    // A cleared field still counts as having a value, namely the empty string.
    EXPECT_TRUE(holder->nvst3Record()->hasValue("nvst3_tnm"));
    EXPECT_EQ(holder->maintainCode(), "BT-9");
    EXPECT_EQ(holder->checkListName(), "TD/HNI-01");
    EXPECT_EQ(holder->type(), "tapdiem");
    EXPECT_TRUE(holder->isEdit());
}

TEST_F(NgoaiViDocumentTest, TheDetailFillsTheRecordsAndAppendsTheStoredPhotographs) {
    // This photo is in the holder before the detail is read and must still come first afterwards.
    // Reading a detail adds to the list, so whoever wants only the server's photos has to clear it
    // first.
    holder->nvst12Record()->url().push_back(ImageResult::parseDataWithImgLink("old", "chupToanCanhTapDiem"));
    // The detail mixes the kinds of value a field may have: text, a null, which reads as empty,
    // and the number 1, which reads as the text "1". Most of the steps are left out altogether.
    json detail = {{"step6", {{"title", "x"}, {"tinhTrang", "1"}, {"danhTenCap", "0"}, {"ghiChu", nullptr}}},
                   {"step11", {{"trinhTrangCSDL", "1"}, {"tinhHieuTD", 1}}},
                   {"step12",
                    {{"images",
                      {{{"label", "chupBenTrongTapDiem"}, {"link", "k2"}},
                       {{"label", "chupViTriKhayCasset"}, {"link", "k3"}}}}}}};
    NgoaiViDocument::readDetail(*holder, detail);
    EXPECT_EQ(holder->nvst6Record()->text("nvst6_tt"), "1");
    EXPECT_EQ(holder->nvst6Record()->text("nvst6_dtc"), "0");
    EXPECT_EQ(holder->nvst6Record()->text("nvst6_gc"), "");
    EXPECT_EQ(holder->nvst11Record()->text("nvst11_ttccsdl"), "1");
    EXPECT_EQ(holder->nvst11Record()->text("nvst11_thtd"), "1");
    // A step the detail lacks reads as empty.
    EXPECT_EQ(holder->nvst7Record()->text("nvst7_tt"), "");

    std::vector<std::string> links;
    for (const auto& entry : holder->nvst12Record()->url()) {
        // `std::get` throws if an entry is of another kind, so this also checks that the photos
        // arrive as `ImageResult`.
        auto photo = std::get<std::shared_ptr<ImageResult>>(entry);
        links.push_back(photo->imgLink() + " " + photo->imgLabel());
    }
    EXPECT_EQ(links, (std::vector<std::string>{"old chupToanCanhTapDiem", "k2 chupBenTrongTapDiem",
                                               "k3 chupViTriKhayCasset"}));
}

TEST_F(NgoaiViDocumentTest, BothStoredFormsReadBackWithNewAndStoredPhotographsInPlace) {
    for (StoredForm form : {StoredForm::maintenance, StoredForm::inspection}) {
        SCOPED_TRACE(form == StoredForm::maintenance ? "maintenance" : "inspection");
        // Both forms run on the same holder, so the second pass has to start without the answers
        // and photos of the first.
        holder->clearAllData();
        holder->nvst2Record()->setText("nvst2_vsh", "1");
        holder->nvst10Record()->setText("nvst10_gc", "bộ chia mới");
        holder->nvst12Record()->urlImage().push_back(newPhoto("IOS_a_12_n1", "chupToanCanhTapDiem", {1, 2, 3}));
        holder->nvst12Record()->urlImage().push_back(newPhoto("IOS_a_12_n2", "chupViTriKhayCasset", {4, 5}));
        // The stored photo is added last here and is also expected last in the document, at index
        // 2 after the two new ones.
        holder->nvst12Record()->url().push_back(ImageResult::parseDataWithImgLink("k9", "chupBenTrongTapDiem"));

        json stored = json::parse(NgoaiViDocument::storedForm(*holder, form));
        const json& images = stored["step12"]["images"];
        ASSERT_EQ(images.size(), 3u);
        EXPECT_EQ(images[0]["name"], "IOS_a_12_n1");
        // New photos carry their bytes in the document itself; {1, 2, 3} becomes "AQID".
        EXPECT_EQ(images[0]["image"], Crypto::base64Encode({1, 2, 3}));
        // Only the maintenance form gives a new photo a `link` key. A stored photo has the same
        // four keys in both forms, with `image` and `name` empty.
        EXPECT_EQ(images[0].contains("link"), form == StoredForm::maintenance);
        EXPECT_EQ(images[2], (json{{"link", "k9"}, {"image", ""}, {"label", "chupBenTrongTapDiem"}, {"name", ""}}));

        // Reading it back into a holder that held other work.
        holder->clearAllData();
        // Unlike the detail reader, the stored reader replaces what is there: this entry must be
        // gone at the end, leaving "k9" alone in the list.
        holder->nvst12Record()->url().push_back(ImageResult::parseDataWithImgLink("server", "x"));
        // Read with the same form it was written in, since the two forms differ in the keys of a
        // new photo.
        NgoaiViDocument::readStored(*holder, stored, form);
        EXPECT_EQ(holder->nvst2Record()->text("nvst2_vsh"), "1");
        EXPECT_EQ(holder->nvst10Record()->text("nvst10_gc"), "bộ chia mới");
        // The single list in the document is split again: entries with bytes return to `urlImage`
        // in their old order, the one with only a link to `url`.
        const auto& fresh = holder->nvst12Record()->urlImage();
        ASSERT_EQ(fresh.size(), 2u);
        EXPECT_EQ(fresh[0]->name(), "IOS_a_12_n1");
        // The path is not in the document's expected fields; after reading it equals the name, and
        // the size is the number of decoded bytes.
        EXPECT_EQ(fresh[0]->path(), "IOS_a_12_n1");
        EXPECT_EQ(fresh[0]->label(), "chupToanCanhTapDiem");
        EXPECT_EQ(fresh[0]->dataImage(), (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(fresh[0]->size(), 3u);
        EXPECT_EQ(fresh[1]->label(), "chupViTriKhayCasset");
        const auto& kept = holder->nvst12Record()->url();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(std::get<std::shared_ptr<ImageResult>>(kept[0])->imgLink(), "k9");
    }
}
