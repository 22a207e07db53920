// Scene files: any bytes are checked (built and taken down without running anything), then
// loaded as a game loads a scene and played for three frames. A check that passes means the
// load does too; a failed load leaves the world as it was.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "world_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& scratch = fuzzworld::Setup();
    scratch.Write("scenes", "fuzz", std::string_view(reinterpret_cast<const char*>(data), size));
    fuzzworld::FreshWorld();  // a new World: take it after
    auto& w = sw::World::Get();
    const std::string checked = sw::scenes::Validate("fuzz");
    fuzzworld::Require(w.ObjectCount() == 0 && sw::scenes::LoadedCount() == 0);
    const std::string loaded = sw::scenes::LoadNow("fuzz");
    fuzzworld::Require(checked.empty() ? loaded.empty() : true);
    if (loaded.empty())
        fuzzworld::Frames(3);
    else
        fuzzworld::Require(w.ObjectCount() == 0 && sw::scenes::LoadedCount() == 0);
    sw::World::Reset();
    return 0;
}
