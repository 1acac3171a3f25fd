// The photo slots of the container steps, on the shared grid
// (PhotoSlotGrid): how a placed photograph is named, and how the stored
// photographs of a step are shown from the API gateway.
//
// Name: "TavelinBTContainerIOS" followed by the checklist's name, "_", its
// id, "_", the step number (the step's title without "Bước bảo trì "), "_"
// and "IMG<yyyyMMddHHmmssSSS>.JPG" with the local moment of placing.
//
// Thumbnails: one gateway token per screen opening, asked when the first
// stored photograph is shown (its double quotes removed); each download is
// the gateway's "int-download/api/Map/File/GetIMG/?filename=<link>
// &_Width=200&_Height=200" with the header "Authorization: Bearer <token>"
// on that request only. A failed token or download leaves the slot empty.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "checklists/hub/PhotoSlotGrid.h"

class ContainerProxy;

namespace ContainerPhotoSlots {
inline constexpr const char* kNamePrefix = "TavelinBTContainerIOS";
inline constexpr const char* kThumbnailPath = "int-download/api/Map/File/GetIMG/?filename=";

std::string photoName(const std::string& checkListName, const std::string& checkListId, const std::string& stepTitle,
                      std::chrono::system_clock::time_point when);
// The thumbnail address of a stored photograph's link or name.
std::string thumbnailAddress(const std::string& link);
// The grid's strategies for a step: names from the state and the step's
// title, stamps with the checklist's name and the position text, stored
// photographs from the gateway.
PhotoSlotGrid::Strategies strategies(const std::shared_ptr<ContainerProxy>& state,
                                     std::function<std::string()> stepTitle,
                                     std::function<std::string()> location);
}  // namespace ContainerPhotoSlots
