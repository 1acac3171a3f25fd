/*
 * A view that carries a reuse identifier, with empty hooks that subclasses override to reset
 * themselves for reuse or finish loading from a nib.
 */
#pragma once

#include <string>

#include "platform/ui/UIView.h"

class UICollectionReusableView : public UIView {
public:
    using UIView::UIView;
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(const std::string& r) { reuseIdentifier_ = r; }
    virtual void prepareForReuse() {}
    virtual void awakeFromNib() {}
    std::string className() const override { return "UICollectionReusableView"; }

private:
    std::string reuseIdentifier_;
};
