#include "foundation/store/KeptPhotoLinks.h"

#include <nlohmann/json.hpp>

#include "foundation/store/CoreDataHandler.h"

bool KeptPhotoLinks::isText(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

bool KeptPhotoLinks::file(const KeptRow& row, const std::string& slot, const std::string& name,
                          const std::string& fileKey, const std::string& label) {
    auto store = CoreDataHandler::getInstance();
    return store && store->insertStoredPhotoLink(row.entity, row.rowId, slot, name, fileKey, label);
}

bool KeptPhotoLinks::merge(const KeptRow& row, const std::vector<Unsent>& unsent) {
    auto store = CoreDataHandler::getInstance();
    auto links = store ? store->getStoredPhotoLinks(row.entity, row.rowId) : std::nullopt;
    if (!links) return false;
    std::vector<bool> filed(unsent.size(), false);
    for (const auto& link : *links) {
        // A link the application never writes (a disk fault, an older
        // writer) is no stored photograph: the one it names goes again.
        if (link.fileKey().empty() || !isText(link.fileKey()) || !isText(link.label())) continue;
        for (size_t i = 0; i < unsent.size(); ++i) {
            const Unsent& photo = unsent[i];
            if (filed[i] || photo.name != link.name()) continue;
            if (photo.slot && *photo.slot != link.step()) continue;
            if (photo.label && *photo.label != link.label()) continue;
            filed[i] = true;
            if (photo.file) photo.file(link.fileKey(), link.label());
            break;
        }
    }
    return true;
}
