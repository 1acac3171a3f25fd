// The cable popup (nib "InfoCableViewController"): the details of a tapped
// or scanned cable, looked up by name for an underground cable (cable type
// "4") and by identifier and cable type for an infrastructure cable. A PON
// cable offers the list of its cores under the table.
#pragma once

#include <memory>
#include <string>

#include "objects/NetworkRecords.h"
#include "platform/ui/UIKit.h"

class InfoCableViewController : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "InfoPonIndefineCell";
    static constexpr const char* kCoreListNib = "InfoCoreRouteCableViewController";

    InfoCableViewController();

    const std::string& inputName() const { return inputName_; }
    void setInputName(const std::string& v) { inputName_ = v; }
    const std::string& inputId() const { return inputId_; }
    void setInputId(const std::string& v) { inputId_ = v; }
    const std::string& cabtype() const { return cabtype_; }
    void setCabtype(const std::string& v) { cabtype_ = v; }
    // The marker kind the owner passes; not used by the popup.
    const std::string& type() const { return type_; }
    void setType(const std::string& v) { type_ = v; }

    std::shared_ptr<CableHaTangRecord> currentCableHaTangRecord() const { return currentCableHaTangRecord_; }
    std::shared_ptr<CableNgamRecord> currentCableNgamRecord() const { return currentCableNgamRecord_; }
    // The core list last opened from the footer.
    std::shared_ptr<UIViewController> InfoCoreRouteCable() const { return InfoCoreRouteCable_; }
    std::shared_ptr<UITableView> tableView() const { return tableView_.lock(); }

    void loadView() override;
    void viewDidLoad() override;

    void getCableNgam(const std::string& name);
    void getCableHaTang(const std::string& cableId, const std::string& cabType);
    void getInfoCore();

    // Height of the underground "Thông số cáp: " row: 20 points for every
    // started group of 20 characters (UTF-16 units).
    static CGFloat parameterRowHeight(const std::string& text);

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                    const NSIndexPath& indexPath) override;

    std::string screenName() const override { return "InfoCableViewController"; }

private:
    void setPonFooter();

    std::string inputName_;
    std::string inputId_;
    std::string cabtype_;
    std::string type_;
    std::shared_ptr<CableHaTangRecord> currentCableHaTangRecord_;
    std::shared_ptr<CableNgamRecord> currentCableNgamRecord_;
    std::shared_ptr<UIViewController> InfoCoreRouteCable_;
    std::weak_ptr<UITableView> tableView_;
};

// The contract popup (nib "InfoContractViewController"): four values the map
// hands it, shown as rows; it sends no request.
class InfoContractViewController : public UIViewController, public UITableViewDataSource {
public:
    static constexpr const char* kCellIdentifier = "InfoContractIdenfineCell";

    InfoContractViewController();

    const std::string& inputName() const { return inputName_; }
    void setInputName(const std::string& v) { inputName_ = v; }
    const std::string& cabtype() const { return cabtype_; }
    void setCabtype(const std::string& v) { cabtype_ = v; }
    const std::string& oDCCable() const { return oDCCable_; }
    void setODCCable(const std::string& v) { oDCCable_ = v; }
    const std::string& address() const { return address_; }
    void setAddress(const std::string& v) { address_ = v; }
    const std::string& customerName() const { return customerName_; }
    void setCustomerName(const std::string& v) { customerName_ = v; }
    std::shared_ptr<UITableView> tableView() const { return tableView_.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;

    std::string screenName() const override { return "InfoContractViewController"; }

private:
    std::string inputName_;
    std::string cabtype_;
    std::string oDCCable_;
    std::string address_;
    std::string customerName_;
    std::weak_ptr<UITableView> tableView_;
};

// What the cable popup hands the core list it opens through the screen
// factory (nib "InfoCoreRouteCableViewController"); the core list
// implements it.
class CoreListInput {
public:
    virtual ~CoreListInput() = default;
    virtual void setInputId(const std::string& id) = 0;
    virtual void setType(const std::string& type) = 0;
    virtual void setUpdateType(const std::string& updateType) = 0;
};
