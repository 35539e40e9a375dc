// Headless figures of the game: the GamePlay frame with a level running, the load of every scene
// of the build list, a store write and a read of the bundled house-ad catalogue.

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/game_controller.h"
#include "core/static_variables.h"
#include "game_session.h"
#include "platform/input/input.h"
#include "platform/scene/assets.h"
#include "platform/scene/engine.h"
#include "platform/storage/json_reader.h"
#include "platform/storage/persistent_store.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 120;
constexpr int kRepetitions = 10;
// A running level is kept running: its clock is wound back before it can run out, so every
// measured frame is a frame of play, not of the time-out dialog.
constexpr float kClockFloor = 30.0f;
constexpr float kClockRefill = 100.0f;

bh::GameSession g_session;

int BabyFor(int level) {
    return (level * 3) % 10;  // a spread of babies, boys and girls
}

// The stick turns slowly, so the baby walks in circles through the room and the mover, contacts
// and camera follow all do work every frame.
void Steer(double t) {
    bh::Input::SetAxis("Horizontal", float(std::sin(t * 0.8)));
    bh::Input::SetAxis("Vertical", float(std::cos(t * 0.8)));
}

void KeepClockRunning(int level) {
    bh::GameController* controller = bh::GameController::Instance();
    if (!controller) return;
    float& left = controller->TargetTime[std::size_t(level - 1)];
    if (left < kClockFloor) left = kClockRefill;
}

void GamePlayFrame(benchmark::State& state) {
    const int level = int(state.range(0));
    std::string error;
    if (!g_session.StartLevel(level, BabyFor(level), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double t = 0;
    for (int i = 0; i < kWarmUpFrames; ++i, t += kFrame) {
        Steer(t);
        bh::Engine::Get().RunFrame(kFrame);
    }
    for (auto _ : state) {
        Steer(t);
        bh::Engine::Get().RunFrame(kFrame);
        KeepClockRunning(level);
        t += kFrame;
    }
    if (bh::StaticVariables::LevelFailed || !bh::GameController::Instance())
        state.SkipWithError("the level did not keep running");
}

void SceneLoad(benchmark::State& state, const std::string& scene) {
    std::string error;
    bh::StaticVariables::levelId = 1;
    bh::StaticVariables::CharachterId = 3;
    for (auto _ : state) {
        state.PauseTiming();
        bh::Engine::Get().StartEmptyScene("Empty");
        state.ResumeTiming();
        if (!bh::Engine::Get().LoadSceneNow(scene, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}

// The load as a player sees it: the scene built and live, then its first frame, where the level
// starts with the chosen baby.
void GamePlayLoadAndFirstFrame(benchmark::State& state) {
    std::string error;
    bh::StaticVariables::levelId = 1;
    bh::StaticVariables::CharachterId = 3;
    for (auto _ : state) {
        state.PauseTiming();
        bh::Engine::Get().StartEmptyScene("Empty");
        state.ResumeTiming();
        if (!bh::Engine::Get().LoadSceneNow("GamePlay", &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        bh::Engine::Get().RunFrame(kFrame);
    }
}

void StoreWrite(benchmark::State& state) {
    bh::PersistentStore& store = bh::PersistentStore::Main();
    int value = 0;
    for (auto _ : state)
        store.SetInt("BenchCash", ++value);
    if (store.GetInt("BenchCash") != value) state.SkipWithError("the store lost a write");
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Parse and read every member of every entry, as the catalogue's reader does.
void CatalogueParse(benchmark::State& state) {
    const std::string text = ReadFile(bh::Assets::Dir() + "/houseads/catalogue.json");
    const char* keys[] = {"id", "name", "image_url", "value", "desc"};
    std::size_t entries = 0;
    for (auto _ : state) {
        std::string error;
        bh::JsonReader catalogue = bh::JsonReader::Parse(text, &error);
        entries = 0;
        for (int i = 0; i < catalogue.Count(); ++i, ++entries)
            for (const char* key : keys)
                benchmark::DoNotOptimize(catalogue.At(i).Member(key).Text());
    }
    if (entries == 0) state.SkipWithError("the bundled catalogue has no entries");
}

void Register() {
    benchmark::RegisterBenchmark("GamePlayFrame", GamePlayFrame)
        ->DenseRange(1, 10)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.3)
        ->Repetitions(kRepetitions);
    for (const std::string& scene : bh::Engine::BuildList())
        benchmark::RegisterBenchmark(("SceneLoad/" + scene).c_str(),
                                     [scene](benchmark::State& s) { SceneLoad(s, scene); })
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(20)
            ->Repetitions(kRepetitions);
    benchmark::RegisterBenchmark("GamePlayLoadAndFirstFrame", GamePlayLoadAndFirstFrame)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(20)
        ->Repetitions(kRepetitions);
    benchmark::RegisterBenchmark("StoreWrite", StoreWrite)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(kRepetitions);
    benchmark::RegisterBenchmark("CatalogueParse", CatalogueParse)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(kRepetitions);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string error;
    if (!g_session.Start(&error)) {
        std::cerr << "babyhouse_bench: " << error << "\n";
        return 3;
    }
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_session.Stop();
    return 0;
}
