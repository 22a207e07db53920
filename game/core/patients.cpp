/*
 * Reads the patient roster from JSON, checks it entry by entry, and answers lookups by number or
 * by level scene. The lookups go through All(), which loads the default file on first use. Load
 * builds a complete new list before replacing the roster, then fits CommonManager's progress
 * arrays to it. The position of a patient in the list is its number everywhere, and firstSlot ties
 * it to its run of process slots.
 */
#include "game/core/patients.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "game/core/common_manager.h"
#include "platform/core/assets.h"
#include "platform/core/json_guard.h"
#include "platform/core/log.h"

namespace patients {
namespace {

using nlohmann::json;

std::vector<Patient> roster;
bool loaded = false;

// One entry, or an error text saying which field is wrong.
std::string ReadPatient(const json& j, int index, Patient& p) {
    const std::string where = "patient " + std::to_string(index);
    if (!j.is_object()) return where + ": not an object";
    // Returns an error text, or "" when all is well. An optional key may be absent, leaving out as
    // it was, but if it is present it must still be a non-empty text.
    auto text = [&](const char* key, std::string& out, bool required) -> std::string {
        auto it = j.find(key);
        if (it == j.end()) return required ? where + ": missing \"" + key + "\"" : "";
        if (!it->is_string() || it->get<std::string>().empty())
            return where + ": \"" + key + "\" must be a non-empty text";
        out = it->get<std::string>();
        return "";
    };
    auto number = [&](const char* key, int& out, int least) -> std::string {
        auto it = j.find(key);
        if (it == j.end()) return where + ": missing \"" + key + "\"";
        // The range is checked on the wide type before the value is read as int, so a huge number
        // is refused, not cut down to something that looks valid.
        if (!it->is_number_integer() || it->get<long long>() < least || it->get<long long>() > 1000)
            return where + ": \"" + key + "\" must be a whole number from " +
                   std::to_string(least) + " to 1000";
        out = it->get<int>();
        return "";
    };
    for (auto [key, out] : {std::pair{"name", &p.name},
                            {"introScene", &p.introScene},
                            {"levelScene", &p.levelScene},
                            {"picture", &p.picture},
                            {"bodyPicture", &p.bodyPicture},
                            {"buttonPicture", &p.buttonPicture}})
        if (auto e = text(key, *out, true); !e.empty()) return e;
    if (auto e = text("nameKey", p.nameKey, false); !e.empty()) return e;
    if (auto e = number("minutes", p.minutes, 0); !e.empty()) return e;
    // At least one process each, so every patient owns a slot and no two share the same firstSlot.
    if (auto e = number("processes", p.processes, 1); !e.empty()) return e;
    auto intro = j.find("intro");
    if (intro == j.end() || !intro->is_array() || intro->size() != 2)
        return where + ": \"intro\" must hold two texts";
    p.intro.clear();
    for (const auto& t : *intro) {
        if (!t.is_string()) return where + ": \"intro\" must hold two texts";
        p.intro.push_back(t.get<std::string>());
    }
    if (auto it = j.find("eyes"); it != j.end()) {
        const char* want = ": \"eyes\" must hold three picture names (open, half shut, shut)";
        if (!it->is_array() || it->size() != 3) return where + want;
        p.eyes.clear();
        for (const auto& e : *it) {
            if (!e.is_string() || e.get<std::string>().empty()) return where + want;
            p.eyes.push_back(e.get<std::string>());
        }
    }
    if (auto it = j.find("openFromStart"); it != j.end()) {
        if (!it->is_boolean()) return where + ": \"openFromStart\" must be true or false";
        p.openFromStart = it->get<bool>();
    }
    return "";
}

// The shared progress holds one slot per process and one per patient that unlocks another.
// Progress already made is kept (a scenario may set it before the roster is first needed);
// new slots start unfinished, and a patient open from the start has its slot finished.
void SizeSharedProgress() {
    // resize keeps the values that still fit, adds zeros at the end and drops slots beyond the new
    // size.
    CommonManager::processFinished.resize(static_cast<std::size_t>(SlotCount()), 0);
    // Slot j of finishedLevels opens patient j + 1, so the last patient needs none: a roster of
    // three has two slots.
    const std::size_t unlocking = roster.empty() ? 0 : roster.size() - 1;
    CommonManager::finishedLevels.resize(unlocking, 0);
    for (std::size_t j = 0; j < unlocking; ++j)
        if (roster[j + 1].openFromStart) CommonManager::finishedLevels[j] = 1;
}

}  // namespace

std::string Load(const std::string& path) {
    json doc;
    if (auto e = sw::ReadJson(path, doc); !e.empty()) return path + ": " + e;
    auto list = doc.is_object() ? doc.find("patients") : doc.end();
    if (list == doc.end() || !list->is_array() || list->empty())
        return path + ": expected {\"patients\": [...]} with at least one patient";
    std::vector<Patient> read;
    int slot = 0;
    for (const auto& entry : *list) {
        Patient p;
        if (auto e = ReadPatient(entry, static_cast<int>(read.size()), p); !e.empty())
            return path + ": " + e;
        // The running sum gives each patient its first slot. Process counts of 2, 3 and 1 give
        // first slots 0, 2 and 5, and SlotCount() is then 6.
        p.firstSlot = slot;
        slot += p.processes;
        read.push_back(std::move(p));
    }
    roster = std::move(read);
    // Must be set before SizeSharedProgress, whose SlotCount() goes through All(). With the flag
    // still false, All() would start loading the default file and replace the roster just read.
    loaded = true;
    SizeSharedProgress();
    return "";
}

const std::vector<Patient>& All() {
    if (!loaded) {
        loaded = true;  // a broken file is reported once, not on every use
        const std::string path = sw::assets::Root() + "/patients.json";
        if (auto e = Load(path); !e.empty()) sw::LogError("patients", "load", e);
    }
    return roster;
}

int Count() {
    return static_cast<int>(All().size());
}

// The reference points into the roster itself, so do not keep it past a later successful Load or a
// Reset.
const Patient& At(int n) {
    const auto& all = All();
    if (n < 0 || n >= static_cast<int>(all.size()))
        throw std::out_of_range("patient " + std::to_string(n) + " is not on the roster of " +
                                std::to_string(all.size()));
    return all[static_cast<std::size_t>(n)];
}

int SlotCount() {
    const auto& all = All();
    return all.empty() ? 0 : all.back().firstSlot + all.back().processes;
}

// Several patients may share one level scene, so the preferred number is tried first and the
// earliest match is taken otherwise. A preferred number outside the roster, such as −1, is simply
// passed over.
int ForLevelScene(const std::string& scene, int preferred) {
    const auto& all = All();
    if (preferred >= 0 && preferred < static_cast<int>(all.size()) &&
        all[static_cast<std::size_t>(preferred)].levelScene == scene)
        return preferred;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].levelScene == scene) return static_cast<int>(i);
    return -1;
}

// The progress arrays in CommonManager keep their size and contents until the next successful load
// fits them again.
void Reset() {
    roster.clear();
    loaded = false;
}

}  // namespace patients
