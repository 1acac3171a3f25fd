// What the tests of the map's information popups share: a map screen as the
// host of the openers (as the map search screen will hold them), answers of
// the main web service, and stand-ins for the screens the popups lead to.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/utilities/AppLog.h"
#include "map/InfoCoreRouteCableViewController.h"
#include "map/MapPopupOpeners.h"
#include "map/NgoaiViSurveyHeader.h"
#include "platform/core/Foundation.h"
#include "tests/map/MapTestSupport.h"

// A checklist step of a later subsystem, as the screen factory makes it.
class FakeLaterScreen : public UIViewController {
public:
    explicit FakeLaterScreen(std::string name) : name_(std::move(name)) {}
    std::string screenName() const override { return name_; }

private:
    std::string name_;
};

// The outside-plant checklist header, recording what the popup writes.
class RecordingSurveyHeader : public NgoaiViSurveyHeader {
public:
    std::vector<std::string> writes;
    void setIsActive(const std::string& v) override { writes.push_back("isActive=" + v); }
    void setCheckNamePop(const std::string& v) override { writes.push_back("checkNamePop=" + v); }
    void setMaintainCode(const std::string& v) override { writes.push_back("maintainCode=" + v); }
    void setCheckListName(const std::string& v) override { writes.push_back("checkListName=" + v); }
    void setCabtype(const std::string& v) override { writes.push_back("cabtype=" + v); }
    void setObjLatLag(const std::string& v) override { writes.push_back("objLatLag=" + v); }
    void setIsEdit(bool v) override { writes.push_back(std::string("isEdit=") + (v ? "YES" : "NO")); }
    void clearAllData() override { writes.push_back("clearAllData"); }
};

class RecordingObjectOwner : public InfoObjectDelegate {
public:
    std::vector<std::optional<std::string>> addresses;
    void touchdirectionsBtnDelegate(const std::optional<std::string>& address) override {
        addresses.push_back(address);
    }
};

class PopupTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        AppLog::setLogHook([this](const std::string& line) { logged.push_back(line); });
        for (const char* nib : kLaterNibs) ScreenFactory::registerNib(nib, nullptr);
        host = std::make_shared<TestMapScreen>();
        menuContainer = showInContainer(host);
        openers = std::make_shared<MapPopupOpeners>(host);
        owner = std::make_shared<RecordingObjectOwner>();
    }
    void TearDown() override {
        AppLog::setLogHook(nullptr);
        for (const char* nib : kLaterNibs) ScreenFactory::registerNib(nib, nullptr);
        MapTest::TearDown();
    }

    // Screens of later subsystems that no test may find left from another.
    static constexpr const char* kLaterNibs[] = {"NgoaiViStep1ViewController", "NgoaiViTuCapStep1ViewController",
                                                 "NgoaiViManChonViewController", "NgoaiViHamBeStep1ViewController"};

    static void registerFakeScreen(const std::string& nib) {
        ScreenFactory::registerNib(nib, [nib] { return std::make_shared<FakeLaterScreen>(nib); });
    }

    void answer(const std::string& operation, const std::string& code, const std::string& message,
                const std::string& resultJson) {
        backend.onGetPrefix(op(operation), FakeResponse::json(FakeBackend::envelope(code, message, resultJson)));
    }
    // The decoded paths of the requests to the main web service, without
    // its base path.
    std::vector<std::string> operationPaths() const {
        std::vector<std::string> paths;
        for (const auto& r : backend.requests()) {
            std::string prefix = op("");
            if (r.path.rfind(prefix, 0) == 0) paths.push_back(r.path.substr(prefix.size()));
        }
        return paths;
    }
    // Opens the object popup as a marker tap will and lets its lookup end.
    std::shared_ptr<InfoObjectViewController> openObject(const std::string& name, const std::string& cabtype,
                                                         const std::string& type, bool waitForAnswer = true) {
        auto popup = openers->showInfoObject(name, cabtype, type, 10.5, 106.25, owner);
        EXPECT_TRUE(popup) << "the object popup of " << name;
        if (!popup) return nullptr;
        UIDriver::settle();
        if (waitForAnswer) waitUntil([&] { return !popup->hud() || !popup->hud()->isShown(); });
        return popup;
    }
    // The helpers below that open a popup in steps stop at the first step
    // that fails and give no popup: the row that asked stops there.
    // The port list of a TD, its second port chosen: the status popup.
    std::shared_ptr<InfoPonUpdateStatusViewController> openPortStatus() {
        answer("GetListPortTD/", "0", "", R"([{"PortID":"5101","PortNum":"1","PortStatus":"Đang dùng","ContractName":"HNH1"},
            {"PortID":"5102","PortNum":"2","PortStatus":"Trống","ContractName":""}])");
        std::shared_ptr<InfoPonUpdateStatusViewController> status;
        [&] {
            openers->updateStatusPortVC("HNI/TD/01", "2", host);
            auto list = openers->infoPortPonVC();
            ASSERT_TRUE(list);
            ASSERT_TRUE(waitUntil([&] { return list->arrayPort().has_value(); }));
            ASSERT_TRUE(driver.selectRow("tbv_portPon", 0, 1));
            UIDriver::settle();
            status = openers->infoPortPonUpdateStatusVC();
        }();
        return status;
    }
    // The TD update popup of HNI/TD/1 with the TD's record read and its
    // form laid out.
    std::shared_ptr<UpdateInfoPONViewController> openTdUpdate(const std::string& recordJson) {
        answer("BTNV_GetInfoTapDiem/", "0", "", recordJson);
        std::shared_ptr<UpdateInfoPONViewController> opened;
        [&] {
            openers->bookPortPonVC("HNI/TD/1", "2", 21.0287, 105.8523, 1, 2, host);
            auto update = openers->updateInfoPonVC();
            ASSERT_TRUE(update);
            ASSERT_TRUE(waitUntil([&] { return update->currentBTNV_TDRecord() != nullptr; }));
            driver.tableRowTexts("tbViewUpdateInfo");
            opened = update;
        }();
        return opened;
    }
    // The cores of cable 55 in the popup that sends a core's status, their
    // list read.
    std::shared_ptr<InfoCoreRouteCableViewController> openCores(const std::string& coresJson) {
        answer("GetCoreCableInfo/", "0", "", coresJson);
        std::shared_ptr<InfoCoreRouteCableViewController> opened;
        [&] {
            auto cores = ScreenFactory::loadNibAs<InfoCoreRouteCableViewController>("InfoCoreRouteCableViewController");
            ASSERT_TRUE(cores);
            cores->setInputId("55");
            cores->setType("1");
            cores->setUpdateType("updateStatusCore");
            host->presentPopupViewController(cores, PopupViewAnimationSlideBottomTop);
            ASSERT_TRUE(waitUntil([&] { return cores->arrayCore().has_value(); }));
            opened = cores;
        }();
        return opened;
    }
    bool overlayUp(const std::shared_ptr<ProgressHUD>& hud) const { return hud && hud->isShown(); }
    // The titles of the buttons under the popup's table.
    static std::vector<std::string> footerTitles(const std::shared_ptr<UITableView>& table) {
        std::vector<std::string> titles;
        if (auto footer = table->tableFooterView())
            for (auto& v : footer->subviews())
                if (auto b = std::dynamic_pointer_cast<UIButton>(v)) titles.push_back(b->currentTitle());
        return titles;
    }
    // The alert of a step that needs the network, shown offline.
    void expectNoNetworkAlert() {
        auto shown = driver.topAlert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title, "Có lỗi xảy ra");
        EXPECT_EQ(shown->message, "Vui lòng kiểm tra kết nối mạng và thử lại");
        EXPECT_EQ(shown->buttons, std::vector<std::string>{"OK"});
    }
    void closeAlerts() {
        while (auto shown = driver.topAlert()) {
            if (!driver.pressAlertButton(shown->buttons.back())) break;
        }
    }

    std::shared_ptr<TestMapScreen> host;
    // The side menu's container the map stands in, the key window's root.
    std::shared_ptr<SideMenuContainer> menuContainer;
    std::shared_ptr<MapPopupOpeners> openers;
    std::shared_ptr<RecordingObjectOwner> owner;
    std::vector<std::string> logged;
};
