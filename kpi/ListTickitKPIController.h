// The ticket list ("Danh sách phiếu") and the rating list ("Danh sách đánh
// giá"): ten rows a page, a pull reloads page 1, the end of the content asks
// for the next page once, until a row says no page follows. Each answer is
// applied to the page it asked for (page 1 replaces, later pages append);
// answers of loads that a newer page-1 load replaced are dropped.
//
// The list hosts the filter form as a popup, shows its pick lists and its
// calendar, and takes a copy of the form's filter at confirm. A ticket row
// opens the editor ("View" for a ticket rated OK, else "update"); a rating
// row opens the rating screen, after its stored rating for rated tickets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/controls/CustomControls.h"
#include "kpi/BaseKPIUserController.h"
#include "kpi/FilterListTickitViewController.h"
#include "kpi/KpiRecords.h"
#include "kpi/ListTickitTableViewCell.h"

class RatingJobKPIController;

class ListTickitKPIController : public BaseKPIUserController,
                                public FilterListTickitDelegate,
                                public ListTickitTableViewCellDelegate {
public:
    static constexpr const char* kNibName = "ListTickitKPIController";
    static constexpr const char* kTitleTickets = "Danh sách phiếu";
    static constexpr const char* kTitleRatings = "Danh sách đánh giá";
    static constexpr const char* kEmptyList = "Không có dữ liệu trả về !";
    static constexpr const char* kDeleteQuestion = "Bạn muốn xoá phiếu %@";
    static constexpr const char* kRowNum = "10";
    static constexpr CGFloat kFilterHeight = 300;

    ListTickitKPIController();

    bool isRating() const { return isRating_; }
    void setIsRating(bool isRating) { isRating_ = isRating; }
    std::shared_ptr<UITableView> listTickitTableView() const { return listTickitTableView_; }
    std::shared_ptr<UIButton> createTickitButton() const { return createTickitButton_; }
    std::shared_ptr<NSLayoutConstraint> heightCreateTickitbutton() const { return heightCreateTickitbutton_; }
    std::shared_ptr<RefreshControl> refreshControlListTickit() const { return refreshControlListTickit_; }
    const std::vector<std::shared_ptr<ListTickitModel>>& listTickitArray() const { return listTickitArray_; }
    int32_t currentPage() const { return currentPage_; }
    bool isRefresh() const { return isRefresh_; }
    bool isScroll() const { return isScroll_; }
    std::shared_ptr<FilterTickitModel> filterModel() const { return filterModel_; }
    std::shared_ptr<FilterListTickitViewController> filterListTickitViewController() const {
        return filterListTickitViewController_;
    }
    std::shared_ptr<RatingJobKPIController> ratingJobKPIController() const { return ratingJobKPIController_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    static std::string createJsonFilterWith(const FilterTickitModel& filter, const std::string& pageNum,
                                            const std::string& rowNum);
    void getListTickitWithPostString(const std::string& jsonText, bool isRating);
    void pullToRefresh();
    void scrollViewDidScroll(const std::shared_ptr<UIScrollView>& scrollView) override;
    void createNewTickit_touchupInside();
    void rightSideMenuButtonPressed();
    void deleteData(int64_t index) override;
    void deleteTickitWithTickitId(const std::string& ticketId, int64_t index);
    void getDetailRattingTickitWithTickitID(const std::shared_ptr<ListTickitModel>& row);
    void pushToRatingJobKPIControllerWithObjectHeader(const std::shared_ptr<ListTickitModel>& row,
                                                      const std::shared_ptr<DetailRatingTickit>& rating);

    // ---- The table ------------------------------------------------------------
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override;
    CGFloat heightForHeaderInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return 0.00001; }
    CGFloat heightForFooterInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return 0.1; }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

    // ---- The filter's host ----------------------------------------------------------
    void showAlertActionSheetViewControlerWithType(
        const std::string& kind, const std::vector<std::shared_ptr<ProjectObjRecord>>& arrayList) override;
    void InfoViewTD(const std::shared_ptr<ProjectObjRecord>& item, const std::string& kind) override;
    void openDateViewDelegate_KPIUserWithType(const std::string& kind, const std::string& dateSelected) override;
    void closePopupCalendar(const std::string& dateString, const std::string& actionType) override;
    void confirmButtonWith(const std::shared_ptr<FilterTickitModel>& filter) override;
    void cancleAction() override;

private:
    void requestPage();
    void endLoading();
    void redraw();

    bool isRating_ = false;
    std::shared_ptr<UITableView> listTickitTableView_;
    std::shared_ptr<UIButton> createTickitButton_;
    std::shared_ptr<NSLayoutConstraint> heightCreateTickitbutton_;
    std::shared_ptr<NSLayoutConstraint> bottomConstraintCreateButton_;
    std::shared_ptr<RefreshControl> refreshControlListTickit_;
    std::vector<std::shared_ptr<ListTickitModel>> listTickitArray_;
    int32_t currentPage_ = 1;
    bool isRefresh_ = false;
    bool isScroll_ = false;
    // Grows with every page-1 load; an answer of an older load is dropped.
    uint64_t loadGeneration_ = 0;
    std::shared_ptr<FilterTickitModel> filterModel_;
    std::shared_ptr<FilterListTickitViewController> filterListTickitViewController_;
    std::shared_ptr<RatingJobKPIController> ratingJobKPIController_;
};
