// Step 6 of the POP star rating, "V. Ý kiến của nhân viên quan sát": the
// observer's comment and verdict ("confirmed": "0" no opinion yet, "1"
// agrees, "2" disagrees).
//
// POPStarRateStep6ViewController shows them read-only (a finished rating).
// POPStarRateStep6ConfirmViewController lets the observer answer: an empty
// comment is refused ("Vui lòng nhập ghi chú"); agree or disagree asks
// first ("OK" / "Cancel"), then, 0.3 s later, puts {"code": as read,
// "step6": {"title", "comment", "confirmed", "createDate": today
// "yyyy/MM/dd"}} to the star-rating service. Code "0" raises the refresh
// flag and shows the success dialog (back to the list); another code shows
// the message and the screen keeps the comment and the verdict; a
// transport failure shows its alert and returns to the list.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/UIKit.h"
#include "star_rating/BasePOPStarRateViewController.h"

class POPStarRateStep6ViewController : public BasePOPStarRateViewController {
public:
    static constexpr const char* kNibName = "POPStarRateStep6ViewController";
    POPStarRateStep6ViewController();

    std::shared_ptr<UITextView> tv_comment() const { return tv_comment_; }
    std::shared_ptr<UILabel> lb_confirmFromObserver() const { return lb_confirmFromObserver_; }

    void loadView() override;
    void viewDidLoad() override;
    void setBorderLabel();
    void loadDataStep6();
    // The text of a verdict; nothing for an unknown one.
    static std::optional<std::string> verdictText(const std::string& confirmed);

private:
    std::shared_ptr<UITextView> tv_comment_;
    std::shared_ptr<UILabel> lb_confirmFromObserver_;
};

class POPStarRateStep6ConfirmViewController : public BasePOPStarRateViewController {
public:
    static constexpr const char* kNibName = "POPStarRateStep6ConfirmViewController";
    static constexpr const char* kNoCommentMessage = "Vui lòng nhập ghi chú";
    static constexpr const char* kAgreeQuestion = "Xác nhận đồng ý với ý kiến đánh giá";
    static constexpr const char* kDisagreeQuestion = "Xác nhận không đồng ý với ý kiến đánh giá";

    POPStarRateStep6ConfirmViewController();

    std::shared_ptr<UITextView> tv_comment() const { return tv_comment_; }
    std::shared_ptr<UIButton> bt_Agree_button() const { return bt_Agree_; }
    std::shared_ptr<UIButton> bt_DisAgree_button() const { return bt_DisAgree_; }
    const std::string& confirmed() const { return confirmed_; }

    void loadView() override;
    void viewDidLoad() override;
    void bt_Agree();
    void bt_DisAgree();
    void showDialogConfirm(const std::string& question);
    void uploadConfirmFromObserver(const Submission::Handle& submission);
    // The confirmation body.
    static std::string createJson(const nlohmann::json& code, const std::string& comment, const std::string& confirmed,
                                  const std::string& createDate);
    // Today on the device's clock and in its time zone, "yyyy/MM/dd".
    static std::string today();

private:
    std::weak_ptr<POPStarRateStep6ConfirmViewController> weakConfirm() {
        return sharedAs<POPStarRateStep6ConfirmViewController>();
    }
    void answer(const std::string& verdict, const std::string& question);

    std::shared_ptr<UITextView> tv_comment_;
    std::shared_ptr<UIButton> bt_Agree_, bt_DisAgree_;
    std::shared_ptr<UIBarButtonItem> backButton_;
    std::string confirmed_;
};
