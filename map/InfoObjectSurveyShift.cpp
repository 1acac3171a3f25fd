// "Tạo ca khảo sát": an ad-hoc outside-plant survey of the object the popup
// shows. The popup closes, the outside-plant mode and checklist header are
// written, the user checks in at the object, and the first checklist step
// of the object's kind opens over the top-most screen as the check-in's
// outcome. From the tap to that outcome it is one submission: the side menu
// stays shut, a second tap starts nothing, and a failure is shown over
// whatever is on top.
#include "foundation/controls/Submission.h"
#include "foundation/utilities/AlertTexts.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/BaseOperation.h"
#include "foundation/requests/PathBuilder.h"
#include "foundation/utilities/SiUtils.h"
#include "map/InfoObjectViewController.h"
#include "foundation/utilities/AppLog.h"
#include "map/NgoaiViSurveyHeader.h"
#include "objects/ObjectProxy.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/core/Foundation.h"

namespace {
constexpr const char* kModeKey = "type_checkList_ngoaivi";
constexpr const char* kSurveyMode = "TaoCaKhaoSat";
constexpr const char* kChecklistIdKey = "checklistID";
constexpr const char* kFailureTitle = "Có lỗi xảy ra";
using AlertTexts::kNoNetworkMessage;

std::shared_ptr<UIViewController> topMost() {
    auto top = UIApplication::sharedApplication().topMostViewController();
    while (top && isAlert(top) && top->presentingViewController()) top = top->presentingViewController();
    return top;
}

// The check-in "KSNV_GetCheckiN/name/cabType/lat/lng/checklistId" under the
// service's shared check. Unlike the client's plain status reading, an
// answer that lacks the envelope is a failure here (no answer to go on
// from), so the checklist does not open on it.
void checkIn(const std::string& name, const std::string& cabType, const std::string& lat, const std::string& lng,
             const std::string& checklistId, std::function<void()> answered, ObjectProxy::ErrorHandler failed) {
    auto request = BaseOperation::initHttpGET(PathBuilder::operationPath(
        "KSNV_GetCheckiN", {{name, SlashRule::at},
                            {cabType, SlashRule::at},
                            {lat, SlashRule::at},
                            {lng, SlashRule::at},
                            {checklistId, SlashRule::at}}));
    auto accepted = [answered](const AnswerEnvelope&) { answered(); };
    auto refused = [answered](const std::string&, const std::string&) { answered(); };
    request->setCompletionHandler(
        [accepted, refused, failed](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
            auto outcome = AnswerPatterns::read(AnswerPattern::sharedCheck, response.statusCode(), data);
            if (outcome.kind == AnswerOutcome::Kind::refused && !outcome.answer)
                outcome = AnswerPatterns::transportFailure(BaseProxy::noAnswerError());
            ObjectProxy::deliver(outcome, accepted, refused, failed);
        });
    request->setErrorHandler([accepted, refused, failed](const NSError& error) {
        ObjectProxy::deliver(AnswerPatterns::transportFailure(error), accepted, refused, failed);
    });
    request->start();
}
}  // namespace

std::optional<std::string> InfoObjectViewController::surveyTitle(const std::string& cabType, const std::string& type) {
    if (cabType == "4") return "Hầm,Bể";
    if (cabType == "2") {
        if (type == "2") return "Tủ Cáp";
        if (type == "4") return "Manchon";
        return "Tập Điểm";
    }
    // A TD of any cable type is a point set.
    if (type == "3") return "Tập Điểm";
    return std::nullopt;
}

std::string InfoObjectViewController::stepScreenNib(const std::string& type, const std::string& cabType) {
    if (type == "1" || type == "3") return "NgoaiViStep1ViewController";
    if (type == "2") return "NgoaiViTuCapStep1ViewController";
    if (type == "4") return "NgoaiViManChonViewController";
    if (cabType == "4") return "NgoaiViHamBeStep1ViewController";
    return "";
}

void InfoObjectViewController::taoCaKS() {
    // Another send under way: this tap does nothing, the popup stays. The
    // popup leaves the screen at once: the send's overlay covers the screen
    // that showed it.
    auto submission = Submission::start(PopupPresenter::presenterOf(sharedAs<UIViewController>()),
                                        "survey shift of " + inputName_);
    if (!submission) return;
    exit(inputName_, "", "");

    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(kModeKey, kSurveyMode);
    defaults.synchronize();

    auto header = ShareData::instance()->shared<NgoaiViSurveyHeader>();
    header->setIsActive("0");
    if (auto title = surveyTitle(cabtype_, Type_)) header->setCheckNamePop(*title);
    header->setMaintainCode("");
    header->setCheckListName(inputName_);
    header->setCabtype(cabtype_);
    header->setObjLatLag(latObj_ + "," + longObj_);
    // An ad-hoc survey is always filled in, never only read.
    header->setIsEdit(true);
    header->clearAllData();

    if (!SiUtils::checkNetworkAvailable()) {
        submission.showOutcome(kFailureTitle, kNoNetworkMessage, "OK", Submission::Told::ownText());
        return;
    }
    checkInSurvey(submission);
}

void InfoObjectViewController::checkInSurvey(const Submission::Handle& submission) {
    submission.setOverlayText("Loading");
    ShareData::instance()->setIsNgoaiViActive(false);

    auto self = sharedAs<InfoObjectViewController>();
    std::string type = Type_, cabType = cabtype_;
    checkIn(
        inputName_, cabtype_, latObj_, longObj_,
        NSUserDefaults::standardUserDefaults().stringForKey(kChecklistIdKey).value_or(""),
        [self, type, cabType, submission] {
            // The step screen is the outcome: it opens in its turn, as an
            // alert would show, never over the sign-in screen.
            submission.openOutcome([self, type, cabType] { self->pustToControlerWithType(type, cabType); });
        },
        [submission](const NSError& error) {
            submission.showOutcome(kFailureTitle, Submission::failureText(error), "OK", Submission::Told::noAnswer());
        });
}

void InfoObjectViewController::pustToControlerWithType(const std::string& type, const std::string& cabType) {
    std::string nib = stepScreenNib(type, cabType);
    if (nib.empty()) {
        AppLog::log("Survey: no checklist step for object type \"" + type + "\" and cable type \"" + cabType +
                    "\"; nothing opens");
        return;
    }
    auto step = ScreenFactory::loadNib(nib);
    if (!step) {
        AppLog::log("Survey: the screen " + nib + " is not available; nothing opens");
        return;
    }
    auto navigation = UINavigationController::create(step);
    navigation->setModalPresentationStyle(UIModalPresentationFullScreen);
    if (auto host = topMost()) host->presentViewController(navigation, true);
}
