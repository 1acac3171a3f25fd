// The base of the container list and of every container step screen: the
// hub's base (location, overlay, alerts with "OK", the back arrow) with the
// container's rules: the first step is "Bước bảo trì 1", leaving it after
// "Đồng ý" releases the check-in of a checklist not started
// (UpdateStatusCheckListContainer with the state's globalCheckListId); the
// process-wide container photo queue; the number and option helpers and the
// checks the step screens run when "next" is pressed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checklists/hub/BasePOPViewController.h"
#include "checklists/hub/ChecklistSubmitter.h"
#include "checklists/hub/KeyValueModel.h"

class UILabel;
class UploadQueueContainer;

class BaseContainerViewController : public BasePOPViewController {
public:
    static constexpr const char* kFirstStepTitle = "Bước bảo trì 1";
    static constexpr const char* kNotChosen = "Chọn trong danh sách";
    static constexpr const char* kPhotosMessage = "Vui lòng cập nhật các ảnh cần thiết";

    explicit BaseContainerViewController(const std::string& nibName);

    // Releases the check-in of a checklist not started (the state's
    // globalCheckListId); a failure is shown on the screen.
    static void releaseContainerCheckIn(const std::weak_ptr<BasePOPViewController>& screen);

    // The process-wide container photo queue, made once.
    static std::shared_ptr<UploadQueueContainer> createUploadQueue();
    // A send of a container checklist: the run's unsent photographs replace
    // the process-wide queue's list (nothing an earlier run left behind is
    // sent again), and the document is posted with
    // UpdateCheckListDataContainer.
    static ChecklistSubmitter::Parameters containerSendParameters(std::shared_ptr<ChecklistHolder> holder);

    // ---- Numbers -----------------------------------------------------------------
    // True when the text is one decimal number with white space around it
    // at most: sign, digits, a fraction after ".", an exponent ("12",
    // "-3.5", "12.", " 1e3 "); "inf", "nan", hexadecimal, "1,5" and "1.2.3"
    // fail, and so does a text without digits.
    static bool checkTextInputIsDecimalOrNot(const std::string& text);
    // The part after the first "." up to the next "." or the end; "flag"
    // for a text without ".".
    static std::string getStringAfterDot(const std::string& text);

    // ---- Options -----------------------------------------------------------------
    // The entries as options, in order.
    static std::vector<std::shared_ptr<KeyValueModel>> parseSelectedOptionList(const EntryList& list);
    // The chosen names ("Values") joined by ", ".
    static std::string chosenNamesText(const EntryList& list);
    static void setTextLblOptSelected(const EntryList& list, const std::shared_ptr<UILabel>& LblOptSelected);

    // ---- Checks of "next": the message of a failing check, nothing when it
    // passes.
    // An option label still reading "Chọn trong danh sách".
    static std::optional<std::string> checkOptionChosen(const std::string& labelText, const std::string& caption);
    // A required decimal field: empty, or not a number, or ending in ".".
    static std::optional<std::string> checkRequiredDecimal(const std::string& text, const std::string& caption);
    // A field that must hold more than blanks.
    static std::optional<std::string> checkNotBlank(const std::string& text, const std::string& message);
    // A date label still showing its placeholder.
    static std::optional<std::string> checkDateChosen(const std::string& labelText, const std::string& placeholder,
                                                      const std::string& caption);
    // Required photo slots: every one filled.
    static std::optional<std::string> checkRequiredSlots(const std::vector<bool>& filledRequiredSlots);

protected:
    bool isFirstStepTitle(const std::string& title) const override;
    void releaseCheckIn(const std::string& title) override;
};
