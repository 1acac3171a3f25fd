// The pole form's documents, checks, saving, deleting and reset.
#include <nlohmann/json.hpp>

#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/utilities/AlertTexts.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/UserRecords.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/NSString.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/Foundation.h"
#include "plotting/ElectricPoleInfoProxy.h"
#include "plotting/ElectricPoleInformationViewController.h"
#include "plotting/ElectricPoleProxy.h"
#include "plotting/PhotoSlotStrip.h"
#include "plotting/UploadImageQueuePole.h"

using nlohmann::json;

namespace {

using AlertTexts::kAlertTitle;
// Shared by the name check and the photograph check, so the text does not say what is missing; the
// OK handler leads the user to the right tab.
constexpr const char* kIncomplete = "Thông tin trụ điện chưa đầy đủ!\nVui lòng kiểm tra lại";

// The stored photographs as the "images" text: "" for none, else the
// pretty-printed list of {link, title}.
std::string imagesText(const ElectricPoleInfoRecord& record) {
    if (!record.pole_url() || record.pole_url()->empty()) return "";
    json list = json::array();
    for (const auto& entry : *record.pole_url())
        if (entry) list.push_back({{"link", entry->imgLink()}, {"title", entry->imgLabel()}});
    // The list is returned as text, so "images" is a string holding JSON rather than a nested
    // array, and the outer dump escapes it. Null entries are skipped; if all are null the text is
    // "[]", not "".
    return list.dump(2);
}

// Holds the fields common to a new and a changed pole. insertDocumentOf() adds the user and
// updateDocumentOf() adds the pole's id.
json documentOf(const ElectricPoleInfoRecord& record) {
    json document = {
        {"name", record.poleName()},
        {"aheadCode", record.aheadPoleCode()},
        {"latlng", record.poleLatLong()},
        {"address", record.poleAddress()},
        {"images", imagesText(record)},
        {"district", record.district()},
        {"ward", record.ward()},
        {"street", record.street()},
        {"pop", record.pop()},
        {"tuCap", record.tuCap()},
        {"tapDiem", record.tapDiem()},
        {"truNhapDai", record.truNhapDai()},
        {"cotTreoCap", record.cotTreoCap()},
        {"mangXong", record.mangXong()},
        {"mayBienApp", record.mayBienApp()},
        {"ongNgoi", record.ongNgoi()},
        {"truBangDuong", record.truBangDuong()},
        {"truBangDuongList", record.overPoleString()},
    };
    // The nine choices take their key and their getter from the table, so a new table row reaches
    // both documents without a change here. A key that repeats one from above would overwrite it.
    for (const auto& row : PoleChoices::all()) document[row.documentKey] = (record.*row.recordId)();
    return document;
}

}  // namespace

// ==== Documents ===================================================================

namespace {
std::string insertDocumentOf(const ElectricPoleInfoRecord& record) {
    json document = documentOf(record);
    auto user = ShareData::instance()->currentUser();
    // The key is sent even when nobody is signed in, with an empty text.
    document["userID"] = user ? user->userName() : std::string();
    return document.dump();
}

std::string updateDocumentOf(const ElectricPoleInfoRecord& record) {
    json document = documentOf(record);
    document["objectID"] = record.poleId();
    return document.dump();
}
}  // namespace

// This and createJSONUpdate() read the live record, while a running save builds its document from
// sendingRecord().
std::string ElectricPoleInformationViewController::createJSON() const { return insertDocumentOf(*record()); }

std::string ElectricPoleInformationViewController::createJSONUpdate() const { return updateDocumentOf(*record()); }

std::shared_ptr<ElectricPoleInfoRecord> ElectricPoleInformationViewController::sendingRecord() const {
    return sending_ ? sending_ : record();
}

// ==== Checks ======================================================================

bool ElectricPoleInformationViewController::choiceChosen(size_t choice) const {
    // A choice is judged by its button's title, not by its id. An empty title, the placeholder and
    // the loading text all count as not chosen, so a real entry must not carry the same name as
    // one of these.
    std::string title = choices_[choice].button->currentTitle();
    return !title.empty() && title != PoleChoices::all()[choice].placeholder && title != PoleChoices::kLoadingTitle;
}

// Stops at the first failure, so the user sees one alert at a time. The order is name, choices 1
// to 8, location, branch, photograph.
bool ElectricPoleInformationViewController::checkValidation() {
    auto weak = weakSelf();
    std::string name = NSString::trimSpace(txtPoleName_->text());
    // Length is counted on the trimmed name in UTF-16 units: "  T1 " counts 2, a name of spaces
    // counts 0 and fails, and a character outside the basic plane, such as an emoji, counts 2.
    size_t length = UTF16::length(name);
    if (length < 1 || length > kMaxNameLength) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, kAlertTitle, kIncomplete, "OK", [weak, name] {
            auto self = weak.lock();
            if (!self) return;
            // The tab is switched first so that the name field is on show when it takes the focus.
            if (self->indexTab_ != 1) self->btnTab_Touchup(self->btnTabBasic_);
            self->txtPoleName_->setText(name);
            self->txtPoleName_->becomeFirstResponder();
        });
        return false;
    }
    // Starts at 1 because the branch, entry 0, is checked on its own after the location.
    for (size_t i = 1; i < PoleChoices::kCount; ++i) {
        if (choiceChosen(i)) continue;
        showAlertBox(kAlertTitle, PoleChoices::all()[i].missingMessage);
        return false;
    }
    if (lblLat_Long_->text().empty()) {
        showAlertBox(kAlertTitle, "Location không được phép rỗng!");
        return false;
    }
    if (!choiceChosen(PoleChoices::kBranch)) {
        showAlertBox(kAlertTitle, PoleChoices::all()[PoleChoices::kBranch].missingMessage);
        return false;
    }
    if (!strip_->hasPhoto()) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, kAlertTitle, kIncomplete, "OK", [weak] {
            auto self = weak.lock();
            if (self && self->indexTab_ != 3) self->btnTab_Touchup(self->btnTabImage_);
        });
        return false;
    }
    return true;
}

// ==== Saving =======================================================================

void ElectricPoleInformationViewController::btnUploadPoleInfo_touchUpInside() {
    // busy_ is set while a save or a deletion runs. It is tested here and again once the user
    // confirms, because work may have started while the question was open.
    if (busy_) return;
    if (checkValidation()) uploadElectricPoleInfo();
}

void ElectricPoleInformationViewController::uploadElectricPoleInfo() {
    std::string message = "Bạn có muốn lưu thông tin trụ?";
    std::string highlight;
    // For an update the question names the pole and its code is passed as the highlight. For a new
    // pole the highlight stays empty.
    if (flagAction_ == kUpdate) {
        highlight = NSString::replaceNull(record()->poleCode());
        message = "Bạn có muốn lưu thông tin trụ " + record()->poleCode() + " ?";
    }
    auto weak = weakSelf();
    VeveHelper::showAlertVCtrlYesNoWithAttribute(nullptr, kAlertTitle, message, highlight, UIColor::redColor(), "Đồng ý",
                                                 [weak] {
                                                     auto self = weak.lock();
                                                     if (!self || self->busy_) return;
                                                     // The save is one submission from here to its
                                                     // answered outcome, photographs included.
                                                     auto started = Submission::start(self, "pole save");
                                                     if (!started) return;
                                                     // The submission is moved into the form because the
                                                     // upload and the answer arrive long after this
                                                     // handler has returned.
                                                     self->submission_ = std::move(started);
                                                     // The token is read at each save, so one fetched
                                                     // since the form was opened is used.
                                                     self->uploadImageQueuePole_->setAccessToken(
                                                         ShareValues::instance()->tokenUploadImageVaultrix());
                                                     self->upload();
                                                 },
                                                 std::string("Huỷ"));
}

void ElectricPoleInformationViewController::upload() {
    if ((flagAction_ != kInsert && flagAction_ != kUpdate) || !VeveHelper::checkNetworkAvailableRootVCtrl()) {
        // The submission was started before this call, so leaving early has to end it. busy_ is
        // not yet set and needs no release.
        submission_.end();
        return;
    }
    busy_ = true;
    submission_.setOverlayText("Please wait...");
    submission_.setOverlayProgress(0);
    // Must come before the copy below and before totalImgUpload(), since both read what it puts
    // into the record.
    saveData();
    // From here on the save reads only its own copy.
    auto rec = record();
    sending_ = std::make_shared<ElectricPoleInfoRecord>(*rec);
    // The record holds its lists by pointer, so each list gets a new container here; otherwise a
    // change on the form would alter the save under way. The photograph objects inside are still
    // shared with the form.
    sending_->setPole_urlImage(newMutableList<std::shared_ptr<PhotoUpload>>());
    if (rec->pole_urlImage()) *sending_->pole_urlImage() = *rec->pole_urlImage();
    // The list exists even when the live record has none, because the upload appends each stored
    // photograph to it without testing for null.
    sending_->setPole_url(newMutableList<std::shared_ptr<ImageResult>>());
    if (rec->pole_url()) *sending_->pole_url() = *rec->pole_url();
    sending_->setTruBangDuongList(newMutableList<std::string>());
    if (rec->truBangDuongList()) *sending_->truBangDuongList() = *rec->truBangDuongList();
    int total = totalImgUpload();
    // With no photograph waiting the document goes at once: a new pole whose
    // photographs were stored by an earlier, refused save is sent again too.
    if (total > 0) uploadImageWithtotalImgUpload(total);
    else sendDocument();
}

// Carries the form's fields into the live record; nothing is sent here. The branch is written by
// name and id above the loop, which is why the loop starts at 1.
void ElectricPoleInformationViewController::saveData() {
    auto rec = record();
    rec->setRegionId(regionId_);
    rec->setBranchId(branchId());
    rec->setBranch(branch_);
    rec->setPoleName(txtPoleName_->text());
    rec->setAheadPoleCode(txtAheadPoleCode_->text());
    const auto& table = PoleChoices::all();
    for (size_t i = 1; i < table.size(); ++i) ((*rec).*table[i].setRecordId)(choices_[i].id);
    rec->setPoleLatLong(lblLat_Long_->text());
    rec->setPoleAddress(txtAddress_->text());
    rec->setDistrict(txtDistrict_->text());
    rec->setWard(txtWard_->text());
    rec->setStreet(txtStreet_->text());
    rec->setPop(txtPop_->text());
    rec->setTuCap(txtTuCap_->text());
    rec->setTapDiem(txtTapDiem_->text());
    rec->setTruNhapDai(txtTruNhapDai_->text());
    // The flags travel as the texts "1" and "0", not as booleans.
    auto mark = [](const std::shared_ptr<CustomUICheckbox>& box) { return box->isChecked() ? "1" : "0"; };
    rec->setCotTreoCap(mark(chkCotTreCapJOL_));
    rec->setMayBienApp(mark(chkMayBienAp_));
    rec->setMangXong(mark(chkMangXong_));
    rec->setOngNgoi(mark(chkongCongTrinhNgam_));
    rec->setTruBangDuong(mark(chkTruBangDuong_));
    // A cleared box gives the record a new empty list instead of emptying the form's own, so the
    // rows return if the box is ticked again. With the box ticked the record shares the form's
    // list, one reason upload() makes its copy.
    rec->setTruBangDuongList(chkTruBangDuong_->isChecked() ? arrayListPoleOverStrert_
                                                           : newMutableList<std::string>());
    auto waiting = newMutableList<std::shared_ptr<PhotoUpload>>();
    *waiting = strip_->waitingPhotos();
    rec->setPole_urlImage(waiting);
    // The stored photographs are the strip's (shared in place).
    if (strip_->stored() != rec->pole_url()) {
        // The record's photographs are copied into the strip's list before the record is pointed
        // at that list; in the reverse order they would be lost. Afterwards both use one list, and
        // later saves skip this block.
        if (rec->pole_url()) *strip_->stored() = *rec->pole_url();
        rec->setPole_url(strip_->stored());
    }
}

void ElectricPoleInformationViewController::initArrUrl() {
    // The queue holds exactly the photographs still waiting: what an earlier
    // failed run left in it is among them.
    auto waiting = record()->pole_urlImage();
    uploadImageQueuePole_->setUploadQueue(waiting ? *waiting : UploadImageQueueBase::PhotoList{});
}

// Refills the queue before counting it, so it belongs ahead of an upload and not in the middle of
// one.
int ElectricPoleInformationViewController::totalImgUpload() {
    initArrUrl();
    return static_cast<int>(uploadImageQueuePole_->uploadQueue().size());
}

void ElectricPoleInformationViewController::uploadImageWithtotalImgUpload(int total) {
    countError_ = 0;
    auto weak = weakSelf();
    uploadImageQueuePole_->startUploadReporting(
        [weak](float fraction) {
            if (auto self = weak.lock()) self->submission_.setOverlayProgress(fraction);
        },
        [weak, total](const UploadImageReport& report) {
            auto self = weak.lock();
            // A report without a file key is ignored: it moves no progress and cannot start the
            // sending of the document.
            if (!self || report.fileKey.empty()) return;
            // With a total of 3 and 2 remaining, 1 is done.
            float done = static_cast<float>(total) - static_cast<float>(report.remaining);
            self->submission_.setOverlayProgress(VeveHelper::percenProcess(static_cast<float>(total), done));
            // The strip learns of each photograph as soon as it is stored, so a later failure in
            // the same run does not undo it. The copy being sent has its own list and gets the
            // link separately below.
            self->strip_->photoStored(report.photo, report.fileKey);
            if (report.photo)
                self->sendingRecord()->pole_url()->push_back(
                    ImageResult::parseDataWithImgLink(report.fileKey, report.photo->label()));
            // The document goes out after the last photograph, and after its link was appended
            // above, so that the link is part of it.
            if (report.remaining == 0) self->sendDocument();
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->countError_ += 1;
            // The form is released before the outcome is shown so that the user can save again.
            // The document is not sent after a failed photograph.
            self->endWork();
            std::string message = error.code == -1001
                                      ? "Hết thời gian kết nối đến server \n Vui lòng thử lại"
                                      : Submission::failureText(error);
            self->submission_.showOutcome("Lỗi", message, "OK", Submission::Told::noAnswer());
        });
}

void ElectricPoleInformationViewController::sendDocument() {
    if (flagAction_ == kInsert) insertElectricPoleInfo_V2();
    else if (flagAction_ == kUpdate) updateElectricPoleInfo_V2();
    else {
        // upload() lets just these two actions through; for another one the work is released and
        // the submission ended, so the form does not stay busy.
        endWork();
        submission_.end();
    }
}

void ElectricPoleInformationViewController::insertElectricPoleInfo_V2() {
    // The last argument makes the form close after a request that got no answer. An update passes
    // false and stays open, and a refusal by the server keeps the form open in both cases.
    sendPoleDocument(&ElectricPoleProxy::insertElectricPoleInfo_V2, insertDocumentOf(*sendingRecord()), true);
}

void ElectricPoleInformationViewController::updateElectricPoleInfo_V2() {
    sendPoleDocument(&ElectricPoleProxy::updateElectricPoleInfo, updateDocumentOf(*sendingRecord()), false);
}

void ElectricPoleInformationViewController::sendPoleDocument(DocumentSender send, const std::string& document,
                                                            bool popOnFailure) {
    // The network is tested again because the photographs may have taken a while. Both calls below
    // are needed: without endWork() the form would refuse every later save and deletion.
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
        endWork();
        submission_.end();
        return;
    }
    auto weak = weakSelf();
    auto client = ShareData::instance()->epProxy();
    ((*client).*send)(
        document,
        [weak](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            if (auto self = weak.lock()) self->documentAnswered(code, message);
        },
        [weak, popOnFailure](const NSError& error) {
            if (auto self = weak.lock()) self->documentFailed(error, popOnFailure);
        });
}

void ElectricPoleInformationViewController::showProcess(float fraction) {
    // The view is made on the first call and reused until stopProcess() drops it.
    if (!progressView_) progressView_ = VeveHelper::createProcessView(sharedAs<UIViewController>());
    progressView_->setProgress(fraction, true);
}

void ElectricPoleInformationViewController::stopProcess() {
    if (!progressView_) return;
    progressView_->removeFromSuperview();
    // Forgetting the view lets the next showProcess() make a new one; a second call here does
    // nothing.
    progressView_.reset();
}

void ElectricPoleInformationViewController::endWork() {
    // Lifts the lock alone. Each caller still has to end the submission or show its outcome.
    busy_ = false;
}

void ElectricPoleInformationViewController::documentAnswered(const std::string& code, const std::string& message) {
    endWork();
    if (code != "0") {
        // A refusal leaves the fields and the photographs as they are, so the user can correct
        // them and save again.
        submission_.showAnswer(code, kAlertTitle, message, "OK");
        return;
    }
    stopProcess();
    // The branch is kept as soon as the server accepts the pole, without waiting for the user to
    // press OK.
    saveDataLocal();
    ShareData::instance()->epInfoProxy()->clearAllData();
    auto weak = weakSelf();
    submission_.showAnswer("0", kAlertTitle, message, "OK", [weak] {
        // The locked pointer keeps the form alive through the whole handler, so it can still be
        // reset after popping has taken it off the navigation stack.
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate()) d->updateSuccess();
        self->popToRoot();
        self->ResetElectricPoleInfoVC();
    });
}

void ElectricPoleInformationViewController::documentFailed(const NSError& error, bool popOnFailure) {
    endWork();
    // Stays empty for an update, in which case nothing follows the alert.
    std::function<void()> followUp;
    if (popOnFailure) {
        followUp = [weak = weakSelf()] {
            if (auto self = weak.lock()) self->popToRoot();
        };
    }
    // Code -1009 gets the text about checking the connection; other errors are worded by
    // Submission.
    if (error.code == -1009)
        submission_.showOutcome("Có lỗi xảy ra", "Vui lòng kiểm tra kết nối mạng và thử lại", "OK", followUp,
                                Submission::Told::ownText());
    else
        submission_.showOutcome("Lỗi", Submission::failureText(error), "OK", followUp, Submission::Told::noAnswer());
}

void ElectricPoleInformationViewController::popToRoot() {
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

void ElectricPoleInformationViewController::saveDataLocal() {
    std::string key = Settings::get(SettingKey::credentialKey);
    auto id = SiUtils::encryptAESString(branchId(), key);
    auto name = SiUtils::encryptAESString(choices_[PoleChoices::kBranch].button->currentTitle(), key);
    // The id and the name are stored as a pair. If either cannot be encrypted neither is written,
    // so an old id is not left beside a new name.
    if (!id || !name) return;
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setData("branchId", *id);
    defaults.setData("branchName", *name);
    defaults.synchronize();
}

void ElectricPoleInformationViewController::ResetElectricPoleInfoVC() {
    // Before the view is loaded there are no controls to clear, so the whole reset is skipped.
    if (!isViewLoaded()) return;
    txtPoleName_->setText("");
    txtAheadPoleCode_->setText("");
    txtAddress_->setText("");
    lblLat_Long_->setText("");
    const auto& table = PoleChoices::all();
    // Starts at 1 so that the branch button and its id stay for the next pole. The loaded lists
    // are kept too.
    for (size_t i = 1; i < table.size(); ++i) {
        choices_[i].id = "";
        choices_[i].button->setTitle(table[i].placeholder);
    }
    strip_->reset();
    auto rec = record();
    // The lists are emptied in place, so everyone sharing them sees them empty; after a save
    // pole_url is the strip's own list.
    if (rec->pole_urlImage()) rec->pole_urlImage()->clear();
    if (rec->pole_url()) rec->pole_url()->clear();
    // This loop does include the branch: its selected item in the record is cleared although its
    // button keeps the title.
    for (const auto& row : table) ((*rec).*row.setSelected)(nullptr);
}

// ==== Deleting ======================================================================

void ElectricPoleInformationViewController::btnCancel_touchUpInside() {
    if (busy_) return;
    std::string code = record()->poleCode();
    auto weak = weakSelf();
    VeveHelper::showAlertVCtrlYesNoWithAttribute(nullptr, kAlertTitle, "Bạn muốn xoá thông tin trụ điện " + code + " ?",
                                                 NSString::replaceNull(code), UIColor::redColor(), "Đồng ý",
                                                 [weak] {
                                                     auto self = weak.lock();
                                                     // The pole's id is read when the user confirms,
                                                     // while the code in the question was read when it
                                                     // was asked.
                                                     if (self && !self->busy_)
                                                         self->deleteElectricPoleInfo(self->record()->poleId());
                                                 },
                                                 std::string("Huỷ"));
}

void ElectricPoleInformationViewController::deleteElectricPoleInfo(const std::string& poleId) {
    auto started = Submission::start(sharedAs<UIViewController>(), "pole delete");
    if (!started) return;
    // The submission starts before the network test, so the offline path has to end it. busy_ is
    // set after that test and needs no release there.
    submission_ = std::move(started);
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
        submission_.end();
        return;
    }
    busy_ = true;
    auto weak = weakSelf();
    ShareData::instance()->epProxy()->deleteElectricPoleInfo(
        poleId,
        [weak](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            // Released first on both the answer and the error path, so the form can be used again
            // whatever the outcome.
            self->endWork();
            if (code != "0") {
                self->submission_.showAnswer(code, kAlertTitle, message, "OK");
                return;
            }
            // After a deletion the delegate is told before the form is popped. The fields are not
            // reset here, unlike after a save.
            self->submission_.showAnswer("0", kAlertTitle, message, "OK", [weak] {
                auto form = weak.lock();
                if (!form) return;
                if (auto d = form->delegate()) d->updateSuccess();
                form->popToRoot();
            });
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->endWork();
            self->submission_.showOutcome(kAlertTitle, Submission::failureText(error), "OK", Submission::Told::noAnswer());
        });
}

void ElectricPoleInformationViewController::showAlertBox(const std::string& title, const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(nullptr, title, message, "OK");
}
