// ShareFunctions: fonts of labels, text fields and text views sized to the
// screen from their design size.
#include "foundation/utilities/ShareFunctions.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"

void ShareFunctions::resizeSizeLabel(const std::shared_ptr<UILabel>& label, double size) {
    if (label) label->setFont(label->font().fontWithSize(resizeByScreen(size)));
}

void ShareFunctions::resizeSizeTextField(const std::shared_ptr<UITextField>& textField, double size) {
    if (textField) textField->setFont(textField->font().fontWithSize(resizeByScreen(size)));
}

void ShareFunctions::resizeSizeTextView(const std::shared_ptr<UITextView>& textView, double size) {
    if (textView) textView->setFont(textView->font().fontWithSize(resizeByScreen(size)));
}
