// The camera and library pickers and the simulated user that drives them.
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Dispatch.h"
#include "platform/driver/Driver.h"
#include "platform/media/ImagePicker.h"
#include "platform/media/MediaAccess.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/UIApplication.h"
#include "platform/graphics/UIImage.h"
#include "tests/support/PictureSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The JPEG is exactly w by h pixels in a single colour, so tests can predict the size of the
// picture and of its cut.
std::vector<uint8_t> jpegOf(int w, int h, UIColor color) {
    ImageRenderer renderer(CGSizeMake(w, h));
    renderer.fillRect(CGRectMake(0, 0, w, h), color);
    return UIImageJPEGRepresentation(renderer.image(), 0.9);
}

std::string writeFile(const std::string& name, const std::vector<uint8_t>& data) {
    std::filesystem::create_directories(testenv::dataRoot());
    std::string path = testenv::dataRoot() + "/" + name;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is returned. Binary mode keeps the bytes as they are, and a file of the same
    // name is replaced.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
    return path;
}

// Serves both kinds of picker, so one object shows which of them answered. It closes the picker
// after a pick, which is why the tests can expect nothing presented afterwards.
struct RecordingPickerDelegate : UIImagePickerControllerDelegate, QBImagePickerControllerDelegate {
    std::vector<UIImagePickerMediaInfo> infos;
    std::vector<std::vector<PHAsset>> assetPicks;
    int cancels = 0;
    void imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                               const UIImagePickerMediaInfo& info) override {
        infos.push_back(info);
        picker->dismissViewControllerAnimated(true);
    }
    void imagePickerControllerDidCancel(const std::shared_ptr<UIImagePickerController>& picker) override {
        cancels++;
        // Only counts the cancel and leaves the rest to the base class's own handling.
        UIImagePickerControllerDelegate::imagePickerControllerDidCancel(picker);
    }
    void qb_imagePickerController(const std::shared_ptr<QBImagePickerController>& picker,
                                  const std::vector<PHAsset>& assets) override {
        assetPicks.push_back(assets);
        picker->dismissViewControllerAnimated(true);
    }
};

class ImagePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The supplied picture is kept by the simulator, not by the fixture, so it is cleared
        // before and after each test. Otherwise one that was never picked would be waiting in the
        // next test.
        ImagePickerSimulator::reset();
        root = std::make_shared<UIViewController>();
        // Pickers are presented from this controller, so it has to be on screen first.
        UIApplication::sharedApplication().showRootViewController(root);
        UIDriver::settle();
        delegate = std::make_shared<RecordingPickerDelegate>();
    }
    void TearDown() override { ImagePickerSimulator::reset(); }

    // Sets the picker up fully before presenting it, then settles, so that it is on screen when
    // the simulated user is asked to act.
    std::shared_ptr<UIImagePickerController> presentPicker(UIImagePickerControllerSourceType source, bool editing) {
        auto picker = std::make_shared<UIImagePickerController>();
        picker->setSourceType(source);
        picker->setAllowsEditing(editing);
        picker->setDelegate(delegate);
        root->presentViewController(picker, true);
        UIDriver::settle();
        return picker;
    }

    std::shared_ptr<UIViewController> root;
    std::shared_ptr<RecordingPickerDelegate> delegate;
};

}  // namespace

TEST_F(ImagePickerTest, CameraShotCarriesTheCaptureDateAndTheEditedSquareButStaysOutOfTheLibrary) {
    MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusAuthorized);
    // Access to the library is given on purpose: the empty library checked below then cannot be
    // put down to a refusal.
    MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusAuthorized);
    ASSERT_TRUE(ImagePickerSimulator::setNextImage(writeFile("shot.jpg", jpegOf(80, 60, UIColor::redColor()))));
    auto picker = presentPicker(UIImagePickerControllerSourceTypeCamera, true);
    // The text goes down to seconds, so the comparison holds as long as the pick falls within the
    // same second of the clock.
    std::string expectedDate = ImagePickerSimulator::captureDateNow();

    std::string why;
    ASSERT_TRUE(ImagePickerSimulator::pickSuppliedImage(&why)) << why;
    UIDriver::settle();

    ASSERT_EQ(delegate->infos.size(), 1u);
    const auto& info = delegate->infos[0];
    ASSERT_TRUE(info.originalImage);
    EXPECT_EQ(info.originalImage->pixelWidth(), 80);
    EXPECT_EQ(info.originalImage->pixelHeight(), 60);
    ASSERT_TRUE(info.mediaMetadata);
    EXPECT_EQ(info.mediaMetadata->dateTimeOriginal(), expectedDate);
    // Checks only the length, 19 characters, because the date itself depends on the clock.
    EXPECT_EQ(expectedDate.size(), std::string("2024:01:31 09:05:00").size());
    ASSERT_TRUE(info.editedImage);
    EXPECT_EQ(info.editedImage->pixelWidth(), 60);
    EXPECT_EQ(info.editedImage->pixelHeight(), 60);
    // The square is the largest that fits, taken from the middle: 60 on a side, starting at (80 -
    // 60) / 2 = 10 from the left.
    EXPECT_EQ(info.cropRect, CGRectMake(10, 0, 60, 60));
    EXPECT_TRUE(info.assetLocalIdentifier.empty());
    EXPECT_TRUE(PhotoLibrarySimulator::allAssets().empty());
    // A successful pick uses the supplied picture up; the next one needs a new picture.
    EXPECT_FALSE(ImagePickerSimulator::hasNextImage());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ImagePickerTest, CameraWithoutAccessTakesNothingAndKeepsTheSuppliedPhoto) {
    MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusDenied);
    // Supplying a picture needs no access. The refusal comes only when the user tries to take it,
    // and the picture then stays for a later try.
    ASSERT_TRUE(ImagePickerSimulator::setNextImageData(jpegOf(20, 20, UIColor::blueColor())));
    presentPicker(UIImagePickerControllerSourceTypeCamera, false);

    std::string why;
    EXPECT_FALSE(ImagePickerSimulator::pickSuppliedImage(&why));
    EXPECT_EQ(why, "the camera has no access");
    EXPECT_TRUE(delegate->infos.empty());
    EXPECT_TRUE(ImagePickerSimulator::hasNextImage());
}

TEST_F(ImagePickerTest, NothingButPicturesCanBeSupplied) {
    EXPECT_FALSE(ImagePickerSimulator::setNextImage(testenv::dataRoot() + "/missing.jpg"));
    EXPECT_FALSE(ImagePickerSimulator::setNextImageData({'n', 'o', 't'}));
    EXPECT_FALSE(ImagePickerSimulator::hasNextImage());
    std::string why;
    EXPECT_FALSE(ImagePickerSimulator::pickSuppliedImage(&why));
    // Both a picture and a picker are missing here, and the reason names the picker, so that is
    // looked at first.
    EXPECT_EQ(why, "no picker on screen");
}

TEST_F(ImagePickerTest, LibraryPickHandsOverTheAssetAndCancelCloses) {
    ASSERT_TRUE(ImagePickerSimulator::setNextImageData(jpegOf(40, 30, UIColor::greenColor())));
    auto picker = presentPicker(UIImagePickerControllerSourceTypePhotoLibrary, false);
    ASSERT_TRUE(picker->simulatePickSuppliedImage());
    UIDriver::settle();

    ASSERT_EQ(delegate->infos.size(), 1u);
    // The picked picture has become an asset of the library, and the info points to it by
    // identifier and URL.
    auto assets = PhotoLibrarySimulator::allAssets();
    ASSERT_EQ(assets.size(), 1u);
    EXPECT_EQ(delegate->infos[0].assetLocalIdentifier, assets[0].localIdentifier());
    EXPECT_EQ(delegate->infos[0].referenceURL, assets[0].fileURL());
    EXPECT_FALSE(delegate->infos[0].mediaMetadata);
    // The picker was presented without editing, so there is no cut square.
    EXPECT_FALSE(delegate->infos[0].editedImage);

    presentPicker(UIImagePickerControllerSourceTypePhotoLibrary, false);
    // Cancelling needs no supplied picture; the last one was used up by the pick above.
    ASSERT_TRUE(ImagePickerSimulator::cancel());
    UIDriver::settle();
    EXPECT_EQ(delegate->cancels, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ImagePickerTest, MultiPhotoPickerKeepsItsLimitAndNeedsLibraryAccess) {
    auto picker = std::make_shared<QBImagePickerController>();
    picker->setDelegate(delegate);
    picker->setAllowsMultipleSelection(false);
    picker->setMaximumNumberOfSelection(1);
    picker->setMediaType(QBImagePickerMediaTypeImage);
    MediaAccessSimulator::setPhotoLibraryPromptAnswer(false);
    root->presentViewController(picker, true);
    UIDriver::settle();
    // Appearing asked for access; the user refused.
    EXPECT_EQ(MediaAccessSimulator::photoLibraryPromptCount(), 1);
    // Can be supplied although the library is closed. The refused pick does not use it up, and it
    // is the picture that is chosen at the end of this test.
    ASSERT_TRUE(ImagePickerSimulator::setNextImageData(jpegOf(10, 10, UIColor::redColor())));
    std::string why;
    EXPECT_FALSE(picker->simulatePickSuppliedImage(&why));
    EXPECT_EQ(why, "the photo library has no access");
    EXPECT_TRUE(picker->availableAssets().empty());

    // The picker is still on screen and is not presented again. It goes by the new status the next
    // time it is asked.
    MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusAuthorized);
    auto a = PhotoLibrarySimulator::addImageData(jpegOf(10, 10, UIColor::blueColor()));
    // Puts a second between the two assets so that their order is certain: the picker lists the
    // newest first, b before a.
    Clock::advance(1);
    auto b = PhotoLibrarySimulator::addImageData(jpegOf(10, 10, UIColor::greenColor()));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(picker->availableAssets().size(), 2u);
    EXPECT_EQ(picker->availableAssets()[0], *b);
    // Two assets against a limit of one: the whole choice is refused, not shortened to the first.
    // The delegate hears nothing, as the single entry in assetPicks later shows.
    EXPECT_FALSE(picker->simulatePickAssets({*a, *b}, &why));
    EXPECT_EQ(why, "at most 1 photo(s) can be chosen");

    ASSERT_TRUE(ImagePickerSimulator::pickSuppliedImage(&why)) << why;
    UIDriver::settle();
    ASSERT_EQ(delegate->assetPicks.size(), 1u);
    ASSERT_EQ(delegate->assetPicks[0].size(), 1u);
    // The supplied picture was added to the library by the pick, and allAssets lists it last,
    // unlike the picker, which starts with the newest.
    EXPECT_EQ(delegate->assetPicks[0][0], PhotoLibrarySimulator::allAssets().back());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ImagePickerTest, OnlyARegularPictureFileOfBoundedSizeCanBeSupplied) {
    namespace fs = std::filesystem;
    // Hides the fixture's view controller of the same name; in this test `root` is a folder path.
    const std::string root = testenv::dataRoot();
    fs::create_directories(root + "/folder");
    const std::string pipe = root + "/pipe";
    // An ordinary open of a pipe for reading waits until someone opens it for writing, and nobody
    // does here. The file's type has to be noticed without waiting on it. Likewise /dev/zero never
    // ends, so it cannot be read to the end to learn its size.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string big = writeFile("big.jpg", jpegOf(8, 8, UIColor::redColor()));
    // One byte over the limit. The file still begins with a real JPEG, so the size alone is the
    // ground for refusing it.
    fs::resize_file(big, ImagePickerSimulator::kMaxSuppliedFileBytes + 1);
    const std::string text = writeFile("notes.txt", {'h', 'i'});
    const std::string photo = writeFile("pole.jpg", jpegOf(8, 8, UIColor::redColor()));

    struct Case {
        std::string path;
        std::string why;  // "" when accepted
    };
    const std::vector<Case> cases = {
        {root + "/folder", root + "/folder is a folder, not a picture file"},
        {"/dev/zero", "/dev/zero is not a regular file"},
        {pipe, pipe + " is not a regular file"},
        {big, big + " is larger than 64 MiB"},
        {root + "/missing.jpg", "cannot open " + root + "/missing.jpg: No such file or directory"},
        {text, text + " is not a JPEG or PNG picture"},
        {photo, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Empties the simulator for each case, so that hasNextImage below speaks of this path and
        // not of one accepted earlier.
        ImagePickerSimulator::reset();
        std::string why;
        EXPECT_EQ(ImagePickerSimulator::setNextImage(c.path, &why), c.why.empty());
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(ImagePickerSimulator::hasNextImage(), c.why.empty());
    }
}

TEST_F(ImagePickerTest, TheShotIsDecodedOnlyAsLargeAsItIsDrawnAndTheEditedSquareOnlyWhenLookedAt) {
    MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusAuthorized);
    // Later counts are compared with this one, since the counter may already have been raised by
    // earlier decoding.
    uint64_t before = testpictures::jpegDecodes();
    ASSERT_TRUE(ImagePickerSimulator::setNextImageData(testpictures::sceneJpeg(1600, 1200)));
    presentPicker(UIImagePickerControllerSourceTypeCamera, true);
    ASSERT_TRUE(ImagePickerSimulator::pickSuppliedImage());
    UIDriver::settle();
    ASSERT_EQ(delegate->infos.size(), 1u);
    const auto& info = delegate->infos[0];
    ASSERT_TRUE(info.originalImage && info.editedImage && info.mediaMetadata);
    EXPECT_EQ(info.editedImage->pixelWidth(), 1200);
    // The full height of 1200 gives the side, and (1600 - 1200) / 2 = 200 is cut off on the left.
    EXPECT_EQ(info.cropRect, CGRectMake(200, 0, 1200, 1200));
    // Supplied, taken, its metadata read and its square cut: nothing decoded.
    EXPECT_EQ(testpictures::jpegDecodes(), before);

    // Drawn at a quarter: decoded once, at a quarter.
    auto quarter = info.originalImage->scaledToSize(CGSizeMake(400, 300));
    EXPECT_EQ(testpictures::jpegDecodes(), before + 1);
    EXPECT_EQ(testpictures::lastJpegDecodeWidth(), 400);
    // The square drawn at 300 × 300 comes from the same pixels.
    auto square = info.editedImage->scaledToSize(CGSizeMake(300, 300));
    // 1200 to 300 is a quarter as well, so the pixels decoded for the small picture are enough and
    // the count does not rise.
    EXPECT_EQ(testpictures::jpegDecodes(), before + 1);

    // Read in full, the square is the middle of the picture.
    auto middle = testpictures::fullyDecoded(*info.originalImage)->scaledAndCroppedToSize(CGSizeMake(1200, 1200));
    EXPECT_EQ(testpictures::difference(*info.editedImage, *middle).max, 0);
    auto d = testpictures::difference(*square, *middle->scaledToSize(CGSizeMake(300, 300)));
    // Here a small difference is allowed: one square was cut from a picture decoded at a quarter,
    // the other scaled down from full-size pixels, and the two ways round differently.
    EXPECT_LT(d.mean, 2.5) << d.describe();
    EXPECT_LE(d.percentile99, 14) << d.describe();
}
