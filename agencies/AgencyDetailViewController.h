// The agency detail: a two-page pager (information, photos) in the panel the
// agency map lays over the map. It runs the three writes of the feature:
// saving a new agency, saving an existing one (its move included) and
// recalling one. A save checks the rights and the 300 m rule of a move,
// asks, fetches the gateway token, uploads this save's new photos (the
// process's one agency uploader), writes the agency, links its photos and
// tells the map. A write answered "0" is not sent again: when only the
// link failed, the next save retries the link alone.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agencies/BaseAgencyViewController.h"
#include "agencies/ImageAgencySubDetailViewController.h"
#include "agencies/InfoAgencySubDetailViewController.h"
#include "foundation/controls/CustomControls.h"

class AgencyDetailDelegate {
public:
    virtual ~AgencyDetailDelegate() = default;
    virtual void CancleAction() {}
    virtual void EditLocationActionWithLocation(const std::shared_ptr<ListAgencyMode>&, const std::string&) {}
    virtual void uploadSuccessWithActionType(const std::string&) {}
    virtual void checkValidationUploadWithActionType(const std::string&) {}
};

class AgencyDetailViewController : public BaseAgencyViewController,
                                   public UIPageViewControllerDataSource,
                                   public UIPageViewControllerDelegate,
                                   public InfoAgencySubDetailDelegate,
                                   public ImageAgencySubDetailDelegate {
public:
    AgencyDetailViewController();
    // The process's one agency uploader ("Agency.backgroundsession").
    static std::shared_ptr<UploadImageAgnecy> createUploadQueueAgency();

    void loadView() override;
    void viewDidLoad() override;
    std::string screenName() const override { return "AgencyDetailViewController"; }

    const std::string& actionType() const { return actionType_; }
    void setActionType(const std::string& type) { actionType_ = type; }
    void setAgencyDetailDelegate(std::weak_ptr<AgencyDetailDelegate> d) { delegate_ = std::move(d); }
    uint64_t index() const { return index_; }
    const std::string& token() const { return token_; }
    const std::shared_ptr<UIPageViewController>& pageViewController() const { return pageViewController_; }
    const std::shared_ptr<InfoAgencySubDetailViewController>& infoAgencySubDetailVC() const {
        return infoAgencySubDetailVC_;
    }
    const std::shared_ptr<ImageAgencySubDetailViewController>& imageAgencySubDetailVC() const {
        return imageAgencySubDetailVC_;
    }
    const std::shared_ptr<CustomUIButton>& infoTabButton() const { return infoTabButton_; }
    const std::shared_ptr<CustomUIButton>& imageTabButton() const { return imageTabButton_; }
    const std::shared_ptr<UIView>& lineView() const { return lineView_; }
    // The write answered "0" whose photo link is still to be made.
    bool linkPending() const { return pendingLink_.has_value(); }

    // ---- Actions ------------------------------------------------------------------
    void btnUploadTouchUp();
    void btnDeleteTouchUp();
    void infoTabButton_TouchupInside();
    void imageTabButton_TouchInside();
    void uploadSussce();

    // ---- Steps of a save and a recall ----------------------------------------------
    void upload();
    // The save confirmed: from here it carries only what was there at the tap.
    void confirmSave();
    void uploadImageWithToken(const std::string& token);
    void uploadImageWith(int count);
    void writeAgency();
    void insertAgnecyWithAgnecyId(int64_t agencyId, const std::string& latlng1, const std::string& latlng3,
                                  const std::string& images);
    void updateAgnecyWithModel(const std::shared_ptr<DetailAgencyModel>& model, const std::string& images,
                               const std::string& latlng1, const std::string& latlng3);
    void comformImageWithStrId(const std::string& strId, int64_t linkId, const std::string& token,
                               std::function<void(const std::optional<std::string>& error)> completion);
    void deleteContractWithContractId();

    // ---- Pager --------------------------------------------------------------------
    std::shared_ptr<UIViewController> viewControllerAtindex(uint64_t index);
    void setFrameLineViewWith(CGPoint origin);
    std::shared_ptr<UIViewController> viewControllerBeforeViewController(
        const std::shared_ptr<UIPageViewController>&, const std::shared_ptr<UIViewController>& page) override;
    std::shared_ptr<UIViewController> viewControllerAfterViewController(
        const std::shared_ptr<UIPageViewController>&, const std::shared_ptr<UIViewController>& page) override;
    void didFinishAnimating(const std::shared_ptr<UIPageViewController>& pager, bool finished,
                            const std::vector<std::shared_ptr<UIViewController>>& previous, bool completed) override;

    // ---- Pages' reports ----------------------------------------------------------
    void editLocaitonWihtLocation(const std::shared_ptr<ListAgencyMode>& agency, const std::string& type) override;
    void checkValidationUploadWithActionType(const std::string& type) override;
    void forbidPageScroll() override;
    void CancleButton() override;
    void conformAction() override;

private:
    // The save under way: its outcome and its end go through it.
    Submission::Handle submission_;
    // What the save under way sends, fixed at its confirming tap: the pages
    // and the open agency may change while it is out (a page refilled or
    // appearing again, the position label rewritten, another agency opened,
    // the device moving), and none of that changes what goes.
    struct Sending {
        std::string mode;
        // The open agency at the tap, and the copy of it that is sent.
        std::shared_ptr<DetailAgencyModel> opened;
        std::shared_ptr<DetailAgencyModel> agency;
        // latlng1: the position the information page showed.
        std::string position;
        // latlng3: the device's position, when it had one at the tap.
        std::optional<std::string> devicePosition;
        // The photos page's new photographs, in slot order.
        std::vector<std::shared_ptr<PhotoUpload>> photos;
    };
    std::optional<Sending> sending_;
    std::optional<std::string> devicePosition() const;
    struct PendingLink {
        std::string images;
        int64_t agencyId;
        std::string message;
    };
    void linkPhotos(const std::string& images, int64_t agencyId, const std::string& message);
    // The network check of a write (without network the save ends there).
    bool canWrite();
    std::function<void(const std::optional<std::string>&, const std::string&, const std::string&)> writeAnswer(
        const std::string& images, int64_t agencyId);
    std::function<void(const NSError&)> writeFailure();
    void endWrite(const std::optional<std::string>& result, const std::string& code, const std::string& message,
                  const std::string& images, int64_t agencyId);
    void showPage(uint64_t index);
    void failUpload(const std::string& message);

    std::string actionType_;
    std::weak_ptr<AgencyDetailDelegate> delegate_;
    uint64_t index_ = 0;
    std::string token_;
    std::shared_ptr<UIView> lineView_;
    std::shared_ptr<UIView> containerView_;
    std::shared_ptr<UIView> headerView_;
    std::shared_ptr<CustomUIButton> infoTabButton_;
    std::shared_ptr<CustomUIButton> imageTabButton_;
    std::shared_ptr<UIPageViewController> pageViewController_;
    std::shared_ptr<InfoAgencySubDetailViewController> infoAgencySubDetailVC_;
    std::shared_ptr<ImageAgencySubDetailViewController> imageAgencySubDetailVC_;
    std::shared_ptr<CLLocationManager> locationManager_;
    std::optional<PendingLink> pendingLink_;
    int uploaded_ = 0;
};
