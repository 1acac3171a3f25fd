// The central helper's photographs: camera and library flows, stamping,
// naming, stored-file links and positions.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/utilities/DatetimeConvert.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/core/Dispatch.h"
#include "platform/media/ImagePicker.h"
#include "platform/location/Location.h"
#include "platform/media/MediaAccess.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/graphics/UIImage.h"
#include "tests/foundation/RequestLayerTestSupport.h"
#include "tests/support/PictureSupport.h"

namespace {

// One flat fill covers the whole picture, so in a stamped black photograph any white pixel must
// come from the text.
std::shared_ptr<UIImage> solid(int w, int h, UIColor color) {
    ImageRenderer renderer(CGSizeMake(w, h), true);
    renderer.fillRect(CGRectMake(0, 0, w, h), color);
    return renderer.image();
}

// Each channel must be above 200, so 200 itself does not count, and the darker blended pixels at a
// letter's edge are passed over. Alpha is not looked at.
bool isWhite(const ImagePixel& p) { return p.red > 200 && p.green > 200 && p.blue > 200; }

// The leftmost white column within the rows [top, bottom); -1 when none.
int leftmostWhite(const UIImage& image, int top, int bottom) {
    // Columns form the outer loop, so the first hit is the leftmost one whatever its row. The rows
    // are clamped to the picture, so a band reaching past an edge is cut short and an empty band
    // falls through to -1.
    for (int x = 0; x < image.pixelWidth(); ++x)
        for (int y = std::max(top, 0); y < std::min(bottom, image.pixelHeight()); ++y)
            if (isWhite(image.pixelAt(x, y))) return x;
    return -1;
}

// Without a date the metadata is still attached, but holds no Exif capture time. A date is written
// in the Exif form, with colons between year, month and day.
UIImagePickerMediaInfo cameraInfo(std::optional<std::string> date) {
    UIImagePickerMediaInfo info;
    info.originalImage = solid(120, 90, UIColor::blackColor());
    UIImagePickerMediaMetadata metadata;
    if (date) metadata.dictionaries[kCGImagePropertyExifDictionary][kCGImagePropertyExifDateTimeOriginal] = *date;
    info.mediaMetadata = metadata;
    return info;
}

// A screen with a photo slot, as the checklist steps have: the camera's
// shot is stamped, written to the album and attached; a library photo is
// attached as the library hands it over.
class PhotoSlotScreen : public UIViewController,
                        public UIImagePickerControllerDelegate,
                        public QBImagePickerControllerDelegate {
public:
    // Both flows append here, so a photograph attached twice shows up as a second entry.
    std::vector<std::shared_ptr<PhotoUpload>> photos;
    // Filled only by album writes that succeeded; the tests use these identifiers to find the shot
    // in the library again.
    std::vector<std::string> savedIdentifiers;
    // Runs after the album write, before the photograph is attached.
    std::function<void()> afterSave;

    void imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                               const UIImagePickerMediaInfo& info) override {
        auto stamped = VeveHelper::resizedImageWithText("Tram 1", "(10.7626220, 106.6601720)", info);
        picker->dismissViewControllerAnimated(true);
        // The album write reports back later, so its block holds the screen weakly and does
        // nothing if the screen has gone by then.
        std::weak_ptr<PhotoSlotScreen> weak = sharedAs<PhotoSlotScreen>();
        UIImageWriteToSavedPhotosAlbum(stamped, [weak](const std::optional<NSError>& error, const std::string& id) {
            auto self = weak.lock();
            // A failed write records no identifier and attaches nothing.
            if (!self || error) return;
            self->savedIdentifiers.push_back(id);
            // The hook runs with the identifier already recorded, which lets a test change the
            // library before the photograph is looked up.
            if (self->afterSave) self->afterSave();
            // The identifier given as the last argument ties the attachment to this very shot, not
            // to whatever is newest in the library by then.
            VeveHelper::showImageChosen(
                "1_Tram A_42", "VIZuv", std::string("image1"),
                [weak](const std::shared_ptr<PhotoUpload>& photo) {
                    if (auto s = weak.lock()) s->photos.push_back(photo);
                },
                id);
        });
    }
    void qb_imagePickerController(const std::shared_ptr<QBImagePickerController>& picker,
                                  const std::vector<PHAsset>& assets) override {
        picker->dismissViewControllerAnimated(true);
        std::weak_ptr<PhotoSlotScreen> weak = sharedAs<PhotoSlotScreen>();
        // No label is given here, and the photograph then carries an empty one, where the camera
        // flow passes "image1".
        VeveHelper::showImageLibraryFromAsset(assets, "2_Tram B_7", "VIZuv", std::nullopt,
                                              [weak](const std::shared_ptr<PhotoUpload>& photo) {
                                                  if (auto s = weak.lock()) s->photos.push_back(photo);
                                              });
    }
    std::string screenName() const override { return "PhotoSlotScreen"; }
};

class VeveHelperPhotosTest : public RequestLayerTest {
protected:
    // The base class goes first because the window used below comes from it. The picker simulator
    // is reset so that no picture supplied by an earlier test is left, and settling lets the
    // screen appear before a test presents anything on it.
    void SetUp() override {
        RequestLayerTest::SetUp();
        ImagePickerSimulator::reset();
        screen = std::make_shared<PhotoSlotScreen>();
        window->setRootViewController(screen);
        UIDriver::settle();
    }
    // Undone in the reverse order of the set-up: the simulator first, the base class last.
    void TearDown() override {
        ImagePickerSimulator::reset();
        RequestLayerTest::TearDown();
    }

    // Null while nothing is presented, which the tests use to tell that the camera has not opened
    // yet or has closed again.
    std::shared_ptr<UIViewController> presented() const { return screen->presentedViewController(); }

    // Held by a shared pointer because the screen is handed over as both presenter and delegate,
    // and because it makes weak pointers to itself in its callbacks.
    std::shared_ptr<PhotoSlotScreen> screen;
};

// Both texts are compared character by character, including the space before the exclamation mark.
const std::string kCameraTitle = "Dịch vụ Camera đã tắt !";
const std::string kCameraMessage = "Vui lòng bật dịch vụ Camera trong cài đặt để tiếp tục sử dụng dịch vụ !";

}  // namespace

TEST_F(VeveHelperPhotosTest, StampStartsLeftOfItsWidestLineButNeverLeftOfTheMargin) {
    UIFont font = UIFont::boldSystemFontOfSize(16);
    struct Case {
        std::string text;
        std::string location;
    };
    // The second text passes the margin limit once a letter is wider than about 6.3 points, since
    // 80 × 6.3 is more than the 502 points between the two margins.
    const std::vector<Case> cases = {
        {"Tram 1", "(10.7626220, 106.6601720)"},
        {std::string(80, 'W'), "(10.7626220, 106.6601720)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto stamped = VeveHelper::resizedImageWithText(c.text, c.location, cameraInfo("2024:01:05 09:30:00"));
        ASSERT_TRUE(stamped);
        // The source is 120 × 90, so the stamped picture is 512 × 512 whatever the size or shape
        // of the photograph.
        EXPECT_EQ(stamped->pixelWidth(), 512);
        EXPECT_EQ(stamped->pixelHeight(), 512);
        // The date line is not measured. Were it the widest, the block would begin left of the
        // expected column and the lower bound below would fail.
        double widest = std::max(ImageRenderer::measureText(c.text, font).width,
                                 ImageRenderer::measureText(c.location, font).width);
        // The block ends 5 points before the right edge. With a widest line of 200 it starts at
        // 512 - 200 - 5 = 307; with one of 600 the sum is -93 and the margin of 5 wins.
        int expected = static_cast<int>(std::round(std::max(5.0, 512 - widest - 5)));
        int left = leftmostWhite(*stamped, 440, 512);
        EXPECT_GE(left, expected);
        // A letter's first bright column may lie slightly right of where its line starts, hence
        // the slack of 3 on this side only.
        EXPECT_LE(left, expected + 3);
        // The text stays in the bottom 72 rows; the picture above them must remain free of it.
        EXPECT_EQ(leftmostWhite(*stamped, 0, 440), -1);
    }
}

TEST_F(VeveHelperPhotosTest, StampOfAPhotographWithoutCaptureTimeHasTwoLinesOnly) {
    double line = ImageRenderer::lineHeight(UIFont::boldSystemFontOfSize(16));
    // The first line starts at row 445, so the third, which holds the capture time, starts two
    // line heights lower. With a line height of 19 that is row 483.
    int thirdTop = static_cast<int>(445 + 2 * line);
    auto dated = VeveHelper::resizedImageWithText("Tram kiem tra so 12345", "(10.1, 106.2)", cameraInfo("2024:01:05 09:30:00"));
    auto undated = VeveHelper::resizedImageWithText("Tram kiem tra so 12345", "(10.1, 106.2)", cameraInfo(std::nullopt));
    ASSERT_TRUE(dated && undated);
    // Skipping two rows keeps the tails of the second line's letters from counting as a third
    // line.
    EXPECT_NE(leftmostWhite(*dated, thirdTop + 2, thirdTop + static_cast<int>(line)), -1);
    EXPECT_EQ(leftmostWhite(*undated, thirdTop + 2, 512), -1);
    // Shows that the first two lines were drawn, so the empty third line is not just a stamp that
    // failed altogether.
    EXPECT_NE(leftmostWhite(*undated, 445, thirdTop), -1);
    // With no original picture there is nothing to stamp, and the result is null.
    EXPECT_FALSE(VeveHelper::resizedImageWithText("a", "b", UIImagePickerMediaInfo{}));
}

TEST_F(VeveHelperPhotosTest, ACameraPhotographIsStampedFromAQuarterSizeDecodeAndLooksAsWhenFullyDecoded) {
    UIImagePickerMediaInfo info = cameraInfo("2024:05:17 08:30:12");
    // A quarter of 2400 × 2048 is 600 × 512, which still covers the 512 × 512 result. An eighth,
    // 300 × 256, would have to be enlarged.
    info.originalImage = UIImage::imageWithData(testpictures::sceneJpeg(2400, 2048));
    ASSERT_TRUE(info.originalImage);
    // The counter is a running total, so it is read after the picture has been created and only
    // the difference made by stamping is checked.
    uint64_t before = testpictures::jpegDecodes();
    auto stamped = VeveHelper::resizedImageWithText("Tram kiem tra so 12345", "(10.7626220, 106.6601720)", info);
    ASSERT_TRUE(stamped);
    EXPECT_EQ(testpictures::jpegDecodes(), before + 1);
    EXPECT_EQ(testpictures::lastJpegDecodeWidth(), 600);

    // Every pixel decoded and scaled down by the renderer, as stamping did
    // before decoding at the size used.
    UIImagePickerMediaInfo fully = info;
    // The same picture and capture time go through the same stamping, so only the way the JPEG was
    // decoded can make the two results differ.
    fully.originalImage = testpictures::fullyDecoded(*info.originalImage);
    auto reference = VeveHelper::resizedImageWithText("Tram kiem tra so 12345", "(10.7626220, 106.6601720)", fully);
    ASSERT_TRUE(reference);
    auto d = testpictures::difference(*stamped, *reference);
    // The mean catches an overall shift in colour or position, while the 99th percentile leaves
    // room for a few stronger differences at sharp edges.
    EXPECT_LT(d.mean, 2.5) << d.describe();
    EXPECT_LE(d.percentile99, 14) << d.describe();
}

TEST_F(VeveHelperPhotosTest, CameraOpensOnlyOnceAccessIsGranted) {
    // Denied: the settings alert instead of the camera.
    MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusDenied);
    VeveHelper::showAlertActionCamera(screen);
    auto sheet = driver.topAlert();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->actionSheet);
    EXPECT_EQ(sheet->title, "Please choose a source type");
    EXPECT_EQ(sheet->message, "");
    EXPECT_EQ(sheet->buttons, (std::vector<std::string>{"Take photo", "Choose photo", "Cancel"}));
    // The sheet itself opens whatever the access is; the refusal shows only after this choice.
    ASSERT_TRUE(driver.pressAlertButton("Take photo"));
    UIDriver::settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, kCameraTitle);
    EXPECT_EQ(alert->message, kCameraMessage);
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"Đi tới cài đặt"});
    EXPECT_FALSE(std::dynamic_pointer_cast<UIImagePickerController>(presented()));
    // The alert must be closed before the next stage, or the next look at the top alert could find
    // this one.
    ASSERT_TRUE(driver.pressAlertButton("Đi tới cài đặt"));
    UIDriver::settle();

    // Not decided, refused when asked: the alert, no camera.
    MediaAccessSimulator::reset();
    MediaAccessSimulator::setCameraPromptAnswer(false);
    VeveHelper::showImagePickerCamera(screen, screen, true);
    // The answer to the prompt comes later, so nothing may be presented straight after the call.
    EXPECT_EQ(presented(), nullptr);
    UIDriver::settle();
    EXPECT_EQ(MediaAccessSimulator::cameraPromptCount(), 1);
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->title, kCameraTitle);
    ASSERT_TRUE(driver.pressAlertButton("Đi tới cài đặt"));
    UIDriver::settle();

    // Not decided, allowed when asked: the camera after the answer.
    MediaAccessSimulator::reset();
    // After the reset the simulator is undecided again, its prompt count starts from zero and it
    // answers yes unless told otherwise.
    VeveHelper::showImagePickerCamera(screen, screen, true);
    EXPECT_EQ(presented(), nullptr);
    UIDriver::settle();
    EXPECT_EQ(MediaAccessSimulator::cameraPromptCount(), 1);
    auto picker = std::dynamic_pointer_cast<UIImagePickerController>(presented());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), UIImagePickerControllerSourceTypeCamera);
    EXPECT_TRUE(picker->allowsEditing());
    // The screen has several base classes, so it is converted to the delegate type before the
    // pointers are compared.
    EXPECT_EQ(picker->delegate(), std::static_pointer_cast<UIImagePickerControllerDelegate>(screen));
    // The camera has to be closed first, since the next stage presents from the same screen.
    ASSERT_TRUE(ImagePickerSimulator::cancel());
    UIDriver::settle();

    // Granted: the camera at once, from the sheet.
    VeveHelper::showAlertActionCamera(screen);
    ASSERT_TRUE(driver.pressAlertButton("Take photo"));
    UIDriver::settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<UIImagePickerController>(presented()));
    // Still one prompt: the earlier yes is remembered, so this second opening did not ask again.
    EXPECT_EQ(MediaAccessSimulator::cameraPromptCount(), 1);
}

TEST_F(VeveHelperPhotosTest, TheShotJustTakenIsTheOneAttached) {
    MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusAuthorized);
    MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusAuthorized);
    PhotoLibrarySimulator::addImageData(UIImageJPEGRepresentation(solid(20, 20, UIColor::redColor()), 0.9));
    // Another picture reaches the library between the write and the attach:
    // it is the newest, but not the shot.
    screen->afterSave = [] {
        PhotoLibrarySimulator::addImageData(UIImageJPEGRepresentation(solid(30, 30, UIColor::greenColor()), 0.9));
    };
    ASSERT_TRUE(ImagePickerSimulator::setNextImageData(UIImageJPEGRepresentation(solid(640, 480, UIColor::blueColor()), 0.9)));
    VeveHelper::showImagePickerCamera(screen, screen, true);
    ASSERT_TRUE(ImagePickerSimulator::pickSuppliedImage());
    ASSERT_TRUE(testenv::pumpUntil([&] { return !screen->photos.empty(); }));
    // Settling after the first photograph has arrived gives a second, unwanted one time to show up
    // before the count is checked.
    UIDriver::settle();

    ASSERT_EQ(screen->photos.size(), 1u);
    ASSERT_EQ(screen->savedIdentifiers.size(), 1u);
    auto shot = PHAsset::fetchAssetsWithLocalIdentifiers(screen->savedIdentifiers);
    ASSERT_EQ(shot.size(), 1u);
    const auto& photo = *screen->photos[0];
    ASSERT_TRUE(photo.image());
    // The size of a stamped picture, which neither the 20 × 20 nor the 30 × 30 picture in the
    // library has.
    EXPECT_EQ(photo.image()->pixelWidth(), 512);
    EXPECT_EQ(photo.image()->pixelHeight(), 512);
    EXPECT_EQ(photo.url(), shot[0].fileURL());
    EXPECT_EQ(photo.path(), shot[0].fileURL());
    EXPECT_EQ(photo.size(), photo.dataImage().size());
    EXPECT_EQ(photo.label(), "image1");
    // The space in "Tram A" has become "@" in the name. The last part is a fresh clock reading, so
    // the comparison holds only while the clock gives the same text as when the photograph was
    // named.
    EXPECT_EQ(photo.name(), "IOS_VIZuv_1_Tram@A_42_" + DatetimeConvert::getDateNowForFormatNameUpLoadImage() + "_" +
                                VeveHelper::getMileSecondsDateNowToString());
    EXPECT_EQ(presented(), nullptr);
}

TEST_F(VeveHelperPhotosTest, LibraryPhotographIsQueuedOnceFromTheFinalImage) {
    MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusAuthorized);
    VeveHelper::showAlertActionCamera(screen);
    ASSERT_TRUE(driver.pressAlertButton("Choose photo"));
    UIDriver::settle();
    auto picker = std::dynamic_pointer_cast<QBImagePickerController>(presented());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->selectionLimit(), 1u);
    EXPECT_EQ(picker->mediaType(), QBImagePickerMediaTypeImage);

    ASSERT_TRUE(ImagePickerSimulator::setNextImageData(UIImageJPEGRepresentation(solid(640, 480, UIColor::blueColor()), 0.9)));
    ASSERT_TRUE(ImagePickerSimulator::pickSuppliedImage());
    ASSERT_TRUE(testenv::pumpUntil([&] { return !screen->photos.empty(); }));
    // Waits for background work as well, so that a second queuing of the same photograph would be
    // seen by the count below.
    ASSERT_TRUE(testenv::settleWithWorkers());
    UIDriver::settle();

    ASSERT_EQ(screen->photos.size(), 1u);
    const auto& photo = *screen->photos[0];
    ASSERT_TRUE(photo.image());
    // The sides shrink by the same factor: 640 × 0.625 = 400 and 480 × 0.625 = 300. Unlike a
    // camera shot, the picture is not made square.
    EXPECT_EQ(photo.image()->pixelWidth(), 400);
    EXPECT_EQ(photo.image()->pixelHeight(), 300);
    // Decoding the stored bytes shows that they were made from the reduced picture, not from the
    // 640 × 480 original.
    auto decoded = UIImage::imageWithData(photo.dataImage());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 400);
    EXPECT_EQ(photo.size(), photo.dataImage().size());
    EXPECT_EQ(photo.label(), "");
    EXPECT_EQ(photo.url(), PhotoLibrarySimulator::allAssets().back().fileURL());
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the time parts open.
    EXPECT_EQ(photo.name().rfind("IOS_VIZuv_2_Tram@B_7_", 0), 0u);
}

TEST_F(VeveHelperPhotosTest, NamesAndClockTexts) {
    // The parts are joined with underscores and the space is kept, so the "@" seen in attached
    // photographs is put in before this step.
    EXPECT_EQ(VeveHelper::fullnameImageWithToolName("VIZuv", "1_a b_2", "20240105", "1704412800123"),
              "IOS_VIZuv_1_a b_2_20240105_1704412800123");
    std::string ms = VeveHelper::getMileSecondsDateNowToString();
    std::string s = VeveHelper::getmilisecondedDateToString();
    ASSERT_FALSE(ms.empty());
    EXPECT_EQ(ms.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(s.find_first_not_of("0123456789"), std::string::npos);
    // One text counts milliseconds and the other seconds, for example 1704412800123 and
    // 1704412800. Dropping the fraction can cost almost a second, hence the tolerance of 1.
    EXPECT_NEAR(std::stod(ms) / 1000.0, std::stod(s), 1.0);
    EXPECT_NEAR(std::stod(s), Clock::wallTime(), 1.0);
}

TEST_F(VeveHelperPhotosTest, StoredFileLinkIsTheThirdFieldOfTheAnswer) {
    ShareValues::instance()->setTokenUploadImageVaultrix("tk-9");
    struct Case {
        const char* what;
        FakeResponse answer;
        bool ok;
    };
    // The link is split at "|" and the third field taken: "a|b|cdn.test/p/1.jpg|c" gives
    // "cdn.test/p/1.jpg", while "a|b" has only two fields and counts as a failure although its
    // code is 0.
    const std::vector<Case> cases = {
        {"code 0", FakeResponse::json(FakeBackend::envelopeResults("0", "", R"({"link_download":"a|b|cdn.test/p/1.jpg|c"})")), true},
        {"other code", FakeResponse::json(FakeBackend::envelopeResults("5", "no", "null")), false},
        {"too few fields", FakeResponse::json(FakeBackend::envelopeResults("0", "", R"({"link_download":"a|b"})")), false},
        {"HTTP 500", FakeResponse::withStatus(500), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        backend.clearRequests();
        backend.on("GET", "/files/api/partner/getFileByKey", c.answer);
        auto entry = std::make_shared<ImageInfoModel>();
        entry->setLink("FK&1");
        std::vector<bool> calls;
        VeveHelper::getFileImgByKey(entry, [&](bool ok) { calls.push_back(ok); });
        ASSERT_TRUE(testenv::pumpUntil([&] { return !calls.empty(); }));
        // Lets a late second answer arrive, so the comparison below proves exactly one call back
        // for each case.
        settleNetwork();
        EXPECT_EQ(calls, std::vector<bool>{c.ok});
        EXPECT_EQ(entry->imgLinkDownload(), c.ok ? "cdn.test/p/1.jpg" : "");
        auto requests = backend.requestsTo("GET", "/files/api/partner/getFileByKey");
        ASSERT_EQ(requests.size(), 1u);
        // The key contains an ampersand, so it arrives whole only if it was encoded in the query.
        EXPECT_EQ(requests[0].param("filekey"), "FK&1");
        EXPECT_EQ(requests[0].header("Authorization"), "Bearer tk-9");
    }

    // Without a network: the network alert, no request and no call back.
    backend.clearRequests();
    Reachability::setStatus(NotReachable);
    auto entry = std::make_shared<ImageInfoModel>();
    entry->setLink("FK2");
    int calls = 0;
    VeveHelper::getFileImgByKey(entry, [&](bool) { calls++; });
    settleNetwork();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(backend.requestCount(), 0u);
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->title, "Thông Báo");
}

TEST_F(VeveHelperPhotosTest, PositionTextsAreReadBackOnlyWhenWellFormed) {
    struct Case {
        std::string text;
        std::optional<CLLocationCoordinate2D> position;
    };
    // Brackets and surrounding spaces are optional, but there must be exactly two complete
    // numbers. Text after a number, a latitude beyond 90 and "nan" each give no position.
    const std::vector<Case> cases = {
        {"(10.7626220, 106.6601720)", CLLocationCoordinate2D{10.762622, 106.660172}},
        {"10.5,106.25", CLLocationCoordinate2D{10.5, 106.25}},
        {" ( -33.1 , 151.2 ) ", CLLocationCoordinate2D{-33.1, 151.2}},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"10.5", std::nullopt},
        {"10.5,106.2,3", std::nullopt},
        {"10.5,abc", std::nullopt},
        {"10.5abc,106", std::nullopt},
        {"95,10", std::nullopt},
        {"nan,1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VeveHelper::positionWith(c.text), c.position);
    }
}

TEST_F(VeveHelperPhotosTest, DevicePositionAndDistances) {
    LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedWhenInUse);
    auto manager = std::make_shared<CLLocationManager>();
    // Before the first fix the text is empty and the position absent; a null manager gives the
    // same empty text.
    EXPECT_EQ(VeveHelper::deviceLocation(manager), "");
    EXPECT_FALSE(VeveHelper::positionWithLocation(manager));
    EXPECT_EQ(VeveHelper::deviceLocation(nullptr), "");
    manager->startUpdatingLocation();
    LocationSimulator::setLocation(10.1234567, 106.7654321);
    ASSERT_TRUE(testenv::pumpUntil([&] { return manager->location().has_value(); }));
    // The text has seven decimals and the bracketed form that the position reader accepts.
    EXPECT_EQ(VeveHelper::deviceLocation(manager), "(10.1234567, 106.7654321)");
    EXPECT_EQ(VeveHelper::positionWithLocation(manager), (CLLocationCoordinate2D{10.1234567, 106.7654321}));

    // 0.001 degree of latitude is about 111.19 m.
    CLLocation a(10.0, 106.0), b(10.001, 106.0);
    EXPECT_TRUE(VeveHelper::checkDistanceLocationFrom(a, b, 112));
    EXPECT_FALSE(VeveHelper::checkDistanceLocationFrom(a, b, 111));
    // The limit itself is included: a distance of 0 is within 0.
    EXPECT_TRUE(VeveHelper::checkDistanceLocationFrom(a, a, 0));
}

TEST_F(VeveHelperPhotosTest, ErrorPictureIsScaledToTheHeight) {
    // Must come before the picture is registered, since it checks that a missing picture gives
    // null.
    EXPECT_FALSE(VeveHelper::imgError(50));
    UIImage::registerNamedImage("error.jpeg", solid(200, 100, UIColor::grayColor()));
    auto image = VeveHelper::imgError(50);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().height, 50);
    // The width follows the height: 100 to 50 halves it, so 200 becomes 100.
    EXPECT_EQ(image->size().width, 100);
}
