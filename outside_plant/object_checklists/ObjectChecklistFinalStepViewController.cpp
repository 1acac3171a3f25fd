/*
 * Runs the last step of four outside plant checklists: it shows the step's criteria, then sends
 * the whole checklist or keeps it on the device. The nib name picks a definition, and that
 * definition decides most differences between the four. Both buttons pass the same holder,
 * photograph and position checks; sending also needs the network and a Submission, and uploads
 * photographs before the data. The checklist, the task and the point are read from ShareData and
 * the user defaults at the time of use, so they must still belong to this task when a button is
 * pressed.
 */
#include "outside_plant/object_checklists/ObjectChecklistFinalStepViewController.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/core/BoundedJSON.h"
#include "foundation/controls/BarButtons.h"
#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/DatetimeConvert.h"
#include "outside_plant/TaskMapMarks.h"
#include "outside_plant/object_checklists/ObjectChecklistHolders.h"
#include "outside_plant/task_lists/KeptOutsidePlantWork.h"
#include "outside_plant/td_checklist/AttributeNgoaiViCell.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/UIButton.h"

using nlohmann::json;

namespace {

// One row per nib name, filled by position. The first flag marks a point task (cable and manhole)
// and the second allows an ad-hoc survey, which the cable lacks. The braces list the earlier steps
// whose photographs are counted, the number after them is the highest missing count that is
// refused, and the last flag asks for a message after keeping. The cabinet, for example, counts
// steps 1 and 2 and refuses 1 or 2 missing.
const std::map<std::string, ObjectChecklistFinalDefinition>& finalDefinitions() {
    static const std::map<std::string, ObjectChecklistFinalDefinition> table = {
        {"NgoaiViTuCapStep3ViewController", {"tucap", 3, "tblTucap3", "3", false, true, {1, 2}, 2, true}},
        {"NgoaiViManChon2ViewController", {"manchon", 2, "tblManChon2", "2", false, true, {1}, 1, true}},
        {"NgoaiViCableViewController", {"cap", 3, "tblCable", "0", true, false, {2}, 1, false}},
        {"NgoaiViHamBeViewController", {"hambe", 3, "tblHamBe", "3", true, true, {2}, 1, true}},
    };
    return table;
}

// A setting that was never written reads as an empty string, so callers can compare it without a
// check of their own.
std::string finalStepSetting(const char* key) { return NSUserDefaults::standardUserDefaults().stringForKey(key).value_or(""); }

// Turns "A/B/1" into "A@B@1". Only the name sent when an ad-hoc survey is created passes through
// here; the kept row stores the name unchanged.
std::string finalStepNameWithoutSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '/', '@');
    return text;
}

}  // namespace

// A nib name without a row makes at() throw std::out_of_range, so a new final step needs its row
// before it can be constructed. The table is static, so the reference stays valid.
const ObjectChecklistFinalDefinition& ObjectChecklistFinalDefinition::of(const std::string& nibName) {
    return finalDefinitions().at(nibName);
}

ObjectChecklistFinalStepViewController::ObjectChecklistFinalStepViewController(const std::string& nibName)
    : BaseNgoaiViViewController(nibName),
      nibName_(nibName),
      definition_(ObjectChecklistFinalDefinition::of(nibName)),
      cs_height_btn_(std::make_shared<NSLayoutConstraint>(50)),
      widthButtonUpload_(std::make_shared<NSLayoutConstraint>(0)),
      widthButtonUploadLater_(std::make_shared<NSLayoutConstraint>(0)),
      csBtnUploadBottom_(std::make_shared<NSLayoutConstraint>(0)) {}

// Both conditions are needed: the mode setting alone would also turn a cable checklist into an
// ad-hoc survey. This answer comes before the point task rules in the position, sending, storing
// and leaving code, so an ad-hoc manhole survey is treated as an object and not as a point.
bool ObjectChecklistFinalStepViewController::adHoc() const {
    return definition_.adHocSurvey && NgoaiViSettings::mode() == NgoaiViSettings::kAdHocSurvey;
}

// ==== Screen ======================================================================

void ObjectChecklistFinalStepViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    CGFloat width = bounds.size.width;
    // The lowest 50 points are the button bar. On a 375 by 667 screen the table is 617 high and
    // the two buttons start at 617, each 187.5 wide.
    CGFloat barTop = bounds.size.height - 50;
    tableView_ = std::make_shared<UITableView>(CGRectMake(0, 0, width, barTop));
    tableView_->setOutletName(definition_.tableOutlet);
    root->addSubview(tableView_);
    // The screen holds its buttons and they hold these actions, so a strong pointer here would
    // keep the screen alive in a cycle.
    auto weak = weakFinal();
    auto makeButton = [&](const std::string& outlet, const std::string& title, CGFloat x, CGFloat w,
                          std::function<void()> action) {
        return BarButtons::titledButton(root, outlet, title, CGRectMake(x, barTop, w, 50), std::move(action));
    };
    CGFloat half = width / 2;
    btnUpload_ = makeButton("btnUpload", "Upload Luôn", 0, half, [weak] {
        if (auto self = weak.lock()) self->btnUpload_TouchUp();
    });
    btnUploadLater_ = makeButton("btnUploadLater", "Upload sau", half, half, [weak] {
        if (auto self = weak.lock()) self->btnUploadLater_TouchUp();
    });
    widthButtonUpload_->setConstant(half);
    widthButtonUploadLater_->setConstant(half);
    // btnUpload_2_ stays null for a point task. Code that touches it has to come after the point
    // task case has returned, as it does in setUpButtons.
    if (!definition_.pointTask) {
        // A finished task can only be sent again.
        btnUpload_2_ = makeButton("btnUpload_2", "Upload Luôn", 0, width, [weak] {
            if (auto self = weak.lock()) self->btnUpload_TouchUp();
        });
        btnUpload_2_->setHidden(true);
    }
    setView(root);
}

void ObjectChecklistFinalStepViewController::viewDidLoad() {
    BaseNgoaiViViewController::viewDidLoad();
    claimOpenTask();
    setFullTypeName(getFullTypeName(definition_.category));
    setUpTableView();
    addGestureTap();
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItemBase(definition_.leftLabel));
    getData();
    setUpButtons();
}

// Picks the bar by mode first, then by kind of task, then by whether the checklist may be edited
// and which tab it came from. Hiding btnUploadLater_ is more than looks: btnUpload_TouchUp reads
// it to decide whether a stopped send may be kept on the device.
void ObjectChecklistFinalStepViewController::setUpButtons() {
    auto holder = ShareData::instance()->ngoaiViProxy();
    bool doneTab = finalStepSetting("tabSelected") == "2";
    if (definition_.category == ObjectChecklistHolders::kCable)
        btnUploadLater_->setBackgroundColor(UIColor::colorWithRed(108 / 255.0, 118 / 255.0, 125 / 255.0, 1));
    if (adHoc()) {
        if (!definition_.pointTask) {
            btnUpload_->setTitle("Tạo khảo sát");
            btnUpload_->setAccessibilityLabel("Tạo khảo sát");
            btnUploadLater_->setTitle("Lưu tạo sau");
            btnUploadLater_->setAccessibilityLabel("Lưu tạo sau");
        }
        return;
    }
    if (definition_.pointTask) {
        // Read-only is tested before the done tab, so a finished point opened read-only gets the
        // close button and no update button.
        if (!holder->isEdit()) {
            navigationItem()->setRightBarButtonItem(closeBarButtonWithtype(definition_.category));
            btnUpload_->setHidden(true);
            btnUploadLater_->setHidden(true);
        } else if (doneTab) {
            btnUpload_->setHidden(true);
            btnUploadLater_->setHidden(true);
            initbuttonUpdate();
        }
        return;
    }
    if (!holder->isEdit()) {
        navigationItem()->setRightBarButtonItem(closeBarButtonWithtype(definition_.category));
        // The bar collapses; its buttons stay as they are.
        cs_height_btn_->setConstant(0);
        // Each button moves down by its own height and is then flattened: one at 617 with height
        // 50 ends at 667 with height 0. The position has to change first, because it uses the old
        // height.
        for (const auto& button : {btnUpload_, btnUploadLater_, btnUpload_2_}) {
            CGRect frame = button->frame();
            frame.origin.y += frame.size.height;
            frame.size.height = 0;
            button->setFrame(frame);
        }
    }
    // This also runs after the collapse above. The swap changes only which buttons are hidden, so
    // a read-only finished task keeps its flattened bar.
    if (doneTab) {
        btnUpload_->setHidden(true);
        btnUploadLater_->setHidden(true);
        btnUpload_2_->setHidden(false);
    }
}

void ObjectChecklistFinalStepViewController::setUpTableView() {
    registerCell(tableView_, AttributeNgoaiViCell::kNibName);
    registerCell(tableView_, AttributeNgoaiViImagesCell::kNibName);
    auto self = sharedAs<ObjectChecklistFinalStepViewController>();
    tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    if (definition_.pointTask) {
        tableView_->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
        tableView_->setAlwaysBounceVertical(false);
    } else {
        autoScrool(tableView_);
    }
}

void ObjectChecklistFinalStepViewController::getData() {
    // The table methods below all draw from lstData_, so it is filled before the reload. A step
    // that is not found leaves the screen without a title view and with an empty title.
    lstData_ = ObjectChecklistHolders::criteria(definition_.category, definition_.step);
    auto step = ObjectChecklistHolders::step(definition_.category, definition_.step);
    navigationItem()->setTitleView(step ? VeveHelper::lableTitleNavi(step->SubTitle()) : nullptr);
    setTitle(step ? step->SubTitle() : "");
    tableView_->reloadData();
}

// ==== Rules ===========================================================================

bool ObjectChecklistFinalStepViewController::validationTotalImg() {
    // Adds up the counts of the earlier steps and stores the sum before any refusal. The step is
    // refused only when that sum is 0 and the last step's count lies between 1 and the
    // definition's limit. For the cabinet, with limit 2, a sum of 0 with 2 missing is refused,
    // while a sum of 1 with 2 missing passes.
    int64_t failures = 0;
    for (int step : definition_.photographedFailureSteps)
        failures += checkImgByStep(ObjectChecklistHolders::criteria(definition_.category, step));
    setImgCount(failures);
    int64_t missing = checkImgByEndStep(ObjectChecklistHolders::criteria(definition_.category, definition_.step));
    if (failures == 0 && missing >= 1 && missing <= definition_.mostMissingRefused) {
        auto weak = weakFinal();
        // The alert is queued on the main thread while false is returned at once, so the caller
        // stops without waiting for an answer.
        VeveHelper::dispatchMain([weak] {
            if (auto self = weak.lock())
                VeveHelper::showAlertVCtrlYesNo(self, kAlertTitle, kMissingOverview, kAgree);
        });
        return false;
    }
    return true;
}

std::string ObjectChecklistFinalStepViewController::rulePosition() const {
    // An ad-hoc survey, a cabinet and a closure are measured from the object.
    if (adHoc() || !definition_.pointTask) return ShareData::instance()->ngoaiViProxy()->objLatLag();
    return ShareData::instance()->ngoaiViPointObject()->location();
}

// ==== Upload now =======================================================================

void ObjectChecklistFinalStepViewController::btnUpload_TouchUp() {
    // The checklist goes for the task it was opened for, or not at all.
    if (!holderReadyToSend()) return;
    // The checks run from the cheapest to the slowest, and the position is only asked for after
    // the user agrees. Each refusal returns before a Submission exists, so nothing has to be ended
    // on these paths.
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    if (!validationTotalImg()) return;
    auto weak = weakFinal();
    VeveHelper::showAlertVCtrlYesNo(
        sharedAs<UIViewController>(), kAlertTitle, kConfirmUpload, kAgree,
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->checkCurentLocationAlert(itemLocationWith(self->rulePosition()), [weak](bool near) {
                auto screen = weak.lock();
                if (!screen || !near) return;
                // No Submission means no send. Once it is handed to the screen, each path that
                // gives up in sendChecklist must end it.
                auto started = Submission::start(screen, "object checklist " + screen->definition_.category);
                if (!started) return;
                screen->submission() = std::move(started);
                // Another person signing in while it is out stops it: the
                // checklist, with the photographs stored so far as their
                // links, is kept for later as "Upload sau" keeps it. One
                // that can only be sent (a finished task) is never kept.
                if (!screen->btnUploadLater_->isHidden()) {
                    // Stores the checklist through the same method as "Upload sau", but asks for
                    // no position and shows no message; the result only goes to the log.
                    screen->submission().keepIfAnotherPersonSignsIn([weak] {
                        auto self = weak.lock();
                        if (!self) return;
                        bool stored = self->saveDataLocalWtihType(self->definition_.category);
                        AppLog::log(stored ? "The stopped send's checklist is kept for later"
                                           : "The stopped send's checklist could not be kept");
                    });
                }
                screen->sendChecklist();
            });
        },
        std::string(kCancel));
}

void ObjectChecklistFinalStepViewController::sendChecklist() {
    AppLog::log("Object checklist " + definition_.category + ": sending checklist " +
                finalStepSetting(NgoaiViSettings::kChecklistIdKey));
    auto request = std::make_shared<NgoaiViRequest>();
    request->setCheckListId(finalStepSetting(NgoaiViSettings::kChecklistIdKey));
    request->setLstData(ShareData::instance()->peripheralMaintenanceReponse());
    // Without photographs to upload, no token is requested and the data goes straight out.
    // Otherwise the order is token, photographs, data, each started from the answer to the one
    // before.
    if (getImageTotoalUpload(*request) == 0) {
        sendData(request);
        return;
    }
    auto weak = weakFinal();
    ShareValues::instance()->uploadImageVaultrixProxy()->requestTokenImage(
        [weak, request](const std::optional<std::string>& token, const std::string&, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            // The token is stored before the upload starts. An answer without a token is stored as
            // an empty string and the upload is still tried.
            ShareValues::instance()->setTokenUploadImageVaultrix(token.value_or(""));
            self->uploadImgAndData(request, true,
                                   [weak](bool success, const std::shared_ptr<NgoaiViRequest>& sent) {
                                       auto screen = weak.lock();
                                       if (!screen) return;
                                       if (!success) {
                                           // The data is not sent after a failed photograph
                                           // upload. Ending the submission here, and in the token
                                           // failure below, closes the attempt that
                                           // btnUpload_TouchUp started.
                                           screen->submission().end();
                                           return;
                                       }
                                       screen->sendData(sent);
                                   });
        },
        [weak](const NSError&) {
            auto self = weak.lock();
            if (!self) return;
            self->submission().end();
        });
}

void ObjectChecklistFinalStepViewController::sendData(const std::shared_ptr<NgoaiViRequest>& request) {
    auto holder = ShareData::instance()->ngoaiViProxy();
    // Three ways out: an ad-hoc survey is created as a new task, a cable point just made on the
    // map is inserted with its position, and everything else is uploaded to the existing task. The
    // first two cannot both apply, since a cable is never ad hoc here.
    if (adHoc()) {
        createDataTaoCaKS(request, finalStepNameWithoutSlashes(holder->checkListName()), holder->cabtype(), std::nullopt);
        return;
    }
    if (definition_.category == ObjectChecklistHolders::kCable && ShareData::instance()->isCreatePoint()) {
        insertNewPointWith(request, ShareData::instance()->ngoaiViPointObject()->location(), false, [](bool) {});
        return;
    }
    uploadToServer(request, definition_.category);
}

// ==== Upload later =======================================================================

void ObjectChecklistFinalStepViewController::btnUploadLater_TouchUp() {
    // Applies the same holder, photograph and position rules as sending, but skips the network
    // check and starts no Submission, since the checklist only goes to the device.
    if (!holderReadyToSend()) return;
    if (!validationTotalImg()) return;
    auto weak = weakFinal();
    VeveHelper::showAlertVCtrlYesNo(
        sharedAs<UIViewController>(), kAlertTitle, kConfirmLater, kAgree,
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->checkCurentLocationAlert(itemLocationWith(self->rulePosition()), [weak](bool near) {
                if (auto screen = weak.lock(); screen && near) screen->keepChecklist();
            });
        },
        std::string(kCancel));
}

void ObjectChecklistFinalStepViewController::keepChecklist() {
    // When the write fails the screen stays open with the checklist in memory, so the user can
    // free space and try again or send it now. The store's own message is preferred, with a
    // general one as fallback.
    if (!saveDataLocalWtihType(definition_.category)) {
        // A full phone or a store that cannot be written says so.
        VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), kAlertTitle,
                                        CoreDataHandler::getInstance()->troubleMessage().value_or(kNotKeptMessage),
                                        "OK");
        return;
    }
    // The cable leaves without a message of its own; its task map is told through the mark set in
    // leaveAfterKeeping.
    if (!definition_.keptMessage) {
        leaveAfterKeeping();
        return;
    }
    auto weak = weakFinal();
    VeveHelper::dispatchMain([weak] {
        auto self = weak.lock();
        if (!self) return;
        // Leaving comes first, so the message is given no presenter: this screen is already on its
        // way out. The locked pointer keeps the screen alive until stopLoading has run.
        self->leaveAfterKeeping();
        VeveHelper::showAlertVCtrlYesNo(nullptr, kAlertTitle, kKeptMessage, "OK");
        self->stopLoading();
    });
}

void ObjectChecklistFinalStepViewController::leaveAfterKeeping() {
    if (adHoc()) {
        showNewInspectionList();
        return;
    }
    auto navigation = navigationController();
    if (!navigation) return;
    if (!definition_.pointTask) {
        navigation->popToRootViewControllerAnimated(true);
        return;
    }
    // In a point task the stack is root, task map, steps, so index 1 is the map to return to. With
    // fewer than two screens there is no map and nothing is popped.
    const auto& stack = navigation->viewControllers();
    if (stack.size() < 2) return;
    auto taskMap = stack[1];
    if (auto marks = std::dynamic_pointer_cast<TaskMapMarks>(taskMap)) {
        // Both marks are set before the pop, so they are in place when the map appears again. The
        // success mark is cleared so that the map does not see an upload and a kept point at once.
        marks->setUploadSuccess("");
        marks->setUploadLater(kUploadLaterMark);
    }
    navigation->popToViewController(taskMap, true);
    taskMap->navigationItem()->setHidesBackButton(true);
}

// ==== Storing ============================================================================

std::string ObjectChecklistFinalStepViewController::postString() {
    // Gives the text stored in both kinds of row, the object's and the point's. Without a
    // checklist it is an empty JSON object, so the stored text still parses.
    auto checklist = ShareData::instance()->peripheralMaintenanceReponse();
    // The checklist itself keeps its photographs as they are: a refused
    // write must leave the screen able to send them.
    return checklist ? KeptOutsidePlantWork::storedChecklist(*checklist) : "{}";
}

std::string ObjectChecklistFinalStepViewController::dataPointObject() {
    auto holder = ShareData::instance()->ngoaiViProxy();
    auto point = ShareData::instance()->ngoaiViPointObject();
    // The holder's own type wins and the definition's category only fills in for an empty one.
    // saveDataLocalWtihType uses the same order, and the two must agree, or the list would be read
    // from one task and written to another.
    std::string category = holder->type().empty() ? definition_.category : holder->type();
    json list = json::array();
    if (auto task = KeptOutsidePlantWork::findObjectTask(finalStepSetting(NgoaiViSettings::kChecklistIdKey), category,
                                                         {NgoaiViSettings::mode()}))
        list = KeptOutsidePlantWork::pointList(*task);
    // The point is added to those already kept for the same checklist, category and mode: two kept
    // points give a list of three, and a task with nothing kept gives a list of one.
    list.push_back(KeptOutsidePlantWork::pointEntry(point->idObject(), point->location(), point->name(), point->type()));
    return list.dump();
}

bool ObjectChecklistFinalStepViewController::saveDataLocalWtihType(const std::string& type) {
    auto holder = ShareData::instance()->ngoaiViProxy();
    std::string mode = NgoaiViSettings::mode();
    NgoaiVi row;
    // These fields describe the task and are filled for every kind of checklist. Where the
    // checklist itself goes is decided below: into this row for an object or ad-hoc survey, into a
    // separate point row for a point task.
    row.setCheckListID(finalStepSetting(NgoaiViSettings::kChecklistIdKey));
    row.setMaintainCode(holder->maintainCode());
    row.setObjectName(holder->checkListName());
    row.setObjectTitle(holder->checkNamePop());
    row.setTypeChecklist(mode);
    row.setCabtype(holder->cabtype());
    row.setTimeLine(holder->timeLine());
    row.setCheckListType(holder->checkListType());
    if (adHoc() || !definition_.pointTask) {
        row.setTypeNgoaiVi(type);
        row.setDataJson(postString());
        // An ad-hoc survey replaces the holder's time line and list type set above with the
        // current time and its own type, so this must stay after those setters.
        if (adHoc()) {
            row.setTimeLine(DatetimeConvert::getCurrentDateStringWithFormater("yyyy-MM-dd HH:mm:ss"));
            row.setCheckListType(kAdHocCheckListType);
        }
        return KeptOutsidePlantWork::keepObjectTask(row);
    }
    std::string category = holder->type().empty() ? type : holder->type();
    auto list = BoundedJSON::parse(dataPointObject()).value_or(json::array());
    auto point = ShareData::instance()->ngoaiViPointObject();
    // The point row carries the checklist, while the task row only carries the list naming its
    // points. The checklist id and the mode link the two, and the task map merges kept points by
    // that same pair, so both have to match the task row.
    DataObjectNgoaiVi pointRow;
    pointRow.setIdObject(point->idObject());
    pointRow.setDataJson(postString());
    pointRow.setName(point->name());
    pointRow.setCheckListID(row.checkListID());
    pointRow.setTypeChecklist(mode);
    pointRow.setLatlng(point->location());
    // The task row and the point row are handed over in one call, and its result is what the
    // callers report as kept or not kept.
    return KeptOutsidePlantWork::keepPoint(category, list, row, pointRow);
}

// ==== Table ================================================================================

NSInteger ObjectChecklistFinalStepViewController::numberOfSectionsInTableView(
    const std::shared_ptr<UITableView>& table) {
    return baseNumberOfSectionsInTableView(table);
}

NSInteger ObjectChecklistFinalStepViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>& table,
                                                                        NSInteger section) {
    // The row count, the cells and the heights must all be worked out from the same lstData_, or
    // the table would ask for rows that the others do not know.
    return baseTableViewNumberOfRowsInSection(table, section, lstData_);
}

std::shared_ptr<UITableViewCell> ObjectChecklistFinalStepViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath) {
    auto row = static_cast<size_t>(indexPath.row);
    // The sign, the range and the pointer are tested before the type is read, so a bad row falls
    // through to the base method. Only cabinet criteria of type "2" take the special cell.
    bool ownPhotoRow = definition_.category == ObjectChecklistHolders::kCabinet && indexPath.row >= 0 &&
                       row < lstData_.size() && lstData_[row] && lstData_[row]->type() == "2";
    if (!ownPhotoRow) return baseTableViewCellForRowAtIndexPath(table, indexPath, lstData_);
    // The cabinet's photo-only rows show their slots' labels.
    return criterionImagesCell(table, indexPath, lstData_, lstData_[row], true);
}

CGFloat ObjectChecklistFinalStepViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>& table,
                                                                        const NSIndexPath& indexPath) {
    return baseTableViewHeightForRowAtIndexPath(table, indexPath, lstData_);
}

void registerObjectChecklistFinalStepScreens() {
    // These four names are the keys of finalDefinitions. A screen registered under a new nib name
    // needs a row there as well, because the shared constructor looks its name up and throws when
    // it is missing.
    ScreenFactory::registerNib("NgoaiViTuCapStep3ViewController",
                               [] { return std::make_shared<NgoaiViTuCapStep3ViewController>(); });
    ScreenFactory::registerNib("NgoaiViManChon2ViewController",
                               [] { return std::make_shared<NgoaiViManChon2ViewController>(); });
    ScreenFactory::registerNib("NgoaiViCableViewController",
                               [] { return std::make_shared<NgoaiViCableViewController>(); });
    ScreenFactory::registerNib("NgoaiViHamBeViewController",
                               [] { return std::make_shared<NgoaiViHamBeViewController>(); });
}
