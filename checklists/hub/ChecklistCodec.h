// The documents of the POP-type checklists, one codec per kind table:
//
//   upload body  {"checkListId", "checkListData": the steps object as JSON
//                text, "forceUpdate"}, each step's "hinhAnh" the stored
//                photographs as {"link", "label"} (a bare link text as
//                {"link": text});
//   detail form  the steps object the service hands back for a started
//                checklist; "hinhAnh" as in the upload body, or bare links;
//   local form   the steps object kept in the offline store for a later
//                upload: each step's new photographs as {"image": Base64 of
//                the JPEG, "label", "name"}, and the photographs a failed
//                send had already stored as {"link", "label"}.
//
// Every step object has "title", its item members (texts), "ghiChu" and
// "hinhAnh"; the battery step adds one "thongSoDoKiemAccu<n>" member per
// reading, numbered from 1 without gaps. Readers look members up by name;
// an absent or null member reads as "".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class ChecklistHolder;
struct ChecklistKind;
class PhotoUpload;

class ChecklistCodec {
public:
    explicit ChecklistCodec(const ChecklistKind& kind) : kind_(kind) {}
    // The codec of the holder's kind.
    static ChecklistCodec of(const ChecklistHolder& holder);

    const ChecklistKind& kind() const { return kind_; }

    // A new photograph as a local form carries it: Base64 (one line) of the
    // JPEG bytes it carries, the very bytes its upload sends; only a
    // photograph with a picture and no bytes has its picture encoded (JPEG
    // at full quality).
    static std::string base64Jpeg(const PhotoUpload& photo);

    // ---- Writing --------------------------------------------------------------
    // The steps object of the upload body; `leaveOut` names members to skip
    // (the building's own last step sends no "nhietKe").
    nlohmann::json uploadSteps(const ChecklistHolder& holder, const std::vector<std::string>& leaveOut = {}) const;
    // The upload body's JSON text.
    std::string uploadBody(const ChecklistHolder& holder, const std::string& forceUpdate,
                           const std::vector<std::string>& leaveOut = {}) const;
    // The local form's JSON text (no envelope).
    std::string localForm(const ChecklistHolder& holder) const;

    // ---- Reading ----------------------------------------------------------------
    // Sets the fields from a detail form and appends its stored photographs
    // and readings; clears nothing (the opener clears the holder first). A
    // document that is not an object reads nothing.
    void readDetail(ChecklistHolder& holder, const nlohmann::json& document) const;
    // Clears the holder (clearAllData), then reads a local form: fields,
    // new photographs into the new-photo lists (bytes from Base64, size
    // their count), stored photographs into the uploaded-photo lists,
    // readings.
    void readLocal(ChecklistHolder& holder, const nlohmann::json& document) const;

    // ---- Kept copies ------------------------------------------------------------
    // A kept local form read for an upload when it is whole enough to send:
    // JSON within the nesting bound, an object holding every step of the kind
    // as an object whose values are what its readers take (a text member, the
    // note and a reading never a list or an object; a list member a list),
    // each step's "hinhAnh" a list of whole photo entries. Nothing for
    // anything else: sent, it would replace the checklist on the server by
    // an empty one or leave photographs out, and the kept copy would then be
    // deleted.
    std::optional<nlohmann::json> sendableLocal(const std::string& text) const;
    // The same rule for a form of the steps of `kind` ("step1" …) whose
    // photo list is `photoMember` of step `photoStep` only (0: of every
    // step).
    static std::optional<nlohmann::json> sendableLocal(const std::string& text, const ChecklistKind& kind,
                                                       const std::string& photoMember, size_t photoStep);
    // The steps a photograph still to send may be filed under, by the step
    // number its name carries (its third "_" field); a kind that files by
    // the owning step (byName false) asks only for a name.
    struct PhotoSteps {
        size_t first = 1;
        size_t last = 1;
        bool byName = true;
    };
    // A whole photo entry: an object that is either a stored photograph (no
    // "image", or an empty one, and a non-empty "link" text) or one still to
    // send (a
    // whole JPEG as Base64 in "image" and a "name" that files it under one
    // of `steps`).
    static bool wholePhotoEntry(const nlohmann::json& entry, const PhotoSteps& steps);

    // ---- Photographs --------------------------------------------------------
    // The new photographs of steps first…last, step by step, each list in
    // its order: what a run still has to send.
    std::vector<std::shared_ptr<PhotoUpload>> unsentPhotos(const ChecklistHolder& holder, int firstStep,
                                                           int lastStep) const;
    // Appends every new photograph of every step to the queue list.
    void queuePhotos(const ChecklistHolder& holder, std::vector<std::shared_ptr<PhotoUpload>>& queue) const;
    // Files a stored photograph under its step: an ImageResult (file key,
    // label) appended to the step's uploaded-photo list, and the photograph
    // taken out of the step's new-photo list so it is never sent or filed
    // twice. False, filing nothing, for a step outside the kind.
    bool fileStoredPhoto(ChecklistHolder& holder, const std::string& step, const std::string& fileKey,
                         const std::string& label, const std::shared_ptr<PhotoUpload>& photo) const;

private:
    nlohmann::json stepsObject(const ChecklistHolder& holder, bool local,
                               const std::vector<std::string>& leaveOut) const;
    void readFields(ChecklistHolder& holder, const nlohmann::json& document) const;

    const ChecklistKind& kind_;
};
