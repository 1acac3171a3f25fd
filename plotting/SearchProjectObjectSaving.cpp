// The project-object form's checks, documents, photograph uploads and saving.
#include "plotting/SearchProjectObjectViewController.h"
#include "foundation/utilities/AlertTexts.h"

#include <nlohmann/json.hpp>

#include "foundation/controls/PhotoViewers.h"
#include "foundation/controls/Submission.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/MapRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/requests/TVLHttpClient.h"
#include "foundation/utilities/NSString.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/location/Location.h"
#include "platform/ui/PopupPresenter.h"
#include "plotting/PhotoSlotStrip.h"
#include "plotting/PointInfoAdvancedViewController.h"
#include "plotting/SearchProjectObject.h"
#include "plotting/SearchProjectObjectValues.h"
#include "plotting/UploadImageQueuePole.h"

using nlohmann::json;

namespace {
using AlertTexts::kAlertTitle;
using SearchProjectObjectValues::idNumber;
using SearchProjectObjectValues::writeFlag;
// Declared ahead because uploadDataToserverWithActionType calls both before their definitions,
// which sit in a second unnamed namespace further down. Both blocks are one namespace within this
// source file.
std::string insertDocument(const SearchProjectObjectRecord& r);
std::string updateDocument(const SearchProjectObjectRecord& r);
}  // namespace

// ==== Saving ========================================================================

bool SearchProjectObjectViewController::checkSpaceInText(const std::string& text) {
    // Spaces alone count as blank: "" and "   " give false, " a" gives true. A tab or line break
    // is not a space here, so a text holding one passes.
    return text.find_first_not_of(' ') != std::string::npos;
}

// The checks run in a fixed order (project, capacity, address, photograph) and stop at the first
// that fails, so one alert shows at a time. Until they have passed, no submission is open and the
// record is untouched.
void SearchProjectObjectViewController::getProObjectAdd() {
    // busy_ stays set from upload, or from a delete, until endWork, so a second tap meanwhile does
    // nothing.
    if (busy_) return;
    // A count still being typed takes its final form ("0" for a cleared
    // one) when its editing ends: end it before the form is read, as
    // nothing is presented first to take the keyboard.
    view()->endEditing(true);
    if (lbl_ProjectID_.empty()) {
        showAlertBox(kAlertTitle, "Vui lòng chọn dự án cần chấm tập điểm!");
        return;
    }
    // The chosen capacity is read back from the control's title. The placeholder kNoCapacity, set
    // by loadView and ResetProObjVC, therefore has to count as no choice.
    std::string capacity = selectTDNameBtn_->currentTitle();
    if (capacity.empty() || capacity == kNoCapacity) {
        showAlertBox(kAlertTitle, "Vui lòng chọn dung lượng!");
        return;
    }
    if (!checkSpaceInText(addressTxt_->text())) {
        showAlertBox(kAlertTitle, "Vui lòng nhập địa chỉ!");
        return;
    }
    if (!strip_->hasPhoto()) {
        showAlertBox("Thông báo", "Vui lòng cập nhật tối thiểu 1 hình ảnh!");
        return;
    }
    // The save is one submission from here to its answered outcome,
    // photographs included.
    auto started = Submission::start(sharedAs<UIViewController>(), "project point " + flagAction_);
    // Without a started submission nothing is sent, and submission_ keeps what it held.
    if (!started) return;
    submission_ = std::move(started);
    uploadImageQueuePoint_->setAccessToken(ShareValues::instance()->tokenUploadImageVaultrix());
    upload();
}

// Freezes the form into sending_ and sendingMode_, then sends waiting photographs first and the
// document last. The document lists the photographs' keys, and those are known only once the
// uploads have reported.
void SearchProjectObjectViewController::upload() {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
        // Offline, the submission is closed by hand. busy_ is not set yet, so the button works
        // again at once.
        submission_.end();
        return;
    }
    busy_ = true;
    saveData();
    // From here on the save reads only its own copy.
    sending_ = std::make_shared<SearchProjectObjectRecord>(*record());
    // The record holds its lists by pointer, so the copy is given lists of its own. Keys added
    // during the upload then stay out of the form's record. Both source lists can be dereferenced
    // because saveData has just made sure they exist.
    sending_->setSproobj_urlImage(newMutableList<std::shared_ptr<PhotoUpload>>());
    *sending_->sproobj_urlImage() = *record()->sproobj_urlImage();
    sending_->setSproobj_url(newMutableList<std::string>());
    *sending_->sproobj_url() = *record()->sproobj_url();
    // The mode is kept as it was at the tap, since the document goes out later, after the
    // photographs.
    sendingMode_ = flagAction_;
    initArrUrl();
    int count = static_cast<int>(uploadImageQueuePoint_->uploadQueue().size());
    if (count > 0) {
        submission_.setOverlayText("Please wait...");
        submission_.setOverlayProgress(0);
        uploadImageWith(count);
    } else {
        // With no photograph waiting, as in an update that keeps its stored ones, the references
        // gathered by saveData are enough and the document goes out directly.
        uploadDataToserverWithActionType(sendingMode_);
    }
}

// Copies the form's state into the shared record. It has to run before upload makes its copy, or
// the copy would carry older values.
void SearchProjectObjectViewController::saveData() {
    auto rec = record();
    rec->setSproobj_projectID(lbl_ProjectID_);
    rec->setSproobj_branchId(branchId_);
    rec->setSproobj_districtId(districtId_);
    rec->setSproobj_cabType(cabType_);
    rec->setSproobj_tdName(lbl_TdName_);
    rec->setSproobj_latlng(latLongTxt_->text());
    rec->setSproobj_address(addressTxt_->text());
    rec->setSproobj_note(noteTxt_->text());
    // The advanced counts are taken only from a loaded view. If that tab was never opened, the
    // record's counts stay as they are.
    if (pointInfoAdvancedVC_ && pointInfoAdvancedVC_->isViewLoaded()) pointInfoAdvancedVC_->saveCounts(*rec);
    auto waiting = newMutableList<std::shared_ptr<PhotoUpload>>();
    *waiting = strip_->waitingPhotos();
    rec->setSproobj_urlImage(waiting);
    // The references: the stored ones still kept, then those stored now.
    if (!rec->sproobj_url()) rec->setSproobj_url(newMutableList<std::string>());
    // Emptied before refilling, so saving again after a failure does not list a reference twice:
    // stored a and b give {a, b} each time.
    rec->sproobj_url()->clear();
    for (const auto& entry : *strip_->stored())
        if (entry) rec->sproobj_url()->push_back(entry->imgLink());
}

// Falls back to the live record while no save has made a copy. Each save replaces the copy, so
// callers need sending_ set first, as upload does.
std::shared_ptr<SearchProjectObjectRecord> SearchProjectObjectViewController::sendingRecord() const {
    return sending_ ? sending_ : record();
}

void SearchProjectObjectViewController::initArrUrl() {
    // The queue holds exactly the photographs still waiting.
    auto waiting = sendingRecord()->sproobj_urlImage();
    // A missing list becomes an empty queue, which upload then counts as 0.
    uploadImageQueuePoint_->setUploadQueue(waiting ? *waiting : UploadImageQueueBase::PhotoList{});
}

// The callbacks hold the form weakly, so an upload that outlives the form changes nothing in it.
// count is the queue's length at the start and is the base for the progress shown.
void SearchProjectObjectViewController::uploadImageWith(int count) {
    auto weak = weakSelf();
    uploadImageQueuePoint_->startUploadReporting(
        [weak](float fraction) {
            if (auto self = weak.lock()) self->submission_.setOverlayProgress(fraction);
        },
        [weak, count](const UploadImageReport& report) {
            auto self = weak.lock();
            if (!self || report.fileKey.empty()) return;
            // With count 3 and 2 remaining, done is 1.
            float done = static_cast<float>(count) - static_cast<float>(report.remaining);
            self->submission_.setOverlayProgress(VeveHelper::percenProcess(static_cast<float>(count), done));
            // The key goes to two places: the strip, so the form knows this photograph is stored,
            // and the sent copy, so the document lists it.
            self->strip_->photoStored(report.photo, report.fileKey);
            self->sendingRecord()->sproobj_url()->push_back(report.fileKey);
            // The document waits for the last photograph, so that its image list is complete.
            if (report.remaining == 0) self->uploadDataToserverWithActionType(self->sendingMode_);
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            // busy_ is released before the message shows, so the user can try again from the same
            // form.
            self->endWork();
            self->submission_.showOutcome("Lỗi", Submission::failureText(error), "OK", Submission::Told::noAnswer());
        });
}

void SearchProjectObjectViewController::uploadDataToserverWithActionType(const std::string& mode) {
    auto weak = weakSelf();
    auto completion = [weak](const std::optional<std::string>&, const std::string& code, const std::string& message) {
        if (auto self = weak.lock()) self->answered(code, message);
    };
    auto failure = [weak](const NSError& error) {
        auto self = weak.lock();
        if (!self) return;
        self->endWork();
        // -1009 is Foundation's code for no internet connection. It gets a text of its own instead
        // of the general failure text.
        if (error.code == -1009)
            self->submission_.showOutcome("Có lỗi xảy ra", "Vui lòng kiểm tra kết nối mạng và thử lại", "OK",
                                          Submission::Told::ownText());
        else
            self->submission_.showOutcome("Lỗi", Submission::failureText(error), "OK", Submission::Told::noAnswer());
    };
    auto sent = sendingRecord();
    if (mode == kInsert)
        ShareData::instance()->objectProxy()->GetInsertTDOfProject(insertDocument(*sent), completion, failure);
    else if (mode == kUpdate)
        ShareData::instance()->objectProxy()->updateTDOfProject(updateDocument(*sent), completion, failure);
    else {
        // A mode that is neither insert nor update sends nothing. Both the busy mark and the
        // submission are released here, as no answer will come to do it.
        endWork();
        submission_.end();
    }
}

namespace {
// The keys go out exactly as spelled here, so changing one changes the document the server
// receives.
json countsOf(const SearchProjectObjectRecord& r) {
    return {{"compeVNPT", r.sproobj_VNPTCompetitor()},
            {"compeViettel", r.sproobj_ViettelCompetitor()},
            {"compeSCTV", r.sproobj_SCTVCompetitor()},
            {"otherCompe", r.sproobj_othersCompetitor()},
            {"potentialCus", r.sproobj_potentialCustomers()},
            {"expectedLastmile", r.sproobj_expectedLastmile()},
            {"houseOver2M", r.sproobj_houseOver2M()},
            {"coffeeRestaurantShop", r.sproobj_coffee_Res_Shop()},
            {"schoolMarketHostpital", r.sproobj_school_Market_Hospital()}};
}

std::string imagesOf(const SearchProjectObjectRecord& r) {
    std::string text;
    if (!r.sproobj_url()) return text;
    // The comma goes before each reference but the first: a and b give "a,b". A missing or empty
    // list gives "".
    for (const auto& reference : *r.sproobj_url()) text += (text.empty() ? "" : ",") + reference;
    return text;
}

// Fields shared by insert and update, built on top of the counts. The two ids are kept as text in
// the form but sent as numbers: "12" becomes 12, while "" and "12a" become 0.
json commonDocument(const SearchProjectObjectRecord& r) {
    json document = countsOf(r);
    document["tdName"] = r.sproobj_tdName();
    document["latlng"] = r.sproobj_latlng();
    document["note"] = r.sproobj_note();
    document["address"] = r.sproobj_address();
    document["images"] = imagesOf(r);
    document["branchId"] = idNumber(r.sproobj_branchId());
    document["districtId"] = idNumber(r.sproobj_districtId());
    return document;
}

std::string insertDocument(const SearchProjectObjectRecord& r) {
    json document = commonDocument(r);
    document["projectID"] = r.sproobj_projectID();
    json tempId = SiUtils::getUserDefaults("temp_id");
    // A string is taken as it is, because dump would wrap it in quotes. Null becomes "", and
    // another value becomes its JSON text, so 42 gives "42".
    document["tempId"] = tempId.is_string() ? tempId.get<std::string>() : tempId.is_null() ? "" : tempId.dump();
    document["warning"] = r.warning();
    return document.dump();
}

// An update names its target by objectID and, unlike an insert, carries no projectID, tempId or
// warning.
std::string updateDocument(const SearchProjectObjectRecord& r) {
    json document = commonDocument(r);
    document["objectID"] = r.sproobj_objectID();
    return document.dump();
}
}  // namespace

// Built from the live record, not from the copy being sent. Texts typed since the last saveData
// are not in it.
std::string SearchProjectObjectViewController::createJSON() const { return insertDocument(*record()); }

std::string SearchProjectObjectViewController::createJSONUpdate() const { return updateDocument(*record()); }

void SearchProjectObjectViewController::endWork() {
    busy_ = false;
}

// Takes the server's answer for saving and deleting alike. Code "0" is success and leads on to
// complete. With another code the form stays open with its entries, ready for a new try.
void SearchProjectObjectViewController::answered(const std::string& code, const std::string& message) {
    endWork();
    if (code != "0") {
        submission_.showAnswer(code, kAlertTitle, message, "OK");
        return;
    }
    auto weak = weakSelf();
    submission_.showAnswer("0", kAlertTitle, message, "OK", [weak] {
        if (auto self = weak.lock()) self->complete();
    });
}

void SearchProjectObjectViewController::complete() {
    // The delegate is told first, because ResetProObjVC below clears the project id and name
    // passed here.
    if (auto d = delegate_.lock()) d->updateSuccessWithObject(lbl_ProjectID_, lbl_ProObjName_);
    writeFlag("update_success_CTD", true);
    ShareData::instance()->sproobjProxy()->clearAllData();
    ResetProObjVC();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
