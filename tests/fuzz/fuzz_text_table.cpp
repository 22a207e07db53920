// Language files (a name, whether the language spaces its words, its texts by key): any bytes
// give a language with a name and a table whose keys are non-empty, which reads back the same
// when written out again, or an error text with the table untouched.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/ui/texts.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sw::texts::Language lang;
    sw::TextTable table{{"kept", "as it was"}};
    const std::string error = sw::texts::ParseLanguage(
        std::string_view(reinterpret_cast<const char*>(data), size), lang, table);
    if (!error.empty()) {
        fuzzfile::Require(table.size() == 1 && table.begin()->second == "as it was");
        return 0;
    }
    fuzzfile::Require(!lang.name.empty());
    nlohmann::json texts = nlohmann::json::object();
    for (const auto& [key, text] : table) {
        fuzzfile::Require(!key.empty());
        texts[key] = text;
    }
    const nlohmann::json file{{"name", lang.name}, {"spaces", lang.spaces}, {"texts", texts}};
    sw::texts::Language again;
    sw::TextTable read;
    fuzzfile::Require(sw::texts::ParseLanguage(file.dump(), again, read).empty() && read == table &&
                      again.name == lang.name && again.spaces == lang.spaces);
    return 0;
}
