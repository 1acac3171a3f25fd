// Sending a point-set acceptance, and the copies kept on the device for a
// later upload. Step 2, step 1's upload of a kept point and the kept list
// all send through AcceptanceUpload and read and write kept copies through
// AcceptanceKeptCopies.
//
// A send: the form's new photographs (PhotoUpload slots, in slot order) go
// through the caller's queue; the queue's pending list is this acceptance's
// photographs only (what a failed earlier run left is dropped). Each stored
// photograph replaces its slot (the slot of its label) by a LinkImageModel
// {link = file key, title = label}, so a retry sends only the rest. The
// update ("NghiemThuHT_UpdateInfo") goes once every slot holds a link.
//
// The update body: {"branchID": "0", "planCode", "tdName", "power",
// "latlng", "note", "images": the pretty-printed JSON text of
// [{"link", "title"}, …] in slot order, "userID": "0"}.
//
// The kept copy ("acc_dataJson"): {"branchID": "0", "planCode", "tdName",
// "power", "latlng", "note", "images": [{"image": Base64 of the photo as
// JPEG of quality 1.0, "label", "name"}, …], "userID": "0"}; a photograph
// already stored is kept as {"link", "label"} and read back as stored.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/controls/Submission.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/store/KeptPhotoLinks.h"
#include "foundation/utilities/AlertTexts.h"
#include "platform/core/NSError.h"

class UploadImageQueueBase;

namespace AcceptanceUpload {

// The four slot labels, in slot order (the screens' `arrLabel`).
std::vector<std::string> slotLabels();
// Whether every entry of the form's photo list is a stored photograph.
bool allStored(const AcceptanceModel& form);
// The update body.
std::string createJSON(const AcceptanceModel& form);

// Why the values of an acceptance may not be sent, in the order step 2
// checks them (its messages' codes), or kSendable: no capacity (nothing
// but blanks), no position (not two numbers, "(lat, lng)"), a capacity of
// more than 10 characters, no point or no plan (nothing but blanks). Step 2
// and the kept list both check through it: what one refuses, the other
// never sends either.
enum ValuesLack { kSendable = 0, kNoPower = 2, kNoPosition = 3, kPowerTooLong = 4, kNoRecord = 5 };
ValuesLack valuesLack(const std::string& planCode, const std::string& tdName, const std::string& power,
                      const std::string& position);

struct Callbacks {
    // Photographs are about to go up (overlay, locked buttons).
    std::function<void()> photosStarting;
    // One photograph stored: its slot now holds `link`.
    std::function<void(size_t slot, const std::shared_ptr<LinkImageModel>& link)> photoStored;
    // A photograph failed; nothing more is sent.
    std::function<void(const NSError& error)> photoFailed;
    // The update is about to go.
    std::function<void()> updateStarting;
    // The update's answer (any code).
    std::function<void(const std::string& code, const std::string& message)> answered;
    // The update failed (transport, HTTP status, no answer).
    std::function<void(const NSError& error)> updateFailed;
};

// Sends the form: photographs first, then the update.
void send(const std::shared_ptr<AcceptanceModel>& form, const std::shared_ptr<UploadImageQueueBase>& queue,
          const std::string& accessToken, Callbacks callbacks);

// The alert text of a photograph that failed.
std::string photoErrorMessage(const NSError& error);

}  // namespace AcceptanceUpload

namespace AcceptanceKeptCopies {

// Every kept row, in store order ("" rows when the store cannot be read).
std::vector<Acceptance> rows();
// A row's document (an empty object when its text is not a JSON object).
nlohmann::json document(const Acceptance& row);
// The row's document when it is a kept copy that can be sent: a JSON object
// with what step 2 never sends without (the plan code, the point's name, the
// capacity and the position as texts that AcceptanceUpload::valuesLack
// finds sendable; a note, when there, a text)
// and "images" the four photo entries in slot order, each an object with
// its slot's "label" and either the stored photograph (a non-empty "link")
// or the one still to send ("name" and, in "image", a whole JPEG as
// Base64). Anything else (not JSON, another shape, nested too deep to read,
// a photograph missing, cut off or out of its slot) is a damaged copy:
// nothing.
std::optional<nlohmann::json> sendableDocument(const Acceptance& row);
// The row with that store id, if it is still there.
std::optional<Acceptance> rowWithId(int64_t rowId);
// The kept copy of the form (compact JSON text).
std::string createJSONSaveLocal(const AcceptanceModel& form);
// Fills the form from a kept document: its texts and one slot per photo
// entry, in order (a new photograph, or a stored one for {"link"}).
void loadForm(const nlohmann::json& document, AcceptanceModel& form);
// The kept row of that store id, as its photographs' links name it.
KeptPhotoLinks::KeptRow keptRowOf(int64_t rowId);
// Files into the form, read from the row's document, the photographs an
// earlier try stored (KeptPhotoLinks::merge): a link files the slot at its
// place ("0"…"3") when the slot's photograph has its name and the link the
// slot's label. False when the links cannot be read.
bool fileStoredLinks(int64_t rowId, AcceptanceModel& form);
bool remove(const Acceptance& row);
bool insert(const AcceptanceModel& form);

}  // namespace AcceptanceKeptCopies

// Sending a kept copy (step 1's upload of a kept point, the kept list): the
// row is found by its store id; its document fills the shared form, and the
// links filed beside the row the photographs an earlier try stored; each
// photograph stored is filed beside the row at once, so a retry, even after
// the program was ended mid-upload, sends only the rest; the row is deleted
// once the service answers "0".
namespace AcceptanceKeptUpload {

inline constexpr const char* kMissingRow = "Không tìm thấy bản lưu của tập điểm trên thiết bị.";
inline constexpr const char* kDamagedRow = AlertTexts::kKeptCopyDamaged;

struct Screen {
    // Photographs going up: lock (true) / unlock (false) the screen (the
    // overlay is the submission's).
    std::function<void(bool locked)> lock;
    // "OK" of the answer's message (any code; the row is gone after "0").
    std::function<void(const std::string& code)> finished;
    // After a failed update, before the screen is unlocked.
    std::function<void()> toRoot;
    // The caller's submission: every outcome of the send goes through it.
    Submission::Handle submission;
};

// False (with the message kMissingRow) when the row is gone; false with
// "Thông Báo" / kDamagedRow, nothing sent and the row kept, when its copy
// is damaged.
bool start(int64_t rowId, const std::shared_ptr<UploadImageQueueBase>& queue, Screen screen);

}  // namespace AcceptanceKeptUpload
