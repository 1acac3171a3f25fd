// Texts of the alerts that many screens and requests show alike.
#pragma once

namespace AlertTexts {
inline constexpr const char* kAlertTitle = "Thông Báo";
inline constexpr const char* kNoNetworkMessage = "Vui lòng kiểm tra kết nối mạng và thử lại";
}  // namespace AlertTexts
