// The persistent preferences store: integer, float and string values by key, kept in one
// small JSON file that is rewritten atomically, so a crash or power cut leaves either the old
// or the new file. Main thread only. Two stores saving the same file never tear it (each
// writes its own temporary file); a running game also holds the file's RunLock, so a second
// copy of the game on the same file is refused instead of overwriting the first one's saves.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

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
    // the values in memory only). A missing file gives an empty store. A file that was read
    // and found corrupt is logged, renamed aside to "<path>.corrupt-<time>" (never deleted)
    // and whatever could be read of it is kept. A path that is a folder or not a regular
    // file, a file that cannot be read, or a folder that does not exist (with MustExist) is
    // refused: nothing is moved or written, the store keeps its values in memory only, and
    // the returned text says why (empty when the file is in use). Temporary files left by
    // writers that died are removed. Unsaved changes made before the call are dropped.
    std::string Open(std::string path, Folder folder = Folder::MustExist);
    const std::string& Path() const { return path_; }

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
    // writer's own, created exclusively in the same folder, write, fsync, rename over the old
    // file, fsync of the folder. A failure is logged once
    // per run of failures, never thrown, and the changes stay pending for the next call.
    // Returns false when changes are still pending.
    bool Flush();

    void SetStepHook(StepHook hook) { hook_ = std::move(hook); }

    // The three kinds a value can have.
    using Value = std::variant<int, float, std::string>;

  private:
    std::string Parse(const std::string& text);
    void Set(std::string_view key, Value value);
    template <typename T>
    T Get(std::string_view key, T def) const;
    bool Save(std::string& error);
    bool Step(WriteStep step) const { return !hook_ || hook_(step); }

    std::map<std::string, Value, std::less<>> values_;
    std::string path_;
    bool dirty_ = false;
    bool failing_ = false;  // the last save failed and was logged
    bool createFolder_ = false;
    StepHook hook_;
};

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
    // process holds it, or the lock file cannot be made).
    std::string Take(const std::string& path);
    void Release();
    bool Held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// The process-wide store that the engine and the game use. It has no file until the app
// calls Global().Open(path).
Store& Global();

}  // namespace sw::prefs
