// The photo album of a phone too full to take another picture: while it
// lives, the album's picture folder gives way to a file, so every picture
// written to the album is refused as a full disk refuses it; the folder
// comes back as it was (without the pictures it held) when it goes.
#pragma once

#include <filesystem>
#include <fstream>

#include "platform/core/Foundation.h"

namespace testenv {

class FullAlbum {
public:
    FullAlbum() {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_.parent_path());
        std::ofstream(folder_.string()) << "no room";
    }
    ~FullAlbum() {
        std::error_code ignored;
        std::filesystem::remove(folder_, ignored);
    }
    FullAlbum(const FullAlbum&) = delete;
    FullAlbum& operator=(const FullAlbum&) = delete;

private:
    std::filesystem::path folder_ = std::filesystem::path(DevicePaths::dataRoot()) / "Media" / "DCIM";
};

}  // namespace testenv
