#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIViewController.h"

class UIScrollView;

enum UIPageViewControllerTransitionStyle { UIPageViewControllerTransitionStylePageCurl,
                                           UIPageViewControllerTransitionStyleScroll };
enum UIPageViewControllerNavigationOrientation { UIPageViewControllerNavigationOrientationHorizontal,
                                                 UIPageViewControllerNavigationOrientationVertical };
enum UIPageViewControllerNavigationDirection { UIPageViewControllerNavigationDirectionForward,
                                               UIPageViewControllerNavigationDirectionReverse };

class UIPageViewController;

class UIPageViewControllerDataSource {
public:
    virtual ~UIPageViewControllerDataSource() = default;
    virtual std::shared_ptr<UIViewController> viewControllerBeforeViewController(
        const std::shared_ptr<UIPageViewController>&, const std::shared_ptr<UIViewController>&) = 0;
    virtual std::shared_ptr<UIViewController> viewControllerAfterViewController(
        const std::shared_ptr<UIPageViewController>&, const std::shared_ptr<UIViewController>&) = 0;
};

class UIPageViewControllerDelegate {
public:
    virtual ~UIPageViewControllerDelegate() = default;
    virtual void willTransitionToViewControllers(const std::shared_ptr<UIPageViewController>&,
                                                 const std::vector<std::shared_ptr<UIViewController>>&) {}
    virtual void didFinishAnimating(const std::shared_ptr<UIPageViewController>&, bool /*finished*/,
                                    const std::vector<std::shared_ptr<UIViewController>>& /*previous*/,
                                    bool /*completed*/) {}
};

// Shows one page at a time. Its view holds a scroll view (scroll style),
// whose scrollEnabled decides whether the user can swipe between pages.
class UIPageViewController : public UIViewController {
public:
    explicit UIPageViewController(
        UIPageViewControllerTransitionStyle style = UIPageViewControllerTransitionStyleScroll,
        UIPageViewControllerNavigationOrientation orientation = UIPageViewControllerNavigationOrientationHorizontal)
        : style_(style), orientation_(orientation) {}
    UIPageViewControllerTransitionStyle transitionStyle() const { return style_; }
    UIPageViewControllerNavigationOrientation navigationOrientation() const { return orientation_; }
    std::shared_ptr<UIPageViewControllerDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<UIPageViewControllerDataSource>& d) { dataSource_ = d; }
    std::shared_ptr<UIPageViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIPageViewControllerDelegate>& d) { delegate_ = d; }
    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return pages_; }
    // Shows the page; the completion runs on the next turn with true.
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> pages,
                            UIPageViewControllerNavigationDirection direction, bool animated,
                            std::function<void(bool)> completion = nullptr);
    // The scroll view the user swipes (scroll style).
    std::shared_ptr<UIScrollView> scrollView();
    // A user's swipe to the next (forward) or previous page: asks the data
    // source, shows its page and tells the delegate. False when swiping is
    // off or there is no page there.
    bool simulateSwipe(bool forward, std::string* why = nullptr);
    // Switch the user's swiping between pages off and back on (the pager's
    // own scroll view).
    void forbidPageScroll();
    void recoverPageScroll();

    void loadView() override;
    std::vector<std::shared_ptr<UIViewController>> childViewControllersForAppearance() const override {
        return pages_;
    }

private:
    void show(const std::vector<std::shared_ptr<UIViewController>>& pages);
    UIPageViewControllerTransitionStyle style_;
    UIPageViewControllerNavigationOrientation orientation_;
    std::weak_ptr<UIPageViewControllerDataSource> dataSource_;
    std::weak_ptr<UIPageViewControllerDelegate> delegate_;
    std::vector<std::shared_ptr<UIViewController>> pages_;
    std::shared_ptr<UIScrollView> scrollView_;
};
