/*
 * Builds the constant description of the container checklist and hands out one shared instance of
 * it. Small helpers turn a document member name and a record field name into a typed entry, and
 * dcSource generates the entries that the two DC sources have in common. makeContainer puts these
 * into eleven steps, each with its title, members, note field and photo label keys, and
 * container() keeps the result for the rest of the run. The step tables in ContainerLaterSteps.cpp
 * spell out many of the same record fields and photo labels, so a rename here has to be made there
 * too.
 */
#include "checklists/container/ContainerKind.h"

namespace {

constexpr MemberForm kText = MemberForm::text;
constexpr MemberForm kOptions = MemberForm::options;

// The first argument is the name in the document, the second the field in the local record. Both
// are plain strings, so swapping them compiles without complaint and ties the value to the wrong
// names.
ChecklistMember text(const char* member, const char* field) { return {member, field, kText}; }
ChecklistMember options(const char* member, const char* field) { return {member, field, kOptions}; }

// The seven members of one DC source ("A" or "B").
std::vector<ChecklistMember> dcSource(const std::string& source) {
    // The source letter ends up at opposite ends of the two names: it closes the record field and
    // sits near the start of the document member. For "A", n is "nA" and m is "nguonA", so the
    // first entry pairs "nguonAChungLoai" with "cst3_cln_nA"; for "B" the same entry pairs
    // "nguonBChungLoai" with "cst3_cln_nB".
    const std::string n = "n" + source;
    const std::string m = "nguon" + source;
    // Only the first entry is an option list; the other six are text. The "cst3_" part is fixed,
    // which ties this helper to step 3.
    return {
        {m + "ChungLoai", "cst3_cln_" + n, kOptions},
        {m + "SLRectifier", "cst3_slrect_" + n, kText},
        {m + "DienApDC", "cst3_daDCtn_" + n, kText},
        {m + "DongTai", "cst3_dtDC_" + n, kText},
        {m + "SoLuongCBDuPhong", "cst3_slCBdp_" + n, kText},
        {m + "KiemTraVS", "cst3_ktvssensor_" + n, kText},
        {m + "Alarm", "cst3_alarmtmhLCD_" + n, kText},
    };
}

ChecklistKind makeContainer() {
    ChecklistKind k;
    k.typePop = "Container";
    // Record fields in the table start with this prefix and the step number, as in
    // "cst1_vocontainer" or "cst11_gc".
    k.prefix = "cst";
    // The trailing space belongs to the title: with the number 1 behind it the text reads "Bước
    // bảo trì 1", the same as BaseContainerViewController::kFirstStepTitle. A change to one needs
    // the same change to the other, or the first step is no longer recognised by its title.
    k.stepTitlePrefix = "Bước bảo trì ";
    k.sendsForceUpdate = false;
    k.keepsNulls = true;
    k.filesByOwningStep = true;
    // Step 3 is put together before the table because its members are generated: seven for source
    // A, then seven for source B, fourteen in all, in that order.
    std::vector<ChecklistMember> step3 = dcSource("A");
    for (auto& m : dcSource("B")) step3.push_back(m);
    // Entries stand in step order, the first holding the "cst1_" fields and the eleventh the
    // "cst11_" ones. Names are unique only within a step: "ngayDoiTacBTBD" occurs in steps 5 and
    // 6, "portGiamSat" in 7 and 9, and "imgKhac" in steps 1 to 10, so a lookup needs the step as
    // well. Two members have forms of their own, "cst8_accu" with readings and "cst9_tbk" with
    // devices. Step 11 has no members, just a note and two photo labels.
    k.steps = {
        {"Kiểm tra tổng quan bên ngoài container",
         {options("voCont", "cst1_vocontainer"), options("beDoCont", "cst1_bdcontainer"),
          text("khuonVienXungQuanh", "cst1_kvxq"), text("khoaMTCuaCont", "cst1_ccontainer"),
          text("khoaMTCuaPhongMayPhat", "cst1_cpmp"), text("khoaMTMayLanh", "cst1_ml"),
          text("bienBaoHotline", "cst1_hotline"), text("bienBaoNoiQuy", "cst1_nqrvt"),
          text("bienBaoCamLua", "cst1_bbcl"), text("bienBaoCamHutThuoc", "cst1_bbcht"),
          text("bienBaoCamSo", "cst1_bbcs"), text("bienBaoChuaChay", "cst1_tlcc"),
          options("truNhapTram", "cst1_tnt"), text("tuCbDongHoDien", "cst1_tCBdhd")},
         "cst1_gc",
         {"imgTongQuatCont", "imgBeCont", "imgBienBao", "imgKhac"},
         ""},
        {"Kiểm tra tổng quan bên trong container",
         {text("denChieuSang", "cst2_dcs"), text("denAccuKhanCap", "cst2_daccukc"), text("soDoDien", "cst2_sdd"),
          text("soDoThietBi", "cst2_sdtb"), options("trangthaiCamera", "cst2_ttcamera"),
          text("nhietDoCont", "cst2_ndcontainer"), text("tinhTrangDayNhay", "cst2_ttdnq"),
          options("vachCont", "cst2_vcontainer"), options("sanCont", "cst2_scontainer"),
          text("binhChuaChay", "cst2_bcc")},
         "cst2_gc",
         {"imgDayNhay", "imgSanCont", "imgTongQuat", "imgKhac"},
         ""},
        {"Kiểm tra hệ thống điện DC", step3, "cst3_gc", {"imgTongQuat", "imgManHinhA", "imgManHinhB", "imgKhac"}, ""},
        {"Kiểm tra hệ thống điện AC",
         {text("dongHoDien", "cst4_dhd"), text("cbDongHoDien", "cst4_CBdhd"), text("cbNguonA", "cst4_CBnA"),
          text("cbNguonB", "cst4_CBnB"), text("cbHeThongMLCS", "cst4_CBhtMLCS"), text("tinhTrangTuCat", "cst4_tttcls"),
          text("congSuatOnAp", "cst4_csoa"), options("tinhTrangOnAp", "cst4_ttoa"),
          text("diemDauNoiDay", "cst4_ddndtd"), text("dienApTruoc", "cst4_datoa"), text("dienApSau", "cst4_dasoa"),
          text("dongDienTong", "cst4_ddt")},
         "cst4_gc",
         {"imgTuCLS", "imgOnAp", "imgDayThoat", "imgKhac"},
         ""},
        {"Kiểm tra hoạt động máy lạnh",
         {text("ngayDoiTacBTBD", "cst5_ndtBTBD_gn"), options("congSuatMayLanh", "cst5_csml"),
          text("dongTaiMayLanh1", "cst5_dtml1"), text("dongTaiMayLanh2", "cst5_dtml2"),
          options("tinhTrangGianLanh", "cst5_ttgl"), options("tinhTrangGianNong", "cst5_ttgn"),
          text("luoiLocBui", "cst5_llb")},
         "cst5_gc",
         {"imgGianLanh", "imgGianNong", "imgDongDien", "imgKhac"},
         ""},
        {"Kiểm tra hoạt động máy phát điện",
         {text("ngayDoiTacBTBD", "cst6_ndtBTBD_gn"), text("congSuatPhat", "cst6_csmp"),
          options("cheDoHoatDongMP", "cst6_cdhdMP"), text("dienApAccu", "cst6_daaccudm"),
          text("mucAxitAccu", "cst6_mataccudm"), text("phanTramNhienLieu", "cst6_ptnl"),
          text("soGioMayDaChay", "cst6_sgmdc"), text("soGioBTBDTiepTheo", "cst6_sgcdBTBDtt"),
          text("mucNhot", "cst6_mn"), text("chayKhongTai10p", "cst6_ckt"), text("dienApPhatRa", "cst6_dapr"),
          text("nhietDoMayHoatDong", "cst6_ndmhd"), text("jackCam", "cst6_jackcbdk"),
          text("cbInputOutput", "cst6_ddninputoutput"), text("veSinhMayPhat", "cst6_vsmp"),
          options("trangThaiATS", "cst6_ttATS"), text("dayDongLucDK", "cst6_ddldk"),
          text("phongMPCuaPhong", "cst6_cpMP"), text("phongMPThoatKhoiNhiet", "cst6_tktn"),
          text("phongMPBinhCC", "cst6_bcc"), text("phongMPBienBao", "cst6_bb"),
          text("phongMPVeSinhPhong", "cst6_vspMP")},
         "cst6_gc",
         {"imgTongQuatTrong", "imgTongQuatNgoai", "imgManHinhChinh", "imgBenTrong", "imgKhac"},
         ""},
        {"Kiểm tra vệ sinh hoạt động BGS trung tâm",
         {text("nhietDoTrenLCD", "cst7_ndtLCD"), text("tinhTrangCamBien", "cst7_ttccb"),
          text("dieuKhienQuat", "cst7_dkqDC"), text("dieuKhienMayLanh", "cst7_dklpml"),
          text("dayTinHieuBGS", "cst7_dthtBGS"), text("portGiamSat", "cst7_portgs"),
          text("tinHieuDienLuoi", "cst7_thdl"), text("tinHieuDienMP", "cst7_thdmp"),
          text("tinHieuGiamSatMP", "cst7_thgsmp")},
         "cst7_gc",
         {"imgTongTheBGS", "imgManHinhBGS", "imgCamBienCua", "imgKhac"},
         ""},
        {"Đo kiểm vệ sinh accu, Quạt DC",
         {options("chungLoaiAccu", "cst8_claccu"), text("soLuongAccu", "cst8_slaccu"),
          options("tinhTrangAccu", "cst8_ttaccu"), options("cocAccu", "cst8_caccu"),
          options("dayNoiAccu", "cst8_dnaccu"), text("keAccu", "cst8_kaccu"),
          text("cbDongCatAccu", "cst8_CBdcttaccu"), text("quatDCHut", "cst8_qDChv"),
          text("quatDCThoi", "cst8_qDCtr"), {"dienApTungAccu", "cst8_accu", MemberForm::readings}},
         "cst8_gc",
         {"imgTongTheKe", "imgCBDongNgatTo", "imgDayNoiCoc", "imgQuatDC", "imgKhac"},
         ""},
        {"Kiểm tra, vệ sinh thiết bị truyền dẫn",
         {text("soLuongTB", "cst9_sltbtd"), text("tenTB", "cst9_ttbtd"), text("tinhTrangTB", "cst9_tttbtd"),
          text("nhietDoTrenLCD", "cst9_ndtLCD"), text("dayNhay", "cst9_dn"),
          text("nhanThietBiDayNhay", "cst9_ntbdn"), text("veSinhAirfilter", "cst9_vsairfilter"),
          text("tenSwithGS", "cst9_tswitchgs"), text("portGiamSat", "cst9_portgs"),
          {"thietBiKhac", "cst9_tbk", MemberForm::devices}},
         "cst9_gc",
         {"imgTongTheRack", "imgManHinhLCD", "imgDayNhayNhan", "imgKhac"},
         ""},
        {"Kiểm tra tình trạng rack, thang cáp, ODF",
         {text("soLuongTuRack", "cst10_sltrack"), text("tiepDatTuRack", "cst10_tdtrack"),
          text("tiepDatThangCap", "cst10_tdctc"), text("barDongTiepDat", "cst10_bardtdct"),
          text("rLanTruyen", "cst10_Rlt"), text("rCongTac", "cst10_Rct"), text("dayCapDien", "cst10_dcdtt"),
          text("capQuang", "cst10_cqtt"), text("loVaoCapQuang", "cst10_lvcq"), text("loVaoCapDien", "cst10_lvcdAC"),
          text("soLuongODF", "cst10_slODF"), text("nhanODF", "cst10_nODF"), text("nhanDayNhay", "cst10_ndnq"),
          text("nepLuuDayNhay", "cst10_nldnq"), text("ocCoDinhCoupler", "cst10_ocdcoupler"),
          text("napDayCoupler", "cst10_ndcouplercorefree")},
         "cst10_gc",
         {"imgTongTheRack", "imgTongTheODF", "imgNepLuuDayNhay", "imgCapTrenThang", "imgKhac"},
         ""},
        {"Các kế hoạch khác (nếu có)", {}, "cst11_gc", {"imgKhac1", "imgKhac2"}, ""},
    };
    return k;
}

}  // namespace

namespace ChecklistKinds {
const ChecklistKind& container() {
    // The table is built on the first call, and C++ guarantees that this happens once even when
    // several threads arrive together. Later calls return the same const object, so callers may
    // keep the reference.
    static const ChecklistKind kind = makeContainer();
    return kind;
}
}  // namespace ChecklistKinds
