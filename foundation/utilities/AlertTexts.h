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
// The offline store cannot keep work: the phone's storage is full; its file
// cannot be opened or read; it can be read but refuses every write.
inline constexpr const char* kStoreFull =
    "Bộ nhớ của máy đã đầy, không lưu được dữ liệu. Vui lòng giải phóng bộ nhớ rồi thử lại!";
inline constexpr const char* kStoreUnreadable =
    "Không đọc được dữ liệu đã lưu trên máy. Dữ liệu vẫn được giữ nguyên, vui lòng khởi động lại ứng dụng!";
inline constexpr const char* kStoreReadOnly = "Không ghi được dữ liệu vào bộ nhớ của máy. Vui lòng thử lại sau!";
// Said after the service's own message when an accepted kept copy could not
// be deleted from the phone: it stays there but is never sent again.
inline constexpr const char* kAcceptedCopyKept =
    "Dữ liệu đã được gửi thành công nhưng chưa xoá được bản lưu trên máy (bộ nhớ không ghi được). Bản lưu này sẽ "
    "không được gửi lại.";
}  // namespace AlertTexts
