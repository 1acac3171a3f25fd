// The benchmark's sample inputs, made here so that every run measures the
// same bytes: a camera picture and an answer of the main web service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// A camera picture of width × height pixels as a phone writes it: JPEG at
// quality 92 with 4:2:0 chroma and the EXIF block (capture date,
// orientation 1), of the photo tests' scene (tests/support/ScenePicture.h),
// which compresses and decodes as a photograph does, not as a flat test card.
std::vector<uint8_t> cameraJpeg(int width, int height);

// An answer of the main web service listing `count` network objects in its
// envelope, as the object list operations receive it.
std::string objectListAnswer(int count);

// The three big answers of a hostile service, each under the 64 MiB cap: the
// object-search type-ahead's 1.94 million names (≈ 54 MB), the checklist
// hub's list of 135,125 checklists (≈ 53 MB) and a map radius search's
// 351,871 objects.
std::string nameListAnswer(int count);
std::string checklistListAnswer(int count);

void writeFile(const std::string& path, const std::string& bytes);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::string& path);

}  // namespace bench
