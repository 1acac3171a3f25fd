/*
 * Runs the battery step: four option fields declared as data, and a grid with one reading per
 * battery. The batteries and their readings live in two parallel vectors, arrAccu_ and
 * arrAccuValues_, matched by index. They are filled from the saved record by getAccu and from the
 * service by showBatteries, which carries readings over by battery name. Typed text enters the
 * vector when editing ends, and saveAccu writes both vectors back to the record as pairs.
 */
#include "checklists/container/ContainerStep8ViewController.h"

#include "checklists/container/BaseContainerViewController.h"
#include "checklists/container/ContainerProxy.h"
#include "checklists/container/ObjectProxyContainer.h"
#include "checklists/hub/ChecklistHolder.h"
#include "foundation/registries/ShareData.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"

namespace {

constexpr const char* kReadingsField = "cst8_accu";
constexpr const char* kCountField = "cst8_slaccu";
// Cells are searched for this outlet name, and textFieldDidEndEditing uses it to tell a reading
// from other text fields, so both places must agree.
constexpr const char* kReadingOutlet = "valueAccuTxt";

// An option row of the batteries: a save of nothing leaves it as it was.
ContainerOptionField batteryOption(ContainerOptionField field) {
    field.keepOnNothing = true;
    return field;
}

ContainerStepDeclaration batteryStep() {
    using Step = ContainerStepViewController;
    ContainerStepDeclaration d;
    d.step = ContainerLaterSteps::definition(8);
    auto grows = [](CGFloat high) { return LabelHeightRule{40, 40, high, std::nullopt}; };
    // The header's accessors and picker macros address these fields by position, 0 to 3, and the
    // checks below follow the same order. Moving an entry means changing the indices there too.
    d.options = {
        batteryOption(withContainerPicker<OptionChungLoaiAccuViewController, OptionChungLoaiAccuDelegate>(
            containerOptionField("Chủng loại Accu", "chungLoaiAccu", "ChungLoaiAccu", "arrOptionChungLoaiAccu",
                                 "arraySelectedChungLoaiAccuOptions", "cst8_claccu", 270, std::nullopt, false))),
        batteryOption(withContainerPicker<OptionTinhTrangAccuViewController, OptionTinhTrangAccuDelegate>(
            containerOptionField("Tình trạng accu", "tinhTrangAccu", "TinhTrangAccu", "arrOptionTinhTrangAccu",
                                 "arraySelectedTinhTrangAccuOptions", "cst8_ttaccu", 270, grows(50), true))),
        batteryOption(withContainerPicker<OptionCocAccuViewController, OptionCocAccuDelegate>(
            containerOptionField("Cọc accu", "cocAccu", "CocAccu", "arrOptionCocAccu", "arraySelectedCocAccuOptions",
                                 "cst8_caccu", 250, grows(50), true))),
        batteryOption(withContainerPicker<OptionDayNoiAccuViewController, OptionDayNoiAccuDelegate>(
            containerOptionField("Dây nối accu", "dayNoiAccu", "DayNoiAccu", "arrOptionDayNoiAccu",
                                 "arraySelectedDayNoiAccuOptions", "cst8_dnaccu", 270, grows(60), true))),
    };
    // The options, then the readings, before the photographs.
    std::vector<StepCheck> own;
    for (const auto& field : d.options) own.push_back(Step::optionChosen(field.label, field.caption));
    // The check receives a const step, yet ending the editing changes the screen, hence the
    // const_cast. endEditing makes the active field report to textFieldDidEndEditing, which stores
    // its text before readingFailure looks at the vector. A step of another type passes.
    own.push_back(StepCheck::failing([](const WizardStepViewController& step) {
        auto self = dynamic_cast<const ContainerStep8ViewController*>(&step);
        if (!self) return std::optional<std::string>();
        // A reading still being typed counts: editing ends first.
        const_cast<ContainerStep8ViewController*>(self)->view()->endEditing(true);
        return self->readingFailure();
    }));
    // Puts the five checks, four options and the readings, just before the last one of the table.
    // The table's list must therefore hold at least one check.
    d.step.checks.insert(d.step.checks.end() - 1, own.begin(), own.end());
    for (auto& field : d.options) field.answerWithLeadingBlank = true;
    return d;
}

// The view of that outlet inside the view (itself included).
template <class View>
std::shared_ptr<View> batteryOutlet(const std::shared_ptr<UIView>& view, const std::string& outlet) {
    if (!view) return nullptr;
    // A view with the right name but another type does not end the search: its children are still
    // tried, depth first, and the first match wins.
    if (view->outletName() == outlet)
        if (auto found = std::dynamic_pointer_cast<View>(view)) return found;
    for (const auto& child : view->subviews())
        if (auto found = batteryOutlet<View>(child, outlet)) return found;
    return nullptr;
}

// A stored entry's name and reading: a saved option (Key, Values) or a
// loaded {"name", "value"}.
std::pair<std::string, std::string> storedReading(const ListEntry& entry) {
    // In a saved entry Key is the name and Values the reading. In arrAccu_ the name sits in Values
    // instead, so the two kinds of model must not be mixed up. A null model falls through to the
    // empty pair at the end.
    if (auto saved = std::get_if<std::shared_ptr<KeyValueModel>>(&entry); saved && *saved)
        return {(*saved)->Key(), (*saved)->Values()};
    if (auto loaded = std::get_if<nlohmann::json>(&entry); loaded && loaded->is_object()) {
        // Accepts a reading sent as a number as well as a string: 12.5 becomes "12.5" through
        // dump, while a missing or null member becomes empty text.
        auto text = [&](const char* member) {
            auto it = loaded->find(member);
            if (it == loaded->end() || it->is_null()) return std::string();
            return it->is_string() ? it->get<std::string>() : it->dump();
        };
        return {text("name"), text("value")};
    }
    return {"", ""};
}

}  // namespace

ContainerStep8ViewController::ContainerStep8ViewController() : ContainerStepViewController(kNibName, batteryStep()) {}

CGFloat ContainerStep8ViewController::layoutExtraControls(const std::shared_ptr<UIView>& content, CGFloat y,
                                                          CGFloat width) {
    // The base class lays out its controls first and returns the y below them, where the battery
    // controls begin.
    y = ContainerStepViewController::layoutExtraControls(content, y, width);
    auto caption = std::make_shared<UILabel>(CGRectMake(15, y, width / 2, 30));
    caption->setText("Số lượng accu");
    content->addSubview(caption);
    soLuongAccuTxt_ = std::make_shared<UITextField>(CGRectMake(width / 2, y, width / 2 - 15, 30));
    soLuongAccuTxt_->setOutletName("soLuongAccuTxt");
    soLuongAccuTxt_->setEnabled(false);
    content->addSubview(soLuongAccuTxt_);
    y += 36;
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    accuCollectionView_ = std::make_shared<UICollectionView>(CGRectMake(10, y, width - 20, 0), layout);
    accuCollectionView_->setOutletName("accuCollectionView");
    heightAccuCollectionView_ = std::make_shared<NSLayoutConstraint>(0);
    heightAccuCollectionView_->setOutletName("heightAccuCollectionView");
    accuCollectionView_->addConstraint(heightAccuCollectionView_);
    content->addSubview(accuCollectionView_);
    // Reserves the grid's full height although it starts at 0, so later growth does not cover what
    // follows. With y at 100 after the base controls, the grid starts at 136 and 296 is returned.
    return y + kAccuGridHeight + 10;
}

void ContainerStep8ViewController::viewDidLoad() {
    auto self = sharedAs<ContainerStep8ViewController>();
    // The grid is used before the base viewDidLoad, so layoutExtraControls must have created it by
    // then. Registering the cell and setting the data source first lets a reload during the base
    // load find them.
    accuCollectionView_->registerNib(kAccuCellNib, kAccuCellIdentifier);
    accuCollectionView_->setDataSource(std::static_pointer_cast<UICollectionViewDataSource>(self));
    accuCollectionView_->setDelegate(std::static_pointer_cast<UICollectionViewDelegate>(self));
    ContainerStepViewController::viewDidLoad();
    getDataAccuList();
    // Fits the grid to the batteries held now, which matters if the request brings no list.
    setHeightAccuCollectionView();
}

// Sets the constraint and the frame to the same height, so both agree whichever one is read. It
// depends on arrAccu_ and has to run after each change of that vector.
void ContainerStep8ViewController::setHeightAccuCollectionView() {
    CGFloat height = arrAccu_.empty() ? 0 : kAccuGridHeight;
    heightAccuCollectionView_->setConstant(height);
    CGRect frame = accuCollectionView_->frame();
    frame.size.height = height;
    accuCollectionView_->setFrame(frame);
}

void ContainerStep8ViewController::getDataAccuList() {
    // The callbacks hold the screen weakly, so a pending request does not keep it alive, and an
    // answer arriving after it is gone is dropped.
    std::weak_ptr<ContainerStep8ViewController> weak = sharedAs<ContainerStep8ViewController>();
    auto state = ShareData::instance()->containerProxy();
    ObjectProxyContainer::shared()->GetAccuList(
        state->checkListName(),
        [weak](const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& list, const std::string& code,
               const std::string&) {
            auto self = weak.lock();
            if (!self || code != "0") return;
            // Code "0" without a list counts as an empty list and clears the grid.
            self->showBatteries(list.value_or(std::vector<std::shared_ptr<KeyValueModel>>()));
        },
        [weak](const NSError& error) {
            if (auto self = weak.lock()) self->showAlertBox(kAlertTitle, error.localizedDescription());
        });
}

// Builds the new readings while the old batteries are still in place, then replaces both vectors
// together so their lengths match. If A with 12.1 and B with 12.4 are shown and the list brings B
// and C, the readings become 12.4 and empty. Where names repeat, the first shown battery of that
// name supplies the reading.
void ContainerStep8ViewController::showBatteries(std::vector<std::shared_ptr<KeyValueModel>> batteries) {
    // A reading belongs to its battery, whatever the list's order.
    std::vector<std::string> readings;
    for (const auto& battery : batteries) {
        std::string reading;
        for (size_t i = 0; i < arrAccu_.size() && i < arrAccuValues_.size(); ++i)
            if (arrAccu_[i] && battery && arrAccu_[i]->Values() == battery->Values()) {
                reading = arrAccuValues_[i];
                break;
            }
        readings.push_back(reading);
    }
    arrAccu_ = std::move(batteries);
    arrAccuValues_ = std::move(readings);
    accuCollectionView_->reloadData();
    soLuongAccuTxt_->setText(std::to_string(arrAccu_.size()));
    setHeightAccuCollectionView();
}

void ContainerStep8ViewController::restoreExtra() {
    ContainerStepViewController::restoreExtra();
    getAccu();
}

void ContainerStep8ViewController::getAccu() {
    const auto& stored = record()->list(kReadingsField);
    // Without saved readings the present batteries stay untouched.
    if (stored.empty()) return;
    arrAccu_.clear();
    arrAccuValues_.clear();
    for (const auto& entry : stored) {
        auto [name, reading] = storedReading(entry);
        // The name goes into Values because showBatteries compares that member when the service's
        // list arrives.
        arrAccu_.push_back(std::make_shared<KeyValueModel>("", name));
        arrAccuValues_.push_back(reading);
    }
    accuCollectionView_->reloadData();
    setHeightAccuCollectionView();
}

void ContainerStep8ViewController::saveExtra() {
    ContainerStepViewController::saveExtra();
    record()->setText(kCountField, soLuongAccuTxt_->text());
    saveAccu();
}

// Writes the name as Key and the reading as Values, the layout storedReading expects. An empty
// grid stores an empty list, and a battery without a reading stores empty text.
void ContainerStep8ViewController::saveAccu() {
    EntryList readings;
    for (size_t i = 0; i < arrAccu_.size(); ++i)
        readings.push_back(std::make_shared<KeyValueModel>(arrAccu_[i] ? arrAccu_[i]->Values() : "",
                                                           i < arrAccuValues_.size() ? arrAccuValues_[i] : ""));
    record()->setList(kReadingsField, std::move(readings));
}

// Stops at the first battery that fails, in grid order. With no batteries there is nothing to
// check and the step passes.
std::optional<std::string> ContainerStep8ViewController::readingFailure() const {
    for (size_t i = 0; i < arrAccu_.size(); ++i) {
        std::string reading = i < arrAccuValues_.size() ? arrAccuValues_[i] : "";
        if (auto failure = BaseContainerViewController::checkRequiredDecimal(reading, "Accu")) return failure;
    }
    return std::nullopt;
}

void ContainerStep8ViewController::textFieldDidEndEditing(const std::shared_ptr<UITextField>& field) {
    if (!field || field->outletName() != kReadingOutlet) return;
    // The tag is the item index given in cellForItemAtIndexPath. A row outside the vector is
    // ignored, and a negative tag turns into a huge number that fails the same test.
    auto row = static_cast<size_t>(field->tag());
    if (row < arrAccuValues_.size()) arrAccuValues_[row] = field->text();
}

// ==== Battery grid ===============================================================================

NSInteger ContainerStep8ViewController::numberOfItemsInSection(const std::shared_ptr<UICollectionView>&, NSInteger) {
    return static_cast<NSInteger>(arrAccu_.size());
}

std::shared_ptr<UICollectionViewCell> ContainerStep8ViewController::cellForItemAtIndexPath(
    const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath& indexPath) {
    auto cell = collectionView->dequeueReusableCellWithReuseIdentifier(kAccuCellIdentifier, indexPath);
    if (!cell) return std::make_shared<UICollectionViewCell>();
    auto row = static_cast<size_t>(indexPath.item());
    if (auto name = batteryOutlet<UILabel>(cell, "seriAccuLbl"); name && row < arrAccu_.size())
        name->setText(arrAccu_[row] ? arrAccu_[row]->Values() : "");
    if (auto reading = batteryOutlet<UITextField>(cell, kReadingOutlet)) {
        // Cells are reused, so tag, text and delegate are set again for the present row. A stale
        // tag would store the reading under another battery.
        reading->setTag(indexPath.item());
        reading->setText(row < arrAccuValues_.size() ? arrAccuValues_[row] : "");
        reading->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(sharedAs<ContainerStep8ViewController>()));
        // Removes the handler left from an earlier use, as otherwise each reuse would add one more
        // formatting call per keystroke.
        reading->removeTargetsForControlEvents(UIControlEventEditingChanged);
        // The field owns this handler, so a strong pointer inside it would keep the field alive
        // through itself.
        std::weak_ptr<UITextField> weakReading = reading;
        reading->addTarget(
            [weakReading] {
                if (auto typed = weakReading.lock()) BaseContainerViewController::formatTextInputToDecimal(typed);
            },
            UIControlEventEditingChanged);
    }
    return cell;
}

std::optional<CGSize> ContainerStep8ViewController::sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>&,
                                                                           const NSIndexPath&) {
    // Meant for two columns: a 320 wide screen gives cells of 140, and two of them take 280 with
    // no spacing between.
    return CGSizeMake(UIScreen::mainScreen().bounds().size.width * 0.5 - 20, 40);
}

CGFloat ContainerStep8ViewController::minimumLineSpacingForSectionAtIndex(const std::shared_ptr<UICollectionView>&,
                                                                          NSInteger) {
    // With cells 40 high, three lines take 130 of the grid's 150, and a fourth brings the content
    // to 175, so it scrolls.
    return 5;
}

CGFloat ContainerStep8ViewController::minimumInteritemSpacingForSectionAtIndex(
    const std::shared_ptr<UICollectionView>&, NSInteger) {
    return 0;
}
