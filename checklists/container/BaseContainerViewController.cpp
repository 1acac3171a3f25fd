/*
 * Gives the container wizard's screens their shared sending, check-in release and input checks.
 * Sending hands the submitter two callbacks, one for photos through the upload queue and one for
 * the checklist document through the container proxy. The input checks share one convention:
 * nullopt means the value passes, and a string is the message to show. Most of them work on the
 * text of a label or field, so they depend on the exact placeholder texts shown there.
 */
#include "checklists/container/BaseContainerViewController.h"

#include <cctype>

#include "checklists/container/ContainerProxy.h"
#include "checklists/container/ObjectProxyContainer.h"
#include "checklists/container/UploadQueueContainer.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "platform/ui/UILabel.h"

BaseContainerViewController::BaseContainerViewController(const std::string& nibName)
    : BasePOPViewController(nibName) {}

std::shared_ptr<UploadQueueContainer> BaseContainerViewController::createUploadQueue() {
    return UploadQueueContainer::shared();
}

// The photo callback holds the queue by shared pointer, so the queue lives as long as the
// parameters do, and both callbacks work without the screen.
ChecklistSubmitter::Parameters BaseContainerViewController::containerSendParameters(
    std::shared_ptr<ChecklistHolder> holder) {
    auto queue = createUploadQueue();
    return ChecklistSubmitter::senderParameters(
        std::move(holder),
        [queue](ChecklistSubmitter::PhotoList photos, ChecklistSubmitter::ReportHandler report,
                BaseProxy::ErrorHandler error) {
            // The photos replace whatever list the queue held and must be in place before the
            // upload starts. Progress is ignored; only the report and the error are passed on.
            queue->arrayUploadQueue() = std::move(photos);
            queue->startUploadReporting([](float) {}, std::move(report), std::move(error));
        },
        [](const std::string& document, ChecklistSubmitter::StatusCompletion completion,
           BaseProxy::ErrorHandler error) {
            ObjectProxyContainer::shared()->UpdateCheckListDataContainer(document, std::move(completion),
                                                                         std::move(error));
        });
}

bool BaseContainerViewController::isFirstStepTitle(const std::string& title) const { return title == kFirstStepTitle; }

void BaseContainerViewController::releaseCheckIn(const std::string&) { releaseContainerCheckIn(weakBase()); }

void BaseContainerViewController::releaseContainerCheckIn(const std::weak_ptr<BasePOPViewController>& weak) {
    auto holder = ShareData::instance()->containerProxy();
    // Only a checklist whose active state is exactly "0" is released; for any other value no
    // request is sent.
    if (holder->isActive() != "0") return;
    ObjectProxyContainer::shared()->UpdateStatusCheckListContainer(
        holder->globalCheckListId(),
        [](const std::optional<std::string>&, const std::string&, const std::string& message) {
            AppLog::log("UpdateStatusCheckListContainer:" + message);
        },
        [weak](const NSError& error) { showReleaseFailure(weak.lock(), error); });
}

// Accepts optional spaces, a sign, digits with at most one dot, and an exponent, and nothing else.
// " -1.5e3 " and ".5" pass, while "1,5" fails at the comma.
bool BaseContainerViewController::checkTextInputIsDecimalOrNot(const std::string& text) {
    // The cast is needed because isspace and isdigit are undefined for negative char values, which
    // the bytes of accented letters can be.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    size_t i = 0, n = text.size();
    while (i < n && space(text[i])) ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && digit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && digit(text[i])) ++i, ++digits;
    }
    // Digits on either side of the dot count together, so "5." passes here, but "", "+" and "." do
    // not.
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t mark = i++;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < n && digit(text[i])) ++i, ++exponent;
        // An "e" without digits is not part of the number.
        if (exponent == 0) i = mark;
    }
    while (i < n && space(text[i])) ++i;
    // Whatever is left over refuses the text: "12a" stops at 2 of 3, and "5e" falls back to 1 of
    // 2.
    return i == n;
}

// Gives the text between the first dot and the second or the end: "12.5" gives "5", "12." gives an
// empty string. Without a dot it gives the non-empty "flag", so that whole numbers pass the
// emptiness test in checkRequiredDecimal.
std::string BaseContainerViewController::getStringAfterDot(const std::string& text) {
    size_t dot = text.find('.');
    if (dot == std::string::npos) return "flag";
    size_t next = text.find('.', dot + 1);
    return text.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
}

std::vector<std::shared_ptr<KeyValueModel>> BaseContainerViewController::parseSelectedOptionList(const EntryList& list) {
    std::vector<std::shared_ptr<KeyValueModel>> options;
    // Entries that asOption cannot turn into an option are left out, so the result may be shorter
    // than the list.
    for (const auto& entry : list)
        if (auto option = ListEntries::asOption(entry)) options.push_back(option);
    return options;
}

std::string BaseContainerViewController::chosenNamesText(const EntryList& list) {
    std::string text;
    for (const auto& option : parseSelectedOptionList(list)) {
        // The separator depends on the text so far, so the first name gets no comma before it and
        // an empty list gives an empty string.
        if (!text.empty()) text += ", ";
        text += option->Values();
    }
    return text;
}

void BaseContainerViewController::setTextLblOptSelected(const EntryList& list,
                                                        const std::shared_ptr<UILabel>& LblOptSelected) {
    if (LblOptSelected) LblOptSelected->setText(chosenNamesText(list));
}

std::optional<std::string> BaseContainerViewController::checkOptionChosen(const std::string& labelText,
                                                                          const std::string& caption) {
    if (labelText != kNotChosen) return std::nullopt;
    return "Vui lòng chọn giá trị cho " + caption + "!";
}

std::optional<std::string> BaseContainerViewController::checkRequiredDecimal(const std::string& text,
                                                                             const std::string& caption) {
    if (text.empty()) return "Vui lòng nhập giá trị cho " + caption + "!";
    // Both tests are needed: "12." is a decimal for the first but has nothing after its dot, so
    // the second refuses it. "12" passes both.
    if (!checkTextInputIsDecimalOrNot(text) || getStringAfterDot(text).empty())
        return "Vui lòng nhập giá trị hợp lệ cho " + caption + "!";
    return std::nullopt;
}

std::optional<std::string> BaseContainerViewController::checkNotBlank(const std::string& text,
                                                                      const std::string& message) {
    // A true result from checkSpaceInText lets the text through; false brings up the caller's
    // message.
    if (checkSpaceInText(text)) return std::nullopt;
    return message;
}

std::optional<std::string> BaseContainerViewController::checkDateChosen(const std::string& labelText,
                                                                        const std::string& placeholder,
                                                                        const std::string& caption) {
    if (!labelText.empty() && labelText != placeholder) return std::nullopt;
    return "Vui lòng chọn giá trị cho " + caption + "!";
}

// The first unfilled slot settles it, with one message whichever slot it is. An empty list passes.
std::optional<std::string> BaseContainerViewController::checkRequiredSlots(const std::vector<bool>& filled) {
    for (bool slot : filled)
        if (!slot) return std::string(kPhotosMessage);
    return std::nullopt;
}
