// The About screen (nib "AboutViewController"): a map screen with the
// information screen laid in a scroll view over the lower part of the map.
// No menu entry opens it.
#pragma once

#include <memory>

#include "map/BaseViewController.h"

class AboutViewController : public BaseViewController {
public:
    AboutViewController();

    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_.lock(); }
    std::shared_ptr<UIViewController> infoViewController() const { return infoViewController_; }

    void loadView() override;
    void viewDidLoad() override;
    // Makes the information screen (nib "InfoViewController") once and puts
    // its view in the scroll view.
    void createInfoOption();

    std::string screenName() const override { return "AboutViewController"; }

private:
    std::weak_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UIViewController> infoViewController_;
};
