#include "map/SearchCableViewController.h"

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "map/ShareDataSearch.h"
#include "map/TextNumbers.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Foundation.h"

namespace {
constexpr const char* kNotice = "Thông Báo";
constexpr const char* kLostSession = "Mất session, vui lòng đăng nhập lại!";

struct TypeButton {
    const char* outlet;
    const char* title;
    const char* code;
};
constexpr TypeButton kTypeButtons[] = {
    {"btn_ADSL", "ADSL", "0"},
    {"btn_FTTH", "FTTH", "1"},
    {"btn_PON", "PON", "2"},
    {"btn_CAPNGAM", "Cáp ngầm", "4"},
};

// Characters that stop a name search: the service cannot take them in a
// path segment.
const char* const kRefused[] = {"?", "=", "˜", "`", "!", "#", "ˆ", "*", "(", ")", "+",
                                "{", "}", "[", "]", "|", "&", "$"};

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string withoutBlanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}
}  // namespace

SearchCableViewController::SearchCableViewController() : SearchOptionViewController("SearchCableViewController") {}

std::weak_ptr<SearchCableViewController> SearchCableViewController::weakSelf() {
    return sharedAs<SearchCableViewController>();
}

std::shared_ptr<RadioButton> SearchCableViewController::typeButtonOf(const std::string& code) const {
    const std::shared_ptr<RadioButton>* buttons[] = {&btn_ADSL_, &btn_FTTH_, &btn_PON_, &btn_CAPNGAM_};
    for (size_t i = 0; i < std::size(kTypeButtons); ++i)
        if (code == kTypeButtons[i].code) return *buttons[i];
    return nullptr;
}

void SearchCableViewController::loadView() {
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, kCollapsedHeight));
    root->setBackgroundColor(UIColor::whiteColor());
    auto weak = weakSelf();
    auto on = [weak](void (SearchCableViewController::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    auto radio = [&](const char* outlet, const char* title, const CGRect& frame, void (SearchCableViewController::*action)()) {
        auto button = RadioButton::radioButton();
        button->setFrame(frame);
        button->setTitle(title);
        button->setOutletName(outlet);
        button->addTarget(on(action), UIControlEventTouchUpInside);
        root->addSubview(button);
        return button;
    };
    btn_searchCable_ = radio("btn_searchCable", "Tìm theo tên", CGRectMake(10, 4, 150, 28), &SearchCableViewController::onRadioBtn);
    btn_searchRadius_ =
        radio("btn_searchRadius", "Tìm theo bán kính", CGRectMake(170, 4, 180, 28), &SearchCableViewController::onRadioBtn);
    RadioButton::group({btn_searchCable_, btn_searchRadius_});

    std::shared_ptr<RadioButton>* types[] = {&btn_ADSL_, &btn_FTTH_, &btn_PON_, &btn_CAPNGAM_};
    CGFloat typeWidth = (width - 20) / 4;
    for (size_t i = 0; i < std::size(kTypeButtons); ++i) {
        *types[i] = radio(kTypeButtons[i].outlet, kTypeButtons[i].title,
                          CGRectMake(10 + typeWidth * static_cast<CGFloat>(i), 38, typeWidth - 6, 30),
                          &SearchCableViewController::onRadioBtnCableType);
    }
    RadioButton::group({btn_ADSL_, btn_FTTH_, btn_PON_, btn_CAPNGAM_});

    txt_SearcCablehBar_ = std::make_shared<CustomUISearchbar>(CGRectMake(0, 74, width - 150, 50));
    txt_SearcCablehBar_->setOutletName("txt_SearcCablehBar");
    root->addSubview(txt_SearcCablehBar_);
    btn_Search_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btn_Search_->setFrame(CGRectMake(width - 145, 82, 65, 34));
    btn_Search_->setTitle("Tìm kiếm");
    btn_Search_->setOutletName("btn_Search");
    btn_Search_->addTarget(on(&SearchCableViewController::onButtonSearch), UIControlEventTouchUpInside);
    root->addSubview(btn_Search_);
    btn_Cancel_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btn_Cancel_->setFrame(CGRectMake(width - 75, 82, 65, 34));
    btn_Cancel_->setTitle("Huỷ");
    btn_Cancel_->setOutletName("btn_Cancel");
    btn_Cancel_->addTarget(on(&SearchCableViewController::onButtonCancel), UIControlEventTouchUpInside);
    root->addSubview(btn_Cancel_);
    setView(root);
}

void SearchCableViewController::viewDidLoad() {
    SearchOptionViewController::viewDidLoad();
    txt_SearcCablehBar_->setDelegate(std::static_pointer_cast<UISearchBarDelegate>(sharedAs<SearchCableViewController>()));
    setCurrentObjectType("cable");
    layoutView();
    for (auto& button : {btn_ADSL_, btn_FTTH_, btn_PON_, btn_CAPNGAM_}) button->layer()->setCornerRadius(15);
    dismiss();
    btn_Cancel_->setBackgroundColor(UIColor::colorWithWhite(2.0 / 3, 0.7));
    btn_Search_->setBackgroundColor(UIColor::colorWithRed(23 / 255.0, 125 / 255.0, 1, 1));
    for (auto& button : {btn_Cancel_, btn_Search_}) {
        button->layer()->setCornerRadius(8);
        button->layer()->setBorderWidth(1);
        button->layer()->setBorderColor(UIColor::lightTextColor());
    }
    CGRect bar = txt_SearcCablehBar_->frame();
    createTableView(CGRectMake(bar.origin.x, bar.origin.y + bar.size.height, view()->frame().size.width, 250));
    tableView()->setHidden(true);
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
    if (selected == btn_searchRadius_) {
        currentSearchType_ = kRadiusMode;
        VeveHelper::changeTextColorSearchBar(txt_SearcCablehBar_, "Nhập bán kính ( <= 500 m)");
        hiddenTableObjectName(true);
        txt_SearcCablehBar_->setKeyboardType(UIKeyboardTypeNumberPad);
    } else if (selected == btn_searchCable_) {
        currentSearchType_ = kNameMode;
        VeveHelper::changeTextColorSearchBar(txt_SearcCablehBar_, "Nhập tên đối tượng");
        txt_SearcCablehBar_->setKeyboardType(UIKeyboardTypeDefault);
    }
    txt_SearcCablehBar_->setText("");
    txt_SearcCablehBar_->setSearchText("");
}

void SearchCableViewController::returnCurrentCableType() {
    setCurrentCableType("2");
    auto selected = btn_ADSL_->selectedButton();
    if (!selected) return;
    const std::shared_ptr<RadioButton>* buttons[] = {&btn_ADSL_, &btn_FTTH_, &btn_PON_, &btn_CAPNGAM_};
    for (size_t i = 0; i < std::size(kTypeButtons); ++i) {
        if (*buttons[i] != selected) continue;
        setCurrentCableType(kTypeButtons[i].code);
        ShareDataSearch::instance()->setSavecabletype(kTypeButtons[i].code);
    }
}

void SearchCableViewController::needEnableButtonsObject(bool enable) {
    for (auto& button : {btn_ADSL_, btn_FTTH_, btn_PON_, btn_CAPNGAM_}) button->setEnabled(enable);
}

// ---------------------------------------------------------------------------
// Typing and suggestions

bool SearchCableViewController::shouldChangeTextInRange(const std::shared_ptr<UISearchBar>& searchBar, NSRange,
                                                        const std::string& replacement) {
    if (!radiusMode() || replacement.empty()) return true;
    int64_t value = TextNumbers::integerValue(searchBar->text());
    if (value < 0 || value > kMaxRadius / 10) return false;
    if (value < kMaxRadius / 10) return true;
    // At 50 only a 0 may follow, which makes 500.
    return TextNumbers::integerValue(replacement) <= 0;
}

void SearchCableViewController::textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& text) {
    // The bar keeps what was typed, as it keeps a chosen suggestion: the
    // search button searches it.
    txt_SearcCablehBar_->setSearchText(text);
    if (radiusMode() || UTF16::length(text) <= 2) {
        hiddenTableObjectName(true);
        return;
    }
    auto weak = weakSelf();
    getNameList(text, currentCableType(), "cable", [weak](const std::vector<std::string>& names) {
        auto self = weak.lock();
        if (!self) return;
        self->hiddenTableObjectName(false);
        self->setObjectNameList(names);
        self->tableView()->reloadData();
        if (names.empty()) self->hiddenTableObjectName(true);
    });
}

CGFloat SearchCableViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {
    return kSuggestionRowHeight;
}

CGFloat SearchCableViewController::heightForFooterInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return 0.001;
}

void SearchCableViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                        const NSIndexPath& indexPath) {
    hiddenTableObjectName(true);
    auto row = static_cast<size_t>(indexPath.row);
    if (indexPath.row < 0 || row >= objectNameList().size()) return;
    const std::string name = objectNameList()[row];
    txt_SearcCablehBar_->setSearchText(name);
    txt_SearcCablehBar_->setText(name);
}

// ---------------------------------------------------------------------------
// Buttons and keys

void SearchCableViewController::onButtonSearch() {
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

void SearchCableViewController::answered() {
    stopLoading();
    dismiss();
}

void SearchCableViewController::reportRefusal(const std::string& code, const std::string& message) {
    if (code == "3") showAlertBoxLostSession(kNotice, kLostSession);
    else showAlertMessage(message, code);
}

void SearchCableViewController::showAlertBoxLostSession(const std::string& title, const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(
        nullptr, title, message, "Đăng nhập",
        [] {
            auto signIn = ScreenFactory::instantiateViewControllerWithIdentifier("MainStoryboard", "LoginViewController");
            auto top = UIApplication::sharedApplication().topMostViewController();
            if (signIn && top) top->presentViewController(signIn, true);
        },
        std::string("Cancel"));
}

// ---------------------------------------------------------------------------
// Searches

void SearchCableViewController::onSubmit() {
    if (radiusMode()) {
        GetCablineSurveybyRadius(txt_SearcCablehBar_->text(), withoutBlanks(mylocation_), currentCableType());
        return;
    }
    std::string name = txt_SearcCablehBar_->getTextField() ? txt_SearcCablehBar_->text() : cableName();
    getCableResult(name, currentCableType());
}

void SearchCableViewController::getCableResult(const std::string& input, const std::string& cabType) {
    std::string name = replaceAll(replaceAll(input, "/", "@"), "=>", "@@");
    if (name.empty()) return;
    for (const char* refused : kRefused)
        if (name.find(refused) != std::string::npos) return;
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
                std::string id = record ? record->c_CableID() : "";
                if (id.empty() || id == "0") {
                    self->showAlertBox(kNotice, "Không tìm thấy đối tượng!");
                } else if (auto owner = self->delegate()) {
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
    if (TextNumbers::integerValue(radius) > kMaxRadius) return;
    if (latlng.empty()) {
        // No position fix yet: there is no centre to search around.
        showAlertBox(kNotice, "Có lỗi trong quá trình định vị. Vui lòng thử lại!");
        return;
    }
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
            self->stopLoading();
            self->handlerError(error);
        });
}

void SearchCableViewController::getCableHaTang(const std::string& cableId, const std::string& cabType) {
    showLoading();
    auto weak = weakSelf();
    auto done = [weak] {
        if (auto self = weak.lock()) self->answered();
    };
    ShareData::instance()->objectProxy()->getCableHatangInfo(
        cableId, cabType,
        [done](const std::shared_ptr<CableHaTangRecord>&, const std::string&, const std::string&) { done(); },
        [done](const NSError&) { done(); });
}
