/*
 * Describes the steps of the POP room checklist as data: switches, decimal fields, photo slots,
 * checks and screen behaviour. definition fills in what the steps share, then passes the table by
 * reference to one builder chosen by step number. The builders draw and save nothing themselves;
 * that is left to the screen that receives the table. The one check written out here, for the
 * batteries, calls back into the step 8 screen. Controls and checks are tied together by outlet
 * strings alone, so renaming an outlet means changing it in both places.
 */
#include "checklists/pop_room/POPRoomSteps.h"

#include "checklists/hub/PopHolders.h"
#include "checklists/hub/StepAssets.h"
#include "checklists/pop_room/POPRoomStep8ViewController.h"
#include "foundation/registries/ShareData.h"

namespace {

using Variant = StepScreenVariant;

// The switches of a step: outlet, record field, caption.
std::vector<StepSwitch> popRoomSwitches(std::initializer_list<StepSwitch> switches) { return switches; }

// The outlets of the step's switches, for a note rule over all of them.
std::vector<std::string> outletsOf(const std::vector<StepSwitch>& switches) {
    // Keeps the order of the switches. A step that builds its note rule this way brings a newly
    // added switch under the rule without further edits.
    std::vector<std::string> outlets;
    for (const auto& item : switches) outlets.push_back(item.outlet);
    return outlets;
}

// The two quantity fields, for lights and air conditioners, pass true for zeroWhenEmpty and have
// no requiredValue check. The other decimal fields leave it false, and their steps demand a value
// instead.
StepTextField decimalField(const std::string& outlet, const std::string& field, const std::string& caption,
                           bool zeroWhenEmpty = false) {
    StepTextField text{outlet, field, caption};
    text.decimal = true;
    text.zeroWhenEmpty = zeroWhenEmpty;
    return text;
}

// Most steps make the bar translucent, lay the view out at once and keep
// the edited field above the keyboard by growing the page.
Variant patternVariant(const std::string& extraHeight, std::vector<StepHeightConstant> heights) {
    // Callers assign the result to the whole of d.screen, which discards anything set there
    // before. Single settings that differ must therefore come after the call, as in steps 1 and 7.
    Variant v;
    v.bar = Variant::Bar::translucent;
    v.keyboard = Variant::Keyboard::contentSize;
    v.extraHeightConstraint = extraHeight;
    v.heights = std::move(heights);
    v.layoutAtLoad = true;
    return v;
}

void outsideCheck(StepDefinition& d) {
    d.switches = popRoomSwitches({{"chk_cp", "rst1_cp", "Cửa phòng"},
                                  {"chk_kp", "rst1_kp", "Khoá phòng"},
                                  {"chk_mt", "rst1_mt", "Môi trường xung quanh"},
                                  {"chk_tnd", "rst1_tnd", "Trụ nhập đài, ống ngoi"},
                                  {"chk_cnd", "rst1_cnd", "Cáp nhập đài"},
                                  {"chk_dhd", "rst1_dhd", "Đồng hồ điện"},
                                  {"chk_cdd", "rst1_cdd", "Cầu dao đảo"},
                                  {"chk_tl", "rst1_tl", "Tiêu lệnh, bình chữa cháy"}});
    // Captions may repeat, as for the two changeover switch photographs; the second string is what
    // tells such slots apart and has to differ within a step. The last value says whether the
    // photograph is required.
    d.slots = {{"Đồng hồ điện", "dongHoDien", true},
               {"Cầu dao đảo", "cauDaoDao1", true},
               {"Cầu dao đảo", "cauDaoDao2", true},
               {"PCCC", "pccc", true},
               {"Cửa, khoá, mặt pop", "cuaKhoaMatPop", true},
               {"Trụ, ống ngoi, cable nhập đài", "truOngNgoiCable", true},
               {"Tiêu lệnh PCCC", "tieuLenhPCCC", true},
               {"Tem/nhãn bình chữa cháy", "temNhanBinhChuaChay", true},
               {"Bình chữa cháy", "binhChuaChay", true}};
    // Reads d.switches, so the switches must already be filled; with an empty list the note rule
    // would cover nothing.
    d.checks = {StepCheck::noteRule(outletsOf(d.switches)), StepCheck::requiredSlots()};
    d.extraCellHeight = 15;
    d.screen = patternVariant("heighView", {{"heighView", {}, 420}});
    d.screen.libraryPickerAlwaysCloses = true;
}

void insideOverview(StepDefinition& d) {
    // The lights take two record fields: the switch goes to rst2_dcs_status and the quantity typed
    // in txt_dcs goes to rst2_dcs_value. Step 4 splits the air conditioners the same way.
    d.switches = popRoomSwitches({{"chk_cb", "rst2_cb", "Tường, sàn, trần nhà"},
                                  {"chk_dcs", "rst2_dcs_status", "Đèn chiếu sáng"},
                                  {"chk_sdd", "rst2_sdd", "Sơ đồ điện"},
                                  {"chk_sdl", "rst2_sdl", "Sơ đồ logic"},
                                  {"chk_nk", "rst2_nk", "Nhiệt kế"},
                                  {"chk_sdbttb", "rst2_sdbttb", "Sơ đồ bố trí thiết bị"}});
    d.fields = {decimalField("txt_dcs", "rst2_dcs_value", "Số lượng đèn", true),
                decimalField("txt_nd", "rst2_nd", "Nhiệt độ PoP")};
    d.slots = {{"Nhiệt kế", "nhietKe", true},
               {"Tường/ trần", "tuongTran", true},
               {"Sàn", "san", true},
               {"Tổng quan bố trí thiết bị", "tongQuanBoTriThietBi1", true},
               {"Tổng quan bố trí thiết bị", "tongQuanBoTriThietBi2", true}};
    // Only the temperature is demanded here; the number of lights may stay empty because its field
    // has zeroWhenEmpty set.
    d.checks = {StepCheck::requiredValue("txt_nd", "Vui lòng nhập giá trị cho Nhiệt độ PoP"),
                StepCheck::noteRule(outletsOf(d.switches)), StepCheck::requiredSlots()};
    d.screen = patternVariant("heightView", {{"heightView", {480, 568}, 150}, {"heightView", {}, 100}});
}

void assets(StepDefinition& d) {
    // The shared asset code fills the table, with rst3_ as the prefix and the POP room's own
    // rules. The lines below set single members of d.screen, so whatever else describe leaves
    // there is kept.
    StepAssets::describe(d, "rst3_", AssetRules::popRoom());
    d.screen.keyboard = Variant::Keyboard::insets;
    d.screen.heights = {{"heightView", {480, 568}, 300}, {"heightView", {}, 250}};
    d.screen.adjustsScrollViewInsets = false;
    d.screen.gridTopWhenAtZero = 579;
}

void airConditioning(StepDefinition& d) {
    d.switches = popRoomSwitches({{"chk_ml", "rst4_ml_status", "Máy lạnh"},
                                  {"chk_quat", "rst4_quat", "Quạt"},
                                  {"chk_filter", "rst4_filter", "Lưới lọc bụi POP"}});
    d.fields = {decimalField("txt_ml", "rst4_ml_value", "Số lượng máy lạnh", true),
                decimalField("txt_ndml", "rst4_ndml", "Nhiệt độ set cho máy lạnh")};
    d.slots = {{"Quạt/Máy lạnh", "quatMayLanh", true},
               {"Quạt/filter", "quatFilter", true},
               {"Other", "other1", false},
               {"Other", "other2", false}};
    // chk_filter is left out of the note rule, although the filter photograph is still required.
    // The set temperature must be typed, while the quantity of air conditioners may stay empty.
    d.checks = {StepCheck::requiredValue("txt_ndml", "Vui lòng nhập giá trị cho Nhiệt độ set cho máy lạnh!"),
                StepCheck::noteRule({"chk_quat", "chk_ml"}), StepCheck::requiredSlots()};
    // Members are set one by one instead of through patternVariant, so the keyboard mode keeps its
    // default in this step.
    d.screen.bar = Variant::Bar::translucent;
    d.screen.heights = {{"heightView", {480, 568}, 50}};
    d.screen.layoutAtLoad = true;
}

void rackAndPower(StepDefinition& d) {
    d.switches = popRoomSwitches({{"chk_rack", "rst5_rack", "Rack"},
                                  {"chk_nguon_rect", "rst5_nguon_rect", "Nguồn: Rectifier"},
                                  {"chk_nguon_ddcb", "rst5_nguon_ddcb", "Nguồn: Dây điện, CB"},
                                  {"chk_nguon_alarm_rect", "rst5_nguon_alarm_rect", "Nguồn: Alarm rectifier"},
                                  {"chk_olt_dth", "rst5_olt_dth", "Switch/OLT: Đèn tín hiệu"},
                                  {"chk_olt_port", "rst5_olt_port", "Switch/OLT: Port chưa dùng được bịt kín"},
                                  {"chk_switch_olt_dslam_alarm", "rst5_switch_olt_dslam_alarm",
                                   "Alarm Switch/OLT/DSLAM"},
                                  {"chk_dd_dtertb", "rst5_dd_dtertb", "Dây điện, dây tiếp đất thiết bị"},
                                  {"chk_dn", "rst5_dn", "Dây nhảy, dây RJ"},
                                  {"chk_dnhan", "rst5_dnhan", "Nhãn thiết bị, nhãn dây nhảy quang"},
                                  {"chk_quatgntb", "rst5_quatgntb", "Quạt giải nhiệt thiết bị"},
                                  {"chk_odf_ttodf", "rst5_odf_ttodf", "ODF: Tình trạng ODF"},
                                  {"chk_odf_ovcdcoupler", "rst5_odf_ovcdcoupler", "ODF: Ốc vít cố định coupler"},
                                  {"chk_odf_bkincouplercsd", "rst5_odf_bkincouplercsd",
                                   "ODF: Bịt kín coupler chưa sử dụng"}});
    d.fields = {decimalField("txt_nguon_ttn", "rst5_nguon_ttn", "Tổng tải nguồn"),
                decimalField("txt_nguon_dadc", "rst5_nguon_dadc", "Điện áp DC")};
    d.slots = {{"Màn hình nguồn", "manHinhNguon", true},
               {"Chi tiết TB", "chiTietTB1", true},
               {"Chi tiết TB", "chiTietTB2", true},
               {"Chi tiết TB", "chiTietTB3", true},
               {"ODF", "odf", true},
               {"Dây nhảy quang (khung định vị)", "dayNhayQuang", true},
               {"Other", "other1", false}};
    // Both power readings must be typed, and the note rule spans all the switches above through
    // outletsOf, so a switch added to the list is covered at once.
    d.checks = {StepCheck::requiredValue("txt_nguon_ttn", "Vui lòng nhập giá trị cho Tổng tải nguồn!"),
                StepCheck::requiredValue("txt_nguon_dadc", "Vui lòng nhập giá trị cho Điện áp DC!"),
                StepCheck::noteRule(outletsOf(d.switches)), StepCheck::requiredSlots()};
    d.screen.bar = Variant::Bar::opaque;
    d.screen.keyboard = Variant::Keyboard::insets;
    // Two different constraints are adjusted here, heighView and heightCollectionView. The names
    // are matched as text, and the spelling heighView differs from the heightView of other steps,
    // so it must be kept exactly.
    d.screen.heights = {{"heighView", {480, 568}, 710}, {"heighView", {}, 730}, {"heightCollectionView", {736}, 650}};
    d.screen.contentSizeFromContentView = true;
}

void cableLadder(StepDefinition& d) {
    d.switches = popRoomSwitches({{"chk_tc", "rst6_tc", "Thang cáp"},
                                  {"chk_dtt", "rst6_dtt", "Cáp, dây trên thang"},
                                  {"chk_lc", "rst6_lc", "Lỗ cáp nhập đài"},
                                  {"chk_ktmdf", "rst6_ktmdf", "Kiểm tra MDF"}});
    d.slots = {{"Thang cáp", "thangCap1", true},
               {"Tổng quan MDF", "kiemTraMDF", true},
               {"Lỗ cáp nhập đài", "loCapNhapDai", true},
               {"Other", "other1", false},
               {"Other", "other2", false}};
    // The MDF takes no part in the note rule.
    d.checks = {StepCheck::noteRule({"chk_lc", "chk_tc", "chk_dtt"}), StepCheck::requiredSlots()};
    d.screen.bar = Variant::Bar::translucent;
    d.screen.heights = {{"heightCollectionView", {480, 568}, 300},
                        {"heightCollectionView", {}, 370},
                        {"heightView", {}, 90}};
}

void electricity(StepDefinition& d) {
    d.switches = popRoomSwitches({{"chk_cbac", "rst7_cbac", "CB AC"},
                                  {"chk_cbdc", "rst7_cbdc", "CB DC"},
                                  {"chk_dnhan", "rst7_dnhan", "Nhãn CB AC/DC"},
                                  {"chk_ocd_ctd", "rst7_ocd_ctd", "Ổ cắm điện, công tắc điện"},
                                  {"chk_bdtd_dtd", "rst7_bdtd_dtd", "Bản đồng tiếp địa, dây tiếp địa"},
                                  {"chk_ktrrd", "rst7_ktrrd", "Kiểm tra rò rỉ điện"},
                                  {"chk_ctd", "rst7_ctd", "Cọc tiếp địa"}});
    d.slots = {{"CB AC", "cbAc", true},
               {"Ổ cắm, công tắc", "oCamCongTac", true},
               {"CB DC", "cbDc", true},
               {"Bản đồng tiếp địa", "banDongTiepDia", true},
               {"Kiểm tra rò rỉ điện", "kiemTraRoRiDien", true},
               {"Other", "other1", false}};
    // The leakage test takes no part in the note rule.
    d.checks = {StepCheck::noteRule({"chk_dnhan", "chk_bdtd_dtd", "chk_cbac", "chk_ctd", "chk_cbdc", "chk_ocd_ctd"}),
                StepCheck::requiredSlots()};
    d.screen = patternVariant("heightView", {{"heightView", {480, 568}, 150}, {"heightView", {}, 120}});
    // Has to come after patternVariant, which turns layoutAtLoad on.
    d.screen.layoutAtLoad = false;
}

void batteries(StepDefinition& d) {
    // The outlet chk_dn is saved as rst8_dnhan, unlike step 5, where chk_dn and chk_dnhan are
    // separate switches with fields of their own. The record name therefore cannot be worked out
    // from the outlet.
    d.switches = popRoomSwitches({{"chk_kaccu", "rst8_kaccu", "Kệ accu"},
                                  {"chk_vb", "rst8_vb", "Vỏ bình"},
                                  {"chk_cb", "rst8_cb", "Cọc bình"},
                                  {"chk_dnb", "rst8_dnb", "Dây nối bình"},
                                  {"chk_dn", "rst8_dnhan", "Nhãn accu, nhãn đo kiểm accu"},
                                  {"chk_vtsna", "rst8_vtsna", "Vị trí sensor nhiệt accu"}});
    d.slots = {{"Accu", "accu", true}, {"Nhãn đo kiểm accu", "nhanDoKiemAccu", true}, {"Other", "other1", false}};
    // These are all six switches of the step, written out by hand; a seventh would have to be
    // added both above and here.
    d.checks = {StepCheck::noteRule({"chk_dn", "chk_cb", "chk_vtsna", "chk_vb", "chk_dnb", "chk_kaccu"}),
                StepCheck::chosen(
                    [](const WizardStepViewController& step) {
                        // The readings are not among d.fields, because their number changes as
                        // rows are added, so the check asks the screen itself. A screen of another
                        // class that is given this table has no battery rows, and the check passes
                        // for it.
                        const auto* screen = dynamic_cast<const POPRoomStep8ViewController*>(&step);
                        return !screen || screen->allReadingsTyped();
                    },
                    POPRoomStep8ViewController::kReadingMessage),
                StepCheck::requiredSlots()};
    d.screen.bar = Variant::Bar::opaque;
    d.screen.keyboard = Variant::Keyboard::contentSize;
    d.screen.heights = {{"heighView", {480, 568}, 150}, {"heighView", {}, 100}};
    d.screen.touchesEndEditing = true;
    d.screen.saveBeforePush = true;
}

void otherWork(StepDefinition& d) {
    // Both photographs are optional and no checks are added, so this table by itself demands
    // nothing before the run is ended.
    d.slots = {{"Other", "other1", false}, {"Other", "other2", false}};
    d.screen.bar = Variant::Bar::translucent;
    // Goes with definition, which sets no nextNib for step 9: there is no further screen to open.
    d.screen.hasNext = false;
}

}  // namespace

// The step constructors and nextNib both take the name from here, so a step's link and the next
// screen's own name agree: step 8 links to POPRoomStep9ViewController.
std::string POPRoomSteps::nibName(int step) { return "POPRoomStep" + std::to_string(step) + "ViewController"; }

StepDefinition POPRoomSteps::definition(int step) {
    StepDefinition d;
    // The proxy is looked up whenever the holder is called, not when the table is built, so the
    // table keeps no record alive and follows a proxy that is replaced later.
    d.holder = [] { return std::static_pointer_cast<ChecklistHolder>(ShareData::instance()->poproomProxy()); };
    d.step = step;
    if (step < 9) d.nextNib = nibName(step + 1);
    switch (step) {
    case 1: outsideCheck(d); break;
    case 2: insideOverview(d); break;
    case 3: assets(d); break;
    case 4: airConditioning(d); break;
    case 5: rackAndPower(d); break;
    case 6: cableLadder(d); break;
    case 7: electricity(d); break;
    case 8: batteries(d); break;
    // Step 9 arrives here, and so does any number outside 1 to 8. No error is raised for a wrong
    // number, so callers must pass 1 to 9.
    default: otherWork(d); break;
    }
    return d;
}
