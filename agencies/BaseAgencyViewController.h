// The base of every agency screen: the side-menu button, one blocking
// progress overlay, loading one agency's detail, the gateway token of the
// agency photographs, the photograph check before a save and the reader of
// a stored position text. It draws nothing of its own.
//
// Every message of the agency screens has the title "Thông Báo"; a name
// inside a message is drawn highlighted (black, bold 20-point).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "agencies/AgencyRecords.h"
#include "platform/location/Location.h"
#include "platform/ui/UIKit.h"

class ProgressHUD;
class UploadImageAgnecy;

namespace AgencyTexts {
inline constexpr const char* kTitle = "Thông Báo";
inline constexpr const char* kOK = "OK";
inline constexpr const char* kAgree = "Đồng ý";
inline constexpr const char* kCancel = "Huỷ";
inline constexpr const char* kNoFix = "Có lỗi trong quá trình định vị. Vui lòng thử lại!";
inline constexpr const char* kMoveTooFar =
    "Khoảng cách giữa Vị trí mới và vị trí hiện tại không thỏa bk <= 300m. Vui lòng điều chỉnh lại vị trí của đại lý";
}  // namespace AgencyTexts

class BaseAgencyViewController : public UIViewController {
public:
    using DetailCompletion = std::function<void(const std::shared_ptr<DetailAgencyModel>& model)>;
    using TokenCompletion = std::function<void(const std::optional<std::string>& token)>;

    const std::shared_ptr<DetailAgencyModel>& detailAgencyModel() const { return detailAgencyModel_; }
    const std::shared_ptr<ProgressHUD>& hud() const { return hud_; }
    void setHud(std::shared_ptr<ProgressHUD> hud) { hud_ = std::move(hud); }
    const std::shared_ptr<UploadImageAgnecy>& uploadImageQueueAgency() const { return uploadImageQueueAgency_; }
    void setUploadImageQueueAgency(std::shared_ptr<UploadImageAgnecy> queue) {
        uploadImageQueueAgency_ = std::move(queue);
    }

    // "ic_menu_left": toggles the left side menu.
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem();
    void leftSideMenuButtonPressed();
    // One overlay over the screen's view; a second call while one is shown
    // does nothing.
    void showLoading();
    void stopLoading();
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

    // ---- Messages -------------------------------------------------------------
    void showMessage(const std::string& message, const std::string& button = AgencyTexts::kOK,
                     std::function<void()> action = nullptr);
    void showHighlighted(const std::string& message, const std::string& highlighted,
                         const std::string& button = AgencyTexts::kOK, std::function<void()> action = nullptr,
                         const std::optional<std::string>& noButton = std::nullopt,
                         std::function<void()> noAction = nullptr);
    // "Đồng ý" runs the action, "Huỷ" only closes.
    void showQuestion(const std::string& message, std::function<void()> yesAction);
    // "a \n b \n c" with b highlighted.
    void showRightsRefusal(const std::string& first, const std::string& name, const std::string& last);

protected:
    template <class T>
    std::weak_ptr<T> weakAs() {
        return sharedAs<T>();
    }

    std::shared_ptr<DetailAgencyModel> detailAgencyModel_;
    std::shared_ptr<ProgressHUD> hud_;
    std::shared_ptr<UploadImageAgnecy> uploadImageQueueAgency_;
};
