/*
 * Runs the object search panel: the user picks a search by name or by radius and a cable type,
 * types into the bar, and the answer goes to the delegate. The radio buttons set the current
 * search type and cable type, which submit later reads to choose between getObjectByName and
 * getObjectSurveyByRadius. Both send a request through the shared object proxy under an overlay,
 * and their answers first take the overlay and the panel away, then show an alert, call the
 * delegate or do both. The callbacks hold the panel weakly, so an answer that arrives after the
 * panel is gone does nothing. loadView must have built and preselected the controls before
 * viewDidLoad reads them.
 */
#include "map/SearchObjectOptionViewController.h"

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/NSString.h"
#include "map/SearchTexts.h"
#include "foundation/utilities/SiUtils.h"
#include "map/RefusedCharacters.h"
#include "map/ShareDataSearch.h"
#include "map/TextNumbers.h"
#include "objects/ObjectProxy.h"

namespace {
constexpr const char* kObjectPanelNotice = "Thông Báo";
constexpr const char* kObjectNotFound = "Không tìm thấy đối tượng!";
constexpr const char* kObjectPositionFailed = "Có lỗi trong quá trình định vị. Vui lòng thử lại!";
// A position text shorter than this holds no usable position.
constexpr size_t kShortestObjectPosition = 10;
// A search that failed in transport: the overlay goes, the panel stays and
// says why.
std::function<void(const NSError&)> transportFailure(const std::weak_ptr<SearchObjectOptionViewController>& weak) {
    // The weak pointer is copied into the handler, so a pending request does not keep the panel
    // alive.
    return [weak](const NSError& error) {
        auto self = weak.lock();
        if (!self) return;
        self->stopLoading();
        self->handlerError(error);
    };
}
}  // namespace

SearchObjectOptionViewController::SearchObjectOptionViewController()
    : SearchOptionViewController("SearchObjectOptionViewController") {}

std::weak_ptr<SearchObjectOptionViewController> SearchObjectOptionViewController::weakSelf() {
    return sharedAs<SearchObjectOptionViewController>();
}

std::shared_ptr<RadioButton> SearchObjectOptionViewController::cableButtonOf(const std::string& code) const {
    return SearchPanelLayout::cableTypeButton(views_, code);
}

void SearchObjectOptionViewController::loadView() {
    auto weak = weakSelf();
    // Turns a member function into a button callback. The panel owns the buttons through views_,
    // so a strong pointer in the callback would form a cycle and the panel would never be freed.
    auto on = [weak](void (SearchObjectOptionViewController::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    auto views = SearchPanelLayout::build({"rb_SearchObject", "rb_SearchRadius", {"btn_ADSL", "btn_FTTH", "btn_PON", "btn_Ngam"},
                                   "txtSearchBar", "btn_search", "btn_cancel"},
                                  on(&SearchObjectOptionViewController::onRadioBtn),
                                  on(&SearchObjectOptionViewController::onRadioBtnCableType),
                                  on(&SearchObjectOptionViewController::onButtonSearch),
                                  on(&SearchObjectOptionViewController::onButtonCancel));
    // The whole set is kept besides the single outlets, because the SearchPanelLayout functions
    // that read or style the controls take it as their argument.
    views_ = views;
    setView(views.root);
    rb_SearchObject_ = views.byName;
    rb_SearchRadius_ = views.byRadius;
    // The indexes follow the order of the outlet names given to build, which is also the order of
    // the cable codes there. Position and code differ at the end: index 3 is btn_Ngam_, whose code
    // is "4".
    btn_ADSL_ = views.cableTypes[0];
    btn_FTTH_ = views.cableTypes[1];
    btn_PON_ = views.cableTypes[2];
    btn_Ngam_ = views.cableTypes[3];
    txtSearchBar_ = views.searchBar;
    btn_search_ = views.searchButton;
    btn_cancel_ = views.cancelButton;
    // The panel starts searching PON objects by name.
    rb_SearchObject_->setSelected(true);
    // Both selections are made here because returnSearchType and returnCurrentCableType, called at
    // the end of viewDidLoad, take the starting state from the selected buttons.
    btn_PON_->setSelected(true);
}

void SearchObjectOptionViewController::viewDidLoad() {
    SearchOptionViewController::viewDidLoad();
    txtSearchBar_->setDelegate(std::static_pointer_cast<UISearchBarDelegate>(sharedAs<SearchObjectOptionViewController>()));
    layoutView();
    setupButton();
    // The panel starts detached from any parent view. This runs before createTableView, which is
    // why dismiss has to test tableView() for null.
    dismiss();
    setCurrentObjectType("object");
    SearchPanelLayout::style(views_);
    txtSearchBar_->addIconSearchForSearchbarWtihimageView("ic_search");
    CGRect bar = txtSearchBar_->frame();
    // Puts the table right under the bar; with the bar built at y 74 and 50 high, that is y 124.
    // Once suggestions are shown, hiddenTableObjectName moves it to kSuggestionTop.
    createTableView(CGRectMake(bar.origin.x, bar.origin.y + bar.size.height,
                               UIScreen::mainScreen().bounds().size.width, kSuggestionHeight));
    tableView()->setHidden(true);
    returnSearchType();
    returnCurrentCableType();
}

void SearchObjectOptionViewController::setupButton() {
    for (const auto& button : {btn_ADSL_, btn_FTTH_, btn_PON_, btn_Ngam_}) button->layer()->setCornerRadius(15);
}

// Only the keyboard is closed when the side menu changes state; the panel and its text stay.
void SearchObjectOptionViewController::menuStateEventOccurred(const NSNotification&) {
    txtSearchBar_->endEditing(true);
}

// ---------------------------------------------------------------------------
// Kind and cable type

void SearchObjectOptionViewController::onRadioBtn() { returnSearchType(); }

void SearchObjectOptionViewController::onRadioBtnCableType() { returnCurrentCableType(); }

// Derives the search type from the selected button of the name/radius group and adapts placeholder
// and keyboard to it. If neither button is selected, the earlier type stays.
void SearchObjectOptionViewController::returnSearchType() {
    auto selected = rb_SearchObject_->selectedButton();
    if (selected == rb_SearchRadius_) {
        currentSearchType_ = kByRadius;
        changeTextColorSearchBar("Nhập bán kính ( <= 500 m)");
        txtSearchBar_->setKeyboardType(UIKeyboardTypeNumberPad);
        // A radius has no name suggestions, so the panel collapses and the table left from a name
        // search goes.
        hiddenTableObjectName(true);
    } else if (selected == rb_SearchObject_) {
        currentSearchType_ = kByName;
        changeTextColorSearchBar("Nhập tên đối tượng");
        txtSearchBar_->setKeyboardType(UIKeyboardTypeDefault);
    }
    // The displayed text and the stored search text are emptied together, so a name typed before
    // the switch is not sent as a radius, nor a radius as a name.
    txtSearchBar_->setText("");
    txtSearchBar_->setSearchText("");
}

void SearchObjectOptionViewController::changeTextColorSearchBar(const std::string& placeholder) {
    VeveHelper::changeTextColorSearchBar(txtSearchBar_, placeholder);
}

// Copies the selected button's code, for example "2" for PON, to this panel and to the shared
// search data. Without a selection both keep their earlier value.
void SearchObjectOptionViewController::returnCurrentCableType() {
    auto code = SearchPanelLayout::selectedCableType(views_);
    if (!code) return;
    setCurrentCableType(*code);
    ShareDataSearch::instance()->setSavecabletype(*code);
}

// ---------------------------------------------------------------------------
// Typing and suggestions

bool SearchObjectOptionViewController::shouldChangeTextInRange(const std::shared_ptr<UISearchBar>& searchBar, NSRange,
                                                               const std::string& replacement) {
    // Only the radius search filters keystrokes; a name is checked later, in getObjectByName.
    return currentSearchType_ != kByRadius || SearchPanelLayout::radiusKeystrokeAllowed(searchBar->text(), replacement);
}

void SearchObjectOptionViewController::textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& text) {
    // The bar keeps what was typed, as it keeps a picked suggestion: the
    // search button searches it.
    txtSearchBar_->setSearchText(text);
    // The request may outlive the panel, so the handler holds it weakly and drops the names if it
    // is gone.
    auto weak = weakSelf();
    getNameList(text, currentCableType(), currentObjectType(), [weak](std::vector<std::string> names) {
        auto self = weak.lock();
        if (!self) return;
        self->hiddenTableObjectName(false);
        bool none = names.empty();
        // The list is moved in, so whether it was empty has to be noted beforehand. It must also
        // be stored before reloadData, because the table takes its row count and texts from it.
        self->setObjectNameList(std::move(names));
        if (none) self->hiddenTableObjectName(true);
        self->tableView()->reloadData();
    });
}

CGFloat SearchObjectOptionViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                                  const NSIndexPath&) {
    return 40;
}

CGFloat SearchObjectOptionViewController::heightForFooterInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return 0.001;
}

void SearchObjectOptionViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                               const NSIndexPath& indexPath) {
    hiddenTableObjectName(true);
    auto row = static_cast<size_t>(indexPath.row);
    // The signed row is tested as well as the converted one: a negative row has no name, and a row
    // past the end can occur if the list shrank since the table was drawn. The table is already
    // hidden by then in either case.
    if (indexPath.row < 0 || row >= objectNameList().size()) return;
    // A copy, so the name stays valid even if the list is replaced while the bar is being updated.
    const std::string name = objectNameList()[row];
    // Both texts are set because they are read in different places: onButtonSearch tests
    // searchText(), while submit sends text().
    txtSearchBar_->setSearchText(name);
    txtSearchBar_->setText(name);
}

// ---------------------------------------------------------------------------
// Buttons and keys

void SearchObjectOptionViewController::onButtonSearch() {
    if (!txtSearchBar_->searchText().empty()) doneKeyboard();
}

void SearchObjectOptionViewController::onButtonCancel() {
    txtSearchBar_->resignFirstResponder();
    dismiss();
}

void SearchObjectOptionViewController::searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>&) { submit(); }

void SearchObjectOptionViewController::searchBarResultsListButtonClicked(const std::shared_ptr<UISearchBar>&) {
    submit();
}

void SearchObjectOptionViewController::cancelKeyboard() { txtSearchBar_->resignFirstResponder(); }

void SearchObjectOptionViewController::doneKeyboard() {
    cancelKeyboard();
    submit();
}

// Takes the panel off the screen but leaves the controller and its views intact, so the same panel
// can be added to a view again.
void SearchObjectOptionViewController::dismiss() {
    txtSearchBar_->endEditing(true);
    if (tableView()) tableView()->setHidden(true);
    view()->removeFromSuperview();
}

void SearchObjectOptionViewController::answered() {
    stopLoading();
    dismiss();
}

// Code "3" means the session is lost and leads to the sign-in prompt; other refusals show the
// service's own message.
void SearchObjectOptionViewController::reportRefusal(const std::string& code, const std::string& message) {
    if (code == "3") showAlertBoxLostSession(message);
    else showAlertMessage(message, code);
}

// The service's message is not used; the prompt shows a fixed text instead.
void SearchObjectOptionViewController::showAlertBoxLostSession(const std::string&) {
    SearchPanelLayout::showSignInPrompt(kObjectPanelNotice, "Mất session, vui lòng đăng nhập lại!");
}

// ---------------------------------------------------------------------------
// Searches

void SearchObjectOptionViewController::submit() {
    // A radius search takes its centre from mylocation_ and its radius from the bar. The name
    // branch asks for a text field so that it and the fallback below cannot both send a request.
    if (currentSearchType_ == kByRadius) survayObject();
    else if (currentSearchType_ == kByName && txtSearchBar_->getTextField())
        getObjectByName(txtSearchBar_->text(), currentCableType(), currentObjectType());
    // Without a text field in the bar, the name comes from cableName() instead.
    if (!txtSearchBar_->getTextField()) getObjectByName(cableName(), currentCableType(), currentObjectType());
}

void SearchObjectOptionViewController::getObjectByName(const std::string& input, const std::string& cabType,
                                                       const std::string& objectType) {
    // Slashes become hyphens before the check, so "A/B/1" is looked up as "A-B-1". An empty name,
    // or one that still holds a refused character, returns without a request or an alert.
    std::string name = SearchTexts::replacingOccurrences(input, "/", "-");
    if (name.empty() || RefusedCharacters::containsAny(name, RefusedCharacters::objectName())) return;
    showLoading();
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->getObjectByName(
        name, cabType, objectType,
        [weak](const std::shared_ptr<ObjectRecord>& record, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            // The overlay and panel go before the code is looked at, so a refusal closes the panel
            // just as a found object does.
            self->answered();
            if (code != "0") {
                self->reportRefusal(code, message);
                return;
            }
            // A missing record and a record without an id both end as an empty id. The branches
            // below rely on this: once the id is not empty, record is known to be non-null.
            std::string id = record ? SiUtils::CheckNULLString(record->o_ID()).value_or("") : "";
            if (id.empty()) {
                self->showAlertBox(kObjectPanelNotice, kObjectNotFound);
            } else if (record->o_LatLng().size() >= kShortestObjectPosition) {
                if (auto owner = self->delegate()) owner->searchObjectResult(record);
            } else {
                self->showAlertBox(kObjectPanelNotice, kObjectPositionFailed);
            }
        },
        transportFailure(weak));
}

void SearchObjectOptionViewController::survayObject() {
    // Blanks are removed in the member itself, so "(10.7, 106.6)" becomes "(10.7,106.6)" for the
    // request and for the delegate, which receives the same text.
    mylocation_ = SearchTexts::removingCharacters(mylocation_, " ");
    getObjectSurveyByRadius(txtSearchBar_->text(), mylocation_, currentCableType());
}

void SearchObjectOptionViewController::getObjectSurveyByRadius(const std::string& radius, const std::string& latLng,
                                                               const std::string& cabType) {
    // The keystroke filter judges only the text before each change, so the finished number is
    // checked here. 500 passes; 501 returns without a request or an alert.
    if (TextNumbers::integerValue(radius) > kMaxRadius) return;
    if (latLng.empty()) {
        // No position fix yet: there is no centre to search around.
        showAlertBox(kObjectPanelNotice, kObjectPositionFailed);
        return;
    }
    showLoading();
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->getObjectSurveyByRadius(
        radius, latLng, cabType,
        [weak, latLng, radius](const std::optional<std::vector<std::shared_ptr<ObjectRecord>>>& list,
                               const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->answered();
            if (code != "0") {
                self->reportRefusal(code, message);
                return;
            }
            // The answer's own list, not a copy of it: it may hold a few
            // hundred thousand objects.
            static const std::vector<std::shared_ptr<ObjectRecord>> kNone;
            // Both operands are lvalues, so found is a plain reference; a temporary empty vector
            // in place of kNone would make this expression copy the whole list.
            const auto& found = list ? *list : kNone;
            if (found.empty()) self->showAlertBox(kObjectPanelNotice, kObjectNotFound);
            // An empty result is handed over too, after its alert, so the delegate learns that
            // this search found nothing. The list belongs to the answer, so a delegate that needs
            // it later has to keep its own copy.
            if (auto owner = self->delegate()) owner->searchObjectResultByRadius(found, latLng, radius);
        },
        transportFailure(weak));
}
