/*
 * Runs a preferences store and its run lock against real files, mostly by saving with one store
 * and checking what a second store, the raw bytes or the log then shows. The fixture gives a test
 * its own folder, the path of prefs.json in it and a mark in the log, so errors are counted from
 * that mark onward. A save is observed or made to fail through a step hook, which sees each step
 * before it happens and stops the save by returning false. Cases that depend on permissions run in
 * a forked child, which passes its findings back as one string for the parent to check.
 */
#include "platform/prefs/prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace sw::prefs {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::SizeIs;

// Everything on disk happens under dir_, and path_ is only a name until a test writes or saves
// there. Parameterized suites derive from this class, so SetUp has run before their bodies use the
// parameter.
class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        logcfg::SetEcho(false);
        // The process id keeps parallel runs of the test binary apart, and the test name separates
        // tests within one run. For a parameterized test the name holds a slash, as in
        // "Test/Case", so the folder is nested and create_directories has to make the parent too.
        dir_ = fs::temp_directory_path() /
               ("sw-prefs-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so an earlier run that ended without TearDown may have left
        // files under the same name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "prefs.json").string();
        // The log belongs to the whole process and is not cleared here. Remembering its length
        // lets a test look only at lines added after this point.
        logStart_ = logcfg::Count();
    }
    void TearDown() override {
        fs::remove_all(dir_);
        logcfg::SetEcho(true);
    }

    // Binary mode keeps the bytes as they are, which the comparisons of damaged copies rely on. A
    // file that cannot be opened reads as an empty string, not as a failure.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The temporary stream is destroyed at the end of the statement, so the bytes are flushed and
    // the file closed before the caller opens a store on it.
    void Write(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }
    // Keeps the lines that begin with "error: prefs.", because rfind with position 0 matches only
    // at the start. Notices and other modules' lines are left out, so SizeIs(0) means no
    // preferences error, not a silent log.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (auto& l : logcfg::Since(logStart_))
            if (l.rfind("error: prefs.", 0) == 0) out.push_back(l);
        return out;
    }
    // Every file in the folder whose name starts with `prefix`.
    std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
        // A directory iterator gives entries in no particular order, so callers that expect more
        // than one file compare sets. An empty prefix matches every entry of the folder, but
        // nothing inside its subfolders.
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
        return out;
    }
    // A new store can only know what the file holds, so values found through it were really saved.
    // The error text of Open is dropped here; tests of refusals call Open themselves.
    Store Reopened() const {
        Store s;
        s.Open(path_);
        return s;
    }

    fs::path dir_;
    std::string path_;
    std::size_t logStart_ = 0;
};

// The floats are compared exactly: 0.1f has no exact binary form and 3.4e38f is close to the
// largest float, so the text in the file needs enough digits to give back the same float. The
// string holds quotes, a backslash and a two-byte UTF-8 character, which must survive JSON
// escaping.
TEST_F(PrefsTest, ValuesOfAllThreeKindsSurviveARestart) {
    Store s;
    s.Open(path_);
    s.SetInt("Money", -87);
    s.SetFloat("BGMVolume", 0.1f);
    s.SetFloat("Big", 3.4e38f);
    s.SetString("Level", "11 \"quoted\" \\ \xC3\xA9");
    ASSERT_TRUE(s.Flush());

    Store r = Reopened();
    EXPECT_EQ(r.GetInt("Money"), -87);
    EXPECT_EQ(r.GetFloat("BGMVolume"), 0.1f);
    EXPECT_EQ(r.GetFloat("Big"), 3.4e38f);
    EXPECT_EQ(r.GetString("Level"), "11 \"quoted\" \\ \xC3\xA9");
    // Loading must not count as a change, or each start would rewrite the file.
    EXPECT_FALSE(r.Dirty());
    EXPECT_THAT(Errors(), SizeIs(0));
}

TEST_F(PrefsTest, FileKeepsTheKindOfEachValue) {
    Store s;
    s.Open(path_);
    s.SetInt("SetVolume", 1);
    s.SetFloat("BGMVolume", 1.0f);
    s.SetString("Level", "11");
    ASSERT_TRUE(s.Flush());
    auto doc = nlohmann::json::parse(Read(path_));
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"version":1,"values":{
        "SetVolume":{"int":1},"BGMVolume":{"float":1.0},"Level":{"string":"11"}}})"));
    // The JSON library treats 1 and 1.0 as equal, so the comparison above would pass even if the
    // float had been written as an integer. Only this check tells them apart.
    EXPECT_TRUE(doc["values"]["BGMVolume"]["float"].is_number_float());
}

// Asks for each of the four keys through all three getters. The int 5 under "i", for example,
// gives 4.f from GetFloat and "def" from GetString: nothing is converted, though HasKey is true
// whatever the kind.
TEST_F(PrefsTest, MissingOrWrongKindGivesTheDefault) {
    Store s;
    s.SetInt("i", 5);
    s.SetFloat("f", 2.5f);
    s.SetString("s", "text");
    for (const char* key : {"i", "f", "s", "absent"}) {
        SCOPED_TRACE(key);
        std::string k = key;
        EXPECT_EQ(s.GetInt(key, 42), k == "i" ? 5 : 42);
        EXPECT_EQ(s.GetFloat(key, 4.f), k == "f" ? 2.5f : 4.f);
        EXPECT_EQ(s.GetString(key, "def"), k == "s" ? "text" : "def");
        EXPECT_EQ(s.HasKey(key), k != "absent");
    }
    EXPECT_EQ(s.GetInt("absent"), 0);
    EXPECT_EQ(s.GetFloat("absent"), 0.f);
    EXPECT_EQ(s.GetString("absent"), "");
}

// A key holds one value of one kind. After the string "1" replaces the int 1, GetInt gives its
// default of -1 rather than the old number or a parsed one.
TEST_F(PrefsTest, SettingAnotherKindReplacesTheValue) {
    Store s;
    s.Open(path_);
    s.SetInt("k", 1);
    s.SetString("k", "1");
    ASSERT_TRUE(s.Flush());
    Store r = Reopened();
    EXPECT_EQ(r.GetString("k"), "1");
    EXPECT_EQ(r.GetInt("k", -1), -1);
}

// A first start has no file yet, so this must be neither an error nor a change. The whole log is
// checked here, not just the error lines.
TEST_F(PrefsTest, MissingFileIsAnEmptyStoreSilently) {
    Store s;
    s.Open(path_);
    EXPECT_FALSE(s.HasKey("Level"));
    EXPECT_FALSE(s.Dirty());
    EXPECT_TRUE(s.Flush());
    EXPECT_FALSE(fs::exists(path_)) << "nothing changed, nothing to write";
    EXPECT_TRUE(logcfg::Since(logStart_).empty());
}

// Accepts a file with no version, an unknown member beside a value's kind, a whole number where a
// float belongs, and unknown top-level members. The empty string under "c" still counts as a
// present key.
TEST_F(PrefsTest, ReadsHandWrittenFilesTolerantly) {
    Write(R"(  {"values": {"a": {"int": 3, "note": "x"}, "b": {"float": 2}, "c": {"string": ""}},
             "written-by": "hand"}  )");
    Store s = Reopened();
    EXPECT_EQ(s.GetInt("a"), 3);
    EXPECT_EQ(s.GetFloat("b"), 2.f);
    EXPECT_TRUE(s.HasKey("c"));
    EXPECT_FALSE(s.Dirty());
    EXPECT_THAT(Errors(), SizeIs(0));
    EXPECT_THAT(FilesStartingWith("prefs.json.corrupt"), SizeIs(0));
}

// One unreadable file: what it holds and a piece of the error line expected for it.
struct CorruptCase {
    const char* name;
    std::string bytes;
    const char* reason;
};

class CorruptFileTest : public PrefsTest, public ::testing::WithParamInterface<CorruptCase> {};

// A file that cannot be used at all is renamed, not deleted, and its bytes stay as they were. The
// error line has to name both the original path and the new one, so that a user can find the copy.
TEST_P(CorruptFileTest, IsMovedAsideWithOneErrorLineAndTheStoreStartsEmpty) {
    const auto& c = GetParam();
    Write(c.bytes);
    Store s = Reopened();

    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_FALSE(s.Dirty());
    ASSERT_THAT(Errors(), SizeIs(1));
    EXPECT_THAT(Errors()[0], HasSubstr(path_));
    EXPECT_THAT(Errors()[0], HasSubstr(c.reason));
    EXPECT_THAT(Errors()[0], HasSubstr("moved it aside"));
    EXPECT_FALSE(fs::exists(path_));
    auto aside = FilesStartingWith("prefs.json.corrupt-");
    ASSERT_THAT(aside, SizeIs(1));
    EXPECT_EQ(Read(aside[0].string()), c.bytes);
    EXPECT_THAT(Errors()[0], HasSubstr(aside[0].string()));

    // The store keeps its path after the move, so the next save makes a new file under the
    // original name and leaves the moved one alone.
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Flush());
    EXPECT_EQ(Reopened().GetInt("a"), 1);
    EXPECT_EQ(Read(aside[0].string()), c.bytes) << "the damaged copy is never overwritten";
}

// The last two rows would be valid JSON, so only the limits reject them. TooDeep has 100000
// balanced brackets, which a recursive parser could pay for with its stack. TooLarge is one string
// of 2097152 letters plus two quotes, about twice the 1048576 bytes allowed.
INSTANTIATE_TEST_SUITE_P(
    Prefs, CorruptFileTest,
    ::testing::Values(
        CorruptCase{"Garbage", "\x01\x02not json at all", "is not valid JSON"},
        CorruptCase{"Empty", "", "is not valid JSON"},
        CorruptCase{"Truncated", R"({"version":1,"values":{"a":{"in)", "is not valid JSON"},
        CorruptCase{"NotAnObject", "[1,2,3]", "has no \"values\" object"},
        CorruptCase{"ValuesNotAnObject", R"({"values": 3})", "has no \"values\" object"},
        CorruptCase{"TooDeep", std::string(100000, '[') + std::string(100000, ']'),
                    "nesting deeper than 8 levels"},
        CorruptCase{"TooLarge", "\"" + std::string(2 << 20, 'x') + "\"", "is larger than"}),
    [](const auto& param) { return std::string(param.param.name); });

// Three of the five values are bad for different reasons: 3000000000 is above the largest 32-bit
// int, 2147483647; "bool" is not a known kind; and "bare" has no kind at all. The other two load
// normally, and the log still gets one line for the file, not one per value.
TEST_F(PrefsTest, PartlyDamagedFileIsMovedAsideAndItsGoodValuesAreKept) {
    const std::string bytes =
        R"({"values": {"good": {"int": 7}, "huge": {"int": 3000000000}, "odd": {"bool": true},
                       "bare": 5, "text": {"string": "ok"}}})";
    Write(bytes);
    Store s = Reopened();
    EXPECT_EQ(s.GetInt("good"), 7);
    EXPECT_EQ(s.GetString("text"), "ok");
    EXPECT_FALSE(s.HasKey("huge"));
    ASSERT_THAT(Errors(), SizeIs(1));
    EXPECT_THAT(Errors()[0], HasSubstr("has 3 unreadable value(s)"));
    EXPECT_THAT(Errors()[0], HasSubstr("keeping the 2 readable value(s)"));
    auto aside = FilesStartingWith("prefs.json.corrupt-");
    ASSERT_THAT(aside, SizeIs(1));
    EXPECT_EQ(Read(aside[0].string()), bytes);

    // The file has been moved away, so the good values exist only in memory until the next Flush.
    // Were the store not dirty, that Flush would write nothing and they would be lost at exit.
    EXPECT_TRUE(s.Dirty()) << "the readable values are written back";
    ASSERT_TRUE(s.Flush());
    EXPECT_EQ(Reopened().GetInt("good"), 7);
}

// Both files are damaged within the same process and moments apart, so neither the process id nor
// a coarse clock could alone keep the names apart. A shared name would let the second rename
// destroy the first copy.
TEST_F(PrefsTest, EachCorruptFileGetsItsOwnAsideName) {
    Write("first bad");
    Reopened();
    Write("second bad");
    Reopened();
    auto aside = FilesStartingWith("prefs.json.corrupt-");
    ASSERT_THAT(aside, SizeIs(2));
    std::set<std::string> contents{Read(aside[0].string()), Read(aside[1].string())};
    EXPECT_EQ(contents, (std::set<std::string>{"first bad", "second bad"}));
}

// A path that is not a readable preferences file is refused: nothing of the user's is moved,
// created or written, and the store keeps its values in memory.
struct Refusal {
    // One path that Open must refuse. The make function builds the obstacle inside the test's
    // folder and returns the path to open, which lets a row name a place that does not exist.
    const char* name;
    const char* says;
    std::function<std::string(const fs::path& dir)> make;  // gives the path to open
};

class RefusedPathTest : public PrefsTest, public ::testing::WithParamInterface<Refusal> {};

// A refused store has an empty Path and works in memory only. That is why SetInt followed by Flush
// reports success here although nothing reaches the disk.
TEST_P(RefusedPathTest, IsRefusedAndNothingIsMovedOrWritten) {
    const std::string path = GetParam().make(dir_);
    auto names = [&] {
        auto v = FilesStartingWith("");
        return std::set<fs::path>(v.begin(), v.end());
    };
    // Taken after make has run, so the obstacle itself belongs to the expected state. Only names
    // directly in the folder are compared.
    auto before = names();
    Store s;
    std::string error = s.Open(path);
    EXPECT_THAT(error, HasSubstr(GetParam().says));
    EXPECT_THAT(error, HasSubstr(fs::path(path).filename().string()));
    EXPECT_TRUE(s.Path().empty());
    s.SetInt("a", 2);
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(names(), before) << "nothing moved aside or written";
}

// The Fifo row also guards against a hang: a plain open of a FIFO for reading waits until some
// process opens it for writing, and none does here. The kind of the file therefore has to be
// checked before it is read.
INSTANTIATE_TEST_SUITE_P(
    Prefs, RefusedPathTest,
    ::testing::Values(Refusal{"Folder", "is a folder, not a preferences file",
                              [](const fs::path& dir) {
                                  // The folder carries the very name the store would move aside if
                                  // it took it for a damaged file, and the user's file inside
                                  // would go with it.
                                  fs::create_directories(dir / "prefs.json");
                                  std::ofstream(dir / "prefs.json" / "keep.txt") << "the user's";
                                  return (dir / "prefs.json").string();
                              }},
                      Refusal{"Fifo", "is not a regular file",
                              [](const fs::path& dir) {
                                  ::mkfifo((dir / "prefs.json").c_str(), 0600);
                                  return (dir / "prefs.json").string();
                              }},
                      Refusal{"MissingFolder", "does not exist",
                              [](const fs::path& dir) {
                                  return (dir / "none" / "prefs.json").string();
                              }},
                      Refusal{"FileAsFolder", "is not a folder",
                              [](const fs::path& dir) {
                                  std::ofstream(dir / "plain") << "x";
                                  return (dir / "plain" / "prefs.json").string();
                              }}),
    [](const auto& i) { return i.param.name; });

// Runs `body` in a child process and returns what it says. With `ordinary`, a child of root
// (which reads and writes any file) first gives up root for the "nobody" user, so permissions
// hold for it as they do for a player.
std::string InChild(const std::function<std::string()>& body, bool ordinary = true) {
    // The child sends its text through a pipe and the parent returns it. Test assertions made in
    // the child would be recorded in its own copy of memory and lost, so the body should return
    // facts for the parent to check. The child leaves by _exit, so it never goes on to run the
    // parent's remaining tests or its exit handlers.
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string said;
        if (ordinary && ::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            const uid_t uid = nobody ? nobody->pw_uid : 65534;
            const gid_t gid = nobody ? nobody->pw_gid : 65534;
            // The order matters: groups first, then the group id, and the user id last, because a
            // process that has given up root may no longer change its groups. The final geteuid
            // confirms the change, since a body still running as root would pass permission checks
            // it should fail.
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 ||
                ::geteuid() == 0)
                said = "could not give up root";
        }
        if (said.empty()) said = body();
        const char* at = said.data();
        // A pipe may accept only part of the text in one write, so the loop moves on by what was
        // taken until nothing is left.
        for (std::size_t left = said.size(); left > 0;) {
            const ssize_t n = ::write(fds[1], at, left);
            if (n <= 0) break;
            at += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // Read to the end before waiting: a child with more text than the pipe can hold would block in
    // write while the parent blocked in waitpid. The end is only seen because the parent has
    // closed its own copy of the write end above.
    std::string said;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    // A failed fork, a signal or a nonzero exit turns into a text that no test expects, so a crash
    // in the child cannot pass for a result.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return "the child did not finish: " + said;
    return said;
}

// Store::Open by a user who cannot read what its owner locked away; the child's error text.
std::string OpenAsOrdinaryUser(const std::string& path) {
    return InChild([&] {
        Store s;
        std::string said = s.Open(path);
        if (!s.Path().empty()) said += " (the store kept the path)";
        return said;
    });
}

TEST_F(PrefsTest, FileWithoutReadPermissionIsRefusedNotMoved) {
    Write(R"({"version": 1, "values": {"a": {"int": 1}}})");
    // The folder stays open to others, so only the file's own permission stops the read.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    // Takes the right to read from the owner as well, so the open is refused even when the tests
    // already run as an ordinary user and no change of user takes place.
    fs::permissions(path_, fs::perms::none);
    // Comparing the whole text also proves that the store dropped the path, since otherwise the
    // helper would have added its remark.
    EXPECT_EQ(OpenAsOrdinaryUser(path_), path_ + " cannot be read (Permission denied)");
    // Given back before Reopened, which runs in this process and may not be root.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_THAT(FilesStartingWith("prefs.json.corrupt"), SizeIs(0));
    EXPECT_EQ(Reopened().GetInt("a"), 1);
}

// Places a save cannot go. The file is read and never written (nor moved aside, nor made
// writable), nothing new appears beside it, and the store says why it keeps its changes in
// memory. The folder cases run as an ordinary user, for whom the test's folder is not writable.
struct Unwritable {
    // One place that can be read but not saved to. The last two members have defaults, so a row
    // for a file directly in the test's folder can stop at the expected reason.
    const char* name;
    const char* bytes;  // the file's, or nullptr for none
    unsigned mode;      // the file's permissions
    bool ordinary;      // opened by an ordinary user (root writes in any folder)
    const char* says;   // in NotSaving
    Store::Folder folder = Store::Folder::MustExist;
    const char* under = "";  // the file's folder under the test's own
};

class UnwritableTest : public PrefsTest, public ::testing::WithParamInterface<Unwritable> {};

// Unlike a refused path, these open without an error and existing values load. Saving is then
// switched off: Flush returns true and the store is not dirty, so a game that flushes often sees
// no repeated failures, and NotSaving holds the reason.
TEST_P(UnwritableTest, IsReadNeverWrittenAndSaysWhy) {
    const auto& c = GetParam();
    if (*c.under) std::ofstream(dir_ / "blocker") << "a file where a folder would go";
    const std::string path = *c.under ? (dir_ / c.under / "prefs.json").string() : path_;
    // The file is always written at path_, so a row that sets a subfolder has to leave the bytes
    // null; otherwise the file would not be at the path being opened. The mode is applied after
    // writing, as an ordinary user could not write to a file that is already read-only.
    if (c.bytes) {
        Write(c.bytes);
        fs::permissions(path_, static_cast<fs::perms>(c.mode));
    }
    // Maps each path to its contents and permissions, through subfolders too. Comparing names
    // alone would miss a file rewritten in place or one whose read-only mode had been lifted.
    auto listing = [&] {
        std::map<std::string, std::pair<std::string, fs::perms>> out;
        for (auto& e : fs::recursive_directory_iterator(dir_))
            out[e.path().string()] = {e.is_regular_file() ? Read(e.path().string()) : "",
                                      fs::status(e.path()).permissions()};
        return out;
    };
    const auto before = listing();
    const std::string said = InChild(
        [&] {
            logcfg::SetEcho(false);
            const std::size_t from = logcfg::Count();
            Store s;
            const std::string open = s.Open(path, c.folder);
            // Read before SetInt changes it, so the value reported is the one from the file, or -1
            // where there is no file.
            const int a = s.GetInt("a", -1);
            s.SetInt("a", 2);
            const bool flushed = s.Flush();
            std::string errors;
            for (auto& l : logcfg::Since(from))
                if (l.rfind("error: prefs.", 0) == 0) errors += "|" + l;
            return fmt::format("open '{}' a {} flush {} dirty {} not saving: {}{}", open, a,
                               flushed, s.Dirty(), s.NotSaving(), errors);
        },
        c.ordinary);
    EXPECT_THAT(said, ::testing::StartsWith(fmt::format("open '' a {} flush true dirty false",
                                                        c.bytes ? 1 : -1)));
    EXPECT_THAT(said, HasSubstr("not saving: "));
    // Looks only at the text from the marker onward, so a reason that turned up in Open's error
    // could not satisfy the check.
    EXPECT_THAT(said.substr(said.find("not saving: ")), HasSubstr(c.says));
    EXPECT_EQ(listing(), before) << "nothing written, moved or made writable";
}

// Root can write to a 0444 file, so the first two rows expect the mode to be respected even when a
// write would succeed. The damaged one would normally be moved aside; here it must stay where it
// is. In the last row the parent of the wanted folder is a plain file, which stops root as well.
INSTANTIATE_TEST_SUITE_P(
    Prefs, UnwritableTest,
    ::testing::Values(
        Unwritable{"ReadOnlyFile", R"({"version": 1, "values": {"a": {"int": 1}}})", 0444, false,
                   "/prefs.json is read-only"},
        Unwritable{"ReadOnlyFileDamaged", R"({"values": {"a": {"int": 1}, "b": 7}})", 0444,
                   false, "/prefs.json is read-only"},
        Unwritable{"FolderNotWritable", R"({"version": 1, "values": {"a": {"int": 1}}})", 0644,
                   true, "no permission to write in "},
        Unwritable{"FolderCannotBeMade", nullptr, 0, false, "cannot create the folder ",
                   Store::Folder::Create, "blocker/data"}),
    [](const auto& i) { return i.param.name; });

// A save puts a new file in place of the old one, so the mode has to be carried over. Without
// that, a file private to its owner (0600) could become readable to others after the first save.
TEST_F(PrefsTest, SavesKeepTheFilePermissions) {
    Write(R"({"version": 1, "values": {}})");
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    Store s = Reopened();
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Flush());
    EXPECT_EQ(fs::status(path_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Reopened().GetInt("a"), 1);
}

// A lock file is opened as it is where the folder cannot be written; one that cannot be made
// says so. Run by an ordinary user, for whom the test's folder is not writable.
struct LockCase {
    // One state of the folder before the lock is tried: with or without a lock file that someone
    // else made earlier.
    const char* name;
    bool lockFileExists;
    const char* says;  // "" when taken
};

class LockInReadOnlyFolderTest : public PrefsTest, public ::testing::WithParamInterface<LockCase> {};

// The lock lives in a separate file, the preferences path plus ".lock". An existing one can be
// locked without any right to write in the folder; only making a new one needs that right.
TEST_P(LockInReadOnlyFolderTest, TakesAnExistingLockOrSaysWhyNot) {
    if (GetParam().lockFileExists) std::ofstream(path_ + ".lock") << "";
    const std::string said = InChild([&] {
        RunLock lock;
        std::string why = lock.Take(path_);
        return fmt::format("'{}' held {} busy {}", why, lock.Held(), lock.Busy());
    });
    // In the failing case Busy must stay false. It means that another holder has the lock, and
    // here nobody has it, so a caller can tell the two situations apart.
    const std::string says = GetParam().says;
    if (says.empty())
        EXPECT_EQ(said, "'' held true busy false");
    else
        EXPECT_EQ(said, fmt::format("'{}{}' held false busy false", says, dir_.string()));
    // The attempt neither leaves a new lock file behind nor removes one that was there.
    EXPECT_EQ(fs::exists(path_ + ".lock"), GetParam().lockFileExists);
}

INSTANTIATE_TEST_SUITE_P(Prefs, LockInReadOnlyFolderTest,
                         ::testing::Values(LockCase{"LockFileExists", true, ""},
                                           LockCase{"NoLockFile", false,
                                                    "no permission to write in "}),
                         [](const auto& i) { return i.param.name; });

// A file written by a newer version keeps what this one does not know: its members other
// than "values" (and its version) go back into every save as they were read, said once.
TEST_F(PrefsTest, MembersOfANewerFileAreWrittenBackAsRead) {
    // The unknown members include a nested array and object, so they have to be kept whole and not
    // just as simple values.
    const auto newer = nlohmann::json::parse(R"({"version": 3,
        "values": {"a": {"int": 1}, "Level": {"string": "1"}},
        "stickers": {"album": [1, 2, {"shiny": true}]}, "profile": "Mia"})");
    Write(newer.dump());
    Store s = Reopened();
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_FALSE(s.Dirty()) << "nothing to save merely for having read it";
    s.SetInt("a", 2);
    ASSERT_TRUE(s.Flush());
    // The second save checks that the unknown members are still held after the first one and not
    // handed over to it once.
    s.SetString("Level", "11");
    ASSERT_TRUE(s.Flush());
    // The whole document is compared, so the version must stay 3. Writing this version's own
    // number would make the newer game misjudge its file.
    auto want = newer;
    want["values"]["a"]["int"] = 2;
    want["values"]["Level"]["string"] = "11";
    EXPECT_EQ(nlohmann::json::parse(Read(path_)), want);
    // Adds one for each matching log line. Opening and two saves together must give exactly one,
    // and that line has to name both unknown members.
    int said = 0;
    for (auto& l : logcfg::Since(logStart_))
        said += l.find("newer version of the game (version 3)") != std::string::npos &&
                l.find("profile, stickers") != std::string::npos;
    EXPECT_EQ(said, 1);
    EXPECT_THAT(Errors(), SizeIs(0));
}

// A link is followed: the real file gets the saves, the link stays a link, and the lock is
// the real file's, whichever name it is taken by.
struct LinkCase {
    const char* name;
    std::function<std::string(const fs::path& dir)> make;  // makes the links, gives the name
};

class LinkedPathTest : public PrefsTest, public ::testing::WithParamInterface<LinkCase> {};

// Runs with the "real" folder already made, as the rows put files and links into it.
TEST_P(LinkedPathTest, SavesAndLocksTheRealFile) {
    fs::create_directories(dir_ / "real");
    const fs::path real = dir_ / "real" / "data.json";
    const std::string link = GetParam().make(dir_);
    Store s;
    ASSERT_EQ(s.Open(link), "");
    // weakly_canonical accepts a path whose last part does not exist yet, which the row with a
    // dangling link needs before its first save.
    EXPECT_EQ(fs::weakly_canonical(s.Path()), real);
    s.SetInt("a", 5);
    ASSERT_TRUE(s.Flush());
    // Renaming a temporary file over the link's own name would replace the link and leave the real
    // file old. The save must therefore work on the resolved path.
    EXPECT_TRUE(fs::is_symlink(link)) << "the link was replaced by a file";
    Store r;
    r.Open(real.string());
    EXPECT_EQ(r.GetInt("a"), 5);
    EXPECT_EQ(fs::weakly_canonical(ResolvePath(link)), real);

    // The first lock is taken through the link and stays held while the second is tried by the
    // real name. If the lock file were named after the link, both would succeed and two copies of
    // the game could save over each other.
    RunLock byLink, byReal;
    ASSERT_EQ(byLink.Take(ResolvePath(link)), "");
    EXPECT_THAT(byReal.Take(real.string()), HasSubstr("another copy of the game is running"));
    EXPECT_TRUE(byReal.Busy());
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, LinkedPathTest,
    ::testing::Values(
        LinkCase{"Absolute",
                 [](const fs::path& dir) {
                     std::ofstream(dir / "real" / "data.json") << R"({"values": {}})";
                     fs::create_symlink(dir / "real" / "data.json", dir / "prefs.json");
                     return (dir / "prefs.json").string();
                 }},
        LinkCase{"RelativeToNothingYet",
                 [](const fs::path& dir) {
                     // A relative target counts from the folder that holds the link, not from the
                     // current directory. Nothing exists at the target yet, so the first save has
                     // to create it.
                     fs::create_symlink("real/data.json", dir / "prefs.json");
                     return (dir / "prefs.json").string();
                 }},
        LinkCase{"Chain",
                 [](const fs::path& dir) {
                     std::ofstream(dir / "real" / "data.json") << R"({"values": {}})";
                     // Followed step by step, prefs.json leads to real/middle.json, whose target
                     // "data.json" counts from real and gives real/data.json. Resolving it from
                     // the first link's folder would give the wrong file.
                     fs::create_symlink("data.json", dir / "real" / "middle.json");
                     fs::create_symlink(dir / "real" / "middle.json", dir / "prefs.json");
                     return (dir / "prefs.json").string();
                 }}),
    [](const auto& i) { return i.param.name; });

// One size limit for writing and reading: what is saved can be read back; a save past it is
// refused with one line, the last good file stays, and it is not retried every frame.
struct SizeCase {
    const char* name;
    std::size_t textBytes;  // of one string value
    bool saved;
};

class SizeLimitTest : public PrefsTest, public ::testing::WithParamInterface<SizeCase> {};

// A small good save comes first, so an oversized one has something to lose. The limit applies to
// the whole file, not to the string alone.
TEST_P(SizeLimitTest, WhatIsSavedCanBeReadBack) {
    const auto& c = GetParam();
    Store s;
    s.Open(path_);
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Flush());
    const std::string good = Read(path_);
    int saves = 0;
    // CreateTemp comes up once in each save that gets as far as writing, so counting it counts
    // attempts. Returning true lets the save continue.
    s.SetStepHook([&](WriteStep step) {
        saves += step == WriteStep::CreateTemp;
        return true;
    });
    s.SetString("big", std::string(c.textBytes, 'x'));
    EXPECT_EQ(s.Flush(), c.saved);
    // For a refused size this stands for the next frame: it must fail again without adding a
    // second error line. For an accepted size there is nothing left to save, which also gives
    // true.
    EXPECT_EQ(s.Flush(), c.saved);
    if (c.saved) {
        Store r = Reopened();
        EXPECT_EQ(r.GetString("big").size(), c.textBytes);
        EXPECT_THAT(Errors(), SizeIs(0));
        return;
    }
    // The size has to be known before a temporary file is made, so an oversized save costs no disk
    // writes.
    EXPECT_EQ(saves, 0) << "nothing written";
    EXPECT_EQ(Read(path_), good);
    EXPECT_TRUE(s.Dirty());
    ASSERT_THAT(Errors(), SizeIs(1));
    EXPECT_THAT(Errors()[0], HasSubstr("more than the 1048576"));
    EXPECT_THAT(Errors()[0], HasSubstr("the last saved file"));
    s.DeleteKey("big");
    EXPECT_TRUE(s.Flush()) << "a smaller store saves again";
    EXPECT_FALSE(Reopened().HasKey("big"));
}

// The limit is 1048576 bytes. With 200 to spare the string has 1048376 letters, and the names,
// quotes and braces around it still fit. With 20 to spare it has 1048556, and that surrounding
// text alone is longer than 20, so the file would be too large.
INSTANTIATE_TEST_SUITE_P(Prefs, SizeLimitTest,
                         ::testing::Values(SizeCase{"JustUnder", kMaxFileBytes - 200, true},
                                           SizeCase{"JustOver", kMaxFileBytes - 20, false},
                                           SizeCase{"FarOver", 3 * kMaxFileBytes, false}),
                         [](const auto& i) { return i.param.name; });

// What a failed save leaves pending, as the exit message names it.
TEST_F(PrefsTest, PendingNamesWhatWasNotSaved) {
    Store s;
    s.Open(path_);
    EXPECT_EQ(s.Pending(), "");
    // Fails the save while the temporary file is being written, so the changes stay pending and
    // the error names that file.
    s.SetStepHook([](WriteStep step) { return step != WriteStep::WriteTemp; });
    s.SetInt("CoinCount", 3);
    EXPECT_FALSE(s.Flush());
    EXPECT_EQ(s.Pending(), "1 changed value (CoinCount)");
    EXPECT_THAT(s.LastError(), HasSubstr("cannot write " + path_ + ".tmp-"));
    for (const char* k : {"b", "c", "d", "e", "f"}) s.SetInt(k, 1);
    // Deleting "b" is itself an unsaved change, so it stays in the list: CoinCount and b to f make
    // six. Five are named and the sixth becomes the dots.
    s.DeleteKey("b");
    EXPECT_EQ(s.Pending(), "6 changed values (CoinCount, b, c, d, e, ...)");
    // Deleting everything makes the earlier changes irrelevant, so the list starts again and only
    // Level, set afterwards, is counted.
    s.DeleteAll();
    s.SetInt("Level", 1);
    EXPECT_EQ(s.Pending(), "the deletion of every value, then 1 changed value (Level)");
    s.SetStepHook(nullptr);
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(s.Pending(), "");
    EXPECT_EQ(s.LastError(), "");
}

// The notice is state shared by the whole process, so it is cleared at the start and again at the
// end to keep other tests independent. The second call leaves the notice alone but still logs its
// reason, hence two lines.
TEST_F(PrefsTest, TheUnkeptNoticeIsToldOnce) {
    ForgetUnkept();
    EXPECT_EQ(UnkeptNotice(), "");
    TellUnkept(Unkept::Browser, "indexedDB refused");
    TellUnkept(Unkept::ThisDevice, "no permission to write in /x");
    EXPECT_EQ(UnkeptNotice(), UnkeptKey(Unkept::Browser)) << "the first stays";
    auto lines = logcfg::Since(logStart_);
    ASSERT_THAT(lines, SizeIs(2));
    EXPECT_EQ(lines[1], "prefs: no permission to write in /x; changes will not be kept");
    for (auto why : {Unkept::ThisDevice, Unkept::Browser, Unkept::OtherTab})
        EXPECT_THAT(UnkeptKey(why), ::testing::Not(::testing::IsEmpty()));
    ForgetUnkept();
}

TEST_F(PrefsTest, FlushWritesOnlyWhenSomethingChanged) {
    Store s;
    s.Open(path_);
    int saves = 0;
    s.SetStepHook([&](WriteStep step) {
        saves += step == WriteStep::CreateTemp;
        return true;
    });
    // Checks that Dirty and Flush agree: a dirty store makes exactly one save, a tidy one makes
    // none, and either way Flush returns true and leaves the store unchanged in content and no
    // longer dirty.
    auto flushCountsSave = [&](const char* what, bool expected) {
        SCOPED_TRACE(what);
        int before = saves;
        EXPECT_EQ(s.Dirty(), expected);
        EXPECT_TRUE(s.Flush());
        EXPECT_EQ(saves - before, expected ? 1 : 0);
        EXPECT_FALSE(s.Dirty());
    };
    flushCountsSave("fresh store", false);
    s.SetInt("a", 1);
    flushCountsSave("new key", true);
    flushCountsSave("second flush", false);
    s.SetInt("a", 1);
    flushCountsSave("same value", false);
    // 1 and 1.f are the same number, but the kind is stored in the file, so this is a real change.
    s.SetFloat("a", 1.f);
    flushCountsSave("same number as another kind", true);
    s.DeleteKey("missing");
    flushCountsSave("deleting a missing key", false);
    s.DeleteKey("a");
    flushCountsSave("deleting a key", true);
    s.DeleteAll();
    flushCountsSave("deleting all of nothing", false);
}

// The first file already holds all three keys, so a save that merged into the old file instead of
// replacing its values would bring "b" back. The later DeleteAll is done by a store that only read
// the keys from disk.
TEST_F(PrefsTest, DeletionsPersist) {
    Store s;
    s.Open(path_);
    s.SetInt("a", 1);
    s.SetInt("b", 2);
    s.SetString("c", "3");
    ASSERT_TRUE(s.Flush());
    s.DeleteKey("b");
    ASSERT_TRUE(s.Flush());
    Store r = Reopened();
    EXPECT_TRUE(r.HasKey("a"));
    EXPECT_FALSE(r.HasKey("b"));
    r.DeleteAll();
    EXPECT_FALSE(r.HasKey("a"));
    ASSERT_TRUE(r.Flush());
    Store e = Reopened();
    EXPECT_FALSE(e.HasKey("a"));
    EXPECT_FALSE(e.HasKey("c"));
}

TEST_F(PrefsTest, SaveWritesATempFileAndRenamesItOverTheOldOne) {
    Store s;
    s.Open(path_);
    s.SetInt("v", 1);
    ASSERT_TRUE(s.Flush());
    const std::string old = Read(path_);

    std::vector<WriteStep> seen;
    // Installed after the first save, so the recorded steps belong to the second one alone.
    s.SetStepHook([&](WriteStep step) {
        seen.push_back(step);
        if (step == WriteStep::Rename) {
            // The moment a crash would hurt most: the new bytes are synced, the old file intact.
            EXPECT_EQ(Read(path_), old);
            auto temps = FilesStartingWith("prefs.json.tmp-" + std::to_string(::getpid()) + "-");
            EXPECT_THAT(temps, SizeIs(1)) << "this writer's own temporary file";
            // The check above does not stop the test when it fails, so this keeps an empty list
            // from being indexed.
            if (temps.size() == 1) {
                EXPECT_EQ(nlohmann::json::parse(Read(temps[0]))["values"]["v"]["int"], 2);
            }
        }
        return true;
    });
    s.SetInt("v", 2);
    ASSERT_TRUE(s.Flush());
    // Syncing the file before the rename means the name never points at bytes that have not
    // reached the disk, and syncing the folder afterwards makes the rename itself last.
    // CreateFolder is announced even though the folder is already there.
    EXPECT_EQ(seen, (std::vector<WriteStep>{WriteStep::CreateFolder, WriteStep::CreateTemp,
                                            WriteStep::WriteTemp, WriteStep::SyncTemp,
                                            WriteStep::Rename, WriteStep::SyncFolder}));
    EXPECT_THAT(FilesStartingWith("prefs.json.tmp"), SizeIs(0));
    EXPECT_EQ(Reopened().GetInt("v"), 2);
}

class FailedWriteTest : public PrefsTest, public ::testing::WithParamInterface<WriteStep> {};

// Runs once for each step of a save. The new value must stay in memory and pending, so that a
// later Flush can finish the job without the game setting it again.
TEST_P(FailedWriteTest, KeepsTheOldFileAndTheChangesAndLogsOnce) {
    const WriteStep failAt = GetParam();
    Store s;
    s.Open(path_);
    s.SetInt("v", 1);
    ASSERT_TRUE(s.Flush());
    const std::string old = Read(path_);

    bool failing = true;
    // The flag is captured by reference, so clearing it below repairs the "disk" without a new
    // hook.
    s.SetStepHook([&](WriteStep step) { return !(failing && step == failAt); });
    s.SetInt("v", 2);
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(s.Flush());
    EXPECT_TRUE(s.Dirty());
    EXPECT_EQ(s.GetInt("v"), 2);
    ASSERT_THAT(Errors(), SizeIs(1)) << "one line, not one per frame";
    EXPECT_THAT(Errors()[0], HasSubstr("cannot save " + path_));
    EXPECT_THAT(FilesStartingWith("prefs.json.tmp"), SizeIs(0));
    // The folder is synced after the rename, so by then the new file is already in place. Failure
    // at an earlier step must leave the old bytes untouched.
    if (failAt != WriteStep::SyncFolder) {
        EXPECT_EQ(Read(path_), old);
    }

    failing = false;
    EXPECT_TRUE(s.Flush());
    EXPECT_FALSE(s.Dirty());
    EXPECT_EQ(Reopened().GetInt("v"), 2);
    // Success after a failure is logged, so the single error line does not stand as the last word.
    EXPECT_THAT(logcfg::Since(logStart_).back(), HasSubstr("saved " + path_ + " again"));
}

INSTANTIATE_TEST_SUITE_P(Prefs, FailedWriteTest,
                         ::testing::Values(WriteStep::CreateFolder, WriteStep::CreateTemp,
                                           WriteStep::WriteTemp, WriteStep::SyncTemp,
                                           WriteStep::Rename, WriteStep::SyncFolder));

// Uses a real obstacle instead of a hook. It appears only after Open has accepted the path, so the
// failure shows up in Flush, where the filesystem error has to become a false result and a log
// line, not an exception.
TEST_F(PrefsTest, RealWriteFailureIsReportedNotThrown) {
    Store s;
    s.Open((dir_ / "blocker" / "prefs.json").string(), Store::Folder::Create);
    fs::remove(dir_ / "blocker");
    std::ofstream(dir_ / "blocker") << "a file where the folder should be";
    s.SetInt("v", 1);
    EXPECT_FALSE(s.Flush());
    ASSERT_THAT(Errors(), SizeIs(1));
    EXPECT_THAT(Errors()[0], HasSubstr("cannot create folder"));
}

// By default a mistyped path must not grow folders. The same store can be opened again after the
// refusal, and with Create both missing levels, a and b, are made.
TEST_F(PrefsTest, CreatesAMissingFolderOnlyWhenAskedTo) {
    const std::string nested = (dir_ / "a" / "b" / "prefs.json").string();
    Store s;
    EXPECT_THAT(s.Open(nested), HasSubstr("does not exist"));
    EXPECT_FALSE(fs::exists(dir_ / "a"));
    EXPECT_EQ(s.Open(nested, Store::Folder::Create), "");
    s.SetString("Level", "3");
    ASSERT_TRUE(s.Flush());
    Store r;
    r.Open(nested);
    EXPECT_EQ(r.GetString("Level"), "3");
}

TEST_F(PrefsTest, StaleTemporaryFilesOfDeadWritersAreRemoved) {
    // The child exists only to supply the id of a process that has ended. It has to be waited for,
    // since an unreaped child still counts as existing and its file would seem to have a living
    // writer.
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    // Carries this test's own process id, which is certainly running, so opening a store must
    // leave the file alone: another writer could be in the middle of a save.
    const std::string live = "prefs.json.tmp-" + std::to_string(::getpid()) + "-99";
    for (const std::string& name :
         {std::string("prefs.json.tmp"), "prefs.json.tmp-" + std::to_string(dead) + "-0", live})
        std::ofstream(dir_ / name) << "{\"vers";
    Write(R"({"version": 1, "values": {"a": {"int": 1}}})");
    Store s = Reopened();
    EXPECT_EQ(s.GetInt("a"), 1);
    auto left = FilesStartingWith("prefs.json.tmp");
    ASSERT_THAT(left, SizeIs(1)) << "a running writer's file stays";
    EXPECT_EQ(left[0].filename(), live);
}

// Two processes saving the same file at once while this one reads it: every read is a whole
// document, never a torn or empty one.
TEST_F(PrefsTest, TwoWritersNeverTearTheFile) {
    Write(R"({"version": 1, "values": {}})");
    std::vector<pid_t> writers;
    for (int w = 0; w < 2; ++w) {
        pid_t pid = ::fork();
        if (pid == 0) {
            Store s;
            s.Open(path_);
            for (int i = 0; i < 300; ++i) {
                s.SetInt("writer", w);
                // The text grows from 200 to 2293 letters and differs by writer, so the two keep
                // replacing files of different length. Writing in place could then leave the tail
                // of a longer document behind a shorter one.
                s.SetString("text", std::string(static_cast<std::size_t>(200 + i * 7), 'a' + w));
                s.SetInt("i", i);
                // A child cannot report through assertions, so a failed save becomes exit code 2
                // for the parent to see.
                if (!s.Flush()) ::_exit(2);
            }
            ::_exit(0);
        }
        writers.push_back(pid);
    }
    int reads = 0, torn = 0, running = 2;
    // -1 marks a writer that has not been collected yet; a normal exit with code 0 gives the
    // status 0.
    std::vector<int> status(writers.size(), -1);
    while (running > 0) {
        std::string text = Read(path_);
        ++reads;
        // With exceptions turned off, bad text gives a discarded value instead of a throw. An
        // empty read counts as torn too, which would catch a file truncated before being
        // rewritten.
        auto doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.contains("values")) ++torn;
        running = 0;
        for (std::size_t k = 0; k < writers.size(); ++k) {
            int st = 0;
            if (status[k] != -1) continue;
            // WNOHANG returns at once, so the parent goes on reading while the writers work. The
            // loop ends once both have been collected, and at least one read is made.
            if (::waitpid(writers[k], &st, WNOHANG) == writers[k])
                status[k] = st;
            else
                ++running;
        }
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    for (int st : status) EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "a save failed";
    EXPECT_THAT(FilesStartingWith("prefs.json.tmp"), SizeIs(0));
}

// Both locks are in one process, so the lock has to work between two holders there as well; POSIX
// fcntl record locks, for instance, would let the second one through. Release must free it at
// once, without waiting for the first object to be destroyed.
TEST_F(PrefsTest, ASecondRunLockOnTheSameFileIsRefused) {
    RunLock first, second;
    ASSERT_EQ(first.Take(path_), "");
    EXPECT_THAT(second.Take(path_), HasSubstr("another copy of the game is running with the "
                                              "preferences file " +
                                              path_));
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_EQ(second.Take(path_), "");
}

// JSON has no way to write NaN or infinity, so such a value would spoil the saved file. Each
// refusal logs its own line and leaves the earlier 1.5 in place.
TEST_F(PrefsTest, NonFiniteFloatIsRefused) {
    Store s;
    s.SetFloat("f", 1.5f);
    s.SetFloat("f", std::nanf(""));
    s.SetFloat("f", INFINITY);
    EXPECT_EQ(s.GetFloat("f"), 1.5f);
    EXPECT_THAT(Errors(), SizeIs(2));
}

// With no path ever opened, Flush counts as a success with nothing to do, so callers need no
// special case for a memory-only store.
TEST_F(PrefsTest, StoreWithoutAFileKeepsValuesInMemory) {
    Store s;
    s.SetInt("a", 1);
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_TRUE(fs::is_empty(dir_));
}

// Global gives the same store at each call, so whatever a test leaves in it would reach later
// ones. Opening an empty path has to drop the loaded values as well as the file.
TEST_F(PrefsTest, GlobalStoreSavesToTheOpenedFile) {
    Global().Open(path_);
    Global().SetInt("CoinCount", 12);
    EXPECT_EQ(&Global(), &Global());
    ASSERT_TRUE(Global().Flush());
    EXPECT_EQ(Reopened().GetInt("CoinCount"), 12);
    Global().Open("");  // back to memory only, so no other test writes here
    EXPECT_FALSE(Global().HasKey("CoinCount"));
}

}  // namespace
}  // namespace sw::prefs
