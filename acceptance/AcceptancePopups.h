// The popups of the weld and material acceptance lists: the weld count
// editor, the weld and material confirmations and the material quantity.
//
// They share one pattern (AcceptancePopupController, on the alerts, overlay
// and keyboard dismissal of BaseFormViewController): a Save and a Cancel
// button; an answer runs two queued steps, first the overlay down and the
// message (the lost-session alert for "3", the service's message for any
// other code but "0"), then the coded report to the delegate; a transport
// error shows its alert and then reports the no-argument close. The popups
// live outside any navigation stack and are closed by their delegate.
//
// A Save that sends is one submission (Submission) from the tap to its
// outcome: the overlay stays on the popup until the answer is in, a second
// Save meanwhile sends nothing, and the message of a refusal or a failure
// is the outcome, shown from the top-most screen (the popup may be closing
// under it). An accepted update shows no alert: the submission ends once
// the delegate has been told.
//
// A popup is its shape (the weld or the material lines on that pattern) and
// the delegate it reports to (PopupReports); the two confirmations add the
// KEL confirmation to their shape (ConfirmationPopup).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/controls/BaseFormViewController.h"
#include "platform/ui/UIKit.h"

class BaseDataManager;
class MaterialModel;
class NSError;

class AcceptancePopupController : public BaseFormViewController, public UITextFieldDelegate {
public:
    using BaseFormViewController::BaseFormViewController;

    std::shared_ptr<UIButton> bt_Save() const { return bt_Save_; }
    std::shared_ptr<UIButton> bt_Cancel() const { return bt_Cancel_; }

    // Messages go over whatever is on top: the popup may be closing.
    void showAlertBox(const std::string& title, const std::string& message) override;

    void viewDidLoad() override;
    virtual void bt_Save_touchUpInside() = 0;
    virtual void bt_Cancel_touchUpInside() = 0;

    // The weld popups' frame over the list: (0, 100, screen width, 190).
    static CGRect weldPopupFrame();

protected:
    // A popup view of the height with Save and Cancel at its foot.
    std::shared_ptr<UIView> popupRoot(CGFloat height);
    // The answer's two queued steps. `closeFirst` runs before the message
    // of a code other than "0"; `coded` always runs last.
    void answerSteps(const std::string& code, const std::string& message, std::function<void()> closeFirst,
                     std::function<void()> coded);
    // A transport error: its alert, then `close` queued.
    void failureSteps(const NSError& error, std::function<void()> close);
    // The lost-session alert as the outcome of the running submission.
    void showLostSessionOutcome();

    // One update of the acceptance client with the overlay up, as one
    // submission (nothing is sent while one runs): the answer runs
    // answerSteps (`coded` gets the code), a transport error failureSteps
    // with `close`.
    using Update = void (BaseDataManager::*)(const std::string& json,
                                              std::function<void(const std::string&, const std::string&)> completion,
                                              std::function<void(const NSError&)> errorHandler);
    void sendUpdate(Update update, const std::string& body, std::function<void()> closeFirst,
                    std::function<void(const std::string& code)> coded, std::function<void()> close);
    // The KEL confirmation: status "4" for the id. Without an id nothing is
    // sent: `close`, then the message `notStored`. A refusal closes before
    // its message.
    void confirm(const std::optional<std::string>& id, const char* notStored, Update update,
                 std::function<void()> close, std::function<void(const std::string& code)> coded);
    static std::string confirmationJson(const std::optional<std::string>& id);

    std::shared_ptr<UIButton> bt_Save_, bt_Cancel_;
    // The update under way: its outcome and its end go through it.
    Submission::Handle submission_;
};

// The delegate a popup reports to, held weakly. It stands beside the
// popup's shape, not in its chain.
template <class Delegate>
class PopupReports {
public:
    void setDelegate(std::weak_ptr<Delegate> delegate) { delegate_ = std::move(delegate); }

protected:
    // `tell` gets the popup and its delegate while both are still there.
    template <class Popup, class Tell>
    static void tellDelegate(const std::weak_ptr<Popup>& weak, Tell tell) {
        auto popup = weak.lock();
        auto target = popup ? static_cast<PopupReports&>(*popup).delegate_.lock() : nullptr;
        if (target) tell(*popup, *target);
    }

    std::weak_ptr<Delegate> delegate_;
};

// The KEL confirmation of one record on the popup shape `Shape`: status "4"
// for its id (see confirm). Save and Cancel close through the delegate's
// two close reports.
template <class Shape, class Delegate>
class ConfirmationPopup : public Shape, public PopupReports<Delegate> {
public:
    using Closed = void (Delegate::*)();
    using ClosedWithCode = void (Delegate::*)(const std::string& code);

    ConfirmationPopup(const std::string& nibName, const char* notStored, AcceptancePopupController::Update update,
                      Closed closed, ClosedWithCode closedWithCode)
        : Shape(nibName),
          notStored_(notStored),
          update_(update),
          closed_(closed),
          closedWithCode_(closedWithCode) {}

    void set_id(std::optional<std::string> id) { id_ = std::move(id); }
    void setStatus(std::optional<std::string> status) { status_ = std::move(status); }
    const std::optional<std::string>& status() const { return status_; }

    std::string createJson() const { return AcceptancePopupController::confirmationJson(id_); }

    void bt_Save_touchUpInside() override {
        std::weak_ptr<ConfirmationPopup> weak = this->template sharedAs<ConfirmationPopup>();
        Closed closed = closed_;
        ClosedWithCode closedWithCode = closedWithCode_;
        this->confirm(
            id_, notStored_, update_,
            [weak, closed] {
                ConfirmationPopup::tellDelegate(weak, [closed](auto&, Delegate& target) { (target.*closed)(); });
            },
            [weak, closedWithCode](const std::string& code) {
                ConfirmationPopup::tellDelegate(
                    weak, [closedWithCode, &code](auto&, Delegate& target) { (target.*closedWithCode)(code); });
            });
    }
    void bt_Cancel_touchUpInside() override {
        if (auto delegate = this->delegate_.lock()) ((*delegate).*closed_)();
    }

private:
    const char* notStored_;
    AcceptancePopupController::Update update_;
    Closed closed_;
    ClosedWithCode closedWithCode_;
    std::optional<std::string> id_, status_;
};

// ==== Welds =======================================================================

class EditWeldingNumberDelegate {
public:
    virtual ~EditWeldingNumberDelegate() = default;
    virtual void closePopupEditWeldingNumber(const std::string& code, const std::string& NumbWelding) = 0;
    virtual void closePopupEditWeldingNumber() = 0;
};

class UpdateWeldingStatusDelegate {
public:
    virtual ~UpdateWeldingStatusDelegate() = default;
    virtual void closePopupUpdateWeldingStatus(const std::string& code) = 0;
    virtual void closePopupUpdateWeldingStatus() = 0;
};

// The name and count of one weld, shared by the two weld popups.
class WeldingPopupController : public AcceptancePopupController {
public:
    using AcceptancePopupController::AcceptancePopupController;
    void loadView() override;
    void viewDidLoad() override;

    std::shared_ptr<UILabel> lb_weldingPosition() const { return lb_weldingPosition_; }
    std::shared_ptr<UITextField> tf_weldingQuantity() const { return tf_weldingQuantity_; }
    void setWeldingPosition(std::string text) { weldingPosition_ = std::move(text); }
    void setWeldingQuantity(std::string text) { weldingQuantity_ = std::move(text); }

protected:
    std::string weldingPosition_, weldingQuantity_;
    std::shared_ptr<UILabel> lb_weldingPosition_;
    std::shared_ptr<UITextField> tf_weldingQuantity_;
};

// One weld count of one weld (the VOR or the KEL count, as the opener
// fills it), sent to "NghiemThuHT_Cap_HN_UpdateNumbWelding".
class EditWeldingNumberViewController : public WeldingPopupController, public PopupReports<EditWeldingNumberDelegate> {
public:
    static constexpr const char* kNibName = "EditWeldingNumberViewController";
    EditWeldingNumberViewController() : WeldingPopupController(kNibName) {}

    void setPlanCode(std::string code) { planCode_ = std::move(code); }
    void setNote(std::string note) { note_ = std::move(note); }

    // The count field takes no insertion once it holds 3 characters.
    static bool shouldChangeCount(const std::string& current, const std::string& replacement);
    std::string createJson() const;

    bool shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& field, NSRange range,
                                       const std::string& string) override;
    void bt_Save_touchUpInside() override;
    void bt_Cancel_touchUpInside() override;

private:
    std::string planCode_, note_;
};

// The KEL confirmation of a weld: status "4" to
// "NghiemThuHT_Cap_HN_UpdateStatus".
class UpdateWeldingStatusViewController
    : public ConfirmationPopup<WeldingPopupController, UpdateWeldingStatusDelegate> {
public:
    static constexpr const char* kNibName = "UpdateWeldingStatusViewController";
    static constexpr const char* kNotStored = "Hàn nối chưa được cập nhật";
    UpdateWeldingStatusViewController();
};

// ==== Materials ===================================================================

class EditMaterialNumberDelegate {
public:
    virtual ~EditMaterialNumberDelegate() = default;
    virtual void closePopupEditMaterialNumber(const std::string& code, const std::shared_ptr<MaterialModel>& model) = 0;
    virtual void closePopupEditMaterialNumber(const std::string& code, const std::string& NumbMaterial) = 0;
    virtual void closePopupEditMaterialNumber() = 0;
};

class UpdateMaterialStatusDelegate {
public:
    virtual ~UpdateMaterialStatusDelegate() = default;
    virtual void closePopupUpdateMaterialStatus(const std::string& code) = 0;
    virtual void closePopupUpdateMaterialStatus() = 0;
};

// Code, name, quantity and the MAC and serial blocks of one material,
// shared by the two material popups.
class MaterialPopupController : public AcceptancePopupController {
public:
    static constexpr CGFloat kBlockHeight = 70;
    using AcceptancePopupController::AcceptancePopupController;
    void loadView() override;
    void viewDidLoad() override;

    struct Inputs {
        std::optional<std::string> materialCode, materialName, materialNumber, note, mac, seri, macInput, seriInput;
    };
    void setInputs(Inputs inputs) { inputs_ = std::move(inputs); }
    const Inputs& inputs() const { return inputs_; }

    std::shared_ptr<UILabel> lb_materialCode() const { return lb_materialCode_; }
    std::shared_ptr<UILabel> lb_materialName() const { return lb_materialName_; }
    std::shared_ptr<UITextField> tf_materialNumberInput() const { return tf_materialNumberInput_; }
    std::shared_ptr<UITextField> txtMac() const { return txtMac_; }
    std::shared_ptr<UITextField> txtSeri() const { return txtSeri_; }
    std::shared_ptr<UIView> vMac() const { return vMac_; }
    std::shared_ptr<UIView> vSeri() const { return vSeri_; }
    std::shared_ptr<UIView> vBaseLine() const { return vBaseLine_; }
    std::shared_ptr<NSLayoutConstraint> csH_ViewMac() const { return csH_ViewMac_; }
    std::shared_ptr<NSLayoutConstraint> csH_ViewSeri() const { return csH_ViewSeri_; }

    // A flag "0" or empty ("", "null", "(null)", "<null>") hides its block.
    static bool flagShowsBlock(const std::optional<std::string>& flag);
    void showViewMac(const std::optional<std::string>& flag);
    void showViewSeri(const std::optional<std::string>& flag);
    // Characters a popup line holds: (screen width − 107) / 9.
    static int getNumChar_View();
    static int getNumRowOfTitle_View(const std::string& text);

protected:
    void showBlock(const std::optional<std::string>& flag, const std::shared_ptr<UIView>& block,
                   const std::shared_ptr<NSLayoutConstraint>& height, const std::shared_ptr<UITextField>& field,
                   const std::optional<std::string>& input);
    void layoutBlocks();

    Inputs inputs_;
    std::shared_ptr<UILabel> lb_materialCode_, lb_materialName_;
    std::shared_ptr<UITextField> tf_materialNumberInput_, txtMac_, txtSeri_;
    std::shared_ptr<UIView> vMac_, vSeri_, vBaseLine_;
    std::shared_ptr<NSLayoutConstraint> csH_ViewMac_, csH_ViewSeri_;
};

// The party's quantity (with MAC and serial when the material has them)
// to "NghiemThuHT_VT_Update_V2".
class EditMaterialNumberViewController : public MaterialPopupController,
                                         public PopupReports<EditMaterialNumberDelegate> {
public:
    static constexpr const char* kNibName = "EditMaterialNumberViewController";
    static constexpr const char* kInvalid = "Vui lòng nhập giá trị hợp lệ cho Thông số thực tế!";
    EditMaterialNumberViewController() : MaterialPopupController(kNibName) {}

    void setPlanCode(std::optional<std::string> code) { planCode_ = std::move(code); }

    // Typing rules: the quantity stops at 7 characters and at 5 before its
    // "."; the MAC address and serial number at 400.
    static bool shouldChangeQuantity(const std::string& current, NSRange range, const std::string& replacement);
    static bool shouldChangeMacSeri(const std::string& current, const std::string& replacement);
    // The part after the first "." up to a further "." or the end.
    static std::string getStringAfterDot(const std::string& text);
    // One decimal number, blanks around it aside, with digits after a ".".
    static bool checkTextInputIsDecimalOrNot(const std::string& text);

    std::string createJson() const;
    std::shared_ptr<MaterialModel> setModel() const;

    bool shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& field, NSRange range,
                                       const std::string& string) override;
    void bt_Save_touchUpInside() override;
    void bt_Cancel_touchUpInside() override;

private:
    std::optional<std::string> planCode_;
};

// The KEL confirmation of a material: status "4" to
// "NghiemThuHT_VT_UpdateStatus".
class UpdateMaterialStatusViewController
    : public ConfirmationPopup<MaterialPopupController, UpdateMaterialStatusDelegate> {
public:
    static constexpr const char* kNibName = "UpdateMaterialStatusViewController";
    static constexpr const char* kNotStored = "Vật tư chưa được cập nhật";
    UpdateMaterialStatusViewController();

    bool shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& field, NSRange range,
                                       const std::string& string) override;
};
