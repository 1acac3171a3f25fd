// The project-point form (nib "SearchProjectObjectViewController"): records
// a planned TD point of a project ("insert", at the place chosen on the map)
// or changes or deletes a recorded one ("update"). It edits the one
// project-point record of the process (ShareData::sproobjProxy) and sends
// "Project_ImportTD", "Project_UpdateTD" or "Project_DeleteTD" through the
// object client.
//
// What is saved is what the form shows: project, branch and district start
// from the stored filter choices for a new point and from the point itself
// for a recorded one, and follow the form's own picks. Only the answer code
// "0" completes a save or a delete (the map is told, "update_success_CTD"
// YES, the record cleared, the form reset and popped after "OK"); any other
// code shows its message and keeps the entries. A failed request keeps the
// form and its entries. A save (from its button) or a delete (from its
// "Đồng ý") is one submission until its outcome was answered.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/controls/Submission.h"
#include "foundation/controls/CustomControls.h"
#include "map/SearchOptionViewController.h"
#include "objects/ProjectRecords.h"
#include "platform/core/NSError.h"
#include "platform/ui/UIKit.h"
#include "plotting/InfoViewViewController.h"

class CLLocationManager;
class PhotoSlotStrip;
class PointInfoAdvancedViewController;
class SearchProjectObjectRecord;
class UploadImageQueuePoint;

class SearchProjectObjectDelegate {
public:
    virtual ~SearchProjectObjectDelegate() = default;
    virtual void updateSuccessWithObject(const std::string& /*projectId*/, const std::string& /*projectName*/) {}
};

class SearchProjectObjectViewController : public SearchOptionViewController,
                                          public InfoViewTDDelegate,
                                          public UITextViewDelegate,
                                          public UIGestureRecognizerDelegate {
public:
    static constexpr const char* kInsert = "insert";
    static constexpr const char* kUpdate = "update";
    static constexpr const char* kNoCapacity = "-- Dung lượng --";
    static constexpr const char* kNoProject = "-- Dự án --";

    SearchProjectObjectViewController();
    static std::shared_ptr<UploadImageQueuePoint> createUploadQueuePoint();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string screenName() const override { return "SearchProjectObjectViewController"; }

    // ---- Inputs --------------------------------------------------------------
    const std::string& flagAction() const { return flagAction_; }
    void setFlagAction(const std::string& mode) { flagAction_ = mode; }
    const std::string& mylocation() const { return mylocation_; }
    void setMylocation(const std::string& position) { mylocation_ = position; }
    void setLocation(double latitude, double longitude) {
        latitude_ = latitude;
        longitude_ = longitude;
    }
    void setDelegate(std::weak_ptr<SearchProjectObjectDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isScroolView() const { return isScroolView_; }
    void setIsScroolView(bool on) { isScroolView_ = on; }

    // ---- State ---------------------------------------------------------------
    const std::string& cabType() const { return cabType_; }
    const std::string& lbl_ProjectID() const { return lbl_ProjectID_; }
    const std::string& lbl_ProObjName() const { return lbl_ProObjName_; }
    const std::string& lbl_TdName() const { return lbl_TdName_; }
    const std::string& branchId() const { return branchId_; }
    const std::string& districtId() const { return districtId_; }
    const std::vector<std::shared_ptr<ProjectObjRecord>>& arrayDistrict() const { return arrayDistrict_; }
    const std::shared_ptr<PhotoSlotStrip>& photoStrip() const { return strip_; }
    const std::shared_ptr<PointInfoAdvancedViewController>& pointInfoAdvancedVC() const { return pointInfoAdvancedVC_; }
    bool isBusy() const { return busy_; }

    // ---- Outlets ---------------------------------------------------------------
    std::shared_ptr<UIButton> selectProjectBtn() const { return selectProjectBtn_; }
    std::shared_ptr<UIButton> brandButton() const { return brandButton_; }
    std::shared_ptr<UIButton> districtButton() const { return districtButton_; }
    std::shared_ptr<UIComboBox> selectTDNameBtn() const { return selectTDNameBtn_; }
    std::shared_ptr<UIButton> cabADSLBtn() const { return cabADSLBtn_; }
    std::shared_ptr<UIButton> cabFTTHBtn() const { return cabFTTHBtn_; }
    std::shared_ptr<UIButton> cabPONBtn() const { return cabPONBtn_; }
    std::shared_ptr<UILabel> latLongTxt() const { return latLongTxt_; }
    std::shared_ptr<UITextView> addressTxt() const { return addressTxt_; }
    std::shared_ptr<UITextView> noteTxt() const { return noteTxt_; }
    std::shared_ptr<UIButton> addBtn() const { return addBtn_; }
    std::shared_ptr<UIButton> cancelBtn() const { return cancelBtn_; }
    std::shared_ptr<UIButton> typeProjectButton() const { return typeProjectButton_; }
    std::shared_ptr<UIButton> selectMoreDictrictButton() const { return selectMoreDictrictButton_; }
    std::shared_ptr<UIButton> moreDictrictButton() const { return moreDictrictButton_; }
    std::shared_ptr<UIButton> moreDictrictButtonupdown() const { return moreDictrictButtonupdown_; }
    std::shared_ptr<UIView> viewOrange() const { return viewOrange_; }
    std::shared_ptr<UIView> viewBackgroundAnimation() const { return viewBackgroundAnimation_; }
    std::shared_ptr<UIView> viewShadowCollectionview() const { return viewShadowCollectionview_; }
    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<NSLayoutConstraint> heightView() const { return heightView_; }
    std::shared_ptr<NSLayoutConstraint> constraintBottomView() const { return constraintBottomView_; }
    const std::shared_ptr<UploadImageQueuePoint>& uploadImageQueuePoint() const { return uploadImageQueuePoint_; }

    // ---- Filling -----------------------------------------------------------------
    void getTokenUploadImage();
    void getDataWithflagAction(const std::string& mode);
    void getListDistrictWithBranchID(const std::string& branchId,
                                     std::function<void(const std::vector<std::shared_ptr<ProjectObjRecord>>&)> done);
    void addressInfoWithLocation(const std::string& position);

    // ---- Choices -------------------------------------------------------------------
    void showAlertActionSheetViewControlerWithType(const std::string& key);
    void selectBrandProject();
    void selectDistrictButton();
    void selectProjectBtn_touchUpInside();
    void selectTDNameBtn_touchUpInside();
    void InfoViewTD(const std::shared_ptr<ProjectObjRecord>& entry, const std::string& actionType) override;
    void getTDNameADSL();
    void getTDNameFTTH();
    void getTDNamePON();
    void bt_basicInfo_touchUpInside();
    void bt_advancedInfo_touchUpInside();

    // ---- Saving, leaving, deleting ------------------------------------------------------
    void getProObjectAdd();
    static bool checkSpaceInText(const std::string& text);
    void upload();
    // The form into the holder's record; the save then sends a copy taken
    // at once (leaving or resetting the form clears the holder meanwhile).
    void saveData();
    void initArrUrl();
    void uploadImageWith(int count);
    void uploadDataToserverWithActionType(const std::string& mode);
    std::string createJSON() const;
    std::string createJSONUpdate() const;
    void deleteObjectCTD();
    void backButtonPressed();
    void getCancelProObjectAdd();
    void dismiss();
    void ResetProObjVC();
    void hideKeyboard();
    void dismissKeyboard();
    void initLocation();
    void initLayoutTextField();
    void initLayoutButton();
    // The nib's actions of the buttons.
    void cabADSLBtn_touchUpInside();
    void cabFTTHBtn_touchUpInside();
    void cabPONBtn_touchUpInside();
    void addBtn_touchUpInside();
    void cancelBtn_touchUpInside();
    // The side menu opening or closing ends the typing.
    void menuStateEventOccurred(const NSNotification& notification) override;
    void textViewDidBeginEditing(const std::shared_ptr<UITextView>& textView) override;
    // The tap that closes the keyboard ignores the photo slots.
    bool shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>& recognizer, const UITouch& touch) override;
    // The scroll area grows by the keyboard and brings the note's photo
    // slots or the address above it; it shrinks back when the keyboard
    // hides.
    void keyboardWasShown(const NSNotification& notification) override;
    void keyboardWillBeHidden(const NSNotification& notification) override;

    // The send under way: its outcome and its end go through it.
    Submission::Handle submission_;
private:
    std::weak_ptr<SearchProjectObjectViewController> weakSelf();
    std::shared_ptr<SearchProjectObjectRecord> record() const;
    void setCabType(const std::string& code);
    void takeCapacity(const std::string& name, bool warned);
    void answered(const std::string& code, const std::string& message);
    void complete();
    void endWork();
    CGFloat navigationBarHeight() const;
    // The record the save under way sends, or the holder's without one.
    std::shared_ptr<SearchProjectObjectRecord> sendingRecord() const;

    std::string flagAction_;
    std::string mylocation_;
    double latitude_ = 0;
    double longitude_ = 0;
    std::weak_ptr<SearchProjectObjectDelegate> delegate_;
    bool isScroolView_ = false;
    bool busy_ = false;
    // What the save under way sends, fixed at its confirming tap: the form's
    // record as it was then (the file keys stored since added to it) and
    // whether it adds or updates.
    std::shared_ptr<SearchProjectObjectRecord> sending_;
    std::string sendingMode_;
    std::string cabType_ = "2";
    std::string lbl_ProjectID_;
    std::string lbl_ProObjName_;
    std::string lbl_TdName_;
    std::string branchId_;
    std::string districtId_;
    std::vector<std::shared_ptr<ProjectObjRecord>> arrayDistrict_;
    std::shared_ptr<UploadImageQueuePoint> uploadImageQueuePoint_;
    std::shared_ptr<CLLocationManager> locationManager_;
    std::shared_ptr<PointInfoAdvancedViewController> pointInfoAdvancedVC_;
    std::shared_ptr<PhotoSlotStrip> strip_;
    VeveHelper overlay_;

    std::shared_ptr<UIButton> selectProjectBtn_, brandButton_, districtButton_;
    std::shared_ptr<UIComboBox> selectTDNameBtn_;
    std::shared_ptr<UIButton> cabADSLBtn_, cabFTTHBtn_, cabPONBtn_;
    std::shared_ptr<UIView> viewBackgroundAnimation_, viewOrange_, viewShadowCollectionview_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<NSLayoutConstraint> heightView_, constraintBottomView_;
    std::shared_ptr<UIButton> typeProjectButton_, selectMoreDictrictButton_, moreDictrictButton_,
        moreDictrictButtonupdown_;
    CGPoint frm_Origin_ = CGPointZero;
    CGFloat frm_Height_ = 0;
    std::shared_ptr<UILabel> latLongTxt_;
    std::shared_ptr<UITextView> addressTxt_, noteTxt_;
    std::shared_ptr<UIButton> bt_basicInfo_, bt_advancedInfo_, addBtn_, cancelBtn_;
};
