// The records of the KPI tickets: a row of the ticket and rating lists, one
// ticket as the editor works on it, a stored rating, the user's KPI card and
// the list filter, with the ticket status codes and the user-default keys
// the KPI screens share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/records/RecordProperty.h"
#include "foundation/store/KeyedArchiver.h"

namespace KpiStatus {
// A ticket's status as the service writes it.
inline constexpr const char* kNotSaved = "0";
inline constexpr const char* kInProgress = "1";
inline constexpr const char* kDoneAgain = "2";
inline constexpr const char* kWaitingRating = "3";
inline constexpr const char* kRatedNotOk = "4";
inline constexpr const char* kRatedOk = "5";
// Rated tickets ("4", "5") are no longer deletable.
bool isRated(const std::string& status);
}  // namespace KpiStatus

namespace KpiText {
// The integer value of a text: an optional sign and the leading digits
// after leading blanks; 0 for a text without leading digits.
int64_t integerValue(const std::string& text);
}  // namespace KpiText

namespace KpiDefaults {
inline constexpr const char* kRole = "role_KPI";
inline constexpr const char* kEmailUser = "email_user";
inline constexpr const char* kEmailManager = "email_manager";
inline constexpr const char* kCaseFilter = "KPI_CASE_FILTER";
inline constexpr const char* kViewRating = "viewrattingKPI";
// The stored text of a key; "" when none.
std::string text(const std::string& key);
// Stores the text and flushes the user defaults.
void setText(const std::string& key, const std::string& value);
bool flag(const std::string& key);
void setFlag(const std::string& key, bool value);
}  // namespace KpiDefaults

// One row of the ticket list or the rating list; all texts.
class ListTickitModel {
public:
    RECORD_PROPERTY(std::string, idTickit, setIdTickit)
    RECORD_PROPERTY(std::string, tickitName, setTickitName)
    RECORD_PROPERTY(std::string, email, setEmail)
    RECORD_PROPERTY(std::string, fromDate, setFromDate)
    RECORD_PROPERTY(std::string, toDate, setToDate)
    RECORD_PROPERTY(std::string, status, setStatus)
    RECORD_PROPERTY(std::string, statusText, setStatusText)
    RECORD_PROPERTY(std::string, jobName, setJobName)
    // "0" when no page follows this one.
    RECORD_PROPERTY(std::string, nextPageNum, setNextPageNum)

    static std::shared_ptr<ListTickitModel> pasreDataWithdict(const nlohmann::json& dictionary);
};

// One ticket as the editor loads, edits and saves it. A new record has the
// status "0", empty dates and assigner, and no other values.
class DetailTickitModel {
public:
    DetailTickitModel();

    RECORD_PROPERTY(std::string, idTickkit, setIdTickkit)
    RECORD_PROPERTY(std::string, ticketCode, setTicketCode)
    // The three ids of the classification are absent in a new record until
    // a choice sets them; an empty job list takes the job away again.
    RECORD_PROPERTY(std::optional<std::string>, idGroup, setIdGroup)
    RECORD_PROPERTY(std::string, groupName, setGroupName)
    RECORD_PROPERTY(std::optional<std::string>, idJobGroup, setIdJobGroup)
    RECORD_PROPERTY(std::string, jobGroupName, setJobGroupName)
    RECORD_PROPERTY(std::optional<std::string>, jobID, setJobID)
    RECORD_PROPERTY(std::string, jobName, setJobName)
    // 1 initiative, 2 passive.
    RECORD_PROPERTY(int64_t, jobMode, setJobMode)
    RECORD_PROPERTY(int64_t, methodReceive, setMethodReceive)
    RECORD_PROPERTY(std::string, assignBy, setAssignBy)
    // Captions of the two counts, copied from the chosen job option.
    RECORD_PROPERTY(std::string, workNumTitle, setWorkNumTitle)
    RECORD_PROPERTY(std::string, workNum, setWorkNum)
    RECORD_PROPERTY(std::string, workloadNumTitle, setWorkloadNumTitle)
    RECORD_PROPERTY(std::string, workloadNum, setWorkloadNum)
    RECORD_PROPERTY(std::string, execTime, setExecTime)
    RECORD_PROPERTY(std::string, distance, setDistance)
    RECORD_PROPERTY(int64_t, workProgress, setWorkProgress)
    RECORD_PROPERTY(std::string, fromDate, setFromDate)
    RECORD_PROPERTY(std::string, toDate, setToDate)
    RECORD_PROPERTY(std::string, rating, setRating)
    RECORD_PROPERTY(std::string, status, setStatus)
    RECORD_PROPERTY(std::string, note, setNote)

    static std::shared_ptr<DetailTickitModel> parseDataWith(const nlohmann::json& dictionary);
};

// The stored rating of a ticket.
class DetailRatingTickit {
public:
    RECORD_PROPERTY(int64_t, idTictkit, setIdTictkit)
    RECORD_PROPERTY(std::string, ratingReason, setRatingReason)
    RECORD_PROPERTY(int64_t, ratingStatus, setRatingStatus)

    static std::shared_ptr<DetailRatingTickit> parseDataWithDict(const nlohmann::json& dictionary);
};

// The user's KPI card.
class MainKPIUserModel {
public:
    static constexpr const char* kRoleWithoutRating = "1";

    RECORD_PROPERTY(std::string, name, setName)
    RECORD_PROPERTY(std::string, role, setRole)
    RECORD_PROPERTY(std::string, email, setEmail)
    RECORD_PROPERTY(std::string, managerBy, setManagerBy)
    RECORD_PROPERTY(std::string, managerId, setManagerId)
    RECORD_PROPERTY(int64_t, ticketOk, setTicketOk)
    RECORD_PROPERTY(int64_t, ticketNotOk, setTicketNotOk)
    RECORD_PROPERTY(int64_t, ticketWorking, setTicketWorking)

    static std::shared_ptr<MainKPIUserModel> parseDataWithDict(const nlohmann::json& dictionary);
};

// The filter of a ticket or rating list; kept in the user defaults under
// "KPI_CASE_FILTER". An all-empty filter asks for the whole list.
class FilterTickitModel : public NSCoding {
public:
    static constexpr const char* kArchiveClassName = "FilterTickitModel";

    RECORD_PROPERTY(std::string, email, setEmail)
    RECORD_PROPERTY(std::string, fromDate, setFromDate)
    RECORD_PROPERTY(std::string, toDate, setToDate)
    RECORD_PROPERTY(int64_t, statusId, setStatusId)
    RECORD_PROPERTY(std::string, statusTitle, setStatusTitle)

    std::string archiveClassName() const override { return kArchiveClassName; }
    // The four texts as texts, statusId as its decimal text.
    void encodeWithCoder(NSCoder& coder) const override;
    static std::shared_ptr<FilterTickitModel> initWithCoder(const NSCoder& coder);

    // Keeps the filter under "KPI_CASE_FILTER"; nothing forgets it.
    static void keep(const std::shared_ptr<const FilterTickitModel>& filter);
    // The kept filter, or nothing.
    static std::shared_ptr<FilterTickitModel> kept();
};
