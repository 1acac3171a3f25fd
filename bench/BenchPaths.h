// The measured paths. Each runs in its own process (its peak memory is that
// process's), first once to warm up, then `runs` times, and gives one sample
// in seconds per run.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Work {
    // The folder holding the sample inputs (camera.jpg, answer.json).
    std::string folder;
    int runs = 1;
};

using Samples = std::vector<double>;

// Seconds on the monotonic clock.
double now();
// Throws with `what` when the condition fails: the row reports the failure.
void check(bool condition, const char* what);
// One warm-up run, then `runs` timed ones; `prepare` runs untimed before each.
Samples measure(const Work& work, const std::function<void()>& run, const std::function<void()>& prepare = {});

// (a) The camera picture's file to the 512 × 512 stamped photo as JPEG:
// decode, scale, caption, encode.
Samples stampPhoto(const Work& work);
// (b) The camera as the simulated device runs it: the picture supplied, the
// shot taken (EXIF written and read, decode, metadata, edited square) and
// handed to a delegate that stamps it and encodes the JPEG.
Samples cameraPath(const Work& work);
// (d) One GET through the request layer on a reused connection to a local
// server, a small answer sent as it is; the baseline sends the same request
// with one libcurl easy handle reused for every request. The compressed
// pair: the same answer gzip-compressed by the server.
Samples requestThroughRequestLayer(const Work& work);
Samples requestRawCurl(const Work& work);
Samples requestCompressedThroughRequestLayer(const Work& work);
Samples requestCompressedRawCurl(const Work& work);
// The same GET answered with 1 MiB as it is.
Samples requestBigThroughRequestLayer(const Work& work);
Samples requestBigRawCurl(const Work& work);
// (k) Typing a text one character at a time into a text field, a text view
// and a search bar, then deleting it one character at a time.
Samples typingTextField(const Work& work, size_t characters);
Samples typingTextView(const Work& work, size_t characters);
Samples typingSearchBar(const Work& work, size_t characters);
// (e) reloadData of a table whose every row is on screen and has its cell
// (a table as tall as its rows), 32,768 and 8,192 rows.
Samples reloadLargeTable(const Work& work);
Samples reloadSmallTable(const Work& work);
// The baseline of (h)–(j) (BenchScreens.h): the same bytes parsed with
// nlohmann::json.
Samples plainParseOf(const Work& work, const std::string& file);
// Shows `count` texts in a table of a phone screen's height and reaches its
// first and its last row; throws when either is not shown.
void showAndReachEnds(const std::function<std::string(size_t)>& text, size_t count);

}  // namespace bench
