/*
 * Runs outside-plant checklist steps 1 to 11 from one table, so that a step differs from the
 * others by its data and not by its code. A screen takes its definition by step number, builds its
 * switches and note from it, then fills them from the step's record. Going forward waits briefly,
 * asks the definition for the next screen's name, pushes that screen and writes the form back to
 * the record. The record comes from the proxy that ShareData holds, so form state outlives a
 * single screen. loadView must run before getData or saveData, since both walk the switches it
 * creates.
 */
#include "outside_plant/td_checklist/NgoaiViStepViewController.h"

#include "checklists/hub/StepSwitchRow.h"
#include "foundation/registries/ShareData.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/ScreenFactory.h"

namespace {

// Time between a tap on next and the move; nextButtonPressed keeps the bar buttons off for this
// long.
constexpr double kNextDelaySeconds = 0.3;

// Wraps a fixed name for steps whose next screen does not depend on the mode. The name is captured
// by value because the returned function outlives the argument.
std::function<std::string(const std::string&)> always(const std::string& nib) {
    return [nib](const std::string&) { return nib; };
}

// Builds the definitions in step order. The order of the switches inside a step is also their
// order on the screen and the order in which getData and saveData pair them with fields.
std::vector<NgoaiViStepDefinition> makeStepTables() {
    const char* good = "Tình trạng tốt";
    const char* later = "Xử lý sau";
    // The position in this list must match the step number, because of() looks up by position:
    // of(3) reads index 2. Inserting or moving an entry would give screens another step's switches
    // and fields.
    std::vector<NgoaiViStepDefinition> steps = {
        {1,
         {{"ttChk", "nvst1_tt", good},
          {"cscdkChk", "nvst1_cscdk", "Chuyển sang cột khác"},
          {"cdlChk", "nvst1_cdl", "Cố định lại"},
          {"nhdchChk", "nvst1_nhdch", "Nâng hạ độ cao hộp"},
          {"xhChk", "nvst1_xh", "Xoay hộp"},
          {"xlsChk", "nvst1_xls", later}},
         "nvst1_gc", always("NgoaiViStep2ViewController"), false},
        {2,
         {{"ttChk", "nvst2_tt", good},
          {"vtmChk", "nvst2_vtm", "Vỏ thay mới"},
          {"httmChk", "nvst2_httm", "Hỏng tai"},
          {"hblTmChk", "nvst2_hbltm", "Hỏng bản lề"},
          {"hkctmChk", "nvst2_hkctm", "Hỏng khoá chốt"},
          {"dthChk", "nvst2_dth", "Đánh tên hộp"},
          {"vshChk", "nvst2_vsh", "Vệ sinh hộp"},
          {"xlsChk", "nvst2_xls", later}},
         "nvst2_gc", always("NgoaiViStep3ViewController"), true},
        {3,
         {{"ttChk", "nvst3_tt", good}, {"tnmChk", "nvst3_tnm", "Thay nắp mới"}, {"xlstmChk", "nvst3_xlstm", later}},
         "nvst3_gc", always("NgoaiViStep4ViewController"), false},
        {4,
         {{"ttChk", "nvst4_tt", good},
          {"dbsdChk", "nvst4_dbsd", "Đánh bổ sung đai"},
          {"kdddChk", "nvst4_kddd", "Không đánh được đai"}},
         "nvst4_gc", always("NgoaiViStep5ViewController"), false},
        {5,
         {{"ttChk", "nvst5_tt", good},
          {"tbsonlcChk", "nvst5_tbsonlc", "Thay, bổ sung ống"},
          {"kldonlcChk", "nvst5_kldonlc", "Không lắp được ống"}},
         "nvst5_gc", always("NgoaiViStep6ViewController"), false},
        {6,
         {{"ttChk", "nvst6_tt", good},
          {"dtcChk", "nvst6_dtc", "Đánh tên cáp"},
          {"cdlcChk", "nvst6_cdlc", "Cố định lại cáp"}},
         "nvst6_gc", always("NgoaiViStep7ViewController"), false},
        {7,
         {{"ttChk", "nvst7_tt", good},
          {"mnhcChk", "nvst7_mnhc", "Mất nắp casset"},
          {"mondhcChk", "nvst7_mondhc", "Mất ốc casset"},
          {"mhhcChk", "nvst7_mhhc", "Mất, hỏng hộp casset"},
          {"mhtnbvcnChk", "nvst7_mhtnbvcn", "Mất, hỏng tấm nhựa"},
          {"xlsChk", "nvst7_xls", later}},
         "nvst7_gc", always("NgoaiViStep8ViewController"), false},
        {8,
         {{"ttChk", "nvst8_tt", good},
          {"mChk", "nvst8_m", "Mất"},
          {"slChk", "nvst8_sl", "Sai loại"},
          {"vChk", "nvst8_v", "Vỡ"},
          {"bsndcChk", "nvst8_bsndc", "Bổ sung nắp coupler"},
          {"bsogcChk", "nvst8_bsogc", "Bổ sung ốc coupler"},
          {"klddtrllChk", "nvst8_klddtrll", "Không lắp được"}},
         "nvst8_gc", always("NgoaiViStep9ViewController"), true},
        {9,
         {{"ttChk", "nvst9_tt", good},
          {"dgdtbChk", "nvst9_dgdtb", "Đi gọn dây thuê bao"},
          {"sshChk", "nvst9_ssh", "Sửa suy hao"},
          {"bsncshcChk", "nvst9_bsncshc", "Bổ sung núm"},
          {"dtnChk", "nvst9_dtn", "Đánh thẻ nhôm"}},
         "nvst9_gc", always("NgoaiViStep10ViewController"), false},
        {10,
         {{"ttChk", "nvst10_tt", good}, {"bsChk", "nvst10_bs", "Bổ sung"}, {"tmChk", "nvst10_tm", "Thay mới"}},
         "nvst10_gc", always("NgoaiViStep11ViewController"), false},
        {11,
         {{"ttccsdlChk", "nvst11_ttccsdl", "Tình trạng CSDL đúng"},
          {"thtdChk", "nvst11_thtd", "Tín hiệu tập điểm tốt"},
          {"thtbChk", "nvst11_thtb", "Tín hiệu thuê bao tốt"}},
         "",
         [](const std::string& mode) -> std::string {
             // Two modes share one end screen, while maintenance has its own. This is the only
             // step that looks at the mode to choose where to go.
             if (mode == NgoaiViSettings::kInspection || mode == NgoaiViSettings::kAdHocSurvey)
                 return "KSNVStep12ViewController";
             if (mode == NgoaiViSettings::kMaintenance) return "NgoaiViStep12ViewController";
             // An empty name makes goForward return before it pushes or saves.
             return "";
         },
         false},
    };
    return steps;
}

}  // namespace

// The tables are built on the first call and live until the program ends, so controllers can hold
// the returned reference. Steps are 1-based; 0 or 12 makes at() throw std::out_of_range, since 0 -
// 1 turns into a huge unsigned index.
const NgoaiViStepDefinition& NgoaiViStepDefinition::of(int step) {
    static const std::vector<NgoaiViStepDefinition> tables = makeStepTables();
    return tables.at(static_cast<size_t>(step - 1));
}

// definition_ is kept as a reference and not copied, so the definition passed in must outlive the
// controller. The entries returned by of() do.
NgoaiViStepViewController::NgoaiViStepViewController(const std::string& nibName,
                                                     const NgoaiViStepDefinition& definition)
    : BaseNgoaiViViewController(nibName), nibName_(nibName), definition_(definition) {}

// The keyboard observers were added with this object as owner, so one call drops them together.
NgoaiViStepViewController::~NgoaiViStepViewController() {
    NSNotificationCenter::defaultCenter().removeObserverOwner(this);
}

// Looked up again on each call instead of being stored, so reads and writes go to the record the
// proxy holds at that moment.
std::shared_ptr<StepRecord> NgoaiViStepViewController::record() const {
    return ShareData::instance()->ngoaiViProxy()->record(definition_.step);
}

// Gives null for an unknown outlet, and for any outlet before loadView has filled switches_.
std::shared_ptr<UISwitch> NgoaiViStepViewController::switchNamed(const std::string& outlet) const {
    for (const auto& control : switches_)
        if (control->outletName() == outlet) return control;
    return nullptr;
}

// The list holds a few entries at most, so a linear search is enough. Null means goForward has not
// made that screen yet.
std::shared_ptr<UIViewController> NgoaiViStepViewController::nextScreen(const std::string& nib) const {
    for (const auto& [name, screen] : nextScreens_)
        if (name == nib) return screen;
    return nullptr;
}

// Lays the form out from top to bottom, with y as the next free position. Step 1 has six switches:
// y goes from 70 to 310, the note sits at 310, y becomes 354 and the content height 374. Step 11
// has three switches and no note, so y ends at 190 and the height is 210.
void NgoaiViStepViewController::loadView() {
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto root = makeStepFormRoot(scrollView_);
    CGFloat y = 70;
    for (const auto& item : definition_.switches) {
        // switches_[i] belongs to definition_.switches[i]; nothing else links a control to its
        // field, so rows must be added in table order, one for each entry.
        switches_.push_back(addStepSwitchRow(scrollView_, item.outlet, item.caption, y, width));
        y += 40;
    }
    // Without a note field gcTxt_ stays null, which is why the later uses of it test it first.
    if (!definition_.noteField.empty()) {
        gcTxt_ = std::make_shared<UITextField>(CGRectMake(15, y, width - 30, 34));
        gcTxt_->setOutletName("gcTxt");
        gcTxt_->setPlaceholder("Ghi chú");
        scrollView_->addSubview(gcTxt_);
        y += 44;
    }
    scrollView_->setContentSize(CGSizeMake(width, y + 20));
    setView(root);
}

// Sets up the title, buttons, keyboard handling and note before getData fills the form. Modes
// other than the three tested here leave the title as it was.
void NgoaiViStepViewController::viewDidLoad() {
    BaseNgoaiViViewController::viewDidLoad();
    claimOpenTask();
    std::string mode = NgoaiViSettings::mode();
    std::string number = std::to_string(definition_.step);
    if (mode == NgoaiViSettings::kInspection || mode == NgoaiViSettings::kAdHocSurvey)
        setTitle("Bước khảo sát " + number);
    else if (mode == NgoaiViSettings::kMaintenance)
        setTitle("Bước bảo trì " + number);
    navigationItem()->setRightBarButtonItem(rightMenuBarButtonItem());
    setupMenuBarButtonItems();
    // Only steps whose definition asks for it listen to the keyboard; on the others the scroll
    // insets are never changed by this class.
    if (definition_.keyboardInsets) registerForKeyboardNotifications();
    if (gcTxt_) {
        gcTxt_->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(weakStep().lock()));
        addGestureTap();
    }
    getData();
}

std::shared_ptr<UIBarButtonItem> NgoaiViStepViewController::rightMenuBarButtonItem() {
    auto weak = weakStep();
    // A weak reference lets the button's handler be stored by the screen's own navigation item
    // without keeping the screen alive through a cycle.
    return barButton("ic_next", [weak] {
        if (auto self = weak.lock()) self->nextButtonPressed();
    });
}

// Only ever turns switches off and never on, so it depends on the rows starting on, as they do
// just after loadView.
void NgoaiViStepViewController::getData() {
    auto stepRecord = record();
    for (size_t i = 0; i < switches_.size(); ++i)
        if (stepRecord->text(definition_.switches[i].field) != "1") switches_[i]->setOn(false, true);
    if (gcTxt_) gcTxt_->setText(stepRecord->text(definition_.noteField));
}

// Writes "0" for a switch that is off instead of skipping it, so an earlier "1" in the record is
// replaced.
void NgoaiViStepViewController::saveData() {
    auto stepRecord = record();
    for (size_t i = 0; i < switches_.size(); ++i)
        stepRecord->setText(definition_.switches[i].field, switches_[i]->isOn() ? "1" : "0");
    if (gcTxt_) stepRecord->setText(definition_.noteField, gcTxt_->text());
}

void NgoaiViStepViewController::nextButtonPressed() {
    if (!canPressed()) return;
    // Switched off before the delay starts, so a second tap cannot queue another goForward within
    // the 0.3 seconds.
    setBarButtonsEnabled(false);
    auto weak = weakStep();
    DispatchQueue::main()->asyncAfter(kNextDelaySeconds, [weak] {
        // If the screen is gone when the delay ends, nothing is pushed or saved. Otherwise the
        // buttons come back on even when goForward returned early.
        if (auto self = weak.lock()) {
            self->goForward();
            self->setBarButtonsEnabled(true);
        }
    });
}

// Saving is the last step, so a return before the push leaves the record untouched: no name for
// the mode, no screen made, no navigation controller, or the same screen already on top.
void NgoaiViStepViewController::goForward() {
    std::string nib = definition_.nextNib(NgoaiViSettings::mode());
    if (nib.empty()) return;
    auto next = nextScreen(nib);
    if (!next) {
        next = ScreenFactory::loadNib(nib);
        if (!next) return;
        // Kept by name so that going back and forward again shows the same screen object with its
        // state. Step 11 can hold two, one for each end screen.
        nextScreens_.emplace_back(nib, next);
    }
    auto navigation = navigationController();
    if (!navigation) return;
    auto top = navigation->topViewController();
    // Compares names and not objects, so another instance of the same screen on top also stops the
    // push.
    if (top && top->screenName() == next->screenName()) return;
    navigation->pushViewController(next, true);
    saveData();
}

void NgoaiViStepViewController::dismissKeyboard() { view()->endEditing(true); }

// The handlers hold the screen weakly, while passing this as owner gives the destructor something
// to remove them by.
void NgoaiViStepViewController::registerForKeyboardNotifications() {
    auto weak = weakStep();
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserverForName(
        UIKeyboardDidShowNotification,
        [weak](const NSNotification& notification) {
            if (auto self = weak.lock()) self->keyboardWasShown(notification);
        },
        this);
    center.addObserverForName(
        UIKeyboardWillHideNotification,
        [weak](const NSNotification& notification) {
            if (auto self = weak.lock()) self->keyboardWillBeHidden(notification);
        },
        this);
}

void NgoaiViStepViewController::keyboardWasShown(const NSNotification& notification) {
    auto it = notification.userInfo.find(UIKeyboardFrameEndUserInfoKey);
    if (it == notification.userInfo.end() || !scrollView_) return;
    // The keyboard frame arrives in screen coordinates; converting from a null view brings it into
    // this view's coordinates, so the height fits the view's orientation.
    CGRect keyboard = view()->convertRectFromView(CGRectFromString(it->second), nullptr);
    UIEdgeInsets insets = scrollView_->contentInset();
    // Only the bottom inset changes, so the end of the form can be scrolled above the keyboard and
    // the other sides keep their values.
    insets.bottom = keyboard.size.height;
    scrollView_->setContentInset(insets);
}

// Clears all four insets, not just the bottom one set when the keyboard appeared.
void NgoaiViStepViewController::keyboardWillBeHidden(const NSNotification&) {
    if (scrollView_) scrollView_->setContentInset(UIEdgeInsets{0, 0, 0, 0});
}

// The names must equal, letter for letter, those that the step tables return, because goForward
// asks ScreenFactory for screens by that text. Each entry makes a new controller when called;
// reuse comes from nextScreens_.
void registerNgoaiViStepScreens() {
    ScreenFactory::registerNib("NgoaiViStep1ViewController", [] { return std::make_shared<NgoaiViStep1ViewController>(); });
    ScreenFactory::registerNib("NgoaiViStep2ViewController", [] { return std::make_shared<NgoaiViStep2ViewController>(); });
    ScreenFactory::registerNib("NgoaiViStep3ViewController", [] { return std::make_shared<NgoaiViStep3ViewController>(); });
    ScreenFactory::registerNib("NgoaiViStep4ViewController", [] { return std::make_shared<NgoaiViStep4ViewController>(); });
    ScreenFactory::registerNib("NgoaiViStep5ViewController", [] { return std::make_shared<NgoaiViStep5ViewController>(); });
    ScreenFactory::registerNib("NgoaiViStep6ViewController", [] { return std::make_shared<NgoaiViStep6ViewController>(); });
    ScreenFactory::registerNib("NgoaiViStep7ViewController", [] { return std::make_shared<NgoaiViStep7ViewController>(); });
    ScreenFactory::registerNib("NgoaiViStep8ViewController", [] { return std::make_shared<NgoaiViStep8ViewController>(); });
    ScreenFactory::registerNib("NgoaiViStep9ViewController", [] { return std::make_shared<NgoaiViStep9ViewController>(); });
    ScreenFactory::registerNib("NgoaiViStep10ViewController", [] { return std::make_shared<NgoaiViStep10ViewController>(); });
    ScreenFactory::registerNib("NgoaiViStep11ViewController", [] { return std::make_shared<NgoaiViStep11ViewController>(); });
}
