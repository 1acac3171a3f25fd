// Step 6 of the container wizard: the generator, its transfer switch (ATS)
// and the generator room. Beside the table's switches and number fields,
// on the container step screen:
//
//   date     chooseNgayDoiTacBTBDGanNhatLbl ("Chọn ngày" until a day is
//            chosen in the date popup); checked first: "Vui lòng chọn ngày
//            đối tác BTBD gần nhất!";
//   options  the operating mode (catalogue "cheDoHoatDongMP") and the ATS
//            state ("trangThaiATS"), checked after the numbers. A picker's
//            answer becomes the selection and the label; an answer of
//            nothing puts "Chọn trong danh sách" back and clears the
//            selection. The ATS row is 60 high for a label of more than 40
//            characters, else 40, after an answer and on restore.
#pragma once

#include <memory>
#include <optional>

#include "checklists/container/ContainerLaterSteps.h"
#include "checklists/container/ContainerOptionPickers.h"

class ContainerStep6ViewController : public ContainerStepViewController,
                                     public OptionCheDoHoatDongCuaMPDelegate,
                                     public OptionTrangThaiATSDelegate {
public:
    static constexpr const char* kNibName = "ContainerStep6ViewController";
    static constexpr const char* kNoDate = kDatePlaceholder;
    static constexpr const char* kDateMessage = "Vui lòng chọn ngày đối tác BTBD gần nhất!";

    ContainerStep6ViewController();

    std::shared_ptr<UIViewController> containerStep7ViewController() const { return nextScreen(); }
    std::shared_ptr<UILabel> chooseNgayDoiTacBTBDGanNhatLbl() const { return dateLabel(); }
    std::shared_ptr<UILabel> chooseCheDoHoatDongCuaMPLbl() const { return optionLabel(0); }
    std::shared_ptr<UILabel> chooseTrangThaiATSLbl() const { return optionLabel(1); }
    std::shared_ptr<NSLayoutConstraint> heightTrangThaiATSView() const { return optionHeight(1); }
    const OptionList& arrOptionCheDoHoatDongCuaMP() const { return optionList(0); }
    const OptionList& arrOptionTrangThaiATS() const { return optionList(1); }
    const std::optional<OptionList>& arraySelectedCheDoHoatDongCuaMPOptions() const { return selectedOptions(0); }
    const std::optional<OptionList>& arraySelectedTrangThaiATSOptions() const { return selectedOptions(1); }

    CONTAINER_OPTION_FIELD(0, openOptionCheDoHoatDongMpView, chooseCheDoHoatDongMpBtn_touchUpInside,
                           ClosePopupOptionCheDoHoatDongCuaMP)
    CONTAINER_OPTION_FIELD(1, openOptionTrangThaiATSView, chooseTrangThaiATSBtn_touchUpInside,
                           ClosePopupOptionTrangThaiATS)
    void chooseNgayDoiTacBTBDGanNhatBtn_touchUpInside() { openDateView(); }
};
