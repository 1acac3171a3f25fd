// What the task-list tests share: the outside-plant screens registered, the
// upload flag reset, and a list opened as the side menu opens it.
#pragma once

#include <memory>
#include <string>

#include "foundation/registries/ShareData.h"
#include "outside_plant/OutsidePlantScreens.h"
#include "outside_plant/task_lists/NgoaiViTaskListViewController.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "tests/checklists/hub/HubTestSupport.h"
#include "tests/support/TestEnvironment.h"

class TaskListTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        registerOutsidePlantScreens();
        ShareData::instance()->ngoaiViProxy()->setFlagUploadChecklist_success("false");
    }
    // The list of that nib as the side menu opens it, after its first page.
    void open(const std::string& nib, const std::string& mode) {
        NSUserDefaults::standardUserDefaults().setString("type_checkList_ngoaivi", mode);
        list = ScreenFactory::loadNibAs<NgoaiViTaskListViewController>(nib);
        ASSERT_TRUE(list);
        navigation = UINavigationController::create(list);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        testenv::pumpUntil(
            [&] { return !requestsStartingWith(hubtest::op(mode + "_GetCheckListByUser/")).empty(); });
        settle();
    }

    std::shared_ptr<NgoaiViTaskListViewController> list;
};
