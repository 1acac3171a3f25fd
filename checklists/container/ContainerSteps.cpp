/*
 * Describes the first five steps of the container wizard as data and registers their screens. Each
 * step constructor calls its own builder, which starts from containerStep() for the shared parts,
 * then adds switches, typed fields, option rows and checks, and hands the finished declaration to
 * ContainerStepViewController. A declaration also names the nib of the screen after it, which
 * chains the steps from 1 to 6. The order of the option rows is a contract with the step classes,
 * whose CONTAINER_OPTION_FIELD entries refer to the rows by position. Registration has to run
 * before a screen is asked for by its nib name.
 */
#include "checklists/container/ContainerSteps.h"

#include "checklists/container/AccuCollectionViewCell.h"
#include "checklists/container/ContainerLaterSteps.h"
#include "checklists/container/ContainerProxy.h"
#include "platform/ui/ScreenFactory.h"

namespace {

using Step = ContainerStepViewController;
// Label of the fourth photo slot. photoSlots() appends it for all five steps, so a change here
// shows on each of them.
constexpr const char* kOtherPhoto = "Hình khác";

// The parts every step shares: the state's record of the step, the note
// "ghiChuTxt", four photo slots of which the first three are required,
// the content height, the keyboard insets and the next screen.
StepDefinition containerStep(int number, std::vector<PhotoSlot> slots, CGFloat contentHeight, std::string nextNib) {
    // The base declaration comes first because the lines below overwrite parts of it.
    StepDefinition d = ContainerLaterSteps::base(number, std::move(nextNib));
    d.slots = std::move(slots);
    // The constraint name is built from the step number: step 3 gives
    // "heightContainerStep3ContentView" with a height of 830. The assignment replaces the whole
    // list, so a step that needs a further height must append it after this call.
    d.screen.heights = {{"heightContainerStep" + std::to_string(number) + "ContentView", {}, contentHeight}};
    return d;
}

// Turns three name and outlet pairs into required slots, in argument order, and adds the optional
// fourth. For step 4 the first slot is "Tủ cls" on "imgTuCLS". All six parameters have the same
// type, so the compiler does not notice a label and an outlet that are swapped.
std::vector<PhotoSlot> photoSlots(const char* first, const char* firstLabel, const char* second,
                                  const char* secondLabel, const char* third, const char* thirdLabel) {
    return {{first, firstLabel, true}, {second, secondLabel, true}, {third, thirdLabel, true},
            {kOtherPhoto, "imgKhac", false}};
}

// Rows whose height grows by the chosen names' length.
const LabelHeightRule kUpTo40{40, 40, 50, std::nullopt};
// The values are matched by position, so they must keep the member order of LabelHeightRule. This
// rule differs from kUpTo40 in the second number alone, 35 in place of 40.
const LabelHeightRule kUpTo35{40, 35, 50, std::nullopt};
// Same first three numbers as kUpTo40, with the optional fourth set to 70; used by the third row
// of step 1.
const LabelHeightRule kUpTo40Wide70{40, 40, 50, 70};
// The "Short" rules start from 30 and go to 40, where the others start from 40. This one belongs
// to the camera row of step 2.
const LabelHeightRule kShortUpTo40{30, 40, 40, std::nullopt};
const LabelHeightRule kShortUpTo35{30, 35, 40, std::nullopt};
// Shared by the second row of step 2 and by both source rows of step 3, so a change made for one
// step also moves the other.
const LabelHeightRule kShortUpTo35Wide60{30, 35, 40, 60};
// Differs from kUpTo40Wide70 only in the last number, 60 in place of 70.
const LabelHeightRule kUpTo40Wide60{40, 40, 50, 60};
// Goes to 60 as its third number and sets no fourth, unlike kIndoorUnit, which stops at 50 there
// but has 80 as its fourth.
const LabelHeightRule kOutdoorUnit{40, 40, 60, std::nullopt};
const LabelHeightRule kIndoorUnit{40, 40, 50, 80};

// Fills the declaration in the order switches, option rows, checks. The three rows have positions
// 0, 1 and 2, and ContainerStep1ViewController relies on those numbers.
ContainerStepDeclaration step1() {
    ContainerStepDeclaration d;
    d.step = containerStep(1,
                           photoSlots("Tổng quát trạm", "imgTongQuatCont", "Bệ cont", "imgBeCont",
                                      "Biển báo mặt trước trạm", "imgBienBao"),
                           550, ContainerStep2ViewController::kNibName);
    // Set by this step alone; steps 2 to 5 keep the bar that the base declaration gives them.
    d.step.screen.bar = StepScreenVariant::Bar::translucent;
    // Each entry holds the outlet, the record's key and the caption. The checks below have no
    // entry for a switch, so one left off does not stop the step there.
    d.step.switches = {
        {"khuonVienXungQuanhChk", "cst1_kvxq", "Khuôn viên xung quanh"},
        {"cuaContainerChk", "cst1_ccontainer", "Khoá, mở cửa container"},
        {"cuaPhongMayPhatChk", "cst1_cpmp", "Khoá, mở cửa phòng máy phát"},
        {"mayLanhChk", "cst1_ml", "Khoá, mở máy lạnh"},
        {"hotlineChk", "cst1_hotline", "Biển báo hotline"},
        {"noiQuyRaVaoTramChk", "cst1_nqrvt", "Nội quy ra vào trạm"},
        {"bienBaoCamLuaChk", "cst1_bbcl", "Biển báo cấm lửa"},
        {"bienBaoCamHutThuocChk", "cst1_bbcht", "Biển báo cấm hút thuốc"},
        {"bienBaoCamSoChk", "cst1_bbcs", "Biển báo cấm sờ"},
        {"tieuLenhChuaChayChk", "cst1_tlcc", "Tiêu lệnh chữa cháy"},
        {"tuCBDongHoDienChk", "cst1_tCBdhd", "Tủ CB đồng hồ điện"},
    };
    // Each row pairs a picker screen with the delegate type it answers to. The step class must
    // inherit that same delegate, so adding a row here also means a new base class and a new
    // CONTAINER_OPTION_FIELD there.
    d.options = {
        withContainerPicker<OptionVoContainerViewController, OptionVoContainerDelegate>(
            containerOptionField("Vỏ container", "voCont", "VoContainer", "arrOptionVoContainer",
                        "arraySelectedVoContainerOptions", "cst1_vocontainer", 450, kUpTo40, true)),
        withContainerPicker<OptionBeDoContainerViewController, OptionBeDoContainerDelegate>(
            containerOptionField("Bệ đỡ container", "beDoCont", "BeDoContainer", "arrOptionBeDoContainer",
                        "arraySelectedBeDoContainerOptions", "cst1_bdcontainer", 270, kUpTo35, true)),
        withContainerPicker<OptionTruNhapTramViewController, OptionTruNhapTramDelegate>(
            containerOptionField("Trụ nhập trạm", "truNhapTram", "TruNhapTram", "arrOptionTruNhapTram",
                        "arraySelectedTruNhapTramOptions", "cst1_tnt", 290, kUpTo40Wide70, true)),
    };
    // Assigning the list replaces whatever checks the declaration had before. The label in each
    // check must be the one its option row writes to, otherwise the check looks at the wrong
    // label. The photo check stands last, as in the other steps.
    d.step.checks = {Step::optionChosen("chooseVoContainerLbl", "Vỏ container"),
                     Step::optionChosen("chooseBeDoContainerLbl", "Bệ đỡ container"),
                     Step::optionChosen("chooseTruNhapTramLbl", "Trụ nhập trạm"), StepCheck::requiredSlots()};
    return d;
}

// Same shape as step 1, with one typed reading added. That reading needs two entries, one in the
// fields and one in the checks, joined only by the outlet name.
ContainerStepDeclaration step2() {
    ContainerStepDeclaration d;
    d.step = containerStep(2,
                           photoSlots("Dây nhảy trên ODF trục", "imgDayNhay", "Sàn cont hoặc sàn trạm", "imgSanCont",
                                      "Tổng quát bên trong trạm", "imgTongQuat"),
                           370, ContainerStep3ViewController::kNibName);
    d.step.switches = {
        {"denChieuSangChk", "cst2_dcs", "Đèn chiếu sáng"},
        {"denAccuKhanCapChk", "cst2_daccukc", "Đèn accu khẩn cấp"},
        {"soDoDienChk", "cst2_sdd", "Sơ đồ điện"},
        {"soDoThietBiChk", "cst2_sdtb", "Sơ đồ thiết bị"},
        {"tinhTrangDayNhayQuangChk", "cst2_ttdnq", "Tình trạng dây nhảy quang"},
        {"binhChuaChayChk", "cst2_bcc", "Bình chữa cháy"},
    };
    // The closing true asks for the comma-to-point rule, by which an entry such as 25,5 becomes
    // 25.5.
    d.step.fields = {{"nhietDoContainerTxt", "cst2_ndcontainer", "Nhiệt độ container", true}};
    // The camera row mixes two spellings, "TrangThaiCamera" for its controls and "Ttcamera" for
    // its option arrays. The strings are passed separately and must stay as they are, since one
    // cannot be derived from the other.
    d.options = {
        withContainerPicker<OptionTrangThaiCameraViewController, OptionTtcameraDelegate>(
            containerOptionField("Trạng thái camera", "trangthaiCamera", "TrangThaiCamera", "arrOptionTtcamera",
                        "arraySelectedTtcameraOptions", "cst2_ttcamera", 270, kShortUpTo40, false)),
        withContainerPicker<OptionVachContainerViewController, OptionVachContainerDelegate>(
            containerOptionField("Vách container", "vachCont", "VachContainer", "arrOptionVachContainer",
                        "arraySelectedVachContainerOptions", "cst2_vcontainer", 320, kShortUpTo35Wide60, true)),
        withContainerPicker<OptionSanContainerViewController, OptionSanContainerDelegate>(
            containerOptionField("Sàn container", "sanCont", "SanContainer", "arrOptionSanContainer",
                        "arraySelectedSanContainerOptions", "cst2_scontainer", 290, kShortUpTo35, false)),
    };
    // Covers the three option rows, the temperature and the photos. The outlet
    // "nhietDoContainerTxt" must match the field above letter for letter.
    d.step.checks = {Step::optionChosen("chooseTrangThaiCameraLbl", "Trạng thái camera"),
                     Step::optionChosen("chooseVachContainerLbl", "Vách container"),
                     Step::optionChosen("chooseSanContainerLbl", "Sàn container"),
                     Step::requiredDecimal("nhietDoContainerTxt", "Nhiệt độ container"), StepCheck::requiredSlots()};
    return d;
}

// The seven controls of one DC source ("A" or "B") and their checks.
void addDcSource(ContainerStepDeclaration& d, const std::string& source) {
    // The source letter goes into three endings. For "A" the first reading gets the outlet
    // "soLuongRectifier_NguonA_Txt", the key "cst3_slrect_nA" and the caption "Số lượng rectifier
    // (nguồn A)".
    const std::string outletTail = "_Nguon" + source + "_Txt";
    const std::string fieldTail = "_n" + source;
    const std::string of = " (nguồn " + source + ")";
    // Holds only the parts that are equal for both sources; the endings above make them distinct.
    struct Reading {
        const char* stem;
        const char* field;
        const char* caption;
    };
    const Reading readings[] = {{"soLuongRectifier", "cst3_slrect", "Số lượng rectifier"},
                                {"dienApDCTrenNguon", "cst3_daDCtn", "Điện áp DC trên nguồn"},
                                {"dongTaiDC", "cst3_dtDC", "Dòng tải DC"},
                                {"soLuongCBDuPhong", "cst3_slCBdp", "Số lượng CB dự phòng"}};
    // Appended rather than assigned, so the second call adds source B's checks behind those of
    // source A. A call repeated with the same letter would enter its controls twice.
    d.step.checks.push_back(Step::optionChosen("chooseChungLoaiNguon_Nguon" + source + "_Lbl", "Chủng loại nguồn" + of));
    for (const auto& r : readings) {
        // One string serves both the field and its check, so the two cannot drift apart when a
        // stem is renamed.
        std::string outlet = r.stem + outletTail;
        d.step.fields.push_back({outlet, r.field + fieldTail, r.caption + of, true});
        d.step.checks.push_back(Step::requiredDecimal(outlet, r.caption + of));
    }
    // The alarm is free text that shares the numbers' comma-to-point rule.
    std::string alarm = "alarmTrenManHinhLCD" + outletTail;
    // Checked as free text, because an alarm need not be a number; requiredDecimal would demand
    // one.
    d.step.fields.push_back({alarm, "cst3_alarmtmhLCD" + fieldTail, "Alarm trên màn hình LCD" + of, true});
    d.step.checks.push_back(Step::requiredFreeText(alarm, "Alarm trên màn hình LCD" + of));
    d.step.switches.push_back({"kiemTraVeSinhSensor_Nguon" + source + "_Chk", "cst3_ktvssensor" + fieldTail,
                               "Kiểm tra vệ sinh sensor" + of});
}

// Builds the row for one source letter. The two rows differ in their names and keys but share the
// height rule and the popup size of 290.
ContainerOptionField sourceKind(const std::string& source) {
    ContainerOptionField f = containerOptionField("Chủng loại nguồn (nguồn " + source + ")", "nguon" + source + "ChungLoai",
                                         "ChungLoaiNguon_Nguon" + source, "arrOptionChungLoaiNguon_Nguon" + source,
                                         "arraySelectedChungLoaiNguon_Nguon" + source + "Options",
                                         "cst3_cln_n" + source, 290, kShortUpTo35Wide60, true);
    // Names of this step: "chooseChungLoaiNguon_NguonA_Lbl", "…_Btn".
    f.label = "chooseChungLoaiNguon_Nguon" + source + "_Lbl";
    // Both names are set after containerOptionField() so that they win over the ones it chose. The
    // label must equal the one addDcSource() checks, "chooseChungLoaiNguon_NguonA_Lbl" for source
    // A.
    f.button = "chooseChungLoaiNguon_Nguon" + source + "_Btn";
    return f;
}

// Most of this step comes from the two helpers, run once for each source letter.
ContainerStepDeclaration step3() {
    ContainerStepDeclaration d;
    d.step = containerStep(3,
                           photoSlots("Tổng quát hai nguồn", "imgTongQuat", "Màn hình nguồn A", "imgManHinhA",
                                      "Màn hình nguồn B", "imgManHinhB"),
                           830, ContainerStep4ViewController::kNibName);
    // Source A is position 0 and source B position 1, as the step class expects.
    d.options = {withContainerPicker<OptionChungLoaiNguonAViewController, OptionChungLoaiNguonADelegate>(sourceKind("A")),
                 withContainerPicker<OptionChungLoaiNguonBViewController, OptionChungLoaiNguonBDelegate>(sourceKind("B"))};
    // The order of these two calls decides the order of fields, switches and checks: all of source
    // A, then all of source B.
    addDcSource(d, "A");
    addDcSource(d, "B");
    // Appended after both sources to keep the photo check last. Assigning a new list here, as
    // steps 1 and 2 do, would drop the checks addDcSource() has just added.
    d.step.checks.push_back(StepCheck::requiredSlots());
    return d;
}

// Here the readings are declared as a table and entered by a loop, so the checks grow by
// appending.
ContainerStepDeclaration step4() {
    ContainerStepDeclaration d;
    d.step = containerStep(4, photoSlots("Tủ cls", "imgTuCLS", "Ổn áp", "imgOnAp", "Dây thoát sét", "imgDayThoat"),
                           450, ContainerStep5ViewController::kNibName);
    d.step.switches = {
        {"dongHoDienChk", "cst4_dhd", "Đồng hồ điện"},
        {"CBDongHoDienChk", "cst4_CBdhd", "CB đồng hồ điện"},
        {"CBNguonAChk", "cst4_CBnA", "CB nguồn A"},
        {"CBNguonBChk", "cst4_CBnB", "CB nguồn B"},
        {"CBHeThongMLCSChk", "cst4_CBhtMLCS", "CB hệ thống MLCS"},
        {"tinhTrangTuCatLocSetChk", "cst4_tttcls", "Tình trạng tủ cắt lọc sét"},
        {"diemDauNoiDayTiepDatChk", "cst4_ddndtd", "Điểm đấu nối dây tiếp đất"},
    };
    // Outlet and caption of each reading. The record's keys stand in the separate array below and
    // are matched by index.
    const std::pair<const char*, const char*> readings[] = {{"congSuatOnApTxt", "Công suất ổn áp"},
                                                            {"dienApTruocOnApTxt", "Điện áp trước ổn áp"},
                                                            {"dienApSauOnApTxt", "Điện áp sau ổn áp"},
                                                            {"dongDienTongTxt", "Dòng điện tổng"}};
    // Must keep the order of the readings: index 2 joins "dienApSauOnApTxt" to "cst4_dasoa".
    // Swapping two entries here would file a value under another reading's key without any compile
    // error.
    const char* fields[] = {"cst4_csoa", "cst4_datoa", "cst4_dasoa", "cst4_ddt"};
    // The bound is written out, so a fifth reading needs a new entry in both arrays and a new
    // bound.
    for (size_t i = 0; i < 4; ++i) {
        d.step.fields.push_back({readings[i].first, fields[i], readings[i].second, true});
        d.step.checks.push_back(Step::requiredDecimal(readings[i].first, readings[i].second));
    }
    d.options = {withContainerPicker<OptionTinhTrangOnApViewController, OptionTinhTrangOnApDelegate>(
        containerOptionField("Tình trạng ổn áp", "tinhTrangOnAp", "TinhTrangOnAp", "arrOptionTinhTrangOnAp",
                    "arraySelectedTinhTrangOnApOptions", "cst4_ttoa", 290, kUpTo40Wide60, true))};
    // Follows the loop, so the four readings stand ahead of the option row in the checks, the
    // reverse of step 1's rows-first start.
    d.step.checks.push_back(Step::optionChosen("chooseTinhTrangOnApLbl", "Tình trạng ổn áp"));
    d.step.checks.push_back(StepCheck::requiredSlots());
    return d;
}

// The one step here with a date row beside its fields and option rows.
ContainerStepDeclaration step5() {
    ContainerStepDeclaration d;
    // The next nib is a literal here, while steps 1 to 4 use a class constant. Renaming that
    // screen's nib therefore has to be carried over by hand.
    d.step = containerStep(5,
                           photoSlots("Giàn lạnh", "imgGianLanh", "Giàn nóng", "imgGianNong", "Dòng điện trên VOM",
                                      "imgDongDien"),
                           380, "ContainerStep6ViewController");
    d.step.switches = {{"luoiLocBuiChk", "cst5_llb", "Lưới lọc bụi"}};
    d.step.fields = {{"dongTaiMayLanh1Txt", "cst5_dtml1", "Dòng tải máy lạnh 1", true},
                     {"dongTaiMayLanh2Txt", "cst5_dtml2", "Dòng tải máy lạnh 2", true}};
    // Gives the label, the button, the record's key and the caption. The step class opens the date
    // popup from the button named here.
    d.date = ContainerDateField{"chooseNgayDoiTacBTBDGanNhatLbl", "chooseNgayDoiTacBTBDGanNhatBtn", "cst5_ndtBTBD_gn",
                                "Ngày đối tác BTBD gần nhất"};
    // The first row passes no height rule, so its label does not grow with the chosen names; the
    // other two rows each have a rule of their own.
    d.options = {
        withContainerPicker<OptionCongSuatMayLanhViewController, OptionCongSuatMayLanhDelegate>(
            containerOptionField("Công suất máy lạnh", "congSuatMayLanh", "CongSuatMayLanh", "arrOptionCongSuatMayLanh",
                        "arraySelectedCongSuatMayLanhOptions", "cst5_csml", 250, std::nullopt, false)),
        withContainerPicker<OptionTinhTrangGianLanhViewController, OptionTinhTrangGianLanhDelegate>(
            containerOptionField("Tình trạng giàn lạnh", "tinhTrangGianLanh", "TinhTrangGianLanh",
                        "arrOptionTinhTrangGianLanh", "arraySelectedTinhTrangGianLanhOptions", "cst5_ttgl", 360,
                        kIndoorUnit, true)),
        withContainerPicker<OptionTinhTrangGianNongViewController, OptionTinhTrangGianNongDelegate>(
            containerOptionField("Tình trạng giàn nóng", "tinhTrangGianNong", "TinhTrangGianNong",
                        "arrOptionTinhTrangGianNong", "arraySelectedTinhTrangGianNongOptions", "cst5_ttgn", 270,
                        kOutdoorUnit, false)),
    };
    // Date first, then the readings, the option rows and the photos. The date check names no
    // outlet, only its message, since the declaration holds a single date.
    d.step.checks = {Step::dateChosen("Vui lòng chọn ngày đối tác BTBD gần nhất!"),
                     Step::requiredDecimal("dongTaiMayLanh1Txt", "Dòng tải máy lạnh 1"),
                     Step::requiredDecimal("dongTaiMayLanh2Txt", "Dòng tải máy lạnh 2"),
                     Step::optionChosen("chooseCongSuatMayLanhLbl", "Công suất máy lạnh"),
                     Step::optionChosen("chooseTinhTrangGianLanhLbl", "Tình trạng giàn lạnh"),
                     Step::optionChosen("chooseTinhTrangGianNongLbl", "Tình trạng giàn nóng"),
                     StepCheck::requiredSlots()};
    return d;
}

}  // namespace

// The builder runs at each construction, so every screen object starts from a fresh declaration.
// The class number, the builder number and the number inside containerStep() have to agree.
ContainerStep1ViewController::ContainerStep1ViewController() : ContainerStepViewController(kNibName, step1()) {}
ContainerStep2ViewController::ContainerStep2ViewController() : ContainerStepViewController(kNibName, step2()) {}
ContainerStep3ViewController::ContainerStep3ViewController() : ContainerStepViewController(kNibName, step3()) {}
ContainerStep4ViewController::ContainerStep4ViewController() : ContainerStepViewController(kNibName, step4()) {}
ContainerStep5ViewController::ContainerStep5ViewController() : ContainerStepViewController(kNibName, step5()) {}

// Stores one factory per nib name; no screen is built until its factory is called.
void registerContainerStepScreens() {
    ScreenFactory::registerNib(ContainerStep1ViewController::kNibName,
                               [] { return std::make_shared<ContainerStep1ViewController>(); });
    ScreenFactory::registerNib(ContainerStep2ViewController::kNibName,
                               [] { return std::make_shared<ContainerStep2ViewController>(); });
    ScreenFactory::registerNib(ContainerStep3ViewController::kNibName,
                               [] { return std::make_shared<ContainerStep3ViewController>(); });
    ScreenFactory::registerNib(ContainerStep4ViewController::kNibName,
                               [] { return std::make_shared<ContainerStep4ViewController>(); });
    ScreenFactory::registerNib(ContainerStep5ViewController::kNibName,
                               [] { return std::make_shared<ContainerStep5ViewController>(); });
    // The date popup is registered along with the steps because step 5 opens it.
    ScreenFactory::registerNib(TimeCalendarViewController::kNibName,
                               [] { return std::make_shared<TimeCalendarViewController>(); });
    // A cell is a view and not a screen, hence the separate registration call.
    ScreenFactory::registerViewNib(AccuCollectionViewCell::kNibName,
                                   [] { return std::make_shared<AccuCollectionViewCell>(); });
    // The pickers have their own registration function. Calling it from here lets a single call
    // cover the steps together with the popups their option rows open.
    registerContainerOptionPickers();
}
