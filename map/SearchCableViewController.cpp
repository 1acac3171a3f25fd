/*
 * Searches cables in one of two modes, by name or by radius around mylocation_, and reports to the
 * delegate. The radio buttons set the mode and the cable type, which the suggestions and both
 * searches then use. Submitting goes through doneKeyboard and onSubmit, which picks the service
 * call for the mode; its answer is checked by code and either reaches the delegate or becomes an
 * alert. The bar carries two texts that must be kept in step: searchText, which the search button
 * tests, and text, which is submitted. Callbacks hold the panel weakly.
 */
#include "map/SearchCableViewController.h"

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/NSString.h"
#include "map/SearchTexts.h"
#include "foundation/utilities/SiUtils.h"
#include "map/ShareDataSearch.h"
#include "map/TextNumbers.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Foundation.h"

namespace {
constexpr const char* kNotice = "Thông Báo";
constexpr const char* kLostSession = "Mất session, vui lòng đăng nhập lại!";

// Characters that stop a name search: the service cannot take them in a
// path segment.
const char* const kRefused[] = {"?", "=", "˜", "`", "!", "#", "ˆ", "*", "(", ")", "+",
                                "{", "}", "[", "]", "|", "&", "$"};

}  // namespace

SearchCableViewController::SearchCableViewController() : SearchOptionViewController("SearchCableViewController") {}

std::weak_ptr<SearchCableViewController> SearchCableViewController::weakSelf() {
    return sharedAs<SearchCableViewController>();
}

std::shared_ptr<RadioButton> SearchCableViewController::typeButtonOf(const std::string& code) const {
    return SearchPanelLayout::cableTypeButton(views_, code);
}

void SearchCableViewController::loadView() {
    auto weak = weakSelf();
    // Wraps a member function as a callback for the layout builder. The panel keeps the views and
    // they keep the callback, so it holds the panel weakly to avoid a cycle.
    auto on = [weak](void (SearchCableViewController::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    auto views = SearchPanelLayout::build({"btn_searchCable", "btn_searchRadius",
                                   {"btn_ADSL", "btn_FTTH", "btn_PON", "btn_CAPNGAM"},
                                   "txt_SearcCablehBar", "btn_Search", "btn_Cancel"},
                                  on(&SearchCableViewController::onRadioBtn),
                                  on(&SearchCableViewController::onRadioBtnCableType),
                                  on(&SearchCableViewController::onButtonSearch),
                                  on(&SearchCableViewController::onButtonCancel));
    // Kept whole because typeButtonOf, the styling and the type selection work on the full set.
    // The members below point to the same controls.
    views_ = views;
    setView(views.root);
    btn_searchCable_ = views.byName;
    btn_searchRadius_ = views.byRadius;
    // The indexes follow the order of the four outlet names passed to build above. Reordering one
    // list without the other would bind a button to the wrong member.
    btn_ADSL_ = views.cableTypes[0];
    btn_FTTH_ = views.cableTypes[1];
    btn_PON_ = views.cableTypes[2];
    btn_CAPNGAM_ = views.cableTypes[3];
    txt_SearcCablehBar_ = views.searchBar;
    btn_Search_ = views.searchButton;
    btn_Cancel_ = views.cancelButton;
}

void SearchCableViewController::viewDidLoad() {
    SearchOptionViewController::viewDidLoad();
    txt_SearcCablehBar_->setDelegate(std::static_pointer_cast<UISearchBarDelegate>(sharedAs<SearchCableViewController>()));
    setCurrentObjectType("cable");
    layoutView();
    // Runs before createTableView below, which is why dismiss tests tableView() before hiding it.
    dismiss();
    SearchPanelLayout::style(views_);
    CGRect bar = txt_SearcCablehBar_->frame();
    createTableView(CGRectMake(bar.origin.x, bar.origin.y + bar.size.height, view()->frame().size.width, 250));
    // Starts hidden; only an answer with names opens it.
    tableView()->setHidden(true);
    // These two calls take the first mode and cable type from the buttons' state, so the panel's
    // fields agree with what is shown before any tap.
    returnSearchType();
    returnCurrentCableType();
}

void SearchCableViewController::menuStateEventOccurred(const NSNotification&) { view()->endEditing(true); }

// ---------------------------------------------------------------------------
// Mode and type

void SearchCableViewController::onRadioBtn() { returnSearchType(); }

void SearchCableViewController::onRadioBtnCableType() { returnCurrentCableType(); }

void SearchCableViewController::returnSearchType() {
    auto selected = btn_searchCable_->selectedButton();
    // The selected button is asked of one radio button but may be its partner. If it is neither,
    // the mode stays as it was, yet the bar is still cleared below.
    if (selected == btn_searchRadius_) {
        currentSearchType_ = kRadiusMode;
        VeveHelper::changeTextColorSearchBar(txt_SearcCablehBar_, "Nhập bán kính ( <= 500 m)");
        // Suggestions belong to names, so an open list is closed on the way into radius mode. The
        // other branch needs no such step, as textDidChange opens none in radius mode.
        hiddenTableObjectName(true);
        txt_SearcCablehBar_->setKeyboardType(UIKeyboardTypeNumberPad);
    } else if (selected == btn_searchCable_) {
        currentSearchType_ = kNameMode;
        VeveHelper::changeTextColorSearchBar(txt_SearcCablehBar_, "Nhập tên đối tượng");
        txt_SearcCablehBar_->setKeyboardType(UIKeyboardTypeDefault);
    }
    // Both texts are emptied, since a name makes no radius and a radius no name. With searchText
    // empty, the search button does nothing until something is entered.
    txt_SearcCablehBar_->setText("");
    txt_SearcCablehBar_->setSearchText("");
}

void SearchCableViewController::returnCurrentCableType() {
    // The fallback when no type button is selected. In that case the early return leaves the value
    // saved in ShareDataSearch untouched; only a real selection is written there.
    setCurrentCableType("2");
    auto code = SearchPanelLayout::selectedCableType(views_);
    if (!code) return;
    setCurrentCableType(*code);
    ShareDataSearch::instance()->setSavecabletype(*code);
}

void SearchCableViewController::needEnableButtonsObject(bool enable) {
    for (auto& button : {btn_ADSL_, btn_FTTH_, btn_PON_, btn_CAPNGAM_}) button->setEnabled(enable);
}

// ---------------------------------------------------------------------------
// Typing and suggestions

bool SearchCableViewController::shouldChangeTextInRange(const std::shared_ptr<UISearchBar>& searchBar, NSRange,
                                                        const std::string& replacement) {
    // In name mode each edit is accepted. In radius mode the current text and the replacement are
    // judged together before the bar changes.
    return !radiusMode() || SearchPanelLayout::radiusKeystrokeAllowed(searchBar->text(), replacement);
}

void SearchCableViewController::textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& text) {
    // The bar keeps what was typed, as it keeps a chosen suggestion: the
    // search button searches it.
    txt_SearcCablehBar_->setSearchText(text);
    // Names are looked up from three UTF-16 units on. Counting bytes would differ for accented
    // letters: a precomposed "cá" is three bytes in UTF-8 but two units, so it only closes the
    // list, while "cáp" sends a request.
    if (radiusMode() || UTF16::length(text) <= 2) {
        hiddenTableObjectName(true);
        return;
    }
    auto weak = weakSelf();
    getNameList(text, currentCableType(), "cable", [weak](std::vector<std::string> names) {
        auto self = weak.lock();
        if (!self) return;
        self->hiddenTableObjectName(false);
        // Read before the next statement moves the names away; afterwards `names` could no longer
        // be relied on to tell whether the answer was empty.
        bool none = names.empty();
        self->setObjectNameList(std::move(names));
        self->tableView()->reloadData();
        // Closed last, so the old suggestions are replaced even when the new answer has none.
        if (none) self->hiddenTableObjectName(true);
    });
}

CGFloat SearchCableViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {
    return kSuggestionRowHeight;
}

CGFloat SearchCableViewController::heightForFooterInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    // A tiny positive height instead of 0, which a grouped UITableView may take as a request for
    // its default footer height.
    return 0.001;
}

void SearchCableViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                        const NSIndexPath& indexPath) {
    hiddenTableObjectName(true);
    auto row = static_cast<size_t>(indexPath.row);
    if (indexPath.row < 0 || row >= objectNameList().size()) return;
    // A copy, so the name stays valid while the bar is being updated, whatever happens to the list
    // meanwhile.
    const std::string name = objectNameList()[row];
    // Sets both texts: searchText lets the search button through, text is what onSubmit sends. The
    // search itself still waits for a button or key.
    txt_SearcCablehBar_->setSearchText(name);
    txt_SearcCablehBar_->setText(name);
}

// ---------------------------------------------------------------------------
// Buttons and keys

void SearchCableViewController::onButtonSearch() {
    // Only this button requires a non-empty searchText. The keyboard's search key goes straight to
    // doneKeyboard, where an empty name is dropped later and an empty radius is sent as "0".
    if (!txt_SearcCablehBar_->searchText().empty()) doneKeyboard();
}

void SearchCableViewController::onButtonCancel() {
    view()->endEditing(true);
    dismiss();
}

void SearchCableViewController::searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>&) { doneKeyboard(); }

void SearchCableViewController::searchBarResultsListButtonClicked(const std::shared_ptr<UISearchBar>&) {
    doneKeyboard();
}

void SearchCableViewController::doneKeyboard() {
    onSubmit();
    cancelKeyboard();
}

void SearchCableViewController::cancelKeyboard() { txt_SearcCablehBar_->resignFirstResponder(); }

void SearchCableViewController::dismiss() {
    view()->endEditing(true);
    if (tableView()) tableView()->setHidden(true);
    view()->removeFromSuperview();
}

// First step of handling a service answer: ends the loading display and removes the panel, so that
// alerts and the owner's reaction come after it has left the screen.
void SearchCableViewController::answered() {
    stopLoading();
    dismiss();
}

void SearchCableViewController::reportRefusal(const std::string& code, const std::string& message) {
    // Code "3" leads to the sign-in prompt and replaces the service's message with a fixed one;
    // other codes show the message they came with.
    if (code == "3") showAlertBoxLostSession(kNotice, kLostSession);
    else showAlertMessage(message, code);
}

void SearchCableViewController::showAlertBoxLostSession(const std::string& title, const std::string& message) {
    SearchPanelLayout::showSignInPrompt(title, message);
}

// ---------------------------------------------------------------------------
// Searches

void SearchCableViewController::onSubmit() {
    if (radiusMode()) {
        // Spaces are removed from the position text: "(1.5, 2.5)" is sent as "(1.5,2.5)". An empty
        // position stays empty and is caught by the called method.
        GetCablineSurveybyRadius(txt_SearcCablehBar_->text(), SearchTexts::removingCharacters(mylocation_, " "), currentCableType());
        return;
    }
    // The visible text is used when the bar has a text field; otherwise the stored cableName()
    // stands in.
    std::string name = txt_SearcCablehBar_->getTextField() ? txt_SearcCablehBar_->text() : cableName();
    getCableResult(name, currentCableType());
}

void SearchCableViewController::getCableResult(const std::string& input, const std::string& cabType) {
    // Rewrites separators before the character check: "A/B=>C" becomes "A@B@@C". The order
    // matters, because "=" is on the refused list and "=>" would stop the search if it were still
    // there. A lone "=" does stop it.
    std::string name = SearchTexts::replacingOccurrences(SearchTexts::replacingOccurrences(input, "/", "@"), "=>", "@@");
    if (name.empty()) return;
    // The entries are strings, not single chars, because "˜" and "ˆ" take more than one byte in
    // UTF-8. A match ends the search without an alert.
    for (const char* refused : kRefused)
        if (name.find(refused) != std::string::npos) return;
    // Checked after the text, so the connection alert appears only for a name that would otherwise
    // be sent.
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox("Có lỗi xảy ra", "Vui lòng kiểm tra kết nối mạng và thử lại");
        return;
    }
    showLoading();
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->GetSearchCableInfo(
        name, cabType,
        [weak](const std::shared_ptr<CableLineRecord>& record, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->answered();
            if (code == "0") {
                // A missing record, an empty id and the id "0" all count as not found, even though
                // the answer's code reports success.
                std::string id = record ? record->c_CableID() : "";
                if (id.empty() || id == "0") {
                    self->showAlertBox(kNotice, "Không tìm thấy đối tượng!");
                } else if (auto owner = self->delegate()) {
                    // Reached only with a record whose id is usable, so the owner gets no null
                    // pointer from here. If the owner is gone, the result is dropped.
                    owner->searchCableResult(record);
                }
            } else {
                self->reportRefusal(code, message);
            }
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->answered();
            self->handlerError(error);
        });
}

void SearchCableViewController::GetCablineSurveybyRadius(const std::string& radius, const std::string& latlng,
                                                         const std::string& cabType) {
    // A radius equal to kMaxRadius is accepted; a larger one ends here without an alert and leaves
    // the panel open.
    if (TextNumbers::integerValue(radius) > kMaxRadius) return;
    if (latlng.empty()) {
        // No position fix yet: there is no centre to search around.
        showAlertBox(kNotice, "Có lỗi trong quá trình định vị. Vui lòng thử lại!");
        return;
    }
    // The service gets "0" for an empty field, and the same value goes to the owner with the
    // results.
    std::string sent = radius.empty() ? "0" : radius;
    showLoading();
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->GetCablineSurveyByRadius2(
        sent, latlng, cabType,
        [weak, latlng, sent](const std::optional<std::vector<std::shared_ptr<CableLineRecord>>>& list,
                             const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->answered();
            if (code == "0") {
                // The list can be absent as well as empty; both lead to the alert, and the owner
                // is called only with at least one cable.
                if (list && !list->empty()) {
                    if (auto owner = self->delegate()) owner->searchCabbleResultByRadius(*list, latlng, sent);
                } else {
                    VeveHelper::showAlertVCtrlYesNo(nullptr, kNotice, "Không tìm thấy cáp!", "Đồng ý");
                }
            } else {
                self->reportRefusal(code, message);
            }
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            // Only the loading display ends here. The panel stays with its radius, whereas a
            // failed name search removes it through answered().
            self->stopLoading();
            self->handlerError(error);
        });
}

void SearchCableViewController::getCableHaTang(const std::string& cableId, const std::string& cabType) {
    showLoading();
    auto weak = weakSelf();
    // Success and failure end alike, so both callbacks share this closure: it stops the loading
    // display and removes the panel, if that still exists.
    auto done = [weak] {
        if (auto self = weak.lock()) self->answered();
    };
    ShareData::instance()->objectProxy()->getCableHatangInfo(
        cableId, cabType,
        [done](const std::shared_ptr<CableHaTangRecord>&, const std::string&, const std::string&) { done(); },
        [done](const NSError&) { done(); });
}
