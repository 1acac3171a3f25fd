/*
 * Ends the container wizard by fitting the general final step to the container checklist. The
 * constructor hands the base class the definition of step 11 and the button style, and keeps the
 * upload queue. When a send starts, sendParameters takes the base class's values and replaces
 * those that concern the container.
 */
#include "checklists/container/ContainerStep11ViewController.h"

#include "checklists/container/BaseContainerViewController.h"
#include "checklists/container/ContainerLaterSteps.h"
#include "checklists/container/ContainerStepViewController.h"
#include "checklists/container/UploadQueueContainer.h"
#include "checklists/hub/ChecklistCodec.h"
#include "checklists/hub/ChecklistHolder.h"
#include "foundation/registries/ShareData.h"

namespace {

FinalStepStyle containerFinalStyle() {
    FinalStepStyle style;
    style.typeChecklist = "Container";
    style.sendOutlet = "uploadLuonBtn";
    style.sendTitle = "Upload luôn";
    style.keepOutlet = "uploadSauBtn";
    style.keepTitle = "Upload sau";
    return style;
}

}  // namespace

ContainerStep11ViewController::ContainerStep11ViewController()
    : FinalStepViewController(kNibName, ContainerLaterSteps::definition(11), containerFinalStyle()),
      uploadQueue_(BaseContainerViewController::createUploadQueue()) {}

bool ContainerStep11ViewController::isResumed() const { return ShareData::instance()->isContainerActive(); }

// Starts from the strategies shared by the container steps, then overwrites two sizes with this
// step's own definition, so the order of these lines matters.
PhotoSlotGrid::Strategies ContainerStep11ViewController::photoSlotStrategies() {
    auto strategies = ContainerStepViewController::containerPhotoStrategies(*this);
    strategies.extraCellHeight = definition().extraCellHeight;
    strategies.captionFontSize = definition().screen.captionFontSize;
    return strategies;
}

// The codec is looked up from the run itself, and it appends to the list inside the queue that
// uploadQueue_ holds.
void ContainerStep11ViewController::initArrUrl() {
    auto run = holder();
    ChecklistCodec::of(*run).queuePhotos(*run, uploadQueue_->arrayUploadQueue());
}

ChecklistSubmitter::Parameters ContainerStep11ViewController::sendParameters() {
    // The wizards' send (the document of createJSON) over the container's
    // queue and operation, under the send's plain overlay.
    auto parameters = FinalStepViewController::sendParameters();
    auto container = BaseContainerViewController::containerSendParameters(holder());
    // The fields queue, progress and sending are cleared so that nothing set by the base call
    // stays beside the container's photoSender and post.
    parameters.queue = nullptr;
    parameters.tokenPolicy = container.tokenPolicy;
    parameters.photoSender = std::move(container.photoSender);
    parameters.post = std::move(container.post);
    parameters.typeChecklist = container.typeChecklist;
    parameters.progress = nullptr;
    parameters.sending = nullptr;
    return parameters;
}
