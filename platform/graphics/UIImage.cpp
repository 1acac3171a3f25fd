#include "platform/graphics/UIImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <unistd.h>

#include "platform/graphics/ImageInternal.h"

namespace fs = std::filesystem;
using namespace imageinternal;

// ---------------------------------------------------------------------------
// The pixel store

namespace imageinternal {

PixelStore::PixelStore(Bitmap ready)
    : width_(ready.width), height_(ready.height), full_(std::make_shared<const Bitmap>(std::move(ready))) {}

PixelStore::PixelStore(int width, int height, std::unique_ptr<PixelSource> source, bool keepsDrawings)
    : width_(width), height_(height), source_(std::move(source)), keepsDrawings_(keepsDrawings) {}

// The first call makes the full bitmap under the lock and later calls return the same one. The
// reference stays good for as long as the store lives, because full_ is not replaced once it is
// set.
const Bitmap& PixelStore::full() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!full_) {
        std::optional<Bitmap> made = source_ ? source_->full() : std::nullopt;
        // A missing source, a failed decode or a result of another size becomes a fully
        // transparent bitmap of the declared size, so callers can index by width_ and height_
        // without checking for failure.
        if (!made || made->width != width_ || made->height != height_) {
            made = Bitmap{width_, height_, Pixels(static_cast<size_t>(width_) * height_)};
            std::fill(made->pixels.begin(), made->pixels.end(), 0u);
        }
        full_ = std::make_shared<const Bitmap>(std::move(*made));
        // The full pixels cover every use from now on.
        source_.reset();
        kept_.reset();
        drawn_.reset();
    }
    return *full_;
}

// Returns a bitmap at least as large as asked where the source can make one, trying the cheapest
// first: the full pixels, then an earlier drawing that is still alive and big enough, then a new
// reduced one. The caller's shared pointer keeps the result alive even if the store lets go of it.
std::shared_ptr<const Bitmap> PixelStore::covering(int width, int height) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (full_) return full_;
        if (auto drawn = drawn_.lock(); drawn && drawn->width >= width && drawn->height >= height) return drawn;
        // drawn_ only watches the bitmap, so it can be reused while somebody still holds it. kept_
        // owns it as well when keepsDrawings_ is set, and a newer drawing then replaces the older
        // one.
        auto remember = [&](Bitmap&& made) {
            auto drawn = std::make_shared<const Bitmap>(std::move(made));
            drawn_ = drawn;
            if (keepsDrawings_) kept_ = drawn;
            return drawn;
        };
        if (source_ && (width < width_ || height < height_))
            if (auto made = source_->covering(width, height)) return remember(std::move(*made));
        // A store that keeps nothing decodes even the full picture for the
        // drawing alone.
        if (source_ && !keepsDrawings_)
            if (auto made = source_->full(); made && made->width == width_ && made->height == height_)
                return remember(std::move(*made));
    }
    // full() locks the same non-recursive mutex, so the block above has to end first; calling it
    // from inside would deadlock.
    full();
    std::lock_guard<std::mutex> lock(mutex_);
    return full_;
}

// Counts only what the store itself owns. A drawing reachable just through drawn_ belongs to its
// users and adds nothing here.
size_t PixelStore::keptBytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto& bitmap = full_ ? full_ : kept_;
    return bitmap ? bitmap->pixels.size() * sizeof(bitmap->pixels[0]) : 0;
}

}  // namespace imageinternal

// ---------------------------------------------------------------------------

UIImage::UIImage(int width, int height, double scale, std::shared_ptr<imageinternal::PixelStore> pixels)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      scale_(scale > 0 && std::isfinite(scale) ? scale : 1.0),
      pixels_(std::move(pixels)) {}

CGSize UIImage::size() const { return {width_ / scale_, height_ / scale_}; }

size_t UIImage::pixelBytesKept() const { return pixels_ ? pixels_->keptBytes() : 0; }

// The span borrows the store's memory, so it must not outlive the last image sharing that store.
std::span<const uint32_t> UIImage::argb() const {
    const auto& pixels = pixels_->full().pixels;
    return {pixels.data(), pixels.size()};
}

// Pixels lie row by row from the top of the array: in an image 10 wide, x 2 and y 1 is index 12.
// Coordinates outside the image give a default ImagePixel.
ImagePixel UIImage::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return unpack(argb()[static_cast<size_t>(y) * width_ + x]);
}

std::vector<uint8_t> UIImage::rgbaBytes() const {
    auto pixels = argb();
    std::vector<uint8_t> out(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        ImagePixel p = unpack(pixels[i]);
        out[i * 4] = p.red;
        out[i * 4 + 1] = p.green;
        out[i * 4 + 2] = p.blue;
        out[i * 4 + 3] = p.alpha;
    }
    return out;
}

// The copy shares the pixel store, so pixels decoded through either image serve both, and the
// receiver keeps its own mode.
std::shared_ptr<UIImage> UIImage::imageWithRenderingMode(UIImageRenderingMode mode) const {
    auto copy = std::make_shared<UIImage>(*this);
    copy->renderingMode_ = mode;
    return copy;
}

// ---------------------------------------------------------------------------
// Factories

namespace {

double scaleFromFileName(const std::string& path) {
    std::string stem = fs::path(path).stem().string();
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0) return 3.0;
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0) return 2.0;
    return 1.0;
}

// The error_code overload reports a bad path as false instead of throwing. Directories and
// unreadable files give nullopt, but an empty file gives an empty vector.
std::optional<std::vector<uint8_t>> readFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The format is chosen from the bytes, not from any file name, and data that is neither JPEG nor
// PNG gives null. The JPEG decoder takes shared ownership of its input, hence the copy here.
std::shared_ptr<UIImage> UIImage::imageWithData(const std::vector<uint8_t>& data, double scale) {
    if (JpegMarkers::looksLikeJpeg(data))
        return decodeJpeg(std::make_shared<const std::vector<uint8_t>>(data), scale);
    if (looksLikePng(data)) return decodePng(data, scale);
    return nullptr;
}

std::shared_ptr<UIImage> UIImage::imageKeptCompressed(std::vector<uint8_t> data, double scale) {
    if (JpegMarkers::looksLikeJpeg(data))
        return decodeJpeg(std::make_shared<const std::vector<uint8_t>>(std::move(data)), scale, false);
    return imageWithData(data, scale);
}

// Moves a JPEG's bytes into the shared buffer instead of copying them. The cast sends everything
// else to the const overload, not back into this one.
std::shared_ptr<UIImage> UIImage::imageWithData(std::vector<uint8_t>&& data, double scale) {
    if (JpegMarkers::looksLikeJpeg(data))
        return decodeJpeg(std::make_shared<const std::vector<uint8_t>>(std::move(data)), scale);
    return imageWithData(static_cast<const std::vector<uint8_t>&>(data), scale);
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path) {
    auto data = readFile(path);
    if (!data) return nullptr;
    auto image = imageWithData(*data, scaleFromFileName(path));
    if (image) image->name_ = path;
    return image;
}

std::shared_ptr<UIImage> UIImage::imageWithRGBA(int pixelWidth, int pixelHeight, const std::vector<uint8_t>& rgba,
                                                double scale) {
    // The limits are checked before the sides are multiplied, and the buffer must then match
    // exactly at four bytes a pixel: a 2 by 3 image needs 24 bytes.
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kMaxSide || pixelHeight > kMaxSide) return nullptr;
    size_t count = static_cast<size_t>(pixelWidth) * pixelHeight;
    if (rgba.size() != count * 4) return nullptr;
    Bitmap bitmap{pixelWidth, pixelHeight, Pixels(count)};
    for (size_t i = 0; i < count; ++i)
        bitmap.pixels[i] = packPremultiplied(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]);
    return std::make_shared<UIImage>(pixelWidth, pixelHeight, scale, std::make_shared<PixelStore>(std::move(bitmap)));
}

namespace {

// The pixels of an image drawn on first use.
class DrawingSource : public PixelSource {
public:
    DrawingSource(int width, int height, UIImage::Drawing draw)
        : width_(width), height_(height), draw_(std::move(draw)) {}

    std::optional<Bitmap> full() const override { return drawn(width_, height_); }
    // Scales both sides by the larger of the two ratios so that neither falls short. A 100 by 50
    // image asked to cover 30 by 20 has ratios 0.3 and 0.4, and is drawn at 40 by 20.
    std::optional<Bitmap> covering(int width, int height) const override {
        // The same shape, just large enough for the longer side's need.
        double factor = std::max(double(width) / width_, double(height) / height_);
        // Rounds up to stay covering. The small subtraction stops floating-point noise just above
        // a whole number from adding a pixel, and the floor of 1 keeps very thin images drawable.
        auto side = [factor](int own) { return std::max(1, int(std::ceil(own * factor - 1e-9))); };
        return drawn(side(width_), side(height_));
    }

private:
    // The callback must return exactly the size it was asked for. A null or differently sized
    // image counts as failure, which the store finally answers with transparent pixels.
    std::optional<Bitmap> drawn(int width, int height) const {
        auto image = draw_ ? draw_(width, height) : nullptr;
        if (!image || image->pixelWidth() != width || image->pixelHeight() != height) return std::nullopt;
        auto pixels = image->argb();
        return Bitmap{width, height, Pixels(pixels.begin(), pixels.end())};
    }

    int width_;
    int height_;
    UIImage::Drawing draw_;
};

}  // namespace

// The callback may run more than once and at sizes other than the full one, so it has to honour
// the width and height it receives. It runs while the store's mutex is held and therefore must not
// read the pixels of the image it is drawing.
std::shared_ptr<UIImage> UIImage::imageDrawnOnUse(int pixelWidth, int pixelHeight, double scale, Drawing draw) {
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kMaxSide || pixelHeight > kMaxSide) return nullptr;
    auto source = std::make_unique<DrawingSource>(pixelWidth, pixelHeight, std::move(draw));
    return std::make_shared<UIImage>(pixelWidth, pixelHeight, scale,
                                     std::make_shared<PixelStore>(pixelWidth, pixelHeight, std::move(source)));
}

// ---------------------------------------------------------------------------
// Named images

namespace {

// The mutex guards every other field. registered holds images supplied by code and wins over
// cache, which holds what lookup found or made and can be dropped at any time.
struct NamedImages {
    std::mutex mutex;
    bool directoriesSet = false;
    bool standIns = false;
    std::vector<std::string> directories;
    std::map<std::string, std::shared_ptr<UIImage>> registered;
    std::map<std::string, std::shared_ptr<UIImage>> cache;
};

NamedImages& named() {
    static NamedImages instance;
    return instance;
}

// Collects the directories in search order: the environment setting, then "assets" beside the
// executable, then the source tree. Only existing directories are returned, and a repeated path
// keeps its first place.
std::vector<std::string> defaultAssetDirectories() {
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("FIELDAPP_ASSETS"); env && *env) candidates.emplace_back(env);
    char exe[4096];
    // readlink does not terminate the string, so one byte of the buffer is held back for the zero
    // written below.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        candidates.push_back((fs::path(exe).parent_path() / "assets").string());
    }
    // The source tree's assets, for runs straight from a build folder.
    fs::path source = fs::path(__FILE__).parent_path().parent_path() / "assets";
    // __FILE__ may be relative, depending on how the compiler was called; such a path would hang
    // on the working directory, so it is skipped.
    if (source.is_absolute()) candidates.push_back(source.string());
    std::vector<std::string> existing;
    for (const auto& c : candidates) {
        std::error_code ec;
        if (fs::is_directory(c, ec) && std::find(existing.begin(), existing.end(), c) == existing.end())
            existing.push_back(c);
    }
    return existing;
}

std::vector<std::string> fileCandidates(const std::string& name) {
    std::vector<std::string> names;
    std::string ext = fs::path(name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") {
        names.push_back(name);
        std::string stem = name.substr(0, name.size() - ext.size());
        // The lower-cased ext serves only for the comparison. The variants keep the caller's
        // spelling, since file names can be case-sensitive.
        std::string realExt = name.substr(name.size() - ext.size());
        names.push_back(stem + "@2x" + realExt);
        names.push_back(stem + "@3x" + realExt);
        return names;
    }
    for (const char* suffix : {".png", "@2x.png", "@3x.png", ".jpg", ".jpeg", ""}) names.push_back(name + suffix);
    return names;
}

// Compares whole path components: "icons/star" and "a..b" pass, while "../star", absolute paths
// and the empty name are refused.
bool safeName(const std::string& name) {
    if (name.empty()) return false;
    fs::path p(name);
    if (p.is_absolute()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

// An empty list also counts as set, so the defaults are not looked up afterwards. Cached images
// may come from the old directories and are dropped; registered ones stay.
void UIImage::setAssetDirectories(const std::vector<std::string>& directories) {
    auto& n = named();
    std::lock_guard<std::mutex> lock(n.mutex);
    n.directories = directories;
    n.directoriesSet = true;
    n.cache.clear();
}

std::vector<std::string> UIImage::assetDirectories() {
    auto& n = named();
    std::lock_guard<std::mutex> lock(n.mutex);
    if (!n.directoriesSet) {
        n.directories = defaultAssetDirectories();
        n.directoriesSet = true;
    }
    // Returned by value, so a caller can walk the list without holding the lock.
    return n.directories;
}

// A null image removes the registration. Erasing the cache entry as well makes the next lookup
// after a removal go back to the files.
void UIImage::registerNamedImage(const std::string& name, std::shared_ptr<UIImage> image) {
    auto& n = named();
    std::lock_guard<std::mutex> lock(n.mutex);
    n.cache.erase(name);
    if (!image) {
        n.registered.erase(name);
        return;
    }
    // The registered image answers to its name, like one read from the assets.
    auto copy = std::make_shared<UIImage>(*image);
    copy->name_ = name;
    n.registered[name] = std::move(copy);
}

// The asset directories are left as they are.
void UIImage::resetNamedImages() {
    auto& n = named();
    std::lock_guard<std::mutex> lock(n.mutex);
    n.registered.clear();
    n.cache.clear();
    n.standIns = false;
}

void UIImage::setStandInsForMissingAssets(bool on) {
    auto& n = named();
    std::lock_guard<std::mutex> lock(n.mutex);
    n.standIns = on;
    n.cache.clear();
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
    if (!safeName(name)) return nullptr;
    auto& n = named();
    {
        // The lock covers only the table lookups. It must be released before assetDirectories(),
        // which takes the same mutex, and file reading and decoding then do not block other
        // lookups.
        std::lock_guard<std::mutex> lock(n.mutex);
        if (auto it = n.registered.find(name); it != n.registered.end()) return it->second;
        if (auto it = n.cache.find(name); it != n.cache.end()) return it->second;
    }
    for (const auto& dir : assetDirectories()) {
        for (const auto& candidate : fileCandidates(name)) {
            fs::path path = fs::path(dir) / candidate;
            auto data = readFile(path.string());
            // An absent or undecodable file only moves the search on to the next candidate. Every
            // candidate is tried in one directory before the next directory is looked at.
            if (!data) continue;
            auto image = imageWithData(*data, scaleFromFileName(path.string()));
            if (!image) continue;
            image->name_ = name;
            std::lock_guard<std::mutex> lock(n.mutex);
            n.cache[name] = image;
            return image;
        }
    }
    std::lock_guard<std::mutex> lock(n.mutex);
    if (!n.standIns) return nullptr;
    // A 24-point light grey square, drawn only if something draws it; kept
    // like a decoded asset so the same name always gives the same picture.
    auto standIn = imageDrawnOnUse(48, 48, 2.0, [](int w, int h) {
        std::vector<uint8_t> grey(static_cast<size_t>(w) * h * 4, 0xC8);
        // The fill set the alpha bytes to 0xC8 too, so every fourth byte, starting at index 3, is
        // raised to opaque.
        for (size_t alpha = 3; alpha < grey.size(); alpha += 4) grey[alpha] = 0xFF;
        return imageWithRGBA(w, h, grey);
    });
    standIn->name_ = name;
    n.cache[name] = standIn;
    return standIn;
}

// ---------------------------------------------------------------------------
// Operations

std::shared_ptr<UIImage> UIImage::scaledToSize(CGSize target, double scale) const {
    // The picture is stretched to fill the target, so its proportions change unless the caller
    // keeps them. An invalid renderer or an image without pixels gives null.
    ImageRenderer renderer(target, false, scale);
    if (!renderer.isValid() || width_ == 0 || height_ == 0) return nullptr;
    renderer.drawImage(*this, CGRectMake(0, 0, target.width, target.height));
    auto image = renderer.image();
    // The same picture at another size: a named icon shrunk for a row is
    // still that icon.
    if (image) image->name_ = name_;
    return image;
}

std::shared_ptr<UIImage> UIImage::scaledToHeight(double height, double scale) const {
    CGSize s = size();
    // Written as !(height > 0) so that NaN is refused along with zero and negative heights. The
    // width follows in proportion: 60 by 30 points at height 10 becomes 20 by 10.
    if (s.height <= 0 || !(height > 0)) return nullptr;
    return scaledToSize(CGSizeMake(s.width * height / s.height, height), scale);
}

std::shared_ptr<UIImage> UIImage::scaledAndCroppedToSize(CGSize target, double scale) const {
    CGSize s = size();
    if (s.width <= 0 || s.height <= 0) return nullptr;
    ImageRenderer renderer(target, false, scale);
    if (!renderer.isValid()) return nullptr;
    // The larger ratio fills the target on both sides and the excess is cut equally at opposite
    // edges. For 200 by 100 into 50 by 50 the factor is 0.5, giving 100 by 50 drawn from x = -25.
    double factor = std::max(target.width / s.width, target.height / s.height);
    double w = s.width * factor, h = s.height * factor;
    renderer.drawImage(*this, CGRectMake((target.width - w) / 2, (target.height - h) / 2, w, h));
    return renderer.image();
}

// Uses the source only as a mask: its alpha survives, its colours do not. The result is a new
// image that carries over neither name nor rendering mode.
std::shared_ptr<UIImage> UIImage::tintedWithColor(const UIColor& color) const {
    auto clamp01 = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    double r = clamp01(color.red()), g = clamp01(color.green()), b = clamp01(color.blue()), ca = clamp01(color.alpha());
    auto pixels = argb();
    Bitmap out{width_, height_, Pixels(pixels.size())};
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Colours are stored multiplied by alpha. Source alpha 128 under a colour with alpha 0.5
        // gives a of about 0.251, so the stored alpha is 64, a full red is 64 and a half green is
        // 32.
        double a = (pixels[i] >> 24) / 255.0 * ca;
        auto channel = [a](double c) { return static_cast<uint32_t>(std::lround(c * a * 255)); };
        out.pixels[i] = (static_cast<uint32_t>(std::lround(a * 255)) << 24) | (channel(r) << 16) | (channel(g) << 8) |
                        channel(b);
    }
    return std::make_shared<UIImage>(width_, height_, scale_, std::make_shared<PixelStore>(std::move(out)));
}

std::shared_ptr<UIImage> UIImage::imageByDrawingText(const std::string& text, const CGRect& rect,
                                                     const TextStyle& style) const {
    ImageRenderer renderer(size(), false, scale_);
    if (!renderer.isValid()) return nullptr;
    CGSize s = size();
    // The image goes down first so that the text lands on top of it; the receiver itself is
    // unchanged.
    renderer.drawImage(*this, CGRectMake(0, 0, s.width, s.height));
    renderer.drawText(text, rect, style);
    return renderer.image();
}

// ---------------------------------------------------------------------------

std::vector<uint8_t> UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, double quality) {
    // A null image gives an empty vector, so callers can test for emptiness instead of checking
    // the pointer first.
    if (!image) return {};
    return encodeJpeg(*image, quality);
}

std::vector<uint8_t> UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image) {
    if (!image) return {};
    return encodePng(*image);
}
