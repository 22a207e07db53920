// The stitch fill tables shared by the surgery levels, and how a level scene writes what each
// tool makes draggable.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/surgery/level_base.h"

namespace {

// Checks level data without building a scene: tables that must climb from 0 to 1, and JSON text
// turned into a ToolTargets by its field codec. The codec is called directly through Read, which
// hands back its error text, empty on success. One helper therefore serves both the well-formed
// entry and the list of mistakes.
struct TableCase {
    const FillTable* table;
    int stitches;
    float third;
};

TEST(FillTables, StartEmptyEndFullAndRise) {
    // A table has one entry more than it has stitches, because entry 0 is the value before the
    // first one: 9 stitches need 10 entries.
    const TableCase cases[] = {
        {&kTenStepFill, 9, 0.3f}, {&kThirteenStepA, 12, 0.26f}, {&kThirteenStepB, 12, 0.2f}};
    for (const auto& c : cases) {
        const FillTable& t = *c.table;
        ASSERT_EQ(static_cast<int>(t.size()) - 1, c.stitches);
        EXPECT_EQ(t.front(), 0.f);
        EXPECT_EQ(t.back(), 1.f);
        EXPECT_FLOAT_EQ(t[3], c.third);
        // The comparison is strict, so two equal neighbours fail as well as a falling pair.
        for (std::size_t i = 1; i < t.size(); ++i) EXPECT_GT(t[i], t[i - 1]) << i;
    }
}

// Targets name no objects, so nothing is resolved later.
struct NoReferences : sw::LoadContext {
    void DeferObject(const std::string&, std::function<std::string(sw::Node*)>) override {}
};

// The text must be valid JSON: parse throws on bad syntax, so only mistakes of structure or value
// come back as an error string.
std::string Read(const char* text, ToolTargets& t) {
    NoReferences ctx;
    return sw::FieldCodec<ToolTargets>::Read(nlohmann::json::parse(text), t, ctx);
}

TEST(ToolTargetsInScenes, ATakeIsAListAnEntryOrARange) {
    ToolTargets t;
    ASSERT_EQ(Read(R"({"process": 2, "tool": 4, "take": ["wound 1-3", "knifeBtn", "cuts 9"]})", t),
              "");
    EXPECT_EQ(t.process, 2);
    EXPECT_EQ(t.tool, 4);
    ASSERT_EQ(t.take.size(), 3u);
    // A name without numbers leaves both ends at -1, and a single number gives equal ends, so
    // "cuts 9" is read as 9 to 9.
    const int want[3][2] = {{1, 3}, {-1, -1}, {9, 9}};
    const char* lists[] = {"wound", "knifeBtn", "cuts"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.take[i].list, lists[i]);
        EXPECT_EQ(t.take[i].first, want[i][0]) << i;
        EXPECT_EQ(t.take[i].last, want[i][1]) << i;
    }
}

TEST(ToolTargetsInScenes, AMistakeIsNamedWhenTheSceneIsRead) {
    struct Case {
        const char* json;
        const char* says;
    };
    // Each expected text is only a part of the message, matched with find. The first stops at the
    // opening bracket, so what is listed after it may change freely.
    const Case cases[] = {
        {R"({"process": 0, "tool": 1, "take": ["cut 0-2"]})", "take: no target list 'cut' ("},
        {R"({"process": 0, "tool": 1, "take": ["cuts 2-0"]})",
         "take: 'cuts 2-0' is not a take: write LIST, LIST N or LIST FIRST-LAST"},
        {R"({"process": 0, "tool": 1, "take": ["cuts 0-x"]})", "'cuts 0-x' is not a take"},
        {R"({"process": 0, "tool": 1, "take": ["cuts -1"]})", "'cuts -1' is not a take"},
        {R"({"process": 0, "tool": 7, "take": []})", "tool: tools are 0 (knife) to 6 (tweezers)"},
        {R"({"process": -1, "tool": 1, "take": []})", "process: a process is numbered from 0"},
        {R"({"process": 0, "tool": 1, "take": [], "when": 1})",
         "when: unknown key in tool targets"},
        {R"({"tool": 1, "take": []})", "missing 'process' of tool targets {process, tool, take}"},
        {R"(["cuts 0-2"])", "expected tool targets {process, tool, take}, got a list"},
        {R"({"process": 0, "tool": 1, "take": "cuts"})", "take: "},
    };
    for (const auto& c : cases) {
        ToolTargets t;
        const std::string error = Read(c.json, t);
        EXPECT_NE(error.find(c.says), std::string::npos) << c.json << " -> " << error;
        EXPECT_FALSE(error.empty()) << c.json;
    }
}

}  // namespace
