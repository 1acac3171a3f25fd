/*
 * Defines container steps 6 to 11 as data: which outlet feeds which record field, which photo
 * slots exist, and what is checked before moving on. definition() picks a builder by step number;
 * each builder starts from base(), which supplies the record holder, note and keyboard setting,
 * and then adds its own switches, fields, slots, checks and height entries. The checks are
 * closures that read the outlets when they run, not when the table is built. The two constructors
 * at the end pass such a table to the common step screen. Outlet names have to match the screen's
 * own, and record fields those in ContainerKind.cpp.
 */
#include "checklists/container/ContainerLaterSteps.h"

#include "checklists/container/BaseContainerViewController.h"
#include "checklists/container/ContainerProxy.h"
#include "foundation/registries/ShareData.h"
#include "platform/ui/UITextField.h"

namespace {

// An outlet that can't be found reads as an empty string, just like a field the user left blank. A
// misspelled outlet name in a required check therefore shows up as a "please enter" message that
// no typing can clear.
std::string textOfOutlet(const WizardStepViewController& step, const std::string& outlet) {
    auto field = step.fieldNamed(outlet);
    return field ? field->text() : std::string();
}

// The content height constraint of step n: the constant on the listed
// screen heights, `otherwise` on every other.
StepHeightConstant contentHeight(int step, std::vector<CGFloat> screenHeights, CGFloat constant) {
    // Makes one entry with one constant; a step that needs two heights lists two entries.
    // contentHeight(9, {480, 568}, 430) names the constraint "heightContainerStep9ContentView" and
    // ties 430 to those two screen heights, while an empty list names no particular height.
    return {"heightContainerStep" + std::to_string(step) + "ContentView", std::move(screenHeights), constant};
}

// Covers 19 of the 22 members of step 6. The other three, the date "cst6_ndtBTBD_gn" and the
// option lists "cst6_cdhdMP" and "cst6_ttATS", are not in this table and are left to the screen.
StepDefinition generatorTable() {
    StepDefinition d = ContainerLaterSteps::base(6, "ContainerStep7ViewController");
    d.switches = {{"mucAxitTrongAccuDeMayChk", "cst6_mataccudm", "Mức axit trong accu đề máy"},
                  {"mucNhotChk", "cst6_mn", "Mức nhớt"},
                  {"jackCamBoDieuKhienChk", "cst6_jackcbdk", "Jack cắm bộ điều khiển"},
                  {"diemDauNoiInputOutputChk", "cst6_ddninputoutput", "Điểm đấu nối input, output"},
                  {"veSinhMayPhatChk", "cst6_vsmp", "Vệ sinh máy phát"},
                  {"dayDongLucDieuKhienChk", "cst6_ddldk", "Dây động lực, điều khiển"},
                  {"cuaPhongMPChk", "cst6_cpMP", "Cửa phòng MP"},
                  {"thoatKhoiThoatNhietChk", "cst6_tktn", "Thoát khói, thoát nhiệt"},
                  {"binhChuaChayChk", "cst6_bcc", "Bình chữa cháy"},
                  {"bienBaoChk", "cst6_bb", "Biển báo"},
                  {"veSinhPhongMP", "cst6_vspMP", "Vệ sinh phòng MP"}};
    // These eight fields also drive the checks: the loop below makes one required-number check
    // from each, in this order. A field added here becomes mandatory without further code, and the
    // loop has to stay after this assignment or it would find nothing to check.
    d.fields = {ContainerLaterSteps::numberField("congSuatMayPhatTxt", "cst6_csmp", "Công suất máy phát"),
                ContainerLaterSteps::numberField("dienApAccuDeMayTxt", "cst6_daaccudm", "Điện áp Accu đề máy"),
                ContainerLaterSteps::numberField("phanTramNhienLieuTxt", "cst6_ptnl", "Phần trăm nhiên liệu"),
                ContainerLaterSteps::numberField("soGioMayDaChayTxt", "cst6_sgmdc", "Số giờ máy đã chạy"),
                ContainerLaterSteps::numberField("soGioCaiDatBTBDTiepTheoTxt", "cst6_sgcdBTBDtt", "Số giờ cài đặt BTBD tiếp theo"),
                ContainerLaterSteps::numberField("chayKhongTaiTxt", "cst6_ckt", "Chạy không tải"),
                ContainerLaterSteps::numberField("dienApPhatRaTxt", "cst6_dapr", "Điện áp phát ra"),
                ContainerLaterSteps::numberField("nhietDoMayHoatDongTxt", "cst6_ndmhd", "Nhiệt độ máy hoạt động")};
    d.slots = ContainerLaterSteps::slots({{"Tổng quát bên trong phòng MP", "imgTongQuatTrong"},
                                     {"Tổng quát bên ngoài phòng MP", "imgTongQuatNgoai"},
                                     {"Màn hình chính bộ điều khiển MP", "imgManHinhChinh"},
                                     {"Bên trong máy phát", "imgBenTrong"},
                                     {"Hình khác", "imgKhac"}});
    // The screen puts its date check first and its two option checks
    // before the photographs.
    for (const auto& field : d.fields) d.checks.push_back(ContainerLaterSteps::requiredDecimal(field.outlet, field.caption));
    // Added after the number checks, so the photographs stay last. Code that inserts the date or
    // option checks has to keep them in front of this one.
    d.checks.push_back(StepCheck::requiredSlots());
    d.screen.heights = {contentHeight(6, {}, 1020)};
    return d;
}

// Holds just the four on/off items of step 8. The four option lists, the battery count
// "cst8_slaccu" and the readings "cst8_accu" have no entry here, so neither this table's fields
// nor its checks cover them.
StepDefinition batteryTable() {
    StepDefinition d = ContainerLaterSteps::base(8, "ContainerStep9ViewController");
    d.switches = {{"keAccuChk", "cst8_kaccu", "Kệ accu"},
                  {"CBDongCatTungToAccuChk", "cst8_CBdcttaccu", "CB đóng cắt từng tổ accu"},
                  {"quatDCHutVaoChk", "cst8_qDChv", "Quạt DC hút vào"},
                  {"quatDCThoiRaChk", "cst8_qDCtr", "Quạt DC thổi ra"}};
    d.slots = ContainerLaterSteps::slots({{"Tổng thể kệ accu", "imgTongTheKe"},
                                     {"CB đóng ngắt tổ accu", "imgCBDongNgatTo"},
                                     {"Dây nối, cọc accu", "imgDayNoiCoc"},
                                     {"Quạt DC", "imgQuatDC"},
                                     {"Hình khác", "imgKhac"}});
    // The screen puts its option and reading checks before the photographs.
    d.checks.push_back(StepCheck::requiredSlots());
    // The empty height list makes this the step's single entry, with 550 whatever the screen
    // height.
    d.screen.heights = {contentHeight(8, {}, 550)};
    return d;
}

// Complete for step 7: eight switches and one number account for all nine members in the container
// table, so nothing is left for the screen to add.
StepDefinition monitoringUnit() {
    StepDefinition d = ContainerLaterSteps::base(7, "ContainerStep8ViewController");
    d.switches = {{"tinhTrangCacCamBienChk", "cst7_ttccb", "Tình trạng các cảm biến"},
                  {"dieuKhienQuatDCChk", "cst7_dkqDC", "Điều khiển quạt DC"},
                  {"dieuKhienLuanPhienMayLanhChk", "cst7_dklpml", "Điều khiển luân phiên máy lạnh"},
                  {"dayTinHieuTrongBGSChk", "cst7_dthtBGS", "Dây tín hiệu trong BGS"},
                  {"portGiamSatChk", "cst7_portgs", "Port giám sát"},
                  {"tinHieuDienLuoiChk", "cst7_thdl", "Tín hiệu điện lưới"},
                  {"tinHieuDienMayPhatChk", "cst7_thdmp", "Tín hiệu điện máy phát"},
                  {"tinHieuGiamSatMayPhatChk", "cst7_thgsmp", "Tín hiệu giám sát máy phát"}};
    d.fields = {ContainerLaterSteps::numberField("nhietDoTrenLCDTxt", "cst7_ndtLCD", "Nhiệt độ trên LCD")};
    d.slots = ContainerLaterSteps::slots({{"Tổng thể BGS", "imgTongTheBGS"},
                                     {"Màn hình chính BGS", "imgManHinhBGS"},
                                     {"Cảm biến cửa", "imgCamBienCua"},
                                     {"Hình khác", "imgKhac"}});
    // Written out by hand, so the outlet and caption repeat those of the field above; a rename has
    // to be made in both places.
    d.checks = {ContainerLaterSteps::requiredDecimal("nhietDoTrenLCDTxt", "Nhiệt độ trên LCD"), StepCheck::requiredSlots()};
    d.screen.heights = {contentHeight(7, {}, 250)};
    return d;
}

// Covers nine of the ten members of step 9; the list of further devices, "cst9_tbk", is not among
// them.
StepDefinition transmission() {
    StepDefinition d = ContainerLaterSteps::base(9, "ContainerStep10ViewController");
    d.switches = {{"tinhTrangThietBiTruyenDanChk", "cst9_tttbtd", "Tình trạng thiết bị truyền dẫn"},
                  {"dayNhayChk", "cst9_dn", "Dây nhảy"},
                  {"nhanThietBiDayNhayChk", "cst9_ntbdn", "Nhãn thiết bị, dây nhảy"},
                  {"veSinhAirfilterChk", "cst9_vsairfilter", "Vệ sinh airfilter"},
                  {"portGiamSatChk", "cst9_portgs", "Port giám sát"}};
    // Numbers and free text are mixed here. The two name fields are built without numberField, so
    // the decimal flag is not set for them and a device name can hold any characters.
    d.fields = {ContainerLaterSteps::numberField("soLuongThietBiTruyenDanTxt", "cst9_sltbtd", "Số lượng thiết bị truyền dẫn"),
                {"tenThietBiTruyenDanTxt", "cst9_ttbtd", "Tên thiết bị truyền dẫn"},
                ContainerLaterSteps::numberField("nhietDoTrenLCDTxt", "cst9_ndtLCD", "Nhiệt độ trên LCD"),
                {"tenSwitchGiamSatTxt", "cst9_tswitchgs", "Tên switch giám sát"}};
    d.slots = ContainerLaterSteps::slots({{"Tổng thể rack thiết bị", "imgTongTheRack"},
                                     {"Màn hình LCD hiển thị ngày", "imgManHinhLCD"},
                                     {"Dây nhảy, nhãn trên thiết bị", "imgDayNhayNhan"},
                                     {"Hình khác", "imgKhac"}});
    // Listed one by one because the kinds alternate: number, text, number, text. The loop used in
    // steps 6 and 10 would demand a number for the two names as well.
    d.checks = {ContainerLaterSteps::requiredDecimal("soLuongThietBiTruyenDanTxt", "Số lượng thiết bị truyền dẫn"),
                ContainerLaterSteps::requiredText("tenThietBiTruyenDanTxt", "Tên thiết bị truyền dẫn"),
                ContainerLaterSteps::requiredDecimal("nhietDoTrenLCDTxt", "Nhiệt độ trên LCD"),
                ContainerLaterSteps::requiredText("tenSwitchGiamSatTxt", "Tên switch giám sát"),
                StepCheck::requiredSlots()};
    // Two entries for one constraint: 430 for screen heights 480 and 568, and 350 in the entry
    // that names no height. The shorter screens get the taller content.
    d.screen.heights = {contentHeight(9, {480, 568}, 430), contentHeight(9, {}, 350)};
    return d;
}

// Complete for step 10: twelve switches and four numbers make up its sixteen members.
StepDefinition rackAndOdf() {
    StepDefinition d = ContainerLaterSteps::base(10, "ContainerStep11ViewController");
    d.switches = {{"tiepDatTuRackChk", "cst10_tdtrack", "Tiếp đất tủ rack"},
                  {"tiepDatChoThangCapChk", "cst10_tdctc", "Tiếp đất cho thang cáp"},
                  {"barDongTiepDatCongTacChk", "cst10_bardtdct", "Bar đồng tiếp đất công tác"},
                  {"dayCapDienTrenThangChk", "cst10_dcdtt", "Dây cáp điện trên thang"},
                  {"capQuangTrenThangChk", "cst10_cqtt", "Cáp quang trên thang"},
                  {"loVaoCapQuangChk", "cst10_lvcq", "Lỗ vào cáp quang"},
                  {"loVaoCapDienACChk", "cst10_lvcdAC", "Lỗ vào cáp điện AC"},
                  {"nhanODFChk", "cst10_nODF", "Nhãn ODF"},
                  {"nhanDayNhayQuangChk", "cst10_ndnq", "Nhãn dây nhảy quang"},
                  {"nepLuuDayNhayQuangChk", "cst10_nldnq", "Nẹp lưu dây nhảy quang"},
                  {"ocCoDinhCouplerChk", "cst10_ocdcoupler", "Ốc cố định coupler"},
                  {"napDayCouplerCoreFreeChk", "cst10_ndcouplercorefree", "Nắp đậy coupler core free"}};
    d.fields = {ContainerLaterSteps::numberField("soLuongTuRackTxt", "cst10_sltrack", "Số lượng tủ rack"),
                ContainerLaterSteps::numberField("RLanTruyenTxt", "cst10_Rlt", "R lan truyền"),
                ContainerLaterSteps::numberField("RCongTacTxt", "cst10_Rct", "R công tác"),
                ContainerLaterSteps::numberField("soLuongODFTxt", "cst10_slODF", "Số lượng ODF")};
    d.slots = ContainerLaterSteps::slots({{"Tổng thể rack", "imgTongTheRack"},
                                     {"Tổng thể ODF", "imgTongTheODF"},
                                     {"Nẹp lưu dây nhảy", "imgNepLuuDayNhay"},
                                     {"Cáp trên thang", "imgCapTrenThang"},
                                     {"Hình khác", "imgKhac"}});
    // Every field of this step is a number, so the checks can be derived from the field list.
    // requiredDecimal copies the outlet and caption, which keeps the closures valid after this
    // local table is returned.
    for (const auto& field : d.fields) d.checks.push_back(ContainerLaterSteps::requiredDecimal(field.outlet, field.caption));
    d.checks.push_back(StepCheck::requiredSlots());
    d.screen.heights = {contentHeight(10, {480, 568}, 560), contentHeight(10, {}, 500)};
    return d;
}

StepDefinition otherPlans() {
    StepDefinition d = ContainerLaterSteps::base(11, "");
    // The flag makes both photographs optional. Without it the usual rule, all but the last, would
    // make "imgKhac1" mandatory.
    d.slots = ContainerLaterSteps::slots({{"Hình khác", "imgKhac1"}, {"Hình khác", "imgKhac2"}}, true);
    // Last step of the wizard, which is also why base() gets an empty screen name above. No checks
    // are added here.
    d.screen.hasNext = false;
    return d;
}

}  // namespace

namespace ContainerLaterSteps {

StepDefinition base(int step, std::string nextNib) {
    StepDefinition d;
    // The record is looked up each time the holder is called, so a table built earlier still
    // reaches the proxy that ShareData has at that moment. The cast shares ownership, keeps a null
    // pointer null and does no type check at run time.
    d.holder = [] { return std::static_pointer_cast<ChecklistHolder>(ShareData::instance()->containerProxy()); };
    d.step = step;
    // The screen name carries the number of the following step: step 6 passes
    // "ContainerStep7ViewController".
    d.nextNib = std::move(nextNib);
    d.screen.keyboard = StepScreenVariant::Keyboard::insets;
    d.noteOutlet = "ghiChuTxt";
    d.notePlaceholder = "Ghi chú";
    return d;
}

StepCheck requiredDecimal(const std::string& outlet, const std::string& caption) {
    // Outlet and caption are captured by value because the arguments are often temporaries or
    // parts of a local table, gone long before the check runs. An empty result means the check
    // passed. Text such as "12." counts as a number for checkTextInputIsDecimalOrNot but is
    // refused here, since a required number may not end in ".".
    return StepCheck::failing([outlet, caption](const WizardStepViewController& step) {
        return BaseContainerViewController::checkRequiredDecimal(textOfOutlet(step, outlet), caption);
    });
}

StepCheck requiredText(const std::string& outlet, const std::string& caption) {
    // The return type has to be spelled out: one branch yields a plain string and the other an
    // optional, so the compiler could not deduce a common type.
    return StepCheck::failing([outlet, caption](const WizardStepViewController& step) -> std::optional<std::string> {
        std::string text = textOfOutlet(step, outlet);
        // Empty text is caught first to give it its own message. A text of three blanks gets past
        // this line and is refused by checkNotBlank with the "hợp lệ" wording.
        if (text.empty()) return "Vui lòng nhập giá trị cho " + caption + "!";
        return BaseContainerViewController::checkNotBlank(text, "Vui lòng nhập giá trị hợp lệ cho " + caption + "!");
    });
}

StepTextField numberField(const std::string& outlet, const std::string& field, const std::string& caption) {
    StepTextField text{outlet, field, caption};
    // Marks the field as decimal but does not make it mandatory. A step that requires the number
    // also has to add requiredDecimal for the same outlet.
    text.decimal = true;
    return text;
}

std::vector<PhotoSlot> slots(const std::vector<std::pair<std::string, std::string>>& captionsAndLabels,
                             bool noneRequired) {
    std::vector<PhotoSlot> out;
    // With five captions, i runs from 0 to 4: i + 1 is less than 5 for the first four, which are
    // required, and equals 5 for the last, which is not. A single caption is therefore optional,
    // and an empty list gives no slots. The order of the list is the order of the slots.
    for (size_t i = 0; i < captionsAndLabels.size(); ++i)
        out.push_back({captionsAndLabels[i].first, captionsAndLabels[i].second,
                       !noneRequired && i + 1 < captionsAndLabels.size()});
    return out;
}

// Builds a new table on each call, so a caller may change its copy without affecting other
// screens.
StepDefinition definition(int step) {
    switch (step) {
    case 6:
        return generatorTable();
    case 8:
        return batteryTable();
    case 7:
        return monitoringUnit();
    case 9:
        return transmission();
    case 10:
        return rackAndOdf();
    case 11:
        return otherPlans();
    default:
        // A number without a case gets the shared settings and the following screen's name, but no
        // switches, fields, slots or checks. For 5 the name would be
        // "ContainerStep6ViewController".
        return ContainerLaterSteps::base(step, "ContainerStep" + std::to_string(step + 1) + "ViewController");
    }
}

}  // namespace ContainerLaterSteps

// The table for 7 names "ContainerStep8ViewController" as the next screen. The number passed to
// definition() has to agree with the class, as nothing here compares it with kNibName.
ContainerStep7ViewController::ContainerStep7ViewController()
    : ContainerStepViewController(kNibName, {ContainerLaterSteps::definition(7), {}, std::nullopt}) {}

// Follows the same pattern with the table for step 10, whose next screen is
// "ContainerStep11ViewController".
ContainerStep10ViewController::ContainerStep10ViewController()
    : ContainerStepViewController(kNibName, {ContainerLaterSteps::definition(10), {}, std::nullopt}) {}
