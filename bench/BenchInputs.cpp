#include "bench/BenchInputs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include <jpeglib.h>
#include <nlohmann/json.hpp>

#include "platform/graphics/UIImage.h"

namespace bench {

namespace {

uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// One row of the scene: sky and ground gradients, a sun, a textured ground
// and per-pixel noise.
void sceneRow(int y, int width, int height, std::vector<uint8_t>& rgb) {
    double v = double(y) / height;
    for (int x = 0; x < width; ++x) {
        double u = double(x) / width;
        double r = 90 + 120 * v, g = 140 + 60 * std::sin(u * 6.283), b = 200 - 150 * v;
        double dx = u - 0.6, dy = v - 0.45;
        if (dx * dx + dy * dy < 0.04) {
            r = 230;
            g = 200 - 100 * v;
            b = 40;
        }
        if (v > 0.7 && ((x / 7) + (y / 5)) % 2 == 0) {
            r *= 0.6;
            g *= 0.6;
            b *= 0.6;
        }
        int noise = int(hash32(uint32_t(y) * 73856093U ^ uint32_t(x) * 19349663U) % 41) - 20;
        auto channel = [noise](double c) { return uint8_t(std::clamp(c + noise, 0.0, 255.0)); };
        rgb[size_t(x) * 3] = channel(r);
        rgb[size_t(x) * 3 + 1] = channel(g);
        rgb[size_t(x) * 3 + 2] = channel(b);
    }
}

}  // namespace

std::vector<uint8_t> cameraJpeg(int width, int height) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 92, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        sceneRow(static_cast<int>(cinfo.next_scanline), width, height, row);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&cinfo, &pointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> jpeg(buffer, buffer + size);
    std::free(buffer);
    return ImageMetadataIO::jpegWithExif(jpeg, "2024:05:17 08:30:12", 1);
}

std::string objectListAnswer(int count) {
    static const char* const kTypes[] = {"TD", "TC", "POP", "MX"};
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        char name[32], latLng[64];
        std::snprintf(name, sizeof name, "%s-HCM-%05d", kTypes[i % 4], i);
        std::snprintf(latLng, sizeof latLng, "%.7f,%.7f", 10.7 + (i % 1000) * 1e-4, 106.6 + (i / 1000) * 1e-3);
        objects.push_back({{"ID", 100000 + i},
                           {"Name", name},
                           {"Type", kTypes[i % 4]},
                           {"CabType", i % 3 == 0 ? "Ngầm" : "Treo"},
                           {"LatLng", latLng},
                           {"PortTotal", 16},
                           {"PortFree", i % 17},
                           {"Spliter", i % 2 ? nlohmann::json("1:8") : nlohmann::json(nullptr)}});
    }
    nlohmann::json answer = {{"ResponseResult", {{"ErrorCode", 0}, {"Message", ""}, {"Result", objects}}}};
    return answer.dump();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    writeFile(path, std::string(bytes.begin(), bytes.end()));
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) throw std::runtime_error("cannot read " + path);
    return bytes;
}

}  // namespace bench
