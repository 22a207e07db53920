/*
 * Checks how JSON text and files turn into an AdsConfig and which log lines that leaves behind. A
 * test passes text to ParseConfig, or a path to ReadConfigFile, compares the whole result with a
 * config built by hand, then reads the log through Lines(). The rule held throughout is that a bad
 * single value costs only that setting, while input bad as a whole gives the defaults, with one
 * log line either way. The last test carries a parsed config on into Configure.
 */
#include <cstdlib>

#include "platform/mobileads/config.h"
#include "tests/unit/mobileads/ads_fixture.h"

namespace sw::mobileads::testing {
namespace {

// getenv gives null only for a variable that is not set, so one set to an empty string is used as
// it is and the fallback is not.
std::string Dir(const char* env, const char* fallback) {
    const char* d = std::getenv(env);
    return d ? d : fallback;
}
// The fallback is relative: with SW_TEST_DATA unset, "ads/always.json" becomes
// "tests/ads/always.json", found only when run from the folder that holds tests.
std::string TestData(const std::string& name) {
    return Dir("SW_TEST_DATA", "tests") + "/" + name;
}

class ConfigTest : public AdsTest {
  protected:
    void SetUp() override { AdsTest::SetUp(); }
    std::vector<std::string> Lines() const { return logcfg::Since(from_); }
    std::size_t from_ = 0;
};

// Compares every setting that AdsConfig's equality covers, so a default changed in the code must
// be changed in the shipped ads.json too, and the other way round.
TEST_F(ConfigTest, ShippedConfigurationIsTheDefaultsAndReadsCleanly) {
    EXPECT_EQ(ReadConfigFile(Dir("SW_ASSETS", "assets") + "/ads.json"), AdsConfig{});
    EXPECT_TRUE(Lines().empty());
}

struct FileCase {
    const char* file;
    double fill;
    EventThread thread;
};

class TestConfigFiles : public ConfigTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(TestConfigFiles, ReadAsWritten) {
    AdsConfig c = ReadConfigFile(TestData(GetParam().file));
    EXPECT_EQ(c.fill, GetParam().fill);
    EXPECT_EQ(c.eventThread, GetParam().thread);
    EXPECT_TRUE(Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, TestConfigFiles,
                         ::testing::Values(FileCase{"ads/always.json", 1.0, EventThread::Main},
                                           FileCase{"ads/never.json", 0.0, EventThread::Main},
                                           FileCase{"ads/background.json", 1.0,
                                                    EventThread::Background}));

TEST_F(ConfigTest, EverySettingIsRead) {
    AdsConfig c = ParseConfig(R"({"fill": 0.25, "loadSeconds": 1.5, "eventThread": "background",
        "showSeconds": 4, "rewardedSeconds": 6, "reward": {"type": "gems", "amount": 3},
        "failMessage": "Nothing", "childDirected": false, "maxAdContentRating": "PG",
        "appId": "a", "bannerId": "b", "interstitialId": "i", "rewardedId": "r",
        "parentGate": false})",
                              "inline");
    // Filled by position, so the values must follow the member order of AdsConfig, which here is
    // also the order of the keys above.
    AdsConfig want{0.25,      1.5,   EventThread::Background,
                   4,         6,     {"gems", 3},
                   "Nothing", false, "PG",
                   "a",       "b",   "i",
                   "r",       false};
    EXPECT_EQ(c, want);
    // An unknown key would log a warning, so an empty log also shows that all the names above are
    // recognised.
    EXPECT_TRUE(Lines().empty());
}

class MalformedConfig : public ConfigTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MalformedConfig, WritesOneErrorLineAndGivesTheDefaults) {
    EXPECT_EQ(ParseConfig(GetParam(), "bad.json"), AdsConfig{});
    auto lines = Lines();
    // ASSERT, since lines[0] below must not be read from an empty list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "error: MobileAds.ReadConfig: bad.json is not a JSON object of ad settings; using "
              "the built-in defaults");
}

// Two ways to miss: text that is not JSON (cut short, empty, single quotes) and valid JSON whose
// top level is an array or a number.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedConfig,
                         ::testing::Values("{\"fill\": ", "", "[1, 2]", "42", "{'fill': 1}"));

TEST_F(ConfigTest, UnreadableFileWritesOneErrorLineAndGivesTheDefaults) {
    EXPECT_EQ(ReadConfigFile("/nonexistent/ads.json"), AdsConfig{});
    EXPECT_EQ(Lines(), std::vector<std::string>{"error: MobileAds.ReadConfig: cannot read "
                                                "/nonexistent/ads.json; using the built-in "
                                                "defaults"});
}

// The json field is one member without its braces; key is the name the error line has to quote.
struct BadValue {
    const char* json;
    const char* key;
};

class BadValueConfig : public ConfigTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(BadValueConfig, KeepsThatDefaultAndReadsTheRest) {
    // The first case becomes {"fill": 1.5, "failMessage": "Nope"}. The good setting stands after
    // the bad one, so it is read only if parsing goes on past the error.
    std::string text = std::string("{") + GetParam().json + R"(, "failMessage": "Nope"})";
    AdsConfig c = ParseConfig(text, "bad.json");
    AdsConfig want;
    want.failMessage = "Nope";
    EXPECT_EQ(c, want);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("error: MobileAds.ReadConfig: bad.json: \"" +
                                     std::string(GetParam().key) + "\" must be"))
        << lines[0];
}

// Covers numbers out of range (1.5, -1), wrong types ("3", 1 for a flag), words not on the list
// ("often", "gpu", "X"), a reward without its amount and an empty id.
INSTANTIATE_TEST_SUITE_P(
    Values, BadValueConfig,
    ::testing::Values(BadValue{R"("fill": 1.5)", "fill"}, BadValue{R"("fill": "often")", "fill"},
                      BadValue{R"("loadSeconds": -1)", "loadSeconds"},
                      BadValue{R"("showSeconds": "3")", "showSeconds"},
                      BadValue{R"("eventThread": "gpu")", "eventThread"},
                      BadValue{R"("reward": {"type": "coins"})", "reward"},
                      BadValue{R"("childDirected": 1)", "childDirected"},
                      BadValue{R"("parentGate": "off")", "parentGate"},
                      BadValue{R"("maxAdContentRating": "X")", "maxAdContentRating"},
                      BadValue{R"("bannerId": "")", "bannerId"}));

// The word "never" is accepted for fill and means 0.0, whereas "often" is refused above. The
// unknown key does not stop the known one from being read.
TEST_F(ConfigTest, UnknownKeyWarnsOnceAndIsIgnored) {
    EXPECT_EQ(ParseConfig(R"({"colour": "red", "fill": "never"})", "x.json").fill, 0.0);
    EXPECT_EQ(Lines(), std::vector<std::string>{"warning: x.json: unknown ad setting \"colour\" "
                                                "ignored"});
}

TEST_F(ConfigTest, ConfigureSetsTheRequestConfiguration) {
    Configure(ParseConfig(R"({"childDirected": false, "maxAdContentRating": "T"})", "x.json"));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(MobileAds::GetRequestConfiguration(), (RequestConfiguration{false, "T"}));
    EXPECT_EQ(Config().maxAdContentRating, "T");
}

}  // namespace
}  // namespace sw::mobileads::testing
