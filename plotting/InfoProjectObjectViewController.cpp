/*
 * Shows one titled list of records and passes the tapped one on. The list name set beforehand
 * picks everything: the title in viewDidLoad, the client call in load, and the getter and setter
 * of the shared pole record through the PoleChoices table. The region list stands outside that
 * table and has its own title and request. The answer comes back asynchronously, first fixing the
 * current choice and then filling the table, so the tick is right on the first draw. Name and exit
 * handler have to be set before the view loads, because viewDidLoad starts the request.
 */
#include "plotting/InfoProjectObjectViewController.h"

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "map/SearchOptionViewController.h"
#include "plotting/ElectricPoleInfoProxy.h"
#include "plotting/ElectricPoleProxy.h"
#include "plotting/PoleChoices.h"

namespace {
constexpr const char* kRegionList = "regionList";
}  // namespace

InfoProjectObjectViewController::InfoProjectObjectViewController()
    : UIViewController("InfoProjectObjectViewController") {}

void InfoProjectObjectViewController::loadView() {
    CGSize size = SiUtils::getScreenFrameSize();
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, size.width * 0.7, size.height * 0.8));
    root->setBackgroundColor(UIColor::whiteColor());
    lblTitle_ = std::make_shared<UILabel>(CGRectMake(10, 5, size.width * 0.7 - 20, 30));
    lblTitle_->setOutletName("lblTitle");
    lblTitle_->setText("Danh sách");
    root->addSubview(lblTitle_);
    tbProObjListView_ = std::make_shared<UITableView>(CGRectMake(0, 40, size.width * 0.7, size.height * 0.8 - 90),
                                                      UITableViewStylePlain);
    tbProObjListView_->setOutletName("tbProObjListView");
    root->addSubview(tbProObjListView_);
    btnCancel_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btnCancel_->setFrame(CGRectMake(10, size.height * 0.8 - 45, size.width * 0.7 - 20, 40));
    btnCancel_->setOutletName("btnCancel");
    btnCancel_->setTitle("Huỷ");
    // The screen owns the button and the button keeps this closure, so a strong pointer here would
    // form a cycle and the screen would never be freed.
    std::weak_ptr<InfoProjectObjectViewController> weak = sharedAs<InfoProjectObjectViewController>();
    btnCancel_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->btnCancel_touchUpInside();
        },
        UIControlEventTouchUpInside);
    root->addSubview(btnCancel_);
    setView(root);
}

void InfoProjectObjectViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto self = sharedAs<InfoProjectObjectViewController>();
    tbProObjListView_->registerCellClass<UITableViewCell>(kCellIdentifier);
    tbProObjListView_->setDataSource(self);
    tbProObjListView_->setDelegate(self);
    arrObjList_.clear();
    if (actionType_ == kRegionList) {
        lblTitle_->setText("Danh sách vùng miền");
    } else if (auto choice = PoleChoices::indexOf(actionType_)) {
        lblTitle_->setText(PoleChoices::all()[*choice].listTitle);
    } else {
        // A name that is neither the region list nor in the table keeps the plain title from
        // loadView and starts no request.
        return;
    }
    load();
}

void InfoProjectObjectViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    CGSize size = SiUtils::getScreenFrameSize();
    auto nav = navigationController();
    CGFloat bar = nav ? nav->navigationBar()->frame().size.height : 0;
    CGFloat screenHeight = UIScreen::mainScreen().bounds().size.height;
    // Screens 812 or 896 points high get 20 points more above the popup. With a bar of 44 the top
    // is 44 + 80 = 124 there and 44 + 60 = 104 elsewhere; without a navigation controller the bar
    // counts as 0.
    CGFloat top = bar + (screenHeight == 812 || screenHeight == 896 ? 80 : 60);
    // The size repeats the one in loadView, because the subviews were placed for it; 0.15 + 0.7 +
    // 0.15 of the width centres the popup.
    view()->setFrame(CGRectMake(size.width * 0.15, top, size.width * 0.7, size.height * 0.8));
}

void InfoProjectObjectViewController::load() {
    // Offline, the user gets an alert and the list stays empty; there is no later retry from here.
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox("Có lỗi xảy ra", "Vui lòng kiểm tra kết nối mạng và thử lại", 0);
        return;
    }
    auto choice = PoleChoices::indexOf(actionType_);
    auto client = ShareData::instance()->epProxy();
    std::weak_ptr<InfoProjectObjectViewController> weak = sharedAs<InfoProjectObjectViewController>();
    auto done = [weak, choice](const std::optional<std::vector<std::shared_ptr<ProjectObjRecord>>>& list,
                               const std::string& code, const std::string& message) {
        // The popup may be closed while the request runs; the answer is then dropped.
        auto self = weak.lock();
        if (!self) return;
        self->hideMBProcess();
        if (code != "0") {
            self->tbProObjListView_->emtyDataWithMessage(message.empty() ? kEmptyMessage : message);
            return;
        }
        if (choice) {
            // The choice is read when the answer arrives, not when the request starts, and before
            // show reloads the table, since the cells compare against it.
            auto record = ShareData::instance()->epInfoProxy()->epInfoRecord();
            self->currentChoice_ = ((*record).*PoleChoices::all()[*choice].selected)();
        }
        self->show(list.value_or(std::vector<std::shared_ptr<ProjectObjRecord>>{}));
    };
    auto failed = [weak](const NSError& error) {
        auto self = weak.lock();
        if (!self) return;
        self->hideMBProcess();
        self->tbProObjListView_->emtyDataWithMessage(SearchOptionViewController::failureText(error));
    };
    // The overlay goes up before the request so that an answer has a hud_ to take down, however
    // soon it comes.
    showMBProcess();
    if (choice)
        ((*client).*PoleChoices::all()[*choice].load)(done, failed);
    else
        client->getRegionByUser(done, failed);
}

void InfoProjectObjectViewController::show(const std::vector<std::shared_ptr<ProjectObjRecord>>& list) {
    arrObjList_ = list;
    tbProObjListView_->setBackgroundView(nullptr);
    if (arrObjList_.empty()) tbProObjListView_->emtyDataWithMessage(kEmptyMessage);
    tbProObjListView_->reloadData();
}

void InfoProjectObjectViewController::btnCancel_touchUpInside() {
    // The empty list name is what tells a cancel from a pick; the pole record is left untouched.
    if (exitInfoProjectObjectVC_handler_) exitInfoProjectObjectVC_handler_("", "", "");
}

void InfoProjectObjectViewController::showMBProcess() {
    hud_ = ProgressHUD::showHUDAddedTo(view(), true);
    hud_->setLabelText("Loading");
}

void InfoProjectObjectViewController::hideMBProcess() {
    if (hud_) hud_->hide(true);
    // Dropping the pointer turns a further call into a no-op.
    hud_.reset();
}

void InfoProjectObjectViewController::showAlertBox(const std::string& title, const std::string& message, long) {
    VeveHelper::showAlertVCtrlYesNo(nullptr, title, message, "OK");
}

NSInteger InfoProjectObjectViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(arrObjList_.size());
}

std::shared_ptr<UITableViewCell> InfoProjectObjectViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath);
    if (!cell) return nullptr;
    size_t row = static_cast<size_t>(indexPath.row);
    // A row beyond the list, or a null record, gives a blank cell instead of an out-of-range read.
    auto entry = row < arrObjList_.size() ? arrObjList_[row] : nullptr;
    cell->textLabel()->setText(entry ? entry->p_Name() : std::string());
    cell->textLabel()->setTextAlignment(NSTextAlignmentCenter);
    cell->textLabel()->setFont(UIFont::fontWithName("STHeitiSC-Light", 13));
    // Ids are compared, not names or pointers, as the list holds freshly loaded records. An empty
    // id never earns a tick: "12" against "12" is marked, "" against "" is not.
    bool chosen = entry && currentChoice_ && !entry->p_ID().empty() && entry->p_ID() == currentChoice_->p_ID();
    cell->setAccessoryType(chosen ? UITableViewCellAccessoryCheckmark : UITableViewCellAccessoryNone);
    return cell;
}

void InfoProjectObjectViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                              const NSIndexPath& indexPath) {
    size_t row = static_cast<size_t>(indexPath.row);
    if (row >= arrObjList_.size() || !arrObjList_[row]) return;
    // A copy of the pointer, so the record outlives any change the handler makes to the list.
    auto entry = arrObjList_[row];
    if (auto choice = PoleChoices::indexOf(actionType_)) {
        // The record is updated before the handler runs, so a handler that reads it back already
        // finds the new choice.
        currentChoice_ = entry;
        auto record = ShareData::instance()->epInfoProxy()->epInfoRecord();
        ((*record).*PoleChoices::all()[*choice].setSelected)(entry);
    }
    // The handler may close and drop this screen.
    auto keep = shared_from_this();
    if (exitInfoProjectObjectVC_handler_) exitInfoProjectObjectVC_handler_(actionType_, entry->p_ID(), entry->p_Name());
}
