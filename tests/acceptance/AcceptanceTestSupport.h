// What the acceptance tests share: the scripted back end as the main web
// service, the gateway and the file storage; the acceptance screens
// registered; a screen on a navigation stack in a key window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/AcceptanceRecords.h"
#include "platform/driver/Driver.h"
#include "platform/ui/UIKit.h"
#include "tests/support/FakeBackend.h"

namespace acctest {

inline constexpr const char* kSvc = "/DoriDararid.svc/";

// The operations of the weld and material lists and their popups.
inline const std::string kUserRole = "/DoriDararid.svc/NghiemThuHT_Cap_GetUserRole";
inline const std::string kWeldPages = "/DoriDararid.svc/NghiemThuHT_Cap_HN_GetWeldingInfoByPlan/";
inline const std::string kWeldCount = "/DoriDararid.svc/NghiemThuHT_Cap_HN_UpdateNumbWelding";
inline const std::string kWeldStatus = "/DoriDararid.svc/NghiemThuHT_Cap_HN_UpdateStatus";
inline const std::string kMaterialPages = "/DoriDararid.svc/NghiemThuHT_VT_GetListByPlan/";
inline const std::string kMaterialUpdate = "/DoriDararid.svc/NghiemThuHT_VT_Update_V2";
inline const std::string kMaterialStatus = "/DoriDararid.svc/NghiemThuHT_VT_UpdateStatus";

// A main-web-service answer: the envelope with that code, message and
// result (JSON).
FakeResponse answer(const std::string& code, const std::string& message, const nlohmann::json& result = nullptr);
// A point row of a list answer.
nlohmann::json point(const std::string& name, const std::string& action, const std::string& isNextPage = "0",
                     const std::string& plans = "KH-01");
// A weld row of the weld list's answer.
nlohmann::json weldRow(const std::string& name, const std::string& status, const std::string& plan = "KH-01",
                       const std::string& id = "5");
// A line of the cable list's answer (code "C-<id>", its addresses "S-<id>"
// and "E-<id>", a 24-fibre cable).
nlohmann::json cableLine(const std::string& id, const std::string& name, const std::string& action = "0");
// A material row of the material list's answer.
nlohmann::json materialRow(const std::string& code, const std::string& name, const std::string& status,
                           const std::string& vorCompleted = "1");
// A file-storage answer storing a photograph under the key.
FakeResponse stored(const std::string& key);
// A new photograph with a few bytes, labelled.
std::shared_ptr<PhotoUpload> photo(const std::string& name, const std::string& label);
// A step-two form step two sends as it is: plan KH-01, point TD1, capacity
// 7, a position, a new photograph in every slot.
std::shared_ptr<AcceptanceModel> sendableForm();
// Whether an overlay (a toast) with the text is shown.
bool overlayShown(const std::string& text);

}  // namespace acctest

class AcceptanceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the screen as the root of a navigation in a key window.
    void show(const std::shared_ptr<UIViewController>& screen);
    // Waits until every answer is handled and the main queue is drained
    // (testenv::settle).
    void settle();
    std::vector<RecordedRequest> requestsStartingWith(const std::string& prefix) const;
    // "title / message" of the alert on top, "" without one.
    std::string alertText() const;
    // Shows a plain screen and presents the popup over it (slide).
    void presentPopup(const std::shared_ptr<UIViewController>& popup);

    FakeBackend backend;
    UIDriver driver;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
};
