// The last step of the building and cross-connect wizards: the wizards'
// final step (FinalStepViewController) in their style: an accepted or kept
// run returns to the hub before its message shows, and a send without a
// connection says "Có lỗi xảy ra". The keep button's width constraint is
// the step's own outlet.
#pragma once

#include <memory>
#include <string>

#include "checklists/hub/FinalStepViewController.h"

class WizardLastStepViewController : public FinalStepViewController {
public:
    WizardLastStepViewController(const std::string& nibName, StepDefinition definition)
        : FinalStepViewController(nibName, std::move(definition), {true, true}),
          csWidthBtnUploadLater_(std::make_shared<NSLayoutConstraint>(140)) {}

    std::shared_ptr<NSLayoutConstraint> csWidthBtnUploadLater() const { return csWidthBtnUploadLater_; }

private:
    std::shared_ptr<NSLayoutConstraint> csWidthBtnUploadLater_;
};
