// Search bars of the simulated UI toolkit.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UITextField.h"

class UIImage;

// Declared early because the delegate's signatures name the bar before its definition.
class UISearchBar;

// Receives the bar's editing, text and button events. Every method has a default, so a screen
// overrides just those it needs; the questions answer true by default and so allow the action.
class UISearchBarDelegate {
public:
    virtual ~UISearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(const std::shared_ptr<UISearchBar>&) { return true; }
    virtual void searchBarTextDidBeginEditing(const std::shared_ptr<UISearchBar>&) {}
    // A false answer keeps the focus on the bar, except when the end of editing is forced.
    virtual bool searchBarShouldEndEditing(const std::shared_ptr<UISearchBar>&) { return true; }
    virtual void searchBarTextDidEndEditing(const std::shared_ptr<UISearchBar>&) {}
    // Called after the new text is stored, so text() on the bar already gives the same string.
    virtual void textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& /*searchText*/) {}
    // Asked while the old text is still in place; the range refers to that old text. For
    // simulateReplaceAll it runs from 0 to the full length.
    virtual bool shouldChangeTextInRange(const std::shared_ptr<UISearchBar>&, NSRange,
                                         const std::string& /*replacementText*/) {
        return true;
    }
    virtual void searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>&) {}
    virtual void searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>&) {}
    virtual void searchBarBookmarkButtonClicked(const std::shared_ptr<UISearchBar>&) {}
    virtual void searchBarResultsListButtonClicked(const std::shared_ptr<UISearchBar>&) {}
};

enum UISearchBarStyle { UISearchBarStyleDefault, UISearchBarStyleProminent, UISearchBarStyleMinimal };
// The values serve as keys of icons_.
enum UISearchBarIcon { UISearchBarIconSearch, UISearchBarIconClear };

// The bar holds its text field as a subview of a content view, so code that
// looks for "a text field among the subviews of the bar's subviews" finds it;
// searchTextField() returns it directly. The bar's text is the field's text.
class UISearchBar : public UIView {
public:
    // Both constructors create the inner field, so the text accessors can use it without a null
    // check.
    UISearchBar();
    explicit UISearchBar(const CGRect& frame);
    std::string text() const;
    void setText(const std::string& t);
    std::string placeholder() const;
    void setPlaceholder(const std::string& p);
    std::string prompt() const { return prompt_; }
    // Only stored: unlike the placeholder, it is not passed on to the text field.
    void setPrompt(const std::string& p) { prompt_ = p; }
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool s, bool animated = false) {
        (void)animated;
        showsCancel_ = s;
    }
    // The title of the cancel button of every search bar of the application
    // (the appearance of bar buttons inside search bars); "Cancel" until set.
    static const std::string& cancelButtonAppearanceTitle();
    // Changes one string shared by the whole process, so bars that already exist report the new
    // title too.
    static void setCancelButtonAppearanceTitle(const std::string& title);
    bool showsBookmarkButton() const { return showsBookmark_; }
    void setShowsBookmarkButton(bool s) { showsBookmark_ = s; }
    bool showsSearchResultsButton() const { return showsResults_; }
    void setShowsSearchResultsButton(bool s) { showsResults_ = s; }
    std::optional<UIColor> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<UIColor> c) { barTint_ = c; }
    UISearchBarStyle searchBarStyle() const { return style_; }
    void setSearchBarStyle(UISearchBarStyle s) { style_ = s; }
    std::shared_ptr<UIImage> backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<UIImage> i) { backgroundImage_ = std::move(i); }
    void setImage(std::shared_ptr<UIImage> image, UISearchBarIcon icon, unsigned state = UIControlStateNormal);
    // Null when no image was set for the icon.
    std::shared_ptr<UIImage> imageForSearchBarIcon(UISearchBarIcon icon) const;
    UIReturnKeyType returnKeyType() const;
    void setReturnKeyType(UIReturnKeyType t);
    UIKeyboardType keyboardType() const;
    void setKeyboardType(UIKeyboardType t);
    // The same field for the bar's whole life. Text set on it directly is the bar's text as well.
    std::shared_ptr<UITextField> searchTextField() const { return field_; }
    // Null when no delegate was set or when it has been destroyed.
    std::shared_ptr<UISearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UISearchBarDelegate>& d) { delegate_ = d; }
    // Follows the begin and end of editing in becomeFirstResponder and resignFirstResponder, not
    // the state of the inner field.
    bool isEditing() const { return editing_; }

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    // Simulated input: begin editing (searchBarShouldBeginEditing,
    // searchBarTextDidBeginEditing), then per character
    // shouldChangeTextInRange and textDidChange.
    bool simulateTyping(const std::string& text, std::string* why = nullptr);
    // Replaces the text in a single change. The result tells only whether input could begin: a
    // change refused by the delegate still returns true.
    bool simulateReplaceAll(const std::string& text, std::string* why = nullptr);
    // Takes the focus like typing does, even if nothing is there to delete. Changes go through
    // applyChange, so the delegate can refuse them.
    bool simulateDeleteBackward(int count = 1, std::string* why = nullptr);
    // The three button calls only notify the delegate; they neither need the focus nor end
    // editing, which is left to the delegate.
    void simulateSearchButton();
    void simulateCancelButton();
    void simulateResultsListButton();
    std::string className() const override { return "UISearchBar"; }

private:
    void build();
    // Common entry check of the simulated edits. On failure it returns false before any text is
    // changed; why may be null, as it is by default.
    bool beginSimulatedInput(std::string* why);
    // The one path by which simulated edits reach the text; it writes the field's stored text
    // directly instead of calling setText.
    bool applyChange(NSRange range, const std::string& replacement);
    std::shared_ptr<UIView> content_;
    std::shared_ptr<UITextField> field_;
    std::string prompt_;
    bool showsCancel_ = false;
    bool showsBookmark_ = false;
    bool showsResults_ = false;
    std::optional<UIColor> barTint_;
    UISearchBarStyle style_ = UISearchBarStyleDefault;
    std::shared_ptr<UIImage> backgroundImage_;
    std::map<int, std::shared_ptr<UIImage>> icons_;
    // Weak, so the bar does not keep its delegate alive; a screen can own the bar and be its
    // delegate without an ownership cycle.
    std::weak_ptr<UISearchBarDelegate> delegate_;
    bool editing_ = false;
};
