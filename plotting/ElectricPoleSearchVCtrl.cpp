/*
 * Turns typed text into a list of matching models and hands the tapped one back. textDidChange
 * passes the text to searchBeforePoleCodeByText, whose answer replaces the source's list and
 * reloads the table. The source binds each model to a reused cell; a tap reads the model back from
 * that cell and sends it through didSelectedRow to the screen's delegate. latestText_ ties answers
 * to requests. The search kind has to be set before the view loads, because the titles are read
 * from it once, in viewDidLoad.
 */
#include "plotting/ElectricPoleSearchVCtrl.h"

#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/ProjectRecords.h"
#include "platform/graphics/UIImage.h"
#include "plotting/ElectricPoleProxy.h"

// ==== Row =====================================================================

ElectricPoleSearchCell::ElectricPoleSearchCell() : UITableViewCell(UITableViewCellStyleDefault, kIdentifier) {
    auto content = contentView();
    // The frames are fixed, not derived from the cell's width: the name spans x 10 to 310 and the
    // check image 320 to 340, so they do not overlap. The image's vertical middle, 15 + 10 = 25,
    // matches that of the 50-point label.
    lblName_ = std::make_shared<UILabel>(CGRectMake(10, 0, 300, 50));
    lblName_->setOutletName("lblName");
    content->addSubview(lblName_);
    separatorView_ = std::make_shared<UIView>(CGRectMake(15, 49, 290, 0.5));
    separatorView_->setOutletName("separatorView");
    content->addSubview(separatorView_);
    imageViewCheck_ = std::make_shared<UIImageView>(UIImage::imageNamed("ic_check"));
    imageViewCheck_->setFrame(CGRectMake(320, 15, 20, 20));
    imageViewCheck_->setOutletName("imageViewCheck");
    imageViewCheck_->setAccessibilityLabel("✓");
    imageViewCheck_->setHidden(true);
    content->addSubview(imageViewCheck_);
}

// Sets the check image and the accessory on both branches, because a reused cell may still show
// the previous row's state. A null entry gives an empty name. data_ is not touched here, so data()
// says nothing about a picker row.
void ElectricPoleSearchCell::setDataForObject(const std::shared_ptr<ProjectObjRecord>& entry, bool selected) {
    leading_ = 30;
    lblName_->setTextAlignment(NSTextAlignmentCenter);
    lblName_->setFont(UIFont::fontWithName("STHeitiSC-Light", 16));
    lblName_->setTextColor(UIColor::blackColor());
    lblName_->setAdjustsFontSizeToFitWidth(true);
    lblName_->setNumberOfLines(2);
    lblName_->setText(entry ? entry->p_Name() : std::string());
    imageViewCheck_->setHidden(!selected);
    setAccessoryType(selected ? UITableViewCellAccessoryCheckmark : UITableViewCellAccessoryNone);
}

void ElectricPoleSearchCell::bingdingData(const std::shared_ptr<ElectricPoleSearchModel>& model) {
    // The cell keeps the model because the source's tap handler takes the result from data(), not
    // from its own list.
    data_ = model;
    lblName_->setText(model ? model->name() : std::string());
    // Clears the marks that setDataForObject can set, so that a reused row does not come up as
    // selected.
    imageViewCheck_->setHidden(true);
    setAccessoryType(UITableViewCellAccessoryNone);
    leading_ = 10;
}

// ==== Result source ==============================================================

void ElectricPoleSearchSource::initWithTableView(const std::shared_ptr<UITableView>& table, List dataList) {
    cellIdentifier_ = ElectricPoleSearchCell::kIdentifier;
    table->registerCellClass<ElectricPoleSearchCell>(cellIdentifier_);
    tableView_ = table;
    dataList_ = std::move(dataList);
    // shared_from_this needs an existing shared_ptr owner, so this setup cannot move into the
    // constructor.
    auto self = shared_from_this();
    table->setDataSource(self);
    table->setDelegate(self);
    // Reloading comes last, once the list, the cell class and the data source that the table will
    // ask for are in place.
    table->reloadData();
}

NSInteger ElectricPoleSearchSource::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(dataList_.size());
}

std::shared_ptr<UITableViewCell> ElectricPoleSearchSource::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ElectricPoleSearchCell>(
        tableView->dequeueReusableCellWithIdentifier(cellIdentifier_, indexPath));
    if (!cell) return nullptr;
    size_t row = static_cast<size_t>(indexPath.row);
    // A row past the end of the list, possible if the list shrinks before the table reloads, gets
    // a null model: the cell shows no text and a tap on it is ignored.
    cell->bingdingData(row < dataList_.size() ? dataList_[row] : nullptr);
    return cell;
}

void ElectricPoleSearchSource::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                       const NSIndexPath& indexPath) {
    // Answers only for the table given to initWithTableView, since dataList_ describes that one
    // alone.
    if (tableView != tableView_) return;
    auto cell = std::dynamic_pointer_cast<ElectricPoleSearchCell>(tableView->cellForRowAtIndexPath(indexPath));
    auto delegate = delegate_.lock();
    // The delegate is held weakly and may be gone by now; the tap is then dropped.
    if (cell && delegate && cell->data()) delegate->didSelectedRow(cell->data());
}

// ==== The search screen ============================================================

ElectricPoleSearchVCtrl::ElectricPoleSearchVCtrl() : SearchOptionViewController("ElectricPoleSearchVCtrl") {}

// Indexed by electricSearchType_ in step with types(): kind 2 gives the third entry here and
// "TapDiem" there. A new kind needs an entry in both lists and a wider range in isValidType.
const std::vector<std::string>& ElectricPoleSearchVCtrl::names() {
    static const std::vector<std::string> list = {"Tìm kiếm mã Pop", "Tìm kiếm mã tủ cáp", "Tìm kiếm mã tập điểm",
                                                  "Tìm kiếm mã trụ nhập đài"};
    return list;
}

const std::vector<std::string>& ElectricPoleSearchVCtrl::types() {
    static const std::vector<std::string> list = {"Pop", "TuCap", "TapDiem", "TruNhapDai"};
    return list;
}

// The range check comes before the cast, since a negative kind would turn into a huge index.
std::string ElectricPoleSearchVCtrl::nameForType() const {
    return isValidType(electricSearchType_) ? names()[static_cast<size_t>(electricSearchType_)] : std::string();
}

std::string ElectricPoleSearchVCtrl::type() const {
    return isValidType(electricSearchType_) ? types()[static_cast<size_t>(electricSearchType_)] : std::string();
}

void ElectricPoleSearchVCtrl::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    // Starting at 50 and 100 narrower than the screen, the title keeps 50 points free on each
    // side; on a 320-point screen it spans 50 to 270, clear of the back button, which ends at 45.
    lblTitle_ = std::make_shared<UILabel>(CGRectMake(50, 20, bounds.size.width - 100, 30));
    lblTitle_->setOutletName("lblTitle");
    root->addSubview(lblTitle_);
    btnBack_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btnBack_->setFrame(CGRectMake(5, 20, 40, 30));
    btnBack_->setOutletName("btnBack");
    btnBack_->setImage(UIImage::imageNamed("ic_prev"));
    btnBack_->setAccessibilityLabel("Quay lại");
    // The screen owns the button, so a handler holding a strong pointer to the screen would keep
    // both alive in a cycle.
    std::weak_ptr<ElectricPoleSearchVCtrl> weak = sharedAs<ElectricPoleSearchVCtrl>();
    btnBack_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->btnBackTouchup();
        },
        UIControlEventTouchUpInside);
    root->addSubview(btnBack_);
    sbName_ = std::make_shared<CustomUISearchbar>(CGRectMake(0, 55, bounds.size.width, 49));
    sbName_->setOutletName("sbName");
    root->addSubview(sbName_);
    tblSearch_ = std::make_shared<UITableView>(CGRectMake(0, 105, bounds.size.width, bounds.size.height - 105),
                                               UITableViewStylePlain);
    tblSearch_->setOutletName("tblSearch");
    root->addSubview(tblSearch_);
    csTblBottom_ = std::make_shared<NSLayoutConstraint>(0);
    root->addConstraint(csTblBottom_);
    setView(root);
}

void ElectricPoleSearchVCtrl::viewDidLoad() {
    SearchOptionViewController::viewDidLoad();
    // The kind is read here once for the title, label and placeholder; a later
    // setElectricSearchType changes the type sent with searches but not these texts.
    setTitle(nameForType());
    lblTitle_->setText(nameForType());
    auto self = sharedAs<ElectricPoleSearchVCtrl>();
    sbName_->setDelegate(self);
    sbName_->setPlaceholder(nameForType());
    sbName_->setShowsCancelButton(true);
    sbName_->becomeFirstResponder();
    tblSource_ = std::make_shared<ElectricPoleSearchSource>();
    tblSource_->initWithTableView(tblSearch_, {});
    tblSource_->setDelegate(self);
    UISearchBar::setCancelButtonAppearanceTitle("Huỷ");
}

void ElectricPoleSearchVCtrl::endSearchEditing() {
    sbName_->resignFirstResponder();
    view()->endEditing(true);
    // Gives the table its full height back at once, without waiting for keyboardWillBeHidden.
    csTblBottom_->setConstant(0);
}

void ElectricPoleSearchVCtrl::viewWillAppear(bool animated) {
    // The panel base's appearance handling is left out on purpose.
    UIViewController::viewWillAppear(animated);
    registerForKeyboardNotifications();
}

void ElectricPoleSearchVCtrl::keyboardWasShown(const NSNotification& notification) {
    // Negative moves the table's bottom up: a 216-point keyboard gives -216, which keeps the last
    // rows reachable above it.
    csTblBottom_->setConstant(-keyboardSize(notification).height);
}

void ElectricPoleSearchVCtrl::keyboardWillBeHidden(const NSNotification&) { csTblBottom_->setConstant(0); }

void ElectricPoleSearchVCtrl::textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& searchText) {
    // Clearing the text closes the keyboard but does not skip the search: the empty text still
    // becomes latestText_, so late answers to the former text are dropped.
    if (searchText.empty()) endSearchEditing();
    searchBeforePoleCodeByText(searchText, type());
}

// Only ends the editing. The screen stays, and latestText_ is unchanged, so an answer still on its
// way is shown.
void ElectricPoleSearchVCtrl::searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>&) { endSearchEditing(); }

void ElectricPoleSearchVCtrl::searchBeforePoleCodeByText(const std::string& text, const std::string& type) {
    // Recorded before the network check, so that even with no connection an answer to an older
    // text no longer counts as current.
    latestText_ = text;
    if (!SiUtils::checkNetworkAvailable()) return;
    std::weak_ptr<ElectricPoleSearchVCtrl> weak = sharedAs<ElectricPoleSearchVCtrl>();
    // Answers may arrive out of order: only the one to the latest text
    // reaches the list.
    auto latest = [weak, text]() -> std::shared_ptr<ElectricPoleSearchVCtrl> {
        auto self = weak.lock();
        // The test compares texts, not requests: after "A", "AB", "A", the answer to "AB" is
        // dropped while either answer to "A" is accepted.
        return self && self->latestText_ == text ? self : nullptr;
    };
    ShareData::instance()->epProxy()->searchElectricByName(
        text, type,
        [latest](const std::optional<std::vector<std::shared_ptr<ElectricPoleSearchModel>>>& list,
                 const std::string& code, const std::string&) {
            auto self = latest();
            // A code other than "0" leaves the former results on show, whereas the error handler
            // below empties the list.
            if (!self || code != "0") return;
            // A successful answer without a list counts as no results. The list is replaced before
            // the reload, which reads its row count and cells from it.
            self->tblSource_->set_dataList(list.value_or(ElectricPoleSearchSource::List{}));
            self->tblSearch_->reloadData();
        },
        [latest](const NSError&) {
            auto self = latest();
            if (!self) return;
            self->tblSource_->set_dataList({});
            self->tblSearch_->reloadData();
        });
}

void ElectricPoleSearchVCtrl::didSelectedRow(const std::shared_ptr<ElectricPoleSearchModel>& item) {
    // The delegate gets the result together with the kind, which tells it the field to fill,
    // before the screen starts to leave.
    if (delegate_) delegate_->didSearchData(item, electricSearchType_);
    btnBackTouchup();
}

void ElectricPoleSearchVCtrl::btnBackTouchup() { SearchOptionViewController::leftButtonPressedBase(); }
