#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/records/AcceptanceRecords.h"
#include "foundation/records/MapRecords.h"
#include "foundation/records/NotificationRecords.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/UserRecords.h"
#include "foundation/helper/VeveHelper.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

TEST(UserRecordTest, LoginResultKeptAsText) {
    auto user = UserRecord::parseDataWith(json::parse(R"({
        "Token": "tok", "Username": "nguyenvana", "DeviceIMEI": "D-1", "SIMIMEI": null,
        "IsActive": true, "sessionId": 12345, "isInsideAccount": "<null>"
    })"));
    EXPECT_EQ(user->userToken(), "tok");
    EXPECT_EQ(user->userName(), "nguyenvana");
    EXPECT_EQ(user->userDeviceIMEI(), "D-1");
    EXPECT_EQ(user->userSIMIMEI(), "");
    EXPECT_EQ(user->userIsActive(), "1");
    EXPECT_EQ(user->userSessionId(), "12345");
    EXPECT_EQ(user->userisInsideAccount(), "");
    EXPECT_EQ(UserRecord::parseDataWith(json())->userName(), "");
}

TEST(PhotoRecordsTest, NewRecordsAreEmpty) {
    PhotoUpload photo;
    EXPECT_EQ(photo.name(), "");
    EXPECT_EQ(photo.size(), 0u);
    EXPECT_EQ(photo.image(), nullptr);
    EXPECT_FALSE(photo.model().has_value());
    auto result = ImageResult::parseDataWithImgLink("12345", "image1");
    EXPECT_EQ(result->imgLink(), "12345");
    EXPECT_EQ(result->imgLabel(), "image1");
    EXPECT_EQ(result->imgLinkDownload(), "");
}

TEST(PhotoRecordsTest, PhotoEntryOfACriterion) {
    EXPECT_EQ(ImageInfoModel::parseModel(json()), nullptr);
    EXPECT_EQ(ImageInfoModel::parseModel(json("text")), nullptr);
    auto entry = ImageInfoModel::parseModel(
        json::parse(R"({"name": "n.jpg", "label": "anh1", "link": 987, "description": null, "other": "x"})"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name(), "n.jpg");
    EXPECT_EQ(entry->label(), "anh1");
    EXPECT_EQ(entry->link(), "987");
    EXPECT_EQ(entry->imgLinkDownload(), "");
    EXPECT_EQ(entry->description(), "");
    // Written back by its property table with the same keys.
    EXPECT_EQ(VeveHelper::dictionaryWithPropertiesOfObject(*entry),
              json::parse(R"({"name": "n.jpg", "label": "anh1", "link": "987", "imgLinkDownload": "",
                              "description": ""})"));
}

TEST(PhotoRecordsTest, TitledPhotoLink) {
    auto link = LinkImageModel::parseImageWith(json::parse(R"({"link": "key-1", "label": "Tổng quan"})"));
    EXPECT_EQ(link->link(), "key-1");
    EXPECT_EQ(link->title(), "Tổng quan");
    EXPECT_EQ(link->link_download(), "");
    auto empty = LinkImageModel::parseImageWith(json::parse(R"({"link": null})"));
    EXPECT_EQ(empty->link(), "");
    EXPECT_EQ(empty->title(), "");
}

TEST(PhotoRecordsTest, UploadAnswerKeepsEveryStoredFile) {
    auto answer = UpLoadImageModel::pasreDataWithDictionary(json::parse(R"({
        "Status": "Success", "Description": "OK", "FunctionInfo": null, "Amount": "2", "Code": 200,
        "Data": [
            {"Id": 101, "LinkId": 7, "Source": 1, "ObjId": "55", "Path": "/a/1.jpg"},
            {"Id": "102", "LinkId": 7, "Source": 1, "ObjId": 55, "Path": "/a/2.jpg"}
        ]
    })"));
    EXPECT_EQ(answer->Status(), "Success");
    EXPECT_EQ(answer->Description(), "OK");
    EXPECT_EQ(answer->FunctionInfo(), "");
    EXPECT_EQ(answer->Amount(), 2);
    EXPECT_EQ(answer->Code(), 200);
    ASSERT_EQ(answer->Data().size(), 2u);
    EXPECT_EQ(answer->Data()[0].Id(), 101);
    EXPECT_EQ(answer->Data()[0].ObjId(), 55);
    EXPECT_EQ(answer->Data()[0].Path(), "/a/1.jpg");
    EXPECT_EQ(answer->Data()[1].Id(), 102);
    EXPECT_EQ(answer->Data()[1].Path(), "/a/2.jpg");

    auto single = UpLoadImageModel::pasreDataWithDictionary(json::parse(R"({"Data": {"Id": 5}})"));
    ASSERT_EQ(single->Data().size(), 1u);
    EXPECT_EQ(single->Data()[0].Id(), 5);

    auto none = UpLoadImageModel::pasreDataWithDictionary(json());
    EXPECT_EQ(none->Status(), "");
    EXPECT_EQ(none->Description(), "");
    EXPECT_EQ(none->Code(), 0);
    EXPECT_TRUE(none->Data().empty());
}

TEST(MapRecordsTest, TaskMapPointNeverReadsAsNullText) {
    auto point = NgoaiViMapSubModel::parseDataWith(
        json::parse(R"json({"id": 12, "latlng": "(21.01, 105.8)", "status": "-1", "type": null, "name": "P1"})json"));
    EXPECT_EQ(point->idObject(), "12");
    EXPECT_EQ(point->location(), "(21.01, 105.8)");
    EXPECT_EQ(point->code(), "");
    EXPECT_EQ(point->status(), "-1");
    EXPECT_EQ(point->type(), "");
    EXPECT_EQ(point->name(), "P1");
}

TEST(MapRecordsTest, AddressOfAPlacemark) {
    const std::pair<std::string, std::string> states[] = {
        {"Thành phố Hà Nội", "Hà Nội"}, {"Thành Phố Hồ Chí Minh", "Hồ Chí Minh"}, {"Tỉnh Bắc Ninh", "Bắc Ninh"},
        {"TP. Đà Nẵng", "Đà Nẵng"},     {"Hà Nội", "Hà Nội"},                     {"", ""},
    };
    for (const auto& [state, city] : states) {
        MapAddressModel model;
        json placemark = {{"SubThoroughfare", "12"},
                          {"Thoroughfare", "Láng Hạ"},
                          {"SubLocality", "Thành Công"},
                          {"SubAdministrativeArea", "Ba Đình"},
                          {"State", state},
                          {"Country", "Việt Nam"},
                          {"FormattedAddressLines", {"12 Láng Hạ", "Ba Đình", "Việt Nam"}}};
        MapAddressModel& same = model.parseModelWithServerApple(placemark);
        EXPECT_EQ(&same, &model);
        EXPECT_EQ(model.city(), city) << state;
        EXPECT_EQ(model.number(), "12");
        EXPECT_EQ(model.street(), "Láng Hạ");
        EXPECT_EQ(model.ward(), "Thành Công");
        EXPECT_EQ(model.district(), "Ba Đình");
        EXPECT_EQ(model.Country(), "Việt Nam");
        EXPECT_EQ(model.address(), "12 Láng Hạ, Ba Đình, Việt Nam");
    }
    MapAddressModel empty;
    empty.parseModelWithServerApple(json::object());
    EXPECT_EQ(empty.ward(), "");
    EXPECT_EQ(empty.address(), "");
}

TEST(AcceptanceRecordsTest, NewFormsAndRecords) {
    AcceptanceModel form;
    EXPECT_EQ(form.tdName(), "");
    EXPECT_EQ(form.saveLocal_finish(), "");
    EXPECT_FALSE(form.action().has_value());
    ASSERT_EQ(form.mArrayImage().size(), 4u);
    for (const auto& slot : form.mArrayImage()) EXPECT_TRUE(std::holds_alternative<std::monostate>(slot));
    auto slots = form.mArrayImage();
    slots[1] = std::make_shared<PhotoUpload>();
    form.setMArrayImage(slots);
    form.setTdName("TD1");
    form.setAction("update");
    form.init();
    EXPECT_EQ(form.tdName(), "");
    EXPECT_FALSE(form.action().has_value());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(form.mArrayImage()[1]));

    CableAcceptanceModel cable;
    EXPECT_EQ(cable.cableId(), std::optional<std::string>(""));
    EXPECT_EQ(cable.note(), std::optional<std::string>(""));
    EXPECT_FALSE(cable.code().has_value());
    EXPECT_FALSE(cable.cableType().has_value());

    WeldingsModel weld;
    EXPECT_FALSE(weld.ID().has_value());
    EXPECT_FALSE(weld.Name().has_value());
    EXPECT_FALSE(weld.local().has_value());
}

TEST(NotificationRecordsTest, PageOfNotificationsWithTheirRatings) {
    json answer = json::parse(R"({
        "docs": [
            {"_id": "n1", "tave_account": "user", "title": "Đánh giá", "description": "Nội dung",
             "accuracy_by": "x", "created_date": "2024-03-05T10:30:00.000Z", "seen": false, "type": "rating",
             "data": {"src": "{\"checkListId\": 77, \"rating\": \"4\", \"isMaintenanceAgain\": null,\r\n \"assessContent\": \"<b>ok</b>\", \"popName\": \"POP1\", \"objType\": \"pop\"}"}},
            {"_id": "n2", "seen": true, "type": "system", "data": "not a dictionary"},
            {"_id": "n3", "data": {"src": "broken"}}
        ],
        "pages": 3, "total": "25", "page": 1
    })");
    auto page = NotificationResultReponse::parseModel(answer);
    ASSERT_EQ(page->lstNotiData().size(), 3u);
    EXPECT_EQ(page->pages(), 3);
    EXPECT_EQ(page->total(), 25);
    EXPECT_EQ(page->page(), 1);
    EXPECT_EQ(page->limit(), 0);
    EXPECT_EQ(page->badge(), 0);

    const auto& first = page->lstNotiData()[0];
    EXPECT_EQ(first->notification_id(), "n1");
    EXPECT_EQ(first->tave_account(), "user");
    EXPECT_EQ(first->title(), "Đánh giá");
    EXPECT_EQ(first->des(), "Nội dung");
    EXPECT_EQ(first->accuracy_by(), "x");
    EXPECT_EQ(first->created_date(), "2024-03-05T10:30:00.000Z");
    EXPECT_EQ(first->type(), "rating");
    EXPECT_FALSE(first->seen());
    ASSERT_NE(first->raringRecord(), nullptr);
    EXPECT_EQ(first->raringRecord()->checkListId(), "77");
    EXPECT_EQ(first->raringRecord()->r_rating(), "4");
    EXPECT_EQ(first->raringRecord()->r_ratingAgain(), "");
    EXPECT_EQ(first->raringRecord()->r_ratingContent(), "<b>ok</b>");
    EXPECT_EQ(first->raringRecord()->popName(), "POP1");
    EXPECT_EQ(first->raringRecord()->type(), "pop");
    EXPECT_EQ(first->data_star_pop(), nullptr);
    EXPECT_EQ(first->Nghiemthu_model(), nullptr);

    EXPECT_TRUE(page->lstNotiData()[1]->seen());
    EXPECT_EQ(page->lstNotiData()[1]->raringRecord(), nullptr);
    EXPECT_EQ(page->lstNotiData()[1]->title(), "");
    EXPECT_EQ(page->lstNotiData()[2]->raringRecord(), nullptr);

    auto empty = NotificationResultReponse::parseModel(json::object());
    EXPECT_TRUE(empty->lstNotiData().empty());
    EXPECT_EQ(empty->pages(), 0);
}

TEST(NotificationRecordsTest, PushPayloadWithNestedJsonTexts) {
    json payload = {
        {"_id", "p1"},
        {"title", "Có đánh giá mới"},
        {"type", "rating"},
        {"gcm.message_id", "m-1"},
        {"data", R"({"src": "{\"checkListId\": \"C-9\", \"rating\": 0}"})"},
    };
    auto notification = NotificationModel::parseModelNotifiDataBody(payload);
    EXPECT_EQ(notification->notification_id(), "p1");
    EXPECT_EQ(notification->title(), "Có đánh giá mới");
    ASSERT_NE(notification->raringRecord(), nullptr);
    EXPECT_EQ(notification->raringRecord()->checkListId(), "C-9");
    EXPECT_EQ(notification->raringRecord()->r_rating(), "0");
    // The "src" object stays whole for the star-rating and acceptance
    // references.
    ASSERT_NE(notification->source(), nullptr);
    EXPECT_EQ(*notification->source(), (json{{"checkListId", "C-9"}, {"rating", 0}}));

    payload["data"] = "not json";
    EXPECT_EQ(NotificationModel::parseModelNotifiDataBody(payload)->raringRecord(), nullptr);
    EXPECT_EQ(NotificationModel::parseModelNotifiDataBody(payload)->source(), nullptr);
    payload.erase("data");
    EXPECT_EQ(NotificationModel::parseModelNotifiDataBody(payload)->raringRecord(), nullptr);
}

TEST(NotificationRecordsTest, NotificationKinds) {
    auto tool = ListNotiToolModel::pasreDataWith(json::parse(R"({"_id": "k1", "type": "rating", "description": null})"));
    EXPECT_EQ(tool->_id(), "k1");
    EXPECT_EQ(tool->type(), "rating");
    EXPECT_EQ(tool->_description(), "");
    auto missing = ListNotiToolModel::pasreDataWith(json::object());
    EXPECT_EQ(missing->_id(), "");
}

}  // namespace
