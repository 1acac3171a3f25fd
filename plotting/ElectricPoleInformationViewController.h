// The pole form (nib "ElectricPoleInformationViewController"): records a
// new pole at the map's pin ("insert") or changes or deletes a pole chosen
// from the history ("update"). It edits the one pole record of the process
// (ShareData::epInfoProxy) and sends the pole documents through the pole
// client ("PowerPole_Add_V2", "PowerPole_Update_V2", "PowerPole_Delete_V2").
//
// Three tabs: Basic (branch, name, pole ahead, the eight attributes),
// Advance (address, linked object codes, the five marks, poles across the
// street) and Image (three photograph slots). The map that hosts it wires
// its save and delete buttons to btnUploadPoleInfo_touchUpInside and
// btnCancel_touchUpInside and answers the delegate.
//
// Only the answer code "0" completes a save (record cleared, branch kept on
// the device, the message, then updateSuccess, pop to the root and reset)
// or a delete (the message, updateSuccess, pop). Any other code shows its
// message and leaves form, record and kept branch as they were. A save or a
// delete is one submission from its "Đồng ý" to its answered outcome; while
// one runs, both actions do nothing.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/controls/Submission.h"
#include "foundation/controls/CustomControls.h"
#include "map/SearchOptionViewController.h"
#include "objects/ProjectRecords.h"
#include "platform/core/NSError.h"
#include "platform/ui/UIKit.h"
#include "plotting/ElectricPoleFormInputs.h"
#include "plotting/ElectricPoleInfoRecord.h"
#include "plotting/ElectricPoleProxy.h"
#include "plotting/ElectricPoleSearchVCtrl.h"
#include "plotting/OptionInfoListElecPoleViewController.h"
#include "plotting/PoleChoices.h"

class CLLocationManager;
class ElectricPoleInfoRecord;
class MapAddressModel;
class PhotoSlotStrip;
class UploadImageQueuePole;

// What the hosting map hears from the form; every method may be left out.
class ElectricPoleInformationDelegate {
public:
    virtual ~ElectricPoleInformationDelegate() = default;
    // A pole was added, changed or deleted.
    virtual void updateSuccess() {}
    // The user wants to pick a pole across the street on the map.
    virtual void addPoleOverStreet() {}
    // The user wants to pick the pole ahead on the map.
    virtual void selectPoleAhead(bool) {}
    virtual void removePoleOverStreet(NSInteger) {}
    // isShow: the across-street panel is now hidden.
    virtual void updateUIPoleOverStreet(const ElectricPoleInfoRecord::TextList&, bool /*isShow*/) {}
};

class PoleOverStreetTableViewCellDelegate {
public:
    virtual ~PoleOverStreetTableViewCellDelegate() = default;
    virtual void deleteObjectWithIndex(NSInteger row) = 0;
};

// A row of the across-street list: the pole's code and a red delete button.
class PoleOverStreetTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kIdentifier = "PoleOverStreetTableViewCell";
    PoleOverStreetTableViewCell();
    void awakeFromNib() override;
    void initlayout();
    void setDataWithTitle(const std::string& title);
    void deleteObjectWithIndex();

    std::shared_ptr<UILabel> titleLabel() const { return titleLabel_; }
    std::shared_ptr<UIButton> deleteButton() const { return deleteButton_; }
    NSInteger indexPath() const { return indexPath_; }
    void setIndexPath(NSInteger row) { indexPath_ = row; }
    void setCellDelegate(std::weak_ptr<PoleOverStreetTableViewCellDelegate> d) { cellDelegate_ = std::move(d); }
    std::shared_ptr<PoleOverStreetTableViewCellDelegate> cellDelegate() const { return cellDelegate_.lock(); }
    std::string className() const override { return "PoleOverStreetTableViewCell"; }

private:
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIButton> deleteButton_;
    NSInteger indexPath_ = 0;
    std::weak_ptr<PoleOverStreetTableViewCellDelegate> cellDelegate_;
};

class ElectricPoleInformationViewController : public SearchOptionViewController,
                                              public ElectricPoleInformationInput,
                                              public UITextFieldDelegate,
                                              public UITextViewDelegate,
                                              public ElectricPoleSearchVCtrlDelegate,
                                              public PoleOverStreetTableViewCellDelegate,
                                              public OptionInfoListElecPoleDelegate,
                                              public UIGestureRecognizerDelegate {
public:
    static constexpr const char* kInsert = "insert";
    static constexpr const char* kUpdate = "update";
    static constexpr size_t kMaxNameLength = 50;
    static constexpr size_t kMaxPolesOverStreet = 10;
    using ProjectList = std::vector<std::shared_ptr<ProjectObjRecord>>;

    ElectricPoleInformationViewController();
    // The base initialiser, then the process's pole photo queue; Basic tab.
    static std::shared_ptr<ElectricPoleInformationViewController> initWithNibName(const std::string& nibName);
    // The one pole photo queue of the process.
    static std::shared_ptr<UploadImageQueuePole> createUploadQueuePole();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string screenName() const override { return "ElectricPoleInformationViewController"; }

    // ---- Inputs (ElectricPoleInformationInput and the map's) ---------------
    void setRegionId(const std::string& regionId) override { regionId_ = regionId; }
    void setBranchId(const std::string& branchId) override { choices_[PoleChoices::kBranch].id = branchId; }
    void setLatLong_marked(const std::string& latLong) override { latLong_marked_ = latLong; }
    void setLattitude_marked(double latitude) override { lattitude_marked_ = latitude; }
    void setLongtitude_marked(double longitude) override { longtitude_marked_ = longitude; }
    void setFlagAction(const std::string& flagAction) override { flagAction_ = flagAction; }
    void setExitElectricPoleInformationVC_handler(ExitHandler handler) override {
        exitElectricPoleInformationVC_handler_ = std::move(handler);
    }
    void selectListItem(const std::string& listName, const std::string& pickedId,
                        const std::string& pickedName) override;
    // The pole was moved on the map while the form is open: the new place
    // goes into the position line and the record; everything typed, chosen
    // and photographed stays.
    void movePole(const std::string& latLong, double latitude, double longitude);
    void setAddressModel(std::shared_ptr<MapAddressModel> model) { addressModel_ = std::move(model); }
    void setDelegate(std::weak_ptr<ElectricPoleInformationDelegate> delegate) { delegate_ = std::move(delegate); }
    void setPoleType(const std::string& poleType) { poleType_ = poleType; }
    void setBranch(const std::string& branch) { branch_ = branch; }

    const std::string& flagAction() const { return flagAction_; }
    const std::string& latLong_marked() const { return latLong_marked_; }
    double lattitude_marked() const { return lattitude_marked_; }
    double longtitude_marked() const { return longtitude_marked_; }
    const std::string& poleType() const { return poleType_; }
    const std::string& regionId() const { return regionId_; }
    const std::string& branch() const { return branch_; }
    const std::string& branchIdSaved() const { return branchIdSaved_; }
    const std::string& branchNameSaved() const { return branchNameSaved_; }
    int indexTab() const { return indexTab_; }
    int countError() const { return countError_; }
    const ExitHandler& exitElectricPoleInformationVC_handler() const { return exitElectricPoleInformationVC_handler_; }
    const std::shared_ptr<UploadImageQueuePole>& uploadImageQueuePole() const { return uploadImageQueuePole_; }
    const std::shared_ptr<PhotoSlotStrip>& photoStrip() const { return strip_; }
    const ElectricPoleInfoRecord::TextList& arrayListPoleOverStrert() const { return arrayListPoleOverStrert_; }
    void setArrayListPoleOverStrert(ElectricPoleInfoRecord::TextList list);
    const std::vector<std::string>& arrayListTuCap() const { return arrayListTuCap_; }
    const std::vector<std::string>& arrayListTapDiem() const { return arrayListTapDiem_; }
    bool isBusy() const { return busy_; }

    // The nine choices (PoleChoices order): id, loaded list, current item
    // and the title button of each.
    const std::string& choiceId(size_t choice) const { return choices_[choice].id; }
    const std::vector<std::shared_ptr<ProjectObjRecord>>& choiceList(size_t choice) const {
        return choices_[choice].list;
    }
    const std::shared_ptr<ProjectObjRecord>& choiceCurrent(size_t choice) const { return choices_[choice].current; }
    void setChoiceCurrent(size_t choice, std::shared_ptr<ProjectObjRecord> item) {
        choices_[choice].current = std::move(item);
    }
    std::shared_ptr<UIButton> choiceButton(size_t choice) const { return choices_[choice].button; }
    const std::string& branchId() const { return choiceId(0); }
    const std::string& poleFunctionId() const { return choiceId(1); }
    const std::string& poleManageId() const { return choiceId(2); }
    const std::string& poleStatusId() const { return choiceId(3); }
    const std::string& voltageId() const { return choiceId(4); }
    const std::string& poleTypeId() const { return choiceId(5); }
    const std::string& materialPoleId() const { return choiceId(6); }
    const std::string& poleShapeId() const { return choiceId(7); }
    const std::string& poleHeightId() const { return choiceId(8); }
    const std::vector<std::shared_ptr<ProjectObjRecord>>& arrBranch() const { return choiceList(0); }
    const std::shared_ptr<ProjectObjRecord>& currentBranch() const { return choiceCurrent(0); }
    void setCurrentBranch(std::shared_ptr<ProjectObjRecord> item) { setChoiceCurrent(0, std::move(item)); }
    // Each attribute's loaded list and current item, by name.
    const ProjectList& arrPoleFunction() const { return choiceList(1); }
    const ProjectList& arrPoleManage() const { return choiceList(2); }
    const ProjectList& arrPoleStatus() const { return choiceList(3); }
    const ProjectList& arrVoltage() const { return choiceList(4); }
    const ProjectList& arrPoleType() const { return choiceList(5); }
    const ProjectList& arrMaterialPole() const { return choiceList(6); }
    const ProjectList& arrPoleShape() const { return choiceList(7); }
    const ProjectList& arrPoleHeight() const { return choiceList(8); }
    const std::shared_ptr<ProjectObjRecord>& currentPoleFunction() const { return choiceCurrent(1); }
    const std::shared_ptr<ProjectObjRecord>& currentPoleManage() const { return choiceCurrent(2); }
    const std::shared_ptr<ProjectObjRecord>& currentPoleStatus() const { return choiceCurrent(3); }
    const std::shared_ptr<ProjectObjRecord>& currentVoltage() const { return choiceCurrent(4); }
    const std::shared_ptr<ProjectObjRecord>& currentPoleType() const { return choiceCurrent(5); }
    const std::shared_ptr<ProjectObjRecord>& currentMaterialPole() const { return choiceCurrent(6); }
    const std::shared_ptr<ProjectObjRecord>& currentPoleShape() const { return choiceCurrent(7); }
    const std::shared_ptr<ProjectObjRecord>& currentPoleHeight() const { return choiceCurrent(8); }
    std::shared_ptr<UIButton> btnSelectBranch() const { return choiceButton(0); }
    std::shared_ptr<UIButton> btnSelectPoleFunction() const { return choiceButton(1); }
    std::shared_ptr<UIButton> btnSelectPoleManage() const { return choiceButton(2); }
    std::shared_ptr<UIButton> btnSelectPoleStatus() const { return choiceButton(3); }
    std::shared_ptr<UIButton> btnSelectVoltage() const { return choiceButton(4); }
    std::shared_ptr<UIButton> btnSelectPoleType() const { return choiceButton(5); }
    std::shared_ptr<UIButton> btnSelectMaterialPole() const { return choiceButton(6); }
    std::shared_ptr<UIButton> btnSelectPoleShape() const { return choiceButton(7); }
    std::shared_ptr<UIButton> btnSelectPoleHeight() const { return choiceButton(8); }

    // ---- Outlets ---------------------------------------------------------------
    std::shared_ptr<UITextField> txtPoleName() const { return txtPoleName_; }
    std::shared_ptr<UITextField> txtAheadPoleCode() const { return txtAheadPoleCode_; }
    std::shared_ptr<UITextField> txtDistrict() const { return txtDistrict_; }
    std::shared_ptr<UITextField> txtWard() const { return txtWard_; }
    std::shared_ptr<UITextField> txtStreet() const { return txtStreet_; }
    std::shared_ptr<UITextField> txtPop() const { return txtPop_; }
    std::shared_ptr<UITextField> txtTuCap() const { return txtTuCap_; }
    std::shared_ptr<UITextField> txtTapDiem() const { return txtTapDiem_; }
    std::shared_ptr<UITextField> txtTruNhapDai() const { return txtTruNhapDai_; }
    std::shared_ptr<UITextView> txtAddress() const { return txtAddress_; }
    std::shared_ptr<UILabel> lblLat_Long() const { return lblLat_Long_; }
    std::shared_ptr<CustomUICheckbox> chkCotTreCapJOL() const { return chkCotTreCapJOL_; }
    std::shared_ptr<CustomUICheckbox> chkMayBienAp() const { return chkMayBienAp_; }
    std::shared_ptr<CustomUICheckbox> chkMangXong() const { return chkMangXong_; }
    std::shared_ptr<CustomUICheckbox> chkongCongTrinhNgam() const { return chkongCongTrinhNgam_; }
    std::shared_ptr<CustomUICheckbox> chkTruBangDuong() const { return chkTruBangDuong_; }
    std::shared_ptr<CustomUIButton> btnSearchPop() const { return btnSearchPop_; }
    std::shared_ptr<CustomUIButton> btnSearchTuCap() const { return btnSearchTuCap_; }
    std::shared_ptr<CustomUIButton> btnSearchTapDiem() const { return btnSearchTapDiem_; }
    std::shared_ptr<CustomUIButton> btnSearchTruNhapDai() const { return btnSearchTruNhapDai_; }
    std::shared_ptr<CustomUIButton> btnAheadPole() const { return btnAheadPole_; }
    std::shared_ptr<UIButton> btnUploadPoleInfo() const { return btnUploadPoleInfo_; }
    std::shared_ptr<UIButton> btnCancel() const { return btnCancel_; }
    std::shared_ptr<UIButton> btnTabBasic() const { return btnTabBasic_; }
    std::shared_ptr<UIButton> btnTabAdvance() const { return btnTabAdvance_; }
    std::shared_ptr<UIButton> btnTabImage() const { return btnTabImage_; }
    std::shared_ptr<UIView> vBasic() const { return vBasic_; }
    std::shared_ptr<UIView> vAdvance() const { return vAdvance_; }
    std::shared_ptr<UIView> vImage() const { return vImage_; }
    std::shared_ptr<UIView> vElectricPoleCross() const { return vElectricPoleCross_; }
    std::shared_ptr<UITableView> tableViewOverStreet() const { return tableViewOverStreet_; }
    std::shared_ptr<UIButton> buttonAddPoleOverStreet() const { return buttonAddPoleOverStreet_; }
    std::shared_ptr<UICollectionView> collectionViewPoleImage() const;

    // ---- Set-up and filling ----------------------------------------------------
    void getDataFromLocal();
    // The default rule on all nine choices at once (each title first reads
    // "Đang load").
    void setDefaultListOption();
    // The default rule of one choice with the list now held.
    void applyDefault(size_t choice);
    void getData();
    void getAddressFromLocation(const std::shared_ptr<MapAddressModel>& address);
    std::string deviceLocation() const;
    void getTokenUploadImage();
    // The download address of a stored photograph's file key ("http://" and
    // the third "|" field of its link), or nothing (alert shown).
    void getFileByKey(const std::shared_ptr<ImageResult>& photo, std::function<void(bool)> completion);
    void getBranchListNew();
    void getPoleFunctionListNew();
    void getPoleManageListNew();
    void getPoleStatusListNew();
    void getVoltageListNew();
    void getPoleTypeListNew();
    void getMaterialPoleListNew();
    void getPoleShapeListNew();
    void getPoleHeightListNew();
    // Each list's request with network (the network alert otherwise): the
    // list is kept and handed on; a refusal or failure shows one alert for
    // all and hands on the list held before.
    using ListHandler = std::function<void(const ProjectList& list)>;
    void getBranchListCompletion(ListHandler completion);
    void getPoleFunctionListCompletion(ListHandler completion);
    void getPoleManageListCompletion(ListHandler completion);
    void getPoleStatusListCompletion(ListHandler completion);
    void getVoltageListCompletion(ListHandler completion);
    void getPoleTypeListCompletion(ListHandler completion);
    void getMaterialPoleListCompletion(ListHandler completion);
    void getPoleShapeListCompletion(ListHandler completion);
    void getPoleHeightListCompletion(ListHandler completion);
    // The loads of one list with their own network alert ("Có lỗi xảy ra");
    // the default rule follows the list.
    void getBranchList();
    void getPoleFunctionList();
    void getPoleManageList();
    void getPoleStatusList();
    void getVoltageList();
    void getPoleTypeList();
    void getMaterialPoleList();
    void getPoleShapeList();
    void getPoleHeightList();
    // Set-up steps of the form's load.
    void initTableViewCell();
    void initLayoutContenView();
    void initArr();
    void setUpCollectionView();
    void setupTextField();
    // A change of txtAheadPoleCode's text; nothing to do.
    void textFieldDidChange(const std::shared_ptr<UITextField>& textField);
    void checkBoxDefault();
    void getlocationManage();

    // ---- Documents ---------------------------------------------------------------
    std::string createJSON() const;
    std::string createJSONUpdate() const;

    // ---- Checks, saving, deleting, reset -----------------------------------------
    void btnUploadPoleInfo_touchUpInside();
    bool checkValidation();
    void uploadElectricPoleInfo();
    void upload();
    void saveData();
    void initArrUrl();
    int totalImgUpload();
    void uploadImageWithtotalImgUpload(int total);
    void insertElectricPoleInfo_V2();
    void updateElectricPoleInfo_V2();
    void saveDataLocal();
    void ResetElectricPoleInfoVC();
    void btnCancel_touchUpInside();
    void deleteElectricPoleInfo(const std::string& poleId);
    void showAlertBox(const std::string& title, const std::string& message) override;
    // For a form on a navigation stack of its own: "ic_prev" (25 points
    // high) on the left pops it; the right item shows vRightBtnBar.
    void setupMenuBarButtonItems();
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem();
    std::shared_ptr<UIBarButtonItem> rightMenuBarButtonItem();
    void backButtonPressed();
    std::shared_ptr<UIView> vRightBtnBar() const { return vRightBtnBar_; }
    std::shared_ptr<UIView> tuCapContentView() const { return tuCapContentView_; }
    std::shared_ptr<UIView> tapdiemContentView() const { return tapdiemContentView_; }
    void dismissKeyboard();
    // A thin progress bar at the fraction (0 to 1), made on first use.
    void showProcess(float fraction);
    std::shared_ptr<UIProgressView> progressView() const { return progressView_; }
    // The bar goes and is forgotten.
    void stopProcess();

    // ---- Tabs -------------------------------------------------------------------
    void setupTabView();
    void btnTab_Touchup(const std::shared_ptr<UIButton>& tab);
    // The tab indicator moves under the tab, then the tab's page shows.
    void animationView(const std::shared_ptr<UIButton>& tab);
    // Closes the form when it was presented.
    void swipedown();
    void showTabView(const std::shared_ptr<UIButton>& tab);
    void swipeleft();
    void swiperight();
    // A left and a right swipe on the scroll view turn the tabs.
    void addSwipeView();

    // ---- Choices ------------------------------------------------------------------
    void btnSelectBranch_touchUpInside();
    void btnSelectPoleFunction_touchUpInside();
    void btnSelectPoleManage_touchUpInside();
    void btnSelectPoleStatus_touchUpInside();
    void btnSelectVoltage_touchUpInside();
    void btnSelectPoleType_touchUpInside();
    void btnSelectMaterialPole_touchUpInside();
    void btnSelectPoleShape_touchUpInside();
    void btnSelectPoleHeight_touchUpInside();
    void selectItemWithObj(const std::shared_ptr<ProjectObjRecord>& item, const std::string& actionType) override;
    // The attribute list sheet in an action sheet (screen width by half the
    // screen height) with the items, the list name and the chosen id; its
    // only action is the red "Huỷ".
    void showAlertActionSheetViewControlerWithType(const std::string& listName,
                                                   const std::vector<std::shared_ptr<ProjectObjRecord>>& arrayList,
                                                   const std::string& idItem);
    std::shared_ptr<OptionInfoListElecPoleViewController> infoListElecPoleViewController() const {
        return infoListElecPoleViewController_;
    }

    // ---- Code search -------------------------------------------------------------
    void configSeachBtn();
    void configSearchTextField(const std::shared_ptr<CustomUIButton>& button,
                               const std::shared_ptr<UITextField>& textField);
    void txtTouchDown(NSInteger type);
    // A tap on a code field: the code search of the tap's kind.
    void searchTextTouchUp(const std::shared_ptr<CustomUITapGestureRecognizer>& tap);
    void btnSearchTouchup(const std::shared_ptr<CustomUIButton>& button);
    void didSearchData(const std::shared_ptr<ElectricPoleSearchModel>& item, NSInteger type) override;
    void appenSearch(const std::shared_ptr<UITextField>& field, const std::string& value, NSInteger type);
    void btnAheadPoleTouchup();
    // The suggestion table of ahead-pole codes below txtAheadPoleCode,
    // hidden until a search shows codes.
    void CreateAutocompleteAhead();
    // Hiding keeps the form's frame; showing makes the form taller by the
    // table's height and shows the table.
    void hiddenTableObjectName(bool hide) override;
    // The pole names found for the text become the suggestions.
    void searchBeforePoleCodeByText(const std::string& text);
    bool isSearchPoleAhead() const { return isSearchPoleAhead_; }
    const std::vector<std::string>& poleCodeList() const { return poleCodeList_; }

    // ---- Across the street ---------------------------------------------------------
    void addPoleOverStreet();
    void deleteObjectWithIndex(NSInteger row) override;
    void chkCheckBox(const std::shared_ptr<CustomUICheckbox>& box);
    void chkCheckBox_Touchup(const std::shared_ptr<CustomUICheckbox>& box);

    // ---- Table (across-street rows) ------------------------------------------------
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override { return 40; }
    CGFloat heightForFooterInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return 0.01; }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

    // ---- Text fields -----------------------------------------------------------------
    bool textFieldShouldBeginEditing(const std::shared_ptr<UITextField>& textField) override;
    void textFieldDidBeginEditing(const std::shared_ptr<UITextField>& textField) override;
    void textViewDidBeginEditing(const std::shared_ptr<UITextView>& textView) override;
    // The tap that closes the keyboard ignores the photograph slots.
    bool shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>& recognizer, const UITouch& touch) override;
    // The scroll view makes room for the keyboard and brings the field
    // being edited above it; the room goes when the keyboard hides.
    void keyboardWasShown(const NSNotification& notification) override;
    void keyboardWillBeHidden(const NSNotification& notification) override;
    CGPoint frm_Origin() const { return frm_Origin_; }
    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    bool shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& textField, NSRange range,
                                       const std::string& replacementString) override;

private:
    // The save or delete under way: its outcome and its end go through it.
    Submission::Handle submission_;
    struct ChoiceState {
        std::string id;
        std::vector<std::shared_ptr<ProjectObjRecord>> list;
        std::shared_ptr<ProjectObjRecord> current;
        std::shared_ptr<UIButton> button;
        std::shared_ptr<UIButton> dropdown;
    };

    std::weak_ptr<ElectricPoleInformationViewController> weakSelf();
    std::shared_ptr<ElectricPoleInfoRecord> record() const;
    // The record the save under way sends, or the holder's without one.
    std::shared_ptr<ElectricPoleInfoRecord> sendingRecord() const;
    std::shared_ptr<ElectricPoleInformationDelegate> delegate() const { return delegate_.lock(); }
    void loadChoice(size_t choice);
    // False when there is no network (its alert shown).
    bool loadChoiceCompletion(size_t choice, ListHandler completion);
    void loadChoiceWithoutNetworkAlert(size_t choice);
    void listLoadFailed(const std::string& message);
    void openChoice(size_t choice);
    void setChoice(size_t choice, const std::string& id, const std::string& name);
    bool choiceChosen(size_t choice) const;
    void sendDocument();
    using DocumentSender = void (ElectricPoleProxy::*)(const std::string&, ElectricPoleProxy::MessageCompletion,
                                                       ElectricPoleProxy::ErrorHandler);
    // Sends the document under the loading overlay; a failed request pops
    // to the root when asked.
    void sendPoleDocument(DocumentSender send, const std::string& document, bool popOnFailure);
    void documentAnswered(const std::string& code, const std::string& message);
    void documentFailed(const NSError& error, bool popOnFailure);
    void endWork();
    void popToRoot();
    std::string nameForRecord() const;
    std::shared_ptr<UITextField> fieldOfType(NSInteger type) const;
    std::shared_ptr<CustomUIButton> searchButtonOfType(NSInteger type) const;
    // The image page's three photograph slots, as wide as the page.
    void makePhotoStrip(CGFloat width);
    std::shared_ptr<UITextField> makeField(const std::shared_ptr<UIView>& page, const std::string& outlet,
                                           const std::string& placeholder, CGFloat y);

    std::string flagAction_;
    std::string latLong_marked_;
    double lattitude_marked_ = 0;
    double longtitude_marked_ = 0;
    std::shared_ptr<MapAddressModel> addressModel_;
    std::string poleType_;
    std::weak_ptr<ElectricPoleInformationDelegate> delegate_;
    ExitHandler exitElectricPoleInformationVC_handler_;
    std::string regionId_;
    std::string branch_;
    std::string branchIdSaved_;
    std::string branchNameSaved_;
    int indexTab_ = 1;
    int countError_ = 0;
    bool busy_ = false;
    // What the save under way sends, fixed at its confirming tap: the form's
    // record as it was then, with the photographs stored since (leaving or
    // resetting the form clears the holder's record meanwhile).
    std::shared_ptr<ElectricPoleInfoRecord> sending_;
    // An alert about failed list loads is on screen: further failures of
    // the same loads add none.
    bool listAlertShown_ = false;
    std::array<ChoiceState, PoleChoices::kCount> choices_;
    ElectricPoleInfoRecord::TextList arrayListPoleOverStrert_;
    std::vector<std::string> arrayListTuCap_;
    std::vector<std::string> arrayListTapDiem_;
    std::shared_ptr<UploadImageQueuePole> uploadImageQueuePole_;
    std::shared_ptr<PhotoSlotStrip> strip_;
    std::shared_ptr<CLLocationManager> locationManager_;
    std::shared_ptr<UIProgressView> progressView_;

    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UIView> vAnimationBtn_, vRightBtnBar_, tuCapContentView_, tapdiemContentView_;
    std::shared_ptr<UIButton> btnTabBasic_, btnTabAdvance_, btnTabImage_;
    std::shared_ptr<UIView> vBasic_, vAdvance_, vImage_, vElectricPoleCross_;
    std::shared_ptr<UITextField> txtPoleName_, txtAheadPoleCode_, txtDistrict_, txtWard_, txtStreet_;
    std::shared_ptr<UITextField> txtPop_, txtTuCap_, txtTapDiem_, txtTruNhapDai_;
    std::shared_ptr<UITextView> txtAddress_;
    std::shared_ptr<UILabel> lblLat_Long_;
    std::shared_ptr<CustomUICheckbox> chkCotTreCapJOL_, chkMayBienAp_, chkMangXong_, chkongCongTrinhNgam_,
        chkTruBangDuong_;
    std::shared_ptr<CustomUIButton> btnSearchPop_, btnSearchTuCap_, btnSearchTapDiem_, btnSearchTruNhapDai_,
        btnAheadPole_;
    std::shared_ptr<UIButton> btnUploadPoleInfo_, btnCancel_;
    std::shared_ptr<UITableView> tableViewOverStreet_;
    std::shared_ptr<UIButton> buttonAddPoleOverStreet_;
    std::shared_ptr<OptionInfoListElecPoleViewController> infoListElecPoleViewController_;
    bool isSearchPoleAhead_ = false;
    std::vector<std::string> poleCodeList_;
    CGPoint frm_Origin_ = CGPointZero;
    CGFloat frm_Height_ = 0;
};
