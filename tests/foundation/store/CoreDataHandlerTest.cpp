/*
 * Drives the offline store through its public calls against a real SQLite file, then checks that
 * file from outside over separate connections. A typical test takes the shared handler from
 * getInstance, writes rows, reads them back and compares every field. Calling resetForTesting and
 * then getInstance plays the end of one process and the start of the next, so what is read
 * afterwards must have come from disk. Older file shapes and refused writes are set up with raw
 * SQL or with the StoreDisk helper, and the handler has to be reset before it meets the file in
 * its new state. Tests that need a process to die run a handler of their own in a child process.
 */
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include "foundation/store/CoreDataHandler.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/utilities/AlertTexts.h"
#include "platform/core/Foundation.h"
#include "tests/support/StoreDisk.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Built anew on each call from the current documents directory and never cached, so the answer
// follows a change of the data root. Tests that pass the path into a child process take a copy
// first.
std::string storePath() {
    return (std::filesystem::path(DevicePaths::documentsDirectory()) / CoreDataHandler::kStoreFileName).string();
}

// Runs SQL on the store file behind the handler's back (older files,
// failures of the disk).
void execOnFile(const std::string& path, const std::string& sql) {
    // The ASSERT macros return from this helper only, which is why it is void; the calling test
    // carries on after a failure here.
    sqlite3* db = nullptr;
    // sqlite3_open creates the file if there is none. The migration tests rely on that: their
    // CREATE TABLE statements run before any handler has opened the store.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The text belongs to SQLite and is null on success, so it is copied into a string before
    // sqlite3_free releases it.
    std::string message = error ? error : "";
    sqlite3_free(error);
    // Closed before the result is asserted, because a failing ASSERT returns at once and would
    // leave the connection open on the store file.
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << message;
}

// Reads the number SQLite keeps in the file header for the application. It is 0 until something
// sets it, which is how the migration tests tell a file the handler has not yet brought up to
// date.
int userVersion(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    int version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return version;
}

// The journal mode of the file, as another process opening it reads it.
std::string journalModeOf(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
    // The text belongs to the statement and dies with sqlite3_finalize, so it is copied into the
    // string here. No row gives an empty string, which equals no journal mode.
    std::string mode = sqlite3_step(stmt) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return mode;
}

// Drops the shared handler after each test, so the next getInstance opens its file again instead
// of going on with this test's connection. Files are not removed here; the tests that loop over
// cases delete the store file themselves.
class CoreDataHandlerTest : public ::testing::Test {
protected:
    void TearDown() override { CoreDataHandler::resetForTesting(); }
};

TEST_F(CoreDataHandlerTest, StoreFileIsInTheDocumentsDirectory) {
    auto store = CoreDataHandler::getInstance();
    EXPECT_TRUE(store->isAvailable());
    EXPECT_EQ(store->path(), storePath());
    EXPECT_TRUE(std::filesystem::exists(storePath()));
    // Compares the pointers: while the data root stays the same, a second call hands out the same
    // handler and not a second connection.
    EXPECT_EQ(CoreDataHandler::getInstance(), store);
    // A file the handler has just created already carries the current schema number, so the next
    // opening does not take it for an older one.
    EXPECT_EQ(userVersion(storePath()), CoreDataHandler::kSchemaVersion);
}

// Each argument of the first insert has its own value, so two columns swapped between writing and
// reading would show up in the field checks.
TEST_F(CoreDataHandlerTest, CheckListRowsRoundTripInInsertionOrder) {
    auto store = CoreDataHandler::getInstance();
    auto empty = store->getListPopWaitUpload();
    // An empty table answers a list with nothing in it. A store that cannot be read answers no
    // list at all, so the two checks are kept apart.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    ASSERT_TRUE(store->insertPop("101", "Pop", "1", R"({"step1":{}})", "Phòng POP", "HNI001", "MC-1", "2024-03-05",
                                 "KSNV", ""));
    ASSERT_TRUE(store->insertPop("202", "Container", "5", "{}", "Trạm", "CT02", "MC-2", "t2", "BTNV", "7"));
    ASSERT_TRUE(store->insertPop("303", "NgoaiVi", "2", "{}", "TD", "TD03", "MC-3", "t3", "TaoCaKhaoSat", "3"));

    auto rows = store->getListPopWaitUpload();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    // Refers into the list fetched above, which is a snapshot: the deletions further down change
    // the file but not these rows.
    const DataBuilding& first = (*rows)[0];
    EXPECT_EQ(first.checklistID(), "101");
    EXPECT_EQ(first.typeChecklist(), "Pop");
    EXPECT_EQ(first.typePop(), "1");
    EXPECT_EQ(first.dataJson(), R"({"step1":{}})");
    EXPECT_EQ(first.objectTitle(), "Phòng POP");
    EXPECT_EQ(first.objectName(), "HNI001");
    EXPECT_EQ(first.maintainCode(), "MC-1");
    EXPECT_EQ(first.timeLine(), "2024-03-05");
    EXPECT_EQ(first.checkListType(), "KSNV");
    EXPECT_EQ(first.cabtype(), "");
    EXPECT_EQ((*rows)[1].checklistID(), "202");
    EXPECT_EQ((*rows)[2].checklistID(), "303");
    // Ids grow in the order of insertion, so a smaller id means an older row.
    EXPECT_LT((*rows)[0].rowId(), (*rows)[1].rowId());

    // The upload of the middle one succeeded: it goes, the others stay.
    EXPECT_TRUE(store->deletePop((*rows)[1]));
    // Three rows less the middle one: 101 and 303 remain, still in the order they were inserted.
    auto after = store->getListPopWaitUpload();
    ASSERT_EQ(after->size(), 2u);
    EXPECT_EQ((*after)[0].checklistID(), "101");
    EXPECT_EQ((*after)[1].checklistID(), "303");
    // A stale copy of a deleted row deletes nothing and says so.
    EXPECT_FALSE(store->deletePop((*rows)[1]));
    EXPECT_EQ(store->getListPopWaitUpload()->size(), 2u);
    // Row ids are not reused: a new row never takes the deleted row's id.
    ASSERT_TRUE(store->insertPop("404", "Pop", "1", "{}", "", "", "", "", "", ""));
    // The copy still holds the id of the deleted row 202. Had row 404 been given that id, this
    // call would have deleted the wrong checklist, which in real use would be unsent work.
    EXPECT_FALSE(store->deletePop((*rows)[1]));
    EXPECT_EQ(store->getListPopWaitUpload()->size(), 3u);
}

// Changing a row in a fetched list must reach neither the file nor a later read; only the store's
// own update calls write.
TEST_F(CoreDataHandlerTest, ReadersHandOutCopies) {
    auto store = CoreDataHandler::getInstance();
    ASSERT_TRUE(store->insertAcceptance(R"({"tdName":"TD1"})"));
    auto rows = store->getListAcceptanceSavedLocal();
    ASSERT_EQ(rows->size(), 1u);
    (*rows)[0].setAcc_dataJson("changed in the copy");
    // Reads the list afresh; the old text shows that the setter above touched nothing but the
    // caller's copy.
    EXPECT_EQ((*store->getListAcceptanceSavedLocal())[0].acc_dataJson(), R"({"tdName":"TD1"})");
}

TEST_F(CoreDataHandlerTest, TaskRowsFilteredByCategoryAndPointRowsByMode) {
    auto store = CoreDataHandler::getInstance();
    // The order of the arguments is easy to get wrong: id, category, document, points, time line,
    // maintain code, object name, object title, then checkListType before typeChecklist, and
    // cabtype last. Here checkListType is "Đột xuất" and typeChecklist is "KSNV".
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("11", "cap", "", R"([{"id":"0"}])", "t1", "m1", "Cáp 1", "title1",
                                                    "Đột xuất", "KSNV", "4"));
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("12", "tucap", "{}", "", "t2", "m2", "Tủ 2", "title2", "BT",
                                                    "BTNV", ""));
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("13", "cap", "", "[]", "t3", "m3", "Cáp 3", "title3", "KS",
                                                    "TaoCaKhaoSat", ""));
    // The category is the only filter: tasks 11 and 13 are both "cap" and both come back although
    // their typeChecklist differs, while 12 is "tucap" and stays out.
    auto cables = store->getListNgoaiViWaitUpload("cap");
    ASSERT_TRUE(cables);
    ASSERT_EQ(cables->size(), 2u);
    const NgoaiVi& task = (*cables)[0];
    EXPECT_EQ(task.checkListID(), "11");
    EXPECT_EQ(task.typeNgoaiVi(), "cap");
    EXPECT_EQ(task.typeChecklist(), "KSNV");
    EXPECT_EQ(task.dataJson(), "");
    EXPECT_EQ(task.dataPointObject(), R"([{"id":"0"}])");
    EXPECT_EQ(task.timeLine(), "t1");
    EXPECT_EQ(task.maintainCode(), "m1");
    EXPECT_EQ(task.objectName(), "Cáp 1");
    EXPECT_EQ(task.objectTitle(), "title1");
    EXPECT_EQ(task.checkListType(), "Đột xuất");
    EXPECT_EQ(task.cabtype(), "4");
    EXPECT_EQ((*cables)[1].checkListID(), "13");
    EXPECT_EQ(store->getListNgoaiViWaitUpload("tucap")->size(), 1u);
    // A category without rows is an empty list, not a failure.
    EXPECT_TRUE(store->getListNgoaiViWaitUpload("hambe")->empty());

    ASSERT_TRUE(store->insertDataNgoaiViWithIdObject("0", R"({"a":1})", "P1", "11", "KSNV", "(21.0, 105.8)"));
    ASSERT_TRUE(store->insertDataNgoaiViWithIdObject("77", "{}", "P2", "11", "BTNV", "21,105"));
    ASSERT_TRUE(store->insertDataNgoaiViWithIdObject("78", "{}", "P3", "13", "KSNV", "21,106"));
    // Point rows are filtered by mode alone and not by their task, so P1 of task 11 and P3 of task
    // 13 arrive together, while P2 of task 11 is left out for its "BTNV".
    auto inspection = store->getListDataNgoaiViWaitUploadWithTypechecklist("KSNV");
    ASSERT_TRUE(inspection);
    ASSERT_EQ(inspection->size(), 2u);
    const DataObjectNgoaiVi& point = (*inspection)[0];
    EXPECT_EQ(point.idObject(), "0");
    EXPECT_EQ(point.dataJson(), R"({"a":1})");
    EXPECT_EQ(point.name(), "P1");
    EXPECT_EQ(point.checkListID(), "11");
    EXPECT_EQ(point.typeChecklist(), "KSNV");
    EXPECT_EQ(point.latlng(), "(21.0, 105.8)");
    EXPECT_EQ((*inspection)[1].name(), "P3");
    EXPECT_EQ(store->getListDataNgoaiViWaitUploadWithTypechecklist("BTNV")->size(), 1u);

    // Both deletions use copies fetched earlier. One row of each kind goes, P1 and task 11, which
    // leaves P3 and task 13 in the counts below.
    EXPECT_TRUE(store->deleteItemDataNgoaiVi(point));
    EXPECT_TRUE(store->deleteItemNgoaiVi(task));
    EXPECT_EQ(store->getListDataNgoaiViWaitUploadWithTypechecklist("KSNV")->size(), 1u);
    EXPECT_EQ(store->getListNgoaiViWaitUpload("cap")->size(), 1u);
    // Repeating a deletion with the same copy finds no row and answers false, so a caller can tell
    // that nothing was removed.
    EXPECT_FALSE(store->deleteItemNgoaiVi(task));
    EXPECT_FALSE(store->deleteItemDataNgoaiVi(point));
}

// An update must match category, task id and mode together, and it changes one row even if several
// match. Each case builds a new file with three rows that differ from the target in just one of
// these, then adds zero, one or two that match.
TEST_F(CoreDataHandlerTest, UpdateOfThePointsOfATask) {
    struct Case {
        const char* label;
        int matchingRows;
        bool expected;
    };
    const Case cases[] = {{"no matching row", 0, false}, {"one matching row", 1, true}, {"two matching rows", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The handler is let go before its file is removed, so that getInstance opens a new file
        // instead of writing on into the deleted one.
        CoreDataHandler::resetForTesting();
        std::filesystem::remove(storePath());
        auto store = CoreDataHandler::getInstance();
        // Rows that must never change: other category, other task, other mode.
        ASSERT_TRUE(store->insertNgoaiViWithCheckListID("9", "hambe", "", "old", "", "", "", "", "", "KSNV", ""));
        // Same category and mode as the target but another task id; the next row shares category
        // and id but has the mode "BTNV". They become cable rows 0 and 1, ahead of the matching
        // ones.
        ASSERT_TRUE(store->insertNgoaiViWithCheckListID("8", "cap", "", "old", "", "", "", "", "", "KSNV", ""));
        ASSERT_TRUE(store->insertNgoaiViWithCheckListID("9", "cap", "", "old", "", "", "", "", "", "BTNV", ""));
        for (int i = 0; i < c.matchingRows; ++i)
            ASSERT_TRUE(store->insertNgoaiViWithCheckListID("9", "cap", "", "old", "", "", "", "", "", "KSNV", ""));

        // With two matching rows the call still answers true once the first of them is written.
        EXPECT_EQ(store->updateNgoaiViCoreDataWithDataPoint(R"([{"id":"1"}])", "cap", "9", "KSNV"), c.expected);

        auto cables = store->getListNgoaiViWaitUpload("cap");
        // The "hambe" row is not among the cables, so two decoys plus the matching rows are
        // expected: 2, 3 or 4.
        ASSERT_EQ(cables->size(), 2u + c.matchingRows);
        EXPECT_EQ((*cables)[0].dataPointObject(), "old");
        EXPECT_EQ((*cables)[1].dataPointObject(), "old");
        if (c.matchingRows >= 1) {
            EXPECT_EQ((*cables)[2].dataPointObject(), R"([{"id":"1"}])");
        }
        // With two matches the list is 8, 9 with "BTNV", 9, 9. Index 2 carries the new points and
        // index 3 keeps "old", so the oldest matching row is the one updated.
        if (c.matchingRows >= 2) {
            EXPECT_EQ((*cables)[3].dataPointObject(), "old");
        }
        EXPECT_EQ((*store->getListNgoaiViWaitUpload("hambe"))[0].dataPointObject(), "old");
    }
}

// The call with two arguments gets the task id and the mode from the user defaults. The kept row
// has the mode "BTNV", so the first attempt, with "KSNV" in the defaults, must find nothing.
TEST_F(CoreDataHandlerTest, UpdateOfTheCurrentTaskReadsTheUserDefaults) {
    auto store = CoreDataHandler::getInstance();
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("55", "cap", "", "[]", "", "", "", "", "", "BTNV", ""));
    // These two keys are the only link between the screen's current task and the row. If either is
    // out of date, the update finds no row and answers false.
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString("checklistID", "55");
    defaults.setString("type_checkList_ngoaivi", "KSNV");
    EXPECT_FALSE(store->updateNgoaiViCoreDataWithDataPoint("[1]", "cap"));
    defaults.setString("type_checkList_ngoaivi", "BTNV");
    EXPECT_TRUE(store->updateNgoaiViCoreDataWithDataPoint("[1]", "cap"));
    EXPECT_EQ((*store->getListNgoaiViWaitUpload("cap"))[0].dataPointObject(), "[1]");
}

// The count is the number of entries in the stored point arrays, added up over all tasks with the
// same category, id and mode.
TEST_F(CoreDataHandlerTest, PointCountOfATaskKeptOnTheDevice) {
    auto store = CoreDataHandler::getInstance();
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("1", "cap", "", R"([{"id":"0"},{"id":"1"}])", "", "", "", "", "",
                                                    "KSNV", ""));
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("1", "cap", "", R"([{"id":"2"}])", "", "", "", "", "", "KSNV",
                                                    ""));
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("1", "cap", "", R"([{"id":"3"}])", "", "", "", "", "", "BTNV",
                                                    ""));
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("1", "tucap", "{}", "", "", "", "", "", "", "KSNV", ""));
    // Two rows match, one with two points and one with a single point, so 2 + 1 = 3. The "BTNV"
    // row of the same task id is counted apart and gives 1.
    EXPECT_EQ(VeveHelper::getdataFromLocalWithdata("cap", "1", "KSNV"), std::optional<int64_t>(3));
    EXPECT_EQ(VeveHelper::getdataFromLocalWithdata("cap", "1", "BTNV"), std::optional<int64_t>(1));
    // This task has an empty text for its points, which counts as zero. An id with no task at all
    // also gives 0 and not an empty answer, which is kept for a store that cannot be read.
    EXPECT_EQ(VeveHelper::getdataFromLocalWithdata("tucap", "1", "KSNV"), std::optional<int64_t>(0));
    EXPECT_EQ(VeveHelper::getdataFromLocalWithdata("cap", "2", "KSNV"), std::optional<int64_t>(0));
}

TEST_F(CoreDataHandlerTest, AcceptanceAndQRCodeRows) {
    auto store = CoreDataHandler::getInstance();
    ASSERT_TRUE(store->insertAcceptance("{\"a\":1}"));
    ASSERT_TRUE(store->insertAcceptance("{\"a\":2}"));
    auto acceptances = store->getListAcceptanceSavedLocal();
    ASSERT_EQ(acceptances->size(), 2u);
    EXPECT_EQ((*acceptances)[0].acc_dataJson(), "{\"a\":1}");
    EXPECT_TRUE(store->deleteItemAcceptance((*acceptances)[0]));
    // The list has moved up: the second acceptance is now at index 0, which shows that the
    // deletion took the first row and no other.
    EXPECT_EQ((*store->getListAcceptanceSavedLocal())[0].acc_dataJson(), "{\"a\":2}");

    ASSERT_TRUE(store->insertQRCode("TD-HNI-01", "7", "2", "2024-03-05 10:00:00", "A", "B"));
    ASSERT_TRUE(store->insertQRCode("CAP-02", "cable", "1", "2024-03-05 10:01:00", "S", "E"));
    auto codes = store->getListQRCodeSavedLocal();
    ASSERT_TRUE(codes);
    ASSERT_EQ(codes->size(), 2u);
    const QRCode& code = (*codes)[0];
    EXPECT_EQ(code.code(), "TD-HNI-01");
    // insertQRCode takes no status; a new code reads back with this text although the caller never
    // passed it.
    EXPECT_EQ(code.status(), "Chưa in");
    EXPECT_EQ(code.type(), "7");
    EXPECT_EQ(code.cabType(), "2");
    EXPECT_EQ(code.createDate(), "2024-03-05 10:00:00");
    EXPECT_EQ(code.startName(), "A");
    EXPECT_EQ(code.endName(), "B");
    EXPECT_TRUE(store->deleteItemQRCode(code));
    EXPECT_FALSE(store->deleteItemQRCode(code));
    EXPECT_EQ(store->getListQRCodeSavedLocal()->size(), 1u);
}

// Texts full of quotes, SQL keywords and a zero byte must come back byte for byte, so the store
// may neither paste them into its statements nor treat them as C strings.
TEST_F(CoreDataHandlerTest, ValuesAreStoredAsTheyAre) {
    auto store = CoreDataHandler::getInstance();
    const std::string hostile = "x'); DROP TABLE \"DataBuilding\"; --";
    const std::string quotes = "it's \"quoted\" ?";
    // The length is given because the text has a zero byte in the middle; built from the plain
    // literal it would end after "a". Reading back all three bytes shows that the store keeps
    // lengths too.
    ASSERT_TRUE(store->insertPop(hostile, quotes, "", std::string("a\0b", 3), "", "", "", "", "", ""));
    auto rows = store->getListPopWaitUpload();
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].checklistID(), hostile);
    EXPECT_EQ((*rows)[0].typeChecklist(), quotes);
    EXPECT_EQ((*rows)[0].dataJson(), std::string("a\0b", 3));
    EXPECT_TRUE(store->getListNgoaiViWaitUpload("' OR '1'='1")->empty());
}

TEST_F(CoreDataHandlerTest, RowsSurviveTheEndOfTheProcess) {
    {
        // The inner scope drops this test's pointer, so after the reset below nothing here keeps
        // the first handler alive.
        auto store = CoreDataHandler::getInstance();
        ASSERT_TRUE(store->insertPop("1", "Pop", "1", "{}", "", "", "", "", "", ""));
        ASSERT_TRUE(store->insertQRCode("Q", "t", "c", "d", "s", "e"));
    }
    // A second handler on the same file sees every committed row at once.
    CoreDataHandler other(storePath());
    // Opened while the shared handler is still running, so the row must be visible without anyone
    // closing the file first.
    EXPECT_EQ(other.getListPopWaitUpload()->size(), 1u);

    CoreDataHandler::resetForTesting();  // the process ends
    auto reopened = CoreDataHandler::getInstance();
    ASSERT_TRUE(reopened->isAvailable());
    ASSERT_EQ(reopened->getListPopWaitUpload()->size(), 1u);
    EXPECT_EQ((*reopened->getListPopWaitUpload())[0].checklistID(), "1");
    EXPECT_EQ((*reopened->getListQRCodeSavedLocal())[0].code(), "Q");
}

// Every table here is out of date in its own way, and a single opening has to repair them all
// without losing a row or the order of the rows.
TEST_F(CoreDataHandlerTest, AnOlderStoreFileIsMigratedWithItsRows) {
    // A file of an older version: no schema version, checklists without a row
    // id and without the last two attributes, tasks without "cabtype", no
    // QR codes at all.
    execOnFile(storePath(), R"(
        CREATE TABLE "DataBuilding" ("checklistID" TEXT, "typeChecklist" TEXT, "typePop" TEXT, "dataJson" TEXT,
                                     "objectTitle" TEXT, "objectName" TEXT, "maintainCode" TEXT, "timeLine" TEXT);
        INSERT INTO "DataBuilding" VALUES ('A1', 'Pop', '1', '{"old":1}', 'T', 'N', 'M', 'L');
        INSERT INTO "DataBuilding" VALUES ('A2', 'Container', '5', '{}', 'T2', 'N2', 'M2', 'L2');
        CREATE TABLE "NgoaiVi" ("rowId" INTEGER PRIMARY KEY AUTOINCREMENT, "checkListID" TEXT, "typeNgoaiVi" TEXT,
                                "typeChecklist" TEXT, "dataJson" TEXT, "dataPointObject" TEXT, "timeLine" TEXT,
                                "maintainCode" TEXT, "objectName" TEXT, "objectTitle" TEXT, "checkListType" TEXT);
        INSERT INTO "NgoaiVi" ("checkListID", "typeNgoaiVi", "typeChecklist", "dataPointObject")
            VALUES ('T9', 'cap', 'KSNV', '[{"id":"0"}]');
        CREATE TABLE "Acceptance" ("rowId" INTEGER PRIMARY KEY AUTOINCREMENT, "acc_dataJson" TEXT);
        INSERT INTO "Acceptance" ("acc_dataJson") VALUES ('{"kept":true}');
    )");
    // Guards the set-up: if the file did not read as version 0, the checks below would prove
    // nothing about a migration.
    ASSERT_EQ(userVersion(storePath()), 0);

    auto store = CoreDataHandler::getInstance();
    ASSERT_TRUE(store->isAvailable());
    EXPECT_EQ(userVersion(storePath()), CoreDataHandler::kSchemaVersion);

    auto checklists = store->getListPopWaitUpload();
    ASSERT_TRUE(checklists);
    ASSERT_EQ(checklists->size(), 2u);
    // The old table had no ids, so the rows are numbered during the migration. They must be
    // numbered in their old order, A1 before A2, or the list would be shuffled.
    EXPECT_EQ((*checklists)[0].checklistID(), "A1");
    EXPECT_EQ((*checklists)[0].dataJson(), R"({"old":1})");
    EXPECT_EQ((*checklists)[0].timeLine(), "L");
    // Columns the old file lacked read as empty text, just like a row inserted with "" today.
    EXPECT_EQ((*checklists)[0].checkListType(), "");
    EXPECT_EQ((*checklists)[0].cabtype(), "");
    EXPECT_EQ((*checklists)[1].checklistID(), "A2");

    auto tasks = store->getListNgoaiViWaitUpload("cap");
    ASSERT_EQ(tasks->size(), 1u);
    EXPECT_EQ((*tasks)[0].dataPointObject(), R"([{"id":"0"}])");
    EXPECT_EQ((*tasks)[0].cabtype(), "");
    EXPECT_EQ((*store->getListAcceptanceSavedLocal())[0].acc_dataJson(), R"({"kept":true})");
    // The QR code table did not exist in the file. An empty list, and not a missing one, shows
    // that the opening created it.
    EXPECT_TRUE(store->getListQRCodeSavedLocal()->empty());

    // The migrated store works like a new one.
    EXPECT_TRUE(store->insertQRCode("Q1", "t", "c", "d", "s", "e"));
    EXPECT_TRUE(store->insertPop("A3", "Pop", "2", "{}", "", "", "", "", "KSNV", "1"));
    // Deleting goes by row id, which this table did not have before, so it also proves that the
    // ids handed out after the migration are the ones in the file.
    EXPECT_TRUE(store->deletePop((*checklists)[0]));
    EXPECT_TRUE(store->updateNgoaiViCoreDataWithDataPoint("[]", "cap", "T9", "KSNV"));
    auto after = store->getListPopWaitUpload();
    ASSERT_EQ(after->size(), 2u);
    EXPECT_EQ((*after)[0].checklistID(), "A2");
    EXPECT_EQ((*after)[1].checklistID(), "A3");
    // A row added after the migration gets a larger id than the migrated ones and therefore sorts
    // behind them.
    EXPECT_GT((*after)[1].rowId(), (*after)[0].rowId());

    // Opening it again changes nothing more.
    CoreDataHandler::resetForTesting();
    // A2 and A3 are still the only two. Running the migration a second time must neither bring
    // back A1 nor copy rows twice.
    EXPECT_EQ(CoreDataHandler::getInstance()->getListPopWaitUpload()->size(), 2u);
}

TEST_F(CoreDataHandlerTest, AFailedMigrationReportsWhyAndKeepsTheOldFile) {
    // An older file whose migration cannot finish: the name the rebuild
    // needs is taken by a view.
    execOnFile(storePath(), R"(
        CREATE TABLE "DataBuilding" ("checklistID" TEXT, "typeChecklist" TEXT);
        INSERT INTO "DataBuilding" VALUES ('A1', 'Pop');
        CREATE VIEW "DataBuilding_migrating" AS SELECT 1;
    )");
    // Capture starts before getInstance because the file is opened, and the failure logged, inside
    // that call.
    testing::internal::CaptureStderr();
    auto store = CoreDataHandler::getInstance();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(store->isAvailable());
    EXPECT_NE(log.find("Can't open the offline store!"), std::string::npos) << log;
    // These words come from SQLite itself, which uses them to refuse a DROP TABLE on a view.
    // Finding them shows that the log gives the real cause and not just the general message.
    EXPECT_NE(log.find("use DROP VIEW"), std::string::npos) << log;
    // "not an error" is SQLite's text for success. It would appear if the message were fetched
    // only after the rollback had succeeded and replaced the error.
    EXPECT_EQ(log.find("not an error"), std::string::npos) << log;
    // Rolled back: the old rows and version are untouched.
    CoreDataHandler::resetForTesting();
    EXPECT_EQ(userVersion(storePath()), 0);
    // With the view gone the same file migrates on the next opening, and A1 is still there, so the
    // failed attempt cost no data.
    execOnFile(storePath(), R"(DROP VIEW "DataBuilding_migrating";)");
    auto reopened = CoreDataHandler::getInstance();
    ASSERT_TRUE(reopened->isAvailable());
    ASSERT_EQ(reopened->getListPopWaitUpload()->size(), 1u);
    EXPECT_EQ((*reopened->getListPopWaitUpload())[0].checklistID(), "A1");
}

TEST_F(CoreDataHandlerTest, OnlyTheUserMayReadTheStoreFile) {
    namespace fs = std::filesystem;
    const fs::perms userOnly = fs::perms::owner_read | fs::perms::owner_write;
    ASSERT_TRUE(CoreDataHandler::getInstance()->insertPop("1", "Pop", "1", "{}", "", "", "", "", "", ""));
    // Masked with perms::all and compared for equality: any bit for group or others, or an execute
    // bit, fails the check. The expected mode is 0600.
    EXPECT_EQ(fs::status(storePath()).permissions() & fs::perms::all, userOnly);
    // The write-ahead journal holds the rows until they are copied into the
    // file: it is the user's alone too, as is its index.
    for (const char* journal : {"-wal", "-shm"}) {
        // Both files exist only while a connection is open in write-ahead mode; SQLite removes
        // them at the last clean close. So they are checked here, before the reset.
        ASSERT_TRUE(fs::exists(storePath() + journal)) << journal;
        EXPECT_EQ(fs::status(storePath() + journal).permissions() & fs::perms::all, userOnly) << journal;
    }

    // A file written by an older version, readable by everyone, is narrowed
    // when the store opens it; its rows stay.
    CoreDataHandler::resetForTesting();
    // 0644 lets everyone read the file; after the next opening it must be 0600 again.
    fs::permissions(storePath(), fs::perms(0644));
    auto store = CoreDataHandler::getInstance();
    EXPECT_EQ(fs::status(storePath()).permissions() & fs::perms::all, userOnly);
    EXPECT_EQ(store->getListPopWaitUpload()->size(), 1u);
}

// Triggers that abort with a text of their own make single statements fail while the file stays
// readable, so both the answers and the logged reason can be checked.
TEST_F(CoreDataHandlerTest, FailedWritesReportFailureAndAreLogged) {
    auto store = CoreDataHandler::getInstance();
    ASSERT_TRUE(store->insertPop("1", "Pop", "1", "{}", "", "", "", "", "", ""));
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("9", "cap", "", "old", "", "", "", "", "", "KSNV", ""));
    // Fetched while all still works, because the refused deletion below needs a real row to aim
    // at.
    auto rows = store->getListPopWaitUpload();
    // The disk refuses every further write.
    execOnFile(storePath(), R"(
        CREATE TRIGGER refuseInsert BEFORE INSERT ON "DataBuilding" BEGIN SELECT RAISE(ABORT, 'disk full'); END;
        CREATE TRIGGER refuseDelete BEFORE DELETE ON "DataBuilding" BEGIN SELECT RAISE(ABORT, 'disk full'); END;
        CREATE TRIGGER refuseUpdate BEFORE UPDATE ON "NgoaiVi" BEGIN SELECT RAISE(ABORT, 'disk full'); END;
        CREATE TRIGGER refuseQR BEFORE INSERT ON "QRCode" BEGIN SELECT RAISE(ABORT, 'disk full'); END;
    )");
    // Opened again so that the handler starts on a file that already has the triggers in it.
    CoreDataHandler::resetForTesting();
    store = CoreDataHandler::getInstance();

    testing::internal::CaptureStderr();
    EXPECT_FALSE(store->insertPop("2", "Pop", "1", "{}", "", "", "", "", "", ""));
    EXPECT_FALSE(store->insertQRCode("Q", "t", "c", "d", "s", "e"));
    EXPECT_FALSE(store->deletePop((*rows)[0]));
    EXPECT_FALSE(store->updateNgoaiViCoreDataWithDataPoint("new", "cap", "9", "KSNV"));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Can't Save! "), std::string::npos) << log;
    EXPECT_NE(log.find("Can't Delete! "), std::string::npos) << log;
    // The text comes from the triggers, so the log must pass on SQLite's own message and not only
    // the handler's heading.
    EXPECT_NE(log.find("disk full"), std::string::npos) << log;

    // Nothing changed.
    ASSERT_EQ(store->getListPopWaitUpload()->size(), 1u);
    EXPECT_EQ((*store->getListNgoaiViWaitUpload("cap"))[0].dataPointObject(), "old");
    EXPECT_TRUE(store->getListQRCodeSavedLocal()->empty());
}

TEST_F(CoreDataHandlerTest, ReadOnlyStoreFileRefusesSaves) {
    // The superuser may write to a file whatever its mode, so the refusal tested here would not
    // happen.
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
    // The row has to be written first, because the file will take no more writes once its mode has
    // changed.
    ASSERT_TRUE(CoreDataHandler::getInstance()->insertPop("1", "Pop", "1", "{}", "", "", "", "", "", ""));
    CoreDataHandler::resetForTesting();
    // Replaces the whole mode with 0400, so the owner loses the right to write as well.
    std::filesystem::permissions(storePath(), std::filesystem::perms::owner_read);
    auto store = CoreDataHandler::getInstance();
    EXPECT_EQ(store->getListPopWaitUpload()->size(), 1u);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store->insertPop("2", "Pop", "1", "{}", "", "", "", "", "", ""));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Can't Save! "), std::string::npos) << log;
    EXPECT_EQ(store->getListPopWaitUpload()->size(), 1u);
}

// A directory at the store's path makes SQLite's open fail. From then on each call has to answer
// failure by itself, without a database behind it and without crashing.
TEST_F(CoreDataHandlerTest, AStoreThatCannotBeOpenedFailsEveryOperation) {
    std::filesystem::create_directories(storePath());  // something else is in the way
    testing::internal::CaptureStderr();
    auto store = CoreDataHandler::getInstance();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Can't open the offline store!"), std::string::npos) << log;
    EXPECT_FALSE(store->isAvailable());
    EXPECT_FALSE(store->insertPop("1", "Pop", "1", "{}", "", "", "", "", "", ""));
    // No list at all, unlike the empty list of a working store; callers can tell "nothing kept"
    // from "cannot be read".
    EXPECT_FALSE(store->getListPopWaitUpload());
    EXPECT_FALSE(store->deletePop(DataBuilding()));
    EXPECT_FALSE(store->insertNgoaiViWithCheckListID("", "", "", "", "", "", "", "", "", "", ""));
    EXPECT_FALSE(store->getListNgoaiViWaitUpload("cap"));
    EXPECT_FALSE(store->updateNgoaiViCoreDataWithDataPoint("", "", "", ""));
    EXPECT_FALSE(store->deleteItemNgoaiVi(NgoaiVi()));
    EXPECT_FALSE(store->insertDataNgoaiViWithIdObject("", "", "", "", "", ""));
    EXPECT_FALSE(store->getListDataNgoaiViWaitUploadWithTypechecklist(""));
    EXPECT_FALSE(store->deleteItemDataNgoaiVi(DataObjectNgoaiVi()));
    EXPECT_FALSE(store->insertAcceptance(""));
    EXPECT_FALSE(store->getListAcceptanceSavedLocal());
    EXPECT_FALSE(store->deleteItemAcceptance(Acceptance()));
    EXPECT_FALSE(store->insertQRCode("", "", "", "", "", ""));
    EXPECT_FALSE(store->getListQRCodeSavedLocal());
    EXPECT_FALSE(store->deleteItemQRCode(QRCode()));
    // The point count has no value here, where a working store without such a task would answer 0.
    EXPECT_FALSE(VeveHelper::getdataFromLocalWithdata("cap", "1", "KSNV"));
}

// Four threads share one handler and mix inserts with reads. The answers inside the threads are
// not looked at; a lost or refused insert shows in the final count.
TEST_F(CoreDataHandlerTest, CallsFromManyThreadsAreSerialised) {
    auto store = CoreDataHandler::getInstance();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The lambda copies the pointer, so the handler outlives every thread, and copies t, which
        // the loop goes on changing.
        threads.emplace_back([store, t] {
            for (int i = 0; i < 25; ++i) {
                // Ids run from 0 to 24, 100 to 124, 200 to 224 and 300 to 324, so no two threads
                // insert the same one.
                store->insertPop(std::to_string(t * 100 + i), "Pop", "1", "{}", "", "", "", "", "", "");
                store->getListPopWaitUpload();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    auto rows = store->getListPopWaitUpload();
    ASSERT_TRUE(rows);
    // Four threads with 25 inserts each make 100 rows.
    EXPECT_EQ(rows->size(), 100u);
}

TEST_F(CoreDataHandlerTest, ANewDataRootGetsItsOwnStore) {
    auto first = CoreDataHandler::getInstance();
    ASSERT_TRUE(first->insertAcceptance("{}"));
    std::string otherRoot = testenv::dataRoot() + "-other";
    DevicePaths::setDataRoot(otherRoot);
    // Nothing was reset in between: getInstance itself has to notice that the path has changed and
    // open a store there, while the first handler keeps its own path.
    auto second = CoreDataHandler::getInstance();
    EXPECT_NE(second->path(), first->path());
    EXPECT_TRUE(second->getListAcceptanceSavedLocal()->empty());
    // Put back before the other directory is removed, so that whatever asks for the store next
    // finds the usual root.
    DevicePaths::setDataRoot(testenv::dataRoot());
    std::filesystem::remove_all(otherRoot);
}

}  // namespace

// The work's answer decides: true keeps all its writes, false undoes them all. The three cases are
// success, a work that gives up although both writes went well, and a second write refused after
// the first was taken.
TEST_F(CoreDataHandlerTest, ATransactionKeepsAllItsWritesOrNone) {
    struct Case {
        const char* what;
        bool refuseSecond;  // the disk refuses the point row
        bool answer;        // what the work answers
        bool kept;
    } cases[] = {{"both written", false, true, true},
                 {"the work gives up", false, false, false},
                 {"the second write is refused", true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(storePath());
        CoreDataHandler::resetForTesting();
        // Opened once only to create the tables, since the trigger below needs "DataObjectNgoaiVi"
        // to exist.
        CoreDataHandler::getInstance();
        if (c.refuseSecond)
            execOnFile(storePath(), R"(CREATE TRIGGER refuse BEFORE INSERT ON "DataObjectNgoaiVi"
                                       BEGIN SELECT RAISE(ABORT, 'disk full'); END;)");
        CoreDataHandler::resetForTesting();
        auto store = CoreDataHandler::getInstance();
        testing::internal::CaptureStderr();
        // Both inserts are made before their answers are combined, so the task row is already
        // written when the point row is refused. The work turns that refusal into false, and the
        // first row must then go as well.
        bool done = store->performTransaction([&] {
            bool first = store->insertNgoaiViWithCheckListID("9", "cap", "", "[]", "", "", "", "", "", "KSNV", "");
            bool second = store->insertDataNgoaiViWithIdObject("P1", "{}", "Điểm 1", "9", "KSNV", "");
            return first && second && c.answer;
        });
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(done, c.kept);
        // What another process opening the file would see.
        CoreDataHandler::resetForTesting();
        auto reopened = CoreDataHandler::getInstance();
        // Task and point are checked separately, because a half-kept transaction would leave one
        // row here and none in the other table.
        EXPECT_EQ(reopened->getListNgoaiViWaitUpload("cap")->size(), c.kept ? 1u : 0u);
        EXPECT_EQ(reopened->getListDataNgoaiViWaitUploadWithTypechecklist("KSNV")->size(), c.kept ? 1u : 0u);
        // The store takes single writes again afterwards.
        EXPECT_TRUE(reopened->insertPop("1", "Pop", "1", "{}", "", "", "", "", "", ""));
    }
}

// Also shows that the work may call the store, and even start another transaction, on the same
// thread: the store's serialising must let the thread that is already inside in again.
TEST_F(CoreDataHandlerTest, AnInnerTransactionThatFailsUndoesOnlyItsOwnWrites) {
    auto store = CoreDataHandler::getInstance();
    // The inner work answers false and loses "inner", yet the outer one goes on and answers true,
    // so exactly one row, "outer", remains.
    EXPECT_TRUE(store->performTransaction([&] {
        EXPECT_TRUE(store->insertPop("outer", "Pop", "1", "{}", "", "", "", "", "", ""));
        EXPECT_FALSE(store->performTransaction([&] {
            EXPECT_TRUE(store->insertPop("inner", "Pop", "1", "{}", "", "", "", "", "", ""));
            return false;
        }));
        return true;
    }));
    auto rows = store->getListPopWaitUpload();
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].checklistID(), "outer");
}

TEST_F(CoreDataHandlerTest, AProcessKilledInsideATransactionLeavesTheOldRows) {
    auto store = CoreDataHandler::getInstance();
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("9", "cap", "", "old", "", "", "", "", "", "KSNV", ""));
    std::string path = storePath();
    // The child is forked from this process, and an open SQLite connection must not be carried
    // across a fork, so the parent lets go of its handler first.
    CoreDataHandler::resetForTesting();
    // The child opens its own handler and dies by SIGKILL inside the work. No destructor, rollback
    // or commit runs, so only what SQLite finds in the files at the next opening decides which
    // rows count.
    EXPECT_EXIT(
        {
            CoreDataHandler dying(path);
            dying.performTransaction([&] {
                auto rows = dying.getListNgoaiViWaitUpload("cap");
                dying.updateNgoaiViDataPointObject((*rows)[0], "new");
                dying.insertDataNgoaiViWithIdObject("P1", "{}", "Điểm 1", "9", "KSNV", "");
                // Both writes have been made at this point but the work has not answered yet, so
                // nothing is committed.
                raise(SIGKILL);
                return true;
            });
        },
        testing::KilledBySignal(SIGKILL), "");
    // This opening meets the journal the killed child left behind and has to ignore its
    // uncommitted part: the task keeps "old" and the point row does not exist.
    auto reopened = CoreDataHandler::getInstance();
    ASSERT_TRUE(reopened->isAvailable());
    EXPECT_EQ((*reopened->getListNgoaiViWaitUpload("cap"))[0].dataPointObject(), "old");
    EXPECT_TRUE(reopened->getListDataNgoaiViWaitUploadWithTypechecklist("KSNV")->empty());
}

// Filing a stored photograph's link is one small append to the store's
// write-ahead journal: no disk sync of its own (the rollback journal synced
// the journal twice and the file for every row), and the row is there for
// the next process at once.
TEST_F(CoreDataHandlerTest, AStoredPhotographsLinkIsFiledWithoutADiskSyncOfItsOwn) {
    // Declared outside the inner scope, so it outlives both handlers, which close at the end of
    // that scope.
    testenv::StoreDisk disk;
    {
        CoreDataHandler store(storePath());
        ASSERT_TRUE(store.insertPop("101", "Pop", "1", R"({"step1":{"hinhAnh":[]}})", "", "", "", "", "", ""));
        const int64_t kept = (*store.getListPopWaitUpload())[0].rowId();
        constexpr int kPhotographs = 35;
        // Counting starts here, so the syncs of opening the file and keeping the checklist are
        // left out.
        testenv::StoreDisk::resetSyncs();
        for (int i = 0; i < kPhotographs; ++i)
            ASSERT_TRUE(store.insertStoredPhotoLink(kept, "1", "IOS_" + std::to_string(i), "key-" + std::to_string(i), ""));
        // The limit is one sync per row, not zero, since SQLite may still sync when it copies the
        // journal into the file. Syncing for every link would reach 35 and fail.
        EXPECT_LT(testenv::StoreDisk::syncs(), kPhotographs) << "disk syncs for " << kPhotographs << " link rows";
        // A second handler opened while the writer is still open must see all 35 rows, so the
        // saving on syncs is not bought by holding rows back.
        CoreDataHandler reader(storePath());
        EXPECT_EQ(reader.getStoredPhotoLinks(kept)->size(), size_t(kPhotographs));
    }
}

// A file of an older version, with its rollback journal, opens with its
// rows and takes new ones.
TEST_F(CoreDataHandlerTest, AFileWithARollbackJournalOpensWithItsRowsAndTakesNewOnes) {
    ASSERT_TRUE(CoreDataHandler::getInstance()->insertPop("A1", "Pop", "1", R"({"old":1})", "", "", "", "", "", ""));
    CoreDataHandler::resetForTesting();
    // A file leaves write-ahead mode only when no other connection has it open, which is why the
    // handler was reset just before.
    execOnFile(storePath(), "PRAGMA journal_mode = DELETE");
    ASSERT_EQ(journalModeOf(storePath()), "delete");
    auto store = CoreDataHandler::getInstance();
    ASSERT_TRUE(store->isAvailable());
    auto rows = store->getListPopWaitUpload();
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].dataJson(), R"({"old":1})");
    EXPECT_TRUE(store->insertStoredPhotoLink((*rows)[0].rowId(), "1", "n", "k", "l"));
}

// The program killed right after a link row was filed, its store never
// closed: the next process reads the row.
TEST_F(CoreDataHandlerTest, ALinkRowFiledSurvivesAKillRightAfter) {
    ASSERT_TRUE(CoreDataHandler::getInstance()->insertPop("101", "Pop", "1", "{}", "", "", "", "", "", ""));
    const int64_t kept = (*CoreDataHandler::getInstance()->getListPopWaitUpload())[0].rowId();
    const std::string path = storePath();
    // As with every test that forks, the parent's connection is closed first; the child opens the
    // file by the copied path.
    CoreDataHandler::resetForTesting();
    // If the insert is refused the child leaves with exit code 1 instead of the signal, so the
    // expectation fails there and does not blame the later read.
    EXPECT_EXIT(
        {
            CoreDataHandler dying(path);
            if (dying.insertStoredPhotoLink(kept, "3", "IOS_a_3_x", "key-1", "mat")) raise(SIGKILL);
            _exit(1);
        },
        testing::KilledBySignal(SIGKILL), "");
    auto links = CoreDataHandler::getInstance()->getStoredPhotoLinks(kept);
    ASSERT_TRUE(links);
    ASSERT_EQ(links->size(), 1u);
    EXPECT_EQ((*links)[0].fileKey(), "key-1");
    EXPECT_EQ((*links)[0].step(), "3");
}

// A stored photograph of a kept checklist is one small row beside it: the
// document is never rewritten for it, and the links go with their row.
TEST_F(CoreDataHandlerTest, StoredPhotoLinksAreFiledBesideTheirRowInOrderAndGoWithIt) {
    auto store = CoreDataHandler::getInstance();
    ASSERT_TRUE(store->insertPop("101", "Pop", "1", R"({"step1":{"hinhAnh":[]}})", "", "", "", "", "", ""));
    ASSERT_TRUE(store->insertPop("202", "Pop", "1", "{}", "", "", "", "", "", ""));
    auto rows = store->getListPopWaitUpload();
    ASSERT_EQ(rows->size(), 2u);
    const int64_t first = (*rows)[0].rowId(), second = (*rows)[1].rowId();

    EXPECT_TRUE(store->insertStoredPhotoLink(first, "2", "IOS_a_2_x", "key-1", "mat"));
    EXPECT_TRUE(store->insertStoredPhotoLink(second, "1", "IOS_b_1_x", "key-9", "odf"));
    EXPECT_TRUE(store->insertStoredPhotoLink(first, "4", "IOS_c_4_x", "key-2", "tu"));
    // An id 100 above the last one belongs to no row. The link is refused, so a photograph cannot
    // be filed where nothing would ever delete it.
    EXPECT_FALSE(store->insertStoredPhotoLink(second + 100, "1", "IOS_d_1_x", "key-0", ""))
        << "no link beside a row that is not there";

    auto links = store->getStoredPhotoLinks(first);
    ASSERT_TRUE(links);
    // key-9 was filed between these two but belongs to the second checklist; the list holds key-1
    // and key-2 in the order they were filed.
    ASSERT_EQ(links->size(), 2u);
    EXPECT_EQ((*links)[0].keptRowId(), first);
    EXPECT_EQ((*links)[0].step(), "2");
    EXPECT_EQ((*links)[0].name(), "IOS_a_2_x");
    EXPECT_EQ((*links)[0].fileKey(), "key-1");
    EXPECT_EQ((*links)[0].label(), "mat");
    EXPECT_EQ((*links)[1].fileKey(), "key-2");
    EXPECT_EQ(store->getPopWithRowId(first)->dataJson(), R"({"step1":{"hinhAnh":[]}})")
        << "the document stays as kept";

    // A fresh handler on the same file reads them as filed.
    CoreDataHandler::resetForTesting();
    store = CoreDataHandler::getInstance();
    ASSERT_EQ(store->getStoredPhotoLinks(first)->size(), 2u);

    ASSERT_TRUE(store->deletePop((*rows)[0]));
    EXPECT_TRUE(store->getStoredPhotoLinks(first)->empty()) << "deleting the kept row deletes its links";
    ASSERT_EQ(store->getStoredPhotoLinks(second)->size(), 1u) << "another row keeps its own";
    // A document written anew supersedes the links filed for the old one.
    ASSERT_TRUE(store->updatePopDataJson((*rows)[1], R"({"new":1})"));
    EXPECT_TRUE(store->getStoredPhotoLinks(second)->empty());
    EXPECT_EQ(store->getPopWithRowId(second)->dataJson(), R"({"new":1})");
}

// A list shows its rows without their documents; the one chosen is read
// with its document.
TEST_F(CoreDataHandlerTest, RowsListWithoutTheirDocumentsAndOneIsReadWithIt) {
    auto store = CoreDataHandler::getInstance();
    // A document of 200,000 characters, the kind of text a list should not have to carry for every
    // row.
    const std::string document(200000, 'x');
    ASSERT_TRUE(store->insertPop("101", "Pop", "1", document, "Phòng POP", "HNI001", "MC-1", "t1", "KSNV", "7"));
    auto rows = store->getListPopWaitUploadWithoutData();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    // Empty although the file holds the whole document. Such a row is for display only; writing it
    // back as it is would lose the work.
    EXPECT_EQ((*rows)[0].dataJson(), "");
    EXPECT_EQ((*rows)[0].checklistID(), "101");
    EXPECT_EQ((*rows)[0].objectName(), "HNI001");
    EXPECT_EQ((*rows)[0].cabtype(), "7");
    auto one = store->getPopWithRowId((*rows)[0].rowId());
    ASSERT_TRUE(one);
    EXPECT_EQ(one->dataJson(), document);
    EXPECT_EQ(one->objectTitle(), "Phòng POP");
    // With a single row in the table the next id names nothing, and the answer is no row instead
    // of an empty one.
    EXPECT_FALSE(store->getPopWithRowId((*rows)[0].rowId() + 1));
}

// A file written before photographs were filed beside their rows opens
// with its rows and takes links from then on.
TEST_F(CoreDataHandlerTest, AFileWithoutTheLinksTableOpensAndTakesLinks) {
    ASSERT_TRUE(CoreDataHandler::getInstance()->insertPop("A1", "Pop", "1", R"({"old":1})", "", "", "", "", "", ""));
    CoreDataHandler::resetForTesting();
    // Only the table is dropped; the schema number in the file stays current. So the opening must
    // look at which tables exist and not trust the number alone.
    execOnFile(storePath(), R"(DROP TABLE "StoredPhotoLink";)");
    auto store = CoreDataHandler::getInstance();
    ASSERT_TRUE(store->isAvailable());
    auto rows = store->getListPopWaitUpload();
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].dataJson(), R"({"old":1})");
    EXPECT_TRUE(store->getStoredPhotoLinks((*rows)[0].rowId())->empty());
    EXPECT_TRUE(store->insertStoredPhotoLink((*rows)[0].rowId(), "1", "n", "k", "l"));
    EXPECT_EQ(store->getStoredPhotoLinks((*rows)[0].rowId())->size(), 1u);
}

// Every kind of kept work files its links beside its own row: a row id of
// one entity never reads another's, and deleting a row or writing its
// document anew takes its links.
TEST_F(CoreDataHandlerTest, EachKeptEntityFilesItsOwnLinks) {
    // These are the first rows of their tables, so their ids may well be equal. Links can be told
    // apart only by entity and id together.
    auto store = CoreDataHandler::getInstance();
    ASSERT_TRUE(store->insertPop("101", "Pop", "1", "{}", "", "", "", "", "", ""));
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("K1", "tucap", "{}", "", "", "", "", "", "", "KSNV", ""));
    ASSERT_TRUE(store->insertDataNgoaiViWithIdObject("71", "{}", "P", "C9", "KSNV", ""));
    ASSERT_TRUE(store->insertAcceptance("{}"));
    const int64_t pop = store->getListPopWaitUpload()->at(0).rowId();
    auto task = store->getListNgoaiViWaitUpload("tucap")->at(0);
    auto point = store->getListDataNgoaiViWaitUploadWithTypechecklist("KSNV")->at(0);
    auto acceptance = store->getListAcceptanceSavedLocal()->at(0);
    // The call without an entity files for a DataBuilding row, as the lookup under that name
    // further down confirms.
    ASSERT_TRUE(store->insertStoredPhotoLink(pop, "2", "n-pop", "k-pop", "l"));
    ASSERT_TRUE(store->insertStoredPhotoLink(NgoaiVi::kEntityName, task.rowId(), "0/0", "n-task", "k-task", "l"));
    ASSERT_TRUE(store->insertStoredPhotoLink(DataObjectNgoaiVi::kEntityName, point.rowId(), "0/0", "n-point", "k-point", "l"));
    ASSERT_TRUE(store->insertStoredPhotoLink(Acceptance::kEntityName, acceptance.rowId(), "0", "n-acc", "k-acc", "l"));
    EXPECT_FALSE(store->insertStoredPhotoLink(NgoaiVi::kEntityName, task.rowId() + 100, "0/0", "n", "k", "l"))
        << "no link beside a row that is not there";
    // Refused because of the entity, whatever the id: QR codes are kept without photographs, so
    // there is no row a link could belong to.
    EXPECT_FALSE(store->insertStoredPhotoLink(QRCode::kEntityName, 1, "0", "n", "k", "l")) << "a QR code keeps no work";
    auto keys = [&](const char* entity, int64_t rowId) {
        std::vector<std::string> out;
        auto links = store->getStoredPhotoLinks(entity, rowId);
        for (const auto& link : *links) out.push_back(link.fileKey());
        return out;
    };
    EXPECT_EQ(keys(DataBuilding::kEntityName, pop), std::vector<std::string>{"k-pop"});
    EXPECT_EQ(keys(NgoaiVi::kEntityName, task.rowId()), std::vector<std::string>{"k-task"});
    EXPECT_EQ(keys(DataObjectNgoaiVi::kEntityName, point.rowId()), std::vector<std::string>{"k-point"});
    EXPECT_EQ(keys(Acceptance::kEntityName, acceptance.rowId()), std::vector<std::string>{"k-acc"});

    // Of the four rows, one gets a new document and two are deleted, and each time only that row's
    // links may go. The checklist is left alone and must still have its link at the end.
    ASSERT_TRUE(store->updateNgoaiViDataJson(task, R"({"new":1})"));
    EXPECT_TRUE(keys(NgoaiVi::kEntityName, task.rowId()).empty()) << "a document written anew takes its links";
    ASSERT_TRUE(store->deleteItemDataNgoaiVi(point));
    EXPECT_TRUE(keys(DataObjectNgoaiVi::kEntityName, point.rowId()).empty());
    ASSERT_TRUE(store->deleteItemAcceptance(acceptance));
    EXPECT_TRUE(keys(Acceptance::kEntityName, acceptance.rowId()).empty());
    EXPECT_EQ(keys(DataBuilding::kEntityName, pop), std::vector<std::string>{"k-pop"}) << "the others keep theirs";
}

// A link row whose kept row is gone (written by an older version, or with
// its row deleted by one that did not know links) is deleted when the
// store opens; the links of rows that are there stay, an older file's link
// (no entity named) as its DataBuilding row's.
TEST_F(CoreDataHandlerTest, LinksWhoseKeptRowIsGoneAreDeletedWhenTheStoreOpens) {
    auto store = CoreDataHandler::getInstance();
    ASSERT_TRUE(store->insertPop("101", "Pop", "1", "{}", "", "", "", "", "", ""));
    ASSERT_TRUE(store->insertAcceptance("{}"));
    const int64_t pop = store->getListPopWaitUpload()->at(0).rowId();
    const int64_t acceptance = store->getListAcceptanceSavedLocal()->at(0).rowId();
    ASSERT_TRUE(store->insertStoredPhotoLink(pop, "2", "n1", "k1", "l"));
    ASSERT_TRUE(store->insertStoredPhotoLink(Acceptance::kEntityName, acceptance, "0", "n2", "k2", "l"));
    CoreDataHandler::resetForTesting();
    // No row has this id, since it lies 50 above the only checklist's.
    const std::string gone = std::to_string(pop + 50);
    // Five raw links are added. k3 and k4 name rows that do not exist, k5 has no entity but an
    // existing checklist, k6 has a row id that is not a number, and k7 belongs to a QR code, which
    // keeps no links. Only k5 may survive the opening.
    execOnFile(storePath(),
               "INSERT INTO \"StoredPhotoLink\" (\"keptRowId\", \"step\", \"name\", \"fileKey\", \"label\", \"keptEntity\") "
               "VALUES ('" + gone + "', '2', 'n3', 'k3', 'l', 'DataBuilding'), ('" + gone +
                   "', '1', 'n4', 'k4', 'l', 'NgoaiVi'), ('" + std::to_string(pop) +
                   "', '1', 'n5', 'k5', 'l', ''), ('abc', '1', 'n6', 'k6', 'l', 'DataBuilding'), ('" +
                   std::to_string(acceptance) + "', '1', 'n7', 'k7', 'l', 'QRCode')");
    store = CoreDataHandler::getInstance();
    ASSERT_TRUE(store->isAvailable());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(storePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // Read straight from the table, because the store's readers ask for one row's links and would
    // not show leftovers that belong to no row.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT \"fileKey\" FROM \"StoredPhotoLink\" ORDER BY \"rowId\"", -1, &stmt, nullptr),
              SQLITE_OK);
    std::vector<std::string> left;
    while (sqlite3_step(stmt) == SQLITE_ROW) left.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // k1 and k2 were filed properly and k5 counts as the checklist's; the other four rows are gone
    // from the file itself.
    EXPECT_EQ(left, (std::vector<std::string>{"k1", "k2", "k5"}));
    // k1 and k5 both belong to the checklist now, and the next check shows that k5 reads back with
    // the entity filled in.
    ASSERT_EQ(store->getStoredPhotoLinks(pop)->size(), 2u);
    EXPECT_EQ(store->getStoredPhotoLinks(pop)->at(1).keptEntity(), DataBuilding::kEntityName);
}

namespace {

// How many rows of the table the file holds whose column has that value,
// read by another process (whatever the store hands out).
int rowsInFile(const std::string& table, const std::string& column, const std::string& value) {
    sqlite3* db = nullptr;
    sqlite3_open(storePath().c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    // Names of tables and columns cannot be bound as parameters, so they are put into the text;
    // the value is bound. The cast lets one text value match both the integer "rowId" and the text
    // "keptRowId".
    std::string sql = "SELECT COUNT(*) FROM \"" + table + "\" WHERE CAST(\"" + column + "\" AS TEXT) = ?";
    // Stays -1 if the query fails, so a missing table or column is not mistaken for zero rows.
    int count = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, value.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) count = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
}

// The files beside the store that name accepted rows.
std::vector<std::string> acceptedMarksBesideTheStore() {
    std::vector<std::string> names;
    // Looks through the directory that holds the store and goes by file names only; the marks are
    // not opened.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(storePath()).parent_path())) {
        std::string name = entry.path().filename().string();
        if (name.find("-accepted-") != std::string::npos) names.push_back(name);
    }
    return names;
}

// The row ids a reader of that entity hands out.
std::vector<int64_t> idsListed(const std::string& entity) {
    auto store = CoreDataHandler::getInstance();
    std::vector<int64_t> ids;
    // One generic lambda serves four row types, as all of them have rowId(). A list that could not
    // be read adds nothing and so looks the same as an empty one.
    auto add = [&](const auto& rows) {
        if (rows)
            for (const auto& row : *rows) ids.push_back(row.rowId());
    };
    if (entity == DataBuilding::kEntityName) add(store->getListPopWaitUploadWithoutData());
    // The fixed "tucap" here and "KSNV" on the next line are the values keepTwo writes; with other
    // values the readers would leave its rows out.
    if (entity == NgoaiVi::kEntityName) add(store->getListNgoaiViWaitUpload("tucap"));
    if (entity == DataObjectNgoaiVi::kEntityName) add(store->getListDataNgoaiViWaitUploadWithTypechecklist("KSNV"));
    if (entity == Acceptance::kEntityName) add(store->getListAcceptanceSavedLocal());
    return ids;
}

// Two rows of kept work of that entity, oldest first.
std::vector<int64_t> keepTwo(const std::string& entity) {
    auto store = CoreDataHandler::getInstance();
    for (int n = 0; n < 2; ++n) {
        // The ids are 700 and 701. Index 0 of the result is the older row, the one the tests below
        // treat as accepted.
        std::string id = std::to_string(700 + n);
        if (entity == DataBuilding::kEntityName) store->insertPop(id, "Pop", "1", "{}", "", "", "", "", "", "");
        if (entity == NgoaiVi::kEntityName)
            store->insertNgoaiViWithCheckListID(id, "tucap", "{}", "", "", "", "", "", "", "KSNV", "");
        if (entity == DataObjectNgoaiVi::kEntityName) store->insertDataNgoaiViWithIdObject(id, "{}", "P", "C9", "KSNV", "");
        if (entity == Acceptance::kEntityName) store->insertAcceptance("{}");
    }
    return idsListed(entity);
}

}  // namespace

// The service accepted a kept copy whose deletion the store cannot write (a
// full disk, a read-only store file): the copy is handed out by no reader
// from then on, also after a new launch on the same disk, and it leaves the
// file, with its links, at the first launch with room; nothing else goes.
TEST_F(CoreDataHandlerTest, AnAcceptedRowTheStoreCannotDeleteIsNeverReadAgainAndLeavesAtTheFirstChance) {
    using State = testenv::StoreDisk::State;
    struct Case {
        const char* entity;
        State disk;
    };
    // Four kinds of kept work on two kinds of refusing disk make eight cases.
    const Case cases[] = {{DataBuilding::kEntityName, State::full},      {NgoaiVi::kEntityName, State::full},
                          {DataObjectNgoaiVi::kEntityName, State::full}, {Acceptance::kEntityName, State::full},
                          {DataBuilding::kEntityName, State::readOnly},  {NgoaiVi::kEntityName, State::readOnly},
                          {DataObjectNgoaiVi::kEntityName, State::readOnly},
                          {Acceptance::kEntityName, State::readOnly}};
    testenv::StoreDisk disk;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entity) + (c.disk == State::full ? " on a full disk" : " in a read-only file"));
        CoreDataHandler::resetForTesting();
        // The journal and its index go with the file: a journal left from the case before does not
        // belong to a new database. No file is there on the first round, and remove then simply
        // does nothing.
        for (const char* file : {"", "-wal", "-shm"}) std::filesystem::remove(storePath() + file);
        auto ids = keepTwo(c.entity);
        ASSERT_EQ(ids.size(), 2u);
        const int64_t accepted = ids[0], other = ids[1];
        // The accepted row gets a link so that the end of the case can check that it leaves with
        // its row.
        ASSERT_TRUE(CoreDataHandler::getInstance()->insertStoredPhotoLink(c.entity, accepted, "1", "n", "k", "l"));

        disk.set(c.disk);
        CoreDataHandler::resetForTesting();  // a read-only file is read so from its next opening
        // Capture lasts over both refused launches, because each failed write may log; the text is
        // only taken away, not checked.
        testing::internal::CaptureStderr();
        // keptOnPhone tells the caller that the row is still in the file, although it will not be
        // offered for upload again.
        EXPECT_EQ(CoreDataHandler::getInstance()->letGoOfAccepted(c.entity, accepted),
                  CoreDataHandler::AcceptedCopy::keptOnPhone);
        EXPECT_EQ(idsListed(c.entity), std::vector<int64_t>{other}) << "the accepted copy is not offered again";
        // The row exists in the file, but the store treats it as gone, so no new link is taken for
        // it.
        EXPECT_FALSE(CoreDataHandler::getInstance()->insertStoredPhotoLink(c.entity, accepted, "2", "n2", "k2", "l"));
        EXPECT_EQ(rowsInFile(c.entity, "rowId", std::to_string(accepted)), 1) << "the disk refused its deletion";

        // The next launch, on a disk still refusing every write.
        CoreDataHandler::resetForTesting();
        // The store file took no write, so the knowledge that this row was accepted must have been
        // kept outside it, or the new handler would list the row again.
        EXPECT_EQ(idsListed(c.entity), std::vector<int64_t>{other});

        // A launch with room: the row and its links leave before anything is read.
        disk.set(State::fine);
        CoreDataHandler::resetForTesting();
        auto store = CoreDataHandler::getInstance();
        testing::internal::GetCapturedStderr();
        // Checked before any reader of the new handler is called, so the opening itself has made
        // up for the deletion.
        EXPECT_EQ(rowsInFile(c.entity, "rowId", std::to_string(accepted)), 0);
        EXPECT_EQ(rowsInFile(StoredPhotoLink::kEntityName, "keptRowId", std::to_string(accepted)), 0);
        EXPECT_EQ(idsListed(c.entity), std::vector<int64_t>{other}) << "the other row stays";
        // The mark is removed once the row has left; if it stayed, it would go on speaking of a
        // row that no longer exists.
        EXPECT_TRUE(acceptedMarksBesideTheStore().empty());
        // With a working disk the deletion succeeds at once, answers cleared and leaves no mark
        // behind.
        EXPECT_EQ(store->letGoOfAccepted(c.entity, other), CoreDataHandler::AcceptedCopy::cleared);
        EXPECT_TRUE(idsListed(c.entity).empty());
        EXPECT_TRUE(acceptedMarksBesideTheStore().empty());
    }
}

// Within one run the refused deletion is tried again at the next read once
// the disk has room: the row leaves without a new launch.
TEST_F(CoreDataHandlerTest, AnAcceptedRowLeavesAtTheFirstReadWithRoom) {
    testenv::StoreDisk disk;
    auto ids = keepTwo(DataBuilding::kEntityName);
    disk.set(testenv::StoreDisk::State::full);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CoreDataHandler::getInstance()->letGoOfAccepted(DataBuilding::kEntityName, ids[0]),
              CoreDataHandler::AcceptedCopy::keptOnPhone);
    testing::internal::GetCapturedStderr();
    disk.set(testenv::StoreDisk::State::fine);
    // There is no reset since the refusal, so this read, made by the same handler, is what deletes
    // the row. The next check looks into the file to make sure the row is not merely hidden.
    EXPECT_EQ(idsListed(DataBuilding::kEntityName), std::vector<int64_t>{ids[1]});
    EXPECT_EQ(rowsInFile(DataBuilding::kEntityName, "rowId", std::to_string(ids[0])), 0);
    EXPECT_TRUE(acceptedMarksBesideTheStore().empty());
}

// A store file made anew (the old one deleted) does not take the marks an
// earlier file left beside it: its rows are not the earlier file's.
TEST_F(CoreDataHandlerTest, AStoreFileMadeAnewIgnoresTheMarksOfAnEarlierOne) {
    testenv::StoreDisk disk;
    auto ids = keepTwo(DataBuilding::kEntityName);
    disk.set(testenv::StoreDisk::State::full);
    testing::internal::CaptureStderr();
    ASSERT_EQ(CoreDataHandler::getInstance()->letGoOfAccepted(DataBuilding::kEntityName, ids[0]),
              CoreDataHandler::AcceptedCopy::keptOnPhone);
    testing::internal::GetCapturedStderr();
    disk.set(testenv::StoreDisk::State::fine);
    CoreDataHandler::resetForTesting();
    // Removes the store's own three files and deliberately not the marks, which is the situation
    // to be tested.
    for (const char* file : {"", "-wal", "-shm"}) std::filesystem::remove(storePath() + file);
    // The new file can number its rows from the start again, so the first new row may have the
    // very id an old mark names. Matching by id alone would hide work that was never sent.
    auto again = keepTwo(DataBuilding::kEntityName);
    EXPECT_EQ(again.size(), 2u) << "the new file's rows are all listed";
    CoreDataHandler::resetForTesting();
    // Checked again after another opening, because marks are also acted upon when the store opens.
    EXPECT_EQ(idsListed(DataBuilding::kEntityName).size(), 2u);
}

// What the screens say when the store cannot keep work: a full disk, a file
// that cannot be opened or read, a file that only reads; nothing once a
// write succeeds again.
TEST_F(CoreDataHandlerTest, WhyTheStoreCannotKeepWorkIsToldInWords) {
    using State = testenv::StoreDisk::State;
    testenv::StoreDisk disk;
    auto store = CoreDataHandler::getInstance();
    // No message at all while nothing has gone wrong, so a screen can use the mere presence of a
    // message as the sign of trouble.
    EXPECT_FALSE(store->troubleMessage());
    testing::internal::CaptureStderr();

    disk.set(State::full);
    EXPECT_FALSE(store->insertPop("1", "Pop", "1", "{}", "", "", "", "", "", ""));
    EXPECT_EQ(store->troubleMessage(), std::string(AlertTexts::kStoreFull));
    disk.set(State::fine);
    // The same row that was refused before; it is the only one in the file for the counts below.
    EXPECT_TRUE(store->insertPop("1", "Pop", "1", "{}", "", "", "", "", "", ""));
    EXPECT_FALSE(store->troubleMessage()) << "a write that succeeds clears it";

    disk.set(State::readOnly);
    // The handler has to open the file again to meet it as read-only; a connection opened earlier
    // may still be able to write.
    CoreDataHandler::resetForTesting();
    store = CoreDataHandler::getInstance();
    EXPECT_EQ(store->getListPopWaitUpload()->size(), 1u) << "a read-only file is still read";
    EXPECT_FALSE(store->insertPop("2", "Pop", "1", "{}", "", "", "", "", "", ""));
    EXPECT_EQ(store->troubleMessage(), std::string(AlertTexts::kStoreReadOnly));

    // A file of the previous shape cannot be migrated on a full disk.
    disk.set(State::fine);
    // The disk is working and the handler closed for the next step, because dropping the column
    // needs to write to the file.
    CoreDataHandler::resetForTesting();
    // The schema number is not touched, so the handler has to notice the missing column by itself
    // and rebuild on the next opening.
    execOnFile(storePath(), R"(ALTER TABLE "DataBuilding" DROP COLUMN "cabtype";)");
    disk.set(State::full);
    store = CoreDataHandler::getInstance();
    EXPECT_FALSE(store->isAvailable());
    // The opening failed for want of room, so the message must say that and not that the file is
    // unreadable.
    EXPECT_EQ(store->troubleMessage(), std::string(AlertTexts::kStoreFull));
    disk.set(State::fine);
    CoreDataHandler::resetForTesting();
    EXPECT_EQ(CoreDataHandler::getInstance()->getListPopWaitUpload()->size(), 1u) << "with room it opens with its rows";

    // Something else in the way of the file.
    CoreDataHandler::resetForTesting();
    // The regular file has to go first: create_directories cannot make a directory where a file of
    // that name stands.
    for (const char* file : {"", "-wal", "-shm"}) std::filesystem::remove(storePath() + file);
    std::filesystem::create_directories(storePath());
    store = CoreDataHandler::getInstance();
    EXPECT_FALSE(store->isAvailable());
    EXPECT_EQ(store->troubleMessage(), std::string(AlertTexts::kStoreUnreadable));
    testing::internal::GetCapturedStderr();
}

// A file whose links' table counted its ids (AUTOINCREMENT) migrates: its
// links read as before, in their order and with their ids, and new ones
// file after them.
TEST_F(CoreDataHandlerTest, LinksOfAFileThatCountedTheirIdsReadAsBeforeAndNewOnesFollow) {
    ASSERT_TRUE(CoreDataHandler::getInstance()->insertPop("A1", "Pop", "1", "{}", "", "", "", "", "", ""));
    const int64_t pop = CoreDataHandler::getInstance()->getListPopWaitUpload()->at(0).rowId();
    CoreDataHandler::resetForTesting();
    // Puts back the links table in the shape that counted its ids, and sets the schema number to 1
    // so that the file reads as one from before the change.
    execOnFile(storePath(), R"(
        DROP TABLE "StoredPhotoLink";
        CREATE TABLE "StoredPhotoLink" ("rowId" INTEGER PRIMARY KEY AUTOINCREMENT, "keptRowId" TEXT DEFAULT '',
            "step" TEXT DEFAULT '', "name" TEXT DEFAULT '', "fileKey" TEXT DEFAULT '', "label" TEXT DEFAULT '',
            "keptEntity" TEXT DEFAULT '');
        PRAGMA user_version = 1;
    )");
    // The ids 5 and 9 leave gaps on purpose: a migration that numbered the rows anew would give 1
    // and 2 and be caught below. The second link names no entity and must still be found for the
    // checklist.
    execOnFile(storePath(), "INSERT INTO \"StoredPhotoLink\" VALUES (5, '" + std::to_string(pop) +
                                "', '2', 'n1', 'k1', 'mat', 'DataBuilding'), (9, '" + std::to_string(pop) +
                                "', '4', 'n2', 'k2', 'tu', '')");
    auto store = CoreDataHandler::getInstance();
    ASSERT_TRUE(store->isAvailable());
    EXPECT_EQ(userVersion(storePath()), CoreDataHandler::kSchemaVersion);
    // Filed before the list is read, so the checks below cover the old links and the new one
    // together.
    ASSERT_TRUE(store->insertStoredPhotoLink(pop, "6", "n3", "k3", "odf"));
    auto links = store->getStoredPhotoLinks(pop);
    ASSERT_TRUE(links);
    ASSERT_EQ(links->size(), 3u);
    EXPECT_EQ((*links)[0].rowId(), 5);
    EXPECT_EQ((*links)[0].step(), "2");
    EXPECT_EQ((*links)[0].label(), "mat");
    EXPECT_EQ((*links)[1].rowId(), 9);
    EXPECT_EQ((*links)[1].fileKey(), "k2");
    EXPECT_EQ((*links)[2].fileKey(), "k3");
    // The new link must come after 9, or it would sort between the older ones and break the order
    // of filing.
    EXPECT_GT((*links)[2].rowId(), 9);
    CoreDataHandler::resetForTesting();
    EXPECT_EQ(CoreDataHandler::getInstance()->getStoredPhotoLinks(pop)->size(), 3u) << "opened again, as it was";
}
