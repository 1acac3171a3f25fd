#include "foundation/photos/PhotoRecords.h"

#include <nlohmann/json.hpp>

#include "foundation/requests/NSDictionary.h"
#include "foundation/utilities/Crypto.h"
#include "platform/graphics/UIImage.h"

using nlohmann::json;

const std::vector<uint8_t>& PhotoUpload::dataImage() const {
    static const std::vector<uint8_t> none;
    return dataImage_ ? *dataImage_ : none;
}

void PhotoUpload::setDataImage(std::vector<uint8_t> bytes) {
    dataImage_ = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

NSData PhotoUpload::dataImageBytes() const { return NSData(dataImage_); }

std::shared_ptr<ImageResult> ImageResult::parseDataWithImgLink(const std::string& link, const std::string& label) {
    auto result = std::make_shared<ImageResult>();
    result->setImgLink(link);
    result->setImgLabel(label);
    return result;
}

std::shared_ptr<ImageInfoModel> ImageInfoModel::parseModel(const json& dictionary) {
    if (!dictionary.is_object()) return nullptr;
    auto model = std::make_shared<ImageInfoModel>();
    auto read = [&](const char* key, void (ImageInfoModel::*setter)(std::string)) {
        NSDictionary::isHasKey(dictionary, key,
                               [&](const json&) { (model.get()->*setter)(NSDictionary::tvl_stringForKey(dictionary, key)); });
    };
    read("name", &ImageInfoModel::setName);
    read("label", &ImageInfoModel::setLabel);
    read("link", &ImageInfoModel::setLink);
    read("imgLinkDownload", &ImageInfoModel::setImgLinkDownload);
    read("description", &ImageInfoModel::setDescription);
    return model;
}

std::vector<std::pair<std::string, PropertyValue>> ImageInfoModel::declaredProperties() const {
    return {
        {"name", PropertyValue::text(name())},
        {"label", PropertyValue::text(label())},
        {"link", PropertyValue::text(link())},
        {"imgLinkDownload", PropertyValue::text(imgLinkDownload())},
        {"description", PropertyValue::text(description())},
    };
}

std::shared_ptr<LinkImageModel> LinkImageModel::parseImageWith(const json& dictionary) {
    auto model = std::make_shared<LinkImageModel>();
    model->setLink(NSDictionary::tvl_stringForKey(dictionary, "link"));
    model->setTitle(NSDictionary::tvl_stringForKey(dictionary, "label"));
    return model;
}

std::shared_ptr<UpLoadImageModel> UpLoadImageModel::pasreDataWithDictionary(const json& dictionary) {
    auto model = std::make_shared<UpLoadImageModel>();
    model->setStatus(NSDictionary::tvl_stringForKey(dictionary, "Status"));
    model->setDescription(NSDictionary::tvl_stringForKey(dictionary, "Description"));
    model->setFunctionInfo(NSDictionary::tvl_stringForKey(dictionary, "FunctionInfo"));
    model->setAmount(NSDictionary::tvl_integerForKey(dictionary, "Amount"));
    model->setCode(NSDictionary::tvl_integerForKey(dictionary, "Code"));
    std::vector<dataUploadImage> files;
    if (dictionary.is_object() && dictionary.contains("Data")) {
        const json& data = dictionary["Data"];
        auto readFile = [&](const json& element) {
            if (!element.is_object()) return;
            dataUploadImage file;
            file.setId(NSDictionary::tvl_integerForKey(element, "Id"));
            file.setLinkId(NSDictionary::tvl_integerForKey(element, "LinkId"));
            file.setSource(NSDictionary::tvl_integerForKey(element, "Source"));
            file.setObjId(NSDictionary::tvl_integerForKey(element, "ObjId"));
            file.setPath(NSDictionary::tvl_stringForKey(element, "Path"));
            files.push_back(std::move(file));
        };
        if (data.is_array()) {
            for (const auto& element : data) readFile(element);
        } else {
            readFile(data);
        }
    }
    model->setData(std::move(files));
    return model;
}

// ==== Kept photographs ==========================================================

bool KeptPhotoBytes::wholeJpeg(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 && JpegMarkers::startsAtImageStart(bytes) && JpegMarkers::endsAtImageEnd(bytes);
}

bool KeptPhotoBytes::wholeJpegText(const json& value) {
    if (!value.is_string()) return false;
    auto bytes = Crypto::base64Decode(value.get<std::string>());
    return bytes && wholeJpeg(*bytes);
}

bool KeptPhotoBytes::wholeUnsentEntry(const json& entry, const char* bytesKey) {
    if (!entry.is_object()) return false;
    auto name = entry.find("name");
    auto bytes = entry.find(bytesKey);
    return name != entry.end() && name->is_string() && !name->get_ref<const std::string&>().empty() &&
           bytes != entry.end() && wholeJpegText(*bytes);
}
