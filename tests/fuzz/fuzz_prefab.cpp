// Prefab files: any bytes are placed twice by a scene (at a root and as a child), checked, loaded
// and played for three frames, then made at run time as the game's code makes pieces. A failed
// load or a failed make leaves the world as it was.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/scene/prefabs.h"
#include "world_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& scratch = fuzzworld::Setup();
    static const bool holder = (scratch.Write("scenes", "holder",
                                              R"({"objects": [{"prefab": "fuzz"},
                                       {"name": "Tray", "children": [{"prefab": "fuzz", "name": "Second"}]}]})"),
                                true);
    (void)holder;
    scratch.Write("prefabs", "fuzz", std::string_view(reinterpret_cast<const char*>(data), size));
    fuzzworld::FreshWorld();  // a new World: take it after
    auto& w = sw::World::Get();
    const std::string checked = sw::scenes::Validate("holder");
    fuzzworld::Require(w.ObjectCount() == 0 && sw::scenes::LoadedCount() == 0);
    const std::string loaded = sw::scenes::LoadNow("holder");
    fuzzworld::Require(checked.empty() ? loaded.empty() : true);
    if (!loaded.empty()) {
        fuzzworld::Require(w.ObjectCount() == 0 && sw::scenes::LoadedCount() == 0);
        w.SetActiveScene(w.NewScene("Empty", -1));
    }
    fuzzworld::Frames(3);
    const std::size_t before = w.ObjectCount();
    sw::Node* tray = w.FindAny("Tray");
    sw::Node* made = sw::prefabs::Create("fuzz", tray);
    if (made)
        fuzzworld::Frames(3);
    else
        fuzzworld::Require(w.ObjectCount() == before);
    sw::World::Reset();
    return 0;
}
