// Outside-plant work kept on the device: which rows belong to which list,
// removing points and tasks, and stored checklists read back with their
// unsent photographs.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "foundation/store/CoreDataHandler.h"
#include "foundation/utilities/Crypto.h"
#include "outside_plant/task_lists/KeptOutsidePlantWork.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"
#include "tests/checklists/hub/HubTestSupport.h"

using nlohmann::json;
namespace kept = KeptOutsidePlantWork;

namespace {

json pointEntry(const std::string& id, const std::string& latlng, const std::string& name) {
    return {{"id", id}, {"latlng", latlng}, {"name", name}, {"status", "-1"}, {"type", "cap"}};
}

class KeptOutsidePlantWorkTest : public HubTest {
protected:
    std::shared_ptr<CoreDataHandler> store = CoreDataHandler::getInstance();
    void keepCableTask(const std::string& id, const std::string& mode, const json& points) {
        ASSERT_TRUE(store->insertNgoaiViWithCheckListID(id, "cap", "", points.dump(), "01/12/2026", "BT-" + id,
                                                        "CAP-" + id, "Cáp", "Định kỳ", mode, ""));
        for (const auto& point : points)
            ASSERT_TRUE(store->insertDataNgoaiViWithIdObject(point["id"], "{}", point["name"], id, mode,
                                                             point["latlng"]));
    }
};

}  // namespace

TEST_F(KeptOutsidePlantWorkTest, EachListCountsItsOwnModesAndTdTasksAreEveryones) {
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("T1", "tucap", "{}", "", "", "", "TC-1", "Tủ Cáp", "", "BTNV", ""));
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("T2", "tucap", "{}", "", "", "", "TC-2", "Tủ Cáp", "", "KSNV", ""));
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("T3", "tucap", "{}", "", "", "", "TC-3", "Tủ Cáp", "", "TaoCaKhaoSat", ""));
    hubtest::keep("TD1", "NgoaiVi", "", "{}");
    hubtest::keep("TD1", "NgoaiVi", "", "{\"second\":1}");
    hubtest::keep("P1", "Pop", "1", "{}");

    struct Case {
        std::string mode;
        std::vector<std::string> ids;
    } cases[] = {{"BTNV", {"T1"}}, {"KSNV", {"T2", "T3"}}, {"TaoCaKhaoSat", {"T2", "T3"}}};
    for (const auto& c : cases) {
        std::vector<std::string> ids;
        for (const auto& row : kept::objectTasks("tucap", kept::modesOfList(c.mode))) ids.push_back(row.checkListID());
        EXPECT_EQ(ids, c.ids) << c.mode;
    }
    auto td = kept::tdTaskRows();
    ASSERT_EQ(td.size(), 2u);
    EXPECT_EQ(td[0].dataJson(), "") << "the list's rows come without their documents";
    auto first = kept::findTdTask("TD1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->dataJson(), "{}") << "the oldest of two rows with one id";
    EXPECT_TRUE(kept::deleteTask("TD1", "tapdiem", "BTNV"));
    ASSERT_EQ(kept::tdTaskRows().size(), 1u);
    auto left = kept::findTdTask("TD1");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->dataJson(), "{\"second\":1}");
    EXPECT_EQ(store->getListPopWaitUpload()->size(), 2u) << "the POP checklist stays";
}

TEST_F(KeptOutsidePlantWorkTest, RemovingATaskTakesItsPointsOfThatModeAndSparesTheOtherModes) {
    keepCableTask("C1", "BTNV", json::array({pointEntry("11", "(10.1,106.1)", "P11"), pointEntry("12", "(10.2,106.2)", "P12")}));
    keepCableTask("C1", "KSNV", json::array({pointEntry("21", "(10.3,106.3)", "P21")}));
    EXPECT_EQ(kept::keptPointCount("cap", "C1", "BTNV"), 2);
    EXPECT_TRUE(kept::deleteTask("C1", "cap", "BTNV"));
    EXPECT_TRUE(kept::points("C1", "BTNV").empty());
    EXPECT_FALSE(kept::findObjectTask("C1", "cap", {"BTNV"}));
    ASSERT_EQ(kept::points("C1", "KSNV").size(), 1u);
    EXPECT_TRUE(kept::findObjectTask("C1", "cap", {"KSNV"}));
    EXPECT_FALSE(kept::deleteTask("C1", "cap", "BTNV")) << "nothing left to remove";
}

TEST_F(KeptOutsidePlantWorkTest, ADeletedPointLeavesItsRowAndItsEntryAndDeviceMadePointsAreToldApartByPosition) {
    keepCableTask("C2", "KSNV",
                  json::array({pointEntry("0", "(10.1,106.1)", "Mới 1"), pointEntry("0", "(10.2,106.2)", "Mới 2"),
                               pointEntry("31", "(10.3,106.3)", "P31")}));
    auto rows = kept::points("C2", "KSNV");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(kept::deletePoint(rows[1], "cap"));
    EXPECT_TRUE(kept::deletePoint(rows[2], "cap"));
    auto task = kept::findObjectTask("C2", "cap", {"KSNV"});
    ASSERT_TRUE(task);
    EXPECT_EQ(kept::pointList(*task), json::array({pointEntry("0", "(10.1,106.1)", "Mới 1")}));
    ASSERT_EQ(kept::points("C2", "KSNV").size(), 1u);
    EXPECT_EQ(kept::points("C2", "KSNV")[0].name(), "Mới 1");
}

TEST_F(KeptOutsidePlantWorkTest, AStoredChecklistGivesBackItsUnsentPhotographsAndIsStoredAgainWithTheirKeys) {
    std::vector<uint8_t> bytes = {0xFF, 0xD8, 0xFF, 0xD9};
    json stored = {
        {"title", "Tủ cáp"},
        {"data", json::array({{{"SubTitle", "Bước 1"},
                               {"data1", json::array({{{"id", "1"},
                                                       {"title", "Vỏ tủ"},
                                                       {"status", "0"},
                                                       {"type", "1"},
                                                       {"images", json::array({{{"label", "a"}, {"link", "key-a"}},
                                                                               {{"label", "b"},
                                                                                {"name", "IOS_x_CL_b"},
                                                                                {"description", "PhotoUpload"},
                                                                                {"imgLinkDownload",
                                                                                 Crypto::base64Encode(bytes)}}})}}})}}})}};
    auto checklist = kept::readChecklist(stored.dump());
    ASSERT_TRUE(checklist);
    const auto& images = (*(*checklist->data())[0]->data1())[0]->images();
    ASSERT_EQ(images.size(), 2u);
    auto kept0 = std::get_if<std::shared_ptr<ImageInfoModel>>(&images[0]);
    ASSERT_TRUE(kept0 && *kept0);
    EXPECT_EQ((*kept0)->link(), "key-a");
    auto fresh = std::get_if<std::shared_ptr<PhotoUpload>>(&images[1]);
    ASSERT_TRUE(fresh && *fresh);
    EXPECT_EQ((*fresh)->dataImage(), bytes);
    EXPECT_EQ((*fresh)->size(), 4u);
    EXPECT_EQ((*fresh)->path(), "IOS_x_CL_b");
    EXPECT_EQ((*fresh)->label(), "b");

    auto again = json::parse(kept::storedChecklist(*checklist));
    auto entries = again["data"][0]["data1"][0]["images"];
    EXPECT_EQ(entries[0]["link"], "key-a");
    EXPECT_EQ(entries[1]["description"], "PhotoUpload");
    EXPECT_EQ(entries[1]["imgLinkDownload"], Crypto::base64Encode(bytes));
    EXPECT_TRUE(std::get_if<std::shared_ptr<PhotoUpload>>(&images[1])) << "the checklist itself is not changed";
    EXPECT_FALSE(kept::readChecklist("not json"));
}

namespace {

// Makes the disk refuse one kind of write to one table from now on.
void refuseOnDisk(const std::string& when, const std::string& table) {
    std::string path = CoreDataHandler::getInstance()->path();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql = "CREATE TRIGGER refuse BEFORE " + when + " ON \"" + table +
                      "\" BEGIN SELECT RAISE(ABORT, 'disk full'); END;";
    int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK);
    CoreDataHandler::resetForTesting();
}

// Lets the disk take every write again.
void stopRefusing() {
    std::string path = CoreDataHandler::getInstance()->path();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    int code = sqlite3_exec(db, "DROP TRIGGER refuse;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK);
    CoreDataHandler::resetForTesting();
}

DataObjectNgoaiVi keptPointRow(const std::string& id, const std::string& name, const std::string& task) {
    DataObjectNgoaiVi row;
    row.setIdObject(id);
    row.setDataJson("{\"title\":\"Cáp\"}");
    row.setName(name);
    row.setCheckListID(task);
    row.setTypeChecklist("KSNV");
    row.setLatlng("(10.1,106.1)");
    return row;
}

NgoaiVi keptObjectTaskRow(const std::string& id, const std::string& objectName) {
    NgoaiVi row;
    row.setCheckListID(id);
    row.setTypeNgoaiVi("tucap");
    row.setTypeChecklist("KSNV");
    row.setDataJson("{\"v\":\"" + objectName + "\"}");
    row.setObjectName(objectName);
    return row;
}

}  // namespace

TEST_F(KeptOutsidePlantWorkTest, KeepingAPointWhoseRowIsRefusedLeavesNoTaskRowAndNoListEntry) {
    // A new task, and a task that already lists a point.
    keepCableTask("C5", "KSNV", json::array({pointEntry("51", "(10.5,106.5)", "P51")}));
    struct Case {
        std::string task;
        json listBefore;  // nothing: no task row before
    } cases[] = {{"C4", nullptr}, {"C5", json::array({pointEntry("51", "(10.5,106.5)", "P51")})}};
    refuseOnDisk("INSERT", "DataObjectNgoaiVi");
    store = CoreDataHandler::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task);
        json list = c.listBefore.is_array() ? c.listBefore : json::array();
        list.push_back(pointEntry("0", "(10.9,106.9)", "Mới"));
        NgoaiVi newTask;
        newTask.setCheckListID(c.task);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(kept::keepPoint("cap", list, newTask, keptPointRow("0", "Mới", c.task)));
        testing::internal::GetCapturedStderr();
        auto task = kept::findObjectTask(c.task, "cap", {"KSNV"});
        if (c.listBefore.is_null()) {
            EXPECT_FALSE(task) << "the new task row went with the point";
        } else {
            ASSERT_TRUE(task);
            EXPECT_EQ(kept::pointList(*task), c.listBefore) << "the list is as it was";
        }
    }
}

TEST_F(KeptOutsidePlantWorkTest, AKeptPointIsTheTaskEntryAndItsRowTogether) {
    json list = json::array({pointEntry("0", "(10.9,106.9)", "Mới")});
    NgoaiVi newTask;
    newTask.setCheckListID("C6");
    ASSERT_TRUE(kept::keepPoint("cap", list, newTask, keptPointRow("0", "Mới", "C6")));
    auto task = kept::findObjectTask("C6", "cap", {"KSNV"});
    ASSERT_TRUE(task);
    EXPECT_EQ(kept::pointList(*task), list);
    ASSERT_EQ(kept::points("C6", "KSNV").size(), 1u);
    EXPECT_EQ(kept::points("C6", "KSNV")[0].dataJson(), "{\"title\":\"Cáp\"}");
}

TEST_F(KeptOutsidePlantWorkTest, ARefusedTaskRemovalKeepsItsPoints) {
    keepCableTask("C7", "KSNV", json::array({pointEntry("71", "(10.7,106.7)", "P71"), pointEntry("72", "(10.8,106.8)", "P72")}));
    refuseOnDisk("DELETE", "NgoaiVi");
    store = CoreDataHandler::getInstance();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(kept::deleteTask("C7", "cap", "KSNV"));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(kept::findObjectTask("C7", "cap", {"KSNV"}));
    EXPECT_EQ(kept::points("C7", "KSNV").size(), 2u) << "the points stay with their task";
}

TEST_F(KeptOutsidePlantWorkTest, AKeptObjectTaskReplacesTheEarlierRowOrLeavesItAlone) {
    ASSERT_TRUE(kept::keepObjectTask(keptObjectTaskRow("T8", "TC-8")));
    ASSERT_TRUE(kept::keepObjectTask(keptObjectTaskRow("T8", "TC-8b")));
    auto rows = kept::objectTasks("tucap", {"KSNV"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].objectName(), "TC-8b");

    // The earlier row cannot be removed: the new one is not kept either.
    refuseOnDisk("DELETE", "NgoaiVi");
    store = CoreDataHandler::getInstance();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(kept::keepObjectTask(keptObjectTaskRow("T8", "TC-8c")));
    testing::internal::GetCapturedStderr();
    rows = kept::objectTasks("tucap", {"KSNV"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].objectName(), "TC-8b");
}

TEST_F(KeptOutsidePlantWorkTest, ADeletedPointLeavesWithItsListEntryOrNotAtAll) {
    struct Case {
        std::string task;
        std::string when;
        std::string table;
    } cases[] = {{"C9", "UPDATE", "NgoaiVi"}, {"C10", "DELETE", "DataObjectNgoaiVi"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when + " " + c.table);
        json list = json::array({pointEntry("91", "(10.1,106.1)", "P91"), pointEntry("92", "(10.2,106.2)", "P92")});
        keepCableTask(c.task, "KSNV", list);
        auto rows = kept::points(c.task, "KSNV");
        ASSERT_EQ(rows.size(), 2u);
        refuseOnDisk(c.when, c.table);
        store = CoreDataHandler::getInstance();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(kept::deletePoint(rows[0], "cap"));
        testing::internal::GetCapturedStderr();
        stopRefusing();
        store = CoreDataHandler::getInstance();
        auto task = kept::findObjectTask(c.task, "cap", {"KSNV"});
        ASSERT_TRUE(task);
        EXPECT_EQ(kept::pointList(*task), list) << "the list still names both points";
        EXPECT_EQ(kept::points(c.task, "KSNV").size(), 2u) << "and each still has its row";

        // Once the disk takes writes again, the point leaves whole.
        EXPECT_TRUE(kept::deletePoint(rows[0], "cap"));
        EXPECT_EQ(kept::pointList(*kept::findObjectTask(c.task, "cap", {"KSNV"})),
                  json::array({pointEntry("92", "(10.2,106.2)", "P92")}));
        ASSERT_EQ(kept::points(c.task, "KSNV").size(), 1u);
        EXPECT_EQ(kept::points(c.task, "KSNV")[0].name(), "P92");
    }
}
