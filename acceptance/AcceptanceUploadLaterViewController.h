// The acceptances kept on the device for a later upload (nib
// "AcceptanceUploadLaterViewController"), the second page of the point-set
// acceptance home. A row offers "Xoá", "Upload" and "Huỷ"; an upload sends
// the kept copy's photographs and then the acceptance, and the row goes
// once the service answers "0".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "acceptance/AcceptanceCells.h"
#include "foundation/registries/HolderClaims.h"
#include "foundation/store/CoreDataHandler.h"

class UploadImageQueue;

class AcceptanceUploadLaterViewController : public BaseController,
                                            public HolderClaimant,
                                            public UITableViewDataSource,
                                            public UITableViewDelegate {
public:
    static constexpr const char* kNibName = "AcceptanceUploadLaterViewController";

    AcceptanceUploadLaterViewController() : BaseController(kNibName) {}

    const std::vector<nlohmann::json>& arrayAcceptanceUploadLater() const { return arrayAcceptanceUploadLater_; }
    const std::vector<Acceptance>& dataFromSqlite() const { return dataFromSqlite_; }
    std::shared_ptr<UITableView> acceptanceUploadLaterTbl() const { return acceptanceUploadLaterTbl_; }

    void loadView() override;
    void viewDidLoad() override;
    // The list fills and resets the form under the claim of the home it is
    // shown in: a kept copy it sends is the home's choice.
    void fillUnderClaimOf(const HolderClaimant& home) { takeClaimOf(home); }

    void getItemAcceptanceFromCoreData();
    // The row shown at that position (its store row, not the first row of
    // the same plan and point).
    void deleteAcceptance(size_t row);
    void startUploadLaterAcceptance(size_t row);
    static std::shared_ptr<UploadImageQueue> createUploadQueue();

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override { return 70; }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

private:
    std::weak_ptr<AcceptanceUploadLaterViewController> weakList() {
        return std::static_pointer_cast<AcceptanceUploadLaterViewController>(shared_from_this());
    }
    // The navigation of the screen showing this list.
    std::shared_ptr<UINavigationController> hostNavigation();

    std::vector<nlohmann::json> arrayAcceptanceUploadLater_;
    std::vector<Acceptance> dataFromSqlite_;
    std::shared_ptr<UITableView> acceptanceUploadLaterTbl_;
};
