// The share sheet of the simulated UI toolkit: its choices and a user's pick.
#include "platform/ui/UIActivityViewController.h"

#include <algorithm>
#include <iostream>

#include "platform/ui/Device.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIKitInternal.h"

using UIKitInternal::refuseWhy;

// The completion is copied out first, so the closure that runs after the dismissal needs nothing
// from the sheet, which may be gone by then. Without a completion the sheet just closes.
void UIActivityViewController::simulateFinish(const std::string& activityType, bool completed) {
    auto completion = completion_;
    dismissViewControllerAnimated(true, [completion, activityType, completed] {
        if (completion) completion(activityType, completed);
    });
}

namespace {
struct ShareActivity {
    const char* type;
    const char* title;
};
// The order here is the order of the buttons on the sheet and of choiceTitles(). Exclusion
// compares the type's text, not the title.
constexpr ShareActivity kShareActivities[] = {{UIActivityTypeMessage, "Message"},
                                              {UIActivityTypeMail, "Mail"},
                                              {UIActivityTypeCopyToPasteboard, "Copy"},
                                              {UIActivityTypePostToWeibo, "Weibo"}};
}  // namespace

void UIActivityViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto root = view();
    CGFloat width = root->bounds().size.width;
    // Rows start at half the view's height and each one moves y down by 44: in a view 320 wide and
    // 800 high the first row is at y 400, the second at 444, both 304 wide.
    CGFloat y = root->bounds().size.height / 2;
    auto line = [&](const std::shared_ptr<UIView>& v) {
        v->setFrame(CGRectMake(8, y, width - 16, 44));
        root->addSubview(v);
        y += 44;
    };
    // One counter runs through texts and images, so two texts and one image become shareItem1,
    // shareItem2 and shareItem3.
    int n = 0;
    for (const auto& text : texts_) {
        auto label = std::make_shared<UILabel>(CGRectZero);
        label->setOutletName("shareItem" + std::to_string(++n));
        label->setText("text: \"" + text + "\"");
        line(label);
    }
    for (const auto& image : images_) {
        auto label = std::make_shared<UILabel>(CGRectZero);
        label->setOutletName("shareItem" + std::to_string(++n));
        // A null image still gets its row, with an empty name and size 0×0. Sizes lose their
        // fraction: 99.5 shows as 99.
        CGSize size = image ? image->size() : CGSizeZero;
        label->setText("image: \"" + (image ? image->name() : std::string()) + "\" " +
                       std::to_string(static_cast<long>(size.width)) + "×" +
                       std::to_string(static_cast<long>(size.height)));
        line(label);
    }
    // The buttons belong to the sheet's view, so a strong pointer in their actions would form a
    // cycle and keep the sheet alive for good.
    std::weak_ptr<UIActivityViewController> weak =
        std::static_pointer_cast<UIActivityViewController>(shared_from_this());
    auto button = [&](const std::string& title, const std::string& type, bool completed) {
        auto b = UIButton::buttonWithType(UIButtonTypeSystem);
        b->setTitle(title);
        b->addTarget(
            [weak, type, completed] {
                if (auto self = weak.lock()) self->simulateFinish(type, completed);
            },
            UIControlEventTouchUpInside);
        line(b);
    };
    // The exclusions are read once, when the view loads; a later change alters choiceTitles() and
    // simulateChoose() but not the buttons already made.
    for (const auto& activity : kShareActivities) {
        const auto& excluded = excludedActivityTypes;
        if (std::find(excluded.begin(), excluded.end(), activity.type) == excluded.end())
            button(activity.title, activity.type, true);
    }
    button(kCancelTitle, "", false);
}

// Applies the same filter as viewDidLoad without needing the view; the two must stay in step, or
// the titles and the buttons differ.
std::vector<std::string> UIActivityViewController::choiceTitles() const {
    std::vector<std::string> titles;
    for (const auto& activity : kShareActivities)
        if (std::find(excludedActivityTypes.begin(), excludedActivityTypes.end(), activity.type) ==
            excludedActivityTypes.end())
            titles.push_back(activity.title);
    titles.push_back(kCancelTitle);
    return titles;
}

bool UIActivityViewController::simulateChoose(const std::string& title, std::string* why) {
    if (title == kCancelTitle) {
        simulateFinish("", false);
        return true;
    }
    // An excluded activity ends the search and falls through to the refusal, just like an unknown
    // title. The choice goes straight to simulateFinish and does not pass through the button.
    for (const auto& activity : kShareActivities) {
        if (title != activity.title) continue;
        if (std::find(excludedActivityTypes.begin(), excludedActivityTypes.end(), activity.type) !=
            excludedActivityTypes.end())
            break;
        simulateFinish(activity.type, true);
        return true;
    }
    std::string offered;
    for (const auto& t : choiceTitles()) offered += (offered.empty() ? "" : ", ") + t;
    return refuseWhy(why, "the share sheet offers no \"" + title + "\" (it offers " + offered + ")");
}
