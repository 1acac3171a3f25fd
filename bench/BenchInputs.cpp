#include "bench/BenchInputs.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "tests/support/ScenePicture.h"

namespace bench {

std::vector<uint8_t> cameraJpeg(int width, int height) { return testpictures::sceneJpeg(width, height, 1, 0.92); }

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
