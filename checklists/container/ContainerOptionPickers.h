// The catalogue pickers of the container wizard: one picker class per
// option field, each with its delegate protocol, its two messages and its
// two button actions, all on the one option-picker popup of the wizards.
// The step screens open them with ContainerStepViewController's opener.
#pragma once

#include "checklists/hub/OptionPickerViewController.h"

// Step 1
OPTION_PICKER_CLASS(OptionVoContainerViewController, OptionVoContainerDelegate, ClosePopupOptionVoContainer,
                    saveSelectedOptionsBtn_touchUpInside, closeOptionVoContainerBtn_touchUpInside, "Vỏ container")
OPTION_PICKER_CLASS(OptionBeDoContainerViewController, OptionBeDoContainerDelegate, ClosePopupOptionBeDoContainer,
                    saveSelectedOptionBeDoContainerBtn_touchUpInside, closeOptionBeDoContainerBtn_touchUpInside,
                    "Bệ đỡ container")
OPTION_PICKER_CLASS(OptionTruNhapTramViewController, OptionTruNhapTramDelegate, ClosePopupOptionTruNhapTram,
                    saveSelectedTruNhapTramOptionBtn_touchUpInside, closeTruNhapTramBtn_touchUpInside, "Trụ nhập trạm")
// Step 2
OPTION_PICKER_CLASS(OptionTrangThaiCameraViewController, OptionTtcameraDelegate, ClosePopupOptionTtcamera,
                    saveSelectedOptionTtcameraBtn_touchUpInside, closeOptionTtcameBtn_touchUpInside,
                    "Trạng thái camera")
OPTION_PICKER_CLASS(OptionVachContainerViewController, OptionVachContainerDelegate, ClosePopupOptionVachContainer,
                    saveSelectedOptionVachContainerBtn_touchUpInside, closeVachContainerBtn_touchUpInside,
                    "Vách container")
OPTION_PICKER_CLASS(OptionSanContainerViewController, OptionSanContainerDelegate, ClosePopupOptionSanContainer,
                    saveSelectedOptionSanContainerBtn_touchUpInside, closeSanContainerBtn_touchUpInside,
                    "Sàn container")
// Step 3
OPTION_PICKER_CLASS(OptionChungLoaiNguonAViewController, OptionChungLoaiNguonADelegate,
                    ClosePopupOptionChungLoaiNguon_NguonA, saveSelectedOptionChungLoaiNguon_NguonA_Btn_touchUpInside,
                    closeOptionChungLoaiNguon_NguonA_Btn_touchUpInside, "Chủng loại nguồn (nguồn A)")
OPTION_PICKER_CLASS(OptionChungLoaiNguonBViewController, OptionChungLoaiNguonBDelegate,
                    ClosePopupOptionChungLoaiNguon_NguonB, saveSelectedOptionChungLoaiNguon_NguonB_Btn_touchUpInside,
                    closeChungLoaiNguon_NguonB_Btn_touchUpInside, "Chủng loại nguồn (nguồn B)")
// Step 4
OPTION_PICKER_CLASS(OptionTinhTrangOnApViewController, OptionTinhTrangOnApDelegate, ClosePopupOptionTinhTrangOnAp,
                    saveSelectedOptionTtonapBtn_touchUpInside, closeOptionTinhTrangOnApBtn_touchUpInside,
                    "Tình trạng ổn áp")
// Step 5
OPTION_PICKER_CLASS(OptionCongSuatMayLanhViewController, OptionCongSuatMayLanhDelegate,
                    ClosePopupOptionCongSuatMayLanh, saveSelectedOptionCongSuatMayLanhBtn_touchUpInside,
                    closeCongSuatMayLanhBtn_touchUpInside, "Công suất máy lạnh")
OPTION_PICKER_CLASS(OptionTinhTrangGianLanhViewController, OptionTinhTrangGianLanhDelegate,
                    ClosePopupOptionTinhTrangGianLanh, saveSelectedOptionTinhTrangGianLanhBtn_touchUpInside,
                    closeTinhTrangGianLanhBtn_touchUpInside, "Tình trạng giàn lạnh")
OPTION_PICKER_CLASS(OptionTinhTrangGianNongViewController, OptionTinhTrangGianNongDelegate,
                    ClosePopupOptionTinhTrangGianNong, saveSelectedOptionTinhTrangGianNongBtn_touchUpInside,
                    closeTinhTrangGianNongBtn_touchUpInside, "Tình trạng giàn nóng")
// Step 6
OPTION_PICKER_CLASS(OptionCheDoHoatDongCuaMPViewController, OptionCheDoHoatDongCuaMPDelegate,
                    ClosePopupOptionCheDoHoatDongCuaMP, saveSelectedOptionCheDoHoatDongMpBtn_touchUpInside,
                    closeCheDoHoatDongMpBtn_touchUpInside, "Chế độ hoạt động của MP")
OPTION_PICKER_CLASS(OptionTrangThaiATSViewController, OptionTrangThaiATSDelegate, ClosePopupOptionTrangThaiATS,
                    saveSelectedOptionTrangThaiATSBtn_touchUpInside, closeTrangThaiATSBtn_touchUpInside,
                    "Trạng thái ATS")
// Step 8
OPTION_PICKER_CLASS(OptionChungLoaiAccuViewController, OptionChungLoaiAccuDelegate, ClosePopupOptionChungLoaiAccu,
                    saveSelectedOptionChungLoaiAccuBtn_touchUpInside, closeChungLoaiAccuBtn_touchUpInside,
                    "Chủng loại Accu")
OPTION_PICKER_CLASS(OptionTinhTrangAccuViewController, OptionTinhTrangAccuDelegate, ClosePopupOptionTinhTrangAccu,
                    saveSelectedOptionTinhTrangAccuBtn_touchUpInside, closeOptionTinhTrangAccuBtn_touchUpInside,
                    "Tình trạng accu")
OPTION_PICKER_CLASS(OptionCocAccuViewController, OptionCocAccuDelegate, ClosePopupOptionCocAccu,
                    saveSelectedOptionCocAccuBtn_touchUpInside, closeOptionCocAccuBtn_touchUpInside, "Cọc accu")
OPTION_PICKER_CLASS(OptionDayNoiAccuViewController, OptionDayNoiAccuDelegate, ClosePopupOptionDayNoiAccu,
                    saveSelectedOptionDayNoiAccuBtn_touchUpInside, closeOptionDayNoiAccuBtn_touchUpInside,
                    "Dây nối accu")

// Registers the eighteen pickers by their nib names.
void registerContainerOptionPickers();
