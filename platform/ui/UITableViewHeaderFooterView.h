/*
 * Declares a table section's header or footer view, with a label made on first use inside its
 * content view. The background view is only stored, and the reuse and nib hooks do nothing unless
 * a subclass overrides them.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

class UITableViewHeaderFooterView : public UIView {
public:
    UITableViewHeaderFooterView();
    /* Explicit, so a plain string does not turn into a view by implicit conversion. */
    explicit UITableViewHeaderFooterView(const std::string& reuseIdentifier);
    std::shared_ptr<UILabel> textLabel();
    std::shared_ptr<UIView> contentView() const { return contentView_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(const std::string& r) { reuseIdentifier_ = r; }
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> v) { backgroundView_ = std::move(v); }
    virtual void prepareForReuse() {}
    virtual void awakeFromNib() {}
    std::string className() const override { return "UITableViewHeaderFooterView"; }

private:
    std::string reuseIdentifier_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UILabel> textLabel_;
    std::shared_ptr<UIView> backgroundView_;
};
