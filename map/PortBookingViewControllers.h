// Port booking: the ADSL form (nib "InfoBookPortADSLViewController"), its
// PON member (nib "InfoBookPortPONViewController", the same form without the
// service type) and the picker of free ports, branches, sales persons and
// service types (nib "InfoPreBookPortViewController").
//
// The form never talks to the picker: it asks its opener for a list by name
// through its exit handler; the opener shows the picker and writes the
// choice back into the form. The checks of a booking run in order (port,
// registration form, branch, sales person); the book button waits for the
// answer, whose message is always shown; "0" clears the chosen identifiers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/MapTablePopup.h"
#include "objects/PortRecords.h"

class InfoBookPortFormViewController : public MapTablePopup, public UITextFieldDelegate {
public:
    static constexpr const char* kCellIdentifier = "InfoBookPortIdentifier";
    // The list names the form asks its opener for.
    static constexpr const char* kPortList = "getPortFreeRealList";
    static constexpr const char* kBranchList = "getBranchList";
    static constexpr const char* kSaleList = "getSaleList";
    static constexpr const char* kTypeServiceList = "getTypeServiceList";
    // The first titles of the list buttons.
    static constexpr const char* kNoPort = "-- port --";
    static constexpr const char* kNoBranch = "-- chi nhánh --";
    static constexpr const char* kNoTypeService = "-- Chọn --";

    const std::string& inputName() const { return inputName_; }
    void setInputName(const std::string& v) { inputName_ = v; }
    // Not read by the form.
    const std::string& cabType() const { return cabType_; }
    void setCabType(const std::string& v) { cabType_ = v; }
    const std::string& lbl_portID() const { return lbl_portID_; }
    void setLbl_portID(const std::string& v) { lbl_portID_ = v; }
    const std::string& lbl_branchID() const { return lbl_branchID_; }
    void setLbl_branchID(const std::string& v) { lbl_branchID_ = v; }

    std::shared_ptr<UIButton> btnPortList() const { return btnPortList_; }
    std::shared_ptr<UIButton> btnBranchList() const { return btnBranchList_; }
    std::shared_ptr<UITextField> txtContractName() const { return txtContractName_; }
    std::shared_ptr<UITextField> txtSaletName() const { return txtSaletName_; }
    std::shared_ptr<UIButton> btnBookPortPON() const { return btnBookPortPON_; }
    std::shared_ptr<UITableView> tbViewBookPort() const { return tableView(); }
    // Whether a booking waits for its answer.
    bool isBooking() const { return booking_; }

    void viewDidLoad() override;
    void getPortFreeRealList();
    void getBranchList();
    // Without a branch: "Vui lòng chọn chi nhánh!".
    void getSaleList();
    virtual void hideKeyboard();
    void doneKeyboard() { hideKeyboard(); }

    bool textFieldShouldReturn(const std::shared_ptr<UITextField>& textField) override;
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                    const NSIndexPath& indexPath) override;

protected:
    explicit InfoBookPortFormViewController(const std::string& nibName);

    struct FormRow {
        std::string title;
        std::string value;
        std::shared_ptr<UIView> control;
        CGRect frame;
    };
    virtual std::vector<FormRow> formRows() const;
    // The booking of the member (run when the checks passed).
    virtual void sendBooking() = 0;
    virtual void askOpener(const std::string& list) = 0;
    // The first failing check's message; nothing when all pass.
    std::optional<std::string> failedCheck() const;
    // Runs the checks and, when they pass, the booking (once at a time).
    void book();
    // The completion of both bookings.
    void bookingAnswered(const std::string& code, const std::string& message);
    void bookingFailed(const NSError& error);
    std::shared_ptr<UIButton> listButton(const std::string& title, const std::string& outlet,
                                         void (InfoBookPortFormViewController::*action)());
    CGFloat tableWidth() const;

    std::string inputName_;
    std::string cabType_;
    std::string lbl_portID_;
    std::string lbl_branchID_;
    std::shared_ptr<UIButton> btnPortList_;
    std::shared_ptr<UIButton> btnBranchList_;
    std::shared_ptr<UITextField> txtContractName_;
    std::shared_ptr<UITextField> txtSaletName_;
    std::shared_ptr<UIButton> btnBookPortPON_;
    bool booking_ = false;
};

class InfoBookPortADSLViewController : public InfoBookPortFormViewController {
public:
    InfoBookPortADSLViewController();

    const std::function<void(const std::string&)>& existInfoBookPortADSLVC_handler() const { return exitHandler_; }
    void setExistInfoBookPortADSLVC_handler(std::function<void(const std::string&)> h) { exitHandler_ = std::move(h); }
    // Kept for the opener; never called by the form.
    const std::function<void()>& existInfoBookPortADSLVC_Action_handler() const { return actionHandler_; }
    void setExistInfoBookPortADSLVC_Action_handler(std::function<void()> h) { actionHandler_ = std::move(h); }

    std::shared_ptr<UIButton> btnTypeService() const { return btnTypeService_; }

    void viewDidLoad() override;
    void getTypeServiceList();
    void getBookPortADSL();
    // "2" when VDSL was chosen, else "1".
    std::string typeServiceCode() const;

protected:
    std::vector<FormRow> formRows() const override;
    void sendBooking() override;
    void askOpener(const std::string& list) override;

private:
    std::function<void(const std::string&)> exitHandler_;
    std::function<void()> actionHandler_;
    std::shared_ptr<UIButton> btnTypeService_;
};

class InfoBookPortPONViewController : public InfoBookPortFormViewController {
public:
    InfoBookPortPONViewController();

    const std::function<void(const std::string&)>& existInfoBookPortPonVC_handler() const { return exitHandler_; }
    void setExistInfoBookPortPonVC_handler(std::function<void(const std::string&)> h) { exitHandler_ = std::move(h); }
    const std::function<void()>& existInfoBookPortPonVC_Action_handler() const { return actionHandler_; }
    void setExistInfoBookPortPonVC_Action_handler(std::function<void()> h) { actionHandler_ = std::move(h); }

    // The branch is required but not sent.
    void getBookPortPON();
    void hideKeyboard() override;

protected:
    void sendBooking() override;
    void askOpener(const std::string& list) override;

private:
    std::function<void(const std::string&)> exitHandler_;
    std::function<void()> actionHandler_;
};

class InfoPreBookPortViewController : public MapTablePopup {
public:
    static constexpr const char* kCellIdentifier = "InfoPreBookPortViewController";
    // (identifier, name, cable type)
    using ChoiceHandler = std::function<void(const std::string&, const std::string&, const std::string&)>;

    InfoPreBookPortViewController();

    const std::string& inputAction() const { return inputAction_; }
    void setInputAction(const std::string& v) { inputAction_ = v; }
    const std::string& inputObjName() const { return inputObjName_; }
    void setInputObjName(const std::string& v) { inputObjName_ = v; }
    const std::string& inputObjID() const { return inputObjID_; }
    void setInputObjID(const std::string& v) { inputObjID_ = v; }
    const std::string& inputCabType() const { return inputCabType_; }
    void setInputCabType(const std::string& v) { inputCabType_ = v; }
    const ChoiceHandler& existInfoPreBookPortVC_handler() const { return handler_; }
    void setExistInfoPreBookPortVC_handler(ChoiceHandler h) { handler_ = std::move(h); }

    // Entries: (identifier, name); a service type has no identifier.
    const std::vector<std::pair<std::string, std::string>>& arrObjList() const { return arrObjList_; }
    std::shared_ptr<UITableView> tbViewObjList() const { return tableView(); }

    void viewDidLoad() override;
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

private:
    void loadFreePorts(bool adsl);
    void loadList(bool branches);
    void showEntries(const std::optional<std::vector<std::shared_ptr<BookPortRecord>>>& list);

    std::string inputAction_;
    std::string inputObjName_;
    std::string inputObjID_;
    std::string inputCabType_;
    ChoiceHandler handler_;
    std::vector<std::pair<std::string, std::string>> arrObjList_;
};
