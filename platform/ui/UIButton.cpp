/*
 * Keeps a button's titles, colours and images in one map per property, keyed by control state, and
 * works out which value applies now. Every look-up goes through the same fallback from the exact
 * state to the normal one. The label and image view are made only when first asked for, and
 * refresh() then copies the current values into them. So a change to the button's state, or to a
 * value those views show, has to be followed by refresh().
 */
#include "platform/ui/UIButton.h"

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
    auto b = std::make_shared<UIButton>();
    b->type_ = type;
    return b;
}

// Finds the value for a set of state bits: the exact combination first, then single states, then
// the normal one. The pointer leads into the map, so the callers copy the value at once. Null when
// not even a normal value is set.
template <class T>
const T* UIButton::lookup(const std::map<unsigned, T>& values, unsigned state) {
    auto exact = values.find(state);
    if (exact != values.end()) return &exact->second;
    // The order decides which state wins when several bits are set. With values for normal,
    // selected and disabled, a state of selected and disabled gives the disabled value, while
    // selected and highlighted gives the selected one.
    for (unsigned s : {static_cast<unsigned>(UIControlStateDisabled), static_cast<unsigned>(UIControlStateSelected),
                       static_cast<unsigned>(UIControlStateHighlighted)}) {
        if (state & s) {
            auto it = values.find(s);
            if (it != values.end()) return &it->second;
        }
    }
    auto normal = values.find(UIControlStateNormal);
    return normal == values.end() ? nullptr : &normal->second;
}

void UIButton::setTitle(const std::string& title, unsigned state) {
    titles_[state] = title;
    refresh();
}

std::optional<std::string> UIButton::titleForState(unsigned state) const {
    auto v = lookup(titles_, state);
    return v ? std::optional<std::string>(*v) : std::nullopt;
}

void UIButton::setTitleColor(const UIColor& color, unsigned state) {
    titleColors_[state] = color;
    refresh();
}

std::optional<UIColor> UIButton::titleColorForState(unsigned state) const {
    auto v = lookup(titleColors_, state);
    return v ? std::optional<UIColor>(*v) : std::nullopt;
}

void UIButton::setImage(std::shared_ptr<UIImage> image, unsigned state) {
    // A null image removes the entry, so the state falls back again instead of showing nothing.
    if (image) images_[state] = std::move(image);
    else images_.erase(state);
    refresh();
}

std::shared_ptr<UIImage> UIButton::imageForState(unsigned state) const {
    auto v = lookup(images_, state);
    return v ? *v : nullptr;
}

// Needs no refresh(), which copies only the title, its colour and the image; the background is
// looked up when asked for.
void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, unsigned state) {
    if (image) backgroundImages_[state] = std::move(image);
    else backgroundImages_.erase(state);
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(unsigned state) const {
    auto v = lookup(backgroundImages_, state);
    return v ? *v : nullptr;
}

void UIButton::setAttributedTitle(std::optional<NSAttributedString> title, unsigned state) {
    if (title) attributedTitles_[state] = std::move(*title);
    else attributedTitles_.erase(state);
    refresh();
}

std::optional<NSAttributedString> UIButton::attributedTitleForState(unsigned state) const {
    auto v = lookup(attributedTitles_, state);
    return v ? std::optional<NSAttributedString>(*v) : std::nullopt;
}

// An attributed title wins even when found by fallback: one set for the normal state hides a plain
// title set for the selected state.
std::string UIButton::currentTitle() const {
    if (auto a = attributedTitleForState(state())) return a->string();
    return titleForState(state()).value_or("");
}

std::optional<UIColor> UIButton::currentTitleColor() const { return titleColorForState(state()); }
std::shared_ptr<UIImage> UIButton::currentImage() const { return imageForState(state()); }
std::shared_ptr<UIImage> UIButton::currentBackgroundImage() const { return backgroundImageForState(state()); }

std::shared_ptr<UILabel> UIButton::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<UILabel>();
        titleLabel_->setFont(UIFont::systemFontOfSize(15));
        // Fills the new label at once, since earlier setters had no label to write to.
        refresh();
    }
    return titleLabel_;
}

std::shared_ptr<UIImageView> UIButton::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<UIImageView>();
        refresh();
    }
    return imageView_;
}

// Text or an image set directly on these views lasts only until the next refresh. With no colour
// set for the state or as a fallback, the label keeps the one it has.
void UIButton::refresh() {
    if (titleLabel_) {
        titleLabel_->setText(currentTitle());
        if (auto c = currentTitleColor()) titleLabel_->setTextColor(*c);
    }
    if (imageView_) imageView_->setImage(currentImage());
}

// The base class takes the new flag first, because refresh() chooses its values by state(). The
// two setters below follow the same order.
void UIButton::setEnabled(bool e) {
    UIControl::setEnabled(e);
    refresh();
}
void UIButton::setSelected(bool s) {
    UIControl::setSelected(s);
    refresh();
}
void UIButton::setHighlighted(bool h) {
    UIControl::setHighlighted(h);
    refresh();
}
