/*
 * Declares a table row's view, its styles and the display settings it carries. The labels and the
 * image view are created on demand inside the content view, so calling a getter can change the
 * view tree. Setting the accessory view swaps a subview, while the other setters record a value
 * for later readers. The selection and highlight setters and the reuse and nib hooks are virtual,
 * so subclasses can extend them.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// A forward declaration is enough here because the header only names the table in shared pointers;
// the source file includes the full type for its dynamic cast.
class UITableView;

enum UITableViewCellStyle { UITableViewCellStyleDefault, UITableViewCellStyleValue1, UITableViewCellStyleValue2,
                            UITableViewCellStyleSubtitle };
enum UITableViewCellAccessoryType { UITableViewCellAccessoryNone, UITableViewCellAccessoryDisclosureIndicator,
                                    UITableViewCellAccessoryDetailDisclosureButton,
                                    UITableViewCellAccessoryCheckmark, UITableViewCellAccessoryDetailButton };
enum UITableViewCellSelectionStyle { UITableViewCellSelectionStyleNone, UITableViewCellSelectionStyleBlue,
                                     UITableViewCellSelectionStyleGray, UITableViewCellSelectionStyleDefault };

class UITableViewCell : public UIView {
public:
    UITableViewCell();
    UITableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    // The labels and image view of the platform's styles, created on first use.
    std::shared_ptr<UILabel> textLabel();
    // Unlike the other two getters, this returns null when the style is
    // UITableViewCellStyleDefault.
    std::shared_ptr<UILabel> detailTextLabel();
    std::shared_ptr<UIImageView> imageView();
    // Subviews of a cell go into its content view.
    std::shared_ptr<UIView> contentView() const { return contentView_; }
    UITableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(const std::string& r) { reuseIdentifier_ = r; }
    UITableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(UITableViewCellAccessoryType a) { accessoryType_ = a; }
    std::shared_ptr<UIView> accessoryView() const { return accessoryView_; }
    // Takes the old accessory view out of its superview before adding the new one; null just
    // removes it.
    void setAccessoryView(std::shared_ptr<UIView> v);
    UITableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(UITableViewCellSelectionStyle s) { selectionStyle_ = s; }
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    // Only keeps the pointer; the view is not added as a subview here.
    void setBackgroundView(std::shared_ptr<UIView> v) { backgroundView_ = std::move(v); }
    std::shared_ptr<UIView> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<UIView> v) { selectedBackgroundView_ = std::move(v); }
    UIEdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(UIEdgeInsets i) { separatorInset_ = i; }
    bool isSelected() const { return selected_; }
    // The base version ignores animated and sets the flag at once.
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool h, bool animated = false);
    bool isEditing() const { return editing_; }
    // Not virtual, unlike the two setters above, so a call through a base pointer does not reach a
    // subclass's version.
    void setEditing(bool e, bool animated = false);
    // Called when the cell comes out of the reuse queue.
    virtual void prepareForReuse() {}
    // Called once after a nib or class creator made the cell.
    virtual void awakeFromNib() {}
    // The table the cell is shown in.
    std::shared_ptr<UITableView> tableView() const;
    // The table holding the cell: its superview, or that view's superview,
    // when it is a table; nothing otherwise (UIKitExtensions.cpp).
    std::shared_ptr<UITableView> relatedTable() const;
    std::string className() const override { return "UITableViewCell"; }

private:
    UITableViewCellStyle style_ = UITableViewCellStyleDefault;
    std::string reuseIdentifier_;
    // Set in the constructor and has no setter, so the lazy getters use it without a null check.
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UILabel> textLabel_;
    std::shared_ptr<UILabel> detailTextLabel_;
    std::shared_ptr<UIImageView> imageView_;
    UITableViewCellAccessoryType accessoryType_ = UITableViewCellAccessoryNone;
    std::shared_ptr<UIView> accessoryView_;
    UITableViewCellSelectionStyle selectionStyle_ = UITableViewCellSelectionStyleDefault;
    std::shared_ptr<UIView> backgroundView_;
    std::shared_ptr<UIView> selectedBackgroundView_;
    UIEdgeInsets separatorInset_;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
};
