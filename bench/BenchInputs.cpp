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

namespace {
// The envelope around a list written element by element (no tree is built
// for inputs this large).
template <class Element>
std::string listAnswer(int count, Element element) {
    std::string out = R"({"ResponseResult":{"ErrorCode":0,"Message":"","Result":[)";
    for (int i = 0; i < count; ++i) {
        if (i) out += ',';
        out += element(i);
    }
    return out + "]}}";
}
}  // namespace

std::string nameListAnswer(int count) {
    return listAnswer(count, [](int i) {
        char element[64];
        std::snprintf(element, sizeof element, R"({"ObjectName":"TD-%07d"})", i);
        return std::string(element);
    });
}

std::string checklistListAnswer(int count) {
    return listAnswer(count, [](int i) {
        char element[512];
        std::snprintf(element, sizeof element,
                      R"({"checkListID":%d,"checkListType":"POP","isActive":1,"status":%d,)"
                      R"("timeLine":"2024-05-17T08:30:12","timeRecurrent":"Hàng tháng","typePop":"POP",)"
                      R"("cabType":"Treo","maintainCode":"BT-%07d","objId":%d,)"
                      R"("objLatLng":"10.%07d,106.%07d","objType":"POP","title":"Bảo trì POP %07d",)"
                      R"("tdName":"TD-HCM-%07d","type":"1","note":"Kiểm tra định kỳ","popName":"Phòng POP HCM-Q1-%07d"})",
                      500000 + i, i % 3, i, 900000 + i, i % 9999999, (i * 7) % 9999999, i, i, i);
        return std::string(element);
    });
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
