// What the map search screen's tests share: the screen made as the menu
// makes it, switched between modes as the menu switches it, and answers of
// the main web service.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/registries/ShareData.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/AppLog.h"
#include "map/SearchViewController.h"
#include "platform/core/Foundation.h"
#include "tests/map/MapTestSupport.h"

class SearchViewTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        AppLog::setLogHook([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        // Suggestions typed last are still on their way: they end (as every
        // request does) before the screen goes, so nothing they hold is left.
        // Settling also waits for the requests an answer starts (a token,
        // then the form's lists).
        testenv::settle();
        AppLog::setLogHook(nullptr);
        SearchViewController::registerModeSetUp(7, nullptr);
        MapTest::TearDown();
    }

    static std::shared_ptr<SearchViewController> makeScreen(uint64_t mode) {
        auto screen = std::dynamic_pointer_cast<SearchViewController>(
            ScreenFactory::instantiateViewControllerWithIdentifier("MainStoryboard", "SearchViewController"));
        if (screen) screen->setSearch_type(mode);
        return screen;
    }
    // A new screen in the mode, as the root of the centre navigation.
    std::shared_ptr<SearchViewController> open(uint64_t mode) {
        auto screen = makeScreen(mode);
        if (screen) showInContainer(screen);
        return screen;
    }
    // The shown screen switched to another mode, as the side menu does.
    static void switchTo(const std::shared_ptr<SearchViewController>& screen, uint64_t mode) {
        screen->setSearch_type(mode);
        screen->resetView();
        screen->createView();
        UIDriver::settle();
    }
    void answer(const std::string& operation, const std::string& code, const std::string& message,
                const std::string& resultJson) {
        backend.onGetPrefix(op(operation), FakeResponse::json(FakeBackend::envelope(code, message, resultJson)));
    }
    // The decoded paths of the requests to the main web service that start
    // with the operation.
    std::vector<std::string> pathsOf(const std::string& operation) const {
        std::vector<std::string> paths;
        for (const auto& r : backend.requests())
            if (r.path.rfind(op(operation), 0) == 0) paths.push_back(r.path.substr(op("").size()));
        return paths;
    }
    std::optional<AlertInfo> alertAfterSettling() {
        UIDriver::settle();
        return driver.topAlert();
    }
    void closeAlerts() {
        while (auto shown = driver.topAlert()) {
            if (!driver.pressAlertButton(shown->buttons.back())) break;
        }
    }
    static std::vector<std::string> markerLines(const std::shared_ptr<GMSMapView>& map) {
        std::vector<std::string> lines;
        for (const auto& m : map->markers()) lines.push_back(m->title() + " | " + m->snippet() + " | " + m->iconName());
        return lines;
    }

    std::vector<std::string> logged;
};
