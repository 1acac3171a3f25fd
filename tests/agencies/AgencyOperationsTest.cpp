// The agency operations against a scripted main service and gateway: the
// bodies sent (with and without a stored province), the records read from
// the answers, the link update and the download, and the one error of an
// answer without the envelope.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "agencies/AgencyRecords.h"
#include "agencies/ObjectProxyAgency.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "objects/ProjectRecords.h"
#include "platform/core/Foundation.h"
#include "tests/objects/ObjectsTestSupport.h"

using nlohmann::json;

namespace {

// Calls the proxy directly, with no screen in between. A test registers answers with `backend`,
// starts an operation, pumps until its callback has been counted, and then reads back the recorded
// request and the values handed over.
class AgencyOperationsTest : public ObjectsTest {
protected:
    // The stored province lives in the user defaults and outlives a test. Without the removal, a
    // province left by an earlier test would put `provinceId` into bodies that must go without it.
    void SetUp() override {
        ObjectsTest::SetUp();
        ShareData::resetForTesting();
        NSUserDefaults::standardUserDefaults().removeObjectForKey(AgencyKeys::kRegions);
        proxy = ObjectProxyAgency::shared();
    }
    // Writes under the same key that `SetUp` clears, so a test begins without a province and has
    // one from this call on.
    static void storeProvince(const std::string& id, const std::string& name) {
        auto record = std::make_shared<ProjectObjRecord>();
        record->setP_ID(id);
        record->setP_Name(name);
        ProjectObjRecord::saveCustomObject(record, AgencyKeys::kRegions);
    }
    // Takes the newest request, because tests send the same operation several times. With none
    // sent it records a failure and returns a null value, so `back()` is not called on an empty
    // list.
    json lastBody(const std::string& operation) {
        auto sent = backend.requestsTo("POST", op(operation));
        EXPECT_FALSE(sent.empty());
        return sent.empty() ? json() : json::parse(sent.back().body);
    }
    // The three positions differ from one another, so a body that carries the wrong one of them is
    // noticed.
    static std::shared_ptr<DetailAgencyModel> sampleAgency() {
        auto agency = std::make_shared<DetailAgencyModel>();
        agency->setId(990011);
        agency->setCodeContract("DL-HN-0011");
        agency->setAgencyName("Đại lý Hoàn Kiếm");
        agency->setLatlng1("(21.02850000000000,105.85420000000000)");
        agency->setLatlng2("(21.1,105.9)");
        agency->setLatlng3("(21.0,105.8)");
        agency->setMapImages("11;22");
        agency->setCreatedBy("admin");
        agency->setCreatedDate("2026-01-02");
        return agency;
    }

    std::shared_ptr<ObjectProxyAgency> proxy;
};

// The same three operations run once without and once with a stored province. What matters is
// whether the key is there at all: an empty `provinceId` in the first round would fail as well.
TEST_F(AgencyOperationsTest, ProvinceIsSentOnlyWhenOneIsStored) {
    backend.on("POST", op("GetAgencyDetail"), FakeResponse::json(FakeBackend::envelope("0", "", "{}")));
    backend.on("POST", op("MapInfoInsert"), FakeResponse::json(FakeBackend::envelope("0", "Đã lưu")));
    backend.on("POST", op("MapInfoDelete"), FakeResponse::json(FakeBackend::envelope("0", "Đã thu hồi")));
    // The order false, true is needed: nothing inside the loop removes the province again, so the
    // round without it has to come first.
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "province stored" : "no province");
        if (stored) storeProvince("79", "Hồ Chí Minh");
        auto calls = std::make_shared<Calls>();
        proxy->getGetAgencyDetailWithAgencyId("007", dictionaryCallback(calls), errorCallback(calls));
        waitFor(calls);
        proxy->insertAgnecyWithAgnecyId(5, "(1,2)", "(3,4)", "11;22", messageCallback(calls), errorCallback(calls));
        // One `Calls` object counts all three operations of a round, so the awaited total grows to
        // 2 and then 3. Each operation is started after the one before it has been answered.
        testenv::pumpUntil([&] { return calls->total() == 2; });
        proxy->deleteContractWithContractId(sampleAgency(), messageCallback(calls), errorCallback(calls));
        testenv::pumpUntil([&] { return calls->total() == 3; });
        for (const char* operation : {"GetAgencyDetail", "MapInfoInsert", "MapInfoDelete"}) {
            json body = lastBody(operation);
            EXPECT_EQ(body.contains("provinceId"), stored) << operation;
            if (stored) {
                EXPECT_EQ(body["provinceId"], "79") << operation;
            }
        }
        EXPECT_EQ(lastBody("GetAgencyDetail")["contractId"], 7) << "leading zeros dropped";
    }
}

// Insert and update both go to MapInfoInsert and are told apart by `actionType`. Comparing whole
// bodies also catches a key too many, which checks of single fields would let through.
TEST_F(AgencyOperationsTest, WritesSendTheirBodies) {
    storeProvince("1", "Hà Nội");
    backend.on("POST", op("MapInfoInsert"), FakeResponse::json(FakeBackend::envelope("0", "Đã lưu")));
    backend.on("POST", op("MapInfoDelete"), FakeResponse::json(FakeBackend::envelope("0", "Đã thu hồi")));
    auto calls = std::make_shared<Calls>();
    proxy->insertAgnecyWithAgnecyId(990011, "(1.5,2.5)", "(3,4)", "41;42", messageCallback(calls),
                                    errorCallback(calls));
    waitFor(calls);
    // The two position arguments land in `latlng1` and `latlng3`, while `latlng2` goes out empty:
    // "(3,4)" is the second argument but the third position.
    EXPECT_EQ(lastBody("MapInfoInsert"), (json{{"contractId", 990011}, {"latlng1", "(1.5,2.5)"}, {"latlng2", ""},
                                               {"latlng3", "(3,4)"}, {"images", "41;42"}, {"provinceId", "1"},
                                               {"actionType", "insert"}}));
    EXPECT_EQ(calls->code, "0");
    EXPECT_EQ(calls->message, "Đã lưu");

    proxy->updateAgnecyWithAgnecyId(sampleAgency(), "(5,6)", "(7,8)", "11", messageCallback(calls),
                                    errorCallback(calls));
    testenv::pumpUntil([&] { return calls->total() == 2; });
    // Positions and photographs come from the arguments, not from the record: "(5,6)" is sent
    // although the sample holds "(21.02850000000000,105.85420000000000)". The record supplies the
    // id, the contract code, the name and the creation fields.
    EXPECT_EQ(lastBody("MapInfoInsert"),
              (json{{"contractId", 990011}, {"latlng1", "(5,6)"}, {"latlng2", ""}, {"latlng3", "(7,8)"},
                    {"images", "11"}, {"provinceId", "1"}, {"actionType", "update"}, {"codeContract", "DL-HN-0011"},
                    {"agencyName", "Đại lý Hoàn Kiếm"}, {"createdDate", "2026-01-02"}, {"createdBy", "admin"}}));

    proxy->deleteContractWithContractId(sampleAgency(), messageCallback(calls), errorCallback(calls));
    testenv::pumpUntil([&] { return calls->total() == 3; });
    // Unlike the two writes, the recall takes its values from the record alone, and it names the
    // photographs `mapImages` instead of `images`.
    json recall = lastBody("MapInfoDelete");
    EXPECT_EQ(recall["latlng2"], "(21.1,105.9)") << "the recall sends the record's second position";
    EXPECT_EQ(recall["mapImages"], "11;22");
    EXPECT_EQ(recall["contractId"], 990011);
}

TEST_F(AgencyOperationsTest, ListsAndRightsAreRead) {
    backend.on("POST", op("getListAgency"),
               FakeResponse::json(FakeBackend::envelope(
                   "0", "", R"J([{"contractId": 990011, "latlng1": "(21.0,105.8)", "codeContract": "DL-1",
                                 "contractName": "Đại lý 1"}])J")));
    backend.onGetPrefix("/DoriDararid.svc/getUserRoleByProvince",
                        FakeResponse::json(FakeBackend::envelope("0", "", R"({"userId": "7", "isUpdate": "1"})")));
    // The callbacks below write into these locals by reference, so each wait has to end before the
    // test reads them.
    std::vector<std::shared_ptr<ListAgencyMode>> rows;
    std::shared_ptr<AgencyPermissionModel> rights;
    auto calls = std::make_shared<Calls>();
    proxy->getListAgnecy(
        "1", 1, "DL",
        [&](const std::optional<std::vector<std::shared_ptr<ListAgencyMode>>>& list, const std::string& code,
            const std::string& message) {
            if (list) rows = *list;
            calls->complete(list.has_value(), code, message);
        },
        errorCallback(calls));
    waitFor(calls);
    // `typeFilter` is 0 although the caller passes no such value; the other three fields are the
    // arguments.
    EXPECT_EQ(lastBody("getListAgency"),
              (json{{"provinceId", "1"}, {"type", 1}, {"typeFilter", 0}, {"dataFilter", "DL"}}));
    ASSERT_EQ(rows.size(), 1u);
    // The answer carries the contract id as a number, and the row hands it out as text.
    EXPECT_EQ(rows[0]->ID(), "990011");
    EXPECT_EQ(rows[0]->codeContract(), "DL-1");
    EXPECT_EQ(rows[0]->contractName(), "Đại lý 1");

    proxy->getPermisstionAgnecyBy(
        "1",
        [&](const std::shared_ptr<AgencyPermissionModel>& record, const std::string& code, const std::string& m) {
            rights = record;
            calls->complete(record != nullptr, code, m);
        },
        errorCallback(calls));
    testenv::pumpUntil([&] { return calls->total() == 2; });
    // The province becomes the last part of the path, which is why the answer was registered for a
    // prefix.
    EXPECT_EQ(backend.lastRequest().path, "/DoriDararid.svc/getUserRoleByProvince/1");
    ASSERT_TRUE(rights);
    EXPECT_EQ(rights->isUpdate(), "1");
    EXPECT_EQ(rights->isAdd(), "") << "a missing right reads empty: not granted";
    EXPECT_FALSE(AgencyPermissionModel::granted(rights->isAdd()));
}

// The answer is valid JSON with status 200 and still counts as an error, because the envelope is
// missing. Checking both counters shows that the completion is not called in addition to the
// error.
TEST_F(AgencyOperationsTest, AnAnswerWithoutTheEnvelopeEndsInOneError) {
    backend.on("POST", op("MapInfoInsert"), FakeResponse::json(R"({"Result": "gone"})"));
    auto calls = std::make_shared<Calls>();
    proxy->insertAgnecyWithAgnecyId(1, "", "", "", messageCallback(calls), errorCallback(calls));
    waitFor(calls);
    EXPECT_EQ(calls->errors, 1);
    EXPECT_EQ(calls->completions, 0);
    EXPECT_FALSE(driver.topAlert().has_value()) << "no session prompt for a missing envelope";
}

// The values deliberately come in the wrong JSON types, a digit text for an integer and a number
// for a text, and one is null. The reader has to convert them and must not fail on any of them.
TEST_F(AgencyOperationsTest, DetailReaderFillsTheRecord) {
    auto agency = DetailAgencyModel::pasreDataDetailWithDictionary(json{
        {"contractId", "990011"}, {"branchId", "12"}, {"totalContractOfAgency", 5}, {"address", nullptr},
        {"mapImages", "11;22"}, {"dateCreateContract", "2025-05-05"}, {"legalType", 3}, {"agencyName", "A"}});
    EXPECT_EQ(agency->Id(), 990011);
    EXPECT_EQ(agency->branchId(), 12) << "a digit text for an integer field";
    EXPECT_EQ(agency->totalContractOfAgency(), "5") << "a number for a text field";
    EXPECT_EQ(agency->address(), "");
    // The key `dateCreateContract` fills the field read as `dateSignContract`; the two names
    // differ between answer and record.
    EXPECT_EQ(agency->dateSignContract(), "2025-05-05");
    // "11;22" is split at the semicolon into two entries, and their labels count from 1, not from
    // 0.
    ASSERT_EQ(agency->images().size(), 2u);
    EXPECT_EQ(agency->images()[0]->imgLink(), "11");
    EXPECT_EQ(agency->images()[0]->imgLabel(), "image1");
    EXPECT_EQ(agency->images()[1]->imgLink(), "22");
    EXPECT_EQ(agency->images()[1]->imgLabel(), "image2");
    EXPECT_TRUE(agency->isCheckImage());

    auto none = DetailAgencyModel::pasreDataDetailWithDictionary(json{{"mapImages", ""}});
    EXPECT_TRUE(none->images().empty());
    EXPECT_FALSE(none->isCheckImage());
    // A closing semicolon yields a second entry with an empty link, so "11;" gives two images.
    // Joining them again drops the empty one, and the text comes back as "11".
    auto trailing = DetailAgencyModel::pasreDataDetailWithDictionary(json{{"mapImages", "11;"}});
    ASSERT_EQ(trailing->images().size(), 2u);
    EXPECT_EQ(trailing->images()[1]->imgLink(), "");
    EXPECT_EQ(AgencyStore::imagesText(trailing->images()), "11") << "empty links are left out";
}

// A refusal by the gateway, or a text that cannot be read, still ends in the completion, with code
// "2001" and no model. Status 500 is the one row here that ends in the error callback.
TEST_F(AgencyOperationsTest, LinkUpdateReadsTheGatewayStatus) {
    struct Case {
        const char* name;
        FakeResponse answer;
        // 1 when the completion is expected and 0 when the error is. The fields `model`, `code`
        // and `message` are compared in the first case, `errorCode` in the second.
        int completions;
        bool model;
        std::string code;
        std::string message;
        long errorCode;
    } cases[] = {
        {"201 Success", FakeResponse::json(R"({"Status": "Success", "Description": "Đã liên kết"})", 201), 1, true,
         "0", "Đã liên kết", 0},
        {"200 Fail", FakeResponse::json(R"({"Status": "Fail", "Description": "Sai mã"})"), 1, false, "2001",
         "Sai mã", 0},
        {"not JSON", FakeResponse::text("busy"), 1, false, "2001", "", 0},
        {"status 500", FakeResponse::json("{}", 500), 0, false, "", "", 500},
        // 200 KB nested 100,000 deep: read as no answer, never copied.
        {"nested too deep",
         FakeResponse::json(R"({"Status": "Success", "Description": )" + std::string(100000, '[') +
                            std::string(100000, ']') + "}"),
         1, false, "2001", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("POST", "/gateway/systemresource/api/FileManagement/UpdateLinkID", c.answer);
        auto calls = std::make_shared<Calls>();
        proxy->comformImageWithStrId("41;42", 990011, "tok", recordCallback<UpLoadImageModel>(calls),
                                     errorCallback(calls));
        waitFor(calls);
        EXPECT_EQ(calls->completions, c.completions);
        // Together with the count above, this shows that one callback came and that the other
        // stayed silent.
        EXPECT_EQ(calls->total(), 1);
        if (c.completions) {
            EXPECT_EQ(calls->hasResult, c.model);
            EXPECT_EQ(calls->code, c.code);
            EXPECT_EQ(calls->message, c.message);
        } else {
            EXPECT_EQ(calls->error.code, c.errorCode);
        }
        auto sent = backend.lastRequest();
        EXPECT_EQ(sent.header("Authorization"), "Bearer tok");
        // `StrId` and `LinkId` are the arguments; `Type` 11 is added by the proxy. This holds for
        // every row, because the request does not depend on the answer.
        EXPECT_EQ(json::parse(sent.body), (json{{"StrId", "41;42"}, {"LinkId", 990011}, {"Type", 11}}));
    }
}

// The 404 reaches the data callback with its body "missing", so a caller cannot tell a failed
// download by the callback it gets and has to look at the bytes.
TEST_F(AgencyOperationsTest, DownloadHandsOverTheBodyWhateverTheStatus) {
    backend.on("POST", "/gateway/systemresource/api/FileManagement/Download", FakeResponse::text("missing", 404));
    // An optional keeps "no answer yet" apart from an empty body, which the pump below relies on.
    std::optional<std::string> body;
    proxy->getImageWithId(
        "41", "tok", [&](const std::vector<uint8_t>& data) { body = std::string(data.begin(), data.end()); },
        [](const NSError&) { ADD_FAILURE() << "no error for an answer"; });
    testenv::pumpUntil([&] { return body.has_value(); });
    EXPECT_EQ(body, "missing");
    // The caller gives the id and the token; the remaining three numbers are added by the proxy.
    EXPECT_EQ(json::parse(backend.lastRequest().body),
              (json{{"Id", "41"}, {"LinkId", 214}, {"Type", 11}, {"OutPutType", 0}}));
}

TEST_F(AgencyOperationsTest, AgencyTokenUsesItsOwnCredential) {
    Settings::set(SettingKey::agencyGatewayCredential, "QUJDRA==");
    backend.on("GET", "/gateway/token/GenerateToken", FakeResponse::json("\"xyz\""));
    std::optional<std::string> token;
    proxy->requestTokenAgency([&](const std::string& t, const std::string&, const std::string&) { token = t; },
                              [](const NSError&) {});
    testenv::pumpUntil([&] { return token.has_value(); });
    // The token is handed over as the raw body, with the JSON quotation marks still around it. A
    // caller that needs the bare text has to strip them.
    EXPECT_EQ(token, "\"xyz\"");
    // The setting is sent unchanged after "Basic ", with no further encoding.
    EXPECT_EQ(backend.lastRequest().header("Authorization"), "Basic QUJDRA==");
}

}  // namespace
