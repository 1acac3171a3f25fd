// The image downloader of the photo grids and viewers: one shared instance
// that loads an image by its address from a memory cache, else from a disk
// cache under the data root (<root>/Library/Caches/ImageCache, one file per
// address named by the SHA-1 of the address), else from the network.
//
// Only data that decodes as an image is kept; a broken download is reported
// as an error and leaves nothing in either cache, so the next load asks the
// server again. Header fields given with a load (a bearer token for the API
// gateway's thumbnails) go with that one request only: the downloader keeps
// no header of its own between loads.
//
// Loads start on the main thread; completions run on the main thread, never
// inside the call that started the load. A cancelled load calls nothing
// back. The memory cache belongs to the data root it was filled under: a
// new data root (a new test) starts with an empty one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/NSError.h"
#include "platform/core/URLRequest.h"

class UIImage;
class UIImageView;

// Errors of the downloader itself (besides the transport's NSURLErrorDomain
// and HTTPErrorDomain for a status other than 2xx).
inline constexpr const char* ImageDownloaderErrorDomain = "ImageDownloaderErrorDomain";
// The answer's data is not a picture (or is empty).
inline constexpr long ImageDownloaderErrorNotAnImage = 1;

enum class ImageCacheType { None, Memory, Disk };

class ImageDownloader {
public:
    // image is null exactly when error is set.
    using Completion = std::function<void(const std::shared_ptr<UIImage>& image, const std::optional<NSError>& error,
                                          ImageCacheType cacheType, const std::string& url)>;

    static ImageDownloader& sharedDownloader();

    // Loads the image at the address; returns a token for cancel().
    uint64_t downloadImageWithURL(const std::string& url, Completion completion, const HTTPHeaderFields& headers = {});
    void cancel(uint64_t token);

    // Puts the image at the address into an image view: an image in memory
    // shows at once; otherwise the placeholder (or nothing) shows until the
    // image arrives. A failed load leaves the placeholder. A later load into
    // the same view replaces this one (its image never shows).
    static void setImageWithURL(const std::shared_ptr<UIImageView>& imageView, const std::string& url,
                                std::shared_ptr<UIImage> placeholder = nullptr, Completion completion = nullptr,
                                const HTTPHeaderFields& headers = {});

    // The caches.
    std::shared_ptr<UIImage> imageFromMemoryCacheForKey(const std::string& url);
    bool diskCacheHasKey(const std::string& url) const;
    static std::string diskCacheDirectory();
    static std::string cachePathForKey(const std::string& url);
    void clearMemory();
    void clearDisk();

    struct Impl;

private:
    ImageDownloader();
    std::shared_ptr<Impl> impl_;
};
