/*
 * Sends an acceptance form and looks after the copies of it kept on the phone. A send uploads the
 * photographs still in the form's slots, replaces each with its link, and posts the update once
 * every slot holds a link. A kept copy is JSON with the photographs inside; it is checked
 * strictly, loaded into the shared form, joined with links stored by an earlier try, and then goes
 * through the same send. The slot labels tie these steps together, since a label decides which
 * slot a returned link fills.
 */
#include "acceptance/AcceptanceUpload.h"

#include "platform/core/BoundedJSON.h"
#include "acceptance/AcceptanceListSupport.h"
#include "acceptance/BaseDataManager.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/photos/UploadImageQueue.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/requests/BaseProxy.h"
#include "foundation/controls/BaseFormViewController.h"
#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/utilities/Crypto.h"
#include "platform/graphics/UIImage.h"
#include "platform/location/Location.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// NSURLErrorNotConnectedToInternet in Apple's URL errors; photoErrorMessage compares this code
// alone, without the error's domain.
constexpr long kNotConnected = -1009;

std::optional<size_t> slotOfLabel(const std::string& label) {
    for (size_t slot = 0; slot < AcceptanceModel::kSlotKeys.size(); ++slot)
        if (label == AcceptanceModel::kSlotKeys[slot]) return slot;
    return std::nullopt;
}

// Lenient reading for loadForm: a number comes back as its JSON text (12.5 gives "12.5"), while a
// null, a boolean, an array or an absent key gives "".
std::string textOf(const json& document, const char* key) {
    auto it = document.find(key);
    if (it == document.end()) return "";
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return "";
}

// A live image is encoded at full quality first; the stored bytes serve when there is no image or
// the encoding yields nothing. Photographs rebuilt by loadForm are given only such bytes.
std::vector<uint8_t> jpegOf(const PhotoUpload& photo) {
    if (photo.image()) {
        auto bytes = UIImageJPEGRepresentation(photo.image(), 1.0);
        if (!bytes.empty()) return bytes;
    }
    return photo.dataImage();
}

}  // namespace

// ==== Sending =====================================================================

std::vector<std::string> AcceptanceUpload::slotLabels() {
    return {AcceptanceModel::kSlotKeys.begin(), AcceptanceModel::kSlotKeys.end()};
}

// Looks only at whether a slot holds a link object, not at the link's text. An empty slot list
// also gives true, as no slot fails the test.
bool AcceptanceUpload::allStored(const AcceptanceModel& form) {
    for (const auto& slot : form.mArrayImage()) {
        const auto* link = std::get_if<std::shared_ptr<LinkImageModel>>(&slot);
        if (!link || !*link) return false;
    }
    return true;
}

// Slots without a link are left out silently, so send asks allStored before it lets this body go
// out.
std::string AcceptanceUpload::createJSON(const AcceptanceModel& form) {
    ordered_json images = ordered_json::array();
    for (const auto& slot : form.mArrayImage()) {
        const auto* link = std::get_if<std::shared_ptr<LinkImageModel>>(&slot);
        if (!link || !*link) continue;
        images.push_back(ordered_json{{"link", (*link)->link()}, {"title", (*link)->title()}});
    }
    // Here "images" is a text that itself holds a JSON array, unlike the kept copy, where it is a
    // nested array. The ordered type keeps the keys in the order written.
    ordered_json body{{"branchID", "0"},
                      {"planCode", form.planCode()},
                      {"tdName", form.tdName()},
                      {"power", form.power()},
                      {"latlng", form.latlng()},
                      {"note", form.note()},
                      {"images", JSONWriter(true, false).stringWithObject(images)},
                      {"userID", "0"}};
    return JSONWriter::compact().stringWithObject(body);
}

std::string AcceptanceUpload::photoErrorMessage(const NSError& error) {
    return error.code == kNotConnected ? "Vui lòng kiểm tra kết nối mạng và thử lại!" : "Upload hình thất bại!";
}

namespace {

// The body is built before the request starts, so later changes to the form do not reach it. Both
// handlers hold their own copy of the callbacks, each of which may be empty.
void sendUpdate(const std::shared_ptr<AcceptanceModel>& form, const AcceptanceUpload::Callbacks& callbacks) {
    if (callbacks.updateStarting) callbacks.updateStarting();
    ShareValues::instance()->dataManger()->UpdateAcceptance(
        AcceptanceUpload::createJSON(*form),
        [callbacks](const std::string& code, const std::string& message) {
            if (callbacks.answered) callbacks.answered(code, message);
        },
        [callbacks](const NSError& error) {
            if (callbacks.updateFailed) callbacks.updateFailed(error);
        });
}

}  // namespace

void AcceptanceUpload::send(const std::shared_ptr<AcceptanceModel>& form,
                            const std::shared_ptr<UploadImageQueueBase>& queue, const std::string& accessToken,
                            Callbacks callbacks) {
    // A reference to the queue's own list: clearing it drops what an earlier send left there, and
    // the photographs pushed below are what startUpload works on.
    auto& pending = queue->uploadQueue();
    pending.clear();
    for (const auto& slot : form->mArrayImage())
        if (const auto* photo = std::get_if<std::shared_ptr<PhotoUpload>>(&slot); photo && *photo)
            pending.push_back(*photo);
    // With no photograph to send, a form made up of links goes straight to the update, without
    // photosStarting. If some slot holds neither a photograph nor a link, the send ends as a
    // photograph failure.
    if (pending.empty()) {
        if (allStored(*form)) return sendUpdate(form, callbacks);
        if (callbacks.photoFailed) callbacks.photoFailed(BaseProxy::noAnswerError());
        return;
    }
    queue->setAccessToken(accessToken);
    if (callbacks.photosStarting) callbacks.photosStarting();
    // Held weakly so that the upload's handlers do not keep the form alive; once it is gone, later
    // answers are ignored.
    std::weak_ptr<AcceptanceModel> weakForm = form;
    queue->startUpload(
        nullptr,
        [weakForm, callbacks](size_t remaining, const std::string&, const std::string& fileKey,
                              const std::string& label) {
            auto form = weakForm.lock();
            if (!form || fileKey.empty()) return;
            // The label that comes back, not the order of arrival, picks the slot, so answers may
            // come in any order. The size check guards a form with fewer slots than there are
            // labels.
            if (auto slot = slotOfLabel(label); slot && *slot < form->mArrayImage().size()) {
                auto link = std::make_shared<LinkImageModel>();
                link->setLink(fileKey);
                link->setTitle(label);
                // The slots are copied, changed and set back whole, which keeps the links filed by
                // earlier answers.
                auto slots = form->mArrayImage();
                slots[*slot] = link;
                form->setMArrayImage(std::move(slots));
                // Called before the remaining count is looked at, so the last photograph is also
                // reported as stored before the update starts.
                if (callbacks.photoStored) callbacks.photoStored(*slot, link);
            }
            // The update waits for the answer with 0 remaining; earlier answers only file their
            // links.
            if (remaining != 0) return;
            if (allStored(*form)) return sendUpdate(form, callbacks);
            // A photograph whose label names no slot can never be filed.
            if (callbacks.photoFailed) callbacks.photoFailed(BaseProxy::noAnswerError());
        },
        [callbacks](const NSError& error) {
            if (callbacks.photoFailed) callbacks.photoFailed(error);
        });
}

// ==== What may be sent =============================================================

namespace {

// An empty text counts as blank too, because the search finds nothing in it.
bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Characters, not bytes: a UTF-8 continuation byte starts none.
size_t characters(const std::string& text) {
    size_t count = 0;
    // "Hà" is three bytes, 48 C3 A0; A0 masked with C0 gives 80 and is skipped, so the count is 2.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

}  // namespace

// The order decides which lack is named when several apply: an empty capacity hides a missing
// position, and a missing plan or point comes last. Ten characters of capacity pass, eleven do
// not.
AcceptanceUpload::ValuesLack AcceptanceUpload::valuesLack(const std::string& planCode, const std::string& tdName,
                                                          const std::string& power, const std::string& position) {
    if (blank(power)) return kNoPower;
    if (!VeveHelper::positionWith(position)) return kNoPosition;
    if (characters(power) > 10) return kPowerTooLong;
    if (blank(planCode) || blank(tdName)) return kNoRecord;
    return kSendable;
}

// ==== Kept copies =================================================================

std::vector<Acceptance> AcceptanceKeptCopies::rows() {
    return CoreDataHandler::getInstance()->getListAcceptanceSavedLocal().value_or(std::vector<Acceptance>{});
}

// Text that does not parse, or is no object, reads as an empty object. Use sendableDocument before
// a send, as it tells damage from empty fields.
json AcceptanceKeptCopies::document(const Acceptance& row) {
    auto parsed = BoundedJSON::parse(row.acc_dataJson());
    return parsed && parsed->is_object() ? std::move(*parsed) : json::object();
}

// The strict gate before a kept copy is sent: one field or photograph that fails rejects the whole
// document, because loadForm would quietly turn it into an empty value.
std::optional<json> AcceptanceKeptCopies::sendableDocument(const Acceptance& row) {
    auto parsed = BoundedJSON::parse(row.acc_dataJson());
    if (!parsed || !parsed->is_object()) return std::nullopt;
    // Strings only: a capacity kept as the number 5 is refused here, though textOf would read it.
    auto text = [](const json& object, const char* key) {
        auto it = object.find(key);
        return it != object.end() && it->is_string() ? std::optional<std::string>(it->get<std::string>()) : std::nullopt;
    };
    auto filled = [&text](const json& object, const char* key) {
        auto value = text(object, key);
        return value && !value->empty();
    };
    // What step 2 itself never sends without: the point, its plan, the
    // capacity and the position, checked as step 2 checks them; the note,
    // when there, a text.
    auto planCode = text(*parsed, "planCode"), tdName = text(*parsed, "tdName"), power = text(*parsed, "power"),
         position = text(*parsed, "latlng");
    if (!planCode || !tdName || !power || !position) return std::nullopt;
    if (AcceptanceUpload::valuesLack(*planCode, *tdName, *power, *position) != AcceptanceUpload::kSendable)
        return std::nullopt;
    if (auto note = parsed->find("note"); note != parsed->end() && !note->is_null() && !note->is_string())
        return std::nullopt;
    // And its four photographs, each in its slot with the slot's label (the
    // label files it): a stored one by its link, one still to send by its
    // name and bytes that are a whole JPEG.
    auto images = parsed->find("images");
    const auto labels = AcceptanceUpload::slotLabels();
    // The count must match exactly, since the loop below indexes the array by slot.
    if (images == parsed->end() || !images->is_array() || images->size() != labels.size()) return std::nullopt;
    for (size_t slot = 0; slot < labels.size(); ++slot) {
        const json& entry = (*images)[slot];
        // A missing label compares as unequal, and so do two entries that changed places, even if
        // each is whole.
        if (!entry.is_object() || text(entry, "label") != labels[slot]) return std::nullopt;
        // The presence of "link" decides the kind of entry, just as in loadForm; any image beside
        // it is not looked at.
        if (entry.contains("link")) {
            if (!filled(entry, "link")) return std::nullopt;
            continue;
        }
        if (!KeptPhotoBytes::wholeUnsentEntry(entry, "image")) return std::nullopt;
    }
    return std::move(*parsed);
}

std::optional<Acceptance> AcceptanceKeptCopies::rowWithId(int64_t rowId) {
    for (const auto& row : rows())
        if (row.rowId() == rowId) return row;
    return std::nullopt;
}

// The counterpart of loadForm: photographs still to send go in as base64 bytes, stored ones as
// links. An empty slot adds no entry, so such a copy has too few images to pass sendableDocument.
std::string AcceptanceKeptCopies::createJSONSaveLocal(const AcceptanceModel& form) {
    ordered_json images = ordered_json::array();
    for (const auto& slot : form.mArrayImage()) {
        if (const auto* photo = std::get_if<std::shared_ptr<PhotoUpload>>(&slot); photo && *photo) {
            images.push_back(ordered_json{{"image", Crypto::base64Encode(jpegOf(**photo))},
                                          {"label", (*photo)->label()},
                                          {"name", (*photo)->name()}});
        } else if (const auto* link = std::get_if<std::shared_ptr<LinkImageModel>>(&slot); link && *link) {
            // The link's title is kept under "label", the key loadForm reads it back from.
            images.push_back(ordered_json{{"link", (*link)->link()}, {"label", (*link)->title()}});
        }
    }
    ordered_json body{{"branchID", "0"},         {"planCode", form.planCode()}, {"tdName", form.tdName()},
                      {"power", form.power()},   {"latlng", form.latlng()},     {"note", form.note()},
                      {"images", images},        {"userID", "0"}};
    return JSONWriter::compact().stringWithObject(body);
}

// Overwrites the fields it reads and the whole slot list, without checking them. An entry that is
// no object is skipped and moves the later ones up a slot; sendableDocument rules that out
// beforehand.
void AcceptanceKeptCopies::loadForm(const json& document, AcceptanceModel& form) {
    form.setBranchID(textOf(document, "branchID"));
    form.setPlanCode(textOf(document, "planCode"));
    form.setTdName(textOf(document, "tdName"));
    form.setPower(textOf(document, "power"));
    form.setLatlng(textOf(document, "latlng"));
    form.setNote(textOf(document, "note"));
    std::vector<AcceptancePhotoSlot> slots;
    auto images = document.find("images");
    if (images != document.end() && images->is_array()) {
        for (const auto& entry : *images) {
            if (!entry.is_object()) continue;
            if (entry.contains("link")) {
                auto link = std::make_shared<LinkImageModel>();
                link->setLink(textOf(entry, "link"));
                link->setTitle(textOf(entry, "label"));
                slots.emplace_back(link);
                continue;
            }
            auto photo = std::make_shared<PhotoUpload>();
            photo->setLabel(textOf(entry, "label"));
            photo->setName(textOf(entry, "name"));
            photo->setPath(photo->name());
            // Base64 that cannot be decoded gives a photograph with no bytes instead of an error.
            auto bytes = Crypto::base64Decode(textOf(entry, "image")).value_or(Crypto::Bytes{});
            // The size is taken first, because the next line moves the bytes away.
            photo->setSize(bytes.size());
            photo->setDataImage(std::move(bytes));
            slots.emplace_back(photo);
        }
    }
    form.setMArrayImage(std::move(slots));
}

// Entity name and row id together identify the row whose links are stored beside it; filing and
// merging both use this key.
KeptPhotoLinks::KeptRow AcceptanceKeptCopies::keptRowOf(int64_t rowId) { return {Acceptance::kEntityName, rowId}; }

// Offers each unsent photograph to KeptPhotoLinks::merge, which can swap it for a link through the
// entry's file function. On false, start sends nothing.
bool AcceptanceKeptCopies::fileStoredLinks(int64_t rowId, AcceptanceModel& form) {
    // A photograph's slot is its place among the four; its link must carry
    // the slot's label, which names it in the update.
    const auto labels = AcceptanceUpload::slotLabels();
    std::vector<KeptPhotoLinks::Unsent> unsent;
    const auto slots = form.mArrayImage();
    for (size_t slot = 0; slot < slots.size() && slot < labels.size(); ++slot) {
        const auto* photo = std::get_if<std::shared_ptr<PhotoUpload>>(&slots[slot]);
        if (!photo || !*photo) continue;
        KeptPhotoLinks::Unsent entry;
        // The index as text, "2" for the third slot, in the same form that start uses when it
        // files a link.
        entry.slot = std::to_string(slot);
        entry.name = (*photo)->name();
        entry.label = labels[slot];
        // Holds the form by reference, so it must run while the caller's form is alive; in start
        // that is a local copy.
        entry.file = [&form, slot](const std::string& fileKey, const std::string& label) {
            auto link = std::make_shared<LinkImageModel>();
            link->setLink(fileKey);
            link->setTitle(label);
            // Read afresh from the form, not from the copy taken above, so that a link filed for
            // another slot is not lost.
            auto filled = form.mArrayImage();
            filled[slot] = link;
            form.setMArrayImage(std::move(filled));
        };
        unsent.push_back(std::move(entry));
    }
    return KeptPhotoLinks::merge(keptRowOf(rowId), unsent);
}

bool AcceptanceKeptCopies::remove(const Acceptance& row) { return CoreDataHandler::getInstance()->deleteItemAcceptance(row); }

bool AcceptanceKeptCopies::insert(const AcceptanceModel& form) {
    return CoreDataHandler::getInstance()->insertAcceptance(createJSONSaveLocal(form));
}

// ==== Kept upload =================================================================

bool AcceptanceKeptUpload::start(int64_t rowId, const std::shared_ptr<UploadImageQueueBase>& queue, Screen screen) {
    // Every message below is the outcome of the send (shown from the
    // top-most screen); a submission the caller started ends once it is read.
    auto row = AcceptanceKeptCopies::rowWithId(rowId);
    // The caller may hold an id whose row has since been deleted.
    if (!row) {
        screen.submission.showOutcome("Thông Báo", kMissingRow, "OK", Submission::Told::ownText());
        return false;
    }
    // A damaged copy would go as an acceptance with every field empty and
    // then be deleted as if accepted: it is kept and nothing is sent.
    auto document = AcceptanceKeptCopies::sendableDocument(*row);
    if (!document) {
        screen.submission.showOutcome("Thông Báo", kDamagedRow, "OK", Submission::Told::ownText());
        return false;
    }
    // The copy, with the photographs an earlier try stored filed from the
    // links beside the row (read once), goes into the shared form only when
    // those links could be read: otherwise they would go again, so nothing
    // is sent and the form stays as it was.
    auto values = ShareValues::instance();
    auto form = values->acceptanceModel();
    // Work is done on a copy of the shared form, which also carries over whatever loadForm does
    // not set. The shared form is replaced only after the last check has passed.
    AcceptanceModel read = *form;
    AcceptanceKeptCopies::loadForm(*document, read);
    if (!AcceptanceKeptCopies::fileStoredLinks(rowId, read)) {
        screen.submission.showOutcome("Thông Báo", kDamagedRow, "OK", Submission::Told::ownText());
        return false;
    }
    *form = std::move(read);
    // The name of each slot's photograph, to file its link by.
    std::vector<std::string> names;
    // Collected before the send, because each upload replaces its photograph with a link and the
    // name would be gone. A slot that already holds a link gets "", which keeps the indexes
    // aligned with the slots.
    for (const auto& slot : form->mArrayImage()) {
        const auto* photo = std::get_if<std::shared_ptr<PhotoUpload>>(&slot);
        names.push_back(photo && *photo ? (*photo)->name() : "");
    }
    // The callbacks share one Screen and thus one submission; the parameter has been moved from
    // and must not be used below.
    auto shared = std::make_shared<Screen>(std::move(screen));
    AcceptanceUpload::Callbacks callbacks;
    // Runs only when there are photographs to upload, so a copy whose slots are all links goes to
    // the update without this lock.
    callbacks.photosStarting = [shared] {
        if (shared->lock) shared->lock(true);
    };
    // Each stored photograph is filed beside the row as it is stored (one
    // small write, the kept document left as it is).
    callbacks.photoStored = [rowId, names](size_t slot, const std::shared_ptr<LinkImageModel>& link) {
        // If the update fails later, these links let the next try skip the photographs already
        // stored, through fileStoredLinks.
        if (slot < names.size())
            KeptPhotoLinks::file(AcceptanceKeptCopies::keptRowOf(rowId), std::to_string(slot), names[slot],
                                 link->link(), link->title());
    };
    // The kept row is not touched here, so it can be tried again.
    callbacks.photoFailed = [shared](const NSError& error) {
        if (shared->lock) shared->lock(false);
        shared->submission.showOutcome("Có lỗi xảy ra", AcceptanceUpload::photoErrorMessage(error), "OK",
                                       Submission::Told::ownText());
    };
    callbacks.answered = [shared, rowId](const std::string& code, const std::string& message) {
        std::string shown = message;
        // Only "0" lets go of the copy; any other code keeps the row and lifts the lock. On "0"
        // the lock is not lifted here, and finished receives the code.
        if (code == "0") {
            // Accepted: the copy is never sent again, whatever the store could write.
            auto copy = CoreDataHandler::getInstance()->letGoOfAccepted(Acceptance::kEntityName, rowId);
            // The service's message is replaced only when the copy stayed on the phone; an empty
            // message then falls back to kUpdated as its base.
            if (copy == CoreDataHandler::AcceptedCopy::keptOnPhone)
                shown = CoreDataHandler::acceptedText(message.empty() ? AcceptanceListSupport::kUpdated : message, copy);
        } else if (shared->lock) {
            shared->lock(false);
        }
        // The code is captured by value, since the reference passed in may not outlive this
        // callback.
        AcceptanceListSupport::showUpdateAnswer(shared->submission, code, shown, [shared, code] {
            if (shared->finished) shared->finished(code);
        });
    };
    // The failure is handed to the submission before toRoot leaves the screen, and the lock is
    // lifted last. The row stays, along with the links filed so far.
    callbacks.updateFailed = [shared](const NSError& error) {
        BaseFormViewController::showSendFailure(shared->submission, error);
        if (shared->toRoot) shared->toRoot();
        if (shared->lock) shared->lock(false);
    };
    // The true returned after this means the form was handed on, not that it was accepted; the
    // result arrives through the callbacks.
    AcceptanceUpload::send(form, queue, values->tokenUploadImageVaultrix(), std::move(callbacks));
    return true;
}
