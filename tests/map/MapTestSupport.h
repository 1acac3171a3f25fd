// What the map's tests share: the shell's test environment (scripted main
// web service, registered screens, launch), the map's screens registered, a
// base map screen as a subclass uses it, and positions a distance away.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "map/BaseViewController.h"
#include "map/MapScreens.h"
#include "map/ShareDataSearch.h"
#include "tests/shell/ShellTestSupport.h"

// A map screen of a subclass that keeps the base's hooks, except that it
// can record the scanned texts instead of searching them.
class TestMapScreen : public BaseViewController {
public:
    TestMapScreen() : BaseViewController("TestMapScreen") {}
    bool recordScans = false;
    std::vector<std::string> scanned;
    void CloseQRCodeReaderVC(const std::string& text) override {
        if (recordScans) scanned.push_back(text);
        else BaseViewController::CloseQRCodeReaderVC(text);
    }
    std::string screenName() const override { return "TestMapScreen"; }
};

class MapTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        registerMapScreens();
    }

    // The screen as the root of the centre navigation of a side-menu
    // container in the key window; the appearance has ended.
    std::shared_ptr<SideMenuContainer> showInContainer(const std::shared_ptr<UIViewController>& root) {
        auto menuContainer = std::make_shared<SideMenuContainer>();
        menuContainer->setCenterViewController(UINavigationController::create(root));
        menuContainer->setLeftMenuViewController(std::make_shared<UIViewController>());
        UIApplication::sharedApplication().showRootViewController(menuContainer);
        UIDriver::settle();
        return menuContainer;
    }

    // A lost session's "Đăng nhập" puts the sign-in screen on top, once
    // its load (the version asked) is answered, with no alert over it.
    void expectSignInAfterDangNhap() {
        ASSERT_TRUE(driver.pressAlertButton("Đăng nhập"));
        ASSERT_TRUE(testenv::settle());
        UIDriver::settle();
        auto top = UIApplication::sharedApplication().topMostViewController();
        ASSERT_TRUE(top);
        EXPECT_EQ(top->screenName(), "LoginViewController");
        EXPECT_FALSE(driver.topAlert());
    }

    std::shared_ptr<TestMapScreen> showMap() {
        auto screen = std::make_shared<TestMapScreen>();
        showInContainer(screen);
        return screen;
    }

    // The position `metres` north of `from` along its meridian (exact on
    // the sphere of the great-circle distances).
    static CLLocationCoordinate2D north(CLLocationCoordinate2D from, double metres) {
        return {from.latitude + metres / kEarthMeanRadiusMeters * 180.0 / 3.14159265358979323846, from.longitude};
    }

    static constexpr CLLocationCoordinate2D kStart{10.8, 106.6};
};
