// The rating of a finished checklist ("Chi tiết đánh giá"): the rating, the
// assessment (HTML) and the re-maintenance text, and one button that opens
// the checklist the way the dispatch opens one of its kind. The button works
// once per appearance of the screen.
#pragma once

#include <memory>
#include <string>

#include "notifications/NotificationViewController.h"
#include "platform/ui/UIWebView.h"

class NotificationDetailViewController : public NotificationViewController, public UIWebViewDelegate {
public:
    static constexpr const char* kNibName = "NotificationDetailViewController";
    static constexpr const char* kTitle = "Chi tiết đánh giá";
    static constexpr const char* kButtonTitle = "Cập nhật";

    NotificationDetailViewController();
    std::string screenName() const override { return kNibName; }

    std::shared_ptr<UILabel> ratingLbl() const { return ratingLbl_; }
    std::shared_ptr<UIWebView> ratingContentWebView() const { return ratingContentWebView_; }
    std::shared_ptr<UILabel> ratingAgainLbl() const { return ratingAgainLbl_; }
    std::shared_ptr<NSLayoutConstraint> webViewHeightConstraint() const { return webViewHeightConstraint_; }
    std::shared_ptr<UIButton> updateInfoButton() const { return updateInfoButton_; }
    std::shared_ptr<CheckListRecord> notiData() const { return notiData_; }
    void setNotiData(std::shared_ptr<CheckListRecord> state) { notiData_ = std::move(state); }
    std::shared_ptr<RatingRecord> ratingRecord() const { return ratingRecord_; }
    void setRatingRecord(std::shared_ptr<RatingRecord> rating) { ratingRecord_ = std::move(rating); }
    const std::string& notiType() const { return notiType_; }
    void setNotiType(const std::string& type) { notiType_ = type; }
    // Set by the button's first tap, cleared when a detail screen is about
    // to appear.
    static bool buttonTapped();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void webViewDidStartLoad(const std::shared_ptr<UIWebView>& webView) override;
    void webViewDidFinishLoad(const std::shared_ptr<UIWebView>& webView) override;
    void didFailLoadWithError(const std::shared_ptr<UIWebView>& webView, const std::string& description) override;
    void setupMenuBarButtonItems() override;
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem() override;
    void backButtonPressed() override;
    void showAlertBox(const std::string& title, const std::string& message) override;
    void updatePOPBtn_touchUpInside();

protected:
    bool showsList() const override { return false; }

private:
    std::shared_ptr<UILabel> ratingLbl_;
    std::shared_ptr<UIWebView> ratingContentWebView_;
    std::shared_ptr<UILabel> ratingAgainLbl_;
    std::shared_ptr<NSLayoutConstraint> webViewHeightConstraint_;
    std::shared_ptr<UIButton> updateInfoButton_;
    std::shared_ptr<CheckListRecord> notiData_;
    std::shared_ptr<RatingRecord> ratingRecord_;
    std::string notiType_;
};
