// The pole form pushed on a navigation stack as the map will host it,
// against a scripted main web service (pole lists and documents) and
// file-storage service (token, chunks, file links).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/UserRecords.h"
#include "foundation/registries/ShareData.h"
#include "objects/ProjectRecords.h"
#include "platform/graphics/UIImage.h"
#include "plotting/ElectricPoleInfoProxy.h"
#include "plotting/ElectricPoleInformationViewController.h"
#include "plotting/PhotoSlotStrip.h"
#include "tests/objects/ObjectsTestSupport.h"
#include "tests/support/TestEnvironment.h"

// The map as the form's delegate: what it was told.
class FakePoleMap : public ElectricPoleInformationDelegate {
public:
    std::vector<std::string> calls;
    void updateSuccess() override { calls.push_back("updateSuccess"); }
    void addPoleOverStreet() override { calls.push_back("addPoleOverStreet"); }
    void selectPoleAhead(bool on) override { calls.push_back(std::string("selectPoleAhead ") + (on ? "1" : "0")); }
    void removePoleOverStreet(NSInteger row) override { calls.push_back("removePoleOverStreet " + std::to_string(row)); }
    void updateUIPoleOverStreet(const ElectricPoleInfoRecord::TextList& list, bool isShow) override {
        calls.push_back("updateUIPoleOverStreet " + std::to_string(list ? list->size() : 0) + " " +
                        (isShow ? "YES" : "NO"));
    }
};

class PoleFormTest : public ObjectsTest {
protected:
    using Form = ElectricPoleInformationViewController;
    static constexpr const char* kLatLong = "(21.01560000000000,105.79820000000000)";

    void SetUp() override;

    // The lists of a new pole: two branches, two entries of each attribute.
    void serveLists();
    static FakeResponse list(const std::string& items);
    static FakeResponse stored(const std::string& key, const std::string& code = "0");
    static FakeResponse answer(const std::string& code, const std::string& message);

    // Pushes a new form in the mode and lets its requests end; with
    // `settleLoads` false the stored photographs may still be on their way.
    // None (here and below) when the form did not load.
    std::shared_ptr<Form> push(const std::string& mode, bool settleLoads = true);
    // A new pole ready to save: name typed, lists loaded, photographs in
    // the slots given.
    std::shared_ptr<Form> readyNewPole(const std::vector<size_t>& slots);
    static std::shared_ptr<PhotoUpload> photo(const std::string& name, const std::string& label);
    // A picture as the camera and the file storage hand it over.
    static std::vector<uint8_t> jpeg(int width, int height) {
        ImageRenderer renderer(CGSizeMake(width, height), true);
        renderer.fillRect(CGRectMake(0, 0, width, height), UIColor::greenColor());
        return UIImageJPEGRepresentation(renderer.image(), 0.9);
    }
    // The file storage hands out links to "/img/1.jpg" for every file key;
    // "/img/1.jpg" and "/img/3.jpg" are pictures.
    void serveStoredPhotographs();
    // The back end's "host:port".
    std::string host() const;
    // A pole from the history: the pole record as the map loads it, with a
    // stored photograph behind a file key (slot 1) and one behind a link
    // (slot 3).
    void keepPoleFromHistory();
    // The form pushed for the change of the kept pole, once both stored
    // photographs show.
    std::shared_ptr<Form> pushFilled();
    // Save, "Đồng ý", then until the alert of the answer shows.
    void save(const std::shared_ptr<Form>& form);
    std::shared_ptr<ElectricPoleInfoRecord> record() { return ShareData::instance()->epInfoProxy()->epInfoRecord(); }
    nlohmann::json lastDocument(const std::string& operation);
    void settle();

    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UIViewController> below;
    std::shared_ptr<FakePoleMap> map = std::make_shared<FakePoleMap>();
};

class PoleHistoryTest : public PoleFormTest {
protected:
    void SetUp() override {
        PoleFormTest::SetUp();
        keepPoleFromHistory();
    }
};

// A list entry of the project and area pickers.
inline std::shared_ptr<ProjectObjRecord> entry(const std::string& id, const std::string& name) {
    auto e = std::make_shared<ProjectObjRecord>();
    e->setP_ID(id);
    e->setP_Name(name);
    return e;
}
