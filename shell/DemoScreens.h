// A small list screen showing a table driven by a separate data-source
// object and a cell with a binding operation (nib "MainViewCtrl"); the side
// menu's createDemoVCtrl opens it. It reads and stores nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIKit.h"

class BaseMainViewCtrl : public UIViewController, public UIGestureRecognizerDelegate {
public:
    using UIViewController::UIViewController;
};

class DemoViewCell : public UITableViewCell {
public:
    DemoViewCell();
    std::shared_ptr<UILabel> lblTitle() const { return lblTitle_; }
    void BindData(const std::string& text);
    std::string className() const override { return "DemoViewCell"; }

private:
    std::shared_ptr<UILabel> lblTitle_;
};

class DemoTableViewSource : public UITableViewDataSource, public UITableViewDelegate {
public:
    // Registers the nib "DemoViewCell" on the table, keeps the table and the
    // list, becomes the table's data source and delegate and reloads it.
    static std::shared_ptr<DemoTableViewSource> initWithTableView(const std::shared_ptr<UITableView>& tableView,
                                                                  std::vector<std::string> dataList);

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                    const NSIndexPath& indexPath) override;

    std::shared_ptr<UITableView> _tableView;
    std::vector<std::string> _dataList;
    std::string _cellIdentifier;
};

class MainViewCtrl : public BaseMainViewCtrl {
public:
    MainViewCtrl() : BaseMainViewCtrl("MainViewCtrl") {}
    std::shared_ptr<UITableView> tblDemo() const { return tblDemo_; }
    std::shared_ptr<DemoTableViewSource> TblSource() const { return TblSource_; }
    void loadView() override;
    void viewDidLoad() override;
    std::string screenName() const override { return "MainViewCtrl"; }

private:
    std::shared_ptr<UITableView> tblDemo_;
    std::shared_ptr<DemoTableViewSource> TblSource_;
};
