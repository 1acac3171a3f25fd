/*
 * Builds the StepDefinition of each outdoor step: one function per step fills in the switches,
 * fields, photo slots, checks and screen variant, and outdoorStepDefinition() picks one by number
 * and adds what the steps share, namely the holder, the step number and the next nib name. The
 * tables hold data and small lambdas only; the step screen that receives a definition carries it
 * out. The order of the checks is part of the behaviour, because the first that fails decides the
 * message shown.
 */
#include "checklists/hub/PopHolders.h"
#include "checklists/hub/StepAssets.h"
#include "checklists/outdoor/OutdoorSteps.h"
#include "foundation/registries/ShareData.h"

namespace {

// The step's photo slots: captions and required flags in the order of the
// kind table's label keys.
std::vector<PhotoSlot> outdoorSlots(int step, const std::vector<std::pair<std::string, bool>>& captions) {
    // Steps count from 1 and the table from 0; at() throws for a step the kind table lacks.
    const auto& labels = ChecklistKinds::outdoor().steps.at(static_cast<size_t>(step - 1)).labels;
    std::vector<PhotoSlot> slots;
    // Captions and label keys are paired by position, so reordering captions moves them to other
    // keys. The shorter list ends the pairing: a caption without a key gets no slot, and neither
    // does a key without a caption.
    for (size_t i = 0; i < captions.size() && i < labels.size(); ++i)
        slots.push_back({captions[i].first, labels[i], captions[i].second});
    return slots;
}

using Variant = StepScreenVariant;

// A layout constant of the two small phone heights and of every other one.
std::vector<StepHeightConstant> bySmallScreens(const std::string& constraint, CGFloat small, CGFloat other) {
    // The entry with no heights stands for the heights the first one does not name. With 220 and
    // 200, a 568-point screen gets 220 and a 667-point one 200.
    return {{constraint, {480, 568}, small}, {constraint, {}, other}};
}

std::vector<std::string> outletsOf(const std::vector<StepSwitch>& switches) {
    std::vector<std::string> outlets;
    // Keeps the table's order. Feeding the result to noteRule() puts every switch of a table under
    // the note rule, including one added later.
    for (const auto& item : switches) outlets.push_back(item.outlet);
    return outlets;
}

StepDefinition outsideOverview() {
    StepDefinition d;
    d.switches = {{"chk_vt", "ost1_vt", "Vỏ tủ"},
                  {"chk_bt_gt", "ost1_bt_gt", "Bệ tủ, giá tủ"},
                  {"chk_okt", "ost1_okt_status", "Ổ khoá tủ"},
                  {"chk_mt", "ost1_mtxq", "Môi trường xung quanh"},
                  {"chk_tnd", "ost1_tnd", "Trụ nhập đài, ống ngói"},
                  {"chk_cnd", "ost1_cnd", "Cáp nhập đài"},
                  {"chk_dhd", "ost1_dhd", "Đồng hồ điện"},
                  {"chk_decal", "ost1_decal", "Nhãn decal cảnh báo"}};
    // The lock count is never checked and follows no switch.
    d.fields = {{"txt_okt", "ost1_okt_value", "Số lượng ổ khoá", true, true, ""}};
    d.slots = outdoorSlots(1, {{"Vỏ tủ, bệ tủ", true},
                               {"Trụ nhập đài, ống ngói", true},
                               {"Đồng hồ điện", true},
                               {"Môi trường xung quanh", true},
                               {"Other", false},
                               {"Other", false}});
    // Must follow the switches: outletsOf() copies the outlets at this moment, and on an empty
    // table the note rule would watch nothing. With a switch off, a blank note and photographs
    // missing, the note's message is the one shown.
    d.checks = {StepCheck::noteRule(outletsOf(d.switches)), StepCheck::requiredSlots()};
    d.screen.adjustsScrollViewInsets = false;
    d.screen.keyboard = Variant::Keyboard::contentSize;
    // This is the default extraHeightConstraint, so the same constant, 220 or 200, also enters the
    // content height that the contentSize handling sets when the keyboard hides.
    d.screen.heights = bySmallScreens("heighView", 220, 200);
    d.screen.touchesEndEditing = true;
    return d;
}

StepDefinition insideOverview() {
    StepDefinition d;
    d.switches = {{"chk_cb", "ost2_cb", "Cảnh báo mở cửa trên nguồn"},
                  {"chk_dcs", "ost2_dcs_status", "Đèn chiếu sáng"},
                  {"chk_sdd", "ost2_sdd", "Sơ đồ điện"},
                  {"chk_sdl", "ost2_sdl", "Sơ đồ logic"},
                  {"chk_nk", "ost2_nk", "Nhiệt kế"},
                  {"chk_sdbttb", "ost2_sdbttb", "Sơ đồ bố trí thiết bị"}};
    // The two flags are decimal and zeroWhenEmpty. An empty lamp count is therefore saved as "0"
    // and needs no check, while an empty temperature would be saved as typed, which is why the
    // checks below require it.
    d.fields = {{"txt_dcs", "ost2_dcs_value", "Số lượng đèn", true, true, ""},
                {"txt_nd", "ost2_nd", "Nhiệt độ PoP", true, false, ""}};
    d.slots = outdoorSlots(2, {{"Đèn chiếu sáng", true}, {"Nhiệt độ POP", true}});
    // The temperature is asked for first, then the note, then the photographs.
    d.checks = {StepCheck::requiredValue("txt_nd", "Vui lòng nhập giá trị cho Nhiệt độ PoP"),
                StepCheck::noteRule(outletsOf(d.switches)), StepCheck::requiredSlots()};
    d.screen.bar = Variant::Bar::translucent;
    return d;
}

StepDefinition assets() {
    StepDefinition d;
    // "0" is refused as a text ("00" passes) and the battery count is the
    // signed number the text begins with.
    StepAssets::describe(d, "ost3_", AssetRules::outdoor());
    // Set after describe(), which receives the whole definition, so these screen values stand
    // whatever it filled in.
    d.screen.adjustsScrollViewInsets = false;
    d.screen.keyboard = Variant::Keyboard::insets;
    d.screen.heights = bySmallScreens("viewHeight", 300, 250);
    d.screen.gridTopWhenAtZero = 496;
    return d;
}

StepDefinition cleaning() {
    StepDefinition d;
    // The note rule below names its switches by hand, so a switch added here does not come under
    // it by itself.
    d.switches = {{"chk_ml", "ost4_ml", "Máy lạnh"},
                  {"chk_quat", "ost4_quat_status", "Quạt"},
                  {"chk_filter", "ost4_filter", "Lưới lọc bụi"}};
    d.fields = {{"txt_quat", "ost4_quat_value", "Số lượng quạt", true, true, ""}};
    // Captions repeat, so they cannot identify a slot; each one still takes its own position in
    // the kind table's labels.
    d.slots = outdoorSlots(
        4, {{"Quạt/máy lạnh", true}, {"Quạt/máy lạnh", true}, {"Lưới lọc bụi", true}, {"Lưới lọc bụi", true}});
    // A dirty filter alone needs no note.
    d.checks = {StepCheck::noteRule({"chk_ml", "chk_quat"}), StepCheck::requiredSlots()};
    return d;
}

StepDefinition equipmentCompartment() {
    StepDefinition d;
    // Neither field turns an empty text into "0", so both have a requiredValue() check below, in
    // the order they stand here.
    d.fields = {{"txt_nguon_ttn", "ost5_nguon_ttn", "Tổng tải nguồn", true, false, ""},
                {"txt_nguon_dadc", "ost5_nguon_dadc", "Điện áp DC", true, false, ""}};
    d.switches = {{"chk_nguon_rect", "ost5_nguon_rect", "Rectifier"},
                  {"chk_nguon_ddcb", "ost5_nguon_ddcb", "Dây điện, CB"},
                  {"chk_nguon_alarm_rect", "ost5_nguon_alarm_rect", "Dây alarm rectifier"},
                  {"chk_olt_dth", "ost5_olt_dth", "Đèn tín hiệu Switch, OLT"},
                  {"chk_switch_olt_dslam_alarm", "ost5_switch_olt_dslam_alarm", "Alarm Switch, OLT, DSLAM"},
                  {"chk_olt_port", "ost5_olt_port", "Port chưa dùng được bịt kín"},
                  {"chk_dd_dtertb", "ost5_dd_dtertb", "Dây điện, dây tiếp đất thiết bị"},
                  {"chk_quattb", "ost5_quattb", "Quạt thiết bị"},
                  {"chk_nhantb", "ost5_nhantb", "Nhãn thiết bị"},
                  {"chk_nhandnq_dayRJ", "ost5_nhandnq_dayRJ", "Nhãn dây nhảy quang, dây RJ"}};
    d.slots = outdoorSlots(
        5, {{"Màn hình nguồn", true}, {"Thiết bị", true}, {"Đèn cảnh báo thiết bị", true}, {"Other", false}});
    d.checks = {StepCheck::requiredValue("txt_nguon_ttn", "Vui lòng nhập giá trị cho Tổng tải nguồn!"),
                StepCheck::requiredValue("txt_nguon_dadc", "Vui lòng nhập giá trị cho Điện áp DC!"),
                StepCheck::noteRule(outletsOf(d.switches)), StepCheck::requiredSlots()};
    d.screen.bar = Variant::Bar::translucent;
    d.screen.keyboard = Variant::Keyboard::insets;
    // An empty height list with no other entry for the constraint applies 320 on every screen.
    d.screen.heights = {{"heighView", {}, 320}};
    // Goes with the insets handling, which leaves the content size alone; growth made by the
    // contentSize handling would be overwritten at the next layout.
    d.screen.contentSizeFromContentView = true;
    return d;
}

StepDefinition batteryReadings() {
    StepDefinition d;
    d.switches = {{"chk_vb", "ost6_vb", "Vỏ bình"},
                  {"chk_cb", "ost6_cb", "Cọc bình"},
                  {"chk_dnb", "ost6_dnb", "Dây nối bình"},
                  {"chk_dnhan", "ost6_dnhan", "Nhãn đo kiểm accu"},
                  {"chk_vtsna", "ost6_vtsna", "Vị trí sensor nhiệt accu"}};
    d.slots = outdoorSlots(6, {{"Accu", true}, {"Nhãn đo kiểm accu", true}, {"Other", false}});
    // The readings of the shown groups come first.
    StepCheck readings{[](const WizardStepViewController& step) {
                           // Checks receive the base class, so the cast is needed to reach the
                           // battery fields; a screen of another class passes.
                           const auto* screen = dynamic_cast<const OutdoorStep6ViewController*>(&step);
                           if (!screen) return true;
                           // With one added group, eight fields must hold text. Hidden groups do
                           // not count, so removing an unfilled group lets the press go on. Only
                           // emptiness is tested here: "0" passes.
                           for (const auto& field : screen->shownAccuFields())
                               if (field->text().empty()) return false;
                           return true;
                       },
                       OutdoorStep6ViewController::kReadingsMessage};
    // The readings check and saveAccu() use the same shownAccuFields(), so once this check has
    // passed, the save finds no blank among the shown fields and each reading keeps its position
    // when restored.
    d.checks = {readings, StepCheck::noteRule(outletsOf(d.switches)), StepCheck::requiredSlots()};
    d.screen.bar = Variant::Bar::opaque;
    d.screen.keyboard = Variant::Keyboard::insets;
    d.screen.heights = bySmallScreens("heighView", 150, 100);
    d.screen.contentSizeFromContentView = true;
    d.screen.saveBeforePush = true;
    return d;
}

StepDefinition odfCompartment() {
    StepDefinition d;
    // Ten of these thirteen switches are listed by hand in the note rule below; a new one needs a
    // note only if it is added there too.
    d.switches = {{"chk_lcnd", "ost7_lcnd", "Lỗ cáp nhập đài"},
                  {"chk_cdc", "ost7_cdc", "Cố định cáp chắc chắn"},
                  {"chk_coupler", "ost7_coupler", "Ốc vít cố định coupler"},
                  {"chk_bkincouplercsd", "ost7_bkincouplercsd", "Bịt kín coupler chưa sử dụng"},
                  {"chk_dn", "ost7_dn", "Dây nhảy quang"},
                  {"chk_dnhan", "ost7_dnhan", "Nhãn dây nhảy quang"},
                  {"chk_cdd", "ost7_cdd", "Cầu dao đảo, relay, ổ cắm"},
                  {"chk_cbac", "ost7_cbac", "CB AC"},
                  {"chk_dd", "ost7_dd", "Dây điện"},
                  {"chk_bdtd_dtd", "ost7_bdtd_dtd", "Băng tiếp địa, dây tiếp địa"},
                  {"chk_ktrrd", "ost7_ktrrd", "Kiểm tra rò rỉ điện"},
                  {"chk_pKH24", "ost7_pKH24", "Phiến KH24"},
                  {"chk_ddnMDF", "ost7_ddnMDF", "Dây đấu nhảy MDF"}};
    d.slots = outdoorSlots(7, {{"Lỗ vào cable", true},
                               {"Coupler", true},
                               {"Tổng quan khoang ODF", true},
                               {"CB AC,Cầu dao đảo,replay", true},
                               {"Kiểm tra rò rỉ điện", true},
                               {"Tổng quan khoang MDF (nếu có)", false},
                               {"Tủ cầu dao đảo (nếu có)", false}});
    // The leakage test, the KH24 strips and the MDF jumpers may be off
    // without a note.
    d.checks = {StepCheck::noteRule({"chk_dnhan", "chk_dd", "chk_dn", "chk_cdc", "chk_cdd", "chk_cbac", "chk_lcnd",
                                     "chk_coupler", "chk_bdtd_dtd", "chk_bkincouplercsd"}),
                StepCheck::requiredSlots()};
    d.screen.bar = Variant::Bar::translucent;
    d.screen.adjustsScrollViewInsets = false;
    d.screen.keyboard = Variant::Keyboard::insets;
    // Not the default name "heighView". A change to the contentSize keyboard handling would also
    // need extraHeightConstraint set to this name.
    d.screen.heights = {{"viewHeight", {}, 550}};
    d.screen.captionFontSize = 14;
    return d;
}

StepDefinition otherWorks() {
    StepDefinition d;
    // With optional slots and no switches, fields or checks, nothing on this step has to be filled
    // in.
    d.slots = outdoorSlots(8, {{"Other", false}, {"Other", false}});
    d.screen.hasNext = false;
    return d;
}

}  // namespace

StepDefinition outdoorStepDefinition(int step) {
    StepDefinition d;
    switch (step) {
    case 1: d = outsideOverview(); break;
    case 2: d = insideOverview(); break;
    case 3: d = assets(); break;
    case 4: d = cleaning(); break;
    case 5: d = equipmentCompartment(); break;
    case 6: d = batteryReadings(); break;
    case 7: d = odfCompartment(); break;
    default: d = otherWorks(); break;
    }
    // Set after the switch, since each case replaces the whole of d. The holder is looked up on
    // every call, not captured when the definition is built. The static cast makes no run-time
    // check, so outdoorProxy() must return a kind of ChecklistHolder.
    d.holder = [] { return std::static_pointer_cast<ChecklistHolder>(ShareData::instance()->outdoorProxy()); };
    // Numbers outside 1 to 8 become 8, in step with the default case: both 0 and 9 give the last
    // step's table and record.
    d.step = step < 1 || step > 8 ? 8 : step;
    // Uses the corrected number: step 6 leads to "OutdoorStep7ViewController", while step 8 leaves
    // the name empty and so never points to a ninth screen.
    if (d.screen.hasNext) d.nextNib = "OutdoorStep" + std::to_string(d.step + 1) + "ViewController";
    return d;
}
