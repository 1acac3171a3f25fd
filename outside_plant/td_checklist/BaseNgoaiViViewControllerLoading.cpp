// Loading a task's checklist into the shared holders, and the download link
// of a stored criterion photo.
#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/RecordReaders.h"
#include "foundation/registries/ShareData.h"
#include "objects/ObjectProxy.h"
#include "outside_plant/object_checklists/ObjectChecklistHolders.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"
#include "outside_plant/td_checklist/NgoaiViDocument.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"

void BaseNgoaiViViewController::loadDataNgoaiVi(const std::string& checkListId, const std::string& type,
                                                std::function<void(bool)> completion) {
    auto weak = weakNgoaiVi();
    auto finish = [weak, completion](bool loaded) {
        if (auto self = weak.lock()) self->stopLoading();
        if (completion) completion(loaded);
    };
    ShareData::instance()->objectProxy()->getDetailObjectWithCheckListID(
        checkListId, type, NgoaiViSettings::mode(),
        [weak, type, finish](const nlohmann::json& result, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self || code != "0") {
                if (self) self->detailRefused(code, message);
                finish(false);
                return;
            }
            if (type != "tapdiem") {
                self->setupDataWithResult(result, type);
                finish(true);
                return;
            }
            // A TD point's steps come as JSON text; a checklist that cannot
            // be read must not open empty over the work saved on the server.
            auto steps = VeveHelper::parseObjectWithString(RecordReaders::valueText(result, "data"));
            if (!steps || !steps->is_object()) {
                self->showAlertBox(kAlertTitle, BaseProxy::noAnswerError().localizedDescription());
                finish(false);
                return;
            }
            self->setupDataForTapDiemWithResult(*steps);
            finish(true);
        },
        [weak, finish](const NSError& error) {
            if (auto self = weak.lock()) self->showAlertBox(kAlertTitle, error.localizedDescription());
            finish(false);
        });
}

void BaseNgoaiViViewController::setupDataWithResult(const nlohmann::json& result, const std::string& type) {
    NgoaiViLoadOptions options;
    options.fillManholeHolder = NgoaiViSettings::mode() == NgoaiViSettings::kAdHocSurvey;
    storeChecklistResult(result, type, options);
}

void BaseNgoaiViViewController::setupDataForTapDiemWithResult(const nlohmann::json& result) {
    NgoaiViDocument::readDetail(*ShareData::instance()->ngoaiViProxy(), result);
}

// The steps a holder gets are the very steps of the shared checklist; an
// answer with fewer steps than the category has fills what there is.
void BaseNgoaiViViewController::storeChecklistResult(const nlohmann::json& result, const std::string& type,
                                                     const NgoaiViLoadOptions& options) {
    auto registry = ShareData::instance();
    auto answer = ResultReponse::parseModel(result, type);
    auto checklist = answer && answer->data() ? answer->data() : std::make_shared<PeripheralMaintenanceReponse>();
    if (answer && options.copyPointState) {
        checklist->setPointStatus(answer->status());
        checklist->setPointObjectID(answer->_ID());
    }
    registry->setPeripheralMaintenanceReponse(checklist);
    if (type == "manchon" || type == "tucap") {
        ObjectChecklistHolders::fill(type, checklist);
    } else if (type == "cap" || type == "hambe") {
        // A point of a cable task fills the cable holder; a point of any other
        // task, and an ad-hoc survey, the manhole holder.
        if (options.fillPointHolder)
            ObjectChecklistHolders::fill(type == "cap" ? "cap" : "hambe", checklist);
        else if (options.fillManholeHolder)
            ObjectChecklistHolders::fill("hambe", checklist);
        if (options.keepMapModel && answer) registry->ngoaiViMap()->setMapModel(answer->mapModel());
    } else if (options.fillPointHolder) {
        ObjectChecklistHolders::fill("hambe", checklist);
    }
}

void BaseNgoaiViViewController::getFileByKeyNew(const std::shared_ptr<ImageInfoModel>& entry,
                                                std::function<void(bool)> completion) {
    auto lookup = ImageResult::parseDataWithImgLink(entry ? entry->link() : "", "");
    getFileByKey(lookup, [entry, lookup, completion](bool found) {
        if (found && entry) entry->setImgLinkDownload(lookup->imgLinkDownload());
        if (completion) completion(found);
    });
}
