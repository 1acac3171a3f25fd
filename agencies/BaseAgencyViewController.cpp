/*
 * Gives the agency screens their shared service calls, position checks and alerts. The detail and
 * token requests answer through callbacks: the detail call puts up the overlay and ends it in the
 * reply, while the token call touches no screen state. Both hand over an empty value when the
 * request fails, so callers must test what they get. The photograph check reads the agency held in
 * ShareData, not the record kept in detailAgencyModel_.
 */
#include "agencies/BaseAgencyViewController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "agencies/ObjectProxyAgency.h"
#include "foundation/controls/BarButtons.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/SideMenuContainer.h"

std::shared_ptr<UIBarButtonItem> BaseAgencyViewController::leftMenuBarButtonItem() {
    return BarButtons::leftMenuButton(weakAs<BaseAgencyViewController>(), "");
}

void BaseAgencyViewController::leftSideMenuButtonPressed() {
    if (auto container = menuContainerViewController()) container->toggleLeftSideMenuCompletion([] {});
}

void BaseAgencyViewController::getAgencyDetailWithAgencyId(const std::string& agencyId,
                                                           DetailCompletion completionResult) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    showLoading();
    auto weak = weakAs<BaseAgencyViewController>();
    // The request holds the screen weakly. With the screen gone, a reply with a code is dropped,
    // but the failure block still calls completionResult, so a caller's block must not assume that
    // the screen exists.
    ObjectProxyAgency::shared()->getGetAgencyDetailWithAgencyId(
        agencyId,
        [weak, completionResult](const nlohmann::json& result, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            if (code == "0") {
                // Stored before the callback runs, so the callback can also read the record
                // through detailAgencyModel().
                self->detailAgencyModel_ = DetailAgencyModel::pasreDataDetailWithDictionary(result);
                if (completionResult) completionResult(self->detailAgencyModel_);
                return;
            }
            self->showMessage(message, AgencyTexts::kOK, [completionResult] {
                if (completionResult) completionResult(nullptr);
            });
        },
        [weak, completionResult](const NSError&) {
            if (completionResult) completionResult(nullptr);
            if (auto self = weak.lock()) self->stopLoading();
        });
}

void BaseAgencyViewController::getTokenCompletion(TokenCompletion completion) {
    ObjectProxyAgency::shared()->requestTokenAgency(
        [completion](const std::string& token, const std::string&, const std::string&) {
            // Removes each double quote wherever it stands. A token left empty by this is still
            // handed over as a value; only a transport failure gives nullopt.
            std::string bare = token;
            bare.erase(std::remove(bare.begin(), bare.end(), '"'), bare.end());
            if (completion) completion(bare);
        },
        [completion](const NSError&) {
            if (completion) completion(std::nullopt);
        });
}

void BaseAgencyViewController::checkValidationCompletion(const std::function<void(bool)>& completion) {
    auto agency = ShareData::instance()->detailAgencyModel();
    // Id 0 is what a missing "contractId" parses to. The null test comes first because the others
    // read the agency, and the callback runs before this method returns.
    bool valid = agency && agency->Id() != 0 && agency->isCheckImage();
    if (completion) completion(valid);
}

std::optional<CLLocationCoordinate2D> BaseAgencyViewController::itemLocationWith(const std::string& text) {
    return AgencyStore::positionOfText(text);
}

bool BaseAgencyViewController::withinDistance(const std::optional<CLLocationCoordinate2D>& from,
                                              const std::optional<CLLocationCoordinate2D>& to, double limit) {
    // Both are dereferenced below, so an unreadable position counts as out of range.
    if (!from || !to) return false;
    return VeveHelper::checkDistanceLocationFrom(CLLocation(from->latitude, from->longitude),
                                                 CLLocation(to->latitude, to->longitude), limit);
}

void BaseAgencyViewController::showHighlighted(const std::string& message, const std::string& highlighted,
                                               const std::string& button, std::function<void()> action,
                                               const std::optional<std::string>& noButton,
                                               std::function<void()> noAction) {
    VeveHelper::showAlertVCtrlYesNoWithAttribute(sharedAs<UIViewController>(), AgencyTexts::kTitle, message,
                                                 highlighted, UIColor::blackColor(), button, std::move(action),
                                                 noButton, std::move(noAction));
}

void BaseAgencyViewController::showRightsRefusal(const std::string& first, const std::string& name,
                                                 const std::string& last) {
    showHighlighted(first + " \n " + name + " \n " + last, name);
}
