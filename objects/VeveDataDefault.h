// Fixed tables of the application: the images and names of notification
// kinds, and the category options of the outside-plant task lists.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects/FilterModel.h"

namespace VeveDataDefault {
// The image of a notification kind, compared without case: "system"
// "ic_system", "nghiemthu-vattu" "ic_nt_vat_tu", "nghiemthu-hannoi"
// "ic_nt_han_noi", "nghiemthu-cap" "ic_nt_cap", "nghiemthu-td"
// "ic_nt_tap_diem", "star-pop", "star-pop-qtv" and "bt-pop" "ic_baotri_pop",
// "bt-container" "ic_baotri_container", "bt-ngoaivi" and "ks-ngoaivi"
// "ic_baotri_ngoaivi"; any other kind "image".
std::string notiImgIconBy(const std::string& type);

// The name and the image of a notification kind, compared without case; any
// other kind gives "" and "image". The completion runs before the call
// returns.
void notiImgINameBy(const std::string& kind,
                    const std::function<void(const std::string& name, const std::string& icon)>& completion);

// A new list of the five categories in index order, "tapdiem" selected.
std::vector<std::shared_ptr<FilterModel>> lstFilterNgoaiVi();

// Calls the completion with the first entry the check accepts, then stops;
// nothing when no entry passes.
void getFilterByID(const std::vector<std::shared_ptr<FilterModel>>& list,
                   const std::function<bool(const std::shared_ptr<FilterModel>& filter)>& actionCheck,
                   const std::function<void(const std::shared_ptr<FilterModel>& filter)>& completion);
}  // namespace VeveDataDefault
