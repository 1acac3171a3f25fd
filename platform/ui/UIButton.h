/*
 * Declares a button that keeps its titles, colours and images in one map per kind of value, keyed
 * by control state, and offers them for a given state or for the current one. The current state is
 * the mask that UIControl::state() builds from the enabled, selected and highlighted flags, so the
 * three overridden setters are points at which the values on show can change. The insets and the
 * two touch flags are plain stored values.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIControl.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

class UIImage;

// RoundedRect is a second name for System: both have the value 1, so a switch cannot have a case
// for each.
enum UIButtonType { UIButtonTypeCustom, UIButtonTypeSystem, UIButtonTypeDetailDisclosure, UIButtonTypeInfoLight,
                    UIButtonTypeInfoDark, UIButtonTypeContactAdd, UIButtonTypeRoundedRect = UIButtonTypeSystem };

class UIButton : public UIControl {
public:
    using UIControl::UIControl;
    // Returns shared ownership, which a control needs because sendActionsForControlEvents calls
    // shared_from_this().
    static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);
    UIButtonType buttonType() const { return type_; }

    // Per-state values; a state without its own value shows the normal one.
    void setTitle(const std::string& title, unsigned state = UIControlStateNormal);
    std::optional<std::string> titleForState(unsigned state) const;
    void setTitleColor(const UIColor& color, unsigned state = UIControlStateNormal);
    std::optional<UIColor> titleColorForState(unsigned state) const;
    void setImage(std::shared_ptr<UIImage> image, unsigned state = UIControlStateNormal);
    std::shared_ptr<UIImage> imageForState(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<UIImage> image, unsigned state = UIControlStateNormal);
    std::shared_ptr<UIImage> backgroundImageForState(unsigned state) const;
    // The map behind this holds attributed strings, not optionals, so an empty optional cannot be
    // stored as a value.
    void setAttributedTitle(std::optional<NSAttributedString> title, unsigned state = UIControlStateNormal);
    std::optional<NSAttributedString> attributedTitleForState(unsigned state) const;

    // The values of the current state.
    std::string currentTitle() const;
    std::optional<UIColor> currentTitleColor() const;
    std::shared_ptr<UIImage> currentImage() const;
    std::shared_ptr<UIImage> currentBackgroundImage() const;

    // The title label and image view, kept in step with the current state.
    std::shared_ptr<UILabel> titleLabel();
    std::shared_ptr<UIImageView> imageView();

    UIEdgeInsets contentEdgeInsets() const { return contentInsets_; }
    // Stores the value only; neither this nor the other two inset setters call refresh().
    void setContentEdgeInsets(UIEdgeInsets i) { contentInsets_ = i; }
    UIEdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(UIEdgeInsets i) { titleInsets_ = i; }
    UIEdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(UIEdgeInsets i) { imageInsets_ = i; }
    bool adjustsImageWhenHighlighted() const { return adjustsImage_; }
    void setAdjustsImageWhenHighlighted(bool a) { adjustsImage_ = a; }
    bool showsTouchWhenHighlighted() const { return showsTouch_; }
    void setShowsTouchWhenHighlighted(bool s) { showsTouch_ = s; }

    void setEnabled(bool e) override;
    void setSelected(bool s) override;
    void setHighlighted(bool h) override;
    // The standard bordered button: 1-point light-blue border, clipping,
    // corner radius 6; tag 112233 gives radius 2, tag 11 a clear border and
    // the radius left as it is (UIKitExtensions.cpp).
    void formatBorderButton();
    std::string className() const override { return "UIButton"; }

private:
    // The result is a pointer so that a missing value can be told from a stored one, such as an
    // empty title.
    template <class T>
    static const T* lookup(const std::map<unsigned, T>& values, unsigned state);
    void refresh();
    UIButtonType type_ = UIButtonTypeCustom;
    // Keys are UIControlState masks: the normal value is under 0, and disabled plus selected is 2
    // | 4 = 6, a key of its own beside 2 and 4.
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, UIColor> titleColors_;
    std::map<unsigned, std::shared_ptr<UIImage>> images_;
    std::map<unsigned, std::shared_ptr<UIImage>> backgroundImages_;
    std::map<unsigned, NSAttributedString> attributedTitles_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> imageView_;
    UIEdgeInsets contentInsets_;
    UIEdgeInsets titleInsets_;
    UIEdgeInsets imageInsets_;
    bool adjustsImage_ = true;
    bool showsTouch_ = false;
};
