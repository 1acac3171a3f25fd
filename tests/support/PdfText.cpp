#include "tests/support/PdfText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <utility>

#include <zlib.h>

namespace PdfText {
namespace {

struct PdfObject {
    std::string dictionary;  // the text before "stream" (or all of it)
    std::string stream;      // the stream's bytes, inflated when compressed
};

std::string inflateAll(const std::string& compressed) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return {};
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    zs.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        status = inflate(&zs, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - zs.avail_out);
    }
    inflateEnd(&zs);
    return out;
}

std::map<int, PdfObject> readObjects(const std::string& file) {
    std::map<int, PdfObject> objects;
    static const std::regex header(R"((\d+)\s+(\d+)\s+obj\b)");
    for (auto it = std::sregex_iterator(file.begin(), file.end(), header); it != std::sregex_iterator(); ++it) {
        size_t start = static_cast<size_t>(it->position() + it->length());
        size_t end = file.find("endobj", start);
        if (end == std::string::npos) break;
        std::string body = file.substr(start, end - start);
        PdfObject object;
        size_t stream = body.find("stream");
        if (stream == std::string::npos) {
            object.dictionary = body;
        } else {
            object.dictionary = body.substr(0, stream);
            size_t data = stream + 6;
            if (data < body.size() && body[data] == '\r') ++data;
            if (data < body.size() && body[data] == '\n') ++data;
            size_t stop = body.rfind("endstream");
            std::string raw = body.substr(data, stop == std::string::npos ? std::string::npos : stop - data);
            object.stream = object.dictionary.find("/FlateDecode") != std::string::npos ? inflateAll(raw) : raw;
        }
        objects[std::stoi((*it)[1].str())] = std::move(object);
    }
    return objects;
}

void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-16BE given as hex digits, as UTF-8.
std::string utf16HexToUtf8(const std::string& hex) {
    std::vector<uint32_t> units;
    for (size_t i = 0; i + 4 <= hex.size(); i += 4) units.push_back(static_cast<uint32_t>(std::stoul(hex.substr(i, 4), nullptr, 16)));
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size()) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8(out, unit);
    }
    return out;
}

struct Font {
    size_t codeBytes = 1;
    std::map<uint32_t, std::string> unicode;
};

Font readCMap(const std::string& cmap) {
    Font font;
    static const std::regex space(R"(begincodespacerange\s*<([0-9A-Fa-f]+)>)");
    std::smatch match;
    if (std::regex_search(cmap, match, space)) font.codeBytes = match[1].str().size() / 2;
    static const std::regex chars(R"(beginbfchar([\s\S]*?)endbfchar)");
    static const std::regex pair(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>)");
    for (auto block = std::sregex_iterator(cmap.begin(), cmap.end(), chars); block != std::sregex_iterator(); ++block) {
        std::string text = (*block)[1].str();
        for (auto p = std::sregex_iterator(text.begin(), text.end(), pair); p != std::sregex_iterator(); ++p)
            font.unicode[static_cast<uint32_t>(std::stoul((*p)[1].str(), nullptr, 16))] = utf16HexToUtf8((*p)[2].str());
    }
    static const std::regex ranges(R"(beginbfrange([\s\S]*?)endbfrange)");
    static const std::regex range(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>)");
    for (auto block = std::sregex_iterator(cmap.begin(), cmap.end(), ranges); block != std::sregex_iterator(); ++block) {
        std::string text = (*block)[1].str();
        for (auto r = std::sregex_iterator(text.begin(), text.end(), range); r != std::sregex_iterator(); ++r) {
            uint32_t low = static_cast<uint32_t>(std::stoul((*r)[1].str(), nullptr, 16));
            uint32_t high = static_cast<uint32_t>(std::stoul((*r)[2].str(), nullptr, 16));
            uint32_t first = static_cast<uint32_t>(std::stoul((*r)[3].str(), nullptr, 16));
            for (uint32_t code = low; code <= high && code - low < 65536; ++code) {
                std::string out;
                appendUtf8(out, first + (code - low));
                font.unicode[code] = out;
            }
        }
    }
    return font;
}

// Resource names of fonts ("/f-0-0") → their ToUnicode maps.
std::map<std::string, Font> readFonts(const std::map<int, PdfObject>& objects) {
    std::map<int, Font> byObject;
    static const std::regex toUnicode(R"(/ToUnicode\s+(\d+)\s+\d+\s+R)");
    for (const auto& [number, object] : objects) {
        std::smatch match;
        if (!std::regex_search(object.dictionary, match, toUnicode)) continue;
        auto cmap = objects.find(std::stoi(match[1].str()));
        if (cmap != objects.end()) byObject[number] = readCMap(cmap->second.stream);
    }
    std::map<std::string, Font> fonts;
    static const std::regex fontDictionary(R"(/Font\s*<<([^>]*)>>)");
    static const std::regex entry(R"(/([^\s/<>\[\]()]+)\s+(\d+)\s+\d+\s+R)");
    for (const auto& [number, object] : objects) {
        const std::string& text = object.dictionary;
        for (auto d = std::sregex_iterator(text.begin(), text.end(), fontDictionary); d != std::sregex_iterator(); ++d) {
            std::string inner = (*d)[1].str();
            for (auto e = std::sregex_iterator(inner.begin(), inner.end(), entry); e != std::sregex_iterator(); ++e) {
                auto font = byObject.find(std::stoi((*e)[2].str()));
                if (font != byObject.end()) fonts[(*e)[1].str()] = font->second;
            }
        }
    }
    return fonts;
}

std::vector<std::string> pageContents(const std::map<int, PdfObject>& objects) {
    std::vector<std::string> contents;
    static const std::regex page(R"(/Type\s*/Page\b)");
    static const std::regex list(R"(/Contents\s*\[?((\s*\d+\s+\d+\s+R)+))");
    static const std::regex reference(R"((\d+)\s+\d+\s+R)");
    for (const auto& [number, object] : objects) {
        if (!std::regex_search(object.dictionary, page)) continue;
        std::smatch match;
        if (!std::regex_search(object.dictionary, match, list)) continue;
        std::string refs = match[1].str();
        for (auto r = std::sregex_iterator(refs.begin(), refs.end(), reference); r != std::sregex_iterator(); ++r) {
            auto content = objects.find(std::stoi((*r)[1].str()));
            if (content != objects.end()) contents.push_back(content->second.stream);
        }
    }
    return contents;
}

// A token of a content stream.
struct Token {
    enum Kind { number, name, string, arrayStart, arrayEnd, other, op };
    Token(Kind k, std::string t, double v = 0) : kind(k), text(std::move(t)), value(v) {}
    Kind kind;
    std::string text;  // the bytes of a string, the name without "/", the operator
    double value;
};

std::vector<Token> tokenize(const std::string& s) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '%') {
            while (i < s.size() && s[i] != '\n' && s[i] != '\r') ++i;
        } else if (c == '(') {
            std::string bytes;
            int depth = 1;
            ++i;
            while (i < s.size() && depth > 0) {
                char d = s[i++];
                if (d == '\\' && i < s.size()) {
                    char e = s[i++];
                    if (e == 'n') bytes += '\n';
                    else if (e == 'r') bytes += '\r';
                    else if (e == 't') bytes += '\t';
                    else if (e >= '0' && e <= '7') {
                        int code = e - '0';
                        for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k) code = code * 8 + (s[i++] - '0');
                        bytes += static_cast<char>(code);
                    } else bytes += e;
                } else if (d == '(') {
                    ++depth;
                    bytes += d;
                } else if (d == ')') {
                    if (--depth > 0) bytes += d;
                } else {
                    bytes += d;
                }
            }
            tokens.push_back({Token::string, bytes});
        } else if (c == '<' && i + 1 < s.size() && s[i + 1] == '<') {
            tokens.push_back({Token::other, "<<"});
            i += 2;
        } else if (c == '>' && i + 1 < s.size() && s[i + 1] == '>') {
            tokens.push_back({Token::other, ">>"});
            i += 2;
        } else if (c == '<') {
            size_t end = s.find('>', i);
            std::string hex;
            for (size_t k = i + 1; k < end && k < s.size(); ++k)
                if (std::isxdigit(static_cast<unsigned char>(s[k]))) hex += s[k];
            if (hex.size() % 2) hex += '0';
            std::string bytes;
            for (size_t k = 0; k < hex.size(); k += 2) bytes += static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
            tokens.push_back({Token::string, bytes});
            i = end == std::string::npos ? s.size() : end + 1;
        } else if (c == '[' || c == ']') {
            tokens.push_back({c == '[' ? Token::arrayStart : Token::arrayEnd, std::string(1, c)});
            ++i;
        } else if (c == '/') {
            size_t start = ++i;
            while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && std::string("/[]()<>{}%").find(s[i]) == std::string::npos) ++i;
            tokens.push_back({Token::name, s.substr(start, i - start)});
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            size_t start = i++;
            while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
            std::string text = s.substr(start, i - start);
            double value = std::strtod(text.c_str(), nullptr);
            tokens.emplace_back(Token::number, std::move(text), value);
        } else {
            size_t start = i;
            while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && std::string("/[]()<>{}%").find(s[i]) == std::string::npos) ++i;
            if (i == start) ++i;
            tokens.push_back({Token::op, s.substr(start, i - start)});
        }
    }
    return tokens;
}

std::string decode(const std::string& bytes, const Font* font) {
    std::string out;
    size_t width = font ? std::max<size_t>(1, font->codeBytes) : 1;
    for (size_t i = 0; i + width <= bytes.size(); i += width) {
        uint32_t code = 0;
        for (size_t k = 0; k < width; ++k) code = (code << 8) | static_cast<unsigned char>(bytes[i + k]);
        if (font) {
            auto it = font->unicode.find(code);
            if (it != font->unicode.end()) {
                out += it->second;
                continue;
            }
        }
        appendUtf8(out, code);
    }
    return out;
}

}  // namespace

std::vector<Run> shownRuns(const std::vector<uint8_t>& pdf) {
    std::string file(pdf.begin(), pdf.end());
    auto objects = readObjects(file);
    auto fonts = readFonts(objects);
    std::vector<Run> runs;
    for (const auto& content : pageContents(objects)) {
        std::vector<Token> operands;
        const Font* font = nullptr;
        double m[6] = {1, 0, 0, 1, 0, 0};     // text matrix
        double line[6] = {1, 0, 0, 1, 0, 0};  // line matrix
        auto show = [&](const std::string& text) {
            if (!text.empty()) runs.push_back(Run{text, m[4], m[5]});
        };
        bool inArray = false;
        std::string arrayText;
        for (const auto& token : tokenize(content)) {
            if (token.kind == Token::arrayStart) {
                inArray = true;
                arrayText.clear();
                continue;
            }
            if (token.kind == Token::arrayEnd) {
                inArray = false;
                operands.push_back({Token::string, arrayText});
                continue;
            }
            if (inArray) {
                if (token.kind == Token::string) arrayText += decode(token.text, font);
                continue;
            }
            if (token.kind != Token::op) {
                operands.push_back(token);
                continue;
            }
            const std::string& op = token.text;
            auto number = [&](size_t fromEnd) {
                return operands.size() >= fromEnd ? operands[operands.size() - fromEnd].value : 0.0;
            };
            if (op == "BT") {
                double identity[6] = {1, 0, 0, 1, 0, 0};
                std::copy(identity, identity + 6, m);
                std::copy(identity, identity + 6, line);
            } else if (op == "Tf" && operands.size() >= 2 && operands[operands.size() - 2].kind == Token::name) {
                auto it = fonts.find(operands[operands.size() - 2].text);
                font = it == fonts.end() ? nullptr : &it->second;
            } else if (op == "Tm" && operands.size() >= 6) {
                for (int k = 0; k < 6; ++k) m[k] = line[k] = number(static_cast<size_t>(6 - k));
            } else if ((op == "Td" || op == "TD") && operands.size() >= 2) {
                double tx = number(2), ty = number(1);
                line[4] += tx * line[0] + ty * line[2];
                line[5] += tx * line[1] + ty * line[3];
                std::copy(line, line + 6, m);
            } else if ((op == "Tj" || op == "'" || op == "\"" || op == "TJ") && !operands.empty()) {
                const Token& last = operands.back();
                if (last.kind == Token::string) show(op == "TJ" ? last.text : decode(last.text, font));
            }
            operands.clear();
        }
    }
    return runs;
}

std::vector<std::string> shownLines(const std::vector<uint8_t>& pdf) {
    std::vector<std::string> lines;
    std::optional<double> baseline;
    for (const auto& run : shownRuns(pdf)) {
        if (baseline && std::abs(*baseline - run.y) < 0.01 && !lines.empty())
            lines.back() += run.text;
        else
            lines.push_back(run.text);
        baseline = run.y;
    }
    return lines;
}

}  // namespace PdfText
