// Step 6 of the container wizard: the generator, its transfer switch (ATS)
// and the generator room. Beside the table's switches and number fields:
//
//   date     chooseNgayDoiTacBTBDGanNhatLbl ("Chọn ngày" until a day is
//            chosen in the date popup); checked first: "Vui lòng chọn ngày
//            đối tác BTBD gần nhất!";
//   options  the operating mode (catalogue "cheDoHoatDongMP") and the ATS
//            state ("trangThaiATS"), checked after the numbers. A picker's
//            answer becomes the selection and the label " A, B"; an answer
//            of nothing puts "Chọn trong danh sách" back and clears the
//            selection. The ATS row is 60 high for a label of more than 40
//            characters, else 40, after an answer and on restore.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checklists/container/ContainerLaterSteps.h"

class ContainerStep6ViewController : public WizardStepViewController {
public:
    static constexpr const char* kNibName = "ContainerStep6ViewController";
    static constexpr const char* kNoDate = "Chọn ngày";
    static constexpr const char* kDateMessage = "Vui lòng chọn ngày đối tác BTBD gần nhất!";

    ContainerStep6ViewController();

    std::shared_ptr<UIViewController> containerStep7ViewController() const { return nextScreen(); }
    std::shared_ptr<UILabel> chooseNgayDoiTacBTBDGanNhatLbl() const { return dateLabel_; }
    std::shared_ptr<UILabel> chooseCheDoHoatDongCuaMPLbl() const { return mode_.label; }
    std::shared_ptr<UILabel> chooseTrangThaiATSLbl() const { return ats_.label; }
    std::shared_ptr<NSLayoutConstraint> heightTrangThaiATSView() const { return ats_.height; }
    const std::vector<std::shared_ptr<KeyValueModel>>& arrOptionCheDoHoatDongCuaMP() const { return mode_.options; }
    const std::vector<std::shared_ptr<KeyValueModel>>& arrOptionTrangThaiATS() const { return ats_.options; }
    const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& arraySelectedCheDoHoatDongCuaMPOptions() const {
        return mode_.selected;
    }
    const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& arraySelectedTrangThaiATSOptions() const {
        return ats_.selected;
    }

    // ---- Pickers and the date popup -----------------------------------------------
    void openOptionCheDoHoatDongMpView();
    void openOptionTrangThaiATSView();
    void openDateView();
    void chooseCheDoHoatDongMpBtn_touchUpInside() { openOptionCheDoHoatDongMpView(); }
    void chooseTrangThaiATSBtn_touchUpInside() { openOptionTrangThaiATSView(); }
    void chooseNgayDoiTacBTBDGanNhatBtn_touchUpInside() { openDateView(); }
    // A picker's save (the ticked options, or nothing).
    void ClosePopupOptionCheDoHoatDongCuaMP(const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& chosen);
    void ClosePopupOptionTrangThaiATS(const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& chosen);
    // The date popup's answer: a day "dd/MM/yyyy", or nothing (the label
    // keeps its text).
    void closePopupTimeCalendar(const std::optional<std::string>& date);

    // The checks of the screen's own controls.
    std::optional<std::string> dateFailure() const;
    std::optional<std::string> optionFailure() const;

protected:
    CGFloat layoutExtraControls(const std::shared_ptr<UIView>& content, CGFloat y, CGFloat width) override;
    void restoreExtra() override;
    void saveExtra() override;

private:
    void answer(ContainerOptionRow& row, const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& chosen);

    std::shared_ptr<UILabel> dateLabel_;
    std::shared_ptr<UIButton> dateButton_;
    ContainerOptionRow mode_{"cheDoHoatDongMP", "cst6_cdhdMP", "Chế độ hoạt động của MP", 0};
    ContainerOptionRow ats_{"trangThaiATS", "cst6_ttATS", "Trạng thái ATS", 60};
};
