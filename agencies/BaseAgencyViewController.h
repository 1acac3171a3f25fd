// The base of every agency screen: the side-menu button, one blocking
// progress overlay, loading one agency's detail, the gateway token of the
// agency photographs, the photograph check before a save and the reader of
// a stored position text. It draws nothing of its own.
//
// The overlay and the alerts are those of the one form base: every message
// of the agency screens has its title "Thông Báo"; a name inside a message
// is drawn highlighted (black, bold 20-point).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "agencies/AgencyRecords.h"
#include "foundation/controls/BaseFormViewController.h"
#include "platform/location/Location.h"
#include "platform/ui/UIKit.h"

class UploadImageAgnecy;

namespace AgencyTexts {
inline constexpr const char* kTitle = BaseFormViewController::kAlertTitle;
inline constexpr const char* kOK = BaseFormViewController::kOk;
inline constexpr const char* kAgree = BaseFormViewController::kAgree;
inline constexpr const char* kCancel = BaseFormViewController::kCancel;
inline constexpr const char* kNoFix = "Có lỗi trong quá trình định vị. Vui lòng thử lại!";
inline constexpr const char* kMoveTooFar =
    "Khoảng cách giữa Vị trí mới và vị trí hiện tại không thỏa bk <= 300m. Vui lòng điều chỉnh lại vị trí của đại lý";
}  // namespace AgencyTexts

class BaseAgencyViewController : public BaseFormViewController {
public:
    using DetailCompletion = std::function<void(const std::shared_ptr<DetailAgencyModel>& model)>;
    using TokenCompletion = std::function<void(const std::optional<std::string>& token)>;

    const std::shared_ptr<DetailAgencyModel>& detailAgencyModel() const { return detailAgencyModel_; }
    const std::shared_ptr<UploadImageAgnecy>& uploadImageQueueAgency() const { return uploadImageQueueAgency_; }
    void setUploadImageQueueAgency(std::shared_ptr<UploadImageAgnecy> queue) {
        uploadImageQueueAgency_ = std::move(queue);
    }

    // "ic_menu_left": toggles the left side menu.
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem();
    void leftSideMenuButtonPressed();
    // The base's overlay, ended under this family's name.
    void stopLoading() { hideLoading(); }
    // Without network only the network alert (the block is never called).
    // Code "0" hands the new record over (kept in detailAgencyModel); another
    // code shows its message and hands nothing after "OK"; a transport
    // failure hands nothing at once.
    void getAgencyDetailWithAgencyId(const std::string& agencyId, DetailCompletion completionResult);
    // The gateway token without its double quotes, or nothing.
    void getTokenCompletion(TokenCompletion completion);
    // No for an open agency whose Id is 0, else its isCheckImage.
    void checkValidationCompletion(const std::function<void(bool)>& completion);
    // The position of a stored text; nothing for a text without ",".
    static std::optional<CLLocationCoordinate2D> itemLocationWith(const std::string& text);
    // Whether two positions lie at most `limit` metres apart; a missing
    // position never does.
    static bool withinDistance(const std::optional<CLLocationCoordinate2D>& from,
                               const std::optional<CLLocationCoordinate2D>& to, double limit);

    // ---- Messages (showMessage and showQuestion are the base's) -----------------
    void showHighlighted(const std::string& message, const std::string& highlighted,
                         const std::string& button = AgencyTexts::kOK, std::function<void()> action = nullptr,
                         const std::optional<std::string>& noButton = std::nullopt,
                         std::function<void()> noAction = nullptr);
    // "a \n b \n c" with b highlighted.
    void showRightsRefusal(const std::string& first, const std::string& name, const std::string& last);

protected:
    std::shared_ptr<DetailAgencyModel> detailAgencyModel_;
    std::shared_ptr<UploadImageAgnecy> uploadImageQueueAgency_;
};
