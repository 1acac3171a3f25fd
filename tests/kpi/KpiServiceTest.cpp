// The KPI operations on the wire and the records they read back.
#include <optional>

#include "foundation/registries/ShareData.h"
#include "kpi/KpiRecords.h"
#include "kpi/ListTickitKPIController.h"
#include "kpi/ObjectProxyKpiTickets.h"
#include "tests/kpi/KpiTestSupport.h"

using nlohmann::json;

namespace {

std::shared_ptr<ObjectProxyKpiTickets> kpiProxy() { return ObjectProxyKpiTickets::shared(); }

// What a test's callbacks have noted. The flags start as false, so a callback that did not run can
// be told from one that did.
struct KpiHeard {
    bool completion = false;
    bool error = false;
    std::string code;
    std::string message;
};

// The handler keeps a reference, so the KpiHeard must outlive the request; the tests wait for the
// request while it is still in scope.
ObjectProxyKpiTickets::ErrorHandler kpiErrorInto(KpiHeard& heard) {
    return [&heard](const NSError&) { heard.error = true; };
}

}  // namespace

// Sends one filter to both kinds of list. The bool picks the operation, and the two bodies must be
// equal.
TEST_F(KpiTest, ListRequestCarriesTheFilterWithItsTypesToTheListOfItsKind) {
    FilterTickitModel filter;
    filter.setEmail("a@operator.invalid");
    filter.setFromDate("01-05-2021");
    filter.setToDate("20-05-2021");
    filter.setStatusId(3);
    // Page "2" and row count "10" go in as text and must arrive as text, while the status set as
    // the number 3 must arrive as a number.
    std::string body = ListTickitKPIController::createJsonFilterWith(filter, "2", "10");
    backend.on("POST", std::string(kpitest::kBase) + "KPI_GetListTicket", kpitest::answer(kpitest::rows(1, 10, "0")));
    backend.on("POST", std::string(kpitest::kBase) + "GetListTicketRating", kpitest::answer(nullptr));
    // Empty until a callback runs, so a list of no rows (0) differs from a callback that was not
    // called.
    std::optional<size_t> tickets, ratings;
    kpiProxy()->getListTickitWithpostString(
        body, false, [&](const auto& list, const std::string&, const std::string&) { tickets = list ? list->size() : 0; },
        nullptr);
    // A null list would be noted as 99 here, so the 0 expected below proves that the callback got
    // a real list with no rows.
    kpiProxy()->getListTickitWithpostString(
        body, true, [&](const auto& list, const std::string&, const std::string&) { ratings = list ? list->size() : 99; },
        nullptr);
    waitForRequests(2);
    ASSERT_EQ(requestsTo("KPI_GetListTicket").size(), 1u);
    auto sent = json::parse(requestsTo("KPI_GetListTicket")[0].body);
    EXPECT_EQ(sent, json::parse(requestsTo("GetListTicketRating").at(0).body));
    EXPECT_EQ(sent["status"], json(3));
    EXPECT_EQ(sent["pageNum"], json("2"));
    EXPECT_EQ(sent["rowNum"], json("10"));
    EXPECT_EQ(sent["email"], json("a@operator.invalid"));
    EXPECT_EQ(sent["fromDate"], json("01-05-2021"));
    EXPECT_EQ(sent["toDate"], json("20-05-2021"));
    EXPECT_EQ(tickets, std::optional<size_t>(10));
    EXPECT_EQ(ratings, std::optional<size_t>(0));  // a null "Result" is an empty list
}

TEST_F(KpiTest, DeleteAndRatingSendTheIdAsTextAndTheirMessageComesBack) {
    backend.on("POST", std::string(kpitest::kBase) + "KPI_DeleteTicket", kpitest::answer(nullptr, "0", "Đã xoá"));
    // Stays empty unless the completion runs. The service's message is expected as the
    // completion's first argument, even though the "Result" is null.
    std::optional<std::string> result;
    kpiProxy()->deleteTickitWithTickitId(
        "57", [&](const std::optional<std::string>& text, const std::string&, const std::string&) { result = text; },
        nullptr);
    waitForRequests(1);
    EXPECT_EQ(json::parse(requestsTo("KPI_DeleteTicket").at(0).body), json::parse(R"({"id":"57"})"));
    EXPECT_EQ(result, std::optional<std::string>("Đã xoá"));
}

// A null "Result" with code "0" is not an error: the completion must run, with a null record.
TEST_F(KpiTest, CardWithNullResultGivesNoRecordWithCodeZero) {
    backend.on("GET", std::string(kpitest::kBase) + "KPI_ReportTicketStatus", kpitest::answer(nullptr));
    KpiHeard heard;
    // Starts as a real record, so the null checked at the end must have come from the callback.
    std::shared_ptr<MainKPIUserModel> card = std::make_shared<MainKPIUserModel>();
    kpiProxy()->KPI_ReportTicketStatusCompletion(
        [&](const std::shared_ptr<MainKPIUserModel>& record, const std::string& code, const std::string&) {
            heard.completion = true;
            heard.code = code;
            card = record;
        },
        kpiErrorInto(heard));
    waitForRequests(1);
    EXPECT_TRUE(heard.completion);
    EXPECT_EQ(heard.code, "0");
    EXPECT_EQ(card, nullptr);
}

// Valid JSON that lacks "ResponseResult" must reach the error callback and leave the completion
// uncalled.
TEST_F(KpiTest, AnswerWithoutEnvelopeEndsInTheErrorCallback) {
    backend.onGetPrefix(std::string(kpitest::kBase) + "KPI_GetTicketDetail", FakeResponse::json(R"({"other":1})"));
    KpiHeard heard;
    kpiProxy()->getDetailTickitWithID(
        "9", [&](const auto&, const std::string&, const std::string&) { heard.completion = true; }, kpiErrorInto(heard));
    waitForRequests(1);
    EXPECT_FALSE(heard.completion);
    EXPECT_TRUE(heard.error);
    // The id "9" travels as the last part of the path, which is why the answer above is registered
    // by prefix.
    EXPECT_EQ(requestsTo("KPI_GetTicketDetail").at(0).path, std::string(kpitest::kBase) + "KPI_GetTicketDetail/9");
}

TEST_F(KpiTest, RecordsReadNumbersAsTextAndMissingKeysAsEmpty) {
    json element = kpitest::row("0", "4");
    // Replaces the text id with a JSON number, which must read back as "57"; the erased key below
    // must read as empty text and not fail.
    element["id"] = 57;
    element.erase("statusText");
    auto row = ListTickitModel::pasreDataWithdict(element);
    EXPECT_EQ(row->idTickit(), "57");
    EXPECT_EQ(row->statusText(), "");
    auto ticket = DetailTickitModel::parseDataWith(kpitest::ticket("12", "3"));
    EXPECT_EQ(ticket->idGroup(), std::optional<std::string>("1"));
    EXPECT_EQ(ticket->methodReceive(), 3);
    EXPECT_EQ(ticket->workProgress(), 40);
    // A record that was not parsed has defaults of its own: status "0", empty text for assignBy,
    // but no value at all for idGroup, which keeps "no group" apart from an empty one.
    DetailTickitModel fresh;
    EXPECT_EQ(fresh.status(), "0");
    EXPECT_FALSE(fresh.idGroup().has_value());
    EXPECT_EQ(fresh.assignBy(), "");
}

// Each field set must survive keep and kept, including text with Vietnamese letters.
TEST_F(KpiTest, FilterArchiveRoundTripAndArchiveOfNothing) {
    auto filter = std::make_shared<FilterTickitModel>();
    filter->setEmail("a@operator.invalid");
    filter->setFromDate("01-05-2021");
    filter->setToDate("20-05-2021");
    filter->setStatusId(4);
    filter->setStatusTitle("Chưa đạt");
    FilterTickitModel::keep(filter);
    auto back = FilterTickitModel::kept();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->email(), "a@operator.invalid");
    EXPECT_EQ(back->fromDate(), "01-05-2021");
    EXPECT_EQ(back->toDate(), "20-05-2021");
    EXPECT_EQ(back->statusId(), 4);
    EXPECT_EQ(back->statusTitle(), "Chưa đạt");
    // Checks the archive's own form: the number 4 is stored as the text "4", so the reading side
    // has to turn it back into a number.
    NSCoder coder;
    filter->encodeWithCoder(coder);
    EXPECT_EQ(coder.decodeObjectForKey("statusId"), std::optional<std::string>("4"));
    // Keeping null removes the kept filter, so the next read gives null and not the earlier one.
    FilterTickitModel::keep(nullptr);
    EXPECT_EQ(FilterTickitModel::kept(), nullptr);
}

// Leading spaces are skipped, a sign is taken, and digits are read up to the first other
// character: "  12abc" gives 12 and "7.9" gives 7. Text without leading digits gives 0 and is no
// error.
TEST(KpiText, IntegerValueReadsSignAndLeadingDigits) {
    struct Case {
        const char* text;
        int64_t value;
    };
    for (const auto& c : std::vector<Case>{{"57", 57}, {"  12abc", 12}, {"-3", -3}, {"abc", 0}, {"", 0}, {"7.9", 7}})
        EXPECT_EQ(KpiText::integerValue(c.text), c.value) << c.text;
}
