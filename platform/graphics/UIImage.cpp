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

UIImage::UIImage(int width, int height, double scale, std::vector<uint32_t> premultipliedArgb)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      scale_(scale > 0 && std::isfinite(scale) ? scale : 1.0),
      pixels_(std::move(premultipliedArgb)) {
    pixels_.resize(static_cast<size_t>(width_) * height_, 0);
}

CGSize UIImage::size() const { return {width_ / scale_, height_ / scale_}; }

ImagePixel UIImage::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return unpack(pixels_[static_cast<size_t>(y) * width_ + x]);
}

std::vector<uint8_t> UIImage::rgbaBytes() const {
    std::vector<uint8_t> out(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        ImagePixel p = unpack(pixels_[i]);
        out[i * 4] = p.red;
        out[i * 4 + 1] = p.green;
        out[i * 4 + 2] = p.blue;
        out[i * 4 + 3] = p.alpha;
    }
    return out;
}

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

std::optional<std::vector<uint8_t>> readFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::shared_ptr<UIImage> UIImage::imageWithData(const std::vector<uint8_t>& data, double scale) {
    if (looksLikeJpeg(data)) return decodeJpeg(data, scale);
    if (looksLikePng(data)) return decodePng(data, scale);
    return nullptr;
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
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kMaxSide || pixelHeight > kMaxSide) return nullptr;
    size_t count = static_cast<size_t>(pixelWidth) * pixelHeight;
    if (rgba.size() != count * 4) return nullptr;
    std::vector<uint32_t> pixels(count);
    for (size_t i = 0; i < count; ++i)
        pixels[i] = packPremultiplied(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]);
    return std::make_shared<UIImage>(pixelWidth, pixelHeight, scale, std::move(pixels));
}

// ---------------------------------------------------------------------------
// Named images

namespace {

struct NamedImages {
    std::mutex mutex;
    bool directoriesSet = false;
    std::vector<std::string> directories;
    std::map<std::string, std::shared_ptr<UIImage>> registered;
    std::map<std::string, std::shared_ptr<UIImage>> cache;
};

NamedImages& named() {
    static NamedImages instance;
    return instance;
}

std::vector<std::string> defaultAssetDirectories() {
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("FIELDAPP_ASSETS"); env && *env) candidates.emplace_back(env);
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        candidates.push_back((fs::path(exe).parent_path() / "assets").string());
    }
    // The source tree's assets, for runs straight from a build folder.
    fs::path source = fs::path(__FILE__).parent_path().parent_path() / "assets";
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
        std::string realExt = name.substr(name.size() - ext.size());
        names.push_back(stem + "@2x" + realExt);
        names.push_back(stem + "@3x" + realExt);
        return names;
    }
    for (const char* suffix : {".png", "@2x.png", "@3x.png", ".jpg", ".jpeg", ""}) names.push_back(name + suffix);
    return names;
}

bool safeName(const std::string& name) {
    if (name.empty()) return false;
    fs::path p(name);
    if (p.is_absolute()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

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
    return n.directories;
}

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

void UIImage::resetNamedImages() {
    auto& n = named();
    std::lock_guard<std::mutex> lock(n.mutex);
    n.registered.clear();
    n.cache.clear();
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
    if (!safeName(name)) return nullptr;
    auto& n = named();
    {
        std::lock_guard<std::mutex> lock(n.mutex);
        if (auto it = n.registered.find(name); it != n.registered.end()) return it->second;
        if (auto it = n.cache.find(name); it != n.cache.end()) return it->second;
    }
    for (const auto& dir : assetDirectories()) {
        for (const auto& candidate : fileCandidates(name)) {
            fs::path path = fs::path(dir) / candidate;
            auto data = readFile(path.string());
            if (!data) continue;
            auto image = imageWithData(*data, scaleFromFileName(path.string()));
            if (!image) continue;
            image->name_ = name;
            std::lock_guard<std::mutex> lock(n.mutex);
            n.cache[name] = image;
            return image;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Operations

std::shared_ptr<UIImage> UIImage::scaledToSize(CGSize target, double scale) const {
    ImageRenderer renderer(target, false, scale);
    if (!renderer.isValid() || width_ == 0 || height_ == 0) return nullptr;
    renderer.drawImage(*this, CGRectMake(0, 0, target.width, target.height));
    return renderer.image();
}

std::shared_ptr<UIImage> UIImage::scaledToHeight(double height, double scale) const {
    CGSize s = size();
    if (s.height <= 0 || !(height > 0)) return nullptr;
    return scaledToSize(CGSizeMake(s.width * height / s.height, height), scale);
}

std::shared_ptr<UIImage> UIImage::scaledAndCroppedToSize(CGSize target, double scale) const {
    CGSize s = size();
    if (s.width <= 0 || s.height <= 0) return nullptr;
    ImageRenderer renderer(target, false, scale);
    if (!renderer.isValid()) return nullptr;
    double factor = std::max(target.width / s.width, target.height / s.height);
    double w = s.width * factor, h = s.height * factor;
    renderer.drawImage(*this, CGRectMake((target.width - w) / 2, (target.height - h) / 2, w, h));
    return renderer.image();
}

std::shared_ptr<UIImage> UIImage::tintedWithColor(const UIColor& color) const {
    auto clamp01 = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    double r = clamp01(color.red()), g = clamp01(color.green()), b = clamp01(color.blue()), ca = clamp01(color.alpha());
    std::vector<uint32_t> out(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); ++i) {
        double a = (pixels_[i] >> 24) / 255.0 * ca;
        auto channel = [a](double c) { return static_cast<uint32_t>(std::lround(c * a * 255)); };
        out[i] = (static_cast<uint32_t>(std::lround(a * 255)) << 24) | (channel(r) << 16) | (channel(g) << 8) |
                 channel(b);
    }
    auto image = std::make_shared<UIImage>(width_, height_, scale_, std::move(out));
    return image;
}

std::shared_ptr<UIImage> UIImage::imageByDrawingText(const std::string& text, const CGRect& rect,
                                                     const TextStyle& style) const {
    ImageRenderer renderer(size(), false, scale_);
    if (!renderer.isValid()) return nullptr;
    CGSize s = size();
    renderer.drawImage(*this, CGRectMake(0, 0, s.width, s.height));
    renderer.drawText(text, rect, style);
    return renderer.image();
}

// ---------------------------------------------------------------------------

std::vector<uint8_t> UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, double quality) {
    if (!image) return {};
    return encodeJpeg(*image, quality);
}

std::vector<uint8_t> UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image) {
    if (!image) return {};
    return encodePng(*image);
}
