// Engine core costs: one frame of 2,000 updating behaviours, a frame with 1,000 pending delayed
// calls, loading a scene file of 500 objects, and unloading a scene of many roots (its time
// per root stays flat as the count grows: the roots leave their list in one pass).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/core/assets.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"

using namespace sw;

namespace {

// Each update moves the node as well as the angle, so a frame's cost includes a position write for
// each behaviour.
struct Spinner : Behaviour {
    float angle = 0;
    float speed = 1;
    void OnFrame() override {
        angle += speed;
        place().setOwnPosition({angle * 0.001f, 0, 0});
    }
    void Poke() { angle = 0; }
};

// The names given here are the ones the benchmarks use as text: "Spinner" and "speed" in the scene
// file, "Poke" in CallLater. Renaming one means changing both places.
void RegisterBenchTypes() {
    Register<Spinner>("Spinner", [](auto& t) {
        t.Field("speed", &Spinner::speed);
        t.Method("Poke", &Spinner::Poke);
    });
}

void BM_FrameOf2000Behaviours(benchmark::State& state) {
    World::Reset();
    RegisterBenchTypes();
    for (int i = 0; i < 2000; ++i)
        World::Get().CreateObject("o" + std::to_string(i))->Add<Spinner>();
    // One step outside the timed loop, so that what only the first frame does stays out of the
    // figure.
    World::Get().Step(1.0 / 60);
    for (auto _ : state) World::Get().Step(1.0 / 60);
    World::Reset();
}
BENCHMARK(BM_FrameOf2000Behaviours)->Unit(benchmark::kMicrosecond);

void BM_FrameWith1000PendingCalls(benchmark::State& state) {
    World::Reset();
    RegisterBenchTypes();
    auto* s = World::Get().CreateObject("caller")->Add<Spinner>();
    s->setEnabled(false);
    // The first delay is 1,000,000 s; at 1/60 s a step that is 60 million steps away, so the calls
    // stay pending while the loop is timed.
    for (int i = 0; i < 1000; ++i) s->CallLater("Poke", 1e6f + static_cast<float>(i));
    for (auto _ : state) World::Get().Step(1.0 / 60);
    World::Reset();
}
BENCHMARK(BM_FrameWith1000PendingCalls)->Unit(benchmark::kMicrosecond);

void BM_Load500ObjectScene(benchmark::State& state) {
    namespace fs = std::filesystem;
    World::Reset();
    RegisterBenchTypes();
    auto root = fs::temp_directory_path() / "sw-bench-scene";
    fs::create_directories(root / "scenes");
    {
        // The stream lives in its own block so that the file is flushed and closed before the
        // scene is loaded.
        std::ofstream f(root / "scenes" / "Big.json");
        f << "{\"objects\": [";
        // 100 roots with 4 children each make 100 + 400 = 500 objects, each with a Spinner.
        for (int i = 0; i < 100; ++i) {
            f << (i ? "," : "") << "{\"name\": \"g" << i << "\", \"position\": [" << i
              << ", 0, 0], \"children\": [";
            for (int k = 0; k < 4; ++k)
                f << (k ? "," : "") << "{\"name\": \"c" << k
                  << "\", \"scale\": 2, \"components\": [{\"type\": \"Spinner\", \"speed\": " << k
                  << "}]}";
            f << "], \"components\": [{\"type\": \"Spinner\"}]}";
        }
        f << "]}";
    }
    assets::SetRoot(root.string());
    for (auto _ : state) {
        // LoadNow gives back an error text, empty when the scene loaded.
        auto err = scenes::LoadNow("Big");
        if (!err.empty()) state.SkipWithError(err.c_str());
    }
    World::Reset();
    fs::remove_all(root);
}
BENCHMARK(BM_Load500ObjectScene)->Unit(benchmark::kMillisecond);

// A scene of n roots, each with a behaviour, unloaded; the time is per root.
void BM_UnloadSceneOfRoots(benchmark::State& state) {
    World::Reset();
    RegisterBenchTypes();
    const auto n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Building the scene is left out of the time; only UnloadScene is measured.
        state.PauseTiming();
        auto& w = World::Get();
        const int scene = w.NewScene("Many", -1);
        // CreateObject is not told a scene, so the new one is made active first.
        w.SetActiveScene(scene);
        for (int i = 0; i < n; ++i) w.CreateObject("r")->Add<Spinner>();
        state.ResumeTiming();
        w.UnloadScene(scene);
    }
    // Counting n roots an iteration gives a rate per root, comparable between the 1,000, 10,000
    // and 40,000 runs.
    state.SetItemsProcessed(state.iterations() * n);
    World::Reset();
}
BENCHMARK(BM_UnloadSceneOfRoots)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
