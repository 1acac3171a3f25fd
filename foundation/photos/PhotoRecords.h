// Photograph records: photographs waiting for upload, uploaded photographs of
// documents, photo entries of server-defined checklists, titled photo links,
// and the answer of the gateway's file upload.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/store/PropertyList.h"
#include "platform/core/NSData.h"
#include "foundation/records/RecordProperty.h"

class UIImage;

// One photograph waiting for upload. A new one has every field unset; its
// creator sets what it needs.
class PhotoUpload {
public:
    RECORD_PROPERTY(std::string, path, setPath)    // the file address as text (or the name, for a device copy)
    RECORD_PROPERTY(std::string, url, setUrl)      // the photograph's file address
    RECORD_PROPERTY(std::string, name, setName)    // upload file name; its third "_" field is the step number
    RECORD_PROPERTY(std::string, label, setLabel)  // slot or criterion label, reported back after upload
    RECORD_PROPERTY(uint64_t, size, setSize)       // byte count
    RECORD_PROPERTY(std::shared_ptr<UIImage>, image, setImage)      // the picture; may be empty
    RECORD_PROPERTY(int64_t, index, setIndex)      // position, set by the outside-plant pipeline
    RECORD_PROPERTY(std::any, model, setModel)     // the owning object, set by the outside-plant pipeline

public:
    // The bytes sent (empty when unset).
    const std::vector<uint8_t>& dataImage() const;
    // New bytes replace the old ones as a whole; the old ones are never
    // changed in place, so whoever was handed them (dataImageBytes) keeps
    // them as they were.
    void setDataImage(std::vector<uint8_t> bytes);
    // The same bytes as platform bytes, shared rather than copied: a chunk
    // cut from them (subdataWithRange) keeps them alive for its request's
    // whole life, whatever becomes of this record.
    NSData dataImageBytes() const;

private:
    std::shared_ptr<const std::vector<uint8_t>> dataImage_;
};

// One uploaded photograph of a document.
class ImageResult {
public:
    RECORD_PROPERTY(std::string, imgLink, setImgLink)  // file key or id, or a full link when it contains "/"
    RECORD_PROPERTY(std::string, imgLabel, setImgLabel)                // slot label key, e.g. "image1"
    RECORD_PROPERTY(std::string, imgLinkDownload, setImgLinkDownload)  // download address once resolved
    RECORD_PROPERTY(std::shared_ptr<UIImage>, image, setImage)         // set after a download or on display

    // A new record with the two texts.
    static std::shared_ptr<ImageResult> parseDataWithImgLink(const std::string& link, const std::string& label);
};

// One photo entry of a criterion of a server-defined checklist; all text,
// empty after making. Written into documents by its property table.
class ImageInfoModel : public PropertyListObject {
public:
    // The description that marks an entry whose photograph is not uploaded
    // yet (its bytes are then in imgLinkDownload as Base64).
    static constexpr const char* kNotUploadedDescription = "PhotoUpload";

    RECORD_PROPERTY(std::string, name, setName)
    RECORD_PROPERTY(std::string, label, setLabel)
    RECORD_PROPERTY(std::string, link, setLink)
    RECORD_PROPERTY(std::string, imgLinkDownload, setImgLinkDownload)
    RECORD_PROPERTY(std::string, description, setDescription)

    // A new entry filled from "name", "label", "link", "imgLinkDownload" and
    // "description" where present (texts, numbers as their text, JSON null
    // as ""); nothing when the value is missing, null or not a dictionary.
    static std::shared_ptr<ImageInfoModel> parseModel(const nlohmann::json& dictionary);

    std::vector<std::pair<std::string, PropertyValue>> declaredProperties() const override;
};

// A titled photo link.
class LinkImageModel {
public:
    RECORD_PROPERTY(std::string, title, setTitle)                  // the label
    RECORD_PROPERTY(std::string, link, setLink)                    // file key, or empty
    RECORD_PROPERTY(std::string, link_download, setLink_download)  // download address once resolved

    // A new one with link = "link" and title = "label", texts as they are
    // (numbers as their text; missing or null as "").
    static std::shared_ptr<LinkImageModel> parseImageWith(const nlohmann::json& dictionary);
};

// One stored file of the gateway's upload answer.
class dataUploadImage {
public:
    RECORD_PROPERTY(int64_t, Id, setId)
    RECORD_PROPERTY(int64_t, LinkId, setLinkId)
    RECORD_PROPERTY(int64_t, Source, setSource)
    RECORD_PROPERTY(int64_t, ObjId, setObjId)
    RECORD_PROPERTY(std::string, Path, setPath)
};

// The answer of the gateway's file upload and link update.
class UpLoadImageModel {
public:
    RECORD_PROPERTY(std::string, Status, setStatus)
    RECORD_PROPERTY(std::string, Description, setDescription)
    RECORD_PROPERTY(std::string, FunctionInfo, setFunctionInfo)
    RECORD_PROPERTY(int64_t, Amount, setAmount)
    RECORD_PROPERTY(int64_t, Code, setCode)
    // Every element of the answer's "Data" list, in order.
    RECORD_PROPERTY(std::vector<dataUploadImage>, Data, setData)

    // Texts by NSDictionary::tvl_stringForKey, integers by
    // tvl_integerForKey; "Data" a list of objects (one element per stored
    // file; a single object is read as a list of one). No dictionary gives a
    // record with empty texts, zeros and no data.
    static std::shared_ptr<UpLoadImageModel> pasreDataWithDictionary(const nlohmann::json& dictionary);
};

// The bytes of a photograph kept on the device for a later upload. Every kind
// of kept work asks the same of them before it sends anything: a cut-off or
// unreadable photograph would be uploaded as a fragment, or fail the photo
// pass for good.
namespace KeptPhotoBytes {
// A whole JPEG: from its start marker (FF D8) to its end marker (FF D9).
bool wholeJpeg(const std::vector<uint8_t>& bytes);
// A text of Base64 whose bytes are a whole JPEG (an empty text, another
// value than a text, or text that is no Base64 is not).
bool wholeJpegText(const nlohmann::json& value);
// A kept photo entry still to send, as every kind files one: an object with
// its name (a text, not empty) and its bytes under `bytesKey`, a whole JPEG
// as Base64.
bool wholeUnsentEntry(const nlohmann::json& entry, const char* bytesKey);
}  // namespace KeptPhotoBytes
