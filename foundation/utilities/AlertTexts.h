// Texts of the alerts that many screens and requests show alike.
#pragma once

namespace AlertTexts {
inline constexpr const char* kAlertTitle = "Thông Báo";
inline constexpr const char* kNoNetworkMessage = "Vui lòng kiểm tra kết nối mạng và thử lại";
// The service could not be reached at all (no answer of any kind).
inline constexpr const char* kConnectionFailed = "Kết nối service không thành công. Bạn kiểm tra lại internet nhé.";
// Work kept on the device whose stored copy is not whole enough to send:
// nothing is sent and the copy stays.
inline constexpr const char* kKeptCopyDamaged = "Không có dữ liệu!";
}  // namespace AlertTexts
