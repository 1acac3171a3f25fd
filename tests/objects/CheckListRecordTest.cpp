// Checklist rows, the task-list answer and the fixed tables, from realistic
// answers.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "objects/CheckListRecord.h"
#include "objects/VeveDataDefault.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// Every field, in declaration order, so a row compares as a whole.
std::vector<std::string> fields(const CheckListRecord& r) {
    // Expected rows below are matched by position: popName is the ninth string, namePop the
    // fourteenth, title the fifteenth and isKSNV the sixteenth. A new accessor placed in the
    // middle shifts the later entries of the expected lists, so the lists and this order have to
    // change together.
    return {r.ch_cabType(),   r.ch_checkListID(), r.ch_checkListType(), r.ch_isActive(),  r.ch_maintainCode(),
            r.ch_objId(),     r.ch_objLatLng(),   r.ch_objType(),       r.ch_popName(),   r.ch_status(),
            r.ch_timeLine(),  r.ch_timeRecurrent(), r.ch_typePop(),     r.ch_namePop(),   r.ch_title(),
            r.ch_isKSNV(),    r.ch_tdName(),      r.ch_type()};
}

TEST(CheckListRecordTest, NewRecordIsEmpty) {
    CheckListRecord record;
    for (const auto& field : fields(record)) EXPECT_EQ(field, "");
    record.setCh_objLatLng("10.7769,106.7009");
    EXPECT_EQ(record.ch_objLatLng(), "10.7769,106.7009");
}

// The row's title goes to namePop, not to title, which stays empty. isKSNV is present in the row
// and still reads "", because this reader does not take it. maintenanceCode and containerName are
// decoys: picking one up in place of maintainCode or popName would put "not this one" in the
// result. Numbers such as 58213 come out as their decimal text.
TEST(CheckListRecordTest, PopListRowReadsItsKeys) {
    json row = json::parse(R"J({
        "cabType": 1, "checkListID": 58213, "checkListType": "Bảo trì định kỳ", "isActive": "0",
        "maintainCode": "BT-HCM/2024/0117", "objId": 7781, "objLatLng": "10.7769,106.7009",
        "objType": "1", "popName": "HCMP093", "status": "Chưa thực hiện", "timeLine": "15/03/2024",
        "timeRecurrent": "3 tháng", "typePop": 1, "title": "POP Quận 1 - Lê Lợi", "tdName": "HCMP093/TD01",
        "type": "pop", "maintenanceCode": "not this one", "containerName": "not this one", "isKSNV": "1"
    })J");
    auto r = CheckListRecord::parseModelPOPRow(row);
    EXPECT_EQ(fields(*r), (std::vector<std::string>{"1", "58213", "Bảo trì định kỳ", "0", "BT-HCM/2024/0117", "7781",
                                                    "10.7769,106.7009", "1", "HCMP093", "Chưa thực hiện",
                                                    "15/03/2024", "3 tháng", "1", "POP Quận 1 - Lê Lợi", "", "",
                                                    "HCMP093/TD01", "pop"}));
}

// tdName fills two fields, popName and tdName, so code that shows or sends popName works for these
// rows too; the popName key itself is a decoy. Unlike the POP row reader, this one keeps isKSNV,
// here the number 0 read as "0". title again lands in namePop.
TEST(CheckListRecordTest, OutsidePlantRowNamesTheObjectByItsTdName) {
    json row = json::parse(R"J({
        "cabType": "2", "checkListID": "901", "checkListType": "BTNV", "isActive": 1, "isKSNV": 0,
        "maintainCode": "NV-0042", "objId": "55", "objLatLng": "21.0285,105.8542", "objType": "3",
        "tdName": "HNIP012/TD07", "popName": "not this one", "status": "Đang thực hiện",
        "timeLine": "01/04/2024", "timeRecurrent": "1 tháng", "typePop": "0", "title": "Tập điểm Hoàn Kiếm",
        "type": "tapdiem"
    })J");
    auto r = CheckListRecord::parseModel(row);
    EXPECT_EQ(fields(*r), (std::vector<std::string>{"2", "901", "BTNV", "1", "NV-0042", "55", "21.0285,105.8542", "3",
                                                    "HNIP012/TD07", "Đang thực hiện", "01/04/2024", "1 tháng", "0",
                                                    "Tập điểm Hoàn Kiếm", "", "0", "HNIP012/TD07", "tapdiem"}));
}

// The code comes from maintenanceCode here, although it is stored in the same maintainCode field,
// and title stays in title with namePop left empty: the reverse of the two readers above. Keys
// this reader does not take, such as cabType, objId and objLatLng, carry values, so reading them
// would show as a non-empty field.
TEST(CheckListRecordTest, PopNotificationReadsMaintenanceCodeAndTitle) {
    json row = json::parse(R"J({
        "checkListID": 3301, "maintenanceCode": "BT-DNG/0009", "maintainCode": "not this one",
        "popName": "DNGP001", "checkListType": "Đánh giá", "timeLine": "02/05/2024", "status": "Hoàn thành",
        "timeRecurrent": "6 tháng", "isActive": "1", "typePop": "3", "title": "Tòa nhà Vĩnh Trung",
        "cabType": "9", "objId": "9", "objLatLng": "1,1", "objType": "9", "tdName": "x", "type": "x"
    })J");
    auto r = CheckListRecord::parseModelWithPOP(row);
    EXPECT_EQ(fields(*r), (std::vector<std::string>{"", "3301", "Đánh giá", "1", "BT-DNG/0009", "", "", "",
                                                    "DNGP001", "Hoàn thành", "02/05/2024", "6 tháng", "3", "",
                                                    "Tòa nhà Vĩnh Trung", "", "", ""}));
}

// Same layout as the POP notification except for two sources: the code is back to maintainCode,
// and popName is filled from containerName. Each replaced key holds "not this one", so swapping
// the two notification readers fails at once.
TEST(CheckListRecordTest, ContainerNotificationReadsContainerName) {
    json row = json::parse(R"J({
        "checkListID": "771", "maintainCode": "CT-0003", "maintenanceCode": "not this one",
        "containerName": "Container Tân Bình 2", "popName": "not this one", "checkListType": "Container",
        "timeLine": "10/06/2024", "status": "Chưa thực hiện", "timeRecurrent": "1 tháng", "isActive": "0",
        "typePop": "5", "title": "Trạm container TB2"
    })J");
    auto r = CheckListRecord::parseModelContainer(row);
    EXPECT_EQ(fields(*r), (std::vector<std::string>{"", "771", "Container", "0", "CT-0003", "", "", "",
                                                    "Container Tân Bình 2", "Chưa thực hiện", "10/06/2024",
                                                    "1 tháng", "5", "", "Trạm container TB2", "", "", ""}));
}

// Missing keys, JSON null and the marker texts read as "" in every reader,
// so "(null)" never reaches ch_isActive (which must read "0" or "1") nor a
// position.
TEST(CheckListRecordTest, NullsMarkersAndMissingKeysReadEmptyInEveryReader) {
    using Reader = std::function<std::shared_ptr<CheckListRecord>(const json&)>;
    struct Case {
        const char* name;
        Reader reader;
    } readers[] = {
        {"POP row", CheckListRecord::parseModelPOPRow},
        {"outside plant", CheckListRecord::parseModel},
        {"POP notification", CheckListRecord::parseModelWithPOP},
        {"container notification", CheckListRecord::parseModelContainer},
    };
    struct Value {
        const char* name;
        json value;
        const char* expected;
    } values[] = {
        {"JSON null", nullptr, ""},
        {"null marker", "<null>", ""},
        {"missing marker", "(null)", ""},
        {"number", 17, "17"},
        {"text", "Ghi chú", "Ghi chú"},
    };
    // Both names of each alternative are listed, such as maintainCode with maintenanceCode and
    // popName with containerName, so whichever key a reader prefers holds the value under test. A
    // key added to a reader has to be added here, or it is tested as missing.
    const char* keys[] = {"cabType", "checkListID", "checkListType", "isActive",      "maintainCode",
                          "maintenanceCode", "objId", "objLatLng", "objType", "popName", "containerName",
                          "status", "timeLine", "timeRecurrent", "typePop", "title", "isKSNV", "tdName", "type"};
    // In the two loops over fields(...) the temporary record may be gone before the body runs;
    // this works because fields() returns a vector of its own strings, not references into the
    // record.
    for (const auto& reader : readers) {
        // No key at all.
        for (const auto& field : fields(*reader.reader(json::object()))) {
            EXPECT_EQ(field, "") << reader.name << ", missing key";
        }
        // Not even an object.
        for (const auto& field : fields(*reader.reader(json()))) EXPECT_EQ(field, "") << reader.name;
        for (const auto& value : values) {
            json row = json::object();
            for (const char* key : keys) row[key] = value.value;
            auto record = reader.reader(row);
            // The checklist id and the status are read by every reader.
            EXPECT_EQ(record->ch_checkListID(), value.expected) << reader.name << ", " << value.name;
            EXPECT_EQ(record->ch_isActive(), value.expected) << reader.name << ", " << value.name;
            EXPECT_EQ(record->ch_popName(), value.expected) << reader.name << ", " << value.name;
            EXPECT_EQ(record->ch_maintainCode(), value.expected) << reader.name << ", " << value.name;
            for (const auto& field : fields(*record)) {
                EXPECT_NE(field, "<null>") << reader.name;
                EXPECT_NE(field, "(null)") << reader.name;
            }
        }
    }
}

// Lookup ignores letter case, as "BT-NgoaiVi" and "SYSTEM" show, and an unknown kind is no error:
// it yields an empty name with the icon "image". Several kinds share one icon, so the icon cannot
// be turned back into a kind.
TEST(VeveDataDefaultTest, NotificationKindsGiveNameAndImage) {
    struct Case {
        const char* kind;
        const char* name;
        const char* icon;
    } cases[] = {
        {"bt-pop", "Bảo Trì POP", "ic_baotri_pop"},
        {"bt-ngoaivi", "Bảo Trì Ngoại Vi", "ic_baotri_ngoaivi"},
        {"ks-ngoaivi", "Khảo Sát Ngoại Vi", "ic_baotri_ngoaivi"},
        {"bt-container", "Bảo Trì Container", "ic_baotri_container"},
        {"star-pop", "Đánh giá POP", "ic_baotri_pop"},
        {"star-pop-qtv", "Đánh giá POP - QTV", "ic_baotri_pop"},
        {"nghiemthu-td", "Nghiệm Thu Tập Điểm", "ic_nt_tap_diem"},
        {"nghiemthu-cap", "Nghiệm Thu Cáp", "ic_nt_cap"},
        {"nghiemthu-hannoi", "Nghiệm Thu Hàn Nối", "ic_nt_han_noi"},
        {"nghiemthu-vattu", "Nghiệm Thu Vật Tư", "ic_nt_vat_tu"},
        {"system", "Hệ Thống", "ic_system"},
        {"BT-NgoaiVi", "Bảo Trì Ngoại Vi", "ic_baotri_ngoaivi"},
        {"SYSTEM", "Hệ Thống", "ic_system"},
        {"bt-unknown", "", "image"},
        {"", "", "image"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VeveDataDefault::notiImgIconBy(c.kind), c.icon) << c.kind;
        // The lambda writes to locals by reference, so the lookup has to call it before returning.
        // Counting shows it is called once for unknown kinds as well; a caller waiting for the
        // callback is not left without an answer.
        int calls = 0;
        VeveDataDefault::notiImgINameBy(c.kind, [&](const std::string& name, const std::string& icon) {
            ++calls;
            EXPECT_EQ(name, c.name) << c.kind;
            EXPECT_EQ(icon, c.icon) << c.kind;
        });
        EXPECT_EQ(calls, 1) << c.kind;
    }
}

TEST(VeveDataDefaultTest, CategoryFilterListAndLookup) {
    auto list = VeveDataDefault::lstFilterNgoaiVi();
    ASSERT_EQ(list.size(), 5u);
    const char* ids[] = {"tapdiem", "manchon", "tucap", "cap", "hambe"};
    const char* names[] = {"Tập Điểm", "Manchon", "Tủ Cáp", "Cáp", "Hầm bể"};
    // index counts from 1 while the loop counts from 0: "tapdiem" has index 1 and "hambe" 5. Just
    // the first option starts out selected.
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->ID(), ids[i]);
        EXPECT_EQ(list[i]->Name(), names[i]);
        EXPECT_EQ(list[i]->index(), static_cast<int>(i) + 1);
        EXPECT_EQ(list[i]->selected(), i == 0);
    }
    // Each call makes new options: choosing in one list leaves the next as new.
    list[0]->setSelected(false);
    EXPECT_TRUE(VeveDataDefault::lstFilterNgoaiVi()[0]->selected());

    // The first match only.
    list[4]->setID("cap");
    // Two options now have the ID "cap": index 4 from the start and index 5 by the change above.
    // The vector would hold {4, 5} if the search went on after a hit.
    std::vector<int> found;
    VeveDataDefault::getFilterByID(
        list, [](const std::shared_ptr<FilterModel>& f) { return f->ID() == "cap"; },
        [&](const std::shared_ptr<FilterModel>& f) { found.push_back(f->index()); });
    EXPECT_EQ(found, std::vector<int>{4});

    // Without a match the second callback is not called at all, rather than called with null, so a
    // caller gets no signal for "not found".
    found.clear();
    VeveDataDefault::getFilterByID(
        list, [](const std::shared_ptr<FilterModel>& f) { return f->ID() == "none"; },
        [&](const std::shared_ptr<FilterModel>& f) { found.push_back(f->index()); });
    EXPECT_TRUE(found.empty());
}

}  // namespace
