// The project-point form pushed as the map pushes it, with the stored
// filter choices a new point starts from and the map as its delegate.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/registries/Settings.h"
#include "platform/core/Foundation.h"
#include "plotting/PhotoSlotStrip.h"
#include "plotting/SearchProjectObject.h"
#include "plotting/SearchProjectObjectViewController.h"
#include "tests/plotting/PoleFormTestSupport.h"

class FakePointMap : public SearchProjectObjectDelegate {
public:
    std::vector<std::string> calls;
    void updateSuccessWithObject(const std::string& id, const std::string& name) override {
        calls.push_back(id + "|" + name);
    }
};

class ProjectPointFormTest : public PoleFormTest {
protected:
    using PointForm = SearchProjectObjectViewController;

    void SetUp() override {
        PoleFormTest::SetUp();
        ProjectObjRecord::saveCustomObject(entry("P1", "Dự án Cầu Giấy"), "projectList");
        ProjectObjRecord::saveCustomObject(entry("4", "Chi nhánh Cầu Giấy"), "tDBranchList");
        ProjectObjRecord::saveCustomObject(entry("12", "Quận Cầu Giấy"), "TDDistrict");
        backend.on("GET", "/maps/api/geocode/json",
                   FakeResponse::json(R"({"status": "OK", "results": [{"formatted_address": "12 Trần Duy Hưng"}]})"));
    }

    std::shared_ptr<SearchProjectObjectRecord> point() { return ShareData::instance()->sproobjProxy()->sproobjRecord(); }

    std::shared_ptr<PointForm> pushPoint(const std::string& mode) {
        auto form = ScreenFactory::loadNibAs<PointForm>("SearchProjectObjectViewController");
        form->setFlagAction(mode);
        form->setMylocation("(21.01120000000000,105.80030000000000)");
        form->setDelegate(pointMap);
        navigation->pushViewController(form, true);
        testenv::pumpUntil([&] { return backend.requestsTo("POST", "/files/api/partner/getToken").size() > tokens; });
        tokens = backend.requestsTo("POST", "/files/api/partner/getToken").size();
        settle();
        return form;
    }

    // A new point ready to save: capacity chosen, photographs in the slots.
    std::shared_ptr<PointForm> readyPoint(const std::vector<size_t>& slots) {
        auto form = pushPoint(PointForm::kInsert);
        form->InfoViewTD(entry("c16", "TD 16port"), "TdCapacity");
        for (size_t slot : slots)
            form->photoStrip()->placePhoto(slot, photo("IOS_ProjectObject_P1_x_" + std::to_string(slot),
                                                       form->photoStrip()->labelOf(slot)));
        return form;
    }

    void saveAndWait(const std::shared_ptr<PointForm>& form) {
        form->getProObjectAdd();
        testenv::pumpUntil([&] { return !form->isBusy(); }, 10);
        settle();
    }

    static bool flag(const std::string& key) { return NSUserDefaults::standardUserDefaults().boolForKey(key); }

    std::shared_ptr<FakePointMap> pointMap = std::make_shared<FakePointMap>();
    size_t tokens = 0;
};

