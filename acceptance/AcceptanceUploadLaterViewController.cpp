#include "acceptance/AcceptanceUploadLaterViewController.h"

#include "acceptance/AcceptanceUpload.h"
#include "foundation/controls/Submission.h"
#include "foundation/photos/UploadImageQueue.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/ShareFunctions.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/ui/UIApplication.h"

namespace {

std::string keptListText(const nlohmann::json& document, const char* key) {
    auto it = document.find(key);
    return it != document.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void AcceptanceUploadLaterViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    acceptanceUploadLaterTbl_ = std::make_shared<UITableView>(CGRectMake(0, 0, bounds.size.width, bounds.size.height - 100));
    acceptanceUploadLaterTbl_->setOutletName("acceptanceUploadLaterTbl");
    root->addSubview(acceptanceUploadLaterTbl_);
    setView(root);
}

void AcceptanceUploadLaterViewController::viewDidLoad() {
    BaseController::viewDidLoad();
    auto self = weakList().lock();
    acceptanceUploadLaterTbl_->registerNib(AcceptanceUploadLaterTableViewCell::kNibName,
                                           AcceptanceUploadLaterTableViewCell::kNibName);
    acceptanceUploadLaterTbl_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    acceptanceUploadLaterTbl_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    acceptanceUploadLaterTbl_->layer()->setCornerRadius(7);
    getItemAcceptanceFromCoreData();
}

void AcceptanceUploadLaterViewController::getItemAcceptanceFromCoreData() {
    dataFromSqlite_ = AcceptanceKeptCopies::rows();
    arrayAcceptanceUploadLater_.clear();
    for (const auto& row : dataFromSqlite_) arrayAcceptanceUploadLater_.push_back(AcceptanceKeptCopies::document(row));
    if (acceptanceUploadLaterTbl_) acceptanceUploadLaterTbl_->reloadData();
}

std::shared_ptr<UINavigationController> AcceptanceUploadLaterViewController::hostNavigation() {
    for (auto shown = view()->superview(); shown; shown = shown->superview())
        if (auto screen = shown->viewController())
            if (auto navigation = screen->navigationController()) return navigation;
    return nullptr;
}

NSInteger AcceptanceUploadLaterViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(arrayAcceptanceUploadLater_.size());
}

std::shared_ptr<UITableViewCell> AcceptanceUploadLaterViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<AcceptanceUploadLaterTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(AcceptanceUploadLaterTableViewCell::kNibName, indexPath));
    auto row = static_cast<size_t>(indexPath.row);
    if (!cell || row >= arrayAcceptanceUploadLater_.size()) return cell;
    cell->planCodeLbl()->setText(keptListText(arrayAcceptanceUploadLater_[row], "planCode"));
    cell->tdNameLbl()->setText(keptListText(arrayAcceptanceUploadLater_[row], "tdName"));
    return cell;
}

void AcceptanceUploadLaterViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                                  const NSIndexPath& indexPath) {
    auto row = static_cast<size_t>(indexPath.row);
    if (row >= dataFromSqlite_.size()) return;
    auto alert = UIAlertController::alertControllerWithTitle("Thông Báo", "Bạn muốn Xoá/ Huỷ/ Upload?",
                                                             UIAlertControllerStyleAlert);
    auto weak = weakList();
    alert->addAction(UIAlertAction::actionWithTitle("Xoá", UIAlertActionStyleDefault, [weak, row](auto) {
        if (auto self = weak.lock()) self->deleteAcceptance(row);
    }));
    alert->addAction(UIAlertAction::actionWithTitle("Upload", UIAlertActionStyleDefault, [weak, row](auto) {
        if (auto self = weak.lock()) self->startUploadLaterAcceptance(row);
    }));
    alert->addAction(UIAlertAction::actionWithTitle("Huỷ", UIAlertActionStyleDefault, nullptr));
    if (auto top = UIApplication::sharedApplication().topMostViewController()) top->presentViewController(alert, true);
}

void AcceptanceUploadLaterViewController::deleteAcceptance(size_t row) {
    if (row < dataFromSqlite_.size()) {
        if (auto current = AcceptanceKeptCopies::rowWithId(dataFromSqlite_[row].rowId()))
            AcceptanceKeptCopies::remove(*current);
    }
    getItemAcceptanceFromCoreData();
    chooseHeld([this] { ShareValues::initInput(ownClaim()); });
}

std::shared_ptr<UploadImageQueue> AcceptanceUploadLaterViewController::createUploadQueue() {
    static std::shared_ptr<UploadImageQueue> queue = std::make_shared<UploadImageQueue>();
    return queue;
}

void AcceptanceUploadLaterViewController::startUploadLaterAcceptance(size_t row) {
    if (row >= dataFromSqlite_.size()) return;
    // One submission from "Upload" to the answered outcome.
    auto submission = Submission::start(sharedAs<UIViewController>(), "kept point-set acceptance");
    if (!submission) return;
    if (!SiUtils::checkNetworkAvailable()) {
        // Nothing went: the stop is the upload's outcome.
        return submission.showOutcome(kErrorTitle, kNoNetworkMessage, kOk, Submission::Told::ownText());
    }
    auto weak = weakList();
    AcceptanceKeptUpload::Screen screen;
    screen.submission = submission;
    auto setLeft = [weak](bool enabled) {
        auto self = weak.lock();
        auto navigation = self ? self->hostNavigation() : nullptr;
        auto top = navigation ? navigation->topViewController() : nullptr;
        if (auto left = top ? top->navigationItem()->leftBarButtonItem() : nullptr) left->setEnabled(enabled);
    };
    screen.lock = [setLeft](bool locked) { setLeft(!locked); };
    screen.finished = [weak, setLeft](const std::string&) {
        setLeft(true);
        ShareFunctions::setIsRefeshAll(true);
        auto self = weak.lock();
        if (!self) {
            // The list is gone: the form is reset only when no other work claims it.
            ShareValues::initInput(nullptr);
            return;
        }
        self->chooseHeld([&self] { ShareValues::initInput(self->ownClaim()); });
        self->getItemAcceptanceFromCoreData();
    };
    screen.toRoot = [weak] {
        auto self = weak.lock();
        if (auto navigation = self ? self->hostNavigation() : nullptr) navigation->popToRootViewControllerAnimated(true);
    };
    // The kept copy fills the form: the person chose it here.
    chooseHeld([&] { AcceptanceKeptUpload::start(dataFromSqlite_[row].rowId(), createUploadQueue(), std::move(screen)); });
}
