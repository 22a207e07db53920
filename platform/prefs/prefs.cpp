#include "platform/prefs/prefs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/json_guard.h"
#include "platform/core/log.h"

namespace sw::prefs {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Our files nest three levels; deeper input is refused before it can exhaust the stack.
constexpr int kMaxDepth = 8;

std::string Errno() {
    return std::strerror(errno);
}

// Reads the whole file. nullopt with `error` set when it cannot be read; nullopt with an
// empty `error` when it does not exist.
std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) error = fmt::format("cannot be read ({})", Errno());
        return std::nullopt;
    }
    std::string text;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = fmt::format("cannot be read ({})", Errno());
            break;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        if (text.size() > kMaxFileBytes) break;  // not one of ours: Parse says so
    }
    ::close(fd);
    if (!error.empty()) return std::nullopt;
    return text;
}

std::optional<int> ReadInt(const json& j) {
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(v);
    } else if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
    }
    return std::nullopt;
}

std::optional<float> ReadFloat(const json& j) {
    if (!j.is_number()) return std::nullopt;
    double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(v);
}

// One value: {"int": N}, {"float": X} or {"string": "S"}; other members are ignored.
std::optional<Store::Value> ReadEntry(const json& entry) {
    if (!entry.is_object()) return std::nullopt;
    if (auto i = entry.find("int"); i != entry.end()) return ReadInt(*i);
    if (auto f = entry.find("float"); f != entry.end()) return ReadFloat(*f);
    if (auto s = entry.find("string"); s != entry.end() && s->is_string())
        return s->get<std::string>();
    return std::nullopt;
}

// "<path>.corrupt-<UTC time>", with a counter when that name is taken: never overwrite.
std::string AsideName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = fmt::format("{}.corrupt-{}", path, stamp);
    std::string name = base;
    std::error_code ec;
    for (int i = 2; fs::exists(fs::symlink_status(name, ec)); ++i)
        name = fmt::format("{}-{}", base, i);
    return name;
}

// This writer's temporary files: "<file>.tmp-<pid>-<n>". The pid tells a later start whether
// the writer is still alive.
std::string TempPrefix(const fs::path& target) {
    return target.filename().string() + ".tmp";
}

// Creates a temporary file no other writer has: O_EXCL fails rather than share a name.
int CreateTemp(const fs::path& target, std::string& temp) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = fmt::format("{}-{}-{}", target.string() + ".tmp", ::getpid(), counter++);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Removes the temporary files of writers that are gone: the old shared name, and
// "<file>.tmp-<pid>-<n>" whose process no longer exists.
void RemoveStaleTemps(const fs::path& target, const fs::path& folder) {
    const std::string prefix = TempPrefix(target);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::string_view rest = std::string_view(name).substr(prefix.size());
        bool stale = rest.empty();
        if (rest.size() > 1 && rest[0] == '-') {
            long pid = std::strtol(std::string(rest.substr(1)).c_str(), nullptr, 10);
            stale = pid > 0 && pid <= INT_MAX && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
                    errno == ESRCH;
        }
        std::error_code rm;
        if (stale && e.is_regular_file(rm) && fs::remove(e.path(), rm))
            Log(fmt::format("prefs: removed {}, left by a writer that stopped", e.path().string()));
    }
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable. Some file systems cannot sync a folder (EINVAL); there
// the rename is as safe as they allow.
bool SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

}  // namespace

std::string CheckPath(const std::string& path, Store::Folder folderRule) {
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        if (fs::exists(folder, ec))
            return fmt::format("{}: {} is not a folder", path, folder.string());
        if (folderRule == Store::Folder::MustExist)
            return fmt::format("{}: the folder {} does not exist", path, folder.string());
        // One that cannot be made is no refusal: the store plays in memory (WhyNotWritable).
        if (!fs::create_directories(folder, ec) && ec) return {};
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return fmt::format("{} is a folder, not a preferences file", path);
        if (!S_ISREG(st.st_mode)) return fmt::format("{} is not a regular file", path);
    } else if (errno != ENOENT) {
        return fmt::format("{} cannot be read ({})", path, Errno());
    }
    return {};
}

std::string ResolvePath(const std::string& path) {
    fs::path p(path);
    std::error_code ec;
    // A loop of links is left as it is: opening it then fails and says so.
    for (int hop = 0; hop < 40; ++hop) {
        if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
        fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p.string();
}

std::string WhyNotWritable(const std::string& path, bool createFolder) {
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        if (!createFolder) return fmt::format("the folder {} does not exist", folder.string());
        if (!fs::create_directories(folder, ec) && ec)
            return fmt::format("cannot create the folder {} ({})", folder.string(), ec.message());
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        if (errno == EACCES || errno == EPERM)
            return fmt::format("no permission to write in {}", folder.string());
        return fmt::format("cannot write in {} ({})", folder.string(), Errno());
    }
    // A file nobody may write was made read-only on purpose, even for a user who could.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 &&
        ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0))
        return fmt::format("{} is read-only", path);
    return {};
}

void Store::StopSaving(std::string why) {
    notSaving_ = std::move(why);
}

std::string Store::Open(std::string path, Folder folderRule) {
    values_.clear();
    others_ = json::object();
    dirty_ = false;
    failing_ = false;
    tooLarge_ = false;
    path_.clear();
    notSaving_.clear();
    lastError_.clear();
    changed_.clear();
    allDeleted_ = false;
    createFolder_ = folderRule == Folder::Create;
    if (path.empty()) return {};
    path = ResolvePath(path);

    // Refusals leave the store in memory only, so nothing of the user's is moved or written.
    if (auto refused = CheckPath(path, folderRule); !refused.empty()) return refused;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string problem;
    std::error_code ec;
    // A folder that could not be made holds no file: the store plays in memory.
    std::optional<std::string> text;
    if (fs::is_directory(folder, ec)) text = ReadFile(path, problem);
    if (!text && !problem.empty()) return fmt::format("{} {}", path, problem);

    path_ = std::move(path);
    notSaving_ = WhyNotWritable(path_, createFolder_);
    if (notSaving_.empty()) RemoveStaleTemps(target, folder);
    if (!text) return {};  // no file yet: a first launch

    problem = Parse(*text);
    // Said once, when the file is read: its unknown members go back into every save.
    std::string names;
    for (const auto& [k, v] : others_.items())
        if (k != "version") names += (names.empty() ? "" : ", ") + k;
    const auto version = others_.find("version");
    if (version != others_.end() && version->is_number() && *version > 1) {
        Log(fmt::format("prefs: {} was written by a newer version of the game (version {}); "
                        "what this one does not know{} is kept as it was read",
                        path_, version->dump(), names.empty() ? "" : " (" + names + ")"));
    } else if (!names.empty()) {
        Log(fmt::format("prefs: {} holds members this version does not know ({}); they are kept "
                        "as they were read",
                        path_, names));
    }
    if (problem.empty()) return {};

    if (!notSaving_.empty()) {
        // Nothing is moved or written where the game may not write.
        LogError("prefs", "Open",
                 fmt::format("{} {}; keeping the {} readable value(s) in memory, the file as it "
                             "is ({})",
                             path_, problem, values_.size(), notSaving_));
        return {};
    }

    // Keep the damaged bytes for whoever wants to rescue them, and save what we could read.
    std::string aside = AsideName(path_);
    std::string kept = values_.empty()
                           ? "starting with defaults"
                           : fmt::format("keeping the {} readable value(s)", values_.size());
    if (::rename(path_.c_str(), aside.c_str()) == 0) {
        LogError("prefs", "Open",
                 fmt::format("{} {}; moved it aside to {}; {}", path_, problem, aside, kept));
        dirty_ = !values_.empty();
    } else {
        // Saving would overwrite the only copy, so this run keeps its changes in memory.
        const std::string why = Errno();
        LogError("prefs", "Open",
                 fmt::format("{} {} and cannot be moved aside ({}); {}, not saving this run", path_,
                             problem, why, kept));
        notSaving_ = fmt::format("{} is damaged and cannot be moved aside ({})", path_, why);
        path_.clear();
    }
    return {};
}

// Fills the store from the file's text; returns what is wrong with it, or nothing.
std::string Store::Parse(const std::string& text) {
    if (text.size() > kMaxFileBytes) return fmt::format("is larger than {} bytes", kMaxFileBytes);
    json doc;
    if (auto e = ParseJson(text, doc, {kMaxFileBytes, kMaxDepth}); !e.empty())
        return fmt::format("is not valid JSON ({})", e);
    auto values = doc.is_object() ? doc.find("values") : doc.end();
    if (values == doc.end() || !values->is_object()) return "has no \"values\" object";
    for (const auto& [key, member] : doc.items())
        if (key != "values") others_[key] = member;
    int unreadable = 0;
    for (const auto& [key, entry] : values->items()) {
        if (auto v = ReadEntry(entry))
            values_.emplace(key, std::move(*v));
        else
            ++unreadable;
    }
    return unreadable > 0 ? fmt::format("has {} unreadable value(s)", unreadable) : "";
}

template <typename T>
T Store::Get(std::string_view key, T def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : def;
}

int Store::GetInt(std::string_view key, int def) const {
    return Get(key, def);
}
float Store::GetFloat(std::string_view key, float def) const {
    return Get(key, def);
}
std::string Store::GetString(std::string_view key, std::string def) const {
    return Get(key, std::move(def));
}

void Store::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (it->second != value) {
        it->second = std::move(value);
    } else {
        return;  // unchanged: nothing to write
    }
    Changed(key);
}

void Store::Changed(std::string_view key) {
    if (changed_.find(key) == changed_.end()) changed_.emplace(key);
    dirty_ = true;
    tooLarge_ = false;
}

std::string Store::Pending() const {
    if (!dirty_) return {};
    std::string names;
    int shown = 0;
    for (const auto& k : changed_) {
        if (shown++ == 5) {
            names += ", ...";
            break;
        }
        names += (names.empty() ? "" : ", ") + k;
    }
    std::string changed =
        changed_.empty() ? ""
                         : fmt::format("{} changed value{} ({})", changed_.size(),
                                       changed_.size() == 1 ? "" : "s", names);
    if (!allDeleted_) return changed;
    return changed.empty() ? "the deletion of every value"
                           : "the deletion of every value, then " + changed;
}

void Store::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void Store::SetString(std::string_view key, std::string value) {
    Set(key, std::move(value));
}
void Store::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        LogError(
            "prefs", "SetFloat",
            fmt::format("refused {} for \"{}\": only finite numbers can be stored", value, key));
        return;
    }
    Set(key, value);
}

bool Store::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Store::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    Changed(key);
}

void Store::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    changed_.clear();
    allDeleted_ = true;
    dirty_ = true;
    tooLarge_ = false;
}

bool Store::Flush() {
    if (!dirty_) return true;
    if (path_.empty() || !notSaving_.empty()) {
        dirty_ = false;
        changed_.clear();
        allDeleted_ = false;
        return true;
    }
    // Too large stays too large until something changes: not rebuilt every frame.
    if (tooLarge_) return false;
    std::string error;
    if (!Save(error)) {
        lastError_ = error;
        // Flush runs every frame: one line per run of failures, not sixty a second.
        if (!failing_) {
            LogError("prefs", "Flush",
                     fmt::format("cannot save {}: {}; keeping the changes and {}", path_, error,
                                 tooLarge_ ? "the last saved file" : "trying again"));
        }
        failing_ = true;
        return false;
    }
    if (failing_) Log(fmt::format("prefs: saved {} again", path_));
    failing_ = false;
    lastError_.clear();
    dirty_ = false;
    changed_.clear();
    allDeleted_ = false;
    return true;
}

bool Store::Save(std::string& error) {
    json values = json::object();
    for (const auto& [key, v] : values_) {
        std::visit(
            [&, &k = key](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                const char* kind = std::is_same_v<T, int>     ? "int"
                                   : std::is_same_v<T, float> ? "float"
                                                              : "string";
                values[k] = json{{kind, x}};
            },
            v);
    }
    json doc = others_;
    if (!doc.contains("version")) doc["version"] = 1;
    doc["values"] = std::move(values);
    const std::string text = doc.dump(2) + "\n";
    if (text.size() > kMaxFileBytes) {
        tooLarge_ = true;
        error = fmt::format("the preferences would take {} bytes, more than the {} a preferences "
                            "file may hold",
                            text.size(), kMaxFileBytes);
        return false;
    }

    const fs::path target(path_);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temp = path_ + ".tmp";  // named for the messages until created
    auto fail = [&](std::string_view what) {
        error = fmt::format("{} ({})", what, Errno());
        return false;
    };
    // Runs one step; a hook that says no counts as an I/O error of that step.
    auto step = [&](WriteStep s, auto&& op) {
        if (!Step(s)) {
            errno = EIO;
            return false;
        }
        return op();
    };

    std::error_code ec;
    if (!step(WriteStep::CreateFolder, [&] {
            // A folder the user named is never made; one removed during the run fails the save.
            if (!createFolder_) {
                errno = fs::is_directory(folder, ec) ? 0 : ENOENT;
                return errno == 0;
            }
            fs::create_directories(folder, ec);
            errno = ec.value();
            return !ec;
        })) {
        return fail("cannot create folder " + folder.string());
    }
    // The new file keeps the old one's permissions (a private file stays private).
    struct stat old {};
    const bool hadFile = ::stat(path_.c_str(), &old) == 0;
    int fd = -1;
    if (!step(WriteStep::CreateTemp, [&] {
            fd = CreateTemp(target, temp);
            if (fd >= 0 && hadFile) (void)::fchmod(fd, old.st_mode & 07777);
            return fd >= 0;
        })) {
        return fail(fmt::format("cannot create {}", temp));
    }
    bool ok = step(WriteStep::WriteTemp, [&] { return WriteAll(fd, text); }) ||
              fail("cannot write " + temp);
    ok = ok && (step(WriteStep::SyncTemp, [&] { return ::fsync(fd) == 0; }) ||
                fail("cannot sync " + temp));
    if (::close(fd) != 0) ok = ok && fail("cannot close " + temp);
    ok = ok &&
         (step(WriteStep::Rename, [&] { return ::rename(temp.c_str(), path_.c_str()) == 0; }) ||
          fail(fmt::format("cannot rename {} to {}", temp, path_)));
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    return step(WriteStep::SyncFolder, [&] { return SyncFolder(folder); }) ||
           fail("cannot sync folder " + folder.string());
}

std::string RunLock::Take(const std::string& path) {
    Release();
    busy_ = false;
    const std::string name = path + ".lock";
    int fd = -1;
    // One that exists is opened as it is, read-only where it cannot be written (a lock needs
    // no write permission); only a missing one is made.
    for (int attempt = 0; fd < 0 && attempt < 3; ++attempt) {
        fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        else if (fd < 0 && errno == ENOENT)
            fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;  // EEXIST: another made it meanwhile
    }
    if (fd < 0) {
        const fs::path folder = fs::path(name).has_parent_path() ? fs::path(name).parent_path()
                                                                 : fs::path(".");
        if (errno == EACCES || errno == EPERM)
            return fmt::format("no permission to write in {}", folder.string());
        return fmt::format("cannot create the lock file {} ({})", name, Errno());
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            busy_ = true;
            return fmt::format("another copy of the game is running with the preferences file {}",
                               path);
        }
        errno = err;
        return fmt::format("cannot lock {} ({})", name, Errno());
    }
    fd_ = fd;
    return {};
}

void RunLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor releases the lock
    fd_ = -1;
}

Store& Global() {
    static Store store;
    return store;
}

namespace {
std::string& Notice() {
    static std::string text;
    return text;
}
}  // namespace

std::string UnkeptKey(Unkept why) {
    switch (why) {
        case Unkept::ThisDevice:
            return "notice.unkept.device";
        case Unkept::Browser:
            return "notice.unkept.browser";
        case Unkept::OtherTab:
            return "notice.unkept.other_tab";
    }
    return {};
}

void TellUnkept(Unkept why, std::string_view detail) {
    Log(fmt::format("prefs: {}; changes will not be kept", detail));
    if (Notice().empty()) Notice() = UnkeptKey(why);
}

const std::string& UnkeptNotice() {
    return Notice();
}
void ForgetUnkept() {
    Notice().clear();
}

}  // namespace sw::prefs
