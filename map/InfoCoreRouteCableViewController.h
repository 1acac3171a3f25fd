// The core list (nib "InfoCoreRouteCableViewController"): the fibre cores of
// a route segment (mode "0", "GetCoreRouteCableInfo", read only) or of an
// infrastructure cable (mode "1", "GetCoreCableInfo"), one row per core
// under the names of the devices at the cable's two ends. In mode "1" a tap
// on a core opens its status popup; the list is not reloaded after a status
// change.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/InfoCableViewController.h"
#include "map/MapTablePopup.h"
#include "map/PortStatusViewControllers.h"
#include "objects/RouteRecords.h"

// One table row for a core. The constructor creates the five labels and adds them to the content
// view; the accessors let the controller set their texts, and the cell itself holds no record.
class InfoCoreRouteCableTableViewCell : public UITableViewCell {
public:
    InfoCoreRouteCableTableViewCell();
    std::shared_ptr<UILabel> lbl_core() const { return lbl_core_; }
    std::shared_ptr<UILabel> lbl_StartCore() const { return lbl_StartCore_; }
    std::shared_ptr<UILabel> lbl_EndCore() const { return lbl_EndCore_; }
    std::shared_ptr<UILabel> lbl_status() const { return lbl_status_; }
    std::shared_ptr<UILabel> lbl_purpose() const { return lbl_purpose_; }
    std::string className() const override { return "InfoCoreRouteCableTableViewCell"; }

private:
    std::shared_ptr<UILabel> lbl_core_;
    std::shared_ptr<UILabel> lbl_StartCore_;
    std::shared_ptr<UILabel> lbl_EndCore_;
    std::shared_ptr<UILabel> lbl_status_;
    std::shared_ptr<UILabel> lbl_purpose_;
};

// The list's controller. Its owner sets the inputs through the CoreListInput setters before the
// view loads, because viewDidLoad reads them once and the setters start no reload.
class InfoCoreRouteCableViewController : public MapTablePopup, public CoreListInput {
public:
    // Used both to register the cell class and to dequeue cells, so the two cannot drift apart.
    static constexpr const char* kCellIdentifier = "InfoCoreRouteCableIndefineCell";

    InfoCoreRouteCableViewController();

    const std::string& inputId() const { return inputId_; }
    void setInputId(const std::string& v) override { inputId_ = v; }
    const std::string& type() const { return type_; }
    // "0" or "1"; it selects the request in viewDidLoad and also decides whether a tap on a row
    // does anything.
    void setType(const std::string& v) override { type_ = v; }
    const std::string& updateType() const { return updateType_; }
    // Not used by the list itself: it is passed on unchanged to the status popup.
    void setUpdateType(const std::string& v) override { updateType_ = v; }

    // Empty until a reply has delivered a list.
    const std::optional<std::vector<std::shared_ptr<CoreRouteCableRecord>>>& arrayCore() const { return arrayCore_; }
    // The popup opened by the latest successful tap, null before the first one.
    std::shared_ptr<InfoPonUpdateStatusViewController> infoCorePonUpdate() const { return infoCorePonUpdate_; }
    std::shared_ptr<UITableView> tbv_core() const { return tableView(); }
    std::shared_ptr<UILabel> lbl_head() const { return lbl_head_; }
    std::shared_ptr<UILabel> lbl_Tail() const { return lbl_Tail_; }
    std::shared_ptr<UILabel> lbl_StartCore() const { return lbl_StartCore_; }
    std::shared_ptr<UILabel> lbl_endCore() const { return lbl_endCore_; }

    void viewDidLoad() override;
    void GetCoreRouteCableInfo(const std::string& id);
    void GetCoreCableInfo(const std::string& id);

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

protected:
    void buildView(const std::shared_ptr<UIView>& root) override;

private:
    // Common body of the two Get methods; true asks for the cable's cores, false for the route's.
    void load(bool cable, const std::string& id);

    std::string inputId_;
    std::string type_;
    std::string updateType_;
    // No value and an empty vector both count as zero rows. The reply handler is the one place
    // that writes it.
    std::optional<std::vector<std::shared_ptr<CoreRouteCableRecord>>> arrayCore_;
    // Shared ownership keeps the last opened popup alive for as long as this list holds it.
    std::shared_ptr<InfoPonUpdateStatusViewController> infoCorePonUpdate_;
    std::shared_ptr<UILabel> lbl_head_;
    std::shared_ptr<UILabel> lbl_Tail_;
    std::shared_ptr<UILabel> lbl_StartCore_;
    std::shared_ptr<UILabel> lbl_endCore_;
};
