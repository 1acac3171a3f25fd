// The label: the QR image of a code and the drawing of the 75 × 35 page.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/CaptureSession.h"
#include "qr_labels/QRCodeViewController.h"
#include "tests/support/PdfText.h"

namespace {

// Checks a printed label in stages: the text and rectangles computed for it, the QR image read
// back as a scanner would, and the PDF made from both. The layout test works on a table of
// LabelCase rows and needs no drawing. The PDF tests pass an image from
// generateFromCodeToQRCodeImage to createPDFData and then examine the bytes, the copy kept on disk
// and the lines of text shown.
struct LabelCase {
    std::string code, start, end;
    std::string codeText;
    double codeHeight;
    std::string namesText;
    double namesWidth;
    bool namesCentred;
};

}  // namespace

TEST(QRCodeLabelTest, CodesAndNamesAreCutSplitAndPlaced) {
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    // The joining "_" is where the names split: start, line break, end.
    const std::string start14(14, 'S'), start15(15, 'S'), end12(12, 'E');
    // A code is cut to 16 characters first and then split at its first "." or "_".
    // "ABCD.EFGHIJKLMNOPQ_R" keeps 4 + 1 + 11 characters, while in "ABCDEFGHIJKLMNOPQ_R" the
    // separator lies beyond the cut and no break appears. The height follows the uncut length: 20
    // and 25 letters print the same 16 but get heights of 20 and 30.
    const LabelCase cases[] = {
        {"HCM.P001_A", "", "", "HCM\nP001_A", 10, "\n", 45, true},
        {"AB_CD.EF", "", "", "AB\nCD.EF", 10, "\n", 45, true},
        {twenty, "", "", "ABCDEFGHIJKLMNOP", 20, "\n", 45, true},
        {"ABCDEFGHIJKLMNOP", "", "", "ABCDEFGHIJKLMNOP", 20, "\n", 45, true},
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", "", "", "ABCDEFGHIJKLMNOP", 30, "\n", 45, true},
        {"ABCD.EFGHIJKLMNOPQ_R", "", "", "ABCD\nEFGHIJKLMNO", 20, "\n", 45, true},
        {"ABCDEFGHIJKLMNOPQ_R", "", "", "ABCDEFGHIJKLMNOP", 20, "\n", 45, true},
        {"X", "TD1_A", "TD2", "X", 10, "TD1\nA_TD2", 45, true},
        // 14 + 1 + 12 = 27 characters: centred, 45 wide; 28: left, 50 wide.
        {"X", start14, end12, "X", 10, start14 + "\n" + end12, 45, true},
        {"X", start15, end12, "X", 10, start15 + "\n" + end12, 50, false},
    };
    for (const auto& c : cases) {
        auto layout = QRCodeViewController::labelLayout(c.code, c.start, c.end);
        EXPECT_EQ(layout.code.text, c.codeText) << c.code;
        // The text starts where the 30-wide QR square ends, and 30 + 45 fills the page width of
        // 75.
        EXPECT_EQ(layout.code.rect.origin.x, 30);
        EXPECT_EQ(layout.code.rect.origin.y, 2);
        EXPECT_EQ(layout.code.rect.size.width, 45);
        EXPECT_EQ(layout.code.rect.size.height, c.codeHeight) << c.code;
        EXPECT_EQ(layout.code.font, "HelveticaNeue-Bold");
        EXPECT_EQ(layout.code.size, 6);
        EXPECT_EQ(layout.names.text, c.namesText) << c.start;
        EXPECT_EQ(layout.names.rect.size.width, c.namesWidth) << c.start;
        EXPECT_EQ(layout.names.rect.origin.y, 21);
        EXPECT_EQ(layout.names.rect.size.height, 150);
        EXPECT_EQ(layout.names.centred, c.namesCentred) << c.start;
        EXPECT_EQ(layout.names.font, "Arial");
        EXPECT_EQ(layout.qrRect.size.width, 30);
    }
}

TEST(QRCodeLabelTest, TheQRImageCarriesCodeCableTypeAndKind) {
    QRCodeRecord record;
    record.setQrCode_code("X");
    record.setQrCode_cabType("2");
    record.setQrCode_type("object");
    EXPECT_EQ(record.qrText(), "X@2@object");
    auto image = QRCodeViewController::generateFromCodeToQRCodeImage(record.qrText());
    ASSERT_TRUE(image);
    // One pixel per module: version 1 is 21 modules wide.
    EXPECT_EQ(image->pixelWidth(), 21);
    // A reader needs a quiet zone: read the modules drawn on a white margin.
    constexpr int kScale = 4, kMargin = 4;
    // (21 + 2 × 4) × 4 = 116 pixels a side.
    int side = (21 + 2 * kMargin) * kScale;
    std::vector<uint8_t> rgba(static_cast<size_t>(side * side * 4), 255);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Maps a pixel back to its module: x = 16 gives module 0, x = 99 gives 20, and x = 100
            // gives 21, which is margin again.
            int mx = x / kScale - kMargin, my = y / kScale - kMargin;
            // The bounds are tested before pixelAt, so margin pixels never reach it. Margin and
            // light modules keep the white they were filled with.
            if (mx < 0 || my < 0 || mx >= 21 || my >= 21 || image->pixelAt(mx, my).red > 128) continue;
            uint8_t* p = &rgba[static_cast<size_t>((y * side + x) * 4)];
            // Blackens red, green and blue; the alpha byte stays at 255.
            p[0] = p[1] = p[2] = 0;
        }
    auto codes = CaptureSimulator::readCodes(*UIImage::imageWithRGBA(side, side, rgba));
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0]->stringValue(), "X@2@object");
}

TEST(QRCodeLabelTest, ACodeOutsideLatin1HasNoImage) {
    // "ơ" is U+01A1 and has no Latin-1 byte, while "é" is U+00E9 and has one. The failure shows as
    // a null image, which callers must test for.
    EXPECT_FALSE(QRCodeViewController::generateFromCodeToQRCodeImage("Cơ1@2@object"));
    EXPECT_TRUE(QRCodeViewController::generateFromCodeToQRCodeImage("Café@2@object"));
}

TEST(QRCodeLabelTest, TheLabelIsOnePdfPageOf75By35Points) {
    auto image = QRCodeViewController::generateFromCodeToQRCodeImage("HCM.P001_A@2@object");
    auto bytes = QRCodeViewController::createPDFData("HCM.P001_A", image, "TD1", "TD2");
    ASSERT_FALSE(bytes.empty());
    std::string pdf(bytes.begin(), bytes.end());
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 75 35 ]"), std::string::npos);
    // createPDFData also writes the label to the documents directory. The file is read in binary
    // so that the comparison is byte for byte.
    std::ifstream kept(DevicePaths::documentsDirectory() + "/mypdf.pdf", std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file, pdf);
}

// What the printer gets, read back from the label file: the split code on two
// lines, then the names on two lines.
TEST(QRCodeLabelTest, TheLabelPrintsBothLinesOfASplitCodeAndOfTheNames) {
    struct Case {
        std::string code, start, end;
        std::vector<std::string> lines;
    } cases[] = {
        {"HCM.P001_A", "TD1", "TD2", {"HCM", "P001_A", "TD1", "TD2"}},
        {"AB_CD.EF", "TD1_A", "TD2", {"AB", "CD.EF", "TD1", "A_TD2"}},
        {"X", "", "", {"X"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto image = QRCodeViewController::generateFromCodeToQRCodeImage(c.code + "@2@object");
        auto bytes = QRCodeViewController::createPDFData(c.code, image, c.start, c.end);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(PdfText::shownLines(bytes), c.lines);
    }
    // A long code keeps its first 16 characters, all of them printed.
    auto bytes = QRCodeViewController::createPDFData("ABCDEFGHIJKLMNOPQRSTUVWXY", nullptr, "", "");
    std::string printed;
    // Joined without separators, so the check holds wherever the text wraps in its narrow
    // rectangle.
    for (const auto& line : PdfText::shownLines(bytes)) printed += line;
    EXPECT_EQ(printed, "ABCDEFGHIJKLMNOP");
}
