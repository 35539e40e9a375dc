// The driver's expectations and printing.
#include <filesystem>
#include <iostream>

#include "app/drive_ui.h"
#include "app/driver.h"
#include "platform/ads/ad_network.h"
#include "platform/net/analytics_client.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_time.h"
#include "platform/scene/registry.h"
#include "platform/storage/persistent_store.h"
#include "platform/system/device.h"
#include "platform/system/log.h"

namespace bh {
namespace {

using nlohmann::json;

// Failure messages print values as JSON, so a string keeps its quotes and escapes: an empty text
// shows as "" instead of vanishing from the sentence.
std::string Show(const json& v) {
    return v.dump();
}

// Accepts a relative name that never steps upward. The loop compares whole path components, so
// "saves/../x" is refused while "a..b" passes. An empty name is refused before name[0] is read.
bool SafeDataName(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    for (const auto& part : std::filesystem::path(name))
        if (part == "..") return false;
    return true;
}

// The full dump behind `print PATH`: one object with its transform and the field values of its
// components. Children appear by name only; TreeJson is the one that recurses.
json ObjectJson(SceneObject* o) {
    json j;
    j["name"] = o->name;
    j["path"] = EncodeObjectPath(o);
    j["tag"] = o->tag;
    j["activeSelf"] = o->ActiveSelf();
    j["activeInScene"] = o->ActiveInScene();
    j["position"] = FieldCodec<glm::vec3>::Encode(o->Position());
    j["localPosition"] = FieldCodec<glm::vec3>::Encode(o->LocalPosition());
    // Encoded from the quaternion, not as the three angles that `expect rotation` takes.
    j["rotation"] = FieldCodec<glm::quat>::Encode(o->Rotation());
    j["scale"] = FieldCodec<glm::vec3>::Encode(o->LocalScale());
    json children = json::array();
    for (auto& c : o->Children())
        children.push_back(c->name);
    j["children"] = children;
    json components = json::array();
    for (auto& c : o->Components()) {
        // Field values sit beside "type" in the same JSON object. A component without class info
        // therefore shows its type alone.
        json cj = {{"type", c->ClassName()}};
        if (const ClassInfo* info = c->Class())
            for (auto& f : info->fields) {
                // A static field belongs to no single component; `print static` reads those of
                // StaticVariables.
                if (f.isStatic) continue;
                // A getter that throws leaves its message as the value, in the form "<message>",
                // so one unreadable field does not cost the rest of the dump.
                try {
                    cj[f.name] = f.get(c.get());
                } catch (const std::exception& e) {
                    cj[f.name] = std::string("<") + e.what() + ">";
                }
            }
        components.push_back(cj);
    }
    j["components"] = components;
    return j;
}

// Builds the outline for `tree` by recursion, the caller starting at depth 0. To keep large scenes
// short, the tag, components and children keys are left out when they would say nothing.
json TreeJson(SceneObject* o, int depth) {
    json j = {{"name", o->name}, {"active", o->ActiveSelf()}};
    if (o->tag != "Untagged") j["tag"] = o->tag;
    json comps = json::array();
    for (auto& c : o->Components())
        comps.push_back(c->ClassName());
    if (!comps.empty()) j["components"] = comps;
    // Bounds the recursion: objects at depths 0 to 63 list their children, and one at depth 64 is
    // still printed but without a children key, even when it has some.
    if (depth < 64 && o->ChildCount() > 0) {
        json children = json::array();
        for (auto& c : o->Children())
            children.push_back(TreeJson(c.get(), depth + 1));
        j["children"] = children;
    }
    return j;
}

// Exact lower-case names only. Anything else gives nullopt, which Evaluate turns into a usage
// error, so a misspelt level cannot pass for "no level given".
std::optional<LogLevel> LevelNamed(const std::string& s) {
    if (s == "info") return LogLevel::Info;
    if (s == "warning") return LogLevel::Warning;
    if (s == "error") return LogLevel::Error;
    return std::nullopt;
}

}  // namespace

// Checks one expectation. A state that differs from the wanted one comes back as a Check with ok
// false and a message; a malformed command throws ScriptError instead, so the two end in different
// exit statuses. The kinds not matched here are offered to EvaluateWorld.
Driver::Check Driver::Evaluate(const Words& all, std::size_t first) {
    // Copies the words from `first` on, so w[0] is the kind and its arguments start at w[1],
    // wherever the expectation stood in the command.
    Words w(all.begin() + long(first), all.end());
    auto fail = [](std::string message) { return Check{false, std::move(message)}; };
    // Always throws, in spite of its return type. The branches below rely on that: after a word
    // count check, indexing w needs no further guard.
    auto usage = [&](const char* text) -> Check {
        throw ScriptError(std::string("usage: ") + text);
    };
    {
        const std::string& kind = w.empty() ? std::string() : w[0].text;
        if (kind == "text") {
            if (w.size() != 3) usage("expect text PATH \"TEXT\"");
            SceneObject* o = Path(w[1].text);
            std::optional<std::string> shown = DriveUi::TextOf(o);
            // An object without a text widget is a mistake in the script, not a failed
            // expectation, hence the throw. Text that is present but different fails normally, and
            // the comparison is exact.
            if (!shown) throw ScriptError(w[1].text + " has no text widget");
            if (*shown != w[2].text)
                return fail("expected text " + Show(w[2].text) + " on " + w[1].text + ", found " +
                            Show(*shown));
        } else if (kind == "active" || kind == "self") {
            // The value must be spelled true or false. Without this check, the test against "true"
            // below would read any other word as false.
            if (w.size() != 3 || (w[2].text != "true" && w[2].text != "false"))
                usage("expect active|self PATH true|false");
            SceneObject* o = Path(w[1].text);
            bool want = w[2].text == "true";
            bool is = kind == "active" ? o->ActiveInScene() : o->ActiveSelf();
            if (is != want)
                return fail("expected " + w[1].text +
                            (kind == "active" ? " active in the scene: " : " own active flag: ") +
                            w[2].text + ", found " + (is ? "true" : "false"));
        } else if (kind == "static") {
            if (w.size() != 3) usage("expect static FIELD VALUE");
            // The class is fixed, so the script names only the field. The resolved FieldRef also
            // goes to Matches, which gets the field as context for comparing.
            FieldRef f = ResolveStatic("StaticVariables", w[1].text);
            json actual = ReadField(f);
            if (!Matches(Value(w[2]), actual, &f))
                return fail("expected StaticVariables." + w[1].text + " " + Show(Value(w[2])) +
                            ", found " + Show(actual));
        } else if (kind == "field") {
            if (w.size() != 4) usage("expect field PATH Class.field VALUE");
            // Path finds the object first, then ResolveField looks up Class.field on it. Expected
            // and actual are compared as JSON by Matches, as in the static case.
            FieldRef f = ResolveField(Path(w[1].text), w[2].text);
            json actual = ReadField(f);
            if (!Matches(Value(w[3]), actual, &f))
                return fail("expected " + w[2].text + " on " + w[1].text + " " + Show(Value(w[3])) +
                            ", found " + Show(actual));
        } else if (kind == "store") {
            if (w.size() != 3) usage("expect store KEY VALUE|absent");
            PersistentStore& store = PersistentStore::Main();
            bool has = store.HasKey(w[1].text);
            // Only the bare word absent asks for a missing key. The quoted form is treated as a
            // value and goes to Number.
            if (w[2].text == "absent" && !w[2].quoted) {
                if (has)
                    return fail("expected store key " + Show(w[1].text) + " absent, found " +
                                std::to_string(store.GetInt(w[1].text)));
            } else {
                // Converted before the presence test, so an error raised by the value itself comes
                // ahead of "found it absent".
                double want = Number(w[2]);
                if (!has)
                    return fail("expected store " + Show(w[1].text) + " " + w[2].text +
                                ", found it absent");
                // Compared as doubles with no tolerance. The stored side is read as an integer, so
                // a wanted 2.5 fails against both 2 and 3.
                if (double(store.GetInt(w[1].text)) != want)
                    return fail("expected store " + Show(w[1].text) + " " + w[2].text + ", found " +
                                std::to_string(store.GetInt(w[1].text)));
            }
        } else if (kind == "timescale") {
            if (w.size() != 2) usage("expect timescale VALUE");
            double want = Number(w[1]);
            // The tolerance absorbs float rounding: with 0.5 wanted, 0.50005 passes and 0.5002
            // fails.
            if (std::abs(double(Time::Scale()) - want) > 1e-4)
                return fail("expected time scale " + w[1].text + ", found " +
                            std::to_string(Time::Scale()));
        } else if (kind == "scene") {
            if (w.size() != 2) usage("expect scene NAME");
            std::string is = Engine::Get().ActiveSceneName();
            if (is != w[1].text) return fail("expected scene " + w[1].text + ", found " + is);
        } else if (kind == "log" || kind == "nolog") {
            // `log` takes an optional third word and `nolog` does not, so a level can only ever
            // narrow a `log` expectation.
            if (w.size() < 2 || w.size() > (kind == "log" ? 3u : 2u))
                usage("expect log \"LINE\" [info|warning|error] | expect nolog \"LINE\"");
            std::optional<LogLevel> level;
            if (w.size() == 3) {
                level = LevelNamed(w[2].text);
                if (!level) usage("expect log \"LINE\" [info|warning|error]");
            }
            bool seen = false;
            // Looks for a line whose whole text is equal, not one that contains the words. The
            // mark is inclusive: a line with seq equal to markLog_ counts.
            for (const auto& line : Log::Lines())
                if (line.seq >= markLog_ && line.text == w[1].text &&
                    (!level || line.level == *level))
                    seen = true;
            if (kind == "log" && !seen)
                return fail("expected the log line " + Show(w[1].text) +
                            (level ? std::string(" (") + Log::LevelName(*level) + ")" : "") +
                            " since the last mark; not written");
            if (kind == "nolog" && seen)
                return fail("expected no log line " + Show(w[1].text) +
                            " since the last mark; it was written");
        } else if (kind == "event" || kind == "noevent") {
            // Two words ask for the name alone, four for a name with its parameter and value.
            // Three is refused, as a parameter without a value could not be compared.
            if (kind == "event" && w.size() != 2 && w.size() != 4)
                usage("expect event \"NAME\" [\"PARAM\" VALUE]");
            if (kind == "noevent" && w.size() != 2) usage("expect noevent \"NAME\"");
            bool seen = false;
            // Events are measured against markRecord_, as are addresses, ads and sounds. Log lines
            // are numbered against their own markLog_, so the two marks must not be swapped.
            for (const auto& e : AnalyticsClient::Get().Accepted()) {
                if (e.seq < markRecord_ || e.name != w[1].text) continue;
                // With four words, both the parameter name and its value have to match on the same
                // event. An event of the right name with another value is passed over, and a later
                // one can still satisfy the expectation.
                if (w.size() == 4 &&
                    (e.parameter != w[2].text || !Matches(Value(w[3]), e.value, nullptr)))
                    continue;
                seen = true;
            }
            if (kind == "event" && !seen)
                return fail("expected the analytics event " + Show(w[1].text) +
                            (w.size() == 4 ? " with " + w[2].text + " " + Show(Value(w[3])) : "") +
                            " since the last mark; not taken");
            if (kind == "noevent" && seen)
                return fail("expected no analytics event " + Show(w[1].text) +
                            " since the last mark; it was taken");
        } else if (kind == "nourl") {
            // No address at all since the mark, or none equal to URL.
            if (w.size() > 2) usage("expect nourl [\"URL\"]");
            // With no URL given, the first address since the mark fails the expectation. With one,
            // only an equal address does, and others may have been opened.
            for (const auto& u : Device::OpenedUrls())
                if (u.seq >= markRecord_ && (w.size() == 1 || u.url == w[1].text))
                    return fail("expected no address opened since the last mark; " + Show(u.url) +
                                " was");
        } else if (kind == "url") {
            if (w.size() != 2) usage("expect url \"URL\"");
            bool seen = false;
            // One equal address since the mark is enough; how often it was opened, and what else
            // was, does not matter.
            for (const auto& u : Device::OpenedUrls())
                if (u.seq >= markRecord_ && u.url == w[1].text) seen = true;
            if (!seen)
                return fail("expected the address " + Show(w[1].text) +
                            " opened since the last mark; it was not");
        } else if (kind == "ad") {
            if (w.size() != 4) usage("expect ad request|show interstitial|banner|rewarded COUNT");
            AdAction action = AdAction::Request;  // usage() throws for any other word
            if (w[1].text == "request")
                action = AdAction::Request;
            else if (w[1].text == "show")
                action = AdAction::Show;
            else
                usage("expect ad request|show interstitial|banner|rewarded COUNT");
            AdKind adKind = AdKind::Interstitial;
            if (w[2].text == "interstitial")
                adKind = AdKind::Interstitial;
            else if (w[2].text == "banner")
                adKind = AdKind::Banner;
            else if (w[2].text == "rewarded")
                adKind = AdKind::Rewarded;
            else
                usage("expect ad request|show interstitial|banner|rewarded COUNT");
            // The number has to be equal, not merely reached: `expect ad show banner 2` fails when
            // three were shown, and a count of 0 states that there were none since the mark.
            int want = Count(w[3]);
            int is = AdNetwork::Get().Count(adKind, action, markRecord_);
            if (is != want)
                return fail("expected " + std::to_string(want) + " " + w[2].text + " " + w[1].text +
                            "(s) since the last mark, found " + std::to_string(is));
        } else if (kind == "file") {
            if (w.size() != 2) usage("expect file NAME");
            // Has to come before the join below: appending an absolute path with operator/
            // replaces the left side, and ".." would climb out of dataDir_.
            if (!SafeDataName(w[1].text))
                usage("expect file NAME: a name inside the data directory");
            std::error_code ec;
            // The error_code overload does not throw, so a path that cannot be examined is
            // reported as a missing file. A directory of that name satisfies the check too.
            if (!std::filesystem::exists(std::filesystem::path(dataDir_) / w[1].text, ec))
                return fail("expected the file " + w[1].text +
                            " in the data directory; there is none");
        } else if (Check world; EvaluateWorld(w, &world)) {
            // EvaluateWorld knew the kind. It writes to `world` only on failure, so an untouched
            // Check still says ok.
            return world;
        } else {
            // Neither function knew the kind.
            usage(
                "expect KIND ...; one of text, active, self, static, field, store, timescale, "
                "scene, log, nolog, event, noevent, url, nourl, ad, file, position, rotation, "
                "clip, "
                "anim, result, sound");
        }
    }
    // Each branch returns early on a mismatch, so arriving here means the expectation held; a
    // default Check has ok set to true.
    return Check{};
}

// Chooses by word count and second word. The fixed words store, log and events are tested before
// the general two-word case, so they are never looked up as object paths; `print static` without a
// field is.
void Driver::Print(const Words& w) {
    if (w.size() == 3 && w[1].text == "static") {
        FieldRef f = ResolveStatic("StaticVariables", w[2].text);
        std::cout << ReadField(f).dump() << std::endl;
    } else if (w.size() == 2 && w[1].text == "store") {
        // Starting from an explicit object makes an empty store print {} where a default json
        // would print null. The log and event lists start as arrays for the same reason.
        json j = json::object();
        for (auto& [k, v] : PersistentStore::Main().All())
            j[k] = v;
        std::cout << j.dump(2) << std::endl;
    } else if (w.size() == 2 && w[1].text == "log") {
        // Covers the same lines that `expect log` searches, so this shows what such an expectation
        // has to choose from.
        json j = json::array();
        for (const auto& line : Log::Lines())
            if (line.seq >= markLog_)
                j.push_back({{"level", Log::LevelName(line.level)}, {"text", line.text}});
        std::cout << j.dump(2) << std::endl;
    } else if (w.size() == 2 && w[1].text == "events") {
        json j = json::array();
        for (const auto& e : AnalyticsClient::Get().Accepted()) {
            if (e.seq < markRecord_) continue;
            json ej = {{"name", e.name}};
            // The parameter's name becomes the key, next to "name". An event without a parameter
            // prints its name alone.
            if (!e.parameter.empty()) ej[e.parameter] = e.value;
            j.push_back(ej);
        }
        std::cout << j.dump(2) << std::endl;
    } else if (w.size() == 2) {
        std::cout << ObjectJson(Path(w[1].text)).dump(2) << std::endl;
    } else {
        throw ScriptError(
            "usage: print PATH | print static FIELD | print store | print log | print events");
    }
}

// With a path, prints that object's outline as the top-level value. Without one, wraps the
// outlines of all root objects in an object that also names the active scene.
void Driver::Tree(const Words& w) {
    if (w.size() > 2) throw ScriptError("usage: tree [PATH]");
    json j;
    if (w.size() == 2) {
        j = TreeJson(Path(w[1].text), 0);
    } else {
        Engine& engine = Engine::Get();
        j = json::object();
        j["scene"] = engine.ActiveSceneName();
        json roots = json::array();
        // Roots of the persistent scene follow those of the active one in the same list, with
        // nothing to tell them apart. Either scene may be null and is then skipped.
        for (Scene* s : {engine.ActiveScene(), engine.PersistentScene()})
            if (s)
                for (auto& r : s->Roots())
                    roots.push_back(TreeJson(r.get(), 0));
        j["objects"] = roots;
    }
    std::cout << j.dump(2) << std::endl;
}

}  // namespace bh
