#include "outside_plant/task_lists/KeptPointUploader.h"

#include <algorithm>
#include <utility>

#include "foundation/controls/Submission.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/utilities/AppLog.h"
#include "objects/ObjectProxy.h"
#include "outside_plant/task_lists/KeptOutsidePlantWork.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"
#include "platform/core/NSError.h"

std::vector<KeptPointUploader::Point> KeptPointUploader::keptPoints(const std::string& checkListId,
                                                                    const std::string& mode) {
    std::vector<Point> list;
    for (const auto& row : KeptOutsidePlantWork::points(checkListId, mode)) {
        auto request = std::make_shared<NgoaiViRequest>();
        request->setCheckListId(checkListId);
        request->setCheckInListId(row.idObject());
        request->setLatlng(row.latlng());
        // With the photographs an earlier try stored filed from the links
        // beside the point's row.
        request->setLstData(KeptOutsidePlantWork::readKeptChecklist(row.dataJson(), KeptOutsidePlantWork::keptRowOf(row)));
        list.push_back({row, request});
    }
    return list;
}

bool KeptPointUploader::whole(const std::vector<Point>& points) {
    return std::all_of(points.begin(), points.end(),
                       [](const Point& point) { return point.request && point.request->lstData(); });
}

KeptPointUploader::KeptPointUploader(std::weak_ptr<BaseNgoaiViViewController> screen, std::string category,
                                     std::string mode)
    : screen_(std::move(screen)), category_(std::move(category)), mode_(std::move(mode)) {}

void KeptPointUploader::send(std::vector<Point> points, std::function<void()> finished) {
    if (running_) return;
    // The screen's own submission goes on here; any other refuses the send.
    auto screen = screen_.lock();
    if (!screen) return;
    auto& submission = screen->submission();
    if (!submission.isRunning()) {
        submission = Submission::start(screen, "kept points of " + category_);
        if (!submission) return;
    }
    running_ = true;
    pending_ = std::move(points);
    finished_ = std::move(finished);
    next();
}

void KeptPointUploader::next() {
    auto screen = screen_.lock();
    if (!screen) {
        running_ = false;
        return;
    }
    if (pending_.empty()) {
        running_ = false;
        if (auto finished = std::move(finished_)) finished();
        auto copies = std::exchange(copies_, CoreDataHandler::AcceptedCopy::cleared);
        if (serverMessage_)
            screen->submission().showAnswer("0", BasePOPViewController::kAlertTitle,
                                            CoreDataHandler::acceptedText(acceptedMessage_, copies),
                                            BaseNgoaiViViewController::kAgree);
        else
            screen->submission().showOutcome(BasePOPViewController::kAlertTitle,
                                             CoreDataHandler::acceptedText(kAllSent, copies), "OK",
                                             Submission::Told::ownText());
        return;
    }
    auto self = shared_from_this();
    Point point = pending_.front();
    auto sent = [self, point](bool accepted) {
        if (!accepted) {
            self->stopped();
            return;
        }
        // Accepted: it leaves the store now, or when the store cannot write
        // that, is never read again, so no later attempt sends it again.
        if (KeptOutsidePlantWork::letGoOfSentPoint(point.row, self->category_) ==
            CoreDataHandler::AcceptedCopy::keptOnPhone)
            self->copies_ = CoreDataHandler::AcceptedCopy::keptOnPhone;
        if (!self->pending_.empty()) self->pending_.erase(self->pending_.begin());
        if (self->afterEachPoint_) self->afterEachPoint_();
        self->next();
    };
    // A point made on the device has no check-in yet: it is created.
    bool madeHere = point.request && point.request->checkInListId() == "0" && mode_ != NgoaiViSettings::kMaintenance;
    if (madeHere)
        uploadPointDataLocalWithCap(point, std::move(sent));
    else
        upLoadDataWithObjectCapAndHamBe(point, std::move(sent));
}

void KeptPointUploader::stopped() {
    running_ = false;
    pending_.clear();
    finished_ = nullptr;
    auto screen = screen_.lock();
    if (!screen) return;
    if (afterEachPoint_) afterEachPoint_();
    if (mode_ != NgoaiViSettings::kMaintenance && !quietRefusal_)
        screen->submission().showOutcome(BasePOPViewController::kAlertTitle, kPointRefused, "OK", Submission::Told::ownText());
    // A failure already on show ends the submission once answered.
    screen->submission().end();
}

void KeptPointUploader::uploadPointDataLocalWithCap(const Point& point, std::function<void(bool)> done) {
    if (BaseNgoaiViViewController::getImageTotoalUpload(*point.request) == 0) {
        insertNewPointWith1(point, std::move(done));
        return;
    }
    auto self = shared_from_this();
    sendPhotosThen(point, done, [self, point, done] {
        auto screen = self->screen_.lock();
        if (!screen) return;
        screen->insertNewPointWith(point.request, point.request->latlng(), true, done,
                                   [self](const std::string& message) { self->acceptedMessage_ = message; });
    });
}

void KeptPointUploader::insertNewPointWith1(const Point& point, std::function<void(bool)> done) {
    auto screen = screen_.lock();
    if (!screen) return;
    auto self = shared_from_this();
    screen->insertNewPointWith(point.request, point.request->latlng(), true, std::move(done),
                               [self](const std::string& message) { self->acceptedMessage_ = message; });
}

void KeptPointUploader::upLoadDataWithObjectCapAndHamBe(const Point& point, std::function<void(bool)> done) {
    if (!point.request || BaseNgoaiViViewController::getImageTotoalUpload(*point.request) == 0) {
        uploadToServerWith(point, std::move(done));
        return;
    }
    auto self = shared_from_this();
    sendPhotosThen(point, done, [self, point, done] { self->uploadToServerWith(point, done); });
}

void KeptPointUploader::sendPhotosThen(const Point& point, std::function<void(bool)> done,
                                       std::function<void()> then) {
    auto screen = screen_.lock();
    if (!screen) return;
    auto self = shared_from_this();
    ShareValues::instance()->uploadImageVaultrixProxy()->requestTokenImage(
        [self, point, done, then](const std::optional<std::string>& token, const std::string&, const std::string&) {
            auto screen = self->screen_.lock();
            if (!screen) return;
            // A refused token leaves none usable: the photographs then fail
            // with the retry alerts.
            ShareValues::instance()->setTokenUploadImageVaultrix(token.value_or(""));
            // Each stored photograph is filed beside the point's row as it
            // is stored: a try ended at any moment loses none of them.
            auto filer = KeptOutsidePlantWork::photoFiler(*point.request->lstData(),
                                                          KeptOutsidePlantWork::keptRowOf(point.row));
            screen->uploadImgAndData(
                point.request, true,
                [done, then](bool stored, const std::shared_ptr<NgoaiViRequest>&) {
                    // The overlay stays up from the photographs to the answer.
                    if (!stored) {
                        done(false);
                        return;
                    }
                    then();
                },
                std::move(filer));
        },
        [self, done](const NSError& error) {
            if (auto screen = self->screen_.lock())
                screen->submission().showOutcome(BasePOPViewController::kAlertTitle, Submission::failureText(error),
                                                 "OK", Submission::Told::noAnswer());
            done(false);
        });
}

void KeptPointUploader::uploadToServerWith(const Point& point, std::function<void(bool)> done) {
    auto screen = screen_.lock();
    if (!screen) return;
    const auto& request = point.request;
    auto self = shared_from_this();
    ShareData::instance()->objectProxy()->UpdateDataCheckInListObject(
        BaseNgoaiViViewController::createJsonWithTypeCapAndHamBe(*request, request->checkInListId()), mode_,
        [self, done](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            if (code == "0") {
                self->acceptedMessage_ = message;
                done(true);
                return;
            }
            AppLog::log("Kept point refused with the code " + code);
            done(false);
        },
        [self, done](const NSError& error) {
            if (auto screen = self->screen_.lock()) screen->alertTransportFailure(error);
            done(false);
        });
}
