#include "checklists/building/BuildingScreens.h"

#include "checklists/building/BuildingStep5ViewController.h"
#include "checklists/hub/PopHolders.h"
#include "checklists/hub/StepAssets.h"
#include "foundation/registries/ShareData.h"
#include "platform/ui/ScreenFactory.h"

namespace {

using Bar = StepScreenVariant::Bar;
using Keyboard = StepScreenVariant::Keyboard;

StepDefinition buildingStep(int step, std::string nextNib) {
    StepDefinition d;
    d.holder = [] { return ShareData::instance()->buildingProxy(); };
    d.step = step;
    d.nextNib = std::move(nextNib);
    return d;
}

StepDefinition crossConnectStep(int step, std::string nextNib) {
    StepDefinition d;
    d.holder = [] { return ShareData::instance()->tudaunhayProxy(); };
    d.step = step;
    d.nextNib = std::move(nextNib);
    return d;
}

// A reading typed as a decimal number.
StepTextField readingField(const std::string& outlet, const std::string& field, const std::string& caption) {
    StepTextField typed;
    typed.outlet = outlet;
    typed.field = field;
    typed.caption = caption;
    typed.decimal = true;
    return typed;
}

// The note and the two optional "Other" slots of a wizard's last step.
void otherWorks(StepDefinition& d) {
    d.slots = {{"Other", "other1", false}, {"Other", "other2", false}};
    d.screen.hasNext = false;
}

}  // namespace

StepDefinition BuildingSteps::step1() {
    auto d = buildingStep(1, "BuildingStep2ViewController");
    d.switches = {{"chk_sdd", "bst1_sdd", "Sơ đồ điện"},
                  {"chk_sdl", "bst1_sdl", "Sơ đồ logic"},
                  {"chk_sdbttb", "bst1_sdbttb", "Sơ đồ bố trí thiết bị"}};
    d.fields = {readingField("txt_nd", "bst1_nd", "Nhiệt độ PoP")};
    d.slots = {{"Nhiệt kế", "nhietKe", true},
               {"Tổng quan trong POP", "tongQuanTrongPop", true},
               {"Hiện trạng xung quanh", "hienTrangXungQuanh", true},
               {"Other", "other1", false}};
    d.checks = {StepCheck::requiredValue("txt_nd", "Vui lòng nhập giá trị cho Nhiệt độ PoP!"),
                StepCheck::noteRule({"chk_sdd", "chk_sdl", "chk_sdbttb"}), StepCheck::requiredSlots()};
    d.screen.bar = Bar::translucent;
    d.screen.heights = {{"heightView", {480, 568}, 30}, {"heightView", {}, 60}};
    d.screen.layoutAtLoad = true;
    return d;
}

StepDefinition BuildingSteps::step2() {
    auto d = buildingStep(2, "BuildingStep3ViewController");
    StepAssets::describe(d, "bst2_", AssetRules::building());
    d.screen.adjustsScrollViewInsets = false;
    d.screen.keyboard = Keyboard::insets;
    d.screen.heights = {{"heightView", {480, 568}, 270}, {"heightView", {}, 250}};
    d.screen.gridTopWhenAtZero = 579;
    return d;
}

StepDefinition BuildingSteps::step3() {
    auto d = buildingStep(3, "BuildingStep4ViewController");
    d.fields = {readingField("txt_nguon_ttn", "bst3_nguon_ttn", "Tổng tải nguồn"),
                readingField("txt_nguon_dadc", "bst3_nguon_dadc", "Điện áp DC")};
    d.switches = {{"chk_nguon_rect", "bst3_nguon_rect", "Rectifier"},
                  {"chk_nguon_ddcb", "bst3_nguon_ddcb", "Dây điện, CB"},
                  {"chk_nguon_alarm", "bst3_nguon_alarm", "Alarm nguồn"},
                  {"chk_olt_dth", "bst3_olt_dth", "Đèn tín hiệu Switch, OLT"},
                  {"chk_olt_port", "bst3_olt_port", "Port chưa dùng được bịt kín"},
                  {"chk_olt_dd_dte", "bst3_olt_dd_dte", "Dây điện, dây tiếp đất"},
                  {"chk_olt_quatttb", "bst3_olt_quatttb", "Quạt trên thiết bị"},
                  {"chk_rack", "bst3_rack", "Rack"},
                  {"chk_odf", "bst3_odf", "ODF"},
                  {"chk_dn", "bst3_dn", "Dây nhảy, dây RJ"},
                  {"chk_dnhan", "bst3_dnhan", "Dán nhãn"},
                  {"chk_coupler", "bst3_coupler", "Coupler"},
                  {"chk_tushino_pdu", "bst3_tushino_pdu", "Tủ Sino, PDU"},
                  {"chk_ktrrd", "bst3_ktrrd", "Kiểm tra rò rỉ điện"}};
    d.slots = {{"Chi tiết TB", "chiTietTB1", true},        {"Chi tiết TB", "chiTietTB2", true},
               {"Chi tiết TB", "chiTietTB3", true},        {"Chi tiết TB", "chiTietTB4", true},
               {"Chi tiết TB", "chiTietTB5", true},        {"Kiểm tra rò rỉ điện", "kiemTraRoRiDien", true},
               {"Other", "other1", false},                 {"Other", "other2", false}};
    // The leakage check is photographed, not explained in the note.
    d.checks = {StepCheck::requiredValue("txt_nguon_ttn", "Vui lòng nhập giá trị cho Tổng tải nguồn!"),
                StepCheck::requiredValue("txt_nguon_dadc", "Vui lòng nhập giá trị cho Điện áp DC!"),
                StepCheck::noteRule({"chk_dn", "chk_dnhan", "chk_rack", "chk_nguon_rect", "chk_olt_port",
                                     "chk_coupler", "chk_olt_dth", "chk_nguon_ddcb", "chk_olt_dd_dte",
                                     "chk_nguon_alarm", "chk_odf", "chk_olt_quatttb", "chk_tushino_pdu"}),
                StepCheck::requiredSlots()};
    d.screen.bar = Bar::opaque;
    d.screen.keyboard = Keyboard::insets;
    d.screen.contentSizeFromContentView = true;
    d.screen.heights = {{"heighView", {480, 568}, 700}, {"heighView", {}, 650}, {"heightCollectionView", {736}, 600},
                        {"heightCollectionView", {}, 500}};
    return d;
}

StepDefinition BuildingSteps::step4() {
    auto d = buildingStep(4, "BuildingStep5ViewController");
    d.section = StepSection{"chk_step4_ktra_thangcap_lcnd", "bst4_step4_ktra_thangcap_lcnd",
                            "Kiểm tra thang cáp, lỗ cáp nhập đài", "building_step4_contentView"};
    d.switches = {{"chk_tc", "bst4_tc", "Thang cáp"},
                  {"chk_dtt", "bst4_dtt", "Cáp, dây trên thang"},
                  {"chk_lc", "bst4_lc", "Lỗ cáp nhập đài"},
                  {"chk_ong", "bst4_ong", "Ống ngoi"}};
    d.slots = {{"Thang cáp", "thangCap1", true},
               {"Thang cáp", "thangCap2", true},
               {"Lỗ cáp nhập đài", "loCapNhapDai", true},
               {"Ống ngoi", "ongNgoi", true},
               {"Other", "other1", false}};
    d.checks = {StepCheck::noteRule({"chk_dtt", "chk_tc", "chk_lc", "chk_ong"}), StepCheck::requiredSlots()};
    d.screen.bar = Bar::translucent;
    d.screen.heights = {{"heightView", {480, 568}, 100}, {"heightView", {}, 60}};
    return d;
}

StepDefinition BuildingSteps::step6() {
    auto d = buildingStep(6, "");
    otherWorks(d);
    d.screen.bar = Bar::translucent;
    return d;
}

StepDefinition BuildingSteps::crossConnect1() {
    auto d = crossConnectStep(1, "TudaunhayStep2ViewController");
    d.switches = {{"chk_vt", "fst1_vt", "Vỏ tủ"},
                  {"chk_bt", "fst1_bt", "Bệ tủ"},
                  {"chk_kt", "fst1_kt", "Khoá tủ"},
                  {"chk_mt", "fst1_mtxq", "Môi trường xung quanh"},
                  {"chk_tnd", "fst1_tnd", "Trụ nhập đài, ống ngói"},
                  {"chk_cnd", "fst1_cnd", "Cáp nhập đài"},
                  {"chk_ktrrd", "fst1_ktrrd", "Kiểm tra rò rỉ điện"}};
    d.slots = {{"Vỏ tủ, bệ tủ", "voTuBeTu", true},
               {"Trụ nhập đài, ống ngói", "truNhapDaiOngNgoi", true},
               {"Môi trường xung quanh", "moiTruongXungQuanh", true},
               {"Kiểm tra rò rỉ điện", "kiemTraRoRiDien", true},
               {"Other", "other1", false},
               {"Other", "other2", false}};
    // The leakage check is photographed, not explained in the note.
    d.checks = {StepCheck::noteRule({"chk_mt", "chk_tnd", "chk_cnd", "chk_bt", "chk_kt", "chk_vt"}),
                StepCheck::requiredSlots()};
    d.screen.adjustsScrollViewInsets = false;
    d.screen.keyboard = Keyboard::contentSize;
    d.screen.touchesEndEditing = true;
    d.screen.heights = {{"heighView", {480, 568}, 200}, {"heighView", {}, 150}};
    return d;
}

StepDefinition BuildingSteps::crossConnect2() {
    auto d = crossConnectStep(2, "TudaunhayStep3ViewController");
    d.switches = {{"chk_ttodf", "fst2_ttodf", "Tình trạng ODF"},
                  {"chk_ovcdcoupler", "fst2_ovcdcoupler", "Ốc vít cố định coupler"},
                  {"chk_ndcoupler", "fst2_ndcoupler", "Nắp đậy coupler"},
                  {"chk_lgdnq", "fst2_lgdnq", "Làm gọn dây nhảy quang"},
                  {"chk_ndn", "fst2_ndn", "Nhãn dây nhảy"}};
    d.slots = {{"Tổng quan bên trong", "tongQuanBenTrong1", true},
               {"Tổng quan bên trong", "tongQuanBenTrong2", true},
               {"Other", "other1", false}};
    d.checks = {StepCheck::noteRule({"chk_ndn", "chk_lgdnq", "chk_ttodf", "chk_ndcoupler", "chk_ovcdcoupler"}),
                StepCheck::requiredSlots()};
    d.screen.bar = Bar::translucent;
    return d;
}

StepDefinition BuildingSteps::crossConnect3() {
    auto d = crossConnectStep(3, "");
    otherWorks(d);
    return d;
}

BuildingStep1ViewController::BuildingStep1ViewController()
    : BuildingWizardStep("BuildingStep1ViewController", BuildingSteps::step1()) {}
BuildingStep2ViewController::BuildingStep2ViewController()
    : BuildingWizardStep("BuildingStep2ViewController", BuildingSteps::step2()) {}
BuildingStep3ViewController::BuildingStep3ViewController()
    : BuildingWizardStep("BuildingStep3ViewController", BuildingSteps::step3()) {}
BuildingStep4ViewController::BuildingStep4ViewController()
    : BuildingWizardStep("BuildingStep4ViewController", BuildingSteps::step4()) {}
BuildingStep6ViewController::BuildingStep6ViewController()
    : WizardLastStepViewController("BuildingStep6ViewController", BuildingSteps::step6()) {}
TudaunhayStep1ViewController::TudaunhayStep1ViewController()
    : BuildingWizardStep("TudaunhayStep1ViewController", BuildingSteps::crossConnect1()) {}
TudaunhayStep2ViewController::TudaunhayStep2ViewController()
    : BuildingWizardStep("TudaunhayStep2ViewController", BuildingSteps::crossConnect2()) {}
TudaunhayStep3ViewController::TudaunhayStep3ViewController()
    : WizardLastStepViewController("TudaunhayStep3ViewController", BuildingSteps::crossConnect3()) {}

std::shared_ptr<BuildingStep2ViewController> BuildingStep1ViewController::buildingStep2ViewController() const { return nextStep(); }
std::shared_ptr<BuildingStep3ViewController> BuildingStep2ViewController::buildingStep3ViewController() const { return nextStep(); }
std::shared_ptr<BuildingStep4ViewController> BuildingStep3ViewController::buildingStep4ViewController() const { return nextStep(); }
std::shared_ptr<BuildingStep5ViewController> BuildingStep4ViewController::buildingStep5ViewController() const { return nextStep(); }
std::shared_ptr<BuildingStep6ViewController> BuildingStep5ViewController::buildingStep6ViewController() const { return nextStep(); }
std::shared_ptr<TudaunhayStep2ViewController> TudaunhayStep1ViewController::tuDauNhayStep2ViewController() const { return nextStep(); }
std::shared_ptr<TudaunhayStep3ViewController> TudaunhayStep2ViewController::tuDauNhayStep3ViewController() const { return nextStep(); }

namespace {
template <class Screen>
void registerStep(const char* nib) {
    ScreenFactory::registerNib(nib, [] { return std::make_shared<Screen>(); });
}
}  // namespace

void registerBuildingScreens() {
    registerStep<BuildingStep1ViewController>("BuildingStep1ViewController");
    registerStep<BuildingStep2ViewController>("BuildingStep2ViewController");
    registerStep<BuildingStep3ViewController>("BuildingStep3ViewController");
    registerStep<BuildingStep4ViewController>("BuildingStep4ViewController");
    registerStep<BuildingStep5ViewController>("BuildingStep5ViewController");
    registerStep<BuildingStep6ViewController>("BuildingStep6ViewController");
    registerStep<TudaunhayStep1ViewController>("TudaunhayStep1ViewController");
    registerStep<TudaunhayStep2ViewController>("TudaunhayStep2ViewController");
    registerStep<TudaunhayStep3ViewController>("TudaunhayStep3ViewController");
}
