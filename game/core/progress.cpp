/*
 * Keeps finished patients and video unlocks in the preferences store, and brings them back or
 * wipes them. ReadTreated copies the stored "Level" row into CommonManager::finishedLevels, while
 * RecordTreated fills gaps in levelsComplete and hands over to UpdateLevels. Both first move a
 * damaged row aside, so that nothing is built on it. Unlock keys are listed with commas under
 * "Unlocks", and StartAgain walks that list to delete them.
 */
#include "game/core/progress.h"

#include <ctime>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "game/core/common_manager.h"
#include "game/core/patients.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace progress {

namespace {

constexpr const char* kLevel = "Level";
constexpr const char* kUnlocks = "Unlocks";

using CM = CommonManager;

// "Level.corrupt-<UTC time>", with a counter when that key is taken: never overwrite.
std::string AsideKey(const sw::prefs::Store& p) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = fmt::format("{}.corrupt-{}", kLevel, stamp);
    std::string key = base;
    // If the plain key is taken, the first one tried after it ends in "-2", then "-3", until a
    // free one is found.
    for (int i = 2; p.HasKey(key); ++i) key = fmt::format("{}-{}", base, i);
    return key;
}

// Reads with two different fallbacks: a stored string comes back the same both times, a fallback
// does not. An absent key therefore also counts as no string, which is why Problem checks HasKey
// first.
bool IsString(const sw::prefs::Store& p, const char* key) {
    return p.GetString(key, "a") == p.GetString(key, "b");
}

// Why the stored "Level" is not a row of finished patients, or "" when it is one (or absent).
std::string Problem(const sw::prefs::Store& p) {
    if (!p.HasKey(kLevel)) return {};
    if (!IsString(p, kLevel)) return "is not a string";
    const std::string s = p.GetString(kLevel);
    if (s.size() > CM::levelsComplete.size())
        return fmt::format("holds {} characters, more than the {} levels", s.size(),
                           CM::levelsComplete.size());
    if (s.find_first_not_of("01") != std::string::npos)
        return "holds other characters than 0 and 1";
    return {};
}

// A damaged value is moved to a key of its own, never lost; the row starts empty.
void KeepAsideIfDamaged() {
    auto& p = sw::prefs::Global();
    const std::string problem = Problem(p);
    if (problem.empty()) return;
    const std::string aside = AsideKey(p);
    // The value is copied under the type it was stored with; the integer test uses the same
    // two-fallback trick.
    if (IsString(p, kLevel))
        p.SetString(aside, p.GetString(kLevel));
    else if (p.GetInt(kLevel, 1) == p.GetInt(kLevel, 2))
        p.SetInt(aside, p.GetInt(kLevel));
    else
        p.SetFloat(aside, p.GetFloat(kLevel));
    p.DeleteKey(kLevel);
    CM::levelsComplete.fill("");
    sw::LogError("progress", "ReadTreated",
                 fmt::format("the stored \"{}\" {}; kept it aside as \"{}\" and starting from "
                             "the first patient",
                             kLevel, problem, aside));
}

std::vector<std::string> Unlocks() {
    std::vector<std::string> keys;
    std::istringstream in(sw::prefs::Global().GetString(kUnlocks));
    for (std::string key; std::getline(in, key, ',');)
        if (!key.empty()) keys.push_back(key);
    return keys;
}

}  // namespace

void ReadTreated() {
    KeepAsideIfDamaged();
    const std::string s = sw::prefs::Global().GetString(kLevel);
    // Characters beyond finishedLevels are ignored. A stored "101" sets slots 0 and 2 and leaves
    // slot 1 as it was.
    for (std::size_t j = 0; j < s.size() && j < CM::finishedLevels.size(); ++j)
        if (s[j] == '1') CM::finishedLevels[j] = 1;
}

void RecordTreated(int n) {
    if (n < 0 || n >= static_cast<int>(CM::levelsComplete.size())) {
        sw::LogError("progress", "RecordTreated",
                     fmt::format("patient {} is not kept: the stored row holds {} patients", n,
                                 CM::levelsComplete.size()));
        return;
    }
    KeepAsideIfDamaged();
    // If only position 0 is known and n is 3, positions 1 and 2 become "0". Positions already
    // filled are kept.
    for (int i = 0; i < n; ++i)
        if (CM::levelsComplete[static_cast<std::size_t>(i)].empty())
            CM::levelsComplete[static_cast<std::size_t>(i)] = "0";
    CM::UpdateLevels(n);
}

void RememberUnlock(const std::string& key) {
    // The comma separates the list, so a key holding one would be read back as two keys.
    if (key.empty() || key.find(',') != std::string::npos) {
        sw::LogError("progress", "RememberUnlock",
                     fmt::format("\"{}\" cannot be listed (empty, or with a comma)", key));
        return;
    }
    for (const auto& k : Unlocks())
        if (k == key) return;
    auto& p = sw::prefs::Global();
    const std::string list = p.GetString(kUnlocks);
    p.SetString(kUnlocks, list.empty() ? key : list + "," + key);
}

void StartAgain() {
    auto& p = sw::prefs::Global();
    // The list must be read before kUnlocks is deleted, or the prop keys could no longer be found.
    const auto keys = Unlocks();
    for (const auto& k : keys) p.DeleteKey(k);
    p.DeleteKey(kUnlocks);
    p.DeleteKey(kLevel);
    CM::levelsComplete.fill("");
    for (auto& slot : CM::processFinished) slot = 0;
    for (std::size_t j = 0; j < CM::finishedLevels.size(); ++j) {
        const int next = static_cast<int>(j) + 1;
        // Slot j belongs to patient j + 1, so a patient open from the start keeps its slot
        // finished, as when the roster is loaded.
        CM::finishedLevels[j] =
            next < patients::Count() && patients::At(next).openFromStart ? 1 : 0;
    }
    CM::dress = {};
    sw::Log(fmt::format("Started again: the treated patients and {} unlocked prop key(s) forgotten",
                        keys.size()));
}

}  // namespace progress
