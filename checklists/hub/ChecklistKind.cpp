/*
 * Builds the fixed tables that describe four kinds of checklist and hands them out by reference or
 * by type code. Each table lists its steps in order, and a step's place in that list is its
 * number: StepRecord takes step 1 from the first entry. A step pairs the member names used in
 * documents with the field names used in records, followed by its note field, a list of names and
 * its readings field. The tables are built on first use and not changed afterwards, so holders,
 * records and codecs can share them.
 */
#include "checklists/hub/ChecklistKind.h"

// Appends the number as plain decimal without padding: 3 gives "thongSoDoKiemAccu3" and 12 gives
// "thongSoDoKiemAccu12". Sorting such names as text would put 12 before 3, so go through them by
// number.
std::string readingMember(int number) { return "thongSoDoKiemAccu" + std::to_string(number); }

namespace {

// Title of the last step of all four kinds. That step has no item members, so its record holds a
// note and photographs but no other field.
const char* const kOtherWork = "Các công việc khác (nếu có)";
// Title shared by the three kinds with a battery step, which is step 8 in one, 6 in another and 5
// in the third. Its number therefore can't be assumed; the readings field at the end of the step
// entry is what marks it, and StepRecord::hasReadings tests exactly that.
const char* const kBatteryTitle = "Đo kiểm, vệ sinh accu";

// The ten asset classes counted (…SL) and judged (…TT) by the asset steps.
std::vector<ChecklistMember> assetMembers(const std::string& p) {
    // The prefix carries the step number, as in "rst3_", "ost3_" or "bst2_", and must match the
    // place of the asset step in its kind. Each asset yields two members, so the result has
    // twenty, in the order of the list below.
    std::vector<ChecklistMember> members;
    // First the stem of the document member, then the code used in the field name. They often
    // differ, as "modulQuang" and "mq", so neither can be derived from the other. A change here
    // reaches all three kinds that have an asset step.
    const std::pair<const char*, const char*> assets[] = {
        {"nguon", "nguon"},          {"rectifier", "rect"}, {"olt", "olt"}, {"accu", "accu"},
        {"dslam", "dslam"},          {"cardDslam", "carddslam"}, {"switch", "switch"}, {"mx", "mx"},
        {"modulQuang", "mq"},        {"mayLanh", "ml"},
    };
    // With prefix "rst3_", the pair "rectifier" and "rect" gives member "rectifierSL" stored in
    // field "rst3_rect_value", then "rectifierTT" stored in "rst3_rect_status".
    for (const auto& [member, code] : assets) {
        members.push_back({std::string(member) + "SL", p + code + "_value"});
        members.push_back({std::string(member) + "TT", p + code + "_status"});
    }
    return members;
}

// Nine steps, with the battery readings in step 8. For example, the entry "cuaPhong", "rst1_cp"
// means that the document member "cuaPhong" of step 1 is kept in the record field "rst1_cp".
// Changing the first name breaks the match with documents already stored, where a member not found
// reads as ""; changing the second affects the code that asks the record for that field.
ChecklistKind makePopRoom() {
    ChecklistKind k;
    k.typePop = "1";
    k.prefix = "rst";
    k.stepTitlePrefix = "Bước bảo trì I";
    // Inserting or moving a step renumbers those after it, while the digit inside the field names
    // stays as typed, so both must be changed together. Field names must also differ within a
    // step: the record keeps them as map keys, and two equal ones would share a single value.
    k.steps = {
        {"Kiểm tra bên ngoài",
         {{"cuaPhong", "rst1_cp"},
          {"khoaPhong", "rst1_kp"},
          {"moiTruongXungQuanh", "rst1_mt"},
          {"truNhapDaiOngNgoi", "rst1_tnd"},
          {"capNhapDai", "rst1_cnd"},
          {"dongHoDien", "rst1_dhd"},
          {"cauDaoDao", "rst1_cdd"},
          {"tieuLenhBinhChuaChay", "rst1_tl"}},
         "rst1_note",
         {"dongHoDien", "cauDaoDao1", "cauDaoDao2", "pccc", "cuaKhoaMatPop", "truOngNgoiCable", "tieuLenhPCCC",
          "temNhanBinhChuaChay", "binhChuaChay"},
         ""},
        {"Kiểm tra tổng quan bên trong",
         {{"tuongSanTranNha", "rst2_cb"},
          {"denChieuSangSL", "rst2_dcs_value"},
          {"denChieuSangTT", "rst2_dcs_status"},
          {"soDoDien", "rst2_sdd"},
          {"soDoLogic", "rst2_sdl"},
          {"nhietDoPop", "rst2_nd"},
          {"nhietKe", "rst2_nk"},
          {"soDoBoTriThietBi", "rst2_sdbttb"}},
         "rst2_note",
         {"nhietKe", "tuongTran", "san", "tongQuanBoTriThietBi1", "tongQuanBoTriThietBi2"},
         ""},
        {"Kiểm tra tài sản POP", assetMembers("rst3_"), "rst3_note",
         {"taiSanPOP1", "taiSanPOP2", "taiSanPOP3", "other1", "other2"}, ""},
        {"Kiểm tra vệ sinh máy lạnh, quạt, filter",
         {{"mayLanhSL", "rst4_ml_value"},
          {"mayLanhTT", "rst4_ml_status"},
          {"quat", "rst4_quat"},
          {"luoiLocBuiPop", "rst4_filter"},
          {"nhietDoSetChoMayLanh", "rst4_ndml"}},
         "rst4_note",
         {"quatMayLanh", "quatFilter", "other1", "other2"},
         ""},
        {"Kiểm tra, vệ sinh rack, nguồn, thiết bị",
         {{"rack", "rst5_rack"},
          {"nguonTongTaiNguon", "rst5_nguon_ttn"},
          {"nguonDienApDC", "rst5_nguon_dadc"},
          {"nguonRectifier", "rst5_nguon_rect"},
          {"nguonDayDienCB", "rst5_nguon_ddcb"},
          {"nguonAlarmRectifier", "rst5_nguon_alarm_rect"},
          {"switchOltDenTinHieu", "rst5_olt_dth"},
          {"switchOltPortChuaDungDuocBitKin", "rst5_olt_port"},
          {"dayDienDayTeThietBi", "rst5_dd_dtertb"},
          {"odfTinhTrangODF", "rst5_odf_ttodf"},
          {"dayNhayDayRJ", "rst5_dn"},
          {"nhanThietBiNhanDayNhayQuang", "rst5_dnhan"},
          {"switchOltAlarmSwitchOltDslam", "rst5_switch_olt_dslam_alarm"},
          {"quatGiaiNhietThietBi", "rst5_quatgntb"},
          {"odfOcVitCoDinhCoupler", "rst5_odf_ovcdcoupler"},
          {"odfBitKinCouplerChuaSuDung", "rst5_odf_bkincouplercsd"}},
         "rst5_note",
         {"manHinhNguon", "chiTietTB1", "chiTietTB2", "chiTietTB3", "odf", "dayNhayQuang", "other1"},
         ""},
        {"Kiểm tra thang cáp, lỗ cáp nhập đài",
         {{"thangCap", "rst6_tc"}, {"capDayTrenThang", "rst6_dtt"}, {"loCapNhapDai", "rst6_lc"},
          {"kiemTraMDF", "rst6_ktmdf"}},
         "rst6_note",
         {"thangCap1", "kiemTraMDF", "loCapNhapDai", "other1", "other2"},
         ""},
        {"Kiểm tra hệ thống điện, tiếp đất",
         {{"cbAc", "rst7_cbac"},
          {"cbDc", "rst7_cbdc"},
          {"nhanCBACDC", "rst7_dnhan"},
          {"banDongTiepDiaDayTiepDia", "rst7_bdtd_dtd"},
          {"oCamDienCongTacDien", "rst7_ocd_ctd"},
          {"kiemTraRoRiDien", "rst7_ktrrd"},
          {"cocTiepDia", "rst7_ctd"}},
         "rst7_note",
         {"cbAc", "oCamCongTac", "cbDc", "banDongTiepDia", "kiemTraRoRiDien", "other1"},
         ""},
        {kBatteryTitle,
         {{"keAccu", "rst8_kaccu"},
          {"voBinh", "rst8_vb"},
          {"cocBinh", "rst8_cb"},
          {"dayNoiBinh", "rst8_dnb"},
          {"nhanAccuNhanDoKiemAccu", "rst8_dnhan"},
          {"kiemTraViTriSensorNhietAccu", "rst8_vtsna"}},
         "rst8_note",
         {"accu", "nhanDoKiemAccu", "other1"},
         "rst8_accu"},
        {kOtherWork, {}, "rst9_note", {"other1", "other2"}, ""},
    };
    return k;
}

// Eight steps, with the battery readings in step 6. Similar items don't always carry the member
// name they have in the other kinds: the filter is "luoiLocBui" here and "luoiLocBuiPop" in the
// kind with prefix "rst", so entries can't be copied between tables unchecked.
ChecklistKind makeOutdoor() {
    ChecklistKind k;
    k.typePop = "2";
    k.prefix = "ost";
    k.stepTitlePrefix = "Bước bảo trì O";
    // Set for this kind alone; the other three makers leave the limit at its default.
    k.readingLimit = 24;
    k.steps = {
        {"Kiểm tra tổng quan bên ngoài",
         {{"voTu", "ost1_vt"},
          {"beTuGiaTu", "ost1_bt_gt"},
          {"oKhoaSL", "ost1_okt_value"},
          {"oKhoaTT", "ost1_okt_status"},
          {"nhanDecalCanhBao", "ost1_decal"},
          {"moiTruongXungQuanh", "ost1_mtxq"},
          {"truNhapDaiOngNgoi", "ost1_tnd"},
          {"capNhapDai", "ost1_cnd"},
          {"dongHoDien", "ost1_dhd"}},
         "ost1_note",
         {"voTuBeTu", "truNhapDaiOngNgoi", "dongHoDien", "moiTruongXungQuanh", "other1", "other2"},
         ""},
        {"Kiểm tra tổng quan bên trong",
         {{"canhBaoMoCuaTrenNguon", "ost2_cb"},
          {"denChieuSangSL", "ost2_dcs_value"},
          {"denChieuSangTT", "ost2_dcs_status"},
          {"nhietKe", "ost2_nk"},
          {"soDoDien", "ost2_sdd"},
          {"soDoLogic", "ost2_sdl"},
          {"nhietDoPop", "ost2_nd"},
          {"soDoBoTriThietBi", "ost2_sdbttb"}},
         "ost2_note",
         {"denChieuSang", "nhietDoPop"},
         ""},
        {"Kiểm tra tài sản POP", assetMembers("ost3_"), "ost3_note",
         {"taiSanPOP1", "taiSanPOP2", "taiSanPOP3", "other1", "other2"}, ""},
        {"Vệ sinh",
         {{"mayLanh", "ost4_ml"}, {"quatSL", "ost4_quat_value"}, {"quatTT", "ost4_quat_status"},
          {"luoiLocBui", "ost4_filter"}},
         "ost4_note",
         {"quatMayLanh1", "quatMayLanh2", "luoiLocBui1", "luoiLocBui2"},
         ""},
        {"Kiểm tra vệ sinh khoang thiết bị",
         {{"nguonTongTaiNguon", "ost5_nguon_ttn"},
          {"nguonDienApDC", "ost5_nguon_dadc"},
          {"nguonRectifier", "ost5_nguon_rect"},
          {"nguonDayDienCB", "ost5_nguon_ddcb"},
          {"nguonDayDienAlarm", "ost5_nguon_alarm_rect"},
          {"switchOltDenTinHieu", "ost5_olt_dth"},
          {"switchOltPortChuaDungDuocBitKin", "ost5_olt_port"},
          {"alarmSwitchOltDslam", "ost5_switch_olt_dslam_alarm"},
          {"dayDienDayTerThietBi", "ost5_dd_dtertb"},
          {"quatThietBi", "ost5_quattb"},
          {"nhanThietBi", "ost5_nhantb"},
          {"nhanDayNhayQuangRJ", "ost5_nhandnq_dayRJ"}},
         "ost5_note",
         {"nguon", "thietBi", "denCanhBao", "other1"},
         ""},
        {kBatteryTitle,
         {{"voBinh", "ost6_vb"},
          {"cocBinh", "ost6_cb"},
          {"dayNoiBinh", "ost6_dnb"},
          {"nhanDoKiemAccu", "ost6_dnhan"},
          {"kiemTraViTriSensorNhietAccu", "ost6_vtsna"}},
         "ost6_note",
         {"accu", "nhanDoKiemAccu", "other1"},
         "ost6_accu"},
        {"Kiểm tra vệ sinh khoang ODF",
         {{"loCapNhapDai", "ost7_lcnd"},
          {"coDinhCapChacChan", "ost7_cdc"},
          {"ocVitCoDinhCoupler", "ost7_coupler"},
          {"bitKinCouplerChuaSuDung", "ost7_bkincouplercsd"},
          {"kiemTraDayNhayQuang", "ost7_dn"},
          {"nhanDayNhayQuang", "ost7_dnhan"},
          {"cauDaoDaoRelayOCam", "ost7_cdd"},
          {"bangTiepDiaDayTiepDia", "ost7_bdtd_dtd"},
          {"cbAC", "ost7_cbac"},
          {"dayDien", "ost7_dd"},
          {"kiemTraRoRiDien", "ost7_ktrrd"},
          {"phienKH24", "ost7_pKH24"},
          {"dayDauNhayMDF", "ost7_ddnMDF"}},
         "ost7_note",
         {"loVaoCap", "coupler", "tongQuanKhoangODF", "cbacCauDaoDao", "kiemTraRoRiDien", "tongQuanKhoangMDF",
          "tuCauDaoDao"},
         ""},
        {kOtherWork, {}, "ost8_note", {"other1", "other2"}, ""},
    };
    return k;
}

// Six steps, with the assets in step 2 and the battery readings in step 5. The numbering differs
// from the kinds above, which have their assets in step 3.
ChecklistKind makeBuilding() {
    ChecklistKind k;
    k.typePop = "3";
    k.prefix = "bst";
    k.stepTitlePrefix = "Bước bảo trì B";
    // ChecklistHolder::clearData passes this flag to each record, so for this kind it empties the
    // photo lists and leaves the battery readings in place. clearAllData ignores the flag and
    // drops the readings too.
    k.clearDataKeepsReadings = true;
    // Steps 4 and 5 both have a member called "enable". They don't collide, because each step is
    // an object of its own in the document and the two field names differ.
    k.steps = {
        {"Kiểm tra tổng quan bên trong",
         {{"soDoDien", "bst1_sdd"},
          {"soDoLogic", "bst1_sdl"},
          {"nhietDoPop", "bst1_nd"},
          {"nhietKe", "bst1_nk"},
          {"soDoBoTriThietBi", "bst1_sdbttb"}},
         "bst1_note",
         {"nhietKe", "tongQuanTrongPop", "hienTrangXungQuanh", "other1"},
         ""},
        {"Kiểm tra tài sản", assetMembers("bst2_"), "bst2_note",
         {"taiSanPOP1", "taiSanPOP2", "taiSanPOP3", "other1", "other2"}, ""},
        {"Kiểm tra, vệ sinh rack, nguồn, thiết bị",
         {{"rack", "bst3_rack"},
          {"nguonTongTaiNguon", "bst3_nguon_ttn"},
          {"nguonDienApDC", "bst3_nguon_dadc"},
          {"nguonRectifier", "bst3_nguon_rect"},
          {"nguonDayDienCB", "bst3_nguon_ddcb"},
          {"nguonAlarm", "bst3_nguon_alarm"},
          {"switchOltDenTinHieu", "bst3_olt_dth"},
          {"switchOltPortChuaDungDuocBitKin", "bst3_olt_port"},
          {"dayDienDayTe", "bst3_olt_dd_dte"},
          {"odf", "bst3_odf"},
          {"dayNhayDayRJ", "bst3_dn"},
          {"danNhan", "bst3_dnhan"},
          {"quatTrenThietBi", "bst3_olt_quatttb"},
          {"coupler", "bst3_coupler"},
          {"tuSinoPDU", "bst3_tushino_pdu"},
          {"kiemTraRoRiDien", "bst3_ktrrd"}},
         "bst3_note",
         {"chiTietTB1", "chiTietTB2", "chiTietTB3", "chiTietTB4", "chiTietTB5", "kiemTraRoRiDien", "other1",
          "other2"},
         ""},
        {"Kiểm tra thang cáp, lỗ cáp nhập đài",
         {{"enable", "bst4_step4_ktra_thangcap_lcnd"},
          {"thangCap", "bst4_tc"},
          {"capDayTrenThang", "bst4_dtt"},
          {"loCapNhapDai", "bst4_lc"},
          {"ongNgoi", "bst4_ong"}},
         "bst4_note",
         {"thangCap1", "thangCap2", "loCapNhapDai", "ongNgoi", "other1"},
         ""},
        {kBatteryTitle,
         {{"enable", "bst5_step5_dokiem_vesinh_accu"},
          {"keAccu", "bst5_kaccu"},
          {"voBinh", "bst5_vb"},
          {"cocBinh", "bst5_cb"},
          {"dayNoiBinh", "bst5_dnb"},
          {"nhanAccuDaySensor", "bst5_dnhan"},
          {"viTriDaySensorNhietAccu", "bst5_vtsna"},
          {"UPS", "bst5_ups"}},
         "bst5_note",
         {"accuUPS1", "accuUPS2", "other1"},
         "bst5_accu"},
        {kOtherWork, {}, "bst6_note", {"other1", "other2"}, ""},
    };
    return k;
}

// The shortest kind: three steps, without an asset step or a battery step. Every readings field is
// empty, so hasReadings() is false for all its records.
ChecklistKind makeTudaunhay() {
    ChecklistKind k;
    k.typePop = "4";
    k.prefix = "fst";
    k.stepTitlePrefix = "Bước bảo trì F";
    k.steps = {
        {"Kiểm tra tổng quan bên ngoài",
         {{"voTu", "fst1_vt"},
          {"beTu", "fst1_bt"},
          {"khoaTu", "fst1_kt"},
          {"moiTruongXungQuanh", "fst1_mtxq"},
          {"truNhapDaiOngNgoi", "fst1_tnd"},
          {"capNhapDai", "fst1_cnd"},
          {"kiemTraRoRiDien", "fst1_ktrrd"}},
         "fst1_note",
         {"voTuBeTu", "truNhapDaiOngNgoi", "moiTruongXungQuanh", "kiemTraRoRiDien", "other1", "other2"},
         ""},
        {"Kiểm tra tổng quan bên trong",
         {{"tinhTrangODF", "fst2_ttodf"},
          {"ocVitCoDinhCoupler", "fst2_ovcdcoupler"},
          {"napDayCoupler", "fst2_ndcoupler"},
          {"lamGonDayNhayQuang", "fst2_lgdnq"},
          {"nhanDayNhay", "fst2_ndn"}},
         "fst2_note",
         {"tongQuanBenTrong1", "tongQuanBenTrong2", "other1"},
         ""},
        {kOtherWork, {}, "fst3_note", {"other1", "other2"}, ""},
    };
    return k;
}

}  // namespace

// The table is a function-local static: it is built once, on the first call, even when several
// threads arrive together, and keeps its address until the program ends. That matters because
// ChecklistHolder and ChecklistCodec store a reference to the kind, not a copy.
const ChecklistKind& ChecklistKinds::popRoom() {
    static const ChecklistKind kind = makePopRoom();
    return kind;
}
const ChecklistKind& ChecklistKinds::outdoor() {
    static const ChecklistKind kind = makeOutdoor();
    return kind;
}
const ChecklistKind& ChecklistKinds::building() {
    static const ChecklistKind kind = makeBuilding();
    return kind;
}
const ChecklistKind& ChecklistKinds::tudaunhay() {
    static const ChecklistKind kind = makeTudaunhay();
    return kind;
}

// Finds a kind by exact text comparison: "3" gives the building table, while "03", " 3" or an
// empty text match none. The pointer refers to the shared static table, so callers must not delete
// it.
const ChecklistKind* ChecklistKinds::byTypePop(const std::string& typePop) {
    // Listing the addresses calls all four accessors, so the first lookup builds every table,
    // whichever code is asked for. A new kind must be added to this list to be found, with a type
    // code of its own, since the first match wins.
    for (const ChecklistKind* kind : {&popRoom(), &outdoor(), &building(), &tudaunhay()})
        if (kind->typePop == typePop) return kind;
    // An unknown code is an ordinary result, so callers have to test for null before using the
    // kind.
    return nullptr;
}
