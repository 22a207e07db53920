// The patient roster (patients.json): any bytes give a roster whose process slots follow one
// another from 0, each patient with its scenes and pictures named, or an error naming the file,
// with the roster in use left as it was.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/core/patients.h"
#include "platform/core/log.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (sw::logcfg::SetEcho(false), sw::logcfg::SetKept(16), true);
    (void)quiet;
    auto& scratch = fuzzfile::Folder();
    // A known roster first, to see that a refused file leaves it in use.
    static const std::string known = scratch.Write(
        "known.json", R"({"patients": [{"name": "Mia", "intro": ["a", "b"], "introScene": "I",
            "levelScene": "L", "minutes": 4, "processes": 2, "firstSlot": 0, "picture": "p",
            "bodyPicture": "b", "buttonPicture": "c"}]})");
    patients::Reset();
    fuzzfile::Require(patients::Load(known).empty() && patients::Count() == 1);
    const std::string path =
        scratch.Write("patients.json", std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string error = patients::Load(path);
    if (!error.empty()) {
        fuzzfile::Require(error.find(path) != std::string::npos);
        fuzzfile::Require(patients::Count() == 1 && patients::At(0).name == "Mia");
    } else {
        int slot = 0;
        for (int n = 0; n < patients::Count(); ++n) {
            const Patient& p = patients::At(n);
            fuzzfile::Require(p.firstSlot == slot && p.processes > 0 && !p.levelScene.empty());
            fuzzfile::Require(patients::ForLevelScene(p.levelScene, n) >= 0);
            slot += p.processes;
        }
        fuzzfile::Require(patients::SlotCount() == slot);
    }
    patients::Reset();
    return 0;
}
