// The image downloader's caches and headers against the test back end, and
// the photo viewers built on it.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "foundation/controls/FoundationScreens.h"
#include "foundation/controls/ImageCollectionViewCell.h"
#include "foundation/photos/ImageDownloader.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/controls/PhotoViewers.h"
#include "platform/core/Dispatch.h"
#include "platform/driver/Driver.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIKit.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Encodes an 8 by 6 picture of one colour, so the tests can sample any point inside it, such as
// (2, 2) or (1, 1), and tell which picture arrived. The string is built from an iterator range,
// which keeps zero bytes inside the PNG data.
std::string pngBody(const UIColor& color) {
    ImageRenderer renderer(CGSizeMake(8, 6));
    renderer.fillRect(CGRectMake(0, 0, 8, 6), color);
    auto bytes = UIImagePNGRepresentation(renderer.image());
    return std::string(bytes.begin(), bytes.end());
}

// What one completion reported. done is kept apart from image and error, so a completion that
// never ran can be told from one that ran and delivered no picture. In these tests a cacheType of
// None goes with a picture fetched from the server.
struct Load {
    bool done = false;
    std::shared_ptr<UIImage> image;
    std::optional<NSError> error;
    ImageCacheType cacheType = ImageCacheType::None;
};

class PhotoViewersTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.on("GET", "/img/red.png", FakeResponse::text(pngBody(UIColor::redColor()), 200, "image/png"));
        backend.on("GET", "/img/blue.png", FakeResponse::text(pngBody(UIColor::blueColor()), 200, "image/png"));
        // The status is 200 on purpose: the load gets past any status check, so only the content
        // can make it fail.
        backend.on("GET", "/img/broken.png", FakeResponse::text("<html>Service Unavailable</html>", 200, "text/html"));
        backend.on("GET", "/img/missing.png", FakeResponse::withStatus(404));
    }

    std::string url(const std::string& path) const { return backend.baseUrl() + path; }

    // Turns the asynchronous download into a call that returns its outcome. The callback shares
    // ownership of the result, so one that arrives after the wait has given up still writes to
    // live memory. The checks are EXPECT because ASSERT cannot be used in a function that returns
    // a value; after a timeout the caller gets a Load with done false and no image.
    Load load(const std::string& address, const HTTPHeaderFields& headers = {}) {
        auto result = std::make_shared<Load>();
        ImageDownloader::sharedDownloader().downloadImageWithURL(
            address,
            [result](const std::shared_ptr<UIImage>& image, const std::optional<NSError>& error, ImageCacheType type,
                     const std::string&) {
                result->done = true;
                result->image = image;
                result->error = error;
                result->cacheType = type;
            },
            headers);
        // Checked before the queue is pumped, so it covers cache hits as well: even a picture
        // already in memory must be delivered later, not inside the call.
        EXPECT_FALSE(result->done) << "completions never run inside the call";
        EXPECT_TRUE(testenv::pumpUntil([&] { return result->done; }));
        return *result;
    }

    FakeBackend backend;
};

// Takes the same address through server, memory and disk in turn. The downloader is shared, so the
// first expectation holds only if neither cache has this address when the test starts.
TEST_F(PhotoViewersTest, SecondLoadComesFromTheCachesWithoutAskingTheServer) {
    auto first = load(url("/img/red.png"));
    ASSERT_TRUE(first.image);
    EXPECT_EQ(first.cacheType, ImageCacheType::None);
    EXPECT_EQ(first.image->pixelAt(2, 2).red, 255);
    EXPECT_TRUE(ImageDownloader::sharedDownloader().diskCacheHasKey(url("/img/red.png")));
    auto cacheFile = ImageDownloader::cachePathForKey(url("/img/red.png"));
    // rfind with position 0 can match only at the start, so a result of 0 means the path begins
    // with the test data root; otherwise it is npos.
    EXPECT_EQ(cacheFile.rfind(testenv::dataRoot(), 0), 0u) << cacheFile;

    auto second = load(url("/img/red.png"));
    ASSERT_TRUE(second.image);
    EXPECT_EQ(second.cacheType, ImageCacheType::Memory);

    // A new process: the memory is empty, the disk still holds the picture.
    ImageDownloader::sharedDownloader().clearMemory();
    auto third = load(url("/img/red.png"));
    ASSERT_TRUE(third.image);
    EXPECT_EQ(third.cacheType, ImageCacheType::Disk);
    EXPECT_EQ(third.image->pixelAt(2, 2).red, 255);

    // Gives a late background request time to reach the back end before counting; three loads must
    // add up to one request.
    testenv::settle();
    EXPECT_EQ(backend.requestsTo("GET", "/img/red.png").size(), 1u);
}

TEST_F(PhotoViewersTest, BearerTokenGoesWithItsOwnRequestOnly) {
    auto withToken = load(url("/img/red.png"), {{"Authorization", "Bearer gateway-token"}});
    ASSERT_TRUE(withToken.image);
    // Loaded after the request with the token and from another address, so it cannot be answered
    // by the cached red picture and would show a header the downloader had kept.
    auto without = load(url("/img/blue.png"));
    ASSERT_TRUE(without.image);

    auto red = backend.requestsTo("GET", "/img/red.png");
    auto blue = backend.requestsTo("GET", "/img/blue.png");
    // These stop the test before the [0] lookups below could read an empty list.
    ASSERT_EQ(red.size(), 1u);
    ASSERT_EQ(blue.size(), 1u);
    EXPECT_EQ(red[0].header("Authorization"), "Bearer gateway-token");
    EXPECT_FALSE(blue[0].hasHeader("Authorization"));
}

TEST_F(PhotoViewersTest, BrokenDownloadsAreErrorsAndLeaveNothingCached) {
    auto broken = load(url("/img/broken.png"));
    EXPECT_FALSE(broken.image);
    ASSERT_TRUE(broken.error);
    EXPECT_EQ(broken.error->domain, ImageDownloaderErrorDomain);
    EXPECT_EQ(broken.error->code, ImageDownloaderErrorNotAnImage);
    EXPECT_FALSE(ImageDownloader::sharedDownloader().diskCacheHasKey(url("/img/broken.png")));
    // Nothing was kept: the next load asks the server again.
    load(url("/img/broken.png"));
    // The count of 2 covers the load above and the first one.
    EXPECT_EQ(backend.requestsTo("GET", "/img/broken.png").size(), 2u);

    // For a refused status the error code is the HTTP status itself, under a different domain from
    // a body that is no picture.
    auto missing = load(url("/img/missing.png"));
    EXPECT_FALSE(missing.image);
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->domain, HTTPErrorDomain);
    EXPECT_EQ(missing.error->code, 404);

    // Nothing listens on this port, so the connection fails before any HTTP status exists and the
    // error comes from the URL domain.
    auto refused = load("http://127.0.0.1:" + std::to_string(FakeBackend::unusedPort()) + "/x.png");
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->domain, NSURLErrorDomain);
}

TEST_F(PhotoViewersTest, DamagedCacheFileIsReplacedFromTheServer) {
    ASSERT_TRUE(load(url("/img/red.png")).image);
    // Without this the copy in memory would answer and the damaged file would never be read.
    ImageDownloader::sharedDownloader().clearMemory();
    {
        // The inner scope closes the stream, which flushes the text to the file before the next
        // load reads it.
        std::ofstream damage(ImageDownloader::cachePathForKey(url("/img/red.png")), std::ios::trunc);
        damage << "not a picture";
    }
    auto again = load(url("/img/red.png"));
    ASSERT_TRUE(again.image);
    // None together with a second request shows that the unreadable file counted as a miss rather
    // than a failed load.
    EXPECT_EQ(again.cacheType, ImageCacheType::None);
    EXPECT_EQ(backend.requestsTo("GET", "/img/red.png").size(), 2u);
}

// Both loads start before the queue is pumped, so the red one is still pending when the blue one
// replaces it on the same view.
TEST_F(PhotoViewersTest, ImageViewShowsOnlyItsLatestLoad) {
    auto view = std::make_shared<UIImageView>(CGRectMake(0, 0, 50, 50));
    auto placeholder = UIImage::imageWithRGBA(1, 1, {0, 255, 0, 255});
    int calls = 0;
    ImageDownloader::setImageWithURL(view, url("/img/red.png"), placeholder,
                                     [&](auto&, auto&, auto, auto&) { ++calls; });
    // The placeholder must be in place as soon as the call returns, before any completion.
    EXPECT_EQ(view->image(), placeholder);
    ImageDownloader::setImageWithURL(view, url("/img/blue.png"), placeholder,
                                     [&](auto&, auto&, auto, auto&) { ++calls; });
    ASSERT_TRUE(testenv::pumpUntil([&] { return calls == 1; }));
    // Waiting for the first call alone would miss a late one from the replaced load, so the queue
    // is drained before counting again.
    testenv::settle();
    EXPECT_EQ(calls, 1) << "the replaced load calls nothing back";
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->pixelAt(1, 1).blue, 255);

    // A failed load leaves the placeholder.
    ImageDownloader::setImageWithURL(view, url("/img/broken.png"), placeholder,
                                     [&](auto&, auto&, auto, auto&) { ++calls; });
    ASSERT_TRUE(testenv::pumpUntil([&] { return calls == 2; }));
    // The view showed the blue picture until this load began, so the failure must not bring the
    // earlier picture back. The completion still runs on failure, which takes calls to 2.
    EXPECT_EQ(view->image(), placeholder);
}

// ---------------------------------------------------------------------------
// Viewers

class GridScreen : public UIViewController {
public:
    std::string screenName() const override { return "GridScreen"; }
};

TEST_F(PhotoViewersTest, ViewerTapCallsItsDismissHandlerAndClosesNothingItself) {
    auto screen = std::make_shared<GridScreen>();
    UIApplication::sharedApplication().showRootViewController(screen);
    UIDriver::settle();
    // 2 by 2 pixels of four bytes each make the 16 bytes.
    auto picture = UIImage::imageWithRGBA(2, 2, std::vector<uint8_t>(16, 200));
    auto viewer = ShowImageViewController::initWithNibName("ShowImageViewController", nullptr, picture);
    int handled = 0;
    viewer->setDismissHandler([&] { ++handled; });
    screen->presentPopupViewController(viewer, PopupViewAnimationSlideBottomTop);
    // Moves the clock past the slide-in, so the taps below meet a popup that has finished opening.
    Clock::advance(PopupPresenter::kAnimationDuration);
    UIDriver::settle();
    EXPECT_EQ(viewer->imageView()->image(), picture);
    EXPECT_EQ(viewer->btnClose()->layer()->borderWidth(), 1);

    UIDriver driver;
    ASSERT_TRUE(driver.tapView(viewer->imageView()));
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(PopupPresenter::isShown(viewer));
    ASSERT_TRUE(driver.tap("btnClose"));
    EXPECT_EQ(handled, 2);
    // The handler so far only counts, so a popup still shown after both taps proves that closing
    // is left to the handler.
    EXPECT_TRUE(PopupPresenter::isShown(viewer));

    // The usual handler closes the popup.
    std::weak_ptr<ShowImageViewController> weak = viewer;
    // The viewer keeps this handler, so a strong pointer in it would make the viewer own itself
    // and never be freed.
    viewer->setDismissHandler([weak] {
        if (auto v = weak.lock()) PopupPresenter::dismiss(v, PopupViewAnimationSlideBottomTop);
    });
    ASSERT_TRUE(driver.tapView(viewer->view()));
    EXPECT_FALSE(PopupPresenter::isShown(viewer));
}

TEST_F(PhotoViewersTest, ServerPhotoViewerLoadsThroughTheCacheAndShowsAClearEmptyState) {
    auto screen = std::make_shared<GridScreen>();
    UIApplication::sharedApplication().showRootViewController(screen);
    UIDriver::settle();

    auto good = ShowBigImageViewController::initWithNibName("ShowBigImageViewController", nullptr, url("/img/red.png"));
    // Loading the view is enough to start the download; this viewer is never presented.
    // Completions come later, so isLoading must still be true on the next line.
    good->loadViewIfNeeded();
    EXPECT_TRUE(good->isLoading());
    EXPECT_TRUE(good->activityIndicator()->isAnimating());
    ASSERT_TRUE(testenv::pumpUntil([&] { return !good->isLoading(); }));
    ASSERT_TRUE(good->imageView()->image());
    EXPECT_TRUE(good->lblMessage()->isHidden());
    EXPECT_FALSE(good->activityIndicator()->isAnimating());
    EXPECT_EQ(good->scrollView()->minimumZoomScale(), 1);
    EXPECT_EQ(good->scrollView()->maximumZoomScale(), 10);

    // Registered before the failing load so that the comparison with imageNamed below is against a
    // real picture.
    UIImage::registerNamedImage("error", UIImage::imageWithRGBA(1, 1, {255, 0, 0, 255}));
    auto bad = ShowBigImageViewController::initWithNibName("ShowBigImageViewController", nullptr,
                                                           url("/img/broken.png"));
    int closed = 0;
    bad->setDismissHandler([&] { ++closed; });
    // This viewer is presented, unlike the first, because the driver taps its close button at the
    // end.
    screen->presentPopupViewController(bad, PopupViewAnimationSlideBottomTop);
    Clock::advance(PopupPresenter::kAnimationDuration);
    ASSERT_TRUE(testenv::pumpUntil([&] { return !bad->isLoading(); }));
    EXPECT_FALSE(bad->lblMessage()->isHidden());
    EXPECT_EQ(bad->lblMessage()->text(), ShowBigImageViewController::kLoadFailedMessage);
    EXPECT_EQ(bad->imageView()->image(), UIImage::imageNamed("error"));
    EXPECT_FALSE(bad->activityIndicator()->isAnimating());

    UIDriver driver;
    ASSERT_TRUE(driver.tap("btnClose"));
    // The close button must still reach the dismiss handler after a failed load, or the person
    // could not leave the viewer.
    EXPECT_EQ(closed, 1);
}

TEST_F(PhotoViewersTest, PhotoSlotCellComesFromItsNib) {
    registerFoundationScreens();
    auto collection = std::make_shared<UICollectionView>(CGRectMake(0, 0, 320, 200), nullptr);
    collection->registerCell("ImageCollectionViewCell");
    auto cell = std::dynamic_pointer_cast<ImageCollectionViewCell>(
        collection->dequeueReusableCellWithReuseIdentifier("ImageCollectionViewCell", {0, 0}));
    // The cast gives null for a cell of another class too, so this catches a wrong class as well
    // as a missing cell.
    ASSERT_TRUE(cell);
    // In UIKit 0 lines means no limit, so a long title wraps instead of being cut.
    EXPECT_EQ(cell->lblTitle()->numberOfLines(), 0);
    EXPECT_EQ(cell->lblTitle()->font(), UIFont::fontWithName("Arial", 16));
    EXPECT_EQ(cell->imageView()->layer()->borderColor(), UIColor::blackColor());

    auto shown = UIImage::imageWithRGBA(1, 1, {1, 2, 3, 255});
    auto stored = std::make_shared<ImageResult>();
    stored->setImage(shown);
    cell->setDataWithModelImage(stored);
    EXPECT_EQ(cell->imageView()->image(), shown);
    // Passing null does not clear the cell: a caller that reuses one keeps the earlier picture
    // until it sets another.
    cell->setDataWithModelImage(nullptr);  // the empty marker changes nothing
    EXPECT_EQ(cell->imageView()->image(), shown);

    // The nib is looked up by its own name, which differs from the class name, and must still
    // produce that class.
    EXPECT_TRUE(ScreenFactory::loadNibAs<ShowBigPhotoViewController>("ShowBigPhotoView"));
}

}  // namespace
