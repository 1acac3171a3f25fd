// Page 0 of the agency detail: the open agency's position, province,
// contract and contract data, all read-only. When an agency is being added
// the contract is picked from the province's contracts (searchable on the
// server) and that contract's agency record becomes the open agency; for an
// existing agency the page offers the move, under the right to edit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "agencies/BaseAgencyViewController.h"
#include "foundation/controls/CustomControls.h"
#include "plotting/InfoViewViewController.h"

// What the page needs from its container. The page holds it weakly and skips the call when it is
// gone, so the implementer must be kept alive elsewhere.
class InfoAgencySubDetailDelegate {
public:
    virtual ~InfoAgencySubDetailDelegate() = default;
    virtual void editLocaitonWihtLocation(const std::shared_ptr<ListAgencyMode>& agency, const std::string& actionType) = 0;
    // Called after each answered detail request for a chosen contract, with the page's own action
    // type and not the "info" used to fill the form.
    virtual void checkValidationUploadWithActionType(const std::string& actionType) = 0;
    virtual void forbidPageScroll() = 0;
};

// Serves as the delegate of its own text fields and of the contract list. It hands out shared and
// weak pointers to itself, so it has to be owned by a shared_ptr before its view is loaded.
class InfoAgencySubDetailViewController : public BaseAgencyViewController,
                                          public UITextFieldDelegate,
                                          public InfoViewTDDelegate {
public:
    using ContractsCompletion =
        std::function<void(const std::optional<std::vector<std::shared_ptr<ProjectObjRecord>>>& list)>;

    InfoAgencySubDetailViewController();
    void loadView() override;
    void viewDidLoad() override;
    std::string screenName() const override { return "InfoAgencySubDetailViewController"; }

    uint64_t index() const { return index_; }
    void setIndex(uint64_t index) { index_ = index; }
    const std::string& actionType() const { return actionType_; }
    // Only stores the type. A page that is already loaded keeps its contents until
    // loadDataWithType is called.
    void setActionType(const std::string& type) { actionType_ = type; }
    void setInfoAgencySubDetailDelegate(std::weak_ptr<InfoAgencySubDetailDelegate> d) { delegate_ = std::move(d); }
    // Empty until the detail of a chosen contract has been received.
    const std::string& stringSelected() const { return stringSelected_; }

    // This and the next three accessors give null until loadView has created the views.
    const std::shared_ptr<UIButton>& editLocationButton() const { return editLocationButton_; }
    const std::shared_ptr<UILabel>& locationLabel() const { return locationLabel_; }
    const std::shared_ptr<UILabel>& regionLabel() const { return regionLabel_; }
    const std::shared_ptr<UIComboBox>& contractNumberButton() const { return contractNumberButton_; }
    std::shared_ptr<UITextField> field(const std::string& outlet) const;

    void loadDataWithType(const std::string& type);
    void contractNumber_ToucupInSide();
    void editLocation_touchupInside();
    void getListContractWithRegionId(const std::string& regionId, const std::string& searchText,
                                     ContractsCompletion completion);
    void showWithArrayList(const std::vector<std::shared_ptr<ProjectObjRecord>>& list, const std::string& selectedId);
    void InfoViewTD(const std::shared_ptr<ProjectObjRecord>& entry, const std::string& actionType) override;
    // Refusing to begin editing keeps the fields read-only while their text can still be set from
    // code.
    bool textFieldShouldBeginEditing(const std::shared_ptr<UITextField>&) override { return false; }

private:
    uint64_t index_ = 0;
    std::string actionType_;
    std::weak_ptr<InfoAgencySubDetailDelegate> delegate_;
    std::string stringSelected_;
    std::shared_ptr<InfoViewViewController> infoViewControler_;
    // Weak, since the page needs the sheet only to dismiss it and should not keep it alive
    // afterwards.
    std::weak_ptr<UIAlertController> sheet_;

    std::shared_ptr<UIButton> editLocationButton_;
    std::shared_ptr<UILabel> locationLabel_;
    std::shared_ptr<UILabel> regionLabel_;
    std::shared_ptr<UIComboBox> contractNumberButton_;
    // Filled by loadView in the order of infoFields(), and searched by field().
    std::vector<std::shared_ptr<UITextField>> fields_;
};
