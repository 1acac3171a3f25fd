// The answers a KPI send can get, as the shared answer check reads them:
// one table for every KPI send, its success text aside.
#pragma once

#include <string>
#include <vector>

#include "foundation/controls/Submission.h"
#include "platform/core/NSError.h"
#include "tests/kpi/KpiTestSupport.h"
#include "tests/support/SubmissionChecks.h"

namespace kpitest {

inline std::vector<testenv::SendAnswer> sendAnswers(const std::string& success) {
    const std::string http500 = NSError::errorWithDomain(HTTPErrorDomain, 500).localizedDescription();
    return {
        {"success", answer(nullptr, "0", success), {{success, "OK"}}},
        // The service's usual success: nothing to say but that it went.
        {"success without a message", answer(nullptr, "0", ""), {{"Thực hiện thành công.", "OK"}}},
        {"success whose message is null", answer(nullptr, "0", "(null)"), {{"Thực hiện thành công.", "OK"}}},
        {"refusal", answer(nullptr, "5", "Phiếu đã duyệt"), {{"Phiếu đã duyệt", "OK"}}},
        // The service answered: it refused, with a code to quote.
        {"empty message", answer(nullptr, "5", ""), {{"Dịch vụ từ chối yêu cầu (mã 5).", "OK"}}},
        {"HTTP 500", FakeResponse::withStatus(500), {{http500, "Đồng ý"}}},
        {"dropped connection", FakeResponse::dropped(), {{"The network connection was lost.", "OK"}}},
        // "Thử Lại" signs in again (accepted): nothing more is shown.
        {"session lost", answer(nullptr, "3", "Hết phiên làm việc"), {{"Hết phiên làm việc", "Thử Lại"}}},
        {"page without the envelope", testenv::pageWithoutEnvelope(), {{Submission::kNotAnEnvelope, "OK"}}},
    };
}

}  // namespace kpitest
