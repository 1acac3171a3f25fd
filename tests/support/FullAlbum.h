// The photo album of a phone too full to take another picture: while it
// lives, the album's picture folder gives way to a file, so every picture
// written to the album is refused as a full disk refuses it; the folder
// comes back as it was (without the pictures it held) when it goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "checklists/hub/PhotoSlotGrid.h"
#include "platform/core/Foundation.h"
#include "platform/media/ImagePicker.h"
#include "tests/support/TestEnvironment.h"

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

// The camera, open on slot `slot` of `grid`, takes the photograph `jpeg`
// while the album is full: the photograph is in its slot all the same.
inline void takeIntoItsSlot(const PhotoSlotGrid& grid, size_t slot, const std::vector<uint8_t>& jpeg) {
    ASSERT_TRUE(ImagePickerSimulator::setNextImageData(jpeg));
    ASSERT_TRUE(ImagePickerSimulator::pickSuppliedImage());
    pumpUntil([&] { return grid.isFilled(slot); });
    settle();
    EXPECT_TRUE(grid.isFilled(slot)) << "the photograph taken is in its slot";
}

}  // namespace testenv
