// The option-picker popup of the wizards: a ticked list of one server
// catalogue with a save and a close button, shown in a popup over the step.
//
// The picker shares the very option objects of the step's catalogue list, so
// a tick (Flag "1") or an untick (Flag "0") is seen by the step too. On
// showing, every option whose Key equals the Key of an option of the
// pre-selection is ticked (names may differ). A row tap toggles its option.
// Save hands the ticked options back in catalogue order, or nothing (not an
// empty list) when none is ticked; close hands back nothing at all. Without
// a delegate both buttons do nothing.
//
// Each field of a wizard has a picker class of its own, with its own
// delegate protocol and messages: OPTION_PICKER_CLASS declares one (the
// protocol with the message taking the list and the message without
// argument, and the picker with its two button actions) on this one
// implementation.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checklists/hub/KeyValueModel.h"
#include "platform/ui/UIKit.h"

using OptionList = std::vector<std::shared_ptr<KeyValueModel>>;

// The row cell of a picker (nib "OptionCell"): the option's name; a
// checkmark while it is ticked; clear background, no selection highlight.
class OptionCell : public UITableViewCell {
public:
    static constexpr const char* kNibName = "OptionCell";
    OptionCell();
    std::shared_ptr<UILabel> optionLbl() const { return optionLbl_; }
    std::string className() const override { return "OptionCell"; }

private:
    std::shared_ptr<UILabel> optionLbl_;
};

class OptionPickerViewController : public UIViewController,
                                   public UITableViewDataSource,
                                   public UITableViewDelegate {
public:
    static constexpr CGFloat kRowHeight = 35;
    static constexpr const char* kSaveTitle = "Lưu";
    static constexpr const char* kCloseTitle = "Đóng";

    OptionPickerViewController(std::string nibName, std::string title);
    std::string screenName() const override { return nibName_; }

    const OptionList& arrayOptions() const { return arrayOptions_; }
    void setArrayOptions(OptionList options) { arrayOptions_ = std::move(options); }
    const std::optional<OptionList>& arraySelectedOptions() const { return arraySelectedOptions_; }
    void setArraySelectedOptions(std::optional<OptionList> options) { arraySelectedOptions_ = std::move(options); }

    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    std::shared_ptr<UIButton> saveButton() const { return saveButton_; }
    std::shared_ptr<UIButton> closeButton() const { return closeButton_; }

    // The two buttons' work (each picker's named actions run these).
    void saveSelectedOptions();
    void closePicker();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

protected:
    // The picker's protocol: whether a delegate is set, and its two
    // messages.
    virtual bool hasDelegate() const = 0;
    virtual void sendSaved(std::optional<OptionList> options) = 0;
    virtual void sendClosed() = 0;

private:
    void applyPreSelection();

    std::string nibName_;
    std::string title_;
    OptionList arrayOptions_;
    std::optional<OptionList> arraySelectedOptions_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UIButton> saveButton_;
    std::shared_ptr<UIButton> closeButton_;
};

// Declares the delegate protocol `Protocol` (the messages `Message(list or
// nothing)` and `Message()`) and the picker `Picker` with the button actions
// `SaveAction` and `CloseAction`, laid out by the nib of its class name.
#define OPTION_PICKER_CLASS(Picker, Protocol, Message, SaveAction, CloseAction, Title)                 \
    class Protocol {                                                                                    \
    public:                                                                                             \
        virtual ~Protocol() = default;                                                                  \
        virtual void Message(std::optional<OptionList> options) = 0;                                   \
        virtual void Message() = 0;                                                                     \
    };                                                                                                  \
    class Picker : public OptionPickerViewController {                                                  \
    public:                                                                                             \
        static constexpr const char* kNibName = #Picker;                                                \
        Picker() : OptionPickerViewController(kNibName, Title) {}                                       \
        std::shared_ptr<Protocol> delegate() const { return delegate_.lock(); }                         \
        void setDelegate(const std::shared_ptr<Protocol>& delegate) { delegate_ = delegate; }           \
        void SaveAction() { saveSelectedOptions(); }                                                    \
        void CloseAction() { closePicker(); }                                                           \
                                                                                                        \
    protected:                                                                                          \
        bool hasDelegate() const override { return !delegate_.expired(); }                              \
        void sendSaved(std::optional<OptionList> options) override {                                    \
            if (auto target = delegate()) target->Message(std::move(options));                          \
        }                                                                                               \
        void sendClosed() override {                                                                    \
            if (auto target = delegate()) target->Message();                                            \
        }                                                                                               \
                                                                                                        \
    private:                                                                                            \
        std::weak_ptr<Protocol> delegate_;                                                              \
    };
