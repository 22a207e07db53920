// The persistent preferences store: integer, float and string values by key, kept in one
// small JSON file that is rewritten atomically, so a crash or power cut leaves either the old
// or the new file. Main thread only. Two stores saving the same file never tear it (each
// writes its own temporary file); a running game also holds the file's RunLock, so a second
// copy of the game on the same file is refused instead of overwriting the first one's saves.
// A file that cannot be written (read-only, in a folder the game may not write or make) is
// read and never written: the store keeps its changes in memory and says why.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace sw::prefs {

// The steps of one save, in order; a test can make any of them fail.
enum class WriteStep { CreateFolder, CreateTemp, WriteTemp, SyncTemp, Rename, SyncFolder };

class Store {
  public:
    // Called before each step of a save; returning false makes that step fail.
    using StepHook = std::function<bool(WriteStep)>;

    // A store with no file: changes live in memory only.
    Store() = default;

    // Whether Open may create the folder the file goes in (the user's data folder), or the
    // folder must already exist (a path the user gave).
    enum class Folder { MustExist, Create };

    // Replaces the contents with the file at `path` and saves there from now on ("" keeps
    // the values in memory only). A symbolic link is followed: the store reads and writes the
    // file it names. A missing file gives an empty store. A file that was read and found
    // corrupt is logged, renamed aside to "<path>.corrupt-<time>" (never deleted) and whatever
    // could be read of it is kept. Members of the file this version does not know are written
    // back as they were read. A path that is a folder or not a regular file, a file that cannot
    // be read, or a folder that does not exist (with MustExist) is refused: nothing is moved or
    // written, the store keeps its values in memory only, and the returned text says why
    // (empty when the file is in use). A file that can be read but not written (see NotSaving)
    // is in use too. Temporary files left by writers that died are removed. Unsaved changes
    // made before the call are dropped.
    std::string Open(std::string path, Folder folder = Folder::MustExist);
    const std::string& Path() const { return path_; }
    // Why the store keeps its changes in memory although it was opened on a file: the file is
    // read-only or damaged past moving aside, or its folder cannot be written or made. Empty
    // while it saves.
    const std::string& NotSaving() const { return notSaving_; }
    // From now on the changes stay in memory (the file's lock could not be had); `why` is
    // what NotSaving says.
    void StopSaving(std::string why);

    // Reading a missing key, or a key stored as another kind, gives the default.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.f) const;
    std::string GetString(std::string_view key, std::string def = "") const;

    void SetInt(std::string_view key, int value);
    // Files hold only finite numbers: NaN or infinity is refused with an error line.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // True when there are changes not yet on disk.
    bool Dirty() const { return dirty_; }
    // Writes the file if there are changes: a temporary file "<path>.tmp-<pid>-<n>" of this
    // writer's own, created exclusively in the same folder with the old file's permissions,
    // write, fsync, rename over the old file, fsync of the folder. A file larger than
    // kMaxFileBytes is never written (it could not be read back): the save is refused and the
    // last good file stays. A failure is logged once per run of failures, never thrown, and
    // the changes stay pending for the next call. Returns false when changes are still
    // pending.
    bool Flush();
    // What the pending changes are, for a message: "2 changed values (CoinCount, Level)";
    // empty when nothing is pending.
    std::string Pending() const;
    // Why the last save failed; empty after a good one.
    const std::string& LastError() const { return lastError_; }

    void SetStepHook(StepHook hook) { hook_ = std::move(hook); }

    // The three kinds a value can have.
    using Value = std::variant<int, float, std::string>;

  private:
    std::string Parse(const std::string& text);
    void Set(std::string_view key, Value value);
    void Changed(std::string_view key);
    template <typename T>
    T Get(std::string_view key, T def) const;
    bool Save(std::string& error);
    bool Step(WriteStep step) const { return !hook_ || hook_(step); }

    std::map<std::string, Value, std::less<>> values_;
    // The file's members other than "values" (its version among them), written back as read.
    nlohmann::json others_ = nlohmann::json::object();
    std::string path_;
    std::string notSaving_;
    std::string lastError_;
    std::set<std::string, std::less<>> changed_;  // keys changed since the last save
    bool allDeleted_ = false;                      // DeleteAll since the last save
    bool dirty_ = false;
    bool failing_ = false;   // the last save failed and was logged
    bool tooLarge_ = false;  // refused for its size; tried again after the next change
    bool createFolder_ = false;
    StepHook hook_;
};

// The largest preferences file that is written or read: ours are a few hundred bytes.
inline constexpr std::size_t kMaxFileBytes = 1 << 20;

// The file a preferences path names: a symbolic link (or a chain of them) is followed to the
// file it points at, which need not exist yet; any other path is returned as it is.
std::string ResolvePath(const std::string& path);

// Why a preferences file at `path` could be read but not written: it is read-only, or its
// folder is not writable, or its folder does not exist and cannot be made (with
// Folder::Create; the check makes it). Empty when a save can be tried.
std::string WhyNotWritable(const std::string& path, bool createFolder);

// What the player is told, once, when progress is not being kept, for the desktop and the page
// alike: the key of its text in the text table (platform/ui/texts.h), which the app shows in
// the player's language.
enum class Unkept {
    ThisDevice,  // the file or its folder cannot be written (the reason goes to the log)
    Browser,     // the browser's storage is refused, full, missing or does not answer
    OtherTab,    // the game is open in another tab, which keeps the progress
};
std::string UnkeptKey(Unkept why);
// Tells the player once per run (a later call is only logged): logs "prefs: <detail>; changes
// will not be kept" and keeps the text for the app to show. Main thread.
void TellUnkept(Unkept why, std::string_view detail);
// The key of the text told in this run; empty while nothing was told.
const std::string& UnkeptNotice();
// Forgets it (tests, and a run started afresh in the same process).
void ForgetUnkept();

// The refusals of Store::Open without reading the file: "" when `path` can be used.
// With Folder::Create a missing folder is made.
std::string CheckPath(const std::string& path, Store::Folder folder);

// An advisory lock on a preferences file ("<path>.lock" beside it), held while the object
// lives. The lock file itself stays; only the lock on it matters.
class RunLock {
  public:
    RunLock() = default;
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    ~RunLock() { Release(); }

    // Takes the lock for the file at `path`; returns "" when taken, else why not (another
    // process holds it, or the lock file cannot be made). A lock file that exists is opened,
    // read-only where it cannot be written; one that cannot be made for lack of permission
    // says "no permission to write in FOLDER".
    std::string Take(const std::string& path);
    void Release();
    bool Held() const { return fd_ >= 0; }
    // The last Take failed because another process holds the lock (rather than because the
    // lock file could not be had).
    bool Busy() const { return busy_; }

  private:
    int fd_ = -1;
    bool busy_ = false;
};

// The process-wide store that the engine and the game use. It has no file until the app
// calls Global().Open(path).
Store& Global();

}  // namespace sw::prefs
