// The base of every panel laid over a map screen to search or to fill a
// plotting form: one look (full screen width, a soft shadow), a table of
// name suggestions fed by the object service's name autocomplete, the
// report of failed requests, two bar buttons for panels shown on a
// navigation stack, and progress overlays. Each panel decides when to ask
// for suggestions and what a chosen suggestion does (the base answers no
// row selection).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/NSError.h"
#include "platform/ui/UIKit.h"

class SearchOptionViewController : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    // Given by value: a handler keeps a long list by moving it.
    using NameListHandler = std::function<void(std::vector<std::string> names)>;

    // The reuse identifier of the suggestion rows.
    static constexpr const char* kNameCellIdentifier = "ObjectNameIndefineCell";
    // Heights of the panel with its suggestions hidden, and of the table
    // once shown.
    static constexpr CGFloat kCollapsedHeight = 130;
    static constexpr CGFloat kSuggestionTop = 130;
    static constexpr CGFloat kSuggestionHeight = 270;

    explicit SearchOptionViewController(const std::string& nibName);
    ~SearchOptionViewController() override;

    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    const std::vector<std::string>& objectNameList() const { return objectNameList_; }
    void setObjectNameList(std::vector<std::string> list) { objectNameList_ = std::move(list); }
    const std::string& currentCableType() const { return currentCableType_; }
    void setCurrentCableType(const std::string& t) { currentCableType_ = t; }
    const std::string& currentObjectType() const { return currentObjectType_; }
    void setCurrentObjectType(const std::string& t) { currentObjectType_ = t; }
    const std::string& cableName() const { return cableName_; }
    void setCableName(const std::string& n) { cableName_ = n; }
    std::shared_ptr<ProgressHUD> hud() const { return hud_; }
    // The list picker a plotting panel presents for its choices.
    std::shared_ptr<UIViewController> infoViewControler() const { return infoViewControler_; }
    void setInfoViewControler(std::shared_ptr<UIViewController> c) { infoViewControler_ = std::move(c); }

    // Observes the side-menu container's state notification.
    void viewDidLoad() override;
    // Full screen width (position and height kept), a grey shadow along the
    // bounds offset (0, 5) at opacity 0.2, not clipped, rasterised.
    virtual void layoutView();
    // The side menu opened or closed; nothing here.
    virtual void menuStateEventOccurred(const NSNotification& notification);
    // Names the object service suggests for the text, cable type and kind;
    // an empty list when the answer's code is not "0" or the request fails
    // (no alert, no overlay).
    void getNameList(const std::string& text, const std::string& capType, const std::string& objectType,
                     NameListHandler success);
    // "Thông Báo" with "Không thấy phản hồi từ server.(Service's busy)" for
    // an HTTP status other than 200, else "Kết nối service không thành công.
    // Bạn kiểm tra lại internet nhé.".
    void handlerError(const NSError& error);
    // The text handlerError shows for the error.
    static std::string failureText(const NSError& error);
    // "Thông Báo" with the message and "OK" on the top-most screen (not over
    // another alert); the code is not shown.
    void showAlertMessage(const std::string& message, const std::string& errorCode);
    virtual void showAlertBox(const std::string& title, const std::string& message);
    // Makes the suggestion table once and puts it at the rectangle.
    virtual void createTableView(const CGRect& rect);
    // Hide: the panel 130 high, the table hidden. Show: the panel as high as
    // the navigation bar, the status bar and the table, then the table at
    // (0, 130), screen width, 270 high.
    virtual void hiddenTableObjectName(bool hide);

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;

    // "ic_next" → rightButtonPressedBase (nothing here).
    std::shared_ptr<UIBarButtonItem> rightMenuBarButtonItemBase();
    virtual void rightButtonPressedBase();
    // "ic_prev" with the accessibility label → leftButtonPressedBase (pops).
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItemBase(const std::string& accessibilityLabel);
    virtual void leftButtonPressedBase();

    // A new overlay on the panel's view each time.
    void showLoading();
    // Every overlay of the panel's view goes.
    void stopLoading();
    // A horizontal-bar overlay "Please wait..." in bold system font 12.
    void showProgessUploadImage();

protected:
    std::weak_ptr<SearchOptionViewController> weakPanel();

private:
    std::shared_ptr<UITableView> tableView_;
    std::vector<std::string> objectNameList_;
    std::string currentCableType_;
    std::string currentObjectType_;
    std::string cableName_;
    std::shared_ptr<ProgressHUD> hud_;
    std::shared_ptr<UIViewController> infoViewControler_;
};
