// The type-ahead guard and the paged list every acceptance list owns.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "acceptance/AcceptanceLists.h"
#include "acceptance/AcceptanceModels.h"

namespace {

// Plays the service for the guard: a started query is recorded in sent, and its two callbacks are
// kept at the same index in done and failed, so a test decides when and how it ends. The lambda
// captures this, so the struct must stay where it was made.
struct ScriptedQueries {
    std::vector<std::string> sent;
    std::vector<std::function<void()>> done, failed;
    std::shared_ptr<TypeAheadGuard> guard = std::make_shared<TypeAheadGuard>(
        [this](const TypeAheadGuard::Arguments& arguments, std::function<void()> ok, std::function<void()> bad) {
            sent.push_back(arguments.at(0));
            done.push_back(std::move(ok));
            failed.push_back(std::move(bad));
        });
};

using PointList = std::vector<std::shared_ptr<PointsModel>>;

std::shared_ptr<PointsModel> pagedPoint(const std::string& name, const std::string& next) {
    auto point = std::make_shared<PointsModel>();
    point->setName(name);
    point->setIsNextPage(next);
    return point;
}

// Plays the service for the paged list: requests pile up in asked until a test calls answered, and
// changes counts the list's notifications. A further page exists while the last record's
// IsNextPage is "1".
struct ScriptedPages {
    struct Asked {
        std::string plan, page;
        std::function<void(const std::optional<PointList>&)> answered;
        std::function<void()> failed;
    };
    std::vector<Asked> asked;
    int changes = 0;
    std::shared_ptr<AcceptancePagedList<PointsModel>> list = std::make_shared<AcceptancePagedList<PointsModel>>(
        [this](const std::string& plan, const std::string& page, auto answered, auto failed) {
            asked.push_back({plan, page, std::move(answered), std::move(failed)});
        },
        [](const PointsModel& last) { return last.IsNextPage() == "1"; }, [this] { ++changes; });
};

}  // namespace

TEST(TypeAheadGuardTest, TextTypedDuringAQuerySendsOnlyTheLatest) {
    ScriptedQueries q;
    // "A" goes at once. "AB" and "ABC" come while it is unanswered, so they wait, and "ABC"
    // replaces "AB"; done[0] then sends "ABC".
    for (const char* text : {"A", "AB", "ABC"}) q.guard->submit({text});
    EXPECT_EQ(q.sent, (std::vector<std::string>{"A"}));
    q.done[0]();
    EXPECT_EQ(q.sent, (std::vector<std::string>{"A", "ABC"}));
    q.done[1]();
    EXPECT_FALSE(q.guard->inFlight());
    q.guard->submit({"ABCD"});
    EXPECT_EQ(q.sent.back(), "ABCD");
}

TEST(TypeAheadGuardTest, AFailureClearsBothMarks) {
    ScriptedQueries q;
    q.guard->submit({"A"});
    q.guard->submit({"AB"});
    // The waiting "AB" is dropped, not sent, so sent stays at one entry and the guard takes "X"
    // next.
    q.failed[0]();
    EXPECT_FALSE(q.guard->inFlight());
    EXPECT_FALSE(q.guard->pending());
    EXPECT_EQ(q.sent.size(), 1u);
    q.guard->submit({"X"});
    EXPECT_EQ(q.sent.back(), "X");
}

TEST(AcceptancePagedListTest, PagesFollowTheLastRecordAndStopWithoutIt) {
    ScriptedPages p;
    p.list->reload("KH-1");
    ASSERT_EQ(p.asked.size(), 1u);
    EXPECT_EQ(p.asked[0].page, "1");
    p.asked[0].answered(PointList{pagedPoint("A", "1"), pagedPoint("B", "1")});
    // One page in flight at a time.
    EXPECT_TRUE(p.list->loadNext(p.list->items().back()));
    EXPECT_FALSE(p.list->loadNext(p.list->items().back()));
    EXPECT_EQ(p.asked.back().page, "2");
    p.asked.back().answered(PointList{pagedPoint("C", "1")});
    EXPECT_TRUE(p.list->loadNext(p.list->items().back()));
    EXPECT_EQ(p.asked.back().page, "3");
    // The "0" ends the paging: three requests brought 2 + 1 + 1 = 4 records.
    p.asked.back().answered(PointList{pagedPoint("D", "0")});
    EXPECT_FALSE(p.list->loadNext(p.list->items().back()));
    EXPECT_EQ(p.list->items().size(), 4u);
    EXPECT_EQ(p.asked.size(), 3u);
}

TEST(AcceptancePagedListTest, AnAnswerOfAnOlderPlanIsDropped) {
    ScriptedPages p;
    p.list->reload("KH-1");
    p.list->reload("KH-2");
    // asked[0] belongs to KH-1, which the second reload replaced, so neither the items nor the
    // change count may move.
    p.asked[0].answered(PointList{pagedPoint("OLD", "0")});
    EXPECT_TRUE(p.list->items().empty());
    EXPECT_EQ(p.changes, 0);
    // An answer without a list still notifies once, so the screen learns that the loading ended.
    p.asked[1].answered(std::nullopt);
    EXPECT_TRUE(p.list->items().empty());
    EXPECT_EQ(p.changes, 1);
    EXPECT_EQ(p.list->plan(), "KH-2");
}
