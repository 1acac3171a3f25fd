/*
 * Builds the settings popup in code and ties each control to a handler. The host fills the
 * strSaved fields and namePrinter before the view loads; loadView creates the controls and
 * viewDidLoad then copies those values into them. From there on a change goes from the control
 * through its handler to writeSetting, while closing and the printer check are passed to the
 * delegate. Callbacks hold the controller weakly and do nothing to it once it is gone.
 */
#include "qr_labels/BRSettingViewController.h"

#include <cstdlib>

#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIStepper.h"
#include "platform/ui/UISwitch.h"
#include "qr_labels/PrintSettings.h"
#include "qr_labels/QRLabelLayout.h"

namespace {
// Puts the count in place of the two characters "%@", so "3" gives "Bản sao 3".
std::string copiesText(const std::string& copies) {
    std::string text = BRSettingViewController::kCopiesFormat;
    return text.replace(text.find("%@"), 2, copies);
}
}  // namespace

BRSettingViewController::BRSettingViewController() : UIViewController(kNibName) {}

void BRSettingViewController::loadView() {
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, 300));
    root->setBackgroundColor(UIColor::whiteColor());
    setView(root);
    // The controls belong to the controller's own view, so handlers with a strong pointer would
    // form a cycle and keep the popup alive.
    auto weak = weakSetting();
    // The width leaves room for a control on the right: on a 320 point screen a label runs from 15
    // to 205, and the button or stepper beside it starts at 210.
    auto label = [&](const char* outlet, CGFloat y) {
        auto l = std::make_shared<UILabel>(CGRectMake(15, y, width - 130, 30));
        l->setOutletName(outlet);
        root->addSubview(l);
        return l;
    };
    QRLabelLayout::button(root, "btnClose", "Đóng", CGRectMake(width - 60, 5, 50, 30), weak,
                          &BRSettingViewController::btnClose_touchUpInside);
    lblNamePrinter_ = label("lblNamePrinter", 40);
    lblPaperSize_ = label("lblPaperSize", 90);
    QRLabelLayout::button(root, "btnChoosePaperSize", "Khổ in", CGRectMake(width - 110, 90, 100, 30), weak,
                          &BRSettingViewController::btnChoosePaperSize_touchUpInside);
    lblNumberOfPaper_ = label("lblNumberOfPaper", 140);
    stepper_nCopy_ = std::make_shared<UIStepper>(CGRectMake(width - 110, 140, 94, 29));
    stepper_nCopy_->setOutletName("stepper_nCopy");
    QRLabelLayout::onEvent(stepper_nCopy_, weak, &BRSettingViewController::stepper_nCopy_valueChanged,
                           UIControlEventValueChanged);
    root->addSubview(stepper_nCopy_);
    // One row of caption and switch. The caption gets an empty outlet name because no code looks
    // it up later; the switch is returned so that the caller can keep it in its field.
    auto switchRow = [&](const char* outlet, const char* caption, CGFloat y, void (BRSettingViewController::*action)()) {
        auto l = label("", y);
        l->setText(caption);
        auto s = std::make_shared<UISwitch>(CGRectMake(width - 70, y, 51, 31));
        s->setOutletName(outlet);
        QRLabelLayout::onEvent(s, weak, action, UIControlEventValueChanged);
        root->addSubview(s);
        return s;
    };
    switchAutoCut_ = switchRow("switchAutoCut", "Tự động cắt", 190, &BRSettingViewController::switchAutoCut_valueChanged);
    switchHighResolution_ = switchRow("switchHighResolution", "In độ phân giải cao", 240,
                                      &BRSettingViewController::switchHighResolution_valueChanged);
}

void BRSettingViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto weak = weakSetting();
    // A UILabel ignores touches by default, so without this the tap recognizer would never fire.
    // The same holds for the printer name below.
    lblPaperSize_->setUserInteractionEnabled(true);
    lblPaperSize_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto self = weak.lock()) self->actionChoosePaperSize();
    }));
    lblNamePrinter_->setUserInteractionEnabled(true);
    lblNamePrinter_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto self = weak.lock()) self->actionSetStatusPrinter();
    }));
    lblPaperSize_->setText(strSavedPaperSize);
    // The range goes in before the value, so that the saved count meets the limits 1 to 10 and not
    // the control's default ones. atof gives 0 for text that is not a number.
    stepper_nCopy_->setMinimumValue(1);
    stepper_nCopy_->setMaximumValue(10);
    stepper_nCopy_->setValue(std::atof(strSavedNumberOfPaper.c_str()));
    lblNumberOfPaper_->setText(copiesText(strSavedNumberOfPaper));
    // Only "1" and "0" move the switch; other text, such as an empty string when nothing was
    // saved, leaves it in its initial state.
    if (strSavedAutoCut == "1") switchAutoCut_->setOn(true);
    if (strSavedAutoCut == "0") switchAutoCut_->setOn(false);
    // "4" and "2" are the same codes that switchHighResolution_valueChanged writes, so the two
    // places must change together.
    if (strSavedHighResolution == "4") switchHighResolution_->setOn(true);
    if (strSavedHighResolution == "2") switchHighResolution_->setOn(false);
    if (namePrinter) lblNamePrinter_->setText(*namePrinter);
}

// The common way to the user defaults for all four settings. It touches no member, so the paper
// size action can call it from its callback.
void BRSettingViewController::writeSetting(const std::string& key, const std::string& value) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(key, value);
    defaults.synchronize();
}

void BRSettingViewController::btnClose_touchUpInside() {
    // The popup does not dismiss itself: the host does it, and without a living host the button
    // has no effect.
    if (auto delegate = delegate_.lock()) delegate->closePopupBRSettingVC();
}

void BRSettingViewController::btnChoosePaperSize_touchUpInside() { actionChoosePaperSize(); }

// Reached from both the button and a tap on the paper size label.
void BRSettingViewController::actionChoosePaperSize() {
    auto sheet = UIAlertController::alertControllerWithTitle("Action Sheet", "Chọn khổ in",
                                                             UIAlertControllerStyleActionSheet);
    sheet->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyleCancel));
    auto weak = weakSetting();
    for (const char* width : {"12mm", "18mm", "24mm"}) {
        // Capturing the bare pointer is sound because width points at a string literal, which
        // lives as long as the program.
        auto action = UIAlertAction::actionWithTitle(width, UIAlertActionStyleDefault,
                                                     [weak, width](const std::shared_ptr<UIAlertAction>&) {
                                                         auto self = weak.lock();
                                                         if (!self) return;
                                                         self->lblPaperSize_->setText(width);
                                                         writeSetting(PrintKeys::kPaperSize,
                                                                      self->lblPaperSize_->text());
                                                     });
        // The current choice is found by comparing text, so a saved size is marked green only if
        // it matches an entry exactly, such as "12mm".
        if (lblPaperSize_->text() == width) action->setTitleTextColor(UIColor::greenColor());
        sheet->addAction(action);
    }
    presentViewController(sheet, true);
}

void BRSettingViewController::stepper_nCopy_valueChanged() {
    // The cast drops the fraction part that std::to_string would print for a double: 3.0 becomes
    // "3", not "3.000000".
    std::string copies = std::to_string(static_cast<int>(stepper_nCopy_->value()));
    writeSetting(PrintKeys::kNumberOfPaper, copies);
    lblNumberOfPaper_->setText(copiesText(copies));
}

void BRSettingViewController::switchAutoCut_valueChanged() {
    writeSetting(PrintKeys::kAutoCut, switchAutoCut_->isOn() ? "1" : "0");
}

void BRSettingViewController::switchHighResolution_valueChanged() {
    writeSetting(PrintKeys::kQuality, switchHighResolution_->isOn() ? "4" : "2");
}

// Shows an overlay, has the host check the printer, then refreshes the name. The overlay is
// captured strongly and hidden outside the controller test, so it goes away even if the popup was
// released meanwhile.
void BRSettingViewController::actionSetStatusPrinter() {
    auto hud = ProgressHUD::showHUDAddedTo(view(), true);
    hud->setLabelText(kCheckingText);
    auto weak = weakSetting();
    // One hop through a background queue lets the overlay be drawn before
    // the host's check blocks the main thread.
    dispatchGlobalAsync([weak, hud] {
        dispatchMainAsync([weak, hud] {
            auto self = weak.lock();
            if (self) {
                if (auto delegate = self->delegate_.lock()) delegate->setStatusPrinter();
                // Read after the delegate call, so that a name the host sets during the check is
                // shown.
                if (self->namePrinter) self->lblNamePrinter_->setText(*self->namePrinter);
            }
            hud->hide(true);
        });
    });
}
