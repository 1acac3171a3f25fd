/*
 * Tests decoding, encoding, scaling, tinting, drawing and naming of pictures, mostly by building a
 * small image from a colour function, sending it through one operation and sampling pixels of the
 * result. Sample points lie away from colour borders, and a per-channel tolerance absorbs JPEG
 * loss and resampling. Registered names and asset folders are static state, so the fixture clears
 * them around each test. The JPEG decode counter is shared as well, so tests compare it with a
 * value taken beforehand. Random input comes from fixed seeds, which makes a failure repeatable.
 */
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "platform/graphics/UIImage.h"
#include "tests/support/PictureSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A bitmap of `w` × `h` pixels whose colour each pixel gets from `color(x, y)`.
template <class F>
std::shared_ptr<UIImage> makeImage(int w, int h, F color, double scale = 1.0) {
    // Pixels go in row by row, four bytes each, so pixel (x, y) starts at byte 4 * (y * w + x). In
    // an image 10 wide, (3, 2) starts at byte 92.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            ImagePixel p = color(x, y);
            rgba.insert(rgba.end(), {p.red, p.green, p.blue, p.alpha});
        }
    return UIImage::imageWithRGBA(w, h, rgba, scale);
}

constexpr ImagePixel kRed{255, 0, 0, 255};
constexpr ImagePixel kGreen{0, 255, 0, 255};
constexpr ImagePixel kBlue{0, 0, 255, 255};

::testing::AssertionResult near(ImagePixel actual, ImagePixel expected, int tolerance) {
    // The parameters are int so that a difference may go below zero before abs: 0 against 255
    // gives 255, where byte arithmetic would wrap to 1.
    auto d = [](int a, int b) { return std::abs(a - b); };
    // The tolerance holds for each channel on its own, alpha included; the differences are not
    // added up.
    if (d(actual.red, expected.red) <= tolerance && d(actual.green, expected.green) <= tolerance &&
        d(actual.blue, expected.blue) <= tolerance && d(actual.alpha, expected.alpha) <= tolerance)
        return ::testing::AssertionSuccess();
    // The casts to int make the stream print numbers; a byte would come out as a character.
    return ::testing::AssertionFailure() << "pixel (" << int(actual.red) << ", " << int(actual.green) << ", "
                                         << int(actual.blue) << ", " << int(actual.alpha) << "), expected ("
                                         << int(expected.red) << ", " << int(expected.green) << ", "
                                         << int(expected.blue) << ", " << int(expected.alpha) << ")";
}

// Red and green above, blue and white below. The halves use integer division, so with an odd size
// the right and lower parts are one pixel larger: 33 × 17 splits into 16 and 17 columns, 8 and 9
// rows.
std::shared_ptr<UIImage> quadrants(int w, int h) {
    return makeImage(w, h, [w, h](int x, int y) {
        if (y < h / 2) return x < w / 2 ? kRed : kGreen;
        return x < w / 2 ? kBlue : ImagePixel{255, 255, 255, 255};
    });
}

// The parent folders are made first because an ofstream creates a file but no missing directory.
void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Names and asset folders outlive a single test, so they are reset on both sides: before, against
// leftovers from elsewhere in the process, and after, so that nothing set here reaches later
// tests.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { UIImage::resetNamedImages(); }
    void TearDown() override {
        UIImage::resetNamedImages();
        UIImage::setAssetDirectories({});
    }
};

}  // namespace

TEST_F(ImageTest, JpegRoundTripKeepsSizeAndColours) {
    struct Case {
        int width, height;
        double quality;
    };
    // 33 × 17 is no multiple of the 8-pixel JPEG block, so the padding of the last blocks must not
    // show up in the decoded size. Quality 0.0 checks that the lowest setting still gives a
    // decodable file.
    for (Case c : {Case{64, 48, 0.9}, Case{512, 512, 0.7}, Case{33, 17, 1.0}, Case{40, 40, 0.0}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " q" + std::to_string(c.quality));
        auto image = quadrants(c.width, c.height);
        std::vector<uint8_t> jpeg = UIImageJPEGRepresentation(image, c.quality);
        // An ASSERT, not an EXPECT, because the next lines index into the bytes.
        ASSERT_GT(jpeg.size(), 100u);
        // FF D8 is the marker that starts a JPEG stream.
        EXPECT_EQ(jpeg[0], 0xFF);
        EXPECT_EQ(jpeg[1], 0xD8);
        auto decoded = UIImage::imageWithData(jpeg);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->pixelWidth(), c.width);
        EXPECT_EQ(decoded->pixelHeight(), c.height);
        EXPECT_EQ(decoded->name(), "");
        // Colours are compared from quality 0.7 up; below that only the size counts. The points
        // are the quadrant centres, for 64 × 48 (16, 12), (48, 12) and (16, 36), far from the
        // borders where JPEG smears colours.
        if (c.quality >= 0.7) {
            EXPECT_TRUE(near(decoded->pixelAt(c.width / 4, c.height / 4), kRed, 40));
            EXPECT_TRUE(near(decoded->pixelAt(3 * c.width / 4, c.height / 4), kGreen, 40));
            EXPECT_TRUE(near(decoded->pixelAt(c.width / 4, 3 * c.height / 4), kBlue, 40));
        }
    }
}

TEST_F(ImageTest, LowerJpegQualityGivesFewerBytes) {
    // Noise has detail at all frequencies, so the coarser quantisation of a low quality clearly
    // shortens the file; a flat picture could give nearly equal sizes.
    std::mt19937 rng(7);
    auto noisy = makeImage(128, 128, [&](int, int) {
        return ImagePixel{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
    });
    EXPECT_LT(UIImageJPEGRepresentation(noisy, 0.2).size(), UIImageJPEGRepresentation(noisy, 0.9).size());
}

TEST_F(ImageTest, PngRoundTripIsExactWithAlpha) {
    // The factors keep the colours within a byte: x * 12 reaches 240 and y * 19 reaches 228. Alpha
    // is either 0 or 255, with each third column, starting at x = 1, fully transparent.
    auto image = makeImage(21, 13, [](int x, int y) {
        return ImagePixel{uint8_t(x * 12), uint8_t(y * 19), 200, uint8_t(x % 3 == 0 ? 255 : (x % 3 == 1 ? 0 : 255))};
    });
    std::vector<uint8_t> png = UIImagePNGRepresentation(image);
    ASSERT_GT(png.size(), 8u);
    // Scale 2 halves the size in points and leaves the pixels alone: 21 × 13 pixels become 10.5 ×
    // 6.5 points.
    auto decoded = UIImage::imageWithData(png, 2.0);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 21);
    EXPECT_EQ(decoded->pixelHeight(), 13);
    EXPECT_DOUBLE_EQ(decoded->size().width, 10.5);
    EXPECT_DOUBLE_EQ(decoded->size().height, 6.5);
    // PNG is lossless, so the bytes must match exactly, with no tolerance.
    EXPECT_EQ(decoded->rgbaBytes(), image->rgbaBytes());
}

TEST_F(ImageTest, BadDataGivesNothing) {
    auto jpeg = UIImageJPEGRepresentation(quadrants(64, 64), 0.8);
    auto png = UIImagePNGRepresentation(quadrants(64, 64));
    std::mt19937 rng(11);
    std::vector<uint8_t> random(4096);
    for (auto& b : random) b = uint8_t(rng());
    // The plain random bytes may be turned away at the signature. The two variants with a genuine
    // start get past such a check and reach the parsing behind it.
    std::vector<uint8_t> randomAfterJpegMagic = random;
    randomAfterJpegMagic[0] = 0xFF;
    randomAfterJpegMagic[1] = 0xD8;
    randomAfterJpegMagic[2] = 0xFF;
    // The first 8 bytes of a PNG are its signature; the random bytes then stand where the first
    // chunk belongs.
    std::vector<uint8_t> randomAfterPngMagic(png.begin(), png.begin() + 8);
    randomAfterPngMagic.insert(randomAfterPngMagic.end(), random.begin(), random.end());

    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    // The cut files begin as valid ones, so a readable header is not enough to be accepted. The
    // JPEG short of 10 bytes also lacks its two-byte end marker.
    std::vector<Case> cases = {
        {"zero bytes", {}},
        {"random bytes", random},
        {"random bytes after the JPEG start marker", randomAfterJpegMagic},
        {"random bytes after the PNG signature", randomAfterPngMagic},
        {"JPEG cut in half", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
        {"JPEG without its last 10 bytes", std::vector<uint8_t>(jpeg.begin(), jpeg.end() - 10)},
        {"JPEG header only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
        {"PNG cut in half", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
    };
    // Decoding and reading metadata must agree: bytes that give no image give no metadata either.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(UIImage::imageWithData(c.data));
        EXPECT_FALSE(ImageMetadataIO::read(c.data));
    }
    EXPECT_TRUE(UIImageJPEGRepresentation(nullptr, 0.7).empty());
    EXPECT_TRUE(UIImagePNGRepresentation(nullptr).empty());
}

TEST_F(ImageTest, OversizedHeaderIsRefusedWithoutAllocating) {
    // A PNG whose header claims 100000 × 100000 pixels.
    auto png = UIImagePNGRepresentation(quadrants(4, 4));
    // The header chunk's data starts at byte 16, after the signature, the chunk length and the
    // chunk type: width in bytes 16 to 19, height in 20 to 23, high byte first. 00 01 86 A0 is
    // 100000. At four bytes a pixel such a picture would need 40 GB.
    png[16] = 0x00, png[17] = 0x01, png[18] = 0x86, png[19] = 0xA0;
    png[20] = 0x00, png[21] = 0x01, png[22] = 0x86, png[23] = 0xA0;
    EXPECT_FALSE(UIImage::imageWithData(png));
}

TEST_F(ImageTest, ScaleAndCropFillsWithTheLargerFactorAndCutsEvenly) {
    // Wide: red | green (middle half) | blue. Filling a square keeps the middle.
    auto wide = makeImage(200, 100, [](int x, int) { return x < 50 ? kRed : (x < 150 ? kGreen : kBlue); });
    // The factor is max(50/200, 50/100) = 0.5, which gives 100 × 50; 25 columns go on each side.
    // What stays is columns 50 to 149 of the source, exactly the green part.
    auto square = wide->scaledAndCroppedToSize(CGSizeMake(50, 50));
    ASSERT_TRUE(square);
    EXPECT_EQ(square->pixelWidth(), 50);
    EXPECT_EQ(square->pixelHeight(), 50);
    // Columns 0 and 49 are the outermost ones, so an uneven cut would let red or blue in there.
    for (int x : {0, 25, 49}) EXPECT_TRUE(near(square->pixelAt(x, 25), kGreen, 8)) << "x " << x;

    // Tall: red above, green middle half, blue below; filled into a wide box
    // at scale 2 (pixels double, points stay).
    auto tall = makeImage(40, 160, [](int, int y) { return y < 40 ? kRed : (y < 120 ? kGreen : kBlue); });
    auto box = tall->scaledAndCroppedToSize(CGSizeMake(80, 160), 2.0);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->pixelWidth(), 160);
    EXPECT_EQ(box->pixelHeight(), 320);
    EXPECT_DOUBLE_EQ(box->size().width, 80);
    // Factor max(80/40, 160/160) = 2: 80 × 320 points, 80 cut off above and below,
    // so the rows 40..119 of the source fill the box.
    EXPECT_TRUE(near(box->pixelAt(80, 2), kGreen, 8));
    // Row 317 is two rows from the lower edge, as row 2 is from the upper one, so the pair shows
    // that the cut is even.
    EXPECT_TRUE(near(box->pixelAt(80, 317), kGreen, 8));

    // A box of the same shape shows everything.
    auto same = wide->scaledAndCroppedToSize(CGSizeMake(100, 50));
    // At factor 0.5 nothing is cut: red fills columns 0 to 24 and blue 75 to 99.
    EXPECT_TRUE(near(same->pixelAt(5, 25), kRed, 8));
    EXPECT_TRUE(near(same->pixelAt(94, 25), kBlue, 8));

    // A target with no width gives a null image.
    EXPECT_FALSE(wide->scaledAndCroppedToSize(CGSizeMake(0, 10)));
}

TEST_F(ImageTest, ScaleToSizeAndToHeight) {
    auto image = quadrants(200, 100);
    // Unlike the crop above, this stretches each axis by its own factor: 200 × 100 to 512 × 512 is
    // 2.56 across and 5.12 down. The colour borders land at 256, so (100, 100) is red and (400,
    // 100) green.
    auto resized = image->scaledToSize(CGSizeMake(512, 512));
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->pixelWidth(), 512);
    EXPECT_EQ(resized->pixelHeight(), 512);
    EXPECT_TRUE(near(resized->pixelAt(100, 100), kRed, 8));
    EXPECT_TRUE(near(resized->pixelAt(400, 100), kGreen, 8));

    // The width follows from the shape: 200 * 30 / 100 = 60 points.
    auto icon = image->scaledToHeight(30);
    ASSERT_TRUE(icon);
    EXPECT_DOUBLE_EQ(icon->size().width, 60);
    EXPECT_DOUBLE_EQ(icon->size().height, 30);
    // The height is given in points, so scale 2 doubles the pixel rows to 60 while the size stays
    // 30.
    auto sharp = image->scaledToHeight(30, 2.0);
    EXPECT_EQ(sharp->pixelHeight(), 60);
    EXPECT_DOUBLE_EQ(sharp->size().height, 30);
    EXPECT_FALSE(image->scaledToHeight(0));
}

TEST_F(ImageTest, TintKeepsEveryPixelsAlphaAndReplacesItsColour) {
    // The four alphas cover fully clear, two partial steps and opaque; the source colours are far
    // from the tint, so a leftover would show.
    auto icon = makeImage(4, 1, [](int x, int) {
        static const uint8_t alphas[] = {0, 64, 128, 255};
        return ImagePixel{uint8_t(40 * x), 200, 17, alphas[x]};
    });
    auto red = icon->tintedWithColor(UIColor::redColor());
    ASSERT_TRUE(red);
    EXPECT_EQ(red->pixelWidth(), 4);
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        ImagePixel before = icon->pixelAt(x, 0), after = red->pixelAt(x, 0);
        EXPECT_EQ(after.alpha, before.alpha);
        // A fully transparent pixel has no visible colour, so only its alpha is checked.
        if (before.alpha > 0) {
            EXPECT_TRUE(near(after, ImagePixel{255, 0, 0, before.alpha}, 2));
        }
    }
}

TEST_F(ImageTest, TextIsDrawnInsideItsRectangleWithItsShadow) {
    // One pixel stands for one point here, which lets the pixel loop below compare its coordinates
    // directly with the rectangle and the measured size.
    ImageRenderer renderer(CGSizeMake(300, 120));
    ASSERT_TRUE(renderer.isValid());
    TextStyle style;
    style.font = UIFont::boldSystemFontOfSize(16);
    style.color = UIColor::whiteColor();
    style.shadow = ImageShadow{CGSizeMake(1, 1.5), 0, UIColor::darkGrayColor()};
    // The text has accented letters, which take several bytes in UTF-8, and a line break, so the
    // measured height must be two lines.
    const std::string text = "Trạm BTS 01\n(21.0285, 105.8542)";
    CGSize measured = ImageRenderer::measureText(text, style.font);
    EXPECT_GT(measured.width, 100);
    EXPECT_NEAR(measured.height, 2 * ImageRenderer::lineHeight(style.font), 0.01);
    renderer.drawText(text, CGRectMake(40, 30, 300, 120), style);
    auto image = renderer.image();
    ASSERT_TRUE(image);

    int white = 0, shadow = 0;
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x) {
            ImagePixel p = image->pixelAt(x, y);
            // The canvas starts out transparent, so any alpha above 0 marks a pixel that was drawn
            // on.
            if (p.alpha == 0) continue;
            // The shadow moves 1 right and 1.5 down, so the right and lower sides get 3 pixels to
            // spare for it and for soft edges. The left and upper sides get none.
            bool inside = x >= 40 && x <= 40 + measured.width + 3 && y >= 30 && y <= 30 + measured.height + 3;
            ASSERT_TRUE(inside) << "drawn pixel outside the text at " << x << "," << y;
            // Requiring alpha above 200 leaves out most of the half-covered edge pixels. White
            // text and dark grey shadow then separate by their red value, above 200 or below 120.
            if (p.red > 200 && p.alpha > 200) ++white;
            if (p.red < 120 && p.alpha > 200) ++shadow;
        }
    EXPECT_GT(white, 50);
    EXPECT_GT(shadow, 20);
}

TEST_F(ImageTest, TextOverAnImageAndWrappingAtTheRectangleWidth) {
    auto photo = makeImage(100, 100, [](int, int) { return kBlue; });
    TextStyle style;
    style.font = UIFont::systemFontOfSize(12);
    style.color = UIColor::whiteColor();
    auto stamped = photo->imageByDrawingText("Hi", CGRectMake(10, 80, 90, 20), style);
    ASSERT_TRUE(stamped);
    // Some pixel must have changed, while the point checked next, at row 20, lies far above the
    // text rectangle that starts at row 80 and must stay pure blue.
    EXPECT_NE(stamped->rgbaBytes(), photo->rgbaBytes());
    EXPECT_EQ(stamped->pixelAt(50, 20).blue, 255);
    EXPECT_EQ(stamped->pixelAt(50, 20).red, 0);

    UIFont font = UIFont::systemFontOfSize(14);
    CGSize one = ImageRenderer::measureText("alpha beta gamma delta", font);
    // Half the one-line width forces at least one break, so the height is two lines or more; 0.01
    // allows for rounding.
    CGSize wrapped = ImageRenderer::measureText("alpha beta gamma delta", font, one.width / 2);
    EXPECT_LE(wrapped.width, one.width / 2);
    EXPECT_GE(wrapped.height, 2 * one.height - 0.01);
    EXPECT_GT(ImageRenderer::measureText("WWWW", UIFont::boldSystemFontOfSize(16)).width,
              ImageRenderer::measureText("WWWW", UIFont::systemFontOfSize(16)).width);
    EXPECT_EQ(ImageRenderer::measureText("", font).width, 0);
}

TEST_F(ImageTest, ShapesFillWhereTheyShould) {
    // At scale 2 the drawing calls take points while the checks read pixels, so point (10, 10),
    // the centre of the disc, is pixel (20, 20).
    ImageRenderer renderer(CGSizeMake(40, 40), false, 2.0);
    renderer.fillEllipse(CGRectMake(0, 0, 20, 20), UIColor::redColor());
    renderer.fillRoundedRect(CGRectMake(20, 20, 20, 20), 8, UIColor::blueColor());
    renderer.drawLine(CGPointMake(0, 35), CGPointMake(15, 35), UIColor::greenColor(), 2);
    auto image = renderer.image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 80);
    // Zero tolerance works because these points lie well inside the shapes, where no edge
    // smoothing mixes colours.
    EXPECT_TRUE(near(image->pixelAt(20, 20), kRed, 0));     // centre of the disc
    EXPECT_EQ(image->pixelAt(1, 1).alpha, 0);                // outside the disc, in its box
    EXPECT_TRUE(near(image->pixelAt(60, 60), kBlue, 0));     // middle of the rounded rectangle
    // The middle of this pixel is at point (20.75, 20.75). The corner's circle has its centre at
    // (28, 28) and radius 8; the distance is about 10.3, so the pixel stays clear.
    EXPECT_EQ(image->pixelAt(41, 41).alpha, 0);              // its rounded corner
    // The line is 2 points thick around y = 35, so it covers points 34 to 36, which are pixel rows
    // 68 to 71.
    EXPECT_TRUE(near(image->pixelAt(10, 70), kGreen, 0));    // the line

    // An opaque canvas has full alpha before anything is drawn.
    ImageRenderer opaque(CGSizeMake(2, 2), true);
    EXPECT_EQ(opaque.image()->pixelAt(0, 0).alpha, 255);
    // A canvas with no area is invalid and its image is null, so callers can test either.
    ImageRenderer empty(CGSizeMake(0, 10));
    EXPECT_FALSE(empty.isValid());
    EXPECT_FALSE(empty.image());
}

TEST_F(ImageTest, BlurredShadowSpreadsBeyondTheShape) {
    ImageRenderer renderer(CGSizeMake(60, 60));
    // With no offset the shadow lies right behind the square, so whatever appears outside comes
    // from the blur alone.
    renderer.setShadow(ImageShadow{CGSizeMake(0, 0), 8, UIColor::blackColor()});
    renderer.fillRect(CGRectMake(20, 20, 20, 20), UIColor::whiteColor());
    auto image = renderer.image();
    // The shape is painted over its own shadow, so its inside stays pure white. The square covers
    // 20 to 39: column 17 is 3 pixels away, within the blur, and (2, 2) is 18 away on both axes.
    EXPECT_TRUE(near(image->pixelAt(30, 30), ImagePixel{255, 255, 255, 255}, 0));
    EXPECT_GT(image->pixelAt(17, 30).alpha, 0);   // soft edge outside the square
    EXPECT_EQ(image->pixelAt(2, 2).alpha, 0);     // far away: nothing
}

TEST_F(ImageTest, NamedImagesComeFromRegistrationsAndTheAssetsFolder) {
    // Checked before registering, so the later success must come from the registration.
    EXPECT_FALSE(UIImage::imageNamed("ic_user"));
    EXPECT_FALSE(UIImage::imageNamed(""));

    UIImage::registerNamedImage("ic_user", quadrants(30, 30));
    auto registered = UIImage::imageNamed("ic_user");
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->name(), "ic_user");

    std::filesystem::path assets = std::filesystem::path(testenv::dataRoot()) / "assets";
    // The file carries @2x but is asked for without it. The suffix sets the scale, so 34 pixels
    // become 17 points, and the image's name leaves it out.
    writeFile(assets / "ic_PON@2x.png", UIImagePNGRepresentation(quadrants(34, 34)));
    writeFile(assets / "error.jpeg", UIImageJPEGRepresentation(quadrants(20, 10), 0.8));
    // A file that exists under the right name but does not decode must give null, like a missing
    // one.
    writeFile(assets / "broken.png", {1, 2, 3});
    UIImage::setAssetDirectories({assets.string()});

    auto pon = UIImage::imageNamed("ic_PON");
    ASSERT_TRUE(pon);
    EXPECT_DOUBLE_EQ(pon->scale(), 2.0);
    EXPECT_DOUBLE_EQ(pon->size().width, 17);
    EXPECT_EQ(pon->name(), "ic_PON");
    // This compares the pointers, not the pixels: both calls must return the same object.
    EXPECT_EQ(UIImage::imageNamed("ic_PON.png"), UIImage::imageNamed("ic_PON.png"));  // decoded once
    auto error = UIImage::imageNamed("error.jpeg");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->pixelWidth(), 20);
    EXPECT_FALSE(UIImage::imageNamed("broken"));
    // This path leads back to a file that does exist, so null here means the name itself was
    // refused.
    EXPECT_FALSE(UIImage::imageNamed("../assets/error.jpeg"));
    EXPECT_FALSE(UIImage::imageNamed("missing"));

    auto fromFile = UIImage::imageWithContentsOfFile((assets / "ic_PON@2x.png").string());
    ASSERT_TRUE(fromFile);
    // An image loaded by path is named by that whole path, suffix included, and still takes its
    // scale from @2x.
    EXPECT_EQ(fromFile->name(), (assets / "ic_PON@2x.png").string());
    EXPECT_DOUBLE_EQ(fromFile->scale(), 2.0);
    EXPECT_FALSE(UIImage::imageWithContentsOfFile((assets / "nothing.png").string()));

    // A device that carries pictures this build has no file of: a plain
    // picture under the missing name, the same one each time; what exists
    // still comes first, and names that could leave the folder give nothing.
    UIImage::setStandInsForMissingAssets(true);
    auto star = UIImage::imageNamed("ic_star");
    ASSERT_TRUE(star);
    EXPECT_EQ(star->name(), "ic_star");
    EXPECT_EQ(UIImage::imageNamed("ic_star"), star);
    EXPECT_DOUBLE_EQ(star->size().width, 24);
    EXPECT_EQ(star->scaledToHeight(12)->name(), "ic_star");  // a row's smaller copy is still that picture
    EXPECT_EQ(star->pixelAt(3, 3).alpha, 255);
    EXPECT_EQ(UIImage::imageNamed("ic_PON")->pixelWidth(), 34);
    EXPECT_EQ(UIImage::imageNamed("ic_user"), registered);
    EXPECT_FALSE(UIImage::imageNamed("../assets/error.jpeg"));
    EXPECT_FALSE(UIImage::imageNamed(""));

    UIImage::resetNamedImages();
    EXPECT_FALSE(UIImage::imageNamed("ic_user"));
    EXPECT_FALSE(UIImage::imageNamed("ic_star"));
}

TEST_F(ImageTest, TemplateRenderingModeKeepsThePixels) {
    auto icon = quadrants(8, 8);
    // The mode is set on a new image; the original keeps Automatic, and both hold the same pixels.
    auto asTemplate = icon->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate);
    EXPECT_EQ(asTemplate->renderingMode(), UIImageRenderingMode::AlwaysTemplate);
    EXPECT_EQ(icon->renderingMode(), UIImageRenderingMode::Automatic);
    EXPECT_EQ(asTemplate->rgbaBytes(), icon->rgbaBytes());

    ImageRenderer renderer(CGSizeMake(8, 8));
    // Template drawing takes only the coverage from the image and the colour from the argument:
    // (1, 1) is red in the source and comes out blue.
    renderer.drawImageAsTemplate(*icon, CGRectMake(0, 0, 8, 8), UIColor::blueColor());
    EXPECT_TRUE(near(renderer.image()->pixelAt(1, 1), kBlue, 0));
}

TEST_F(ImageTest, CameraMetadataIsWrittenAndReadBackAndOrientationApplied) {
    auto landscape = makeImage(40, 20, [](int x, int) { return x < 20 ? kRed : kBlue; });
    auto jpeg = UIImageJPEGRepresentation(landscape, 0.9);
    // A JPEG encoded without camera data still gives metadata, with its size filled in and the
    // date empty.
    auto plainMeta = ImageMetadataIO::read(jpeg);
    ASSERT_TRUE(plainMeta);
    EXPECT_EQ(plainMeta->pixelWidth, 40);
    EXPECT_FALSE(plainMeta->dateTimeOriginal);

    auto shot = ImageMetadataIO::jpegWithExif(jpeg, "2024:05:17 08:30:12", 6);
    auto meta = ImageMetadataIO::read(shot);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->dateTimeOriginal, "2024:05:17 08:30:12");
    EXPECT_EQ(meta->orientation, 6);

    // Orientation 6: the camera was held upright; the picture turns clockwise.
    auto upright = UIImage::imageWithData(shot);
    ASSERT_TRUE(upright);
    // The stored 40 × 20 becomes 20 × 40. A clockwise turn brings the left edge to the top, so the
    // red half is above and the blue half below.
    EXPECT_EQ(upright->pixelWidth(), 20);
    EXPECT_EQ(upright->pixelHeight(), 40);
    EXPECT_TRUE(near(upright->pixelAt(10, 5), kRed, 40));
    EXPECT_TRUE(near(upright->pixelAt(10, 35), kBlue, 40));

    // Writing again replaces the block rather than adding a second one.
    auto rewritten = ImageMetadataIO::jpegWithExif(shot, std::nullopt, 1);
    auto rewrittenMeta = ImageMetadataIO::read(rewritten);
    ASSERT_TRUE(rewrittenMeta);
    EXPECT_FALSE(rewrittenMeta->dateTimeOriginal);
    EXPECT_EQ(rewrittenMeta->orientation, 1);
    // Bytes that are no JPEG give an empty result, not the input back.
    EXPECT_TRUE(ImageMetadataIO::jpegWithExif({1, 2, 3}, "2024:01:01 00:00:00").empty());
}

TEST_F(ImageTest, DamagedFilesNeverCrashTheDecoder) {
    // Bytes flipped at random places of real files: each decode either fails
    // or gives an image of the file's size.
    const std::vector<std::vector<uint8_t>> files = {
        ImageMetadataIO::jpegWithExif(UIImageJPEGRepresentation(quadrants(48, 32), 0.8), "2024:05:17 08:30:12", 3),
        UIImagePNGRepresentation(quadrants(48, 32)),
    };
    std::mt19937 rng(2024);
    for (const auto& original : files) {
        for (int round = 0; round < 300; ++round) {
            // Each round starts from a clean copy, so damage does not pile up over the 300 rounds.
            std::vector<uint8_t> damaged = original;
            int flips = 1 + int(rng() % 8);
            // The mask is 1 to 255, never 0, so each flip changes its byte. Two flips may hit the
            // same place.
            for (int i = 0; i < flips; ++i) damaged[rng() % damaged.size()] ^= uint8_t(1 + rng() % 255);
            auto image = UIImage::imageWithData(damaged);
            if (image) {
                EXPECT_LE(image->pixelWidth(), 16384);
                // Reading argb() makes the pixels be decoded, since creating a JPEG image only
                // reads its header. The cast comes before the multiplication, so the product is
                // computed in size_t and not in int.
                EXPECT_EQ(image->argb().size(), size_t(image->pixelWidth()) * image->pixelHeight());
            }
            // The result is ignored: damaged metadata may be read or refused, as long as the call
            // returns.
            ImageMetadataIO::read(damaged);
        }
    }
}

TEST_F(ImageTest, APictureDrawnSmallerIsDecodedOnceAtTheSmallestScaleThatCoversItAndLooksTheSame) {
    struct Case {
        int orientation;
        CGSize target;
        int decodedWidth;  // before the orientation is applied
    };
    // The smallest of the reduced decodes that still covers the target on both axes is wanted. For
    // 100 × 75 an eighth gives 128 × 96, which is enough. With orientation 6 the axes swap first:
    // 192 × 256 upright needs 256 × 192 as stored, a quarter.
    const std::vector<Case> cases = {
        {1, {512, 384}, 512},    // 1/2
        {1, {300, 300}, 512},    // 1/4 would leave 192 rows for 300
        {1, {256, 192}, 256},    // 1/4
        {1, {100, 75}, 128},     // 1/8
        {1, {1024, 768}, 1024},  // its own size
        {1, {2048, 1536}, 1024}, // larger: never more than the picture
        {6, {192, 256}, 256},    // turned upright after a 1/4 decode
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation) + ", " + std::to_string(int(c.target.width)) + "x" +
                     std::to_string(int(c.target.height)));
        auto jpeg = testpictures::sceneJpeg(1024, 768, c.orientation);
        // The counter keeps running across cases, so only its growth from here is meaningful.
        uint64_t before = testpictures::jpegDecodes();
        auto picture = UIImage::imageWithData(jpeg);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixelWidth(), c.orientation == 6 ? 768 : 1024);
        // Creating the picture and asking its size must not decode anything.
        EXPECT_EQ(testpictures::jpegDecodes(), before);

        auto drawn = picture->scaledToSize(c.target);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(testpictures::jpegDecodes(), before + 1);
        EXPECT_EQ(testpictures::lastJpegDecodeWidth(), c.decodedWidth);
        // Drawn again, smaller: the pixels at hand serve.
        picture->scaledToSize(CGSizeMake(c.target.width / 2, c.target.height / 2));
        // Half the target fits within the pixels already decoded, so the count stays where it was.
        EXPECT_EQ(testpictures::jpegDecodes(), before + 1);

        // Against every pixel decoded and scaled down by the renderer.
        auto expected = testpictures::fullyDecoded(*picture)->scaledToSize(c.target);
        // The mean catches an overall shift in colour or position; the 99th percentile catches
        // strong local differences that a mean would hide.
        auto d = testpictures::difference(*drawn, *expected);
        EXPECT_LT(d.mean, 2.5) << d.describe();
        EXPECT_LE(d.percentile99, 14) << d.describe();
    }
}

TEST_F(ImageTest, SizesAndMetadataComeFromTheHeaderWithoutDecoding) {
    auto shot =
        ImageMetadataIO::jpegWithExif(UIImageJPEGRepresentation(quadrants(40, 20), 0.9), "2024:05:17 08:30:12", 6);
    auto png = UIImagePNGRepresentation(quadrants(12, 8));
    uint64_t before = testpictures::jpegDecodes();
    auto meta = ImageMetadataIO::read(shot);
    auto image = UIImage::imageWithData(shot);
    auto pngMeta = ImageMetadataIO::read(png);
    ASSERT_TRUE(meta && image && pngMeta);
    // The metadata tells the size as stored; the image is upright.
    EXPECT_EQ(meta->pixelWidth, 40);
    EXPECT_EQ(meta->pixelHeight, 20);
    EXPECT_EQ(meta->orientation, 6);
    EXPECT_EQ(image->pixelWidth(), 20);
    EXPECT_EQ(image->pixelHeight(), 40);
    EXPECT_EQ(pngMeta->pixelWidth, 12);
    EXPECT_EQ(pngMeta->pixelHeight, 8);
    EXPECT_EQ(testpictures::jpegDecodes(), before);
    // The pixels are decoded when read, once.
    EXPECT_TRUE(near(image->pixelAt(5, 5), kBlue, 40));
    // The clockwise turn moves the stored upper left (red) to the upper right, the upper right
    // (green) to the lower right and the lower left (blue) to the upper left.
    EXPECT_TRUE(near(image->pixelAt(15, 5), kRed, 40));
    EXPECT_TRUE(near(image->pixelAt(15, 35), kGreen, 40));
    // One element per pixel: 20 * 40 = 800.
    EXPECT_EQ(image->argb().size(), 800u);
    EXPECT_EQ(testpictures::jpegDecodes(), before + 1);
}

namespace {

// A JPEG written by libjpeg in another colour space, every pixel `sample`.
std::vector<uint8_t> jpegInColourSpace(J_COLOR_SPACE space, std::vector<uint8_t> sample) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it. The standard handler ends the process on a fatal error, so no return codes are
    // checked here.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // Starting from null makes jpeg_mem_dest allocate and grow the buffer itself. The pointer and
    // size are final only after jpeg_finish_compress, and the caller must free the buffer.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = 16;
    cinfo.image_height = 8;
    // The sample length sets the components per pixel and must fit the colour space: 1 for grey, 3
    // for RGB, 4 for CMYK.
    cinfo.input_components = static_cast<int>(sample.size());
    cinfo.in_color_space = space;
    // The defaults depend on in_color_space, so that is set first; they also set a quality, so
    // jpeg_set_quality has to follow.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row;
    // One row of 16 equal pixels serves for all 8 lines.
    for (int x = 0; x < 16; ++x) row.insert(row.end(), sample.begin(), sample.end());
    // jpeg_write_scanlines moves next_scanline forward, which ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&cinfo, &pointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The bytes are copied out before the free; destroying the compressor does not release this
    // buffer.
    std::vector<uint8_t> jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

}  // namespace

TEST_F(ImageTest, JpegsOfEveryColourSpaceDecodeToTheirColours) {
    struct Case {
        const char* what;
        std::vector<uint8_t> jpeg;
        ImagePixel expected;
    };
    // Inverted CMYK {255, 0, 0, 255} means no cyan, full magenta, full yellow and no black, which
    // mixes to red.
    const std::vector<Case> cases = {
        {"grey", jpegInColourSpace(JCS_GRAYSCALE, {90}), {90, 90, 90, 255}},
        {"RGB", jpegInColourSpace(JCS_RGB, {200, 40, 10}), {200, 40, 10, 255}},
        // libjpeg marks CMYK as Adobe does (inverted): full values are no ink.
        {"CMYK", jpegInColourSpace(JCS_CMYK, {255, 0, 0, 255}), {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The pixel check decodes this image at full size, and those pixels would then serve a
        // smaller drawing too. The half-size check therefore makes a second image from the same
        // bytes.
        auto image = UIImage::imageWithData(c.jpeg);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 16);
        EXPECT_EQ(image->pixelHeight(), 8);
        EXPECT_TRUE(near(image->pixelAt(5, 4), c.expected, 4));
        // Drawn at half size, from a reduced decode.
        auto half = UIImage::imageWithData(c.jpeg)->scaledToSize(CGSizeMake(8, 4));
        ASSERT_TRUE(half);
        EXPECT_TRUE(near(half->pixelAt(3, 2), c.expected, 4));
    }
}
