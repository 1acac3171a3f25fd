/*
 * Turns the service's JSON replies into the KPI records and moves the small shared values of the
 * KPI screens in and out of the user defaults. Each parse function makes a new record and fills it
 * key by key, so a key renamed by the service is changed here alone. The list filter takes another
 * path: it is archived as texts under one key and rebuilt from them, which needs its class
 * registered with the archiver first. The registry's accessors for the current ticket are defined
 * here too, next to the record they hand out.
 */
#include "kpi/KpiRecords.h"

#include <cctype>
#include <cstdint>
#include <mutex>

#include <nlohmann/json.hpp>

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/NSDictionary.h"
#include "platform/core/Foundation.h"

using NSDictionary::tvl_integerForKey;
using NSDictionary::tvl_stringForKey;

std::shared_ptr<DetailTickitModel> ShareData::detailTickitModel() { return shared<DetailTickitModel>(); }

// Replaces the registry's ticket as a whole; the KPI screens pass a new record here before a
// create.
void ShareData::setDetailTickitModel(std::shared_ptr<DetailTickitModel> model) { setShared(std::move(model)); }

// Examples: "  -12ab" gives -12, "ab" and "" give 0.
int64_t KpiText::integerValue(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    // At most one sign is taken, and it is stepped over whether plus or minus. In "+-5" the minus
    // is then no digit, so the result is 0.
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    int64_t value = 0;
    // The cast to unsigned char is needed because isdigit is undefined for negative values, which
    // the bytes of accented letters can have as plain char.
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        // The limit is 922337203685477579: times 10 plus 9 gives 9223372036854775799, still within
        // INT64_MAX, so the next line cannot overflow. A longer number yields only the leading
        // digits read so far.
        if (value > (INT64_MAX - 9) / 10) break;  // the digits beyond no longer fit
        value = value * 10 + (text[at] - '0');
    }
    // The value is never below 0 here, so its negation always fits.
    return negative ? -value : value;
}

// Compares the exact text: "3" is not rated, "4" and "5" are. The rating list uses this to decide
// whether a stored rating must be fetched before the rating screen opens.
bool KpiStatus::isRated(const std::string& status) { return status == kRatedOk || status == kRatedNotOk; }

// A key never stored and a key stored as "" look the same to the caller.
std::string KpiDefaults::text(const std::string& key) {
    return NSUserDefaults::standardUserDefaults().stringForKey(key).value_or("");
}

void KpiDefaults::setText(const std::string& key, const std::string& value) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(key, value);
    defaults.synchronize();
}

bool KpiDefaults::flag(const std::string& key) { return NSUserDefaults::standardUserDefaults().boolForKey(key); }

void KpiDefaults::setFlag(const std::string& key, bool value) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setBool(key, value);
    defaults.synchronize();
}

std::shared_ptr<ListTickitModel> ListTickitModel::pasreDataWithdict(const nlohmann::json& dictionary) {
    auto row = std::make_shared<ListTickitModel>();
    row->setIdTickit(tvl_stringForKey(dictionary, "id"));
    // The name shown for a row is the ticket's code; the delete question uses it too.
    row->setTickitName(tvl_stringForKey(dictionary, "ticketCode"));
    row->setEmail(tvl_stringForKey(dictionary, "email"));
    row->setFromDate(tvl_stringForKey(dictionary, "fromDate"));
    row->setToDate(tvl_stringForKey(dictionary, "toDate"));
    row->setStatus(tvl_stringForKey(dictionary, "status"));
    row->setStatusText(tvl_stringForKey(dictionary, "statusText"));
    row->setJobName(tvl_stringForKey(dictionary, "jobName"));
    // The paging mark travels in the rows themselves, so the list learns that it has reached the
    // last page by looking through them.
    row->setNextPageNum(tvl_stringForKey(dictionary, "nextPageNum"));
    return row;
}

// Gives the status to tickets that were not loaded; parseDataWith overwrites it with the one from
// the reply.
DetailTickitModel::DetailTickitModel() { setStatus(KpiStatus::kNotSaved); }

std::shared_ptr<DetailTickitModel> DetailTickitModel::parseDataWith(const nlohmann::json& dictionary) {
    auto ticket = std::make_shared<DetailTickitModel>();
    ticket->setIdTickkit(tvl_stringForKey(dictionary, "id"));
    ticket->setTicketCode(tvl_stringForKey(dictionary, "ticketCode"));
    // A parsed ticket has all three classification ids present, even if as empty texts, whereas in
    // a new record they are absent. Code that tests for absence therefore tells the two apart.
    ticket->setIdGroup(tvl_stringForKey(dictionary, "group"));
    ticket->setGroupName(tvl_stringForKey(dictionary, "groupName"));
    ticket->setIdJobGroup(tvl_stringForKey(dictionary, "jobGroup"));
    ticket->setJobGroupName(tvl_stringForKey(dictionary, "jobGroupName"));
    ticket->setJobID(tvl_stringForKey(dictionary, "jobID"));
    ticket->setJobName(tvl_stringForKey(dictionary, "jobName"));
    ticket->setJobMode(tvl_integerForKey(dictionary, "jobMode"));
    ticket->setMethodReceive(tvl_integerForKey(dictionary, "methodReceive"));
    ticket->setAssignBy(tvl_stringForKey(dictionary, "assignBy"));
    // Only the counts come from the reply; their captions workNumTitle and workloadNumTitle are
    // not filled here.
    ticket->setWorkNum(tvl_stringForKey(dictionary, "workNum"));
    ticket->setWorkloadNum(tvl_stringForKey(dictionary, "workloadNum"));
    ticket->setExecTime(tvl_stringForKey(dictionary, "execTime"));
    ticket->setDistance(tvl_stringForKey(dictionary, "distance"));
    ticket->setWorkProgress(tvl_integerForKey(dictionary, "workProgress"));
    ticket->setFromDate(tvl_stringForKey(dictionary, "fromDate"));
    ticket->setToDate(tvl_stringForKey(dictionary, "toDate"));
    ticket->setRating(tvl_stringForKey(dictionary, "rating"));
    ticket->setStatus(tvl_stringForKey(dictionary, "status"));
    ticket->setNote(tvl_stringForKey(dictionary, "note"));
    return ticket;
}

std::shared_ptr<DetailRatingTickit> DetailRatingTickit::parseDataWithDict(const nlohmann::json& dictionary) {
    auto rating = std::make_shared<DetailRatingTickit>();
    rating->setIdTictkit(tvl_integerForKey(dictionary, "id"));
    rating->setRatingReason(tvl_stringForKey(dictionary, "ratingReason"));
    // An integer, unlike the status of a ticket, which is kept as a text.
    rating->setRatingStatus(tvl_integerForKey(dictionary, "ratingStatus"));
    return rating;
}

std::shared_ptr<MainKPIUserModel> MainKPIUserModel::parseDataWithDict(const nlohmann::json& dictionary) {
    auto card = std::make_shared<MainKPIUserModel>();
    card->setName(tvl_stringForKey(dictionary, "name"));
    card->setRole(tvl_stringForKey(dictionary, "role"));
    card->setEmail(tvl_stringForKey(dictionary, "email"));
    card->setManagerBy(tvl_stringForKey(dictionary, "managerBy"));
    card->setManagerId(tvl_stringForKey(dictionary, "managerId"));
    card->setTicketOk(tvl_integerForKey(dictionary, "ticketOk"));
    card->setTicketNotOk(tvl_integerForKey(dictionary, "ticketNotOk"));
    card->setTicketWorking(tvl_integerForKey(dictionary, "ticketWorking"));
    return card;
}

// The keys must match those in initWithCoder; changing one side alone loses the value at the next
// load.
void FilterTickitModel::encodeWithCoder(NSCoder& coder) const {
    coder.encodeObject(email(), "email");
    coder.encodeObject(fromDate(), "fromDate");
    coder.encodeObject(toDate(), "toDate");
    coder.encodeObject(std::to_string(statusId()), "statusId");
    coder.encodeObject(statusTitle(), "statusTitle");
}

// An archive without one of the keys still loads: the text becomes "" and statusId becomes
// integerValue("") = 0. A stored "3" comes back as 3.
std::shared_ptr<FilterTickitModel> FilterTickitModel::initWithCoder(const NSCoder& coder) {
    auto filter = std::make_shared<FilterTickitModel>();
    filter->setEmail(coder.decodeObjectForKey("email").value_or(""));
    filter->setFromDate(coder.decodeObjectForKey("fromDate").value_or(""));
    filter->setToDate(coder.decodeObjectForKey("toDate").value_or(""));
    filter->setStatusId(KpiText::integerValue(coder.decodeObjectForKey("statusId").value_or("")));
    filter->setStatusTitle(coder.decodeObjectForKey("statusTitle").value_or(""));
    return filter;
}

namespace {
// Both keep and kept call this first, so whichever runs first in the process finds the class
// registered; call_once makes the repeated calls harmless, also from several threads.
void registerFilterArchive() {
    static std::once_flag once;
    std::call_once(once, [] {
        NSKeyedArchiver::registerClass(FilterTickitModel::kArchiveClassName,
                                       [](const NSCoder& coder) { return FilterTickitModel::initWithCoder(coder); });
    });
}
}  // namespace

void FilterTickitModel::keep(const std::shared_ptr<const FilterTickitModel>& filter) {
    registerFilterArchive();
    VeveHelper::saveCustomObject(filter.get(), KpiDefaults::kCaseFilter);
}

std::shared_ptr<FilterTickitModel> FilterTickitModel::kept() {
    registerFilterArchive();
    return VeveHelper::loadCustomObjectWithKey<FilterTickitModel>(KpiDefaults::kCaseFilter);
}
