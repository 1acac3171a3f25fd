// The popups of the backbone route map's markers: a cable segment
// (InfoRingTrucCableViewController, "GetRouteCableInfo", ten rows and the
// core list under them), a pillar (InfoPillarRouteCableViewController,
// "GetPillarRouteCableInfo", seven rows) and a device at a segment's end
// (InfoDeviceRouteCableViewController, "GetDeviceRouteCableInfo", six rows).
// One design: each loads its record when it opens and lists it as caption
// and value rows; an error answer leaves it empty and silent.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "map/InfoObjectsTableViewCell.h"
#include "map/MapTablePopup.h"
#include "objects/RouteRecords.h"

class RouteObjectPopup : public MapTablePopup {
public:
    using Rows = std::vector<std::pair<std::string, std::string>>;

    const std::string& inputId() const { return inputId_; }
    void setInputId(const std::string& v) { inputId_ = v; }
    // The second field of the tapped marker; not read.
    const std::string& type() const { return type_; }
    void setType(const std::string& v) { type_ = v; }

    void viewDidLoad() override;
    // An alert with one button "OK".
    void showAlertBox(const std::string& title, const std::string& Message);
    // The rows of the loaded record; none before it came.
    virtual Rows rows() const = 0;

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;

protected:
    RouteObjectPopup(const std::string& nibName, std::string cellIdentifier);
    // Sends the popup's lookup of `inputId`; the answer comes to loaded().
    virtual void requestRecord(const std::string& id) = 0;
    // The caption and value of a row set on the cell.
    std::shared_ptr<UITableViewCell> fillRow(const std::shared_ptr<UITableViewCell>& cell, NSInteger row);
    // Whether the network is there; without it "Thông Báo" says so.
    bool networkReady();
    virtual void rowBuilt() {}

    template <class Popup, class Record>
    auto recordHandler(const std::shared_ptr<Popup>& self, std::shared_ptr<Record> Popup::*field) {
        return whileAlive(self, [field](Popup& popup, const std::shared_ptr<Record>& record, const std::string&,
                                        const std::string&) {
            popup.hideMBProcess();
            popup.*field = record;
            popup.tableView()->reloadData();
        });
    }

    std::string inputId_;
    std::string type_;
    std::string cellIdentifier_;
};

class InfoRingTrucCableViewController : public RouteObjectPopup {
public:
    InfoRingTrucCableViewController();
    std::shared_ptr<RouteCableInfoRecord> currentRouteCableInfoRecord() const { return record_; }
    std::shared_ptr<UIViewController> InfoCoreRouteCable() const { return InfoCoreRouteCable_; }
    void viewDidLoad() override;
    void GetRouteCableInfo(const std::string& id) { requestRecord(id); }
    std::shared_ptr<UITableViewCell> RingTrucInfoCell(const std::shared_ptr<UITableViewCell>& cell, NSInteger row) {
        return fillRow(cell, row);
    }
    // Opens the segment's cores (mode "0") over this popup.
    void getInfoCore();
    Rows rows() const override;

protected:
    void requestRecord(const std::string& id) override;
    void rowBuilt() override;

private:
    std::shared_ptr<RouteCableInfoRecord> record_;
    std::shared_ptr<UIViewController> InfoCoreRouteCable_;
};

class InfoPillarRouteCableViewController : public RouteObjectPopup {
public:
    InfoPillarRouteCableViewController();
    std::shared_ptr<PillarRouteCableInfoRecordNew> currentPillarRouteCableInfoRecord() const { return record_; }
    void GetPillarRouteCableInfo(const std::string& id) { requestRecord(id); }
    std::shared_ptr<UITableViewCell> PillarRouteCableInfoCell(const std::shared_ptr<UITableViewCell>& cell,
                                                              NSInteger row) {
        return fillRow(cell, row);
    }
    Rows rows() const override;

protected:
    void requestRecord(const std::string& id) override;

private:
    std::shared_ptr<PillarRouteCableInfoRecordNew> record_;
};

class InfoDeviceRouteCableViewController : public RouteObjectPopup {
public:
    InfoDeviceRouteCableViewController();
    std::shared_ptr<DeviceRouteCableInfoRecordNew> currentDeviceRouteCableInfoRecord() const { return record_; }
    void GetDeviceRouteCableInfo(const std::string& id) { requestRecord(id); }
    std::shared_ptr<UITableViewCell> DeviceRouteCableInfoCell(const std::shared_ptr<UITableViewCell>& cell,
                                                              NSInteger row) {
        return fillRow(cell, row);
    }
    Rows rows() const override;

protected:
    void requestRecord(const std::string& id) override;

private:
    std::shared_ptr<DeviceRouteCableInfoRecordNew> record_;
};
