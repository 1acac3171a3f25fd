// The object code search of the pole form: a screen with a search bar and a
// result list, pushed by the form for one of its four code fields (0 POP,
// 1 cable cabinet, 2 point set, 3 lead-in pole). Each change of the text
// asks the pole client; only the answer to the latest text is shown. A
// chosen result goes to the form (didSearchData), then the screen pops.
//
// Also here: the one-line list row (ElectricPoleSearchCell) that the code
// search and the list pickers share, and the result table's source.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/controls/CustomUISearchbar.h"
#include "map/SearchOptionViewController.h"
#include "platform/ui/UIKit.h"
#include "plotting/ElectricPoleInfoRecord.h"

class ProjectObjRecord;

// A row of a picker list or of the code search's results.
class ElectricPoleSearchCell : public UITableViewCell {
public:
    static constexpr const char* kIdentifier = "ElectricPoleSearchCell";
    ElectricPoleSearchCell();

    std::shared_ptr<UILabel> lblName() const { return lblName_; }
    std::shared_ptr<UIView> separatorView() const { return separatorView_; }
    std::shared_ptr<UIImageView> imageViewCheck() const { return imageViewCheck_; }
    CGFloat leadingConstraintTitleLable() const { return leading_; }
    const std::shared_ptr<ElectricPoleSearchModel>& data() const { return data_; }

    // A picker row: the entry's name, centred, with the check mark when
    // selected.
    void setDataForObject(const std::shared_ptr<ProjectObjRecord>& entry, bool selected);
    // A code-search result: its name, no check mark.
    void bingdingData(const std::shared_ptr<ElectricPoleSearchModel>& model);
    std::string className() const override { return "ElectricPoleSearchCell"; }

private:
    std::shared_ptr<UILabel> lblName_;
    std::shared_ptr<UIView> separatorView_;
    std::shared_ptr<UIImageView> imageViewCheck_;
    CGFloat leading_ = 10;
    std::shared_ptr<ElectricPoleSearchModel> data_;
};

class ElectricPoleSearchSourceDelegate {
public:
    virtual ~ElectricPoleSearchSourceDelegate() = default;
    virtual void didSelectedRow(const std::shared_ptr<ElectricPoleSearchModel>& item) = 0;
};

// The result table's data source and delegate: one section, one 60-point
// row per result.
class ElectricPoleSearchSource : public UITableViewDataSource,
                                 public UITableViewDelegate,
                                 public std::enable_shared_from_this<ElectricPoleSearchSource> {
public:
    using List = std::vector<std::shared_ptr<ElectricPoleSearchModel>>;
    // Own it with std::make_shared, then initWithTableView.
    void initWithTableView(const std::shared_ptr<UITableView>& table, List dataList);

    const std::shared_ptr<UITableView>& _tableView() const { return tableView_; }
    const List& _dataList() const { return dataList_; }
    void set_dataList(List list) { dataList_ = std::move(list); }
    const std::string& _cellIdentifier() const { return cellIdentifier_; }
    void setDelegate(std::weak_ptr<ElectricPoleSearchSourceDelegate> d) { delegate_ = std::move(d); }

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override { return 60; }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

private:
    std::shared_ptr<UITableView> tableView_;
    List dataList_;
    std::string cellIdentifier_;
    std::weak_ptr<ElectricPoleSearchSourceDelegate> delegate_;
};

class ElectricPoleSearchVCtrlDelegate {
public:
    virtual ~ElectricPoleSearchVCtrlDelegate() = default;
    virtual void didSearchData(const std::shared_ptr<ElectricPoleSearchModel>&, NSInteger /*type*/) {}
};

class ElectricPoleSearchVCtrl : public SearchOptionViewController,
                                public UISearchBarDelegate,
                                public ElectricPoleSearchSourceDelegate {
public:
    ElectricPoleSearchVCtrl();

    // The four kinds: titles and the type sent to the service.
    static const std::vector<std::string>& names();
    static const std::vector<std::string>& types();
    // A kind outside 0–3 has neither.
    static bool isValidType(NSInteger type) { return type >= 0 && type <= 3; }
    std::string nameForType() const;
    std::string type() const;

    NSInteger electricSearchType() const { return electricSearchType_; }
    void setElectricSearchType(NSInteger type) { electricSearchType_ = type; }
    void setDelegate(std::shared_ptr<ElectricPoleSearchVCtrlDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<ElectricPoleSearchSource>& tblSource() const { return tblSource_; }
    std::shared_ptr<UILabel> lblTitle() const { return lblTitle_; }
    std::shared_ptr<UITableView> tblSearch() const { return tblSearch_; }
    std::shared_ptr<CustomUISearchbar> sbName() const { return sbName_; }
    // The room between the result table's bottom and the view's: minus the
    // keyboard's height while it shows, 0 otherwise.
    std::shared_ptr<NSLayoutConstraint> csTblBottom() const { return csTblBottom_; }

    void loadView() override;
    void viewDidLoad() override;
    // Observes the keyboard each time the screen is about to appear.
    void viewWillAppear(bool animated) override;
    void keyboardWasShown(const NSNotification& notification) override;
    void keyboardWillBeHidden(const NSNotification& notification) override;
    std::string screenName() const override { return "ElectricPoleSearchVCtrl"; }

    void searchBeforePoleCodeByText(const std::string& text, const std::string& type);
    void didSelectedRow(const std::shared_ptr<ElectricPoleSearchModel>& item) override;
    void btnBackTouchup();

    void textDidChange(const std::shared_ptr<UISearchBar>& searchBar, const std::string& searchText) override;
    void searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;

private:
    void endSearchEditing();

    NSInteger electricSearchType_ = 0;
    // The form; kept alive while the screen exists.
    std::shared_ptr<ElectricPoleSearchVCtrlDelegate> delegate_;
    std::shared_ptr<ElectricPoleSearchSource> tblSource_;
    std::shared_ptr<UILabel> lblTitle_;
    std::shared_ptr<UIButton> btnBack_;
    std::shared_ptr<UITableView> tblSearch_;
    std::shared_ptr<CustomUISearchbar> sbName_;
    std::shared_ptr<NSLayoutConstraint> csTblBottom_;
    // The text of the latest search; answers to earlier texts are dropped.
    std::string latestText_;
};
