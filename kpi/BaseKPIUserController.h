// The base screen of every KPI screen. On the one form base (the progress
// overlay and the alerts, all titled "Thông Báo") it adds the back
// button that may ask before leaving, the paging footer of the lists, the
// date calendar in an action sheet, the option picker in an action sheet,
// and the loaders of an option list and of one ticket.
//
// The loaders check the network first (no network: its alert, and the
// callback is not called) and hold the overlay while they wait; every
// answer ends it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/controls/BaseFormViewController.h"
#include "kpi/CalendarDelegate.h"
#include "objects/ProjectRecords.h"
#include "plotting/InfoViewViewController.h"
#include "platform/ui/UIKit.h"

class UIActivityIndicatorView;

class BaseKPIUserController : public BaseFormViewController,
                              public UITableViewDataSource,
                              public UITableViewDelegate,
                              public Kpi::CalendarDelegate,
                              public InfoViewTDDelegate {
public:
    static constexpr const char* kLeaveQuestion = "Chưa lưu dữ liệu. Vẫn tiếp tục ?";
    static constexpr const char* kNoData = "Không có dữ liệu trả về";
    static constexpr const char* kCheckEntries = "Vui lòng kiểm tra lại thông tin";
    // Leave modes of the back button.
    static constexpr const char* kLeaveAsking = "1";
    static constexpr const char* kLeaveAtOnce = "2";
    // Action types of the calendar.
    static constexpr const char* kFromDate = "KPI_FROM_DATE";
    static constexpr const char* kToDate = "KPI_TO_DATE";
    static constexpr const char* kFromDateFilter = "KPI_FROM_DATE_FILTER";
    static constexpr const char* kToDateFilter = "KPI_TO_DATE_FILTER";

    using OptionCompletion = std::function<void(const std::optional<std::vector<std::shared_ptr<ProjectObjRecord>>>&)>;
    using DetailCompletion = std::function<void(const std::optional<std::string>& error)>;

    explicit BaseKPIUserController(const std::string& nibName) : BaseFormViewController(nibName) {}

    // The base's overlay under this family's names.
    std::shared_ptr<ProgressHUD> HUD() const { return hud(); }
    void stopLoading() { hideLoading(); }
    std::shared_ptr<UIView> footerView() const { return footerView_; }
    std::shared_ptr<UIView> separator() const { return separator_; }
    std::shared_ptr<UIActivityIndicatorView> spinner() const { return spinner_; }
    std::shared_ptr<InfoViewViewController> infoViewControler() const { return infoViewControler_; }

    // The back button ("ic_prev"); its accessibility label is the leave
    // mode: "1" asks "Chưa lưu dữ liệu. Vẫn tiếp tục ?" first.
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItemBaseStep(const std::string& mode);
    virtual void leftButtonPressedBase(const std::shared_ptr<UIBarButtonItem>& button);
    // The footer shown under a table while a further page loads.
    void initFooterView(const std::shared_ptr<UITableView>& tableView);
    // The calendar in an action sheet: `DateStringFromDate` is the date at
    // the other end of the range, `dateSelected` the date shown.
    void openDateView_KPIUserWithType(const std::string& actionType, const std::string& DateStringFromDate,
                                      const std::string& dateSelected);
    // An option list of "KPI_OptionRes": the list, or nothing after a
    // refusal or a failure (each with its alert).
    void getListOptionResWithType(const std::string& type, const std::string& idJob, OptionCompletion Completion);
    // One ticket into the registry: nothing on success, else the error
    // text (no alert here).
    void getDetailTickitWithTickitID(const std::string& ticketId, DetailCompletion completion);

    // The option picker in an action sheet: the kind, its items and the
    // current choice (the row whose name or id equals it is marked).
    void showOptionPicker(const std::string& kind, const std::vector<std::shared_ptr<ProjectObjRecord>>& items,
                          const std::string& currentName);
    // Closes the action sheet shown over this screen, if any.
    void dismissSheet(std::function<void()> completion = nullptr);
    // Pops back to the screen at that position of the stack (from 0),
    // hiding its standard back button.
    void returnToStackPosition(size_t position);

    // Left to the screens.
    void closePopupCalendar(NSTimeInterval) override {}
    void closePopupCalendar(const std::string&, const std::string&) override {}
    void InfoViewTD(const std::shared_ptr<ProjectObjRecord>&, const std::string&) override {}
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return 0; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                           const NSIndexPath&) override {
        return nullptr;
    }

private:
    std::shared_ptr<UIView> footerView_;
    std::shared_ptr<UIView> separator_;
    std::shared_ptr<UIActivityIndicatorView> spinner_;
    std::shared_ptr<InfoViewViewController> infoViewControler_;
};
