/*
 * Feeds JSON texts to `ParseTextTable` and checks either the resulting table or the error. Nested
 * groups are flattened into keys joined by dots, and a text with one bad entry is refused as a
 * whole.
 */
#include "platform/core/text_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace sw {
namespace {

struct TableCase {
    const char* name;
    const char* json;
    TextTable want;     // when read
    const char* error;  // else what the error says
};

class TextTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(TextTables, AreReadByKeyOrRefusedWhole) {
    const auto& c = GetParam();
    // The table starts with an entry so that both outcomes are visible: a successful read must
    // replace it, and a refused one must leave it alone.
    TextTable table{{"kept", "as it was"}};
    const std::string error = ParseTextTable(c.json, table);
    // A non-empty error marks a case that must fail; its `want` is then ignored.
    if (*c.error) {
        EXPECT_THAT(error, ::testing::HasSubstr(c.error));
        EXPECT_EQ(table, (TextTable{{"kept", "as it was"}})) << "untouched on error";
    } else {
        EXPECT_EQ(error, "");
        EXPECT_EQ(table, c.want);
    }
}

// The case name becomes part of the test's name, so it has to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Core, TextTables,
    ::testing::Values(
        TableCase{"Flat", R"({"menu.play": "Play", "turn": "Turn me sideways!"})",
                  {{"menu.play", "Play"}, {"turn", "Turn me sideways!"}}, ""},
        TableCase{"Grouped", R"({"menu": {"play": "Jouer", "sub": {"back": "Retour"}}})",
                  {{"menu.play", "Jouer"}, {"menu.sub.back", "Retour"}}, ""},
        TableCase{"Empty", "{}", {}, ""},
        TableCase{"TwiceThroughAGroup", R"({"menu.play": "Play", "menu": {"play": "Go"}})", {},
                  "key 'menu.play' is given twice"},
        TableCase{"NotAText", R"({"menu": {"count": 3}})", {},
                  "key 'menu.count': expected a text or a group of texts"},
        TableCase{"EmptyKey", R"({"menu": {"": "x"}})", {}, "key 'menu.': a key is a non-empty"},
        TableCase{"NotAnObject", R"(["Play"])", {}, "expected an object of texts by key"},
        TableCase{"NotJson", R"({"play": )", {}, "not valid JSON"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sw
