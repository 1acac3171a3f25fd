// The uplink popup (nib "InfoPonUplinkViewController"): how a TD point is
// fed, one section of five rows per splitter level ("GetUpLinkTDInfo"),
// for the splitter type of the segmented control (segment 0 type "1",
// others "2"; the first load "2"). An answer without levels empties the
// list and shows the service's message; a failed load keeps the rows and
// puts the control back to their level.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/MapTablePopup.h"
#include "objects/PortRecords.h"

class InfoPonUplinkTableViewCell : public UITableViewCell {
public:
    InfoPonUplinkTableViewCell();
    std::shared_ptr<UILabel> lbl_Title() const { return lbl_Title_; }
    std::string className() const override { return "InfoPonUplinkTableViewCell"; }

private:
    std::shared_ptr<UILabel> lbl_Title_;
};

class InfoPonUplinkViewController : public MapTablePopup {
public:
    static constexpr const char* kCellIdentifier = "InfoPonUplinkIndefineCell";

    InfoPonUplinkViewController();

    const std::string& inputName() const { return inputName_; }
    void setInputName(const std::string& v) { inputName_ = v; }
    // The opener passes "3"; not read.
    const std::string& type() const { return type_; }
    void setType(const std::string& v) { type_ = v; }
    // Kept for the opener; the popup never calls it.
    const std::function<void()>& existInfoPonUplinkVC_handler() const { return exitHandler_; }
    void setExistInfoPonUplinkVC_handler(std::function<void()> h) { exitHandler_ = std::move(h); }

    const std::optional<std::vector<std::shared_ptr<TDUpLinkRecord>>>& dataEntries() const { return dataEntries_; }
    std::shared_ptr<UISegmentedControl> segmentedControl() const { return segmentedControl_; }
    std::shared_ptr<UILabel> lblUplinkInfo() const { return lblUplinkInfo_; }
    std::shared_ptr<UILabel> lblUpLink_1() const { return lblUpLink_[0]; }
    std::shared_ptr<UILabel> lblUpLink_2() const { return lblUpLink_[1]; }
    std::shared_ptr<UILabel> lblUpLink_3() const { return lblUpLink_[2]; }

    // The height of the first section's last row: 20 points per whole 35
    // characters (UTF-16 units) of the cable text, at least one line.
    static CGFloat cableRowHeight(const std::string& text);

    void viewDidLoad() override;
    void segmentedControlAction();
    void getTDUplinkInfo(const std::string& tdName, const std::string& splitter);

    NSInteger numberOfSectionsInTableView(const std::shared_ptr<UITableView>& tableView) override;
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                    const NSIndexPath& indexPath) override;

protected:
    void buildView(const std::shared_ptr<UIView>& root) override;

private:
    std::string inputName_;
    std::string type_;
    std::function<void()> exitHandler_;
    std::optional<std::vector<std::shared_ptr<TDUpLinkRecord>>> dataEntries_;
    std::shared_ptr<UISegmentedControl> segmentedControl_;
    // The segment of the level the rows show (the first load's "2").
    NSInteger shownSegment_ = 1;
    std::shared_ptr<UILabel> lblUplinkInfo_;
    std::shared_ptr<UILabel> lblUpLink_[3];
};
