// The rating document: the JSON object of a POP rating as the star-rating
// service hands it out ("Result" of the detail) and as the update posts it
// back ({"data": rating}).
//
//   rating   {"checklistid", "code", "popname", "locationid", "branchid",
//             "createby", "createdate", "updateby", "updatedate": as read,
//             same JSON type; "totalScore": the total as "%.f";
//             "data": {"step1" … "step6"}}
//   step     {"title", "data"}; steps 1 to 3 and 5: a list of groups
//             {"SubTitle": as read, "data1": [criteria]}; step 4: one flat
//             list of criteria; step 6: {"title", "comment": "",
//             "confirmed": "0", "createDate": "null"}
//   criterion (steps 1 to 4) {"id", "title", "comment", "score_low",
//             "score_high", "Phuckhao", "score", "status", "images":
//             [{"link", "label"}]}, every value a string; step 5's criteria
//             have no "images"; its third group holds free-text items
//             {"id", "title", "comment"}.
//
// One reader fills the rating state from a document (the lists' opening and
// the notification centre's), one builder writes it back.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "star_rating/StarPopRecords.h"

class StarPopRateProxy;

namespace StarRatingDocument {

inline constexpr const char* kStep1Title = "I. Bên ngoài POP:";
inline constexpr const char* kStep2Title = "II. Bên trong POP";
inline constexpr const char* kStep3Title = "II. Bên trong POP";
inline constexpr const char* kStep4Title = "III. Cấu hình, firmware, CSDL core kênh ring";
inline constexpr const char* kStep5Title = "IV. Các lỗi bị trừ điểm";
inline constexpr const char* kStep6Title = "V. Ý kiến của nhân viên quan sát";
// The group of step 5 that holds the free-text items.
inline constexpr size_t kFreeTextGroup = 2;

// Fills the rating state from the rating object (the detail's "Result"):
// the header values, the observer's part and a new group list for each of
// the five steps (steps 1 to 4 with row flags NO, step 5 with YES).
void read(StarPopRateProxy& proxy, const nlohmann::json& rating);

// The step object {"title", "data": [groups]} of steps 1 to 3.
nlohmann::ordered_json createStepDict(const StarGroupList& groups, const std::string& title);
// The document {"data": rating} of the rating state, as compact JSON text.
std::string createJSON(StarPopRateProxy& proxy);
// The total of the five step scores.
double sumScore(const StarPopRateProxy& proxy);
// A number with no decimals ("%.f": 479.0 is "479").
std::string wholeNumber(double value);

}  // namespace StarRatingDocument
