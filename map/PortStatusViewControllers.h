// The port list of a PON TD point and the status popup of a port or a cable
// core.
//
// The list (nib "InfoPortPonViewController") loads the TD's ports
// ("GetListPortTD", cable type "2") and hands the tapped port's identifier
// to its opener. The status popup (nib "InfoPonUpdateStatusViewController")
// offers six statuses and sends the chosen one for a port
// ("UpdateStatusPortTD") or a core ("UpdateStatusCoreCable"), cable type "2"
// for both; whatever the answer's code, its message is shown (one without
// a message reads as a success or as the service's refusal with its code)
// and the popup goes. A tap while a status is on its way waits for that answer.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/MapTablePopup.h"
#include "objects/PortRecords.h"

class InfoPortPonTableViewCell : public UITableViewCell {
public:
    InfoPortPonTableViewCell();
    std::shared_ptr<UILabel> lbl_portNum() const { return lbl_portNum_; }
    std::shared_ptr<UILabel> lbl_portStatus() const { return lbl_portStatus_; }
    std::shared_ptr<UILabel> lbl_contractName() const { return lbl_contractName_; }
    std::string className() const override { return "InfoPortPonTableViewCell"; }

private:
    std::shared_ptr<UILabel> lbl_portNum_;
    std::shared_ptr<UILabel> lbl_portStatus_;
    std::shared_ptr<UILabel> lbl_contractName_;
};

class InfoPortPonViewController : public MapTablePopup {
public:
    static constexpr const char* kCellIdentifier = "InfoPortPonIndefineCell";

    InfoPortPonViewController();

    const std::string& inputId() const { return inputId_; }
    void setInputId(const std::string& v) { inputId_ = v; }
    // The opener passes "3"; not read.
    const std::string& type() const { return type_; }
    void setType(const std::string& v) { type_ = v; }
    const std::function<void(const std::string&)>& exitInfoPortListVC_handler() const { return exitHandler_; }
    void setExitInfoPortListVC_handler(std::function<void(const std::string&)> h) { exitHandler_ = std::move(h); }

    const std::optional<std::vector<std::shared_ptr<PortPonRecord>>>& arrayPort() const { return arrayPort_; }
    std::shared_ptr<UILabel> lbl_TDName() const { return lbl_TDName_; }
    std::shared_ptr<UITableView> tbv_portPon() const { return tableView(); }

    void viewDidLoad() override;
    void GetPortPonInfo();

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

protected:
    void buildView(const std::shared_ptr<UIView>& root) override;

private:
    std::string inputId_;
    std::string type_;
    std::function<void(const std::string&)> exitHandler_;
    std::optional<std::vector<std::shared_ptr<PortPonRecord>>> arrayPort_;
    std::shared_ptr<UILabel> lbl_TDName_;
};

class InfoPonUpdateStatusViewController : public MapTablePopup {
public:
    static constexpr const char* kCellIdentifier = "currentCellIdentifier";
    static constexpr const char* kUpdateStatusPort = "updateStatusPort";
    static constexpr const char* kUpdateStatusCore = "updateStatusCore";

    InfoPonUpdateStatusViewController();

    const std::string& inputId() const { return inputId_; }
    void setInputId(const std::string& v) { inputId_ = v; }
    const std::string& updateType() const { return updateType_; }
    void setUpdateType(const std::string& v) { updateType_ = v; }
    const std::function<void()>& exitInfoPortPonUpdateStatusVC_handler() const { return exitHandler_; }
    void setExitInfoPortPonUpdateStatusVC_handler(std::function<void()> h) { exitHandler_ = std::move(h); }

    const std::vector<std::string>& arrPortStatus() const { return arrPortStatus_; }
    std::shared_ptr<UILabel> lbl_port() const { return lbl_port_; }
    std::shared_ptr<UITableView> tbv_portList() const { return tableView(); }
    // The status code of a row; nothing outside the six rows.
    static std::optional<std::string> statusCode(NSInteger row);

    void viewDidLoad() override;
    void updateStatusPortPon(const std::string& portId, const std::string& status, const std::string& cabType);
    void updateStatusCorePon(const std::string& coreId, const std::string& status, const std::string& cabType);
    void showAlertMessage(const std::string& message);

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

protected:
    void buildView(const std::shared_ptr<UIView>& root) override;

private:
    void sendStatus(bool core, const std::string& id, const std::string& status, const std::string& cabType);

    std::string inputId_;
    std::string updateType_;
    std::function<void()> exitHandler_;
    std::vector<std::string> arrPortStatus_;
    std::shared_ptr<UILabel> lbl_port_;
    std::optional<NSInteger> checkedRow_;
};
