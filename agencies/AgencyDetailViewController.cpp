/*
 * Shows one agency on two swipeable pages, details and photos, and carries its save or recall
 * through to the answer. A save runs in a fixed order: rights and distance checks, confirmation, a
 * snapshot of what is sent, token, photo upload, the insert or update, then the link between
 * photos and agency. The open agency lives in ShareData, while the snapshot in sending_ feeds the
 * later steps and pendingLink_ remembers a written agency whose photos are not linked yet.
 * Asynchronous callbacks hold the controller weakly, and submission_ carries the progress and
 * outcome of the running save.
 */
#include "agencies/AgencyDetailViewController.h"

#include <algorithm>

#include "agencies/ObjectProxyAgency.h"
#include "agencies/UploadImageAgnecy.h"
#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "platform/location/Location.h"

namespace {
// Largest move an update accepts between the stored position and the one in the details page's
// label. Inserts return before this check.
constexpr double kDetailMoveLimit = 300;

// Reads the leading decimal digits and stops at the first other character: "123/AB" gives 123, and
// text without leading digits gives 0. Values beyond the range are clamped, not reported.
int64_t codeContractNumber(const std::string& code) { return std::strtoll(code.c_str(), nullptr, 10); }
}  // namespace

// The queue comes from the ShareData registry, so its contents can outlive this controller. That
// is why uploadImageWithToken empties it before each run.
AgencyDetailViewController::AgencyDetailViewController() : BaseAgencyViewController() {
    uploadImageQueueAgency_ = createUploadQueueAgency();
}

std::shared_ptr<UploadImageAgnecy> AgencyDetailViewController::createUploadQueueAgency() {
    // The registry makes it once, under its lock.
    return ShareData::instance()->shared<UploadImageAgnecy>();
}

// Builds the views in code: a 60-point header with two half-width tabs, the marker line at its
// bottom edge and the page container below. On a 400-point screen the tabs start at 0 and 200. The
// members set here must exist before viewDidLoad, which uses them without checks.
void AgencyDetailViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, bounds.size.height));
    root->setBackgroundColor(UIColor::whiteColor());
    headerView_ = std::make_shared<UIView>(CGRectMake(0, 0, width, 60));
    root->addSubview(headerView_);
    // The buttons belong to the view tree this controller owns, so a strong capture in their
    // actions would keep both alive forever.
    auto weak = weakAs<AgencyDetailViewController>();
    auto tab = [&](const std::string& outlet, const std::string& title, CGFloat x, void (AgencyDetailViewController::*act)()) {
        auto button = std::make_shared<CustomUIButton>();
        button->setFrame(CGRectMake(x, 5, width / 2, 50));
        button->setOutletName(outlet);
        button->setTitle(title);
        button->addTarget(
            [weak, act] {
                if (auto self = weak.lock()) ((*self).*act)();
            },
            UIControlEventTouchUpInside);
        headerView_->addSubview(button);
        return button;
    };
    infoTabButton_ = tab("infoTabButton", "Thông tin", 0, &AgencyDetailViewController::infoTabButton_TouchupInside);
    imageTabButton_ = tab("imageTabButton", "Hình ảnh", width / 2, &AgencyDetailViewController::imageTabButton_TouchInside);
    lineView_ = std::make_shared<UIView>(CGRectMake(0, 55, width / 2, 5));
    lineView_->setOutletName("lineView");
    headerView_->addSubview(lineView_);
    containerView_ = std::make_shared<UIView>(CGRectMake(0, 60, width, bounds.size.height - 60));
    containerView_->setOutletName("containerView");
    root->addSubview(containerView_);
    setView(root);
}

void AgencyDetailViewController::viewDidLoad() {
    BaseAgencyViewController::viewDidLoad();
    lineView_->layer()->setCornerRadius(4);
    lineView_->setFrame(CGRectMake(0, 55, UIScreen::mainScreen().bounds().size.width / 2, 5));
    infoTabButton_->formatBorderButton();
    imageTabButton_->formatBorderButton();
    pageViewController_ = std::make_shared<UIPageViewController>(UIPageViewControllerTransitionStyleScroll,
                                                                 UIPageViewControllerNavigationOrientationHorizontal);
    auto self = sharedAs<AgencyDetailViewController>();
    pageViewController_->setDataSource(self);
    pageViewController_->setDelegate(self);
    pageViewController_->view()->setFrame(containerView_->bounds());
    // Index 0 creates the details page and also stores it in this member, so the cast always meets
    // the right type.
    infoAgencySubDetailVC_ =
        std::static_pointer_cast<InfoAgencySubDetailViewController>(viewControllerAtindex(0));
    pageViewController_->setViewControllers({infoAgencySubDetailVC_}, UIPageViewControllerNavigationDirectionForward,
                                            false);
    // Containment follows UIKit's order: add the child, add its view, then tell it that the move
    // is done.
    addChildViewController(pageViewController_);
    containerView_->addSubview(pageViewController_->view());
    pageViewController_->didMoveToParentViewController(self);
    // Updates start with the screen, not with the save, to give the device time to get a fix
    // before devicePosition asks for one.
    locationManager_ = std::make_shared<CLLocationManager>();
    locationManager_->setDistanceFilter(kCLDistanceFilterNone);
    locationManager_->setDesiredAccuracy(kCLLocationAccuracyHundredMeters);
    locationManager_->startUpdatingLocation();
}

// ==== Pager =======================================================================

std::shared_ptr<UIViewController> AgencyDetailViewController::viewControllerAtindex(uint64_t index) {
    // Each page is created on first request and reused afterwards, so its state survives switching
    // tabs. Any index other than 0 gives the photo page. As a side effect the marker line moves to
    // the tab of the page asked for, even when the pager is only asking for a neighbour.
    auto self = sharedAs<AgencyDetailViewController>();
    if (index == 0) {
        if (!infoAgencySubDetailVC_) {
            infoAgencySubDetailVC_ = std::make_shared<InfoAgencySubDetailViewController>();
            infoAgencySubDetailVC_->setIndex(0);
            infoAgencySubDetailVC_->setActionType(actionType_);
            infoAgencySubDetailVC_->setInfoAgencySubDetailDelegate(self);
        }
        setFrameLineViewWith(infoTabButton_->frame().origin);
        return infoAgencySubDetailVC_;
    }
    if (!imageAgencySubDetailVC_) {
        imageAgencySubDetailVC_ = std::make_shared<ImageAgencySubDetailViewController>();
        imageAgencySubDetailVC_->setIndex(index);
        imageAgencySubDetailVC_->setActionType(actionType_);
        imageAgencySubDetailVC_->setImageAgencySubDetailDelegate(self);
    }
    setFrameLineViewWith(imageTabButton_->frame().origin);
    // The view has to exist before loadData runs. Loading is repeated on every request for this
    // page, not only when it is created.
    imageAgencySubDetailVC_->loadViewIfNeeded();
    imageAgencySubDetailVC_->loadData();
    return imageAgencySubDetailVC_;
}

// Slides the marker line under a tab. Only x and the height are set, so y and the width stay as
// viewDidLoad left them. The block holds the line itself and does not need the controller.
void AgencyDetailViewController::setFrameLineViewWith(CGPoint origin) {
    auto line = lineView_;
    UIView::animateWithDuration(0.3, [line, origin] {
        CGRect frame = line->frame();
        frame.origin.x = origin.x;
        frame.size.height = 5;
        line->setFrame(frame);
    });
}

std::shared_ptr<UIViewController> AgencyDetailViewController::viewControllerBeforeViewController(
    const std::shared_ptr<UIPageViewController>&, const std::shared_ptr<UIViewController>& page) {
    // The details page is the first one; a null answer tells the pager that there is nothing
    // before it.
    if (page == infoAgencySubDetailVC_) {
        setFrameLineViewWith(infoTabButton_->frame().origin);
        return nullptr;
    }
    AppLog::log("index 0");
    return viewControllerAtindex(0);
}

std::shared_ptr<UIViewController> AgencyDetailViewController::viewControllerAfterViewController(
    const std::shared_ptr<UIPageViewController>&, const std::shared_ptr<UIViewController>& page) {
    // The photo page is the last one, so the pager gets null and cannot swipe further.
    if (page == imageAgencySubDetailVC_) {
        setFrameLineViewWith(imageTabButton_->frame().origin);
        return nullptr;
    }
    AppLog::log("index 1");
    return viewControllerAtindex(1);
}

void AgencyDetailViewController::didFinishAnimating(const std::shared_ptr<UIPageViewController>& pager, bool finished,
                                                    const std::vector<std::shared_ptr<UIViewController>>&,
                                                    bool completed) {
    // An abandoned swipe leaves index_ as it was. The list is checked for emptiness because
    // front() on an empty vector is undefined.
    if (!finished || !completed || pager->viewControllers().empty()) return;
    bool photos = pager->viewControllers().front() == imageAgencySubDetailVC_;
    index_ = photos ? 1 : 0;
    setFrameLineViewWith(photos ? imageTabButton_->frame().origin : infoTabButton_->frame().origin);
}

// Shows a page without animation. The pager does not report changes made in code to its delegate,
// so index_ is set here and not left to didFinishAnimating; the marker line moves inside
// viewControllerAtindex.
void AgencyDetailViewController::showPage(uint64_t index) {
    index_ = index;
    auto page = viewControllerAtindex(index);
    pageViewController_->setViewControllers({page}, UIPageViewControllerNavigationDirectionForward, false);
}

void AgencyDetailViewController::infoTabButton_TouchupInside() { showPage(0); }

void AgencyDetailViewController::imageTabButton_TouchInside() { showPage(1); }

// Locks both ways of changing page, the tab buttons and the swipe, while a save is being confirmed
// and sent. Every path that gives up the save before sending has to call uploadSussce to undo
// this.
void AgencyDetailViewController::forbidPageScroll() {
    infoTabButton_->setEnabled(false);
    imageTabButton_->setEnabled(false);
    pageViewController_->forbidPageScroll();
}

// The counterpart of forbidPageScroll. In spite of its name it also runs when the user cancels,
// when there is no network or token, and after each validation.
void AgencyDetailViewController::uploadSussce() {
    infoTabButton_->setEnabled(true);
    imageTabButton_->setEnabled(true);
    pageViewController_->recoverPageScroll();
}

// ==== Pages' reports =================================================================

void AgencyDetailViewController::editLocaitonWihtLocation(const std::shared_ptr<ListAgencyMode>& agency,
                                                          const std::string& type) {
    if (auto d = delegate_.lock()) d->EditLocationActionWithLocation(agency, type);
}

// For an insert the form is checked here and the photo page's confirm button follows the result;
// other types are passed to the delegate. Both ways end with the tabs unlocked.
void AgencyDetailViewController::checkValidationUploadWithActionType(const std::string& type) {
    if (type == "insert") {
        // A photograph the user placed before choosing the contract is still
        // in its slot and goes with the save: the new contract's record
        // holds it too.
        if (imageAgencySubDetailVC_) {
            const auto& shown = imageAgencySubDetailVC_->arrImages();
            if (std::any_of(shown.begin(), shown.end(), [](const auto& image) { return image != nullptr; }))
                if (auto agency = ShareData::instance()->detailAgencyModel()) agency->setIsCheckImage(true);
        }
        // The result is read right after the call and the lambda refers to a local variable, so
        // checkValidationCompletion has to call back before it returns.
        bool valid = false;
        checkValidationCompletion([&valid](bool ok) { valid = ok; });
        // The confirm button is part of the photo page's view, which may not have been built if
        // the user never opened that tab.
        if (imageAgencySubDetailVC_ && imageAgencySubDetailVC_->isViewLoaded()) {
            auto button = imageAgencySubDetailVC_->conformButton();
            button->setEnabled(valid);
            button->setBackgroundColor(UIColor(0, 119 / 255.0, 248 / 255.0, valid ? 1.0 : 0.52));
        }
    } else if (auto d = delegate_.lock()) {
        d->checkValidationUploadWithActionType(type);
    }
    uploadSussce();
}

void AgencyDetailViewController::CancleButton() {
    if (auto d = delegate_.lock()) d->CancleAction();
}

// Confirming on a page takes the same entry as the upload button, so the rights and distance
// checks apply here too.
void AgencyDetailViewController::conformAction() { btnUploadTouchUp(); }

// ==== Save ==========================================================================

void AgencyDetailViewController::btnUploadTouchUp() {
    // Gate in front of every save. An insert needs the add right, an update needs the update right
    // and a position within the limit. Missing permission data counts as a refusal.
    auto rights = AgencyStore::permission();
    auto agency = ShareData::instance()->detailAgencyModel();
    if (actionType_ == "insert") {
        if (!rights || !AgencyPermissionModel::granted(rights->isAdd())) {
            auto province = AgencyStore::region();
            showRightsRefusal("Bạn không có quyền thêm đại lý cho tỉnh thành", province ? province->p_Name() : "",
                              "Vui lòng chọn tỉnh thành khác!");
            return;
        }
        upload();
        return;
    }
    if (!rights || !AgencyPermissionModel::granted(rights->isUpdate())) {
        showRightsRefusal("Bạn không có quyền chỉnh sửa đại lý", agency->agencyName(), "Vui lòng chọn đại lý khác!");
        return;
    }
    // An empty label means that no new position was chosen. The stored one then stands in, and the
    // check below compares it with itself.
    std::string moved = infoAgencySubDetailVC_ ? infoAgencySubDetailVC_->locationLabel()->text() : "";
    std::string position = moved.empty() ? agency->latlng1() : moved;
    if (!withinDistance(itemLocationWith(agency->latlng1()), itemLocationWith(position), kDetailMoveLimit)) {
        showMessage(AgencyTexts::kMoveTooFar);
        return;
    }
    upload();
}

void AgencyDetailViewController::upload() {
    // The pages are locked before the question appears, so the form cannot be switched while it is
    // open. Cancel unlocks them; agreeing leads to confirmSave with the lock still on.
    forbidPageScroll();
    auto agency = ShareData::instance()->detailAgencyModel();
    std::string question = actionType_ == "insert" ? "Bạn có muốn thêm mới đại lý" : "Bạn có muốn cập nhật đại lý";
    auto weak = weakAs<AgencyDetailViewController>();
    showHighlighted(
        question + " \n " + agency->agencyName(), agency->agencyName(), AgencyTexts::kAgree,
        [weak] {
            if (auto self = weak.lock()) self->confirmSave();
        },
        std::string(AgencyTexts::kCancel),
        [weak] {
            if (auto self = weak.lock()) self->uploadSussce();
        });
}

// Gives no value until the location manager exists and has a fix. Callers decide what to do then:
// writeAgency asks once more and finally sends an empty text.
std::optional<std::string> AgencyDetailViewController::devicePosition() const {
    auto fix = locationManager_ ? locationManager_->location() : std::nullopt;
    if (!fix) return std::nullopt;
    return AgencyStore::textOfPosition(fix->coordinate().latitude, fix->coordinate().longitude);
}

void AgencyDetailViewController::confirmSave() {
    // Without network nothing can be saved: the user is told, and the tabs
    // the confirmation locked are usable again.
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
        uploadSussce();
        return;
    }
    auto started = Submission::start(sharedAs<UIViewController>(), "agency " + actionType_);
    // An empty result means that no submission was opened, so nothing is sent and the previous
    // submission_ stays untouched.
    if (!started) return;
    submission_ = std::move(started);
    // What goes is what the person confirmed.
    Sending sending;
    sending.mode = actionType_;
    sending.opened = ShareData::instance()->detailAgencyModel();
    // The model is copied so that replacing or editing the open one during the upload does not
    // change what is sent. The pointer in opened is kept beside it to recognise the same agency
    // later.
    sending.agency = std::make_shared<DetailAgencyModel>(sending.opened ? *sending.opened : DetailAgencyModel());
    sending.position = infoAgencySubDetailVC_ ? infoAgencySubDetailVC_->locationLabel()->text() : sending.agency->latlng1();
    sending.devicePosition = devicePosition();
    // Null entries are left out, so the photo count that drives the progress and the final step
    // covers real photos only.
    if (imageAgencySubDetailVC_)
        for (const auto& photo : imageAgencySubDetailVC_->arrUpload())
            if (photo) sending.photos.push_back(photo);
    sending_ = std::move(sending);
    auto weak = weakAs<AgencyDetailViewController>();
    getTokenCompletion([weak](const std::optional<std::string>& token) {
        auto me = weak.lock();
        if (!me) return;
        if (!token) {
            // The save ends here; the tabs stay usable for another try.
            me->uploadSussce();
            me->submission_.end();
            return;
        }
        me->token_ = *token;
        // endWrite sets pendingLink_ once the agency is written, and a successful link clears it.
        // Going through the upload and write again here would insert a new agency a second time.
        if (me->pendingLink_) {
            // The agency is written already: only its photos' link is retried.
            if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
                me->submission_.end();
                return;
            }
            // Copied because linkPhotos takes the strings by reference and its success callback
            // resets pendingLink_.
            auto pending = *me->pendingLink_;
            me->linkPhotos(pending.images, pending.agencyId, pending.message);
            return;
        }
        me->uploadImageWithToken(*token);
    });
}

void AgencyDetailViewController::uploadImageWithToken(const std::string& token) {
    if (!sending_ || !VeveHelper::checkNetworkAvailableRootVCtrl()) {
        submission_.end();
        return;
    }
    auto queue = uploadImageQueueAgency_;
    // Only this save's new photos: anything a failed run left is dropped.
    queue->uploadQueue().clear();
    // Token, contract number and agency id describe the whole run, so they are set before
    // startUpload is called.
    queue->setAccessToken(token);
    queue->setObjId(codeContractNumber(sending_->agency->codeContract()));
    queue->setLinkId(sending_->agency->Id());
    for (const auto& photo : sending_->photos) queue->uploadQueue().push_back(photo);
    // With no new photos there is no upload callback to wait for, so the agency is written at
    // once.
    int count = static_cast<int>(queue->uploadQueue().size());
    if (count > 0) {
        submission_.setOverlayText("Please wait...");
        submission_.setOverlayProgress(0);
        uploadImageWith(count);
    } else {
        writeAgency();
    }
}

// Uploads the queued photos and writes the agency after the last one. Progress is counted in whole
// photos: with count 3 and 2 remaining, uploaded_ becomes 1.
void AgencyDetailViewController::uploadImageWith(int count) {
    uploaded_ = 0;
    auto weak = weakAs<AgencyDetailViewController>();
    uploadImageQueueAgency_->startUpload(
        [weak, count](float) {
            // The fraction for the current photo is ignored; the overlay shows only the photos
            // already finished.
            auto self = weak.lock();
            if (self) self->submission_.setOverlayProgress(VeveHelper::percenProcess(count, self->uploaded_));
        },
        [weak, count](int32_t remaining, const std::string&, const std::string& fileKey, const std::string& label) {
            auto self = weak.lock();
            if (!self || fileKey.empty()) return;
            self->uploaded_ = count - remaining;
            self->submission_.setOverlayProgress(VeveHelper::percenProcess(count, self->uploaded_));
            if (!self->sending_) return;
            auto stored = ImageResult::parseDataWithImgLink(fileKey, label);
            // The list is a local copy, so it has to be set back on the agency after the new entry
            // is added.
            auto add = [&stored](DetailAgencyModel& agency) {
                auto images = agency.images();
                images.push_back(stored);
                agency.setImages(images);
            };
            // The sent copy must hold every stored photo before writeAgency runs, because the
            // images text is built from it.
            add(*self->sending_->agency);
            // The agency still open keeps it too, so that a save tried
            // again after a failure does not send it twice nor lose it.
            auto opened = self->sending_->opened;
            // The pointers are compared so that a different agency opened in the meantime does not
            // receive this photo.
            if (opened && opened == ShareData::instance()->detailAgencyModel()) add(*opened);
            if (self->imageAgencySubDetailVC_) self->imageAgencySubDetailVC_->photoStored(label);
            if (remaining == 0) self->writeAgency();
        },
        [weak](const NSError& error) {
            if (auto self = weak.lock()) self->failUpload(error.localizedDescription());
        });
}

// Ends a failed upload before anything is written to the agency. Photos stored up to then remain
// in the open agency's list.
void AgencyDetailViewController::failUpload(const std::string& message) {
    submission_.showOutcome(kAlertTitle, message, AgencyTexts::kAgree, Submission::Told::noAnswer());
}

// Reached either directly, when there are no new photos, or from the answer for the last one. It
// works from the snapshot, not from the pages.
void AgencyDetailViewController::writeAgency() {
    if (!sending_) {
        submission_.end();
        return;
    }
    const auto& sending = *sending_;
    std::string images = AgencyStore::imagesText(sending.agency->images());
    // Without a fix at the tap, the first one the device has now.
    std::string latlng3 = sending.devicePosition ? *sending.devicePosition : devicePosition().value_or("");
    AppLog::log(std::string(__func__) + " -->Vị trí địa lý: " + latlng3);
    // The mode comes from the snapshot, like the rest of the data, so the write matches what was
    // confirmed.
    if (sending.mode == "insert")
        insertAgnecyWithAgnecyId(sending.agency->Id(), sending.position, latlng3, images);
    else
        updateAgnecyWithModel(sending.agency, images, sending.position, latlng3);
}

// Last network check before a write. It closes the submission itself, so callers only have to
// return.
bool AgencyDetailViewController::canWrite() {
    if (VeveHelper::checkNetworkAvailableRootVCtrl()) return true;
    submission_.end();
    return false;
}

std::function<void(const std::optional<std::string>&, const std::string&, const std::string&)>
AgencyDetailViewController::writeAnswer(const std::string& images, int64_t agencyId) {
    // Images and id are captured by value because the answer arrives after the caller's references
    // may be gone. Insert and update share this handler.
    return [weak = weakAs<AgencyDetailViewController>(), images, agencyId](
               const std::optional<std::string>& result, const std::string& code, const std::string& message) {
        if (auto self = weak.lock()) self->endWrite(result, code, message, images, agencyId);
    };
}

std::function<void(const NSError&)> AgencyDetailViewController::writeFailure() {
    return [weak = weakAs<AgencyDetailViewController>()](const NSError& error) {
        if (auto self = weak.lock()) {
            self->submission_.showOutcome(kAlertTitle, Submission::failureText(error), AgencyTexts::kAgree,
                                          Submission::Told::noAnswer());
        }
    };
}

void AgencyDetailViewController::insertAgnecyWithAgnecyId(int64_t agencyId, const std::string& latlng1,
                                                          const std::string& latlng3, const std::string& images) {
    if (!canWrite()) return;
    // The same id and images text go to the write and to its answer, so the photos are later
    // linked to the agency written here.
    ObjectProxyAgency::shared()->insertAgnecyWithAgnecyId(agencyId, latlng1, latlng3, images,
                                                          writeAnswer(images, agencyId), writeFailure());
}

void AgencyDetailViewController::updateAgnecyWithModel(const std::shared_ptr<DetailAgencyModel>& model,
                                                       const std::string& images, const std::string& latlng1,
                                                       const std::string& latlng3) {
    if (!canWrite()) return;
    ObjectProxyAgency::shared()->updateAgnecyWithAgnecyId(model, latlng1, latlng3, images,
                                                          writeAnswer(images, model->Id()), writeFailure());
}

void AgencyDetailViewController::endWrite(const std::optional<std::string>&, const std::string& code,
                                          const std::string& message, const std::string& images, int64_t agencyId) {
    // Only code "0" counts as success. Any other code shows the service's message and leaves the
    // photos unlinked, since there is no written agency to link them to.
    if (code != "0") {
        submission_.showAnswer(code, kAlertTitle, message, AgencyTexts::kAgree);
        return;
    }
    // Recorded before the link is tried, so that a failed link leaves it in place and the next
    // confirmation resumes from there.
    pendingLink_ = PendingLink{images, agencyId, message};
    linkPhotos(images, agencyId, message);
}

void AgencyDetailViewController::linkPhotos(const std::string& images, int64_t agencyId, const std::string& message) {
    // Runs after a successful write and again on a retry. The write's message travels along
    // because it is shown only once the link has succeeded too.
    auto weak = weakAs<AgencyDetailViewController>();
    comformImageWithStrId(images, agencyId, token_, [weak, message](const std::optional<std::string>& error) {
        auto self = weak.lock();
        if (!self) return;
        // pendingLink_ is deliberately kept on this path; it is what makes the next save retry
        // only the link.
        if (error) {
            self->submission_.showOutcome(kAlertTitle, *error, kOk, Submission::Told::noAnswer());
            return;
        }
        // Cleared as soon as the link holds, so a later save goes through the full upload and
        // write again. The delegate is told from the callback given to showAnswer, not directly
        // here.
        self->pendingLink_.reset();
        self->submission_.showAnswer("0", kAlertTitle, message, AgencyTexts::kAgree, [weak] {
            auto me = weak.lock();
            if (!me) return;
            if (auto d = me->delegate_.lock()) d->uploadSuccessWithActionType(me->actionType_);
        });
    });
}

void AgencyDetailViewController::comformImageWithStrId(
    const std::string& strId, int64_t linkId, const std::string& token,
    std::function<void(const std::optional<std::string>& error)> completion) {
    // The completion is not called on this path; ending the submission is what closes the save.
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
        submission_.end();
        return;
    }
    // Folds both kinds of answer into one optional: no value for code "0", otherwise the text to
    // show, taken from the service's message or from the network error.
    ObjectProxyAgency::shared()->comformImageWithStrId(
        strId, linkId, token,
        [completion](const std::shared_ptr<UpLoadImageModel>&, const std::string& code, const std::string& message) {
            if (completion) completion(code == "0" ? std::nullopt : std::optional<std::string>(message));
        },
        [completion](const NSError& error) {
            if (completion) completion(error.localizedDescription());
        });
}

// ==== Recall ==========================================================================

void AgencyDetailViewController::btnDeleteTouchUp() {
    AppLog::log(std::string(__func__) + " -->DELETE");
    auto rights = AgencyStore::permission();
    auto agency = ShareData::instance()->detailAgencyModel();
    // As with saving, missing permission data refuses the recall.
    if (!rights || !AgencyPermissionModel::granted(rights->isDel())) {
        showHighlighted("Bạn không có quyền xoá đại lý \n " + agency->agencyName() + "\n Vui lòng chọn đại lý khác!",
                        agency->agencyName());
        return;
    }
    auto weak = weakAs<AgencyDetailViewController>();
    // Cancel needs no handler here because, unlike upload(), this question does not lock the
    // pages.
    showHighlighted(
        "Bạn có muốn thu hồi đại lý \n " + agency->agencyName(), agency->agencyName(), AgencyTexts::kAgree,
        [weak] {
            if (auto self = weak.lock()) self->deleteContractWithContractId();
        },
        std::string(AgencyTexts::kCancel));
}

void AgencyDetailViewController::deleteContractWithContractId() {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    auto agency = ShareData::instance()->detailAgencyModel();
    // The recall is one submission from the confirmation to its answered
    // outcome.
    auto submission =
        Submission::start(sharedAs<UIViewController>(), "agency recall " + (agency ? agency->codeContract() : ""));
    // This submission is a local value held by both callbacks, apart from the submission_ used for
    // saves. An empty one means that no recall is sent.
    if (!submission) return;
    auto weak = weakAs<AgencyDetailViewController>();
    ObjectProxyAgency::shared()->deleteContractWithContractId(
        agency,
        [weak, submission](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            // Every answer is shown, but only code "0" reaches the delegate; with code "1" the
            // user reads the message and stays on this agency.
            submission.showAnswer(code, kAlertTitle, message, AgencyTexts::kAgree, [weak, code] {
                auto me = weak.lock();
                if (!me || code != "0") return;
                if (auto d = me->delegate_.lock()) d->uploadSuccessWithActionType(me->actionType_);
            });
        },
        [submission](const NSError& error) {
            submission.showOutcome(kAlertTitle, Submission::failureText(error), AgencyTexts::kAgree,
                                   Submission::Told::noAnswer());
        });
}
