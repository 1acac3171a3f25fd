// The one rule by which kept work remembers the photographs an upload has
// stored, whatever its kind (a checklist run, a TD task, a cabinet's or a
// closure's checklist, a cable or manhole point, an acceptance).
//
// As each photograph is stored, its link (the slot it fills in the copy, its
// file name, the file key and label the service gave it) is filed beside
// the kept row: one small write, the kept document left as it is. When the
// copy is read for the next try, the links are merged into it: each files
// one photograph the copy still has to send, which then is not sent again.
//
// What the store gives back is checked as the kept document is: a link
// whose key or label is not UTF-8 text, whose key is empty, or whose slot or
// photograph the copy does not have files nothing, and the photograph it
// names is sent again. Nothing is dropped and nothing reaches an upload body
// that could not be written.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace KeptPhotoLinks {

// A kept row: its entity in the offline store and its row id.
struct KeptRow {
    std::string entity;
    int64_t rowId = 0;
};

// One photograph a copy read for a try still has to send.
struct Unsent {
    // Its slot in the copy (the kind says what names one); nothing: any
    // link of its name may file it.
    std::optional<std::string> slot;
    std::string name;
    // The label its link must carry (a kind whose slots are named by their
    // labels); nothing: any label.
    std::optional<std::string> label;
    // Files the photograph as stored with that key and label.
    std::function<void(const std::string& fileKey, const std::string& label)> file;
};

// Files a stored photograph's link beside the kept row, at once. False when
// the row is gone or the store refused it (the next try then sends the
// photograph again).
bool file(const KeptRow& row, const std::string& slot, const std::string& name, const std::string& fileKey,
          const std::string& label);

// Reads the links filed beside the row and files each that is well formed
// and names a photograph of `unsent` (its slot and name, its label when the
// kind names one), the first of that name not filed yet: two of one name
// are filed in the order they were stored, which is the copy's order. False,
// filing nothing, when the store cannot be read.
bool merge(const KeptRow& row, const std::vector<Unsent>& unsent);

// Whether a text is UTF-8 that an upload body can carry.
bool isText(const std::string& text);

}  // namespace KeptPhotoLinks
