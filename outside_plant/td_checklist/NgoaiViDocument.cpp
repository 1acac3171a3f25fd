/*
 * Turns the twelve-step record held by a NgoaiViProxy into JSON and back, driven by one table that
 * pairs JSON keys with record fields. stepsObject builds the object that both uploadForm and
 * storedForm write out, and readFields does the reverse for steps 1 to 11 on behalf of readDetail
 * and readStored. Step 12 is handled apart from the table loop, because it holds lists of
 * photographs instead of texts. Writers and readers walk the same table, so a key changed there
 * changes both directions at once, and copies already kept on the device under the old key would
 * no longer be matched.
 */
#include "outside_plant/td_checklist/NgoaiViDocument.h"

#include "checklists/hub/ChecklistCodec.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/RecordReaders.h"
#include "foundation/requests/BaseProxy.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/Crypto.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"

using nlohmann::json;

namespace {

// The position in the list is the step number: step n is read as steps[n - 1], so inserting or
// reordering entries renumbers the documents' "stepN" keys. Each pair is {JSON key, record field},
// followed by the step's note field. The JSON keys are shared with the service and with copies
// kept on the device, so their spelling must stay exactly as it is.
ChecklistKind makeTapDiem() {
    ChecklistKind k;
    k.typePop = "tapdiem";
    k.prefix = "nvst";
    k.stepTitlePrefix = "Bước bảo trì ";
    k.steps = {
        {"Tình trạng lắp đặt",
         {{"tinhTrang", "nvst1_tt"},
          {"chuyenSangCotKhac", "nvst1_cscdk"},
          {"coDinhLai", "nvst1_cdl"},
          {"nangHaDoCaoHop", "nvst1_nhdch"},
          {"xoayHop", "nvst1_xh"},
          {"xuLySau", "nvst1_xls"}},
         "nvst1_gc", {}, ""},
        {"Tình trạng thân vỏ",
         {{"tinhTrang", "nvst2_tt"},
          {"voThayMoi", "nvst2_vtm"},
          {"hongTai", "nvst2_httm"},
          {"hongBanLe", "nvst2_hbltm"},
          {"hongKhoaChot", "nvst2_hkctm"},
          {"danhTenHop", "nvst2_dth"},
          {"veSinhHop", "nvst2_vsh"},
          {"xuLySau", "nvst2_xls"}},
         "nvst2_gc", {}, ""},
        {"Tình trạng nắp", {{"tinhTrang", "nvst3_tt"}, {"thayNapMoi", "nvst3_tnm"}, {"xuLySau", "nvst3_xlstm"}},
         "nvst3_gc", {}, ""},
        {"Tình trạng đai",
         {{"tinhTrang", "nvst4_tt"}, {"danhBoSungDai", "nvst4_dbsd"}, {"khongDanhDuocDai", "nvst4_kddd"}},
         "nvst4_gc", {}, ""},
        {"Tình trạng ống nhựa luồn cáp",
         {{"tinhTrang", "nvst5_tt"}, {"thayBoSungOng", "nvst5_tbsonlc"}, {"khongLapDuocOng", "nvst5_kldonlc"}},
         "nvst5_gc", {}, ""},
        {"Tình trạng cáp gốc",
         {{"tinhTrang", "nvst6_tt"}, {"danhTenCap", "nvst6_dtc"}, {"coDinhLaiCap", "nvst6_cdlc"}},
         "nvst6_gc", {}, ""},
        {"Tình trạng hộp casset",
         {{"tinhTrang", "nvst7_tt"},
          {"matNapCasset", "nvst7_mnhc"},
          {"matOcCasset", "nvst7_mondhc"},
          {"matHongHopCasset", "nvst7_mhhc"},
          {"matHongTamNhua", "nvst7_mhtnbvcn"},
          {"xuLySau", "nvst7_xls"}},
         "nvst7_gc", {}, ""},
        {"Tình trạng coupler",
         {{"tinhTrang", "nvst8_tt"},
          {"mat", "nvst8_m"},
          {"saiLoai", "nvst8_sl"},
          {"vo", "nvst8_v"},
          {"boSungNapCoupler", "nvst8_bsndc"},
          {"boSungOcCoupler", "nvst8_bsogc"},
          {"khongLapDuoc", "nvst8_klddtrll"}},
         "nvst8_gc", {}, ""},
        {"Tình trạng cáp thuê bao",
         {{"tinhTrang", "nvst9_tt"},
          {"diGonDay", "nvst9_dgdtb"},
          {"suaSuyHao", "nvst9_ssh"},
          {"boSungNum", "nvst9_bsncshc"},
          {"danhTheNhom", "nvst9_dtn"}},
         "nvst9_gc", {}, ""},
        {"Tình trạng bộ chia", {{"tinhTrang", "nvst10_tt"}, {"boSung", "nvst10_bs"}, {"thayMoi", "nvst10_tm"}},
         "nvst10_gc", {}, ""},
        // Step 11's note field is kept by the record but carried by no
        // document.
        {"Tình trạng CSDL, tín hiệu",
         {{"trinhTrangCSDL", "nvst11_ttccsdl"}, {"tinhHieuTD", "nvst11_thtd"}, {"tinHieuThueBao", "nvst11_thtb"}},
         "nvst11_gc", {}, ""},
        {"Hình ảnh tập điểm sau bảo trì",
         {},
         "",
         {NgoaiViKinds::kLabelToanCanh, NgoaiViKinds::kLabelBenTrong, NgoaiViKinds::kLabelKhayCasset},
         ""},
    };
    return k;
}

// Steps are counted from 1 here, while the table is indexed from 0. Loops that run while step <
// kPhotoStep therefore cover steps 1 to 11, and the photo step's own table entry is at index 11.
constexpr size_t kPhotoStep = 12;
// Steps 1 to 10 carry their note as "ghiChu".
constexpr size_t kLastStepWithNote = 10;

// Gives a shared null value when the object is not an object or lacks the key, so lookups can be
// chained through a missing step without throwing. The result otherwise refers into the argument,
// which must outlive it: never pass a temporary.
const json& memberOf(const json& object, const std::string& key) {
    static const json none;
    if (!object.is_object()) return none;
    auto it = object.find(key);
    return it == object.end() ? none : *it;
}

std::string stepKeyOf(size_t step) { return "step" + std::to_string(step); }

// An entry is either an ImageResult pointer or a bare link. A null pointer gives an empty link and
// label, and a bare link gives an empty label. The empty "image" of the stored form is not filler:
// readStored tells a stored photograph from one still to send by it.
json storedPhotoEntry(const UploadedPhoto& entry, bool stored) {
    std::string link, label;
    if (const auto* result = std::get_if<std::shared_ptr<ImageResult>>(&entry)) {
        if (*result) {
            link = (*result)->imgLink();
            label = (*result)->imgLabel();
        }
    } else {
        link = std::get<std::string>(entry);
    }
    if (!stored) return json{{"link", link}, {"label", label}};
    return json{{"link", link}, {"image", ""}, {"label", label}, {"name", ""}};
}

// The picture itself goes into the entry, so a kept form does not depend on an image file staying
// on the device.
json newPhotoEntry(const PhotoUpload& photo, NgoaiViDocument::StoredForm form) {
    json entry = json::object();
    if (form == NgoaiViDocument::StoredForm::maintenance) entry["link"] = "";
    entry["image"] = ChecklistCodec::base64Jpeg(photo);
    entry["label"] = photo.label();
    entry["name"] = photo.name();
    return entry;
}

// Every field named in the table for steps 1 to 11 is set, including those of a step the document
// lacks: memberOf then hands over null and the field gets what valueText makes of it. Values from
// an earlier checklist therefore do not linger in these fields.
void readFields(NgoaiViProxy& holder, const json& steps) {
    const ChecklistKind& kind = NgoaiViKinds::tapDiem();
    for (size_t step = 1; step < kPhotoStep; ++step) {
        const ChecklistStep& table = kind.steps[step - 1];
        auto record = holder.record(static_cast<int>(step));
        const json& object = memberOf(steps, stepKeyOf(step));
        for (const auto& m : table.members) record->setText(m.field, RecordReaders::valueText(object, m.member));
        if (step <= kLastStepWithNote) record->setText(table.noteField, RecordReaders::valueText(object, "ghiChu"));
    }
}

// Refers into the given steps, or to the shared null when step 12 or its list is missing, so
// callers must check is_array() before walking it.
const json& photoEntries(const json& steps) { return memberOf(memberOf(steps, stepKeyOf(kPhotoStep)), "images"); }

std::shared_ptr<ImageResult> storedPhotoOf(const json& entry) {
    return ImageResult::parseDataWithImgLink(RecordReaders::valueText(entry, "link"),
                                             RecordReaders::valueText(entry, "label"));
}

}  // namespace

// Built on the first call and kept for the life of the program, so references to the table or its
// steps stay valid.
const ChecklistKind& NgoaiViKinds::tapDiem() {
    static const ChecklistKind kind = makeTapDiem();
    return kind;
}

// The two mode functions differ in their fallback. For an empty mode this one gives none, hence
// the body "{}", while inspectionListEnvelope gives adHoc.
NgoaiViDocument::Envelope NgoaiViDocument::endStepEnvelope(const std::string& mode) {
    if (mode == "KSNV") return Envelope::inspection;
    if (mode == "TaoCaKhaoSat") return Envelope::adHoc;
    return Envelope::none;
}

NgoaiViDocument::Envelope NgoaiViDocument::inspectionListEnvelope(const std::string& mode) {
    return mode == "KSNV" ? Envelope::inspection : Envelope::adHoc;
}

// Without `stored`, photographs that are still to be sent are left out, as they have no link yet.
// An upload form must therefore be built after its photographs have been stored, or it will not
// mention them.
json NgoaiViDocument::stepsObject(const NgoaiViProxy& holder, std::optional<StoredForm> stored) {
    const ChecklistKind& kind = NgoaiViKinds::tapDiem();
    json steps = json::object();
    for (size_t step = 1; step < kPhotoStep; ++step) {
        const ChecklistStep& table = kind.steps[step - 1];
        auto record = holder.record(static_cast<int>(step));
        json object = json::object();
        object["title"] = table.title;
        for (const auto& m : table.members) object[m.member] = record->text(m.field);
        if (step <= kLastStepWithNote) object["ghiChu"] = record->text(table.noteField);
        steps[stepKeyOf(step)] = std::move(object);
    }
    // Order within the list matters: new photographs come first, then stored ones. Null pointers
    // among the new ones are skipped.
    auto photos = holder.record(static_cast<int>(kPhotoStep));
    json images = json::array();
    if (stored) {
        for (const auto& photo : photos->urlImage())
            if (photo) images.push_back(newPhotoEntry(*photo, *stored));
    }
    for (const auto& entry : photos->url()) images.push_back(storedPhotoEntry(entry, stored.has_value()));
    steps[stepKeyOf(kPhotoStep)] = json{{"title", kind.steps[kPhotoStep - 1].title}, {"images", std::move(images)}};
    return steps;
}

std::string NgoaiViDocument::uploadForm(const NgoaiViProxy& holder, Envelope envelope, const std::string& checkListId) {
    json body = json::object();
    if (envelope == Envelope::none) return body.dump();
    // The writer of every request body: a text that is not UTF-8 never ends
    // the program.
    const auto writer = JSONWriter::compact();
    // The steps are written to text first and then placed in the body as a string, so the receiver
    // parses twice: the body reads {"checkListData": "{\"step1\": ...}"}, not a nested object.
    std::string steps = writer.stringWithObject(stepsObject(holder, std::nullopt));
    if (envelope == Envelope::adHoc) {
        // Works on a copy, so the holder keeps its own name: "A/B/1" is sent as "A@B@1" and stays
        // "A/B/1" on the device.
        std::string name = holder.checkListName();
        for (auto& c : name)
            if (c == '/') c = '@';
        body["data"] = steps;
        body["cabtype"] = holder.cabtype();
        body["name"] = name;
    } else {
        body["checkListId"] = checkListId;
        body["checkListData"] = steps;
        if (envelope == Envelope::maintenanceStep ||
            (envelope == Envelope::inspection && holder.hasMaintainCode()))
            body["maintenanceCode"] = holder.maintainCode();
        if (envelope != Envelope::maintenanceList) body["tdName"] = holder.checkListName();
    }
    std::string text = writer.stringWithObject(body);
    AppLog::log(text);
    return text;
}

std::string NgoaiViDocument::storedForm(const NgoaiViProxy& holder, StoredForm form) {
    return stepsObject(holder, form).dump();
}

// Photographs are appended to whatever the record already lists, so reading the same detail twice
// without clearing lists each of them twice.
void NgoaiViDocument::readDetail(NgoaiViProxy& holder, const json& steps) {
    readFields(holder, steps);
    const json& images = photoEntries(steps);
    if (!images.is_array() || images.empty()) return;
    auto& stored = holder.record(static_cast<int>(kPhotoStep))->url();
    // The first entry decides which kind is accepted for the whole list. With ["a", {"link": "b"}]
    // only "a" is added; with the two swapped only the object is.
    for (const auto& entry : images) {
        if (images.front().is_object()) {
            if (entry.is_object()) stored.push_back(storedPhotoOf(entry));
        } else if (entry.is_string()) {
            stored.push_back(entry.get<std::string>());
        }
    }
}

std::optional<json> NgoaiViDocument::sendableStored(const std::string& text) {
    return ChecklistCodec::sendableLocal(text, NgoaiViKinds::tapDiem(), "images", kPhotoStep);
}

// Clearing has to come before reading because the photographs are appended. The inspection form
// can do with emptying the photo lists, since readFields overwrites the table's fields of steps 1
// to 11 anyway.
void NgoaiViDocument::readStored(NgoaiViProxy& holder, const json& steps, StoredForm form) {
    if (form == StoredForm::maintenance)
        holder.clearAllData();
    else
        holder.clearData();
    readFields(holder, steps);
    const json& images = photoEntries(steps);
    // Only photo objects are photographs; anything else never reaches the
    // photo queue.
    if (!images.is_array() || images.empty() || !images.front().is_object()) return;
    auto record = holder.record(static_cast<int>(kPhotoStep));
    for (const auto& entry : images) {
        if (!entry.is_object()) continue;
        // This text alone sorts the entry: empty means the photograph is already stored and goes
        // back as a link, anything else makes a PhotoUpload for the queue.
        std::string image = RecordReaders::valueText(entry, "image");
        if (image.empty()) {
            record->url().push_back(storedPhotoOf(entry));
            continue;
        }
        auto photo = std::make_shared<PhotoUpload>();
        photo->setLabel(RecordReaders::valueText(entry, "label"));
        photo->setName(RecordReaders::valueText(entry, "name"));
        photo->setPath(photo->name());
        // Text that does not decode leaves the photograph in the list with no bytes and size 0.
        // The size is taken from the data just set, so setDataImage must come before setSize.
        auto bytes = Crypto::base64Decode(image);
        photo->setDataImage(bytes ? std::move(*bytes) : std::vector<uint8_t>());
        photo->setSize(photo->dataImage().size());
        record->urlImage().push_back(std::move(photo));
    }
}
