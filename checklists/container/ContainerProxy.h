// The container checklist's state: the registry's one ContainerProxy
// (ShareData::containerProxy) with its header and eleven step records, each
// field with its own getter and setter. The fields, their forms and their
// document members are those of the container table (ContainerKind.cpp);
// the records are the generic holder's, so the documents, the readers and
// the photo machinery of the hub serve them unchanged.
//
// Text fields start unset, a list field unset too; clearAllData makes every
// text "" and every list a new empty list. A loaded document's null is kept
// as null (isNull / isListNull) and written back as null.
#pragma once

#include <memory>
#include <string>

#include "checklists/container/ContainerKind.h"
#include "checklists/hub/ChecklistHolder.h"

// A typed face for step 1 over the generic StepRecord. It adds no data members: each accessor
// forwards to list(), text() or a photo vector of the base. The key repeats the accessor's name as
// a plain string, so the compiler cannot notice a slip between them. A getter and its setter need
// the same key and the same kind of call, list with setList or text with setText.
class ContainerStep1Record : public StepRecord {
public:
    // The number tells the base which step of the container table this record stands for. It has
    // to agree with the cst1_ prefix of the keys and with the number that
    // ContainerProxy::cst1Record() asks for.
    ContainerStep1Record() : StepRecord(ChecklistKinds::container(), 1) {}
    // Passes on the reference from list() without copying the entries. It is const, so a change
    // goes through the setter. A caller who needs the old entries after a later set should copy
    // them first.
    const EntryList& cst1_vocontainer() const { return list("cst1_vocontainer"); }
    // Takes the list by value and moves it on. A caller may pass a temporary or std::move a list
    // to save a copy, or pass a named list and keep it as it was.
    void setCst1_vocontainer(EntryList v) { setList("cst1_vocontainer", std::move(v)); }
    const EntryList& cst1_bdcontainer() const { return list("cst1_bdcontainer"); }
    void setCst1_bdcontainer(EntryList v) { setList("cst1_bdcontainer", std::move(v)); }
    // Returns a separate string, so editing the result does not change the record. A plain
    // std::string cannot show the difference between null and "", so code that must keep them
    // apart has to ask isNull as well.
    std::string cst1_kvxq() const { return text("cst1_kvxq"); }
    void setCst1_kvxq(const std::string& v) { setText("cst1_kvxq", v); }
    std::string cst1_ccontainer() const { return text("cst1_ccontainer"); }
    void setCst1_ccontainer(const std::string& v) { setText("cst1_ccontainer", v); }
    std::string cst1_cpmp() const { return text("cst1_cpmp"); }
    void setCst1_cpmp(const std::string& v) { setText("cst1_cpmp", v); }
    std::string cst1_ml() const { return text("cst1_ml"); }
    void setCst1_ml(const std::string& v) { setText("cst1_ml", v); }
    std::string cst1_hotline() const { return text("cst1_hotline"); }
    void setCst1_hotline(const std::string& v) { setText("cst1_hotline", v); }
    std::string cst1_nqrvt() const { return text("cst1_nqrvt"); }
    void setCst1_nqrvt(const std::string& v) { setText("cst1_nqrvt", v); }
    std::string cst1_bbcl() const { return text("cst1_bbcl"); }
    void setCst1_bbcl(const std::string& v) { setText("cst1_bbcl", v); }
    std::string cst1_bbcht() const { return text("cst1_bbcht"); }
    void setCst1_bbcht(const std::string& v) { setText("cst1_bbcht", v); }
    std::string cst1_bbcs() const { return text("cst1_bbcs"); }
    void setCst1_bbcs(const std::string& v) { setText("cst1_bbcs", v); }
    std::string cst1_tlcc() const { return text("cst1_tlcc"); }
    void setCst1_tlcc(const std::string& v) { setText("cst1_tlcc", v); }
    // A list in the middle of text fields, and the third list of this step besides
    // cst1_vocontainer and cst1_bdcontainer. The step has as many option pickers.
    const EntryList& cst1_tnt() const { return list("cst1_tnt"); }
    void setCst1_tnt(EntryList v) { setList("cst1_tnt", std::move(v)); }
    // Step 4 has the similar key cst4_CBdhd, without the t. They are separate fields on separate
    // records.
    std::string cst1_tCBdhd() const { return text("cst1_tCBdhd"); }
    void setCst1_tCBdhd(const std::string& v) { setText("cst1_tCBdhd", v); }
    std::string cst1_gc() const { return text("cst1_gc"); }
    void setCst1_gc(const std::string& v) { setText("cst1_gc", v); }
    // Gives mutable access to the vector itself, so adding or removing an element changes the step
    // at once and no setter is needed. The method is not const and cannot be called on a const
    // record. The elements are shared pointers: a copy of the vector still refers to the same
    // PhotoUpload objects.
    std::vector<std::shared_ptr<PhotoUpload>>& cst1_urlImage() { return urlImage(); }
    // Mutable like cst1_urlImage, but the elements are held by value, so a copy of this vector has
    // UploadedPhoto objects of its own.
    std::vector<UploadedPhoto>& cst1_url() { return url(); }
};

// Three fields of step 2 are lists: cst2_ttcamera, cst2_vcontainer and cst2_scontainer, as many as
// the step has option pickers. The other eight are text. The choice between the two kinds is fixed
// here by the accessor's type and must follow the container table.
class ContainerStep2Record : public StepRecord {
public:
    ContainerStep2Record() : StepRecord(ChecklistKinds::container(), 2) {}
    std::string cst2_dcs() const { return text("cst2_dcs"); }
    void setCst2_dcs(const std::string& v) { setText("cst2_dcs", v); }
    std::string cst2_daccukc() const { return text("cst2_daccukc"); }
    void setCst2_daccukc(const std::string& v) { setText("cst2_daccukc", v); }
    std::string cst2_sdd() const { return text("cst2_sdd"); }
    void setCst2_sdd(const std::string& v) { setText("cst2_sdd", v); }
    std::string cst2_sdtb() const { return text("cst2_sdtb"); }
    void setCst2_sdtb(const std::string& v) { setText("cst2_sdtb", v); }
    const EntryList& cst2_ttcamera() const { return list("cst2_ttcamera"); }
    void setCst2_ttcamera(EntryList v) { setList("cst2_ttcamera", std::move(v)); }
    // Text, although cst2_vcontainer and cst2_scontainer with the same ending are lists. An
    // accessor copied from one of those needs its type and its call changed, not just its key.
    std::string cst2_ndcontainer() const { return text("cst2_ndcontainer"); }
    void setCst2_ndcontainer(const std::string& v) { setText("cst2_ndcontainer", v); }
    std::string cst2_ttdnq() const { return text("cst2_ttdnq"); }
    void setCst2_ttdnq(const std::string& v) { setText("cst2_ttdnq", v); }
    const EntryList& cst2_vcontainer() const { return list("cst2_vcontainer"); }
    void setCst2_vcontainer(EntryList v) { setList("cst2_vcontainer", std::move(v)); }
    const EntryList& cst2_scontainer() const { return list("cst2_scontainer"); }
    void setCst2_scontainer(EntryList v) { setList("cst2_scontainer", std::move(v)); }
    // Step 6 has a field with the same ending, cst6_bcc. The prefix alone separates the two keys,
    // so a pair copied between the classes needs the prefix changed in both key strings as well as
    // in both method names.
    std::string cst2_bcc() const { return text("cst2_bcc"); }
    void setCst2_bcc(const std::string& v) { setText("cst2_bcc", v); }
    std::string cst2_gc() const { return text("cst2_gc"); }
    void setCst2_gc(const std::string& v) { setText("cst2_gc", v); }
    // Another name for urlImage(), not a second store. Generic code that uses urlImage() on this
    // record and step code that uses this name work on the same vector.
    std::vector<std::shared_ptr<PhotoUpload>>& cst2_urlImage() { return urlImage(); }
    std::vector<UploadedPhoto>& cst2_url() { return url(); }
};

// Holds two parallel sets of seven fields, told apart by the endings _nA and _nB, plus one
// cst3_gc. Each set has one list, cst3_cln_nA or cst3_cln_nB, and six texts. The sets have
// separate keys and nothing in this class copies a value from one to the other, so code that needs
// both must read and write both.
class ContainerStep3Record : public StepRecord {
public:
    ContainerStep3Record() : StepRecord(ChecklistKinds::container(), 3) {}
    const EntryList& cst3_cln_nA() const { return list("cst3_cln_nA"); }
    void setCst3_cln_nA(EntryList v) { setList("cst3_cln_nA", std::move(v)); }
    std::string cst3_slrect_nA() const { return text("cst3_slrect_nA"); }
    void setCst3_slrect_nA(const std::string& v) { setText("cst3_slrect_nA", v); }
    std::string cst3_daDCtn_nA() const { return text("cst3_daDCtn_nA"); }
    void setCst3_daDCtn_nA(const std::string& v) { setText("cst3_daDCtn_nA", v); }
    std::string cst3_dtDC_nA() const { return text("cst3_dtDC_nA"); }
    void setCst3_dtDC_nA(const std::string& v) { setText("cst3_dtDC_nA", v); }
    std::string cst3_slCBdp_nA() const { return text("cst3_slCBdp_nA"); }
    void setCst3_slCBdp_nA(const std::string& v) { setText("cst3_slCBdp_nA", v); }
    std::string cst3_ktvssensor_nA() const { return text("cst3_ktvssensor_nA"); }
    void setCst3_ktvssensor_nA(const std::string& v) { setText("cst3_ktvssensor_nA", v); }
    // The key keeps the capitals of the getter's name, here LCD and the A of the ending. Only the
    // setter's name raises the first letter: setCst3_alarmtmhLCD_nA still writes to the key that
    // starts with a small c.
    std::string cst3_alarmtmhLCD_nA() const { return text("cst3_alarmtmhLCD_nA"); }
    void setCst3_alarmtmhLCD_nA(const std::string& v) { setText("cst3_alarmtmhLCD_nA", v); }
    // The second set starts here and mirrors the first in order and type, so cst3_dtDC_nA has its
    // partner in cst3_dtDC_nB. A field carried over from the first set needs its ending changed in
    // four places: the getter's name and key, and the setter's name and key.
    const EntryList& cst3_cln_nB() const { return list("cst3_cln_nB"); }
    void setCst3_cln_nB(EntryList v) { setList("cst3_cln_nB", std::move(v)); }
    std::string cst3_slrect_nB() const { return text("cst3_slrect_nB"); }
    void setCst3_slrect_nB(const std::string& v) { setText("cst3_slrect_nB", v); }
    std::string cst3_daDCtn_nB() const { return text("cst3_daDCtn_nB"); }
    void setCst3_daDCtn_nB(const std::string& v) { setText("cst3_daDCtn_nB", v); }
    std::string cst3_dtDC_nB() const { return text("cst3_dtDC_nB"); }
    void setCst3_dtDC_nB(const std::string& v) { setText("cst3_dtDC_nB", v); }
    std::string cst3_slCBdp_nB() const { return text("cst3_slCBdp_nB"); }
    void setCst3_slCBdp_nB(const std::string& v) { setText("cst3_slCBdp_nB", v); }
    std::string cst3_ktvssensor_nB() const { return text("cst3_ktvssensor_nB"); }
    void setCst3_ktvssensor_nB(const std::string& v) { setText("cst3_ktvssensor_nB", v); }
    std::string cst3_alarmtmhLCD_nB() const { return text("cst3_alarmtmhLCD_nB"); }
    void setCst3_alarmtmhLCD_nB(const std::string& v) { setText("cst3_alarmtmhLCD_nB", v); }
    // Carries no ending because the step has just one of it, beside both sets.
    std::string cst3_gc() const { return text("cst3_gc"); }
    void setCst3_gc(const std::string& v) { setText("cst3_gc", v); }
    std::vector<std::shared_ptr<PhotoUpload>>& cst3_urlImage() { return urlImage(); }
    std::vector<UploadedPhoto>& cst3_url() { return url(); }
};

// One list, cst4_ttoa, and twelve text fields. Switches and readings alike are handed over as
// strings here, with no parsing or range check in these accessors, so a caller that needs a number
// has to convert the text and deal with an empty one.
class ContainerStep4Record : public StepRecord {
public:
    ContainerStep4Record() : StepRecord(ChecklistKinds::container(), 4) {}
    std::string cst4_dhd() const { return text("cst4_dhd"); }
    void setCst4_dhd(const std::string& v) { setText("cst4_dhd", v); }
    std::string cst4_CBdhd() const { return text("cst4_CBdhd"); }
    void setCst4_CBdhd(const std::string& v) { setText("cst4_CBdhd", v); }
    // This field and cst4_CBnB form a pair, but without the underscore that step 3 puts before its
    // endings. A search for _nA does not find it.
    std::string cst4_CBnA() const { return text("cst4_CBnA"); }
    void setCst4_CBnA(const std::string& v) { setText("cst4_CBnA", v); }
    std::string cst4_CBnB() const { return text("cst4_CBnB"); }
    void setCst4_CBnB(const std::string& v) { setText("cst4_CBnB", v); }
    std::string cst4_CBhtMLCS() const { return text("cst4_CBhtMLCS"); }
    void setCst4_CBhtMLCS(const std::string& v) { setText("cst4_CBhtMLCS", v); }
    std::string cst4_tttcls() const { return text("cst4_tttcls"); }
    void setCst4_tttcls(const std::string& v) { setText("cst4_tttcls", v); }
    std::string cst4_csoa() const { return text("cst4_csoa"); }
    void setCst4_csoa(const std::string& v) { setText("cst4_csoa", v); }
    // The only field of this step that takes an EntryList, and the only one with an option picker
    // in the step 4 group.
    const EntryList& cst4_ttoa() const { return list("cst4_ttoa"); }
    void setCst4_ttoa(EntryList v) { setList("cst4_ttoa", std::move(v)); }
    std::string cst4_ddndtd() const { return text("cst4_ddndtd"); }
    void setCst4_ddndtd(const std::string& v) { setText("cst4_ddndtd", v); }
    // Differs from cst4_dasoa in a single letter, and both are text, so calling one for the other
    // compiles without complaint.
    std::string cst4_datoa() const { return text("cst4_datoa"); }
    void setCst4_datoa(const std::string& v) { setText("cst4_datoa", v); }
    std::string cst4_dasoa() const { return text("cst4_dasoa"); }
    void setCst4_dasoa(const std::string& v) { setText("cst4_dasoa", v); }
    std::string cst4_ddt() const { return text("cst4_ddt"); }
    void setCst4_ddt(const std::string& v) { setText("cst4_ddt", v); }
    std::string cst4_gc() const { return text("cst4_gc"); }
    void setCst4_gc(const std::string& v) { setText("cst4_gc", v); }
    std::vector<std::shared_ptr<PhotoUpload>>& cst4_urlImage() { return urlImage(); }
    std::vector<UploadedPhoto>& cst4_url() { return url(); }
};

// Three lists, cst5_csml, cst5_ttgl and cst5_ttgn, match the number of option pickers of step 5.
// The other five fields are text.
class ContainerStep5Record : public StepRecord {
public:
    ContainerStep5Record() : StepRecord(ChecklistKinds::container(), 5) {}
    // Step 6 repeats this stem as cst6_ndtBTBD_gn. The ending _gn is simply part of the key:
    // unlike _nA and _nB in step 3, it has no partner with another ending in this class.
    std::string cst5_ndtBTBD_gn() const { return text("cst5_ndtBTBD_gn"); }
    void setCst5_ndtBTBD_gn(const std::string& v) { setText("cst5_ndtBTBD_gn", v); }
    const EntryList& cst5_csml() const { return list("cst5_csml"); }
    void setCst5_csml(EntryList v) { setList("cst5_csml", std::move(v)); }
    // cst5_dtml1 and cst5_dtml2 are two separate text keys, not entries of one list. A third value
    // would need a new field with its own accessors and a place in the container table.
    std::string cst5_dtml1() const { return text("cst5_dtml1"); }
    void setCst5_dtml1(const std::string& v) { setText("cst5_dtml1", v); }
    std::string cst5_dtml2() const { return text("cst5_dtml2"); }
    void setCst5_dtml2(const std::string& v) { setText("cst5_dtml2", v); }
    // The next list, cst5_ttgn, differs only in its last letter and has the same type. Mixing them
    // up compiles, so check the key when wiring a picker's result to a setter.
    const EntryList& cst5_ttgl() const { return list("cst5_ttgl"); }
    void setCst5_ttgl(EntryList v) { setList("cst5_ttgl", std::move(v)); }
    const EntryList& cst5_ttgn() const { return list("cst5_ttgn"); }
    void setCst5_ttgn(EntryList v) { setList("cst5_ttgn", std::move(v)); }
    std::string cst5_llb() const { return text("cst5_llb"); }
    void setCst5_llb(const std::string& v) { setText("cst5_llb", v); }
    std::string cst5_gc() const { return text("cst5_gc"); }
    void setCst5_gc(const std::string& v) { setText("cst5_gc", v); }
    std::vector<std::shared_ptr<PhotoUpload>>& cst5_urlImage() { return urlImage(); }
    std::vector<UploadedPhoto>& cst5_url() { return url(); }
};

// The longest of the records, with twenty-three fields. Two of them are lists, cst6_cdhdMP and
// cst6_ttATS, and stand apart from each other among the texts, so the kind of a field cannot be
// told from its position.
class ContainerStep6Record : public StepRecord {
public:
    ContainerStep6Record() : StepRecord(ChecklistKinds::container(), 6) {}
    std::string cst6_ndtBTBD_gn() const { return text("cst6_ndtBTBD_gn"); }
    void setCst6_ndtBTBD_gn(const std::string& v) { setText("cst6_ndtBTBD_gn", v); }
    // Several keys here are close to each other: cst6_csmp and cst6_vsmp end in small letters,
    // cst6_cpMP and cst6_vspMP in capitals. All four are text, so only the exact spelling tells
    // them apart.
    std::string cst6_csmp() const { return text("cst6_csmp"); }
    void setCst6_csmp(const std::string& v) { setText("cst6_csmp", v); }
    const EntryList& cst6_cdhdMP() const { return list("cst6_cdhdMP"); }
    void setCst6_cdhdMP(EntryList v) { setList("cst6_cdhdMP", std::move(v)); }
    std::string cst6_daaccudm() const { return text("cst6_daaccudm"); }
    void setCst6_daaccudm(const std::string& v) { setText("cst6_daaccudm", v); }
    std::string cst6_mataccudm() const { return text("cst6_mataccudm"); }
    void setCst6_mataccudm(const std::string& v) { setText("cst6_mataccudm", v); }
    std::string cst6_ptnl() const { return text("cst6_ptnl"); }
    void setCst6_ptnl(const std::string& v) { setText("cst6_ptnl", v); }
    std::string cst6_sgmdc() const { return text("cst6_sgmdc"); }
    void setCst6_sgmdc(const std::string& v) { setText("cst6_sgmdc", v); }
    std::string cst6_sgcdBTBDtt() const { return text("cst6_sgcdBTBDtt"); }
    void setCst6_sgcdBTBDtt(const std::string& v) { setText("cst6_sgcdBTBDtt", v); }
    std::string cst6_mn() const { return text("cst6_mn"); }
    void setCst6_mn(const std::string& v) { setText("cst6_mn", v); }
    std::string cst6_ckt() const { return text("cst6_ckt"); }
    void setCst6_ckt(const std::string& v) { setText("cst6_ckt", v); }
    std::string cst6_dapr() const { return text("cst6_dapr"); }
    void setCst6_dapr(const std::string& v) { setText("cst6_dapr", v); }
    std::string cst6_ndmhd() const { return text("cst6_ndmhd"); }
    void setCst6_ndmhd(const std::string& v) { setText("cst6_ndmhd", v); }
    std::string cst6_jackcbdk() const { return text("cst6_jackcbdk"); }
    void setCst6_jackcbdk(const std::string& v) { setText("cst6_jackcbdk", v); }
    std::string cst6_ddninputoutput() const { return text("cst6_ddninputoutput"); }
    void setCst6_ddninputoutput(const std::string& v) { setText("cst6_ddninputoutput", v); }
    std::string cst6_vsmp() const { return text("cst6_vsmp"); }
    void setCst6_vsmp(const std::string& v) { setText("cst6_vsmp", v); }
    // The second list of the step, set as a whole like cst6_cdhdMP. The fields before and after it
    // take strings.
    const EntryList& cst6_ttATS() const { return list("cst6_ttATS"); }
    void setCst6_ttATS(EntryList v) { setList("cst6_ttATS", std::move(v)); }
    std::string cst6_ddldk() const { return text("cst6_ddldk"); }
    void setCst6_ddldk(const std::string& v) { setText("cst6_ddldk", v); }
    std::string cst6_cpMP() const { return text("cst6_cpMP"); }
    void setCst6_cpMP(const std::string& v) { setText("cst6_cpMP", v); }
    std::string cst6_tktn() const { return text("cst6_tktn"); }
    void setCst6_tktn(const std::string& v) { setText("cst6_tktn", v); }
    // Has the same ending as cst2_bcc, but belongs to this record: setting one leaves the other
    // step alone.
    std::string cst6_bcc() const { return text("cst6_bcc"); }
    void setCst6_bcc(const std::string& v) { setText("cst6_bcc", v); }
    std::string cst6_bb() const { return text("cst6_bb"); }
    void setCst6_bb(const std::string& v) { setText("cst6_bb", v); }
    std::string cst6_vspMP() const { return text("cst6_vspMP"); }
    void setCst6_vspMP(const std::string& v) { setText("cst6_vspMP", v); }
    std::string cst6_gc() const { return text("cst6_gc"); }
    void setCst6_gc(const std::string& v) { setText("cst6_gc", v); }
    std::vector<std::shared_ptr<PhotoUpload>>& cst6_urlImage() { return urlImage(); }
    std::vector<UploadedPhoto>& cst6_url() { return url(); }
};

// All ten fields are text, which fits the lack of a step 7 group among the option pickers. The
// photo accessors are still present, because the two vectors come with the base and do not depend
// on the kinds of fields a step has.
class ContainerStep7Record : public StepRecord {
public:
    ContainerStep7Record() : StepRecord(ChecklistKinds::container(), 7) {}
    // Step 9 uses the endings ndtLCD and portgs again, as cst9_ndtLCD and cst9_portgs. Take the
    // value from the record of the step in question; nothing here keeps the two steps in line.
    std::string cst7_ndtLCD() const { return text("cst7_ndtLCD"); }
    void setCst7_ndtLCD(const std::string& v) { setText("cst7_ndtLCD", v); }
    std::string cst7_ttccb() const { return text("cst7_ttccb"); }
    void setCst7_ttccb(const std::string& v) { setText("cst7_ttccb", v); }
    std::string cst7_dkqDC() const { return text("cst7_dkqDC"); }
    void setCst7_dkqDC(const std::string& v) { setText("cst7_dkqDC", v); }
    std::string cst7_dklpml() const { return text("cst7_dklpml"); }
    void setCst7_dklpml(const std::string& v) { setText("cst7_dklpml", v); }
    std::string cst7_dthtBGS() const { return text("cst7_dthtBGS"); }
    void setCst7_dthtBGS(const std::string& v) { setText("cst7_dthtBGS", v); }
    std::string cst7_portgs() const { return text("cst7_portgs"); }
    void setCst7_portgs(const std::string& v) { setText("cst7_portgs", v); }
    std::string cst7_thdl() const { return text("cst7_thdl"); }
    void setCst7_thdl(const std::string& v) { setText("cst7_thdl", v); }
    std::string cst7_thdmp() const { return text("cst7_thdmp"); }
    void setCst7_thdmp(const std::string& v) { setText("cst7_thdmp", v); }
    std::string cst7_thgsmp() const { return text("cst7_thgsmp"); }
    void setCst7_thgsmp(const std::string& v) { setText("cst7_thgsmp", v); }
    std::string cst7_gc() const { return text("cst7_gc"); }
    void setCst7_gc(const std::string& v) { setText("cst7_gc", v); }
    std::vector<std::shared_ptr<PhotoUpload>>& cst7_urlImage() { return urlImage(); }
    std::vector<UploadedPhoto>& cst7_url() { return url(); }
};

// Five lists and six texts. The lists are one more than the four option pickers of step 8, so not
// every list here can be matched with a picker of its own from that group.
class ContainerStep8Record : public StepRecord {
public:
    ContainerStep8Record() : StepRecord(ChecklistKinds::container(), 8) {}
    const EntryList& cst8_claccu() const { return list("cst8_claccu"); }
    void setCst8_claccu(EntryList v) { setList("cst8_claccu", std::move(v)); }
    // Text, while cst8_claccu, one letter away, is a list. In the same way cst8_kaccu is text and
    // cst8_caccu a list.
    std::string cst8_slaccu() const { return text("cst8_slaccu"); }
    void setCst8_slaccu(const std::string& v) { setText("cst8_slaccu", v); }
    const EntryList& cst8_ttaccu() const { return list("cst8_ttaccu"); }
    void setCst8_ttaccu(EntryList v) { setList("cst8_ttaccu", std::move(v)); }
    const EntryList& cst8_caccu() const { return list("cst8_caccu"); }
    void setCst8_caccu(EntryList v) { setList("cst8_caccu", std::move(v)); }
    const EntryList& cst8_dnaccu() const { return list("cst8_dnaccu"); }
    void setCst8_dnaccu(EntryList v) { setList("cst8_dnaccu", std::move(v)); }
    std::string cst8_kaccu() const { return text("cst8_kaccu"); }
    void setCst8_kaccu(const std::string& v) { setText("cst8_kaccu", v); }
    std::string cst8_CBdcttaccu() const { return text("cst8_CBdcttaccu"); }
    void setCst8_CBdcttaccu(const std::string& v) { setText("cst8_CBdcttaccu", v); }
    // cst8_qDChv and cst8_qDCtr share a stem but are stored under separate keys, so each has to be
    // set on its own.
    std::string cst8_qDChv() const { return text("cst8_qDChv"); }
    void setCst8_qDChv(const std::string& v) { setText("cst8_qDChv", v); }
    std::string cst8_qDCtr() const { return text("cst8_qDCtr"); }
    void setCst8_qDCtr(const std::string& v) { setText("cst8_qDCtr", v); }
    // The setter replaces the whole list. To change or add one entry, copy the list from the
    // getter, edit the copy and hand it back; the const reference does not allow editing in place.
    const EntryList& cst8_accu() const { return list("cst8_accu"); }
    void setCst8_accu(EntryList v) { setList("cst8_accu", std::move(v)); }
    std::string cst8_gc() const { return text("cst8_gc"); }
    void setCst8_gc(const std::string& v) { setText("cst8_gc", v); }
    std::vector<std::shared_ptr<PhotoUpload>>& cst8_urlImage() { return urlImage(); }
    std::vector<UploadedPhoto>& cst8_url() { return url(); }
};

// One list, cst9_tbk, among ten texts. The option pickers have no step 9 group, so the list is not
// filled by a picker declared there.
class ContainerStep9Record : public StepRecord {
public:
    ContainerStep9Record() : StepRecord(ChecklistKinds::container(), 9) {}
    std::string cst9_sltbtd() const { return text("cst9_sltbtd"); }
    void setCst9_sltbtd(const std::string& v) { setText("cst9_sltbtd", v); }
    // Mind the count of the letter t: cst9_ttbtd and cst9_tttbtd are different fields of the same
    // type, and the compiler accepts either.
    std::string cst9_ttbtd() const { return text("cst9_ttbtd"); }
    void setCst9_ttbtd(const std::string& v) { setText("cst9_ttbtd", v); }
    std::string cst9_tttbtd() const { return text("cst9_tttbtd"); }
    void setCst9_tttbtd(const std::string& v) { setText("cst9_tttbtd", v); }
    std::string cst9_ndtLCD() const { return text("cst9_ndtLCD"); }
    void setCst9_ndtLCD(const std::string& v) { setText("cst9_ndtLCD", v); }
    std::string cst9_dn() const { return text("cst9_dn"); }
    void setCst9_dn(const std::string& v) { setText("cst9_dn", v); }
    std::string cst9_ntbdn() const { return text("cst9_ntbdn"); }
    void setCst9_ntbdn(const std::string& v) { setText("cst9_ntbdn", v); }
    std::string cst9_vsairfilter() const { return text("cst9_vsairfilter"); }
    void setCst9_vsairfilter(const std::string& v) { setText("cst9_vsairfilter", v); }
    std::string cst9_tswitchgs() const { return text("cst9_tswitchgs"); }
    void setCst9_tswitchgs(const std::string& v) { setText("cst9_tswitchgs", v); }
    std::string cst9_portgs() const { return text("cst9_portgs"); }
    void setCst9_portgs(const std::string& v) { setText("cst9_portgs", v); }
    const EntryList& cst9_tbk() const { return list("cst9_tbk"); }
    void setCst9_tbk(EntryList v) { setList("cst9_tbk", std::move(v)); }
    std::string cst9_gc() const { return text("cst9_gc"); }
    void setCst9_gc(const std::string& v) { setText("cst9_gc", v); }
    std::vector<std::shared_ptr<PhotoUpload>>& cst9_urlImage() { return urlImage(); }
    std::vector<UploadedPhoto>& cst9_url() { return url(); }
};

// All seventeen fields are text. The step number has two digits, so the key prefix is cst10_, one
// character longer than in steps 1 to 9. Code that splits a key should look for the underscore
// rather than count characters, and a test for step 1 must include it: "cst10_gc" starts with
// "cst1" but not with "cst1_".
class ContainerStep10Record : public StepRecord {
public:
    ContainerStep10Record() : StepRecord(ChecklistKinds::container(), 10) {}
    std::string cst10_sltrack() const { return text("cst10_sltrack"); }
    void setCst10_sltrack(const std::string& v) { setText("cst10_sltrack", v); }
    std::string cst10_tdtrack() const { return text("cst10_tdtrack"); }
    void setCst10_tdtrack(const std::string& v) { setText("cst10_tdtrack", v); }
    std::string cst10_tdctc() const { return text("cst10_tdctc"); }
    void setCst10_tdctc(const std::string& v) { setText("cst10_tdctc", v); }
    std::string cst10_bardtdct() const { return text("cst10_bardtdct"); }
    void setCst10_bardtdct(const std::string& v) { setText("cst10_bardtdct", v); }
    // The key has a capital R straight after the prefix, as has cst10_Rct. Lowering it would name
    // a different string from the one used here.
    std::string cst10_Rlt() const { return text("cst10_Rlt"); }
    void setCst10_Rlt(const std::string& v) { setText("cst10_Rlt", v); }
    std::string cst10_Rct() const { return text("cst10_Rct"); }
    void setCst10_Rct(const std::string& v) { setText("cst10_Rct", v); }
    std::string cst10_dcdtt() const { return text("cst10_dcdtt"); }
    void setCst10_dcdtt(const std::string& v) { setText("cst10_dcdtt", v); }
    std::string cst10_cqtt() const { return text("cst10_cqtt"); }
    void setCst10_cqtt(const std::string& v) { setText("cst10_cqtt", v); }
    std::string cst10_lvcq() const { return text("cst10_lvcq"); }
    void setCst10_lvcq(const std::string& v) { setText("cst10_lvcq", v); }
    std::string cst10_lvcdAC() const { return text("cst10_lvcdAC"); }
    void setCst10_lvcdAC(const std::string& v) { setText("cst10_lvcdAC", v); }
    std::string cst10_slODF() const { return text("cst10_slODF"); }
    void setCst10_slODF(const std::string& v) { setText("cst10_slODF", v); }
    std::string cst10_nODF() const { return text("cst10_nODF"); }
    void setCst10_nODF(const std::string& v) { setText("cst10_nODF", v); }
    // cst10_nldnq below differs by one inserted letter and is text too.
    std::string cst10_ndnq() const { return text("cst10_ndnq"); }
    void setCst10_ndnq(const std::string& v) { setText("cst10_ndnq", v); }
    std::string cst10_nldnq() const { return text("cst10_nldnq"); }
    void setCst10_nldnq(const std::string& v) { setText("cst10_nldnq", v); }
    std::string cst10_ocdcoupler() const { return text("cst10_ocdcoupler"); }
    void setCst10_ocdcoupler(const std::string& v) { setText("cst10_ocdcoupler", v); }
    std::string cst10_ndcouplercorefree() const { return text("cst10_ndcouplercorefree"); }
    void setCst10_ndcouplercorefree(const std::string& v) { setText("cst10_ndcouplercorefree", v); }
    std::string cst10_gc() const { return text("cst10_gc"); }
    void setCst10_gc(const std::string& v) { setText("cst10_gc", v); }
    std::vector<std::shared_ptr<PhotoUpload>>& cst10_urlImage() { return urlImage(); }
    std::vector<UploadedPhoto>& cst10_url() { return url(); }
};

// The smallest record: one text and the two photo vectors. It still needs its own class and
// number, because cst11Record() casts to this type.
class ContainerStep11Record : public StepRecord {
public:
    ContainerStep11Record() : StepRecord(ChecklistKinds::container(), 11) {}
    // Each of the eleven steps has a text with the ending _gc. The values are separate, one per
    // record, so the text of one step has to be read through that step's class.
    std::string cst11_gc() const { return text("cst11_gc"); }
    void setCst11_gc(const std::string& v) { setText("cst11_gc", v); }
    std::vector<std::shared_ptr<PhotoUpload>>& cst11_urlImage() { return urlImage(); }
    std::vector<UploadedPhoto>& cst11_url() { return url(); }
};

// Adds typed access to the records that the generic holder keeps, and no data of its own. Code
// that knows the step uses cst1Record() to cst11Record(); generic code can go through record()
// with a number and gets the same records.
class ContainerProxy : public ChecklistHolder {
public:
    // Puts all the records in place, so the typed getters can be used as soon as the object
    // exists.
    ContainerProxy();
    // Steps are counted from 1, not 0. static_pointer_cast does not check the type at run time: if
    // record(1) held another class, using the result would be undefined behaviour, not a null
    // pointer. The number and the type in each of these getters must therefore change together.
    // The result shares ownership, so a caller who keeps it keeps the record alive, and a null
    // from record() stays null.
    std::shared_ptr<ContainerStep1Record> cst1Record() const { return std::static_pointer_cast<ContainerStep1Record>(record(1)); }
    std::shared_ptr<ContainerStep2Record> cst2Record() const { return std::static_pointer_cast<ContainerStep2Record>(record(2)); }
    std::shared_ptr<ContainerStep3Record> cst3Record() const { return std::static_pointer_cast<ContainerStep3Record>(record(3)); }
    std::shared_ptr<ContainerStep4Record> cst4Record() const { return std::static_pointer_cast<ContainerStep4Record>(record(4)); }
    std::shared_ptr<ContainerStep5Record> cst5Record() const { return std::static_pointer_cast<ContainerStep5Record>(record(5)); }
    std::shared_ptr<ContainerStep6Record> cst6Record() const { return std::static_pointer_cast<ContainerStep6Record>(record(6)); }
    std::shared_ptr<ContainerStep7Record> cst7Record() const { return std::static_pointer_cast<ContainerStep7Record>(record(7)); }
    std::shared_ptr<ContainerStep8Record> cst8Record() const { return std::static_pointer_cast<ContainerStep8Record>(record(8)); }
    std::shared_ptr<ContainerStep9Record> cst9Record() const { return std::static_pointer_cast<ContainerStep9Record>(record(9)); }
    std::shared_ptr<ContainerStep10Record> cst10Record() const { return std::static_pointer_cast<ContainerStep10Record>(record(10)); }
    // A twelfth step would need its class, its entry in the constructor's list and a getter like
    // this one, besides its fields in the container table.
    std::shared_ptr<ContainerStep11Record> cst11Record() const { return std::static_pointer_cast<ContainerStep11Record>(record(11)); }
};
