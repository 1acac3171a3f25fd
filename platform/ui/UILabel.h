// Labels take no touches unless told to (as on the platform): a tap on them
// goes to the view behind.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/UIView.h"

class UILabel : public UIView {
public:
    UILabel() { setUserInteractionEnabled(false); }
    explicit UILabel(const CGRect& frame) : UIView(frame) { setUserInteractionEnabled(false); }
    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    // Attributed text; setting it sets `text` to its characters, setting
    // `text` drops it.
    const std::optional<NSAttributedString>& attributedText() const { return attributed_; }
    void setAttributedText(std::optional<NSAttributedString> t);
    UIFont font() const { return font_; }
    void setFont(const UIFont& f) { font_ = f; }
    UIColor textColor() const { return textColor_; }
    void setTextColor(const UIColor& c) { textColor_ = c; }
    std::optional<UIColor> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<UIColor> c) { highlightedTextColor_ = c; }
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment a) { alignment_ = a; }
    NSInteger numberOfLines() const { return lines_; }
    void setNumberOfLines(NSInteger n) { lines_ = n; }
    NSLineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(NSLineBreakMode m) { lineBreak_ = m; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFont_; }
    void setAdjustsFontSizeToFitWidth(bool a) { adjustsFont_ = a; }
    CGFloat minimumScaleFactor() const { return minScale_; }
    void setMinimumScaleFactor(CGFloat s) { minScale_ = s; }
    CGFloat preferredMaxLayoutWidth() const { return preferredMaxWidth_; }
    void setPreferredMaxLayoutWidth(CGFloat w) { preferredMaxWidth_ = w; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    // An estimate: half the font size per character, one line per "\n".
    CGSize sizeThatFits(CGSize size) const override;
    // The shared bordered-label style: 1-point light-blue border, corner
    // radius 6, clipping, centred text in "STHeitiSC-Light" 18 on any number
    // of lines, shrinking to fit; a text wider than the label gets two lines
    // in 16 points (UIKitExtensions.cpp).
    void formatBorderLabel();
    std::string className() const override { return "UILabel"; }

private:
    std::string text_;
    std::optional<NSAttributedString> attributed_;
    UIFont font_ = UIFont::systemFontOfSize(17);
    UIColor textColor_ = UIColor::blackColor();
    std::optional<UIColor> highlightedTextColor_;
    NSTextAlignment alignment_ = NSTextAlignmentNatural;
    NSInteger lines_ = 1;
    NSLineBreakMode lineBreak_ = NSLineBreakByTruncatingTail;
    bool adjustsFont_ = false;
    CGFloat minScale_ = 0;
    CGFloat preferredMaxWidth_ = 0;
    bool enabled_ = true;
};
