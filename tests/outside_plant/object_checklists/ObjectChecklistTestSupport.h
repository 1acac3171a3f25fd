// What the object checklist tests share: the outside-plant screens
// registered, the device at a fixed position with a geocoder answering, a
// checklist built from a compact description and put into the holder of its
// category, and a screen shown on a navigation stack (list, task map, step).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "outside_plant/OutsidePlantScreens.h"
#include "outside_plant/TaskMapMarks.h"
#include "outside_plant/object_checklists/ObjectChecklistHolders.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"
#include "platform/location/Location.h"
#include "platform/ui/ScreenFactory.h"
#include "tests/checklists/hub/HubTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace objtest {

using Criteria = std::vector<std::shared_ptr<PeripheralMaintenanceModel>>;

// Device and objects: 21.0, 105.8; 0.0018 degrees of latitude are about
// 200 m.
inline constexpr double kLat = 21.0;
inline constexpr double kLng = 105.8;
inline constexpr const char* kNear = "21.0010000,105.8000000";
inline constexpr const char* kFar = "21.0100000,105.8000000";
inline constexpr const char* kAddress = "12 Trần Duy Hưng";

// A criterion of that type and status with photo slots: "" an empty slot,
// "new" a photograph still to send, any other text a stored key.
inline std::shared_ptr<PeripheralMaintenanceModel> criterion(const std::string& title, const std::string& status,
                                                             const std::vector<std::string>& slots = {},
                                                             const std::string& type = "1",
                                                             const std::string& note = "") {
    auto item = std::make_shared<PeripheralMaintenanceModel>();
    item->setTitle(title);
    item->setStatus(status);
    item->setType(type);
    item->setNote(note);
    item->setImgShow(status != "0");
    std::vector<CriterionPhoto> images;
    int n = 0;
    for (const auto& slot : slots) {
        if (slot == "new") {
            images.emplace_back(hubtest::photo("IOS_Tool_CL_" + title + std::to_string(n++), title, 16));
            continue;
        }
        auto entry = std::make_shared<ImageInfoModel>();
        entry->setLabel(title);
        entry->setLink(slot);
        images.emplace_back(entry);
    }
    item->setImages(std::move(images));
    return item;
}

inline std::shared_ptr<PeripheralMaintenanceSubModel> step(const std::string& title, Criteria criteria) {
    auto made = std::make_shared<PeripheralMaintenanceSubModel>();
    made->setSubTitle(title);
    made->setData1(std::move(criteria));
    return made;
}

// The checklist, as the registry's open checklist and in its category's
// holder.
inline std::shared_ptr<PeripheralMaintenanceReponse> load(const std::string& category,
                                                         std::vector<std::shared_ptr<PeripheralMaintenanceSubModel>> steps) {
    auto checklist = std::make_shared<PeripheralMaintenanceReponse>();
    checklist->setTitle("Checklist " + category);
    checklist->setData(std::move(steps));
    ShareData::instance()->setPeripheralMaintenanceReponse(checklist);
    ObjectChecklistHolders::fill(category, checklist);
    return checklist;
}

// A checklist-detail answer: title and steps as JSON text, a polygon and a
// point.
inline nlohmann::json detailResult(const std::string& id, const std::vector<std::string>& stepTitles) {
    nlohmann::json steps = nlohmann::json::array();
    for (const auto& title : stepTitles)
        steps.push_back({{"SubTitle", title},
                         {"data1",
                          {{{"id", "1"}, {"title", "Địa chỉ"}, {"type", "3"}, {"status", "1"}, {"note", "cũ"}},
                           {{"id", "2"}, {"title", "Toạ độ"}, {"type", "3"}, {"status", "1"}, {"note", ""}}}}});
    nlohmann::json data = {{"title", "Checklist " + id}, {"data", steps}};
    return {{"checkListId", id}, {"id", id}, {"status", "0"}, {"polygons", "21.0,105.8;21.1,105.9"},
            {"checkins", "[]"}, {"data", data.dump()}};
}

// The task map as the last steps see it: the marks they leave.
class TaskMapStandIn : public UIViewController, public TaskMapMarks {
public:
    std::string screenName() const override { return "CableMapViewController"; }
    void setUploadSuccess(const std::string& v) override { uploadSuccess = v; }
    void setUploadLater(const std::string& v) override { uploadLater = v; }
    void setIsSelectedName(const std::string& v) override { selectedName = v; }
    void setIsLoading(bool v) override { loading = v; }
    std::string uploadSuccess = "unset", uploadLater = "unset", selectedName = "unset";
    bool loading = false;
};

class ListStandIn : public UIViewController {
public:
    std::string screenName() const override { return "MainNgoaiViViewController"; }
};

}  // namespace objtest

class ObjectChecklistTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        grantStepAccess();
        registerOutsidePlantScreens();
        Settings::set(SettingKey::mapWebBaseUrl, backend.baseUrl());
        backend.on("GET", "/maps/api/geocode/json",
                   FakeResponse::json(std::string(R"({"status": "OK", "results": [{"formatted_address": ")") +
                                      objtest::kAddress + R"("}]})"));
        LocationSimulator::setLocation(objtest::kLat, objtest::kLng);
        setMode("KSNV");
        auto& defaults = NSUserDefaults::standardUserDefaults();
        defaults.setString("checklistID", "CL7");
        defaults.setString("tabSelected", "1");
        defaults.setBool("tabUpload_later", false);
        auto holder = ShareData::instance()->ngoaiViProxy();
        holder->setIsEdit(true);
        holder->setIsActive("1");
        holder->setCheckListName("TC/07");
        holder->setCheckNamePop("Tủ Cáp");
        holder->setMaintainCode("BT-7");
        holder->setTimeLine("16/12/2026");
        holder->setCheckListType("Định kỳ");
        holder->setCabtype("2");
        holder->setObjLatLag(objtest::kNear);
    }
    static void setMode(const std::string& mode) {
        NSUserDefaults::standardUserDefaults().setString("type_checkList_ngoaivi", mode);
    }
    // The point of a cable or manhole task that is open.
    static void openPoint(const std::string& id, const std::string& name, const std::string& location,
                          const std::string& type) {
        auto point = ShareData::instance()->ngoaiViPointObject();
        point->setIdObject(id);
        point->setName(name);
        point->setLocation(location);
        point->setType(type);
    }
    // The screen of that nib on a stack: the list, for point screens the
    // task map, then the screen. `prepare` runs before it is pushed.
    template <class T = UIViewController>
    std::shared_ptr<T> show(const std::string& nib, std::function<void(T&)> prepare = nullptr) {
        auto screen = ScreenFactory::loadNibAs<T>(nib);
        if (!screen) return nullptr;
        if (prepare) prepare(*screen);
        navigation = UINavigationController::create(std::make_shared<objtest::ListStandIn>());
        taskMap = std::make_shared<objtest::TaskMapStandIn>();
        navigation->pushViewController(taskMap, false);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
    // Waits for an alert and answers it with the button; its message.
    std::string answerAlert(const std::string& button) {
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
        auto alert = driver.topAlert();
        if (!alert) return "";
        driver.pressAlertButton(button);
        settle();
        return alert->message;
    }

    std::shared_ptr<objtest::TaskMapStandIn> taskMap;
};
