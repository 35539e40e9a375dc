#pragma once
// The game's sounds, made in code: every clip is synthesised from its name (oscillators, noise,
// envelopes and filters) as 16-bit mono PCM at 44100 Hz, so the game ships no sound files. The
// output is the same on every run and machine (fixed seeds, our own noise generator), peaks stay
// below -1 dBFS, and looping clips begin and end in silence so they repeat without a click.

#include <atomic>
#include <string>
#include <vector>

namespace bh {

struct AudioClip;

class SoundSynth {
  public:
    static constexpr int kSampleRate = 44100;

    // Fills clip->samples and sets clip->length for a known clip name. An unknown name gets a
    // gentle generic blip (and a warning line) and returns false.
    static bool Synthesize(const std::string& name, AudioClip* clip);
    // The same for a maker that may be told to stop (the game closing while it works): once
    // `cancel` reads true the clip is left as it was and false is returned.
    static bool Synthesize(const std::string& name, AudioClip* clip,
                           const std::atomic<bool>& cancel);

    // Synthesises every clip the game knows into the asset library, adding clips it lacks.
    static void SynthesizeLibrary();

    // The clip names with a recipe, in a fixed order.
    static const std::vector<std::string>& Names();

    // Whether the named recipe is made to repeat seamlessly.
    static bool IsLoop(const std::string& name);
};

}  // namespace bh
