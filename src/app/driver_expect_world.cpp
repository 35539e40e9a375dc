// The driver's expectations on the world: where objects are and how they are turned, what their
// animation plays, what the last call returned, and which sounds started.
#include <cmath>
#include <cstdio>
#include <map>

#include "app/driver.h"
#include "app/euler_match.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/game_audio.h"
#include "platform/ui/ui_focus.h"

namespace bh {
namespace {

using nlohmann::json;

// Formats a number for messages with up to four decimals and no trailing zeros: 1.5 goes "1.5000"
// to "1.5", and 2 goes "2.0000" to "2." to "2".
std::string Num(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", double(v));
    std::string s = buffer;
    // Stops at the decimal point, so zeros of the whole part survive: "100.0000" becomes "100."
    // and then "100".
    while (s.size() > 1 && s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A tiny negative such as -0.00001 rounds to "-0.0000" and is trimmed to "-0", which would
    // read oddly in a message.
    return s == "-0" ? "0" : s;
}

std::string Triple(glm::vec3 v) {
    return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")";
}

// What the animation player on an object plays: its Animation's clip, else its Animator's state
// clip. Nothing when the object has neither.
std::optional<std::string> PlayingClip(const SceneObject* o) {
    // An Animation decides the answer even when it is disabled or stopped; the Animator is not
    // consulted then. The empty string means a player that plays nothing, as opposed to nullopt
    // for no player at all.
    if (const Animation* a = o->Get<Animation>()) {
        if (!a->IsActiveAndEnabled() || !a->IsPlayingAny()) return std::string();
        return a->CurrentClip();
    }
    if (const Animator* a = o->Get<Animator>())
        return a->IsActiveAndEnabled() ? a->CurrentClip() : std::string();
    return std::nullopt;
}

// "footsteps x2, chime x1": the clips started since a record seq, for failure messages.
std::string StartedSince(std::uint64_t since) {
    // The map groups repeated starts and lists the clips in name order, so the message does not
    // depend on which sound came first.
    std::map<std::string, int> counts;
    for (const AudioEvent& e : AudioSystem::Get().Played())
        if (e.seq >= since) ++counts[e.clip];
    if (counts.empty()) return "none";
    std::string out;
    for (auto& [clip, n] : counts)
        out += (out.empty() ? "" : ", ") + clip + " x" + std::to_string(n);
    return out;
}

}  // namespace

// Returns whether the kind is known here, not whether the expectation held. The result is in
// `out`, which is written only on failure, so the caller must pass a Check that starts out ok.
bool Driver::EvaluateWorld(const Words& w, Check* out) {
    // Returns true because a failed expectation was still recognised; false would send Evaluate on
    // to its usage error.
    auto fail = [&](std::string message) {
        *out = Check{false, std::move(message)};
        return true;
    };
    auto usage = [](const char* text) { throw ScriptError(std::string("usage: ") + text); };
    const std::string& kind = w[0].text;
    if (kind == "position" || kind == "rotation") {
        const bool position = kind == "position";
        if (w.size() != 5 && w.size() != 6)
            usage(position ? "expect position PATH X Y Z [TOL]"
                           : "expect rotation PATH X Y Z [TOL]");
        SceneObject* o = Path(w[1].text);
        glm::vec3 want(float(Number(w[2])), float(Number(w[3])), float(Number(w[4])));
        // Without TOL, a position may be off by 0.001 and a rotation by 0.01 degrees.
        double tol = w.size() == 6 ? Number(w[5]) : (position ? 0.001 : 0.01);
        // No difference can be below zero, so a negative tolerance could never be met and is
        // reported as a script mistake.
        if (tol < 0) throw ScriptError("a tolerance must be at least 0");
        if (position) {
            glm::vec3 is = o->Position();
            // Each axis is held to the tolerance on its own, not the distance: being off by 0.0009
            // on all three axes passes at 0.001, although the points lie about 0.0016 apart.
            glm::vec3 apart = glm::abs(is - want);
            if (double(std::max({apart.x, apart.y, apart.z})) > tol)
                return fail("expected " + w[1].text + " at " + Triple(want) + " (within " +
                            Num(float(tol)) + "), found " + Triple(is));
        } else {
            glm::quat is = o->Rotation();
            // One turn can be written as several angle triples, such as 350 or -10 about an axis,
            // so the angles are not compared one by one. Nearest gets the wanted triple as well,
            // for the angles shown in the message.
            if (!EulerMatch::Within(is, want, float(tol)))
                return fail("expected " + w[1].text + " turned " + Triple(want) + " (within " +
                            Num(float(tol)) + " degrees), found " +
                            Triple(EulerMatch::Nearest(is, want)));
        }
    } else if (kind == "clip") {
        if (w.size() != 3) usage("expect clip PATH NAME");
        SceneObject* o = Path(w[1].text);
        std::optional<std::string> playing = PlayingClip(o);
        if (!playing) throw ScriptError(w[1].text + " has no Animation or Animator");
        // Bare none means that nothing plays, while a quoted "none" is a clip of that name. The
        // empty string matches what PlayingClip returns for an idle player.
        const bool wantNone = w[2].text == "none" && !w[2].quoted;
        const std::string want = wantNone ? std::string() : w[2].text;
        if (*playing != want)
            return fail("expected " + w[1].text + " playing " +
                        (wantNone ? std::string("no clip") : "the clip " + want) + ", found " +
                        (playing->empty() ? std::string("none") : *playing));
    } else if (kind == "anim") {
        if (w.size() != 4) usage("expect anim PATH PARAM VALUE");
        SceneObject* o = Path(w[1].text);
        const Animator* animator = o->Get<Animator>();
        if (!animator) throw ScriptError(w[1].text + " has no Animator");
        // An empty optional means the Animator has no such parameter. That is a script error, kept
        // apart from a parameter that is false.
        std::optional<bool> is = animator->ParameterValue(w[2].text);
        if (!is)
            throw ScriptError("the Animator on " + w[1].text + " has no parameter " + w[2].text);
        json want = Value(w[3]);
        // Parameters are read as booleans here, so a value such as 1 is refused rather than
        // converted.
        if (!want.is_boolean())
            throw ScriptError("the parameter " + w[2].text + " holds true or false, not " +
                              want.dump());
        if (*is != want.get<bool>())
            return fail("expected the parameter " + w[2].text + " of the Animator on " + w[1].text +
                        " " + want.dump() + ", found " + (*is ? "true" : "false"));
    } else if (kind == "result") {
        if (w.size() != 2) usage("expect result VALUE");
        json want = Value(w[1]);
        // lastResult_ is null before any call, just as it may be after one, so only the flag can
        // tell "no call yet" from a null result.
        if (!hasResult_) return fail("expected the result " + want.dump() + "; no call has run");
        if (!Matches(want, lastResult_, nullptr))
            return fail("expected the result " + want.dump() + " of the last call, found " +
                        lastResult_.dump());
    } else if (kind == "sound") {
        if (w.size() != 2 && w.size() != 3) usage("expect sound CLIP [COUNT]");
        const std::string& clip = w[1].text;
        int is = 0;
        for (const AudioEvent& e : AudioSystem::Get().Played())
            if (e.seq >= markRecord_ && e.clip == clip) ++is;
        const bool exact = w.size() == 3;
        const int want = exact ? Count(w[2]) : 1;
        // Without COUNT one start is enough and more are fine; with it the number must be equal.
        // Three starts pass `expect sound chime` but fail `expect sound chime 2`.
        if (exact ? is == want : is >= want) return true;
        std::string message = "expected the sound " + json(clip).dump() + " started " +
                              (!exact      ? std::string("at least once")
                               : want == 1 ? std::string("once")
                                           : std::to_string(want) + " times") +
                              " since the last mark, found " + std::to_string(is) +
                              " (started: " + StartedSince(markRecord_) + ")";
        // Dropped records that reach past the mark mean the count may be too low. This only adds a
        // hint to the message; the expectation has failed already.
        if (std::uint64_t gone = AudioSystem::Get().ForgottenThrough();
            gone != 0 && gone >= markRecord_)
            message += "; older sound records were dropped, so put a mark nearer";
        return fail(message);
    } else if (kind == "ring") {
        if (w.size() != 2) usage("expect ring PATH|none");
        const SceneObject* is = UiFocus::Get().Focused();
        // Compares object identity, so the same path must lead to the very object in focus. Here
        // none means no focus whether quoted or not, unlike in `clip`.
        const SceneObject* want = w[1].text == "none" ? nullptr : Path(w[1].text);
        if (is != want) {
            std::string focusable;
            // Lists every object that could hold the ring, to show whether the wanted one was a
            // candidate at all.
            for (const SceneObject* o : UiFocus::Get().Focusable())
                focusable += (focusable.empty() ? "" : ", ") + o->Path();
            return fail("expected the focus ring on " + w[1].text + ", found it " +
                        (is ? "on " + is->Path() : std::string("on nothing")) +
                        " (focusable: " + (focusable.empty() ? "none" : focusable) + ")");
        }
    } else if (kind == "volume") {
        if (w.size() != 3 || (w[1].text != "music" && w[1].text != "effects"))
            usage("expect volume music|effects VALUE");
        const AudioBus bus = w[1].text == "music" ? AudioBus::Music : AudioBus::Effects;
        const float is = AudioSystem::Get().BusGain(bus);
        const double want = Number(w[2]);
        // The gain is a float, and 0.7 as a float is not exactly 0.7 as a double, so an exact
        // comparison would fail on equal settings.
        if (std::fabs(double(is) - want) > 1e-4)
            return fail("expected the " + w[1].text + " to play at " + Num(float(want)) +
                        ", found " + Num(is));
    } else if (kind == "music") {
        if (w.size() != 2) usage("expect music CLIP|none");
        const std::string is = GameAudio::Get().MusicClip();
        const std::string want = w[1].text == "none" ? std::string() : w[1].text;
        if (is != want)
            return fail("expected the music " + w[1].text + ", found " +
                        (is.empty() ? std::string("none") : is));
    } else {
        // Unknown kind: `out` is untouched and Evaluate answers with the usage text.
        return false;
    }
    return true;
}

}  // namespace bh
