/*
 * Translates between a holder's step records and their JSON documents, led by the kind's table of
 * steps and members. stepsObject() writes both the document to send and the one kept on the
 * device; readFields() is the shared first half of readDetail() and readLocal(), which then add
 * the photographs in their own ways. sendableLocal() tests a kept text before use, and
 * fileStoredPhoto() turns an unsent photograph into a stored link once it is uploaded. Tables
 * count steps from 0, while records and the "step1" style keys count from 1.
 */
#include "checklists/hub/ChecklistCodec.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "checklists/hub/ChecklistHolder.h"
#include "checklists/hub/ChecklistKind.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/photos/UploadImageQueue.h"
#include "foundation/records/RecordReaders.h"
#include "foundation/requests/BaseProxy.h"
#include "foundation/utilities/Crypto.h"
#include "platform/core/BoundedJSON.h"
#include "platform/graphics/UIImage.h"

using nlohmann::json;

namespace {

json storedPhotoObject(const UploadedPhoto& entry) {
    if (const auto* result = std::get_if<std::shared_ptr<ImageResult>>(&entry)) {
        // A null record still yields an entry, an empty object, so the array keeps its length.
        if (!*result) return json::object();
        return json{{"link", (*result)->imgLink()}, {"label", (*result)->imgLabel()}};
    }
    // A bare link of an older document keeps its address.
    return json{{"link", std::get<std::string>(entry)}};
}

// The "image" member is what marks a photograph as unsent: readLocal() takes an entry for a stored
// one only when it has "link" and no "image".
json newPhotoObject(const PhotoUpload& photo) {
    return json{{"image", ChecklistCodec::base64Jpeg(photo)}, {"label", photo.label()}, {"name", photo.name()}};
}

// Never fails: a missing key, or an object that is not one, gives a shared null, so lookups can be
// nested without checks between them. The result refers into the object passed in, which must
// outlive it.
const json& member(const json& object, const std::string& key) {
    static const json none;
    if (!object.is_object()) return none;
    auto it = object.find(key);
    return it == object.end() ? none : *it;
}

std::string stepKey(size_t index) { return "step" + std::to_string(index + 1); }

// A member's value as the documents write it: a text ("" when unset), a
// loaded null as null, a list field as its entries' objects ([] when unset).
json memberValue(const StepRecord& record, const ChecklistMember& m) {
    if (m.form == MemberForm::text) return record.isNull(m.field) ? json() : json(record.text(m.field));
    if (record.isListNull(m.field)) return json();
    json entries = json::array();
    for (const auto& entry : record.list(m.field))
        entries.push_back(ListEntries::documentObject(entry, m.form == MemberForm::readings));
    return entries;
}

// Reads a member of a kind that keeps nulls: absent stays unset, null
// stays null, a text is taken as it is and another value as its JSON text.
void readKeptMember(StepRecord& record, const json& step, const ChecklistMember& m) {
    const json& value = member(step, m.member);
    // member() returns null for a missing key and for a stored null alike, so presence has to be
    // asked separately to keep the two apart.
    bool present = step.is_object() && step.contains(m.member);
    if (m.form == MemberForm::text) {
        if (!present)
            record.unset(m.field);
        else if (value.is_null())
            record.setNull(m.field);
        else
            record.setText(m.field, value.is_string() ? value.get<std::string>() : value.dump());
        return;
    }
    // A value of the wrong type, such as a text where a list belongs, is treated as absent, not as
    // null; memberValue() would later write it as [].
    if (!present || !(value.is_null() || value.is_array())) {
        record.unsetList(m.field);
    } else if (value.is_null()) {
        record.setListNull(m.field);
    } else {
        EntryList entries;
        for (const auto& entry : value) entries.emplace_back(entry);
        record.setList(m.field, std::move(entries));
    }
}

}  // namespace

std::string ChecklistCodec::base64Jpeg(const PhotoUpload& photo) {
    // The photograph's own JPEG, the bytes its upload sends: encoding its
    // picture anew would decode it to full pixels (kept by the picture for
    // good) and store a larger photograph than the one sent.
    if (!photo.dataImage().empty()) return Crypto::base64Encode(photo.dataImage());
    // Reached only when the photograph has a picture but no bytes of its own; with neither, the
    // result is an empty text.
    if (photo.image()) return Crypto::base64Encode(UIImageJPEGRepresentation(photo.image(), 1.0));
    return "";
}

// Only the kind is taken from the holder. Each later call gets its holder anew, and that one must
// be of the same kind, since records are matched to the table by position.
ChecklistCodec ChecklistCodec::of(const ChecklistHolder& holder) { return ChecklistCodec(holder.kind()); }

json ChecklistCodec::stepsObject(const ChecklistHolder& holder, bool local,
                                 const std::vector<std::string>& leaveOut) const {
    json steps = json::object();
    for (size_t i = 0; i < kind_.steps.size(); ++i) {
        const ChecklistStep& table = kind_.steps[i];
        auto record = holder.record(static_cast<int>(i + 1));
        json step = json::object();
        step["title"] = table.title;
        for (const auto& m : table.members) {
            // Names to leave out are compared in every step, but only with the table's members:
            // title, note, photographs and readings are written regardless.
            if (std::find(leaveOut.begin(), leaveOut.end(), m.member) != leaveOut.end()) continue;
            step[m.member] = memberValue(*record, m);
        }
        step["ghiChu"] = memberValue(*record, {"ghiChu", table.noteField});
        // Stored links come first and unsent photographs after them. The array is written even
        // when empty, and sendableLocal() refuses a step without it.
        json photos = json::array();
        for (const auto& stored : record->url()) photos.push_back(storedPhotoObject(stored));
        if (local) {
            for (const auto& photo : record->urlImage())
                if (photo) photos.push_back(newPhotoObject(*photo));
        }
        step["hinhAnh"] = std::move(photos);
        if (record->hasReadings()) {
            // Numbers follow the position in the list from 1 without gaps, so two readings are
            // written under numbers 1 and 2 whatever numbers they were read from.
            int number = 0;
            for (const auto& reading : record->accu()) step[readingMember(++number)] = reading;
        }
        steps[stepKey(i)] = std::move(step);
    }
    return steps;
}

json ChecklistCodec::uploadSteps(const ChecklistHolder& holder, const std::vector<std::string>& leaveOut) const {
    return stepsObject(holder, false, leaveOut);
}

std::string ChecklistCodec::uploadBody(const ChecklistHolder& holder, const std::string& forceUpdate,
                                       const std::vector<std::string>& leaveOut) const {
    // Written with the writer of every request body: a text that is not
    // UTF-8 goes with its bad bytes replaced, and never ends the program.
    const auto writer = JSONWriter::compact();
    // The steps travel as a text holding JSON, not as a nested object, so they are written once on
    // their own and then escaped inside the body.
    json body = {{"checkListId", holder.checkListId()},
                 {"checkListData", writer.stringWithObject(uploadSteps(holder, leaveOut))}};
    // For other kinds the argument is ignored and the member is absent from the body.
    if (kind_.sendsForceUpdate) body["forceUpdate"] = forceUpdate;
    return writer.stringWithObject(body);
}

std::string ChecklistCodec::localForm(const ChecklistHolder& holder) const {
    // No member is left out and unsent photographs go in with their bytes, so readLocal() can
    // rebuild the holder from this text alone.
    return stepsObject(holder, true, {}).dump();
}

void ChecklistCodec::readFields(ChecklistHolder& holder, const json& document) const {
    for (size_t i = 0; i < kind_.steps.size(); ++i) {
        const ChecklistStep& table = kind_.steps[i];
        auto record = holder.record(static_cast<int>(i + 1));
        // A step missing from the document comes back as null and is still processed: for a kind
        // that keeps nulls, each of its members becomes unset instead of keeping an earlier value.
        const json& step = member(document, stepKey(i));
        if (kind_.keepsNulls) {
            for (const auto& m : table.members) readKeptMember(*record, step, m);
            readKeptMember(*record, step, {"ghiChu", table.noteField});
            // Kinds that keep nulls finish here, so numbered readings are never read for them.
            continue;
        }
        for (const auto& m : table.members) record->setText(m.field, RecordReaders::valueText(step, m.member));
        record->setText(table.noteField, RecordReaders::valueText(step, "ghiChu"));
        if (!record->hasReadings()) continue;
        // Numbers left out are passed over; the list closes up.
        for (int number = 1; number <= kind_.readingLimit; ++number) {
            const json& reading = member(step, readingMember(number));
            if (reading.is_null()) continue;
            record->accu().push_back(RecordReaders::valueText(step, readingMember(number)));
        }
    }
}

void ChecklistCodec::readDetail(ChecklistHolder& holder, const json& document) const {
    // A document that is not an object leaves the holder as it was, unlike readLocal(), which has
    // emptied it by then.
    if (!document.is_object()) return;
    readFields(holder, document);
    for (size_t i = 0; i < kind_.steps.size(); ++i) {
        auto record = holder.record(static_cast<int>(i + 1));
        const json& photos = member(member(document, stepKey(i)), "hinhAnh");
        if (!photos.is_array() || photos.empty()) continue;
        // The first entry decides how the whole array is read: after an object only objects are
        // taken, after anything else only texts, as bare links. Links are appended to those the
        // record already has, so reading into a filled holder would double them.
        if (photos.front().is_object()) {
            for (const auto& entry : photos) {
                if (!entry.is_object()) continue;
                record->url().push_back(ImageResult::parseDataWithImgLink(RecordReaders::valueText(entry, "link"),
                                                                          RecordReaders::valueText(entry, "label")));
            }
        } else {
            for (const auto& entry : photos)
                if (entry.is_string()) record->url().push_back(entry.get<std::string>());
        }
    }
}

void ChecklistCodec::readLocal(ChecklistHolder& holder, const json& document) const {
    // Emptied before the document is looked at, so an unusable one leaves an empty holder rather
    // than the previous checklist's data, and the appending below starts from empty lists.
    holder.clearAllData();
    if (!document.is_object()) return;
    readFields(holder, document);
    for (size_t i = 0; i < kind_.steps.size(); ++i) {
        auto record = holder.record(static_cast<int>(i + 1));
        const json& photos = member(member(document, stepKey(i)), "hinhAnh");
        // Only photo objects are photographs; anything else never reaches
        // the photo queue.
        if (!photos.is_array() || photos.empty() || !photos.front().is_object()) continue;
        for (const auto& entry : photos) {
            if (!entry.is_object()) continue;
            // An entry that has both members falls through and is rebuilt as unsent.
            if (entry.contains("link") && !entry.contains("image")) {
                record->url().push_back(ImageResult::parseDataWithImgLink(RecordReaders::valueText(entry, "link"),
                                                                          RecordReaders::valueText(entry, "label")));
                continue;
            }
            auto photo = std::make_shared<PhotoUpload>();
            photo->setLabel(RecordReaders::valueText(entry, "label"));
            photo->setName(RecordReaders::valueText(entry, "name"));
            auto bytes = Crypto::base64Decode(RecordReaders::valueText(entry, "image"));
            // Text that does not decode gives a photograph with no bytes; it keeps its label and
            // name and still joins the list.
            photo->setDataImage(bytes ? std::move(*bytes) : std::vector<uint8_t>());
            // Measured on the decoded bytes, so it has to come after they are set.
            photo->setSize(photo->dataImage().size());
            record->urlImage().push_back(std::move(photo));
        }
    }
}

std::optional<json> ChecklistCodec::sendableLocal(const std::string& text) const {
    // Step 0 stands for no single photo step: photographs are then expected in each step of the
    // kind.
    return sendableLocal(text, kind_, "hinhAnh", 0);
}

namespace {

// Whether a step's values are what its readers take: a text member (and the
// note, and a reading) a text, a number or nothing, never a list or an
// object, whose text would go out in its place; a list member a list or
// nothing.
bool wholeStepValues(const json& step, const ChecklistStep& table) {
    for (const auto& m : table.members) {
        const json& value = member(step, m.member);
        // A text member holding ["a"] fails and so does a list member holding "a", while null or
        // absence passes for a list.
        if (m.form == MemberForm::text ? !RecordReaders::readsAsText(value) : !(value.is_null() || value.is_array()))
            return false;
    }
    if (!RecordReaders::membersReadAsText(step, {"ghiChu"})) return false;
    if (table.readingsField.empty()) return true;
    // Cuts the last character off the first reading's name to get the common prefix: a name such
    // as "x1" leaves "x", which also matches "x12". Readings beyond the kind's limit are therefore
    // checked as well. This relies on the first name ending in a single digit.
    const std::string reading = readingMember(1).substr(0, readingMember(1).size() - 1);
    for (const auto& [key, value] : step.items())
        if (key.rfind(reading, 0) == 0 && !RecordReaders::readsAsText(value)) return false;
    return true;
}

}  // namespace

std::optional<json> ChecklistCodec::sendableLocal(const std::string& text, const ChecklistKind& kind,
                                                  const std::string& photoMember, size_t photoStep) {
    auto document = BoundedJSON::parse(text);
    if (!document || !document->is_object()) return std::nullopt;
    // A photograph still to send is filed under the step its name gives:
    // one of the kind's, or the one photo step.
    PhotoSteps steps{photoStep != 0 ? photoStep : 1, photoStep != 0 ? photoStep : kind.steps.size(),
                     !kind.filesByOwningStep};
    // For a kind of five steps, photoStep 0 gives the range 1 to 5 and photoStep 3 gives 3 to 3.
    // In the second case the other steps have their values checked but not their photographs. One
    // failing step or entry refuses the whole document.
    for (size_t i = 0; i < kind.steps.size(); ++i) {
        const json& step = member(*document, stepKey(i));
        if (!step.is_object() || !wholeStepValues(step, kind.steps[i])) return std::nullopt;
        if (photoStep != 0 && photoStep != i + 1) continue;
        const json& photos = member(step, photoMember);
        if (!photos.is_array()) return std::nullopt;
        for (const auto& entry : photos)
            if (!wholePhotoEntry(entry, steps)) return std::nullopt;
    }
    // The parsed document is handed back, so the caller need not parse the text a second time.
    return document;
}

bool ChecklistCodec::wholePhotoEntry(const json& entry, const PhotoSteps& steps) {
    if (!entry.is_object()) return false;
    const json& image = member(entry, "image");
    // A missing, null or empty image means the photograph was already sent, and then only a link
    // that is not empty makes the entry usable. The type is tested first because get_ref throws on
    // another type.
    bool stored = image.is_null() || (image.is_string() && image.get_ref<const std::string&>().empty());
    if (stored) {
        const json& link = member(entry, "link");
        return link.is_string() && !link.get_ref<const std::string&>().empty();
    }
    if (!KeptPhotoBytes::wholeUnsentEntry(entry, "image")) return false;
    // Kinds that file by owning step find the record through the photograph itself, so its name
    // need not give a step.
    if (!steps.byName) return true;
    std::string step = ChunkedUpload::stepOfName(member(entry, "name").get<std::string>());
    size_t number = 0;
    // The whole text must be a number within the range: with steps 1 to 5, "3" passes, while "3a"
    // stops before the end, "9" lies outside, and a number too large for size_t sets the error.
    auto [end, failure] = std::from_chars(step.data(), step.data() + step.size(), number);
    return !step.empty() && failure == std::errc() && end == step.data() + step.size() && number >= steps.first &&
           number <= steps.last;
}

std::vector<std::shared_ptr<PhotoUpload>> ChecklistCodec::unsentPhotos(const ChecklistHolder& holder, int firstStep,
                                                                       int lastStep) const {
    std::vector<std::shared_ptr<PhotoUpload>> photos;
    // Limits outside the wizard are drawn in: 0 to 9 on five steps becomes 1 to 5, and a first
    // step beyond the last gives an empty list.
    for (int step = std::max(firstStep, 1); step <= std::min<int>(lastStep, static_cast<int>(holder.stepCount()));
         ++step) {
        // The pointers are shared, not copied, so the queue and the record hold the same
        // photograph and fileStoredPhoto() can find it again by identity.
        for (const auto& photo : holder.record(step)->urlImage())
            if (photo) photos.push_back(photo);
    }
    return photos;
}

void ChecklistCodec::queuePhotos(const ChecklistHolder& holder, std::vector<std::shared_ptr<PhotoUpload>>& queue) const {
    auto photos = unsentPhotos(holder, 1, static_cast<int>(holder.stepCount()));
    // Added behind what the queue already holds, in step order and without looking for duplicates,
    // so a second call would queue the same photographs twice.
    queue.insert(queue.end(), photos.begin(), photos.end());
}

bool ChecklistCodec::fileStoredPhoto(ChecklistHolder& holder, const std::string& step, const std::string& fileKey,
                                     const std::string& label, const std::shared_ptr<PhotoUpload>& photo) const {
    char* end = nullptr;
    long number = std::strtol(step.c_str(), &end, 10);
    auto record = step.empty() ? nullptr : holder.record(static_cast<int>(number));
    // Here the record still holding the photograph wins over the step text, which is dropped
    // entirely. If no record holds it, nothing is filed. The search ends at the first match.
    if (kind_.filesByOwningStep && photo) {
        record = nullptr;
        for (size_t i = 1; i <= holder.stepCount() && !record; ++i) {
            auto candidate = holder.record(static_cast<int>(i));
            const auto& unsent = candidate->urlImage();
            if (std::find(unsent.begin(), unsent.end(), photo) != unsent.end()) record = candidate;
        }
    }
    // Nothing has been changed up to here, so false leaves the holder as it was.
    if (!record) return false;
    // A slot holds one photograph: its new link takes the place of a link
    // filed for the slot before.
    if (kind_.filesByOwningStep && !label.empty()) {
        // Filing a new link labelled "A" drops an earlier "A" and leaves "B" alone. Bare links
        // carry no label and stay. An empty label skips this step, since it would otherwise remove
        // each unlabelled record.
        auto& stored = record->url();
        stored.erase(std::remove_if(stored.begin(), stored.end(),
                                    [&](const UploadedPhoto& entry) {
                                        auto result = std::get_if<std::shared_ptr<ImageResult>>(&entry);
                                        return result && *result && (*result)->imgLabel() == label;
                                    }),
                     stored.end());
    }
    record->url().push_back(ImageResult::parseDataWithImgLink(fileKey, label));
    auto& unsent = record->urlImage();
    // Completes the move from unsent to stored: without it the photograph would be kept and queued
    // again although its link is already filed. Compared by pointer, so an equal looking
    // photograph stays.
    unsent.erase(std::remove(unsent.begin(), unsent.end(), photo), unsent.end());
    return true;
}
