#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIViewController.h"

class UIImage;

// The system share sheet: presented with the items to share; nothing is
// shared here. Its view shows the items (a label each: `text: "…"` or
// `image: "name" W×H`), a button for each activity it offers (Message, Mail,
// Copy, Weibo, less the excluded ones) and "Cancel". Choosing an activity
// closes the sheet and reports it completed; "Cancel" reports no activity,
// not completed. A test may also finish it with simulateFinish.

// Activities of the share sheet that an application may exclude.
inline constexpr const char* UIActivityTypePostToWeibo = "UIActivityTypePostToWeibo";
inline constexpr const char* UIActivityTypeCopyToPasteboard = "UIActivityTypeCopyToPasteboard";
inline constexpr const char* UIActivityTypeMail = "UIActivityTypeMail";
inline constexpr const char* UIActivityTypeMessage = "UIActivityTypeMessage";

class UIActivityViewController : public UIViewController {
public:
    using Completion = std::function<void(const std::string& activityType, bool completed)>;
    UIActivityViewController(std::vector<std::string> texts, std::vector<std::shared_ptr<UIImage>> images)
        : texts_(std::move(texts)), images_(std::move(images)) {
        setModalPresentationStyle(UIModalPresentationOverFullScreen);
    }
    const std::vector<std::string>& textItems() const { return texts_; }
    const std::vector<std::shared_ptr<UIImage>>& imageItems() const { return images_; }
    std::vector<std::string> excludedActivityTypes;
    void setCompletionWithItemsHandler(Completion c) { completion_ = std::move(c); }
    // The user picks an activity (or cancels): the sheet closes, then the
    // completion runs.
    void simulateFinish(const std::string& activityType, bool completed);
    // The titles of the sheet's buttons, "Cancel" last; a user's choice of
    // one of them (false, with the reason, when the sheet has none such).
    std::vector<std::string> choiceTitles() const;
    bool simulateChoose(const std::string& title, std::string* why = nullptr);
    static constexpr const char* kCancelTitle = "Cancel";
    std::string screenName() const override { return "UIActivityViewController"; }
    void viewDidLoad() override;

private:
    std::vector<std::string> texts_;
    std::vector<std::shared_ptr<UIImage>> images_;
    Completion completion_;
};
