/*
 * Builds the contract panel in code and turns its text and selected line type into two requests: a
 * list of names to suggest and the single contract to find. The selected radio button is copied
 * into the current cable type, which both requests read, so returnCurrentCableType has to run
 * after a change of selection. Choosing a suggestion only fills the field; the search starts from
 * the button or the keyboard. Answers come back through callbacks that hold the panel weakly, and
 * a usable contract goes to the delegate once the panel has left the screen.
 */
#include "map/SearchContractViewController.h"

#include "foundation/registries/ShareData.h"
#include "map/ShareDataSearch.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Geometry.h"

namespace {
constexpr const char* kContractNotice = "Thông Báo";
// A position text shorter than this holds no usable position.
constexpr size_t kShortestContractPosition = 10;
// Suggestions start at this many characters.
constexpr NSUInteger kContractSuggestionStart = 3;
}  // namespace

SearchContractViewController::SearchContractViewController()
    : SearchOptionViewController("SearchContractViewController") {}

void SearchContractViewController::loadView() {
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, kPanelHeight));
    root->setBackgroundColor(UIColor::whiteColor());
    // The controls belong to the panel and keep these handlers, so the handlers hold it weakly; a
    // strong pointer would close a cycle and the panel could not be freed.
    auto weak = weakSelf();
    auto on = [weak](void (SearchContractViewController::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    // The two arrays are paired by index: the button made from types[i] is stored through
    // fields[i], so a change of order has to be made in both.
    const std::pair<const char*, const char*> types[] = {{"rdBtn_ADSL", "ADSL"}, {"rdBtn_FTTH", "FTTH"}, {"rdBtn_PON", "PON"}};
    std::shared_ptr<RadioButton>* fields[] = {&rdBtn_ADSL_, &rdBtn_FTTH_, &rdBtn_PON_};
    // On a screen 320 wide this gives (320 - 20) / 3 = 100, so the buttons start at 10, 110 and
    // 210 and are 94 wide, with a gap of 6 between them.
    CGFloat typeWidth = (width - 20) / 3;
    for (size_t i = 0; i < 3; ++i) {
        auto radio = RadioButton::radioButton();
        radio->setFrame(CGRectMake(10 + typeWidth * static_cast<CGFloat>(i), 4, typeWidth - 6, 30));
        radio->setTitle(types[i].second);
        radio->setOutletName(types[i].first);
        radio->addTarget(on(&SearchContractViewController::onRadio_TouchInside), UIControlEventTouchUpInside);
        root->addSubview(radio);
        *fields[i] = radio;
    }
    // Grouping has to cover all three buttons, because returnCurrentCableType asks only the ADSL
    // button which one of the group is selected.
    RadioButton::group({rdBtn_ADSL_, rdBtn_FTTH_, rdBtn_PON_});
    // PON is the starting choice; viewDidLoad later turns it into cable type "2".
    rdBtn_PON_->setSelected(true);
    txtSearchContractBar_ = std::make_shared<CustomUISearchbar>(CGRectMake(0, 42, width - 150, 50));
    txtSearchContractBar_->setOutletName("txtSearchContractBar");
    root->addSubview(txtSearchContractBar_);
    // Capturing by reference is fine here because this helper is used only inside loadView; the
    // handler it registers comes from on(), which copies the weak pointer and the action.
    auto button = [&](const char* outlet, const char* title, CGFloat x, void (SearchContractViewController::*action)()) {
        auto b = UIButton::buttonWithType(UIButtonTypeCustom);
        b->setFrame(CGRectMake(x, 50, 65, 34));
        b->setTitle(title);
        b->setOutletName(outlet);
        b->addTarget(on(action), UIControlEventTouchUpInside);
        root->addSubview(b);
        return b;
    };
    // The three controls share the width: at 320 the search bar ends at 170, this button covers
    // 175 to 240 and the cancel button 245 to 310.
    btnSearchContract_ =
        button("btnSearchContract", "Tìm kiếm", width - 145, &SearchContractViewController::btnSearch_TouchInside);
    btnCancel_ = button("btnCancel", "Huỷ", width - 75, &SearchContractViewController::btnCancel_TouchUp);
    setView(root);
}

void SearchContractViewController::viewDidLoad() {
    SearchOptionViewController::viewDidLoad();
    txtSearchContractBar_->setDelegate(
        std::static_pointer_cast<UISearchBarDelegate>(sharedAs<SearchContractViewController>()));
    layoutView();
    setupButton();
    // The panel starts off screen. This runs before createTableView, which is why dismiss checks
    // that the table exists.
    dismiss();
    setCurrentObjectType("contract");
    initLayoutSearchbar();
    CGRect bar = txtSearchContractBar_->frame();
    // A provisional frame; hiddenTableObjectNameWithContract sets the real one each time the list
    // is opened.
    createTableView(CGRectMake(bar.origin.x, bar.origin.y + bar.size.height, view()->frame().size.width, kPanelHeight));
    tableView()->setHidden(true);
    // Without this call the first request would go out without the preselected type, since the
    // type is otherwise read only when a radio button is tapped.
    returnCurrentCableType();
}

void SearchContractViewController::setupButton() {
    for (const auto& radio : {rdBtn_ADSL_, rdBtn_FTTH_, rdBtn_PON_}) radio->layer()->setCornerRadius(15);
}

void SearchContractViewController::initLayoutSearchbar() {
    btnCancel_->setBackgroundColor(UIColor::colorWithWhite(2.0 / 3, 0.7));
    btnSearchContract_->setBackgroundColor(UIColor::colorWithRed(23 / 255.0, 125 / 255.0, 1, 1));
    for (const auto& b : {btnCancel_, btnSearchContract_}) {
        b->layer()->setCornerRadius(8);
        b->layer()->setBorderWidth(1);
        b->layer()->setBorderColor(UIColor::lightTextColor());
    }
    txtSearchContractBar_->changeTextColorSearchBarplaceholder("Tra cứu khách hàng");
    txtSearchContractBar_->setFieldBackgroundColor(UIColor::colorWithRed(169 / 255.0, 169 / 255.0, 169 / 255.0, 0.2));
    txtSearchContractBar_->addIconSearchForSearchbarWtihimageView("ic_search");
}

// Opening the list places it directly below the panel and stretches the panel's view to 97 + 270 =
// 367; hiding it brings the height back to 97. Origin and width are kept, so the panel stays where
// its owner put it. The table is used unchecked, so viewDidLoad must have created it.
void SearchContractViewController::hiddenTableObjectNameWithContract(bool hide) {
    CGRect frame = view()->frame();
    if (hide) {
        view()->setFrame(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, kPanelHeight));
        tableView()->setHidden(true);
        return;
    }
    tableView()->setFrame(CGRectMake(0, kPanelHeight, UIScreen::mainScreen().bounds().size.width, 270));
    view()->setFrame(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, kPanelHeight + 270));
    tableView()->setHidden(false);
}

void SearchContractViewController::returnCurrentCableType() {
    auto selected = rdBtn_ADSL_->selectedButton();
    const std::pair<const char*, std::shared_ptr<RadioButton>> codes[] = {
        {"0", rdBtn_ADSL_}, {"1", rdBtn_FTTH_}, {"2", rdBtn_PON_}};
    for (const auto& [code, radio] : codes) {
        // With nothing selected no entry matches, and the type set earlier stays in force.
        if (!selected || radio != selected) continue;
        setCurrentCableType(code);
        // The code is kept in two places: the panel's own copy feeds its requests, while the
        // shared instance makes it readable outside the panel. Both have to change together.
        ShareDataSearch::instance()->setSavecabletype(code);
    }
}

void SearchContractViewController::onRadio_TouchInside() {
    returnCurrentCableType();
    // Names on show were fetched for the type selected before, so the list is closed.
    hiddenTableObjectNameWithContract(true);
}

void SearchContractViewController::menuStateEventOccurred(const NSNotification&) { view()->endEditing(true); }

void SearchContractViewController::showMBProcess() { showLoading(); }

void SearchContractViewController::hideMBProcess() { stopLoading(); }

// ---------------------------------------------------------------------------
// Suggestions

void SearchContractViewController::textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& text) {
    if (text.empty()) {
        hiddenTableObjectNameWithContract(true);
        return;
    }
    // The length is counted in UTF-16 units, not bytes. "Hà" with a precomposed letter is 3 bytes
    // in UTF-8 but 2 units, so it does not yet start a request.
    if (UTF16::length(text) < kContractSuggestionStart) return;
    getContractListWithSearchText(text, currentCableType());
}

void SearchContractViewController::getContractListWithSearchText(const std::string& text, const std::string& cabType) {
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->getContractList(
        text, cabType,
        [weak](const std::optional<std::vector<std::string>>& list, const std::string& code, const std::string&) {
            auto self = weak.lock();
            // A refused suggestion request leaves the list as it is and shows no message, and so
            // does a failed one; the user can still type the whole number and search.
            if (!self || code != "0") return;
            auto names = list.value_or(std::vector<std::string>{});
            self->hiddenTableObjectNameWithContract(false);
            self->setObjectNameList(names);
            // An answer without names closes the list that was just opened, so no empty table
            // stays under the panel.
            if (names.empty()) self->hiddenTableObjectNameWithContract(true);
            // Reloaded only after the new names are stored, so the rows are drawn from the same
            // list that didSelectRowAtIndexPath indexes.
            self->tableView()->reloadData();
        },
        [](const NSError&) {});
}

void SearchContractViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                           const NSIndexPath& indexPath) {
    hiddenTableObjectNameWithContract(true);
    auto row = static_cast<size_t>(indexPath.row);
    // Both ends are checked: a negative row turns into a huge value when cast to size_t, and a row
    // past the end would read outside the list.
    if (indexPath.row < 0 || row >= objectNameList().size()) return;
    txtSearchContractBar_->setText(objectNameList()[row]);
}

// ---------------------------------------------------------------------------
// Search

void SearchContractViewController::searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>&) {
    doneKeyboard();
}

void SearchContractViewController::searchBarResultsListButtonClicked(const std::shared_ptr<UISearchBar>&) {
    doneKeyboard();
}

void SearchContractViewController::btnSearch_TouchInside() {
    getContractInfo();
    cancelKeyboard();
}

void SearchContractViewController::btnCancel_TouchUp() {
    cancelKeyboard();
    dismiss();
}

void SearchContractViewController::doneKeyboard() {
    cancelKeyboard();
    getContractInfo();
}

void SearchContractViewController::cancelKeyboard() { txtSearchContractBar_->resignFirstResponder(); }

// Only detaches the view. The controls and the typed text live on, so the same panel can be put
// back on the screen.
void SearchContractViewController::dismiss() {
    view()->endEditing(true);
    if (tableView()) tableView()->setHidden(true);
    view()->removeFromSuperview();
}

void SearchContractViewController::getContractInfo() {
    std::string text = txtSearchContractBar_->text();
    // The loading display must end on both paths, so the answer and the error callback each hide
    // it first.
    showMBProcess();
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->GetContractInfo(
        text, currentCableType(),
        [weak](const std::shared_ptr<ContractRecord>& record, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->hideMBProcess();
            // The panel goes before the outcome is handled, so an alert or the delegate acts on
            // the screen beneath it. A failed request does not dismiss it, and the text stays
            // ready for another try.
            self->dismiss();
            // The order of the checks matters: the record is looked at only after code "0", and
            // its position only once it is known to exist and to carry an id. A position text such
            // as "(0, 0)" has 6 characters, below the limit of 10, and ends in the positioning
            // message; "(10.5, 106.7)" has 13 and passes.
            if (code != "0") {
                self->showAlertMessage(message, code);
            } else if (!record || record->contractID().empty()) {
                self->showAlertBox(kContractNotice, "Không tìm thấy đối tượng!");
            } else if (record->latLng().size() < kShortestContractPosition) {
                self->showAlertBox(kContractNotice, "Có lỗi trong quá trình định vị. Vui lòng thử lại!");
            } else if (auto owner = self->delegate()) {
                // Reached only while the delegate is alive; if it has gone, the found contract is
                // dropped quietly.
                owner->searchContractDelegateResult(record);
            }
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->hideMBProcess();
            self->handlerError(error);
        });
}
