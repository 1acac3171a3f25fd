/*
 * Looks up notification kinds in one constant table, and builds and searches lists of category
 * filters. Both notification functions go through the same find, so they agree on the icon of a
 * kind and fall back to the same default icon. The filter part is independent of that table:
 * getFilterByID walks whatever list the caller passes.
 */
#include "objects/VeveDataDefault.h"

namespace {

struct NotificationKind {
    const char* kind;
    const char* name;
    const char* icon;
};

// Kinds must be written here in lower case, because find lowers only the incoming text: "BT-POP"
// matches "bt-pop", but an entry spelled "BT-POP" could not be reached. The first match wins.
const NotificationKind kKinds[] = {
    {"bt-pop", "Bảo Trì POP", "ic_baotri_pop"},
    {"bt-ngoaivi", "Bảo Trì Ngoại Vi", "ic_baotri_ngoaivi"},
    {"ks-ngoaivi", "Khảo Sát Ngoại Vi", "ic_baotri_ngoaivi"},
    {"bt-container", "Bảo Trì Container", "ic_baotri_container"},
    {"star-pop", "Đánh giá POP", "ic_baotri_pop"},
    {"star-pop-qtv", "Đánh giá POP - QTV", "ic_baotri_pop"},
    {"nghiemthu-td", "Nghiệm Thu Tập Điểm", "ic_nt_tap_diem"},
    {"nghiemthu-cap", "Nghiệm Thu Cáp", "ic_nt_cap"},
    {"nghiemthu-hannoi", "Nghiệm Thu Hàn Nối", "ic_nt_han_noi"},
    {"nghiemthu-vattu", "Nghiệm Thu Vật Tư", "ic_nt_vat_tu"},
    {"system", "Hệ Thống", "ic_system"},
};

constexpr const char* kDefaultIcon = "image";

// Kinds are ASCII; other bytes stay as they are.
std::string lowercased(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

const NotificationKind* find(const std::string& kind) {
    std::string key = lowercased(kind);
    for (const auto& entry : kKinds) {
        if (key == entry.kind) return &entry;
    }
    return nullptr;
}

}  // namespace

namespace VeveDataDefault {

std::string notiImgIconBy(const std::string& type) {
    const NotificationKind* entry = find(type);
    return entry ? entry->icon : kDefaultIcon;
}

void notiImgINameBy(const std::string& kind,
                    const std::function<void(const std::string& name, const std::string& icon)>& completion) {
    // Calling an empty std::function would throw, so a missing completion ends the call before the
    // lookup.
    if (!completion) return;
    const NotificationKind* entry = find(kind);
    if (entry) {
        completion(entry->name, entry->icon);
    } else {
        completion("", kDefaultIcon);
    }
}

std::vector<std::shared_ptr<FilterModel>> lstFilterNgoaiVi() {
    // The filters are new objects on each call, so changing the selection in one list leaves other
    // lists alone.
    return {
        std::make_shared<FilterModel>("tapdiem", "Tập Điểm", true, 1),
        std::make_shared<FilterModel>("manchon", "Manchon", false, 2),
        std::make_shared<FilterModel>("tucap", "Tủ Cáp", false, 3),
        std::make_shared<FilterModel>("cap", "Cáp", false, 4),
        std::make_shared<FilterModel>("hambe", "Hầm bể", false, 5),
    };
}

void getFilterByID(const std::vector<std::shared_ptr<FilterModel>>& list,
                   const std::function<bool(const std::shared_ptr<FilterModel>& filter)>& actionCheck,
                   const std::function<void(const std::shared_ptr<FilterModel>& filter)>& completion) {
    if (!actionCheck) return;
    for (const auto& filter : list) {
        // Null entries are passed over before the check sees them. The first accepted entry ends
        // the search even when there is no completion.
        if (filter && actionCheck(filter)) {
            if (completion) completion(filter);
            return;
        }
    }
}

}  // namespace VeveDataDefault
