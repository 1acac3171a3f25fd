/*
 * Describes step 6 as data: a date field, two option fields and the order of the checks. The base
 * class receives this declaration once, in the constructor, and the screen adds no behaviour of
 * its own here.
 */
#include "checklists/container/ContainerStep6ViewController.h"

namespace {

ContainerStepDeclaration generatorStep() {
    using Step = ContainerStepViewController;
    ContainerStepDeclaration d;
    d.step = ContainerLaterSteps::definition(6);
    d.date = ContainerDateField{"chooseNgayDoiTacBTBDGanNhatLbl", "chooseNgayDoiTacBTBDGanNhatBtn", "cst6_ndtBTBD_gn",
                                "Ngày đối tác BTBD gần nhất"};
    // The order is part of the contract: the header reads the operating mode as index 0 and the
    // ATS state as index 1.
    d.options = {
        withContainerPicker<OptionCheDoHoatDongCuaMPViewController, OptionCheDoHoatDongCuaMPDelegate>(
            containerOptionField("Chế độ hoạt động của MP", "cheDoHoatDongMP", "CheDoHoatDongCuaMP",
                                 "arrOptionCheDoHoatDongCuaMP", "arraySelectedCheDoHoatDongCuaMPOptions",
                                 "cst6_cdhdMP", 250, std::nullopt, false)),
        withContainerPicker<OptionTrangThaiATSViewController, OptionTrangThaiATSDelegate>(
            containerOptionField("Trạng thái ATS", "trangThaiATS", "TrangThaiATS", "arrOptionTrangThaiATS",
                                 "arraySelectedTrangThaiATSOptions", "cst6_ttATS", 290,
                                 LabelHeightRule{40, 40, 60, std::nullopt}, true)),
    };
    // The date first; the two options after the numbers, before the
    // photographs.
    auto& checks = d.step.checks;
    checks.insert(checks.begin(), Step::dateChosen(ContainerStep6ViewController::kDateMessage));
    // Inserting at end() - 1 needs a list that is not empty and whose last check is the
    // photographs'. With numbers and photographs in the table, the result is date, numbers, mode,
    // ATS, photographs.
    checks.insert(checks.end() - 1, {Step::optionChosen("chooseCheDoHoatDongCuaMPLbl", "Chế độ hoạt động của MP"),
                                     Step::optionChosen("chooseTrangThaiATSLbl", "Trạng thái ATS")});
    for (auto& field : d.options) field.answerWithLeadingBlank = true;
    return d;
}

}  // namespace

ContainerStep6ViewController::ContainerStep6ViewController() : ContainerStepViewController(kNibName, generatorStep()) {}
