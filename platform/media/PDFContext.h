// PDF drawing on cairo: a context opened on a file, pages of a given size in
// points (origin top-left, y downwards), text drawn into a rectangle with a
// font, word wrapping and an alignment, and images scaled into rectangles.
// Everything is drawn in black. What a page draws beyond its edge is cut off.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/UIColor.h"

class UIImage;


class PDFContext {
public:
    // Opens the file for writing; isOpen() says whether that worked.
    explicit PDFContext(const std::string& path);
    ~PDFContext();
    PDFContext(const PDFContext&) = delete;
    PDFContext& operator=(const PDFContext&) = delete;

    bool isOpen() const;
    void beginPage(CGSize size);
    // The text broken at word boundaries (a word too long for a line is
    // broken where it must be; "\n" always breaks) and drawn line by line
    // from the rectangle's top. A line that starts above the rectangle's
    // bottom is drawn whole (it may reach below it); the lines starting at
    // or below the bottom are not drawn.
    void drawText(const std::string& text, CGRect rect, const std::string& fontName, double pointSize,
                  NSTextAlignment alignment);
    void drawImage(const std::shared_ptr<UIImage>& image, CGRect rect);
    // Ends the page and the document; false when the file was not written.
    bool close();

    // The lines the text engine makes of a text in a width (for checks).
    static std::vector<std::string> wrapLines(const std::string& text, double width, const std::string& fontName,
                                              double pointSize);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
