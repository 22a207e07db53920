/*
 * Reads JSON from text or a file into a document, checking size and nesting before the parser
 * runs. ReadJson measures the file, loads it whole and passes the text to ParseJson, so both share
 * the same limits and error texts. An empty result means success.
 */
#include "platform/core/json_guard.h"

#include <fstream>
#include <new>

namespace sw {

namespace {
std::string TooLarge(std::size_t limit) {
    // Only whole multiples of 1 MB are shown in MB: 4u << 20 reads "4 MB", 1500000 reads "1500000
    // bytes".
    if (limit >= (1u << 20) && limit % (1u << 20) == 0)
        return "file is larger than " + std::to_string(limit >> 20) + " MB";
    return "file is larger than " + std::to_string(limit) + " bytes";
}
}  // namespace

std::string ParseJson(std::string_view text, nlohmann::json& out, JsonLimits limits) {
    if (text.size() > limits.maxBytes) return TooLarge(limits.maxBytes);
    int depth = 0, line = 1;
    bool inString = false, escape = false;
    for (char ch : text) {
        if (ch == '\n') ++line;
        // Brackets inside strings do not nest, and an escaped quote does not end the string.
        if (inString) {
            if (escape)
                escape = false;
            else if (ch == '\\')
                escape = true;
            else if (ch == '"')
                inString = false;
            continue;
        }
        if (ch == '"')
            inString = true;
        else if (ch == '[' || ch == '{') {
            // With a limit of 64, the 65th bracket open at once is refused.
            if (++depth > limits.maxDepth)
                return "nesting deeper than " + std::to_string(limits.maxDepth) + " levels (line " +
                       std::to_string(line) + ")";
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    try {
        // The assignment happens only once parse has returned, so a throw leaves out as it was.
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return std::string("not valid JSON: ") + e.what();
    } catch (const std::bad_alloc&) {
        return "not enough memory to read it";
    } catch (const std::exception& e) {
        return std::string("cannot be read: ") + e.what();
    }
    return {};
}

std::string ReadJson(const std::string& path, nlohmann::json& out, JsonLimits limits) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return "cannot open the file";
    f.seekg(0, std::ios::end);
    auto end = f.tellg();
    if (end < 0) return "cannot read the file";
    auto size = static_cast<std::size_t>(end);
    // Checked before the buffer is allocated.
    if (size > limits.maxBytes) return TooLarge(limits.maxBytes);
    f.seekg(0);
    std::string text(size, '\0');
    if (!f.read(text.data(), static_cast<std::streamsize>(size))) return "cannot read the file";
    return ParseJson(text, out, limits);
}

}  // namespace sw
