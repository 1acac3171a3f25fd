// Reads back the text a PDF page shows, as a reader would extract it: the
// page's content streams (inflated when compressed) are walked for their
// text operators, and each shown string is decoded through its font's
// ToUnicode map. Enough for the files the platform's PDF context writes; not
// a general PDF reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PdfText {

// One string shown by a text operator: its text (UTF-8) and where the text
// matrix put it (x and y as the content stream's coordinates give them).
struct Run {
    std::string text;
    double x = 0;
    double y = 0;
};

// The runs of every page, in the order the content streams show them.
std::vector<Run> shownRuns(const std::vector<uint8_t>& pdf);

// The lines shown, in order: consecutive runs on the same baseline (a line
// whose characters need more than one font is shown in several runs) are
// joined into one.
std::vector<std::string> shownLines(const std::vector<uint8_t>& pdf);

}  // namespace PdfText
