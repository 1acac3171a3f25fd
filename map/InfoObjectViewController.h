// The object information popup (nib "InfoObjectViewController"): shown over
// a map for a network object (a tapped marker or a scanned label), it looks
// the object up with the operation of its kind, shows the answer as label–
// value rows and offers the kind's actions as buttons under the table. It
// opens nothing itself: the chosen action goes to the owner through the exit
// handler, and directions through the delegate. "Tạo ca khảo sát" starts an
// ad-hoc survey of the object (InfoObjectSurveyShift.cpp).
//
// Kinds, chosen by (cabtype, Type):
//   "2" "3"            PON TD      GetTDPONInfo      10 rows, four buttons once a record came
//   "2" "2"/"4"        PON TC      GetTCPONInfo       9 rows, two buttons at once
//   "2" other          PON TC      GetTCPONInfo       9 rows, one button at once
//   "0"/"1" "3"        TD          GetTDInfo         11 rows, FTTH: two buttons on the answer
//   "0"/"1" "1"        POP         GetPopInfo        16 rows
//   "0"/"1" "4"        splice      GetManchonInfo     8 rows
//   "0"/"1" other      TC          GetTCInfo         10 rows
//   "4" any            underground Ngam_GetObjectInfo 8 rows, no directions controls
//   other              none        nothing            9 blank rows
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/controls/Submission.h"
#include "objects/NetworkRecords.h"
#include "platform/core/NSError.h"
#include "platform/ui/UIKit.h"

class InfoObjectDelegate {
public:
    virtual ~InfoObjectDelegate() = default;
    // Optional: the user asked for directions to the object; the address is
    // absent before the lookup answered.
    virtual void touchdirectionsBtnDelegate(const std::optional<std::string>& address) { (void)address; }
};

class InfoObjectViewController : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    // (object name, cable-type code, action key)
    using ExitHandler = std::function<void(const std::string&, const std::string&, const std::string&)>;

    static constexpr const char* kCellIdentifier = "InfoPonIndefineCell";
    // Action keys.
    static constexpr const char* kUpdatePort = "updatePortVC";
    static constexpr const char* kBookPort = "bookPortVC";
    static constexpr const char* kUpLink = "upLinkVC";

    enum class Kind { ponTD, ponTCSurvey, ponTC, td, pop, manchon, tc, underground, none };

    InfoObjectViewController();

    // ---- Set by the owner
    const std::string& inputName() const { return inputName_; }
    void setInputName(const std::string& v) { inputName_ = v; }
    const std::string& cabtype() const { return cabtype_; }
    void setCabtype(const std::string& v) { cabtype_ = v; }
    const std::string& Type() const { return Type_; }
    void setType(const std::string& v) { Type_ = v; }
    const std::string& latObj() const { return latObj_; }
    void setLatObj(const std::string& v) { latObj_ = v; }
    const std::string& longObj() const { return longObj_; }
    void setLongObj(const std::string& v) { longObj_ = v; }
    const ExitHandler& exitInfoObjectVC_handler() const { return exitInfoObjectVC_handler_; }
    void setExitInfoObjectVC_handler(ExitHandler h) { exitInfoObjectVC_handler_ = std::move(h); }
    std::shared_ptr<InfoObjectDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<InfoObjectDelegate>& d) { delegate_ = d; }

    // ---- Filled by the popup
    std::shared_ptr<TDPonRecord> currentTDPonRecord() const { return currentTDPonRecord_; }
    std::shared_ptr<TCPonRecord> currentTCPonRecord() const { return currentTCPonRecord_; }
    std::shared_ptr<TDRecord> currentTDRecord() const { return currentTDRecord_; }
    std::shared_ptr<TCRecord> currentTCRecord() const { return currentTCRecord_; }
    std::shared_ptr<PopRecord> currentPopRecord() const { return currentPopRecord_; }
    std::shared_ptr<ManchonRecord> currentManchonRecord() const { return currentManchonRecord_; }
    std::shared_ptr<::HambeTCInfoModel> HambeTCInfoModel() const { return HambeTCInfoModel_field_; }
    std::shared_ptr<ProgressHUD> hud() const { return hud_; }

    // ---- Outlets
    std::shared_ptr<UITableView> tableView() const { return tableView_.lock(); }
    std::shared_ptr<UIButton> directionsBtn() const { return directionsBtn_; }
    std::shared_ptr<UIButton> directionsImgBtn() const { return directionsImgBtn_; }

    // The kind of a (cabtype, Type) pair, and its number of rows.
    static Kind kindOf(const std::string& cabtype, const std::string& type);
    static NSInteger rowCount(Kind kind);
    Kind kind() const { return kindOf(cabtype_, Type_); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;

    // The lookups, one per kind.
    void getTDPONInfo();
    void getTCPONInfo1();
    void getTCPONInfo2();
    void getTDInfo();
    void getPopInfo();
    void getManchonInfo();
    void getTCInfo();
    void getTCNgamInfo(const std::string& name, const std::string& type);

    // The actions: each calls the exit handler once.
    void getUpdatePortPon();
    void getBookPortPON();
    void getInfoUplink();
    void getBookPortADSL();
    void directionsBtnClick_touchUpInside();
    // The object's address for directions: the loaded record's address, ""
    // for a cable type outside "0", "1", "2", absent before an answer.
    std::optional<std::string> directionsAddress() const;

    // ---- Survey shift (InfoObjectSurveyShift.cpp)
    void taoCaKS();
    // Presents, full screen over the top-most screen, a navigation whose
    // only screen is the first checklist step of the pair; a pair without a
    // step screen, or a step screen not built in, presents nothing and logs
    // it.
    void pustToControlerWithType(const std::string& type, const std::string& cabType);
    // The nib of the first checklist step of a pair; "" when none.
    static std::string stepScreenNib(const std::string& type, const std::string& cabType);
    // The kind title of the survey; nothing when it stays as it was.
    static std::optional<std::string> surveyTitle(const std::string& cabType, const std::string& type);

    void showMBProcess();
    void hideMBProcess();
    void showAlertBox(const std::string& title, const std::string& message);

    std::string screenName() const override { return "InfoObjectViewController"; }

private:
    struct Row {
        std::string label;
        std::string value;
    };
    // The rows of the loaded record of the kind; nothing while none is.
    std::optional<std::vector<Row>> loadedRows() const;
    template <class Record, class Send>
    void lookUp(bool checksNetwork, std::shared_ptr<Record> InfoObjectViewController::*slot, Send send,
                std::function<void(const std::shared_ptr<Record>&, const std::string&, const std::string&)> after);
    void lookupFailed(const NSError& error);
    void reloadTable();
    // The footer of buttons of the kind.
    void createButtons();
    std::shared_ptr<UIButton> footerButton(const std::string& title, const CGRect& frame, const UIColor& colour,
                                           void (InfoObjectViewController::*action)());
    void exit(const std::string& name, const std::string& cabType, const std::string& action);
    void checkInSurvey(const Submission::Handle& submission);

    std::string inputName_;
    std::string cabtype_;
    std::string Type_;
    std::string latObj_;
    std::string longObj_;
    ExitHandler exitInfoObjectVC_handler_;
    std::weak_ptr<InfoObjectDelegate> delegate_;
    std::shared_ptr<TDPonRecord> currentTDPonRecord_;
    std::shared_ptr<TCPonRecord> currentTCPonRecord_;
    std::shared_ptr<TDRecord> currentTDRecord_;
    std::shared_ptr<TCRecord> currentTCRecord_;
    std::shared_ptr<PopRecord> currentPopRecord_;
    std::shared_ptr<ManchonRecord> currentManchonRecord_;
    std::shared_ptr<::HambeTCInfoModel> HambeTCInfoModel_field_;
    std::shared_ptr<ProgressHUD> hud_;
    std::weak_ptr<UITableView> tableView_;
    std::shared_ptr<UIButton> directionsBtn_;
    std::shared_ptr<UIButton> directionsImgBtn_;
};
