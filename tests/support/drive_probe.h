#pragma once
// A behaviour for scenario scripts on test scenes: fields of every kind, operations with and
// without arguments, one that makes a timed sequence, and log lines a script can expect.

#include <string>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/registry.h"

namespace bh {

enum class ProbeMode { Idle = 0, Busy = 1, Done = 2 };

class DriveProbe : public Behaviour {
  public:
    int count = 0;
    float speed = 1.0f;
    std::string label;
    bool flag = false;
    ProbeMode mode = ProbeMode::Idle;
    std::vector<float> table = {90, 90, 60};
    Ref<SceneObject> target;
    std::vector<Ref<SceneObject>> targets;
    int frames = 0;
    float axisSeen = 0;
    bool rightClickSeen = false;
    bool escapeSeen = false;
    static inline int total = 0;

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnTriggerEnter(const Collider& other) override;

    void Increment();
    int CountPlus(int amount);  // a result for `expect result`
    void Add(int amount);
    void Configure(std::string text, int amount);
    void Say(std::string line);
    void Warn(std::string line);
    void SetMode(ProbeMode value);
    void Toggle(bool on);
    void Hide();
    void SaveCount();
    void OpenSite(std::string url);
    void Track(std::string name, int value);
    void RequestAd(int kind);
    void LoadScene(std::string name);
    TimedSequence Countdown();
    // The audio system's music and effects volumes, for the settings scenarios.
    static float MusicVolume();
    static float EffectsVolume();
    static bool AudioPaused();

    static void Bind(ClassBinder<DriveProbe>& b);
};

}  // namespace bh
