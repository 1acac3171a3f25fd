// The TD-point checklist: its key table and the one codec of its documents.
//
// The steps object {"step1" … "step12"}: each of steps 1 to 11 holds
// "title" (a fixed text), its item keys and, for steps 1 to 10, "ghiChu";
// "step12" holds "title" and "images". Item values are "1" (switch on), "0"
// (off) or "" (the step was not saved since the checklist was opened); a
// field that holds no value is written "".
//
// Forms, all written compactly:
//   upload form   an envelope around the steps object written as JSON text,
//                 step 12 listing the stored photographs {"link", "label"};
//                 the envelope by builder and mode (Envelope below);
//   stored form   the steps object alone, kept on the device for a later
//                 upload: step 12 lists the new photographs first (Base64 of
//                 the JPEG at full quality in "image", "label", "name"; in
//                 the maintenance form also an empty "link"), then the
//                 stored ones {"link", "image": "", "label", "name": ""};
//   detail        the steps object the service hands back for a started
//                 checklist, step 12 listing {"label", "link"}.
// Readers look keys up by name, take values as text (null as "") and ignore
// "title". Reading a stored form, an entry whose "image" is empty is a
// stored photograph, any other a photograph still to send.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "checklists/hub/ChecklistKind.h"

class NgoaiViProxy;

namespace NgoaiViKinds {
// The twelve steps: titles, item keys with their record fields, notes.
const ChecklistKind& tapDiem();
// The step-12 slot labels, in slot order.
inline constexpr const char* kLabelToanCanh = "chupToanCanhTapDiem";
inline constexpr const char* kLabelBenTrong = "chupBenTrongTapDiem";
inline constexpr const char* kLabelKhayCasset = "chupViTriKhayCasset";
}  // namespace NgoaiViKinds

namespace NgoaiViDocument {

// The envelope of an upload form.
enum class Envelope {
    // {"checkListId", "checkListData"} (the maintenance list's kept upload).
    maintenanceList,
    // {"checkListId", "checkListData", "maintenanceCode", "tdName"} (the
    // maintenance end step).
    maintenanceStep,
    // {"checkListId", "checkListData", "maintenanceCode" when the holder's
    // code holds a value, "tdName"}.
    inspection,
    // {"data", "cabtype", "name": the checklist name with "/" as "@"}.
    adHoc,
    // {}.
    none,
};

// The envelope of the inspection end step by mode: "KSNV" inspection,
// "TaoCaKhaoSat" ad hoc, any other none.
Envelope endStepEnvelope(const std::string& mode);
// The envelope of the inspection list's kept upload: "KSNV" inspection,
// any other ad hoc.
Envelope inspectionListEnvelope(const std::string& mode);

enum class StoredForm { maintenance, inspection };

// The steps object; `stored` selects the stored form's step 12.
nlohmann::json stepsObject(const NgoaiViProxy& holder, std::optional<StoredForm> stored);
// The upload form's JSON text; `checkListId` is the open checklist's id
// (the user setting "checklistID").
std::string uploadForm(const NgoaiViProxy& holder, Envelope envelope, const std::string& checkListId);
// The stored form's JSON text.
std::string storedForm(const NgoaiViProxy& holder, StoredForm form);

// Sets steps 1 to 11 from a detail and appends its stored photographs to
// nvst12_url; empties nothing first.
void readDetail(NgoaiViProxy& holder, const nlohmann::json& steps);
// Replaces the holder's steps with a stored form's: maintenance clears every
// step first, inspection the step-12 lists; new photographs go to
// nvst12_urlImage (bytes decoded, path = name, size = byte count), stored
// ones to nvst12_url.
void readStored(NgoaiViProxy& holder, const nlohmann::json& steps, StoredForm form);
// A stored form read for an upload when it is whole enough to send: steps 1
// to 12 as objects of texts, step 12's "images" a list of whole photo
// entries, each photograph still to send named for step 12
// (ChecklistCodec::sendableLocal). Nothing for anything else.
std::optional<nlohmann::json> sendableStored(const std::string& text);

}  // namespace NgoaiViDocument
