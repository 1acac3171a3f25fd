/*
 * Runs the checklist steps before the last one as a single screen whose behaviour comes from a
 * table row chosen by nib name. On loading, the screen builds its table view, then getData either
 * shows what the category's holder has, loads an ad-hoc checklist first, or looks up the address
 * of a cable or manhole point and writes it into the criteria. All routes that succeed end in
 * showHolderStep, which copies the criteria list and reloads the table. The next button pushes the
 * screen named in the row; that screen reads its own step from the same holder, so no data is
 * passed along.
 */
#include "outside_plant/object_checklists/ObjectChecklistStepViewController.h"

#include <algorithm>
#include <map>

#include "foundation/helper/VeveHelper.h"
#include "foundation/records/MapRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/MapProxy.h"
#include "outside_plant/object_checklists/ObjectChecklistHolders.h"
#include "outside_plant/td_checklist/AttributeNgoaiViCell.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"
#include "platform/ui/ScreenFactory.h"

namespace {

using First = ObjectChecklistFirstStep;

// Rows are positional, so their values must follow the field order of
// ObjectChecklistStepDefinition. The next-screen names form the chain: the cabinet goes from
// NgoaiViTuCapStep1ViewController to step 2 and from there to NgoaiViTuCapStep3ViewController. The
// table is built on first use and lives for the rest of the process, so references into it stay
// valid.
const std::map<std::string, ObjectChecklistStepDefinition>& stepDefinitions() {
    static const std::map<std::string, ObjectChecklistStepDefinition> table = {
        {"NgoaiViTuCapStep1ViewController",
         {"tucap", 1, "tblTuCap1", "1", true, "NgoaiViTuCapStep2ViewController", true, true, false, First::adHocLoad}},
        {"NgoaiViTuCapStep2ViewController",
         {"tucap", 2, "tblTuCap2", "2", true, "NgoaiViTuCapStep3ViewController", true, true, true, First::none}},
        {"NgoaiViManChonViewController",
         {"manchon", 1, "tblManChon", "1", true, "NgoaiViManChon2ViewController", true, true, true, First::adHocLoad}},
        {"NgoaiViCableStep1ViewController",
         {"cap", 1, "tableViewCap", "1", false, "NgoaiViCableStep2ViewController", false, false, true,
          First::cablePoint}},
        {"NgoaiViCableStep2ViewController",
         {"cap", 2, "tableViewStep2", "0", false, "NgoaiViCableViewController", false, true, false, First::none}},
        {"NgoaiViHamBeStep1ViewController",
         {"hambe", 1, "hambeTableView", "1", false, "NgoaiViHamBeStep2ViewController", false, false, true,
          First::manholePoint}},
        {"NgoaiViHamBeStep2ViewController",
         {"hambe", 2, "hambeTableView", "0", false, "NgoaiViHamBeViewController", false, true, false, First::none}},
    };
    return table;
}

// Strips the brackets from a position for the address lookup: "(10.5, 106.7)" becomes "10.5,
// 106.7", with the space kept.
std::string stepPositionWithoutBrackets(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '(' || c == ')'; }), text.end());
    return text;
}

// Read afresh on each call, not stored on the screen, so every branch follows the mode in force at
// that moment.
bool stepAdHocMode() { return NgoaiViSettings::mode() == NgoaiViSettings::kAdHocSurvey; }

}  // namespace

// A nib name without a row makes at() throw std::out_of_range, so a new step screen needs its row
// before it can be constructed.
const ObjectChecklistStepDefinition& ObjectChecklistStepDefinition::of(const std::string& nibName) {
    return stepDefinitions().at(nibName);
}

ObjectChecklistStepViewController::ObjectChecklistStepViewController(const std::string& nibName)
    : BaseNgoaiViViewController(nibName), nibName_(nibName), definition_(ObjectChecklistStepDefinition::of(nibName)) {}

bool ObjectChecklistStepViewController::isPointStep() const {
    return definition_.category == ObjectChecklistHolders::kCable ||
           definition_.category == ObjectChecklistHolders::kManhole;
}

std::string ObjectChecklistStepViewController::leftLabel() const {
    // A manhole reopened from the map without a fresh check-in goes back
    // without asking.
    if (definition_.firstStep == First::manholePoint && ShareData::instance()->isNgoaiViActiveCableAndHamBe())
        return "0";
    // Also used by a manhole's first step when the flag above is not set, which gives it the "1"
    // of its row.
    return definition_.leftLabel;
}

void ObjectChecklistStepViewController::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(UIColor::whiteColor());
    tableView_ = std::make_shared<UITableView>(root->bounds());
    tableView_->setOutletName(definition_.tableOutlet);
    root->addSubview(tableView_);
    setView(root);
}

// The order matters: latilogtitu_ has to be settled before getData, which starts the address
// lookup from it and later writes it into a criterion. The table's cells and data source are
// likewise in place before any reload.
void ObjectChecklistStepViewController::viewDidLoad() {
    BaseNgoaiViViewController::viewDidLoad();
    claimOpenTask();
    setFullTypeName(getFullTypeName(definition_.category));
    setUpTableView();
    // An ad-hoc manhole takes the position of the surveyed object in place of whatever position
    // the screen held before.
    if (definition_.firstStep == First::manholePoint && stepAdHocMode())
        latilogtitu_ = ShareData::instance()->ngoaiViProxy()->objLatLag();
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItemBase(leftLabel()));
    // Point steps get their own next button because it lets a read-only task pass without the
    // photo check; the other categories use the base class's button.
    navigationItem()->setRightBarButtonItem(isPointStep() ? rightMenuBarButtonItem() : rightMenuBarButtonItemBase());
    if (definition_.tapEndsEditing) addGestureTap();
    getData();
}

void ObjectChecklistStepViewController::setUpTableView() {
    registerCell(tableView_, AttributeNgoaiViCell::kNibName);
    registerCell(tableView_, AttributeNgoaiViImagesCell::kNibName);
    auto self = sharedAs<ObjectChecklistStepViewController>();
    tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    if (!definition_.separators) tableView_->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    if (!definition_.bounce) {
        tableView_->setBounces(false);
        tableView_->setAlwaysBounceVertical(false);
    }
}

// lstData_ is a copy of the list of shared criteria, so this must run again after a load has put
// new steps into the holder. With no step the title is empty and the table has no rows.
void ObjectChecklistStepViewController::showHolderStep() {
    lstData_ = ObjectChecklistHolders::criteria(definition_.category, definition_.step);
    auto step = ObjectChecklistHolders::step(definition_.category, definition_.step);
    navigationItem()->setTitleView(step ? VeveHelper::lableTitleNavi(step->SubTitle()) : nullptr);
    setTitle(step ? step->SubTitle() : "");
    tableView_->reloadData();
}

void ObjectChecklistStepViewController::getData() {
    switch (definition_.firstStep) {
    case First::none:
        showHolderStep();
        return;
    case First::adHocLoad: {
        // Outside an ad-hoc survey no request is made here: the screen relies on the holder having
        // been filled earlier.
        if (!stepAdHocMode()) {
            showHolderStep();
            return;
        }
        showLoading();
        auto weak = weakStep();
        // The screen may be gone when the load answers, hence the weak reference. After a failed
        // load the list is left as it was.
        loadDataNgoaiVi(kAdHocChecklistId, definition_.category, [weak](bool loaded) {
            if (auto self = weak.lock(); self && loaded) self->showHolderStep();
        });
        return;
    }
    case First::cablePoint:
    case First::manholePoint: {
        auto weak = weakStep();
        // The lookup's outcome is ignored on purpose of the flow: a point without a found address
        // still shows its criteria, with address_ keeping its previous value.
        getAddressFromLocation(latilogtitu_, [weak](bool) {
            if (auto self = weak.lock()) self->getDetailWithObject("");
        });
        return;
    }
    }
}

// The completion gets true for a found address and false for an empty answer or an error. Without
// a connection it is not called at all; the alert is shown instead, and getData's follow-up for a
// point does not run.
void ObjectChecklistStepViewController::getAddressFromLocation(const std::string& position,
                                                               std::function<void(bool)> completion) {
    std::string cleaned = stepPositionWithoutBrackets(position);
    if (!SiUtils::checkNetworkAvailable()) {
        VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), kNoNetworkTitle, kNoNetworkMessage, "OK");
        return;
    }
    auto weak = weakStep();
    ShareData::instance()->mapProxy()->getAddressFromLocation(
        cleaned,
        [weak, completion](const std::shared_ptr<MapAddressModel>& found, const std::string&, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            // Stored before the completion runs, since writePointNotes reads address_ from within
            // it.
            if (found) self->address_ = found->address();
            if (completion) completion(found != nullptr);
        },
        [weak, completion](const NSError&) {
            if (!weak.lock()) return;
            if (completion) completion(false);
        });
}

// Reached once the address lookup has answered. An ad-hoc manhole still has to load its checklist,
// by the id kept in the user defaults; other points use the steps already in the holder.
void ObjectChecklistStepViewController::getDetailWithObject(const std::string&) {
    if (definition_.firstStep == First::manholePoint && stepAdHocMode()) {
        showLoading();
        std::string id =
            NSUserDefaults::standardUserDefaults().stringForKey(NgoaiViSettings::kChecklistIdKey).value_or("");
        auto weak = weakStep();
        loadDataNgoaiVi(id, definition_.category, [weak](bool loaded) {
            auto self = weak.lock();
            if (!self || !loaded) return;
            // The notes can only be written after the load, which replaces the holder's steps;
            // written earlier they would land on the old criteria. They also come before
            // showHolderStep so that the reload displays them.
            self->writePointNotes(true);
            self->showHolderStep();
        });
        return;
    }
    // Decides whether the looked-up address replaces an existing one: yes for a check-in or a
    // newly created cable, otherwise only an empty note is filled.
    bool fresh = isCheckIn_ || (definition_.firstStep == First::cablePoint && isCreatCap_);
    writePointNotes(fresh);
    showHolderStep();
}

// Relies on the order of the criteria: the first holds the address, the second the position. If
// the first note is "Street A" and overwriteAddress is false, it stays "Street A", while the
// second is set to the current position in either case. The criteria are shared with the
// checklist, so these notes are part of what is sent.
void ObjectChecklistStepViewController::writePointNotes(bool overwriteAddress) {
    auto criteria = ObjectChecklistHolders::criteria(definition_.category, definition_.step);
    if (!criteria.empty() && criteria[0]) {
        // A point already done keeps the address it was recorded with.
        if (overwriteAddress || criteria[0]->note().empty()) criteria[0]->setNote(address_);
    }
    // The position is written as it was received, brackets included; only the copy used for the
    // lookup is stripped.
    if (criteria.size() > 1 && criteria[1]) criteria[1]->setNote(latilogtitu_);
}

void ObjectChecklistStepViewController::setupDataWithResult(const nlohmann::json& result, const std::string& type) {
    BaseNgoaiViViewController::setupDataWithResult(result, type);
}

// Opening the next step is handed to checkImg as a continuation, so that check over this step's
// criteria decides whether and when the push happens.
void ObjectChecklistStepViewController::rightButtonPressedBase() {
    auto weak = weakStep();
    checkImg(lstData_, [weak] {
        if (auto self = weak.lock()) self->pushNextStep();
    });
}

std::shared_ptr<UIBarButtonItem> ObjectChecklistStepViewController::rightMenuBarButtonItem() {
    auto weak = weakStep();
    return barButton("ic_next", [weak] {
        if (auto self = weak.lock()) self->rightSideMenuButtonPressed();
    });
}

void ObjectChecklistStepViewController::rightSideMenuButtonPressed() {
    if (!ShareData::instance()->ngoaiViProxy()->isEdit()) {
        // A read-only task is only looked through.
        pushNextStep();
        return;
    }
    rightButtonPressedBase();
}

// Does nothing when the next screen can't be created or this one is not inside a navigation
// controller.
void ObjectChecklistStepViewController::pushNextStep() {
    auto next = ScreenFactory::loadNib(definition_.nextNib);
    auto navigation = navigationController();
    if (!next || !navigation) return;
    navigation->pushViewController(next, true);
}

NSInteger ObjectChecklistStepViewController::numberOfSectionsInTableView(const std::shared_ptr<UITableView>& table) {
    return baseNumberOfSectionsInTableView(table);
}

std::optional<std::string> ObjectChecklistStepViewController::titleForHeaderInSection(
    const std::shared_ptr<UITableView>& table, NSInteger section) {
    auto title = baseTableViewTitleForHeaderInSection(table, section);
    // No title is reported as nullopt, not as an empty string, so the table sees a section without
    // a header title.
    if (title.empty()) return std::nullopt;
    return title;
}

CGFloat ObjectChecklistStepViewController::heightForHeaderInSection(const std::shared_ptr<UITableView>& table,
                                                                    NSInteger section) {
    return baseTableViewHeightForHeaderInSection(table, section);
}

NSInteger ObjectChecklistStepViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>& table,
                                                                   NSInteger section) {
    // Rows, cells and heights must all be computed from the same lstData_, or the table would ask
    // for an index the list does not have.
    return baseTableViewNumberOfRowsInSection(table, section, lstData_);
}

std::shared_ptr<UITableViewCell> ObjectChecklistStepViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath) {
    return baseTableViewCellForRowAtIndexPath(table, indexPath, lstData_);
}

CGFloat ObjectChecklistStepViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>& table,
                                                                   const NSIndexPath& indexPath) {
    return baseTableViewHeightForRowAtIndexPath(table, indexPath, lstData_);
}

// Has to run before any of these names is passed to ScreenFactory::loadNib, pushNextStep's
// included. Each name must also match its key in stepDefinitions, because the constructor looks
// its row up by it. Every load makes a new screen; what survives between them is in the holders.
// The last screens of the chains, such as NgoaiViHamBeViewController, are not registered here and
// need their own registration.
void registerObjectChecklistStepScreens() {
    ScreenFactory::registerNib("NgoaiViTuCapStep1ViewController",
                               [] { return std::make_shared<NgoaiViTuCapStep1ViewController>(); });
    ScreenFactory::registerNib("NgoaiViTuCapStep2ViewController",
                               [] { return std::make_shared<NgoaiViTuCapStep2ViewController>(); });
    ScreenFactory::registerNib("NgoaiViManChonViewController",
                               [] { return std::make_shared<NgoaiViManChonViewController>(); });
    ScreenFactory::registerNib("NgoaiViCableStep1ViewController",
                               [] { return std::make_shared<NgoaiViCableStep1ViewController>(); });
    ScreenFactory::registerNib("NgoaiViCableStep2ViewController",
                               [] { return std::make_shared<NgoaiViCableStep2ViewController>(); });
    ScreenFactory::registerNib("NgoaiViHamBeStep1ViewController",
                               [] { return std::make_shared<NgoaiViHamBeStep1ViewController>(); });
    ScreenFactory::registerNib("NgoaiViHamBeStep2ViewController",
                               [] { return std::make_shared<NgoaiViHamBeStep2ViewController>(); });
}
