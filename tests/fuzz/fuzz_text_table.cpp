// Tables of texts by key (a language's texts): any bytes give a table whose keys are non-empty
// and which reads back the same when written out flat, or an error text with the table untouched.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/text_table.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sw::TextTable table{{"kept", "as it was"}};
    const std::string error =
        sw::ParseTextTable(std::string_view(reinterpret_cast<const char*>(data), size), table);
    if (!error.empty()) {
        fuzzfile::Require(table.size() == 1 && table.begin()->second == "as it was");
        return 0;
    }
    nlohmann::json flat = nlohmann::json::object();
    for (const auto& [key, text] : table) {
        fuzzfile::Require(!key.empty());
        flat[key] = text;
    }
    sw::TextTable again;
    fuzzfile::Require(sw::ParseTextTable(flat.dump(), again).empty() && again == table);
    return 0;
}
