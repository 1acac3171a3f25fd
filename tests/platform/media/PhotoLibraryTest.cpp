/*
 * Exercises the simulated photo library from saving a picture to reading it back. Pictures enter
 * either through the album and change calls, which go through the access check and answer on the
 * main queue, or directly through the simulator, which needs no access. They come back as assets
 * from fetches, and the image manager turns an asset into file data or a scaled image, at once or
 * after the queue is drained. Access state is shared by the tests, so the fixture resets it before
 * and after each one; the tests also rely on the controllable clock and on files under the data
 * root.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/media/MediaAccess.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/graphics/UIImage.h"
#include "tests/support/PictureSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

// One unit becomes one pixel, so solid(30, 40, ...) is later found as an asset of 30 × 40 pixels.
std::shared_ptr<UIImage> solid(int w, int h, UIColor color) {
    ImageRenderer renderer(CGSizeMake(w, h));
    renderer.fillRect(CGRectMake(0, 0, w, h), color);
    return renderer.image();
}

// The flag is "ascending"; false puts the latest creation date first.
const PHFetchOptions kNewestFirst{{{"creationDate", false}}};

class PhotoLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { MediaAccessSimulator::reset(); }
    void TearDown() override { MediaAccessSimulator::reset(); }

    // Saves through the album and returns the new asset's identifier.
    std::string save(const std::shared_ptr<UIImage>& image) {
        // Filled by the callback, which runs during the drain below. The checks here are EXPECT
        // because ASSERT cannot be used in a function that returns a value; after a failure the
        // caller gets an empty identifier.
        std::optional<std::string> id;
        UIImageWriteToSavedPhotosAlbum(image, [&](const std::optional<NSError>& error, const std::string& identifier) {
            // The message is evaluated only when the check fails, so the error is never
            // dereferenced while it is empty.
            EXPECT_FALSE(error) << error->localizedDescription();
            id = identifier;
        });
        testenv::drain();
        EXPECT_TRUE(id);
        return id.value_or("");
    }
};

}  // namespace

TEST_F(PhotoLibraryTest, AlbumWritesAreFetchedNewestFirstWithTheirData) {
    MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusAuthorized);
    std::string red = save(solid(64, 48, UIColor::redColor()));
    // Moves the simulated clock instead of sleeping, so red is exactly 5 seconds older than the
    // next two pictures.
    Clock::advance(5);
    std::string green = save(solid(64, 48, UIColor::greenColor()));
    std::string blue = save(solid(30, 40, UIColor::blueColor()));  // same instant as green, added later

    auto newest = PHAsset::fetchAssetsWithMediaType(PHAssetMediaTypeImage, kNewestFirst);
    ASSERT_EQ(newest.size(), 3u);
    // Blue and green have equal dates, so this order also fixes the tie: under a descending sort
    // the one added later comes first.
    EXPECT_EQ(newest[0].localIdentifier(), blue);
    EXPECT_EQ(newest[1].localIdentifier(), green);
    EXPECT_EQ(newest[2].localIdentifier(), red);
    EXPECT_NEAR(newest[2].creationDate() + 5, newest[1].creationDate(), 1e-6);
    EXPECT_NEAR(newest[0].creationDate(), Clock::wallTime(), 1e-6);
    EXPECT_EQ(newest[0].pixelWidth(), 30);
    EXPECT_EQ(newest[0].pixelHeight(), 40);
    EXPECT_NE(red, green);

    auto oldest = PHAsset::fetchAssetsWithOptions();
    ASSERT_EQ(oldest.size(), 3u);
    EXPECT_EQ(oldest[0].localIdentifier(), red);
    auto byId = PHAsset::fetchAssetsWithLocalIdentifiers({green});
    ASSERT_EQ(byId.size(), 1u);
    EXPECT_EQ(byId[0].localIdentifier(), green);

    // The data, read synchronously: a JPEG under the device's data root.
    const PHAsset& asset = newest[0];
    bool delivered = false;
    PHImageRequestOptions sync;
    // A synchronous request calls back before it returns, which is why delivered is checked below
    // without a drain.
    sync.synchronous = true;
    PHImageManager::defaultManager().requestImageDataForAsset(
        asset, sync, [&](const std::vector<uint8_t>& data, const std::string& uti, const PHImageInfo& info) {
            delivered = true;
            EXPECT_EQ(uti, "public.jpeg");
            EXPECT_EQ(info.at(PHImageFileURLKey), "file://" + asset.filePath());
            auto image = UIImage::imageWithData(data);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->pixelWidth(), 30);
            // The middle of the 30 × 40 picture. JPEG is lossy, so pure blue is checked with a
            // margin and not as exactly 0 and 255.
            ImagePixel p = image->pixelAt(15, 20);
            EXPECT_LT(p.red, 20);
            EXPECT_GT(p.blue, 230);
        });
    EXPECT_TRUE(delivered);
    // A search from the end limited to position 0 can only match there, so this means "starts with
    // the data root".
    EXPECT_EQ(asset.filePath().rfind(testenv::dataRoot(), 0), 0u);

    // Asynchronous: later, on the main queue.
    delivered = false;
    PHImageManager::defaultManager().requestImageDataForAsset(
        asset, {}, [&](const std::vector<uint8_t>& data, const std::string&, const PHImageInfo&) {
            EXPECT_TRUE(RunLoop::main().isMainThread());
            delivered = !data.empty();
        });
    EXPECT_FALSE(delivered);
    testenv::drain();
    EXPECT_TRUE(delivered);
}

TEST_F(PhotoLibraryTest, WritingAsksForAccessAndARefusalStoresNothing) {
    // The status is still undetermined after the reset, so the write itself has to bring up the
    // prompt that gets this answer.
    MediaAccessSimulator::setPhotoLibraryPromptAnswer(false);
    std::optional<NSError> error;
    std::optional<std::string> id;
    UIImageWriteToSavedPhotosAlbum(solid(8, 8, UIColor::redColor()),
                                   [&](const std::optional<NSError>& e, const std::string& identifier) {
                                       error = e;
                                       id = identifier;
                                   });
    testenv::drain();
    EXPECT_EQ(MediaAccessSimulator::photoLibraryPromptCount(), 1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, PHPhotosErrorDomain);
    EXPECT_EQ(error->code, PHPhotosErrorAccessUserDenied);
    // The callback still runs on failure, with an empty identifier. An optional that was never set
    // would not compare equal to "".
    EXPECT_EQ(id, "");
    EXPECT_TRUE(PhotoLibrarySimulator::allAssets().empty());

    // An empty change reports the refusal the same way.
    std::optional<bool> success;
    bool changed = false;
    PHPhotoLibrary::sharedPhotoLibrary().performChanges([&] { changed = true; },
                                                        [&](bool ok, const std::optional<NSError>& e) {
                                                            success = ok;
                                                            error = e;
                                                        });
    testenv::drain();
    // An empty optional is not equal to false, so this also proves that the completion ran. The
    // error checked below is therefore the one from this call and not left over from the album
    // write.
    EXPECT_EQ(success, false);
    EXPECT_FALSE(changed);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, PHPhotosErrorAccessUserDenied);

    // Pictures there may not be read without access either.
    ASSERT_TRUE(PhotoLibrarySimulator::addImageData(UIImagePNGRepresentation(solid(4, 4, UIColor::blueColor()))));
    EXPECT_TRUE(PHAsset::fetchAssetsWithMediaType(PHAssetMediaTypeImage, kNewestFirst).empty());
    EXPECT_EQ(PhotoLibrarySimulator::allAssets().size(), 1u);

    // Nothing to write.
    MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusAuthorized);
    // Cleared because the earlier refusal is still in it and would satisfy the check below.
    error.reset();
    UIImageWriteToSavedPhotosAlbum(nullptr, [&](const std::optional<NSError>& e, const std::string&) { error = e; });
    testenv::drain();
    EXPECT_TRUE(error);
    EXPECT_EQ(PhotoLibrarySimulator::allAssets().size(), 1u);
}

TEST_F(PhotoLibraryTest, AnEmptyChangeAsksForAccessThenSucceeds) {
    // No prompt answer is set in this test; the one that holds after a reset allows access.
    std::optional<bool> success;
    bool changed = false;
    PHPhotoLibrary::sharedPhotoLibrary().performChanges([&] { changed = true; },
                                                        [&](bool ok, const std::optional<NSError>& error) {
                                                            EXPECT_TRUE(RunLoop::main().isMainThread());
                                                            EXPECT_FALSE(error);
                                                            success = ok;
                                                        });
    // Tests that the optional is still empty, meaning no completion yet, and not that the change
    // failed.
    EXPECT_FALSE(success);
    testenv::drain();
    EXPECT_EQ(success, true);
    EXPECT_TRUE(changed);
    EXPECT_EQ(PHPhotoLibrary::authorizationStatus(), PHAuthorizationStatusAuthorized);
    EXPECT_EQ(MediaAccessSimulator::photoLibraryPromptCount(), 1);
}

TEST_F(PhotoLibraryTest, ImageRequestsDeliverAQuickImageFirstThenTheFinalOne) {
    MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusAuthorized);
    auto added = PhotoLibrarySimulator::addImageData(UIImageJPEGRepresentation(solid(1024, 768, UIColor::greenColor()), 0.8));
    ASSERT_TRUE(added);

    struct Delivery {
        int width, height;
        std::string degraded;
    };
    std::vector<Delivery> deliveries;
    // Shared by the three requests below. An ASSERT in here leaves only the lambda, so the size
    // checks on deliveries are what stop the test when an image is absent.
    auto record = [&](std::shared_ptr<UIImage> image, const PHImageInfo& info) {
        ASSERT_TRUE(image);
        EXPECT_EQ(info.at(PHImageFileURLKey), added->fileURL());
        deliveries.push_back({image->pixelWidth(), image->pixelHeight(), info.at(PHImageResultIsDegradedKey)});
    };
    PHImageManager::defaultManager().requestImageForAsset(*added, CGSizeMake(300, 300), PHImageContentModeAspectFill,
                                                          {}, record);
    EXPECT_TRUE(deliveries.empty());
    testenv::drain();
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].degraded, "1");
    EXPECT_LT(deliveries[0].width, 400);
    EXPECT_EQ(deliveries[1].degraded, "0");
    // Aspect fill covers 300 × 300: 400 × 300.
    EXPECT_EQ(deliveries[1].width, 400);
    EXPECT_EQ(deliveries[1].height, 300);

    deliveries.clear();
    PHImageRequestOptions options;
    options.synchronous = true;
    // Aspect fit takes the smaller of 300/1024 and 300/768, so 768 shrinks to 225 and the whole
    // picture stays inside the square. Being synchronous, the request skips the quick image and
    // delivers once.
    PHImageManager::defaultManager().requestImageForAsset(*added, CGSizeMake(300, 300), PHImageContentModeAspectFit,
                                                          options, record);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].width, 300);
    EXPECT_EQ(deliveries[0].height, 225);

    deliveries.clear();
    // The maximum size means no scaling: the stored width of 1024 comes back.
    PHImageManager::defaultManager().requestImageForAsset(*added, PHImageManagerMaximumSize, PHImageContentModeDefault,
                                                          options, record);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].width, 1024);
}

TEST_F(PhotoLibraryTest, AMissingFileIsReportedNotCrashedOn) {
    MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusAuthorized);
    auto added = PhotoLibrarySimulator::addImageData(UIImagePNGRepresentation(solid(10, 10, UIColor::redColor())));
    ASSERT_TRUE(added);
    // Bytes that are not a picture are turned away when added and give no asset.
    EXPECT_FALSE(PhotoLibrarySimulator::addImageData({1, 2, 3}));
    // Only the file goes; the asset object still names it, so both requests below fail at reading.
    std::filesystem::remove(added->filePath());

    PHImageRequestOptions sync;
    sync.synchronous = true;
    bool called = false;
    PHImageManager::defaultManager().requestImageDataForAsset(
        *added, sync, [&](const std::vector<uint8_t>& data, const std::string&, const PHImageInfo& info) {
            called = true;
            EXPECT_TRUE(data.empty());
            EXPECT_TRUE(info.count(PHImageErrorKey));
        });
    EXPECT_TRUE(called);
    std::vector<std::shared_ptr<UIImage>> images;
    PHImageManager::defaultManager().requestImageForAsset(
        *added, CGSizeMake(10, 10), PHImageContentModeAspectFill, {},
        [&](std::shared_ptr<UIImage> image, const PHImageInfo& info) {
            // A null image is recorded too, so the size of 1 shows that a failure is delivered
            // once and not as a quick and a final result.
            images.push_back(image);
            EXPECT_TRUE(info.count(PHImageErrorKey));
        });
    testenv::drain();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_FALSE(images[0]);
}

TEST_F(PhotoLibraryTest, APictureIsReadFromItsHeaderToBeAddedAndDecodedOnceForBothDeliveries) {
    MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusAuthorized);
    // Taken with the phone upright: stored 1024 × 768, shown 768 × 1024.
    auto jpeg = testpictures::sceneJpeg(1024, 768, 6);
    // The decode count is compared with this starting value, so decodes made earlier do not
    // matter. Adding must leave it unchanged although the turned size is already known.
    uint64_t before = testpictures::jpegDecodes();
    auto added = PhotoLibrarySimulator::addImageData(jpeg);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->pixelWidth(), 768);
    EXPECT_EQ(added->pixelHeight(), 1024);
    EXPECT_EQ(testpictures::jpegDecodes(), before);

    std::vector<std::pair<int, int>> sizes;
    PHImageManager::defaultManager().requestImageForAsset(
        *added, CGSizeMake(300, 300), PHImageContentModeAspectFill, {},
        [&](std::shared_ptr<UIImage> image, const PHImageInfo&) {
            ASSERT_TRUE(image);
            sizes.emplace_back(image->pixelWidth(), image->pixelHeight());
        });
    testenv::drain();
    // The quick image and the final one (filling 300 × 300: 300 × 400) from
    // one decode at half size, the smallest that covers 300 × 400.
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{75, 100}, {300, 400}}));
    EXPECT_EQ(testpictures::jpegDecodes(), before + 1);
    // The decoder's width is that of the stored picture, before it is turned: 1024 / 2 = 512,
    // shown as 384 × 512. A quarter would show only 192 × 256, less than the 300 × 400 needed.
    EXPECT_EQ(testpictures::lastJpegDecodeWidth(), 512);
}

TEST_F(PhotoLibraryTest, SavedPicturesAndTheirFoldersAreTheUsersAlone) {
    namespace fs = std::filesystem;
    // No status is set here, so this save goes through the prompt, which allows access after a
    // reset.
    auto id = save(solid(8, 8, UIColor::redColor()));
    auto assets = PHAsset::fetchAssetsWithLocalIdentifiers({id});
    ASSERT_EQ(assets.size(), 1u);
    // The mask keeps the nine read, write and execute bits, so a set-group or sticky bit does not
    // upset the comparison.
    auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    fs::path picture = assets[0].filePath();
    EXPECT_EQ(mode(picture), fs::perms::owner_read | fs::perms::owner_write);
    fs::path root = DevicePaths::dataRoot();
    // Climbs from the picture's folder up to and including the data root, stopping at the root's
    // parent. It depends on the picture lying below that root.
    for (fs::path folder = picture.parent_path(); folder != root.parent_path(); folder = folder.parent_path()) {
        SCOPED_TRACE(folder.string());
        EXPECT_EQ(mode(folder), fs::perms::owner_all);
    }
    // The climb sees only the folders above one picture; this covers whatever else the save left
    // in the tree. Folders need the execute bit to be entered, files must not have it.
    for (const auto& entry : fs::recursive_directory_iterator(root / "Media")) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(mode(entry.path()), entry.is_directory() ? fs::perms::owner_all
                                                           : fs::perms::owner_read | fs::perms::owner_write);
    }
}
