#include "checklists/container/ContainerStep6ViewController.h"

#include <iostream>

#include "checklists/container/BaseContainerViewController.h"
#include "checklists/hub/ChecklistHolder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

namespace {

constexpr const char* kDateField = "cst6_ndtBTBD_gn";

StepDefinition generatorStep() {
    StepDefinition d = ContainerLaterSteps::definition(6);
    auto screen = [](const WizardStepViewController& step) {
        return dynamic_cast<const ContainerStep6ViewController*>(&step);
    };
    d.checks.insert(d.checks.begin(), StepCheck::failing([screen](const WizardStepViewController& step) {
        auto self = screen(step);
        return self ? self->dateFailure() : std::nullopt;
    }));
    d.checks.insert(d.checks.end() - 1, StepCheck::failing([screen](const WizardStepViewController& step) {
        auto self = screen(step);
        return self ? self->optionFailure() : std::nullopt;
    }));
    return d;
}

}  // namespace

ContainerStep6ViewController::ContainerStep6ViewController() : WizardStepViewController(kNibName, generatorStep()) {}

CGFloat ContainerStep6ViewController::layoutExtraControls(const std::shared_ptr<UIView>& content, CGFloat y,
                                                          CGFloat width) {
    std::weak_ptr<ContainerStep6ViewController> weak = sharedAs<ContainerStep6ViewController>();
    auto caption = std::make_shared<UILabel>(CGRectMake(15, y, width - 30, 21));
    caption->setText("Ngày đối tác BTBD gần nhất");
    content->addSubview(caption);
    auto openDate = [weak] {
        if (auto self = weak.lock()) self->openDateView();
    };
    dateLabel_ = std::make_shared<UILabel>(CGRectMake(15, y + 24, width - 70, 40));
    dateLabel_->setOutletName("chooseNgayDoiTacBTBDGanNhatLbl");
    dateLabel_->setText(kNoDate);
    dateLabel_->setUserInteractionEnabled(true);
    dateLabel_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(openDate));
    content->addSubview(dateLabel_);
    dateButton_ = UIButton::buttonWithType(UIButtonTypeSystem);
    dateButton_->setFrame(CGRectMake(width - 50, y + 24, 35, 40));
    dateButton_->setOutletName("chooseNgayDoiTacBTBDGanNhatBtn");
    dateButton_->setAccessibilityLabel("Ngày đối tác BTBD gần nhất");
    dateButton_->addTarget(openDate, UIControlEventTouchUpInside);
    content->addSubview(dateButton_);
    y += 24 + 64;
    y = mode_.layout(content, y, width, "chooseCheDoHoatDongCuaMPLbl", "chooseCheDoHoatDongCuaMPBtn", "heightCheDoHoatDongCuaMPView",
                     [weak] {
                         if (auto self = weak.lock()) self->openOptionCheDoHoatDongMpView();
                     });
    return ats_.layout(content, y, width, "chooseTrangThaiATSLbl", "chooseTrangThaiATSBtn", "heightTrangThaiATSView",
                       [weak] {
                           if (auto self = weak.lock()) self->openOptionTrangThaiATSView();
                       });
}

void ContainerStep6ViewController::restoreExtra() {
    auto stored = record();
    mode_.restore(stored->list(mode_.field));
    ats_.restore(stored->list(ats_.field));
    std::string date = stored->text(kDateField);
    if (!date.empty()) dateLabel_->setText(date);
}

void ContainerStep6ViewController::saveExtra() {
    auto stored = record();
    stored->setList(mode_.field, mode_.saved());
    stored->setList(ats_.field, ats_.saved());
    stored->setText(kDateField, dateLabel_->text());
}

std::optional<std::string> ContainerStep6ViewController::dateFailure() const {
    if (dateLabel_->text() == kNoDate) return std::string(kDateMessage);
    return std::nullopt;
}

std::optional<std::string> ContainerStep6ViewController::optionFailure() const {
    if (auto failure = mode_.failure()) return failure;
    return ats_.failure();
}

void ContainerStep6ViewController::answer(ContainerOptionRow& row,
                     const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& chosen) {
    dismissPopupViewControllerWithanimationType(PopupViewAnimationSlideTopBottom);
    row.answer(chosen, false);
}

void ContainerStep6ViewController::ClosePopupOptionCheDoHoatDongCuaMP(
    const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& chosen) {
    answer(mode_, chosen);
}

void ContainerStep6ViewController::ClosePopupOptionTrangThaiATS(
    const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& chosen) {
    answer(ats_, chosen);
}

void ContainerStep6ViewController::closePopupTimeCalendar(const std::optional<std::string>& date) {
    if (date) dateLabel_->setText(*date);
    dismissPopupViewControllerWithanimationType(PopupViewAnimationSlideTopBottom);
}

void ContainerStep6ViewController::openOptionCheDoHoatDongMpView() {
    view()->endEditing(true);
    std::clog << screenName() << ": the option picker of " << mode_.catalogue << " is not available\n";
}

void ContainerStep6ViewController::openOptionTrangThaiATSView() {
    view()->endEditing(true);
    std::clog << screenName() << ": the option picker of " << ats_.catalogue << " is not available\n";
}

void ContainerStep6ViewController::openDateView() {
    std::clog << screenName() << ": the date popup is not available\n";
}
