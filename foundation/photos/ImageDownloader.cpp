/*
 * Loads images by address, trying memory first, then the disk cache and finally the server. Each
 * load is registered under a token, and its answer counts only while that token is still pending,
 * which is how cancelling and finishing exclude each other. Disk reads, decoding and cache writes
 * run on a background queue, while every answer passes through the main queue to the completion.
 * The image view helper adds a table on the main thread that ties each view to its latest load.
 */
#include "foundation/photos/ImageDownloader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <vector>

#include "platform/core/PrivateFiles.h"
#include "foundation/utilities/Crypto.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/TransfersInFlight.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/ui/UIImageView.h"
#include "platform/graphics/UIImage.h"

namespace fs = std::filesystem;

namespace {

// Images kept in memory at most; the least recently used go first.
constexpr size_t kMemoryLimit = 100;

// An unopenable file gives nothing and an empty one gives an empty vector; the caller treats both
// as a cache miss.
std::optional<std::vector<uint8_t>> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes through a temporary file, so a reader never sees half a picture.
void writeFileAtomically(const std::string& path, const std::vector<uint8_t>& data) {
    PrivateFiles::ensureFolder(fs::path(path).parent_path().string());
    PrivateFiles::writeAtomically(path, data.data(), data.size());
}

bool looksLikeAddress(const std::string& url) {
    auto scheme = url.find("://");
    return scheme != std::string::npos && scheme > 0 && scheme + 3 < url.size();
}

NSError notAnImageError(const std::string& url) {
    return NSError::errorWithDomain(ImageDownloaderErrorDomain, ImageDownloaderErrorNotAnImage,
                                    {{NSLocalizedDescriptionKey, "The downloaded data is not an image."},
                                     {NSErrorFailingURLStringKey, url}});
}

// A load that reads the disk cache or asks the server counts as a request in
// flight until the last block that carries it is gone, which is after the
// block that hands its answer to the main thread.
struct ImageLoadInFlight {
    explicit ImageLoadInFlight(uint64_t epoch) : ticket(TransfersInFlight::begin(epoch)) {}
    ~ImageLoadInFlight() { TransfersInFlight::end(ticket); }
    // A copy would end the same ticket a second time, so the blocks share one object through a
    // shared_ptr.
    ImageLoadInFlight(const ImageLoadInFlight&) = delete;
    ImageLoadInFlight& operator=(const ImageLoadInFlight&) = delete;
    const TransfersInFlight::Ticket ticket;
};

}  // namespace

// Queued blocks hold this state through a shared_ptr, so it stays alive until the last of them has
// run.
struct ImageDownloader::Impl : std::enable_shared_from_this<Impl> {
    struct Pending {
        Completion completion;
        // Stays 0 while no transfer is recorded, that is during the cache lookups and until
        // startNetwork has stored the number.
        uint64_t transferId = 0;
    };

    // Guards the token counter, the pending loads and the memory cache. It is not recursive, so
    // completions and transport calls are made after it is released.
    std::mutex mutex;
    // Tokens start at 1, so 0 never names a load.
    uint64_t next = 1;
    std::map<uint64_t, Pending> pending;

    // Memory cache (most recently used first) and the data root it belongs to.
    std::string memoryRoot;
    std::list<std::pair<std::string, std::shared_ptr<UIImage>>> memory;

    // The caller must already hold the mutex. Every lookup and store comes through here first, so
    // images of an earlier data root are dropped before they could be found.
    void checkMemoryRootLocked() {
        std::string root = DevicePaths::dataRoot();
        if (root != memoryRoot) {
            memory.clear();
            memoryRoot = root;
        }
    }

    std::shared_ptr<UIImage> memoryLookup(const std::string& url) {
        std::lock_guard<std::mutex> lock(mutex);
        checkMemoryRootLocked();
        for (auto it = memory.begin(); it != memory.end(); ++it) {
            if (it->first != url) continue;
            auto image = it->second;
            // Moves the entry to the front without copying it, which keeps the list in order of
            // use so that memoryStore can drop from the back.
            memory.splice(memory.begin(), memory, it);
            return image;
        }
        return nullptr;
    }

    void memoryStore(const std::string& url, const std::shared_ptr<UIImage>& image) {
        std::lock_guard<std::mutex> lock(mutex);
        checkMemoryRootLocked();
        // Removing an older entry first keeps each address in the list once.
        memory.remove_if([&](const auto& entry) { return entry.first == url; });
        memory.emplace_front(url, image);
        while (memory.size() > kMemoryLimit) memory.pop_back();
    }

    // The answer may be outdated as soon as the lock is released. It serves to skip needless work;
    // finish makes the binding decision.
    bool isPending(uint64_t token) {
        std::lock_guard<std::mutex> lock(mutex);
        return pending.count(token) != 0;
    }

    // Main thread: ends a load (unless it was cancelled or its test is over).
    void finish(uint64_t token, uint64_t epoch, const std::string& url, std::shared_ptr<UIImage> image,
                std::optional<NSError> error, ImageCacheType cacheType) {
        Completion completion;
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto it = pending.find(token);
            // Whoever removes the token first wins. After cancel() has removed it, an answer
            // already queued for the main thread ends here without a callback.
            if (it == pending.end()) return;
            // The completion is moved out under the lock and called after it, so it can itself
            // start or cancel loads without a deadlock.
            completion = std::move(it->second.completion);
            pending.erase(it);
        }
        // An answer from an earlier transport epoch is dropped after its entry was removed: it
        // neither fills the memory cache nor calls back.
        if (epoch != HttpTransport::shared().epoch()) return;
        // Images from disk and network enter the memory cache here. One from memory is already
        // there, moved to the front by its lookup.
        if (image && cacheType != ImageCacheType::Memory) memoryStore(url, image);
        if (completion) completion(image, error, cacheType, url);
    }

    void deliverOnMain(uint64_t token, uint64_t epoch, const std::string& url, std::shared_ptr<UIImage> image,
                       std::optional<NSError> error, ImageCacheType cacheType) {
        // Goes through the main queue even when called on the main thread, so downloadImageWithURL
        // can return its token before the completion runs.
        auto self = shared_from_this();
        dispatchMainAsync([self, token, epoch, url, image, error, cacheType] {
            self->finish(token, epoch, url, image, error, cacheType);
        });
    }

    // Any thread: asks the server. The request carries exactly the given
    // header fields.
    void startNetwork(uint64_t token, uint64_t epoch, const std::string& url, const HTTPHeaderFields& headers,
                      const std::string& cachePath, std::shared_ptr<ImageLoadInFlight> inFlight) {
        HttpTransferSpec spec;
        spec.request = NSMutableURLRequest(url);
        spec.request.setHTTPMethod("GET");
        for (const auto& [name, value] : headers) spec.request.setValue(value, name);
        spec.inFlight = inFlight->ticket;
        auto self = shared_from_this();
        spec.onFinish = [self, token, epoch, url, cachePath, inFlight](HttpTransferResult result) {
            // Decoding is slow: not on the thread that drives the transfers
            // (the main thread, mostly).
            DispatchQueue::global()->async([self, token, epoch, url, cachePath, inFlight, result = std::move(result)] {
                // A load cancelled in the meantime is neither decoded nor written to disk.
                if (!self->isPending(token)) return;
                if (result.error) {
                    self->deliverOnMain(token, epoch, url, nullptr, result.error, ImageCacheType::None);
                    return;
                }
                // Without a response the status is 0, which falls outside 200 to 299 and is
                // reported as an HTTP error with code 0.
                long status = result.response ? result.response->statusCode() : 0;
                if (status < 200 || status > 299) {
                    self->deliverOnMain(token, epoch, url, nullptr,
                                        NSError::errorWithDomain(HTTPErrorDomain, status,
                                                                 {{NSErrorFailingURLStringKey, url}}),
                                        ImageCacheType::None);
                    return;
                }
                auto image = result.data.empty() ? nullptr : UIImage::imageWithData(result.data);
                if (!image) {
                    self->deliverOnMain(token, epoch, url, nullptr, notAnImageError(url), ImageCacheType::None);
                    return;
                }
                // Stores the received bytes unchanged, and only after they decoded as an image.
                // The write comes before the delivery, so a completion that looks at the disk
                // cache comes after it.
                writeFileAtomically(cachePath, result.data);
                self->deliverOnMain(token, epoch, url, image, std::nullopt, ImageCacheType::None);
            });
        };
        uint64_t transferId = HttpTransport::shared().start(std::move(spec));
        bool cancelled = false;
        {
            // The transfer's number is known only after start(). A cancel() that came before this
            // point found 0 and could not stop the transfer, so the missing entry is noticed here
            // and the transfer is cancelled below.
            std::lock_guard<std::mutex> lock(mutex);
            auto it = pending.find(token);
            if (it == pending.end()) cancelled = true;
            else it->second.transferId = transferId;
        }
        if (cancelled) HttpTransport::shared().cancel(transferId);
    }
};

ImageDownloader::ImageDownloader() : impl_(std::make_shared<Impl>()) {}

ImageDownloader& ImageDownloader::sharedDownloader() {
    // The instance is never deleted, so blocks still running while the program exits do not meet a
    // destroyed downloader.
    static ImageDownloader* instance = new ImageDownloader();
    return *instance;
}

std::string ImageDownloader::diskCacheDirectory() {
    return (fs::path(DevicePaths::dataRoot()) / "Library" / "Caches" / "ImageCache").string();
}

std::string ImageDownloader::cachePathForKey(const std::string& url) {
    // The hash gives a file name of 40 hex digits, so slashes or great length in an address do not
    // matter. Only the address counts: loads with different header fields share one file.
    return (fs::path(diskCacheDirectory()) / Crypto::toHex(Crypto::sha1(url))).string();
}

uint64_t ImageDownloader::downloadImageWithURL(const std::string& url, Completion completion,
                                               const HTTPHeaderFields& headers) {
    auto impl = impl_;
    const uint64_t epoch = HttpTransport::shared().epoch();
    uint64_t token;
    {
        // The load is registered before any work starts, so even the quickest answer finds its
        // entry.
        std::lock_guard<std::mutex> lock(impl->mutex);
        token = impl->next++;
        impl->pending[token] = Impl::Pending{std::move(completion), 0};
    }
    if (!looksLikeAddress(url)) {
        impl->deliverOnMain(token, epoch, url, nullptr,
                            NSError::errorWithDomain(NSURLErrorDomain, NSURLErrorBadURL,
                                                     {{NSLocalizedDescriptionKey, "unsupported URL"},
                                                      {NSErrorFailingURLStringKey, url}}),
                            ImageCacheType::None);
        return token;
    }
    if (auto image = impl->memoryLookup(url)) {
        impl->deliverOnMain(token, epoch, url, image, std::nullopt, ImageCacheType::Memory);
        return token;
    }
    // The path is fixed when the load starts, so a change of the data root during the load does
    // not move its cache file.
    const std::string path = cachePathForKey(url);
    // Bad addresses and memory hits have returned by now and never count as requests in flight.
    auto inFlight = std::make_shared<ImageLoadInFlight>(epoch);
    DispatchQueue::global()->async([impl, token, epoch, url, headers, path, inFlight] {
        if (!impl->isPending(token)) return;
        // An empty file counts as a miss and stays until a successful download writes over it.
        if (auto bytes = readFile(path); bytes && !bytes->empty()) {
            if (auto image = UIImage::imageWithData(*bytes)) {
                impl->deliverOnMain(token, epoch, url, image, std::nullopt, ImageCacheType::Disk);
                return;
            }
            // A damaged cache file: drop it and ask the server again.
            std::error_code ec;
            // With the error code a failed removal does not throw, and the load goes on to the
            // server regardless.
            fs::remove(path, ec);
        }
        impl->startNetwork(token, epoch, url, headers, path, inFlight);
    });
    return token;
}

// An unknown, finished or already cancelled token is ignored. Otherwise the entry goes first,
// which silences the completion, and then a transfer is stopped if one has been recorded.
void ImageDownloader::cancel(uint64_t token) {
    uint64_t transferId = 0;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        auto it = impl_->pending.find(token);
        if (it == impl_->pending.end()) return;
        transferId = it->second.transferId;
        impl_->pending.erase(it);
    }
    if (transferId) HttpTransport::shared().cancel(transferId);
}

namespace {

// The load each image view is waiting for (main thread only).
std::map<std::weak_ptr<UIImageView>, uint64_t, std::owner_less<std::weak_ptr<UIImageView>>>& viewLoads() {
    // Ordering by owner keeps a key's place in the map even after its view is gone; a comparison
    // by the locked pointer would change at that moment.
    static auto* loads = new std::map<std::weak_ptr<UIImageView>, uint64_t, std::owner_less<std::weak_ptr<UIImageView>>>();
    return *loads;
}

}  // namespace

void ImageDownloader::setImageWithURL(const std::shared_ptr<UIImageView>& imageView, const std::string& url,
                                      std::shared_ptr<UIImage> placeholder, Completion completion,
                                      const HTTPHeaderFields& headers) {
    if (!imageView) return;
    auto& loads = viewLoads();
    // Entries of views that no longer exist are cleared on each call, so the table does not keep
    // growing with them.
    for (auto it = loads.begin(); it != loads.end();) {
        if (it->first.expired()) it = loads.erase(it);
        else ++it;
    }
    auto& downloader = sharedDownloader();
    std::weak_ptr<UIImageView> weakView = imageView;
    // A reused view, such as one in a scrolling grid, gives up its earlier load before it gets new
    // content.
    if (auto previous = loads.find(weakView); previous != loads.end()) {
        downloader.cancel(previous->second);
        loads.erase(previous);
    }
    if (auto image = looksLikeAddress(url) ? downloader.imageFromMemoryCacheForKey(url) : nullptr)
        imageView->setImage(image);
    else
        imageView->setImage(placeholder);
    // The completion needs the token, which exists only once the load has started. The shared
    // number is filled in right after the call, and the completion comes later through the main
    // queue, so it reads the final value.
    auto token = std::make_shared<uint64_t>(0);
    *token = downloader.downloadImageWithURL(
        url,
        [weakView, token, completion](const std::shared_ptr<UIImage>& image, const std::optional<NSError>& error,
                                      ImageCacheType cacheType, const std::string& address) {
            if (auto view = weakView.lock()) {
                auto& current = viewLoads();
                auto it = current.find(weakView);
                // Only the load the table still names for this view may set its image. On an error
                // the entry is removed and the picture on show stays.
                if (it != current.end() && it->second == *token) {
                    current.erase(it);
                    if (image) view->setImage(image);
                }
            }
            // The caller's completion runs even if the view has gone in the meantime.
            if (completion) completion(image, error, cacheType, address);
        },
        headers);
    loads[weakView] = *token;
}

// A hit also counts as a use and moves the image to the front of the memory cache.
std::shared_ptr<UIImage> ImageDownloader::imageFromMemoryCacheForKey(const std::string& url) {
    return impl_->memoryLookup(url);
}

bool ImageDownloader::diskCacheHasKey(const std::string& url) const {
    std::error_code ec;
    return fs::exists(cachePathForKey(url), ec);
}

// Loads under way are not cancelled and can put their images back afterwards.
void ImageDownloader::clearMemory() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->memory.clear();
}

void ImageDownloader::clearDisk() {
    std::error_code ec;
    // Removes the whole folder and ignores failures; the next cache write creates the folder
    // again.
    fs::remove_all(diskCacheDirectory(), ec);
}
