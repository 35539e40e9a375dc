/*
 * Runs a text script against the live game and turns the outcome into an exit status. Run splits
 * the whole script first, then hands it line by line to Execute, which checks the arguments and
 * dispatches on the first word. Commands act through DriveUi, object paths, class fields and
 * operations, and the platform's override calls; frames, wait, until, load and drag advance the
 * game through Frame. Failures travel as exceptions of separate types, which Run maps to a message
 * with the script's name and line. The frame time, the last call's result and the marks carry over
 * from line to line.
 */
#include "app/driver.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "app/drive_ui.h"
#include "platform/ads/ad_network.h"
#include "platform/backend/backend.h"
#include "platform/input/gamepad.h"
#include "platform/input/input.h"
#include "platform/net/analytics_client.h"
#include "platform/net/network.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_time.h"
#include "platform/scene/registry.h"
#include "platform/storage/json_text.h"
#include "platform/storage/persistent_store.h"
#include "platform/system/app_focus.h"
#include "platform/system/device.h"
#include "platform/system/installed_apps.h"
#include "platform/system/log.h"
#include "platform/system/records.h"
#include "services/gated_action.h"

namespace bh {
namespace {

using nlohmann::json;

// Values in a script are small: a colour, a list of names, an entry of a few members.
constexpr int kMaxValueDepth = 64;

// A word nested beyond any value a script needs is a mistake in the script, not a bare word.
void RefuseDeepValue(const ScriptWord& w) {
    if (JsonText::NestsDeeper(w.text, kMaxValueDepth))
        throw ScriptError("the value nests arrays and objects deeper than " +
                          std::to_string(kMaxValueDepth) + " levels");
}

// Dumping the text as JSON adds the quotes and escapes line breaks, so the message stays on one
// line.
std::string Quote(const std::string& s) {
    return json(s).dump();
}

}  // namespace

Driver::Driver(std::string scriptName, std::string dataDir, double frameSeconds)
    : scriptName_(std::move(scriptName)), dataDir_(std::move(dataDir)), dt_(frameSeconds) {}

// The first failing line ends the run and decides the status; the lines after it are not executed.
// A script that cannot be split fails before its first command has touched the game.
int Driver::Run(const std::string& scriptText) {
    std::vector<ScriptLine> lines;
    std::string error;
    if (!ScriptLexer::Split(scriptText, &lines, &error)) {
        std::cerr << scriptName_ << ": " << error << "\n";
        return kScriptError;
    }
    for (const auto& line : lines) {
        line_ = line.number;
        try {
            Execute(line.words);
            // Frame makes the same check, but commands such as call or set can cause a fatal error
            // without running a frame, and this catches it on the line that caused it.
            if (!Engine::Get().FatalError().empty()) throw GameFailed(Engine::Get().FatalError());
        } catch (const ExpectationFailed& e) {
            std::cerr << scriptName_ << ":" << line_ << ": " << e.what() << "\n";
            return kExpectationFailed;
        } catch (const ScriptError& e) {
            std::cerr << scriptName_ << ":" << line_ << ": script error: " << e.what() << "\n";
            return kScriptError;
        } catch (const FieldError& e) {
            // A FieldError counts as a mistake in the script, so it shares the status of
            // ScriptError.
            std::cerr << scriptName_ << ":" << line_ << ": script error: " << e.what() << "\n";
            return kScriptError;
        } catch (const GameFailed& e) {
            std::cerr << scriptName_ << ":" << line_ << ": the game failed: " << e.what() << "\n";
            return kGameFailed;
        } catch (const std::exception& e) {
            // Script mistakes and failed expectations have their own types above, so whatever else
            // is thrown is put down to the game.
            std::cerr << scriptName_ << ":" << line_ << ": the game failed: " << e.what() << "\n";
            return kGameFailed;
        }
    }
    return kOk;
}

// One step of the game by dt_ seconds. A runner, when set, takes the place of the engine's own
// RunFrame and gets the same time step.
void Driver::Frame() {
    if (runner_)
        runner_(dt_);
    else
        Engine::Get().RunFrame(dt_);
    // Checked after each frame, so a command that runs many frames stops at the one that failed.
    if (!Engine::Get().FatalError().empty()) throw GameFailed(Engine::Get().FatalError());
}

void Driver::Frames(int n) {
    for (int i = 0; i < n; ++i)
        Frame();
}

// The counts include the command word itself, so "frames N" needs exactly 2. Call it before
// indexing into w, since the commands read w[1] and beyond without a check of their own.
void Driver::Need(const Words& w, std::size_t min, std::size_t max, const char* usage) {
    if (w.size() < min || w.size() > max) throw ScriptError(std::string("usage: ") + usage);
}

// The quotes decide the type: a bare 5 becomes a number and a bare true a boolean, while a quoted
// "5" stays text. The parser is told not to throw, so a bare word that is not JSON comes back as
// discarded and is taken as a string.
json Driver::Value(const ScriptWord& w) {
    if (w.quoted) return w.text;
    RefuseDeepValue(w);
    json v = json::parse(w.text, nullptr, false);
    if (v.is_discarded()) return w.text;  // a bare word: an enumeration value's name
    return v;
}

// A quoted word is refused even when it holds digits, in line with Value, where quotes mean text.
double Driver::Number(const ScriptWord& w) {
    if (!w.quoted) RefuseDeepValue(w);
    json v = json::parse(w.text, nullptr, false);
    if (w.quoted || v.is_discarded() || !v.is_number())
        throw ScriptError("expected a number, found " + Quote(w.text));
    double d = v.get<double>();
    if (!std::isfinite(d)) throw ScriptError("expected a finite number, found " + w.text);
    return d;
}

// Goes by the value and not the spelling, so 3.0 and 1e3 pass as 3 and 1000 while 2.5 and -1 are
// refused. The upper limit fits an int, which keeps the conversion below defined.
int Driver::Count(const ScriptWord& w) {
    double d = Number(w);
    if (d < 0 || d != std::floor(d) || d > 1e9)
        throw ScriptError("expected a whole number of at least 0, found " + w.text);
    return int(d);
}

// Callers get an object or an exception, so they use the result without a null check.
SceneObject* Driver::Path(const std::string& path) {
    std::string error;
    SceneObject* o = paths_.ResolveObject(path, &error);
    if (!o) throw ScriptError("the path " + path + " finds nothing (" + error + ")");
    return o;
}

const ClassInfo& Driver::Class(const std::string& name) {
    const ClassInfo* info = Registry::Find(name);
    if (!info) throw ScriptError("no class named " + name);
    return *info;
}

Component* Driver::Behaviour(SceneObject* o, const std::string& className) {
    // Looked up only for its exception: a misspelt class is reported as unknown instead of as
    // absent from this object.
    Class(className);
    Component* c = DrivePaths::OnObject(o, className);
    if (!c) throw ScriptError(o->Path() + " has no " + className);
    return c;
}

// Resolves the class, the field and an optional [index], but no component. ResolveField builds on
// it for instance fields too, so a field that is not static is accepted here.
Driver::FieldRef Driver::ResolveStatic(const std::string& className, const std::string& fieldSpec) {
    FieldRef f;
    f.info = &Class(className);
    std::string name = fieldSpec;
    if (auto bracket = name.find('['); bracket != std::string::npos) {
        if (name.back() != ']') throw ScriptError("bad index in " + fieldSpec);
        try {
            // The length leaves out the name and both brackets: in slots[12] the size is 9 and the
            // bracket is at 5, so 9 - 5 - 2 = 2 characters, "12", are read.
            f.index = std::stoi(name.substr(bracket + 1, name.size() - bracket - 2));
        } catch (const std::exception&) {
            throw ScriptError("bad index in " + fieldSpec);
        }
        if (f.index < 0) throw ScriptError("bad index in " + fieldSpec);
        name = name.substr(0, bracket);
    }
    f.field = f.info->FindField(name);
    if (!f.field) throw ScriptError(className + " has no field " + name);
    return f;
}

// The component is looked up on this very object, and only when the field is not static, so a
// static field can be named through an object that lacks the class.
Driver::FieldRef Driver::ResolveField(SceneObject* o, const std::string& classDotField) {
    auto dot = classDotField.find('.');
    if (dot == std::string::npos) throw ScriptError("expected Class.field, found " + classDotField);
    FieldRef f = ResolveStatic(classDotField.substr(0, dot), classDotField.substr(dot + 1));
    if (!f.field->isStatic) f.on = Behaviour(o, f.info->name);
    return f;
}

// A negative index stands for the whole field. With an index the field must be an array that
// already has that element: index 2 of a two-element list is an error.
json Driver::ReadField(const FieldRef& f) {
    json value = f.field->get(f.on);
    if (f.index < 0) return value;
    if (!value.is_array() || f.index >= int(value.size()))
        throw ScriptError(f.info->name + "." + f.field->name + " has no element " +
                          std::to_string(f.index));
    return value[std::size_t(f.index)];
}

// An element is written by reading the whole list, replacing one entry and setting the list again:
// [1,2,3] with index 1 and value 9 is set as [1,9,3]. A list cannot grow this way, because the
// index must already exist. The path resolver goes along for values that name objects.
void Driver::WriteField(const FieldRef& f, const json& value) {
    if (f.index < 0) {
        f.field->set(f.on, value, &paths_);
        return;
    }
    json list = f.field->get(f.on);
    if (!list.is_array() || f.index >= int(list.size()))
        throw ScriptError(f.info->name + "." + f.field->name + " has no element " +
                          std::to_string(f.index));
    list[std::size_t(f.index)] = value;
    f.field->set(f.on, list, &paths_);
}

// Compares a value from the script with one from the game, by rules that depend on their types
// and, when f is given, on the field. The order matters: the enumeration and object rules must
// come before the plain equality at the end, which would find a name and a number, or a path and a
// reference, unequal.
bool Driver::Matches(const json& expected, const json& actual, const FieldRef* f) {
    // The tolerance absorbs float rounding: 0.5 matches 0.50005 but not 0.501.
    if (expected.is_number() && actual.is_number())
        return std::abs(expected.get<double>() - actual.get<double>()) <= 1e-4;
    if (f && f->field->EnumType() && expected.is_string() != actual.is_string()) {
        // An enumeration compares by name or number.
        for (auto& [name, value] : f->field->EnumType()->values) {
            if (expected.is_string() && expected == name)
                return actual.is_number() && actual.get<int>() == value;
            if (actual.is_string() && actual == name)
                return expected.is_number() && expected.get<int>() == value;
        }
        // The name is not one of the enumeration's values, so nothing can match it.
        return false;
    }
    // For a field that refers to objects, the expected text is a path and null means that it
    // refers to nothing. The objects themselves are compared, so two different paths to one object
    // are equal. A path that finds nothing throws a ScriptError from Path instead of counting as a
    // mismatch.
    if (f && f->field->target && (expected.is_string() || expected.is_null())) {
        SceneObject* want = nullptr;
        if (expected.is_string()) want = Path(expected.get<std::string>());
        return f->field->target(f->on, f->index < 0 ? 0 : f->index) == want;
    }
    // Null also stands for an empty string.
    if (expected.is_null() && actual.is_string()) return actual.get<std::string>().empty();
    // Elements are compared in order and without the field, so number tolerance still applies
    // inside a list, but enumeration names and object paths are not translated there.
    if (expected.is_array() && actual.is_array()) {
        if (expected.size() != actual.size()) return false;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!Matches(expected[i], actual[i], nullptr)) return false;
        return true;
    }
    return expected == actual;
}

// Relies on each line having at least one word. Arguments are checked here or in the command's own
// method, and a bad one throws.
void Driver::Execute(const Words& w) {
    const std::string& cmd = w[0].text;
    if (cmd == "frames") {
        Need(w, 2, 2, "frames N");
        Frames(Count(w[1]));
    } else if (cmd == "wait") {
        Need(w, 2, 2, "wait SECONDS");
        double s = Number(w[1]);
        if (s < 0) throw ScriptError("wait needs a time of at least 0");
        // As for `frames`: a count of frames that fits an int, so the conversion is defined.
        if (s / dt_ > 1e9) throw ScriptError("wait needs at most 1e9 frames, found " + w[1].text);
        // Rounds up to whole frames, so 2.5 frames' worth of time runs 3. The small subtraction
        // keeps a division that came out as 3.0000000001 from adding a fourth frame, and a wait of
        // 0 runs none.
        Frames(int(std::ceil(s / dt_ - 1e-9)));
    } else if (cmd == "until") {
        if (w.size() < 2) throw ScriptError("usage: until EXPECTATION [max SECONDS]");
        double limit = 30.0;
        Words check = w;
        // Only a bare max in the next to last place sets the limit; a quoted one stays part of the
        // expectation. The size test makes sure that at least one word of expectation is left once
        // the pair is cut off.
        if (check.size() >= 4 && check[check.size() - 2].text == "max" &&
            !check[check.size() - 2].quoted) {
            limit = Number(check.back());
            check.resize(check.size() - 2);
        }
        // Unscaled time is used so that the timescale command can neither stretch the limit nor
        // keep it from running out.
        double start = Time::UnscaledTime();
        // Judged once before any frame, so an expectation that already holds passes without
        // advancing the game, even with max 0.
        Check result = Evaluate(check, 1);
        while (!result.ok) {
            if (Time::UnscaledTime() - start >= limit - 1e-9)
                throw ExpectationFailed(result.message + " (still after " + std::to_string(limit) +
                                        " s)");
            Frame();
            result = Evaluate(check, 1);
        }
    } else if (cmd == "dt") {
        Need(w, 2, 2, "dt SECONDS");
        double d = Number(w[1]);
        // Zero must be refused because wait and drag divide by dt_. The new step holds for the
        // lines that follow.
        if (d <= 0 || d > 10) throw ScriptError("dt must be more than 0 and at most 10 seconds");
        dt_ = d;
    } else if (cmd == "load") {
        Load(w);
    } else if (cmd == "press") {
        Need(w, 2, 2, "press Class.Operation");
        Press(w[1].text);
    } else if (cmd == "tap") {
        Need(w, 2, 2, "tap PATH");
        Tap(w[1].text);
    } else if (cmd == "pointer") {
        Need(w, 4, 5, "pointer down|move|up X Y [ID]");
        glm::vec2 p(float(Number(w[2])), float(Number(w[3])));
        // Pointer 0 is also the one that press, tap and drag use; give another ID for a second
        // finger.
        int id = w.size() == 5 ? Count(w[4]) : 0;
        if (w[1].text == "down")
            DriveUi::Down(p, id);
        else if (w[1].text == "move")
            DriveUi::Move(p, id);
        else if (w[1].text == "up")
            DriveUi::Up(p, id);
        else
            throw ScriptError("usage: pointer down|move|up X Y [ID]");
    } else if (cmd == "drag") {
        Drag(w);
    } else if (cmd == "call") {
        Call(w);
    } else if (cmd == "teleport") {
        Teleport(w);
    } else if (cmd == "axis") {
        Need(w, 3, 3, "axis NAME VALUE");
        Input::SetAxis(w[1].text, float(Number(w[2])));
    } else if (cmd == "key") {
        Need(w, 3, 3, "key NAME down|up");
        // Checked first because the comparison below would take any other word as up.
        if (w[2].text != "down" && w[2].text != "up") throw ScriptError("usage: key NAME down|up");
        Input::SetKey(w[1].text, w[2].text == "down");
    } else if (cmd == "pad") {
        Pad(w);
    } else if (cmd == "wheel") {
        Need(w, 4, 4, "wheel X Y NOTCHES");
        glm::vec2 p(float(Number(w[1])), float(Number(w[2])));
        double notches = Number(w[3]);
        if (std::abs(notches) > 1e6) throw ScriptError("wheel takes at most 1e6 notches");
        DriveUi::Wheel(p, float(notches));
    } else if (cmd == "focus") {
        Need(w, 2, 2, "focus lost|gained");
        if (w[1].text != "lost" && w[1].text != "gained")
            throw ScriptError("usage: focus lost|gained");
        AppFocus::Report(w[1].text == "gained");
    } else if (cmd == "mouse") {
        Need(w, 2, 2, "mouse right");
        if (w[1].text != "right") throw ScriptError("usage: mouse right");
        Input::QueueMouseClick(1);
    } else if (cmd == "set") {
        SetField(w);
    } else if (cmd == "static") {
        Need(w, 3, 3, "static FIELD VALUE");
        WriteField(ResolveStatic("StaticVariables", w[1].text), Value(w[2]));
    } else if (cmd == "timescale") {
        Need(w, 2, 2, "timescale VALUE");
        double s = Number(w[1]);
        if (s < 0) throw ScriptError("the time scale must be at least 0");
        Time::SetScale(float(s));
    } else if (cmd == "store") {
        Store(w);
    } else if (cmd == "net") {
        Net(w);
    } else if (cmd == "ads") {
        Ads(w);
    } else if (cmd == "apps") {
        if (w.size() < 2 || w[1].text != "installed")
            throw ScriptError("usage: apps installed [ID ...]");
        // Naming no IDs is allowed and overrides the installed apps with an empty list.
        std::vector<std::string> ids;
        for (std::size_t i = 2; i < w.size(); ++i)
            ids.push_back(w[i].text);
        InstalledApps::Override(std::move(ids));
    } else if (cmd == "screen") {
        Need(w, 4, 4, "screen W H DPI");
        int width = Count(w[1]), height = Count(w[2]);
        double dpi = Number(w[3]);
        // Count lets 0 through, so the size needs its own lower limit here.
        if (width < 1 || height < 1 || dpi <= 0)
            throw ScriptError("screen needs a positive size and density");
        Device::SetScreen(width, height, float(dpi));
    } else if (cmd == "screenshot") {
        Screenshot(w);
    } else if (cmd == "mark") {
        Need(w, 1, 1, "mark");
        markLog_ = Log::NextSeq();
        markRecord_ = CurrentRecordSeq();
    } else if (cmd == "print") {
        Print(w);
    } else if (cmd == "tree") {
        Tree(w);
    } else if (cmd == "expect") {
        if (w.size() < 2) throw ScriptError("usage: expect KIND ...");
        // Judges the present state once, without running a frame; until is the command that waits.
        Check result = Evaluate(w, 1);
        if (!result.ok) throw ExpectationFailed(result.message);
    } else {
        throw ScriptError("unknown command " + Quote(cmd));
    }
}

// Returns only once the load has taken effect, so the next line already works on the new scene.
void Driver::Load(const Words& w) {
    Need(w, 2, 2, "load SCENE | load #N");
    Engine& engine = Engine::Get();
    const std::string& target = w[1].text;
    std::string name = target;
    // Only a bare #N is a build position, counted from 0; a quoted "#2" is looked up as a scene
    // name.
    if (!w[1].quoted && !target.empty() && target[0] == '#') {
        int index = Count(ScriptWord{target.substr(1), false});
        if (index >= int(Engine::BuildList().size()))
            throw ScriptError("no scene at build position " + std::to_string(index));
        name = Engine::BuildList()[std::size_t(index)];
    }
    if (engine.FindScenePath(name).empty()) throw ScriptError("no scene named " + Quote(name));
    // Read before the request, so that the loop below sees the count change whenever the load
    // happens.
    std::uint64_t loads = engine.LoadCount();
    engine.RequestLoad(name);
    for (int guard = 0; engine.LoadCount() == loads; ++guard) {
        // Bounds the wait so that a load which never happens ends the script instead of hanging
        // it.
        if (guard > 10000) throw ScriptError("the load of " + name + " never took effect");
        Frame();
    }
}

// Finds the widget by the operation it triggers and touches it the way a player would, instead of
// invoking the operation. Exactly one widget must qualify, and it must be reachable at its centre;
// otherwise the script stops with the reason.
void Driver::Press(const std::string& call) {
    if (call.find('.') == std::string::npos) throw ScriptError("usage: press Class.Operation");
    std::vector<SceneObject*> widgets = DriveUi::WidgetsBoundTo(call);
    // A widget behind the parental gate counts as bound to the call its gate holds back.
    for (SceneObject* gated : DriveUi::WidgetsBoundTo("GatedAction.Request"))
        if (const GatedAction* action = gated->Get<GatedAction>())
            for (const EventBinding& held : action->onPassed)
                if (held.call == call &&
                    std::find(widgets.begin(), widgets.end(), gated) == widgets.end())
                    widgets.push_back(gated);
    if (widgets.empty()) throw ScriptError("no active, interactable widget is bound to " + call);
    if (widgets.size() > 1) {
        std::string list;
        for (auto* o : widgets)
            list += " " + o->Path();
        throw ScriptError("several widgets are bound to " + call + ":" + list);
    }
    glm::vec2 centre = DriveUi::Centre(widgets[0]);
    bool nothing = false;
    // A null cover alone does not prove that the widget is reached, so the flag is tested as well
    // before the touch.
    if (const SceneObject* cover = DriveUi::CoveredBy(widgets[0], centre, &nothing))
        throw ScriptError(widgets[0]->Path() + " is covered by " + cover->Path());
    if (nothing) throw ScriptError(widgets[0]->Path() + " takes no touch at its centre");
    DriveUi::Down(centre, 0);
    DriveUi::Up(centre, 0);
}

// Unlike Press it does not check for a cover, so the touch goes to whatever the UI finds at the
// widget's centre. No frame runs between down and up.
void Driver::Tap(const std::string& path) {
    SceneObject* o = Path(path);
    if (!DriveUi::IsWidget(o)) throw ScriptError(path + " is not a widget on a canvas");
    glm::vec2 centre = DriveUi::Centre(o);
    DriveUi::Down(centre, 0);
    DriveUi::Up(centre, 0);
}

void Driver::Drag(const Words& w) {
    Need(w, 5, 5, "drag PATH DX DY SECONDS");
    SceneObject* o = Path(w[1].text);
    if (!DriveUi::IsWidget(o)) throw ScriptError(w[1].text + " is not a widget on a canvas");
    glm::vec2 delta(float(Number(w[2])), float(Number(w[3])));
    double seconds = Number(w[4]);
    if (seconds < 0) throw ScriptError("a drag needs a time of at least 0");
    if (seconds / dt_ > 1e9)
        throw ScriptError("a drag needs at most 1e9 frames, found " + w[4].text);
    // At least one step, so a drag of 0 seconds still moves the pointer and runs a frame before
    // the release.
    int steps = std::max(1, int(std::ceil(seconds / dt_ - 1e-9)));
    glm::vec2 start = DriveUi::Centre(o);
    DriveUi::Down(start, 0);
    // Moves in equal parts with a frame after each: 0.1 seconds at a step of 0.05 gives two moves,
    // to half the distance and then to all of it. Each point is reckoned from the start, so
    // rounding does not build up.
    for (int i = 1; i <= steps; ++i) {
        DriveUi::Move(start + delta * (float(i) / float(steps)), 0);
        Frame();
    }
    // No frame follows the release; a script that needs its effects to play out must run frames
    // itself.
    DriveUi::Up(start + delta, 0);
}

void Driver::Call(const Words& w) {
    if (w.size() < 2) throw ScriptError("usage: call [PATH] Class.Operation [VALUE ...]");
    std::size_t at = 1;
    SceneObject* o = nullptr;
    char first = w[1].text.empty() ? '\0' : w[1].text[0];
    // A bare first word with a path's leading character selects the object, and the operation then
    // moves to the second word. Class names do not start with these characters, so the two forms
    // cannot be confused.
    if (!w[1].quoted && (first == '/' || first == '#' || first == '$' || first == '@')) {
        o = Path(w[1].text);
        at = 2;
    }
    if (at >= w.size()) throw ScriptError("usage: call [PATH] Class.Operation [VALUE ...]");
    const std::string& desc = w[at].text;
    auto dot = desc.find('.');
    if (dot == std::string::npos) throw ScriptError("expected Class.Operation, found " + desc);
    const ClassInfo& info = Class(desc.substr(0, dot));
    const OperationInfo* op = info.FindOperation(desc.substr(dot + 1));
    if (!op) throw ScriptError(info.name + " has no operation " + desc.substr(dot + 1));
    std::vector<json> args;
    for (std::size_t i = at + 1; i < w.size(); ++i)
        args.push_back(Value(w[i]));
    Component* target = nullptr;
    if (!op->isStatic) {
        // Without a path the first component of the class in scene order is used, whether its
        // object is active or not. Static operations skip this and get a null target.
        target = o ? Behaviour(o, info.name) : DrivePaths::FirstOfClass(info.name);
        if (!target) throw ScriptError("no " + info.name + " in the loaded scenes");
    }
    lastResult_ = nullptr;  // a failed call leaves no result behind
    try {
        lastResult_ = op->invoke(target, args, &paths_);
    } catch (const FieldError& e) {
        // Rethrown to put the operation's name in front of the reason.
        throw ScriptError(desc + ": " + e.what());
    } catch (const NullReference& e) {
        // A null reference inside the operation is logged as an error and the script goes on, with
        // null as the result of the call.
        Log::Error(desc + " failed: " + e.what());
    }
    hasResult_ = true;
}

void Driver::Teleport(const Words& w) {
    if (w.size() != 3 && w.size() != 5)
        throw ScriptError("usage: teleport PATH TARGET | teleport PATH X Y Z");
    SceneObject* o = Path(w[1].text);
    // Three words copy the position of another object, five give coordinates. Only the position is
    // set; nothing else is taken from the target.
    glm::vec3 to = w.size() == 3
                       ? Path(w[2].text)->Position()
                       : glm::vec3(float(Number(w[2])), float(Number(w[3])), float(Number(w[4])));
    o->SetPosition(to);
}

void Driver::SetField(const Words& w) {
    Need(w, 4, 4, "set PATH Class.field VALUE");
    FieldRef f = ResolveField(Path(w[1].text), w[2].text);
    WriteField(f, Value(w[3]));
}

void Driver::Store(const Words& w) {
    PersistentStore& store = PersistentStore::Main();
    if (w.size() == 4 && w[1].text == "set") {
        double v = Number(w[3]);
        // Tested while still a double, because converting one outside the int range is undefined.
        // Fractions are refused, not rounded.
        if (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0)
            throw ScriptError("store values are 32-bit whole numbers, found " + w[3].text);
        store.SetInt(w[2].text, int(v));
    } else if (w.size() == 3 && w[1].text == "delete") {
        store.DeleteKey(w[2].text);
    } else if (w.size() == 2 && w[1].text == "clear") {
        store.DeleteAll();
    } else {
        throw ScriptError("usage: store set KEY VALUE | store delete KEY | store clear");
    }
}

void Driver::Net(const Words& w) {
    if (w.size() == 2 && w[1].text == "none")
        Network::OverrideReachability(Reachability::NotReachable);
    else if (w.size() == 2 && w[1].text == "carrier")
        Network::OverrideReachability(Reachability::ReachableViaCarrierDataNetwork);
    else if (w.size() == 2 && w[1].text == "lan")
        Network::OverrideReachability(Reachability::ReachableViaLocalAreaNetwork);
    else if (w.size() == 4 && w[1].text == "map")
        Network::AddAddressMap(w[2].text, w[3].text);
    else
        throw ScriptError("usage: net none|carrier|lan | net map FROM TO");
}

void Driver::Ads(const Words& w) {
    AdNetwork& ads = AdNetwork::Get();
    if (w.size() == 3 && w[1].text == "fill" && (w[2].text == "on" || w[2].text == "off")) {
        ads.fill = w[2].text == "on";
    } else if (w.size() == 3 && w[1].text == "latency") {
        double s = Number(w[2]);
        if (s < 0) throw ScriptError("ad latency must be at least 0");
        ads.latency = float(s);
    } else if (w.size() == 2 && w[1].text == "close") {
        // The hook may be unset or may report that it had nothing to close. Both count as a failed
        // expectation and not a script error, since the command itself is well formed.
        if (!ads.closeShowing || !ads.closeShowing())
            throw ExpectationFailed("no full-screen ad is showing");
    } else if (w.size() == 2 && w[1].text == "reward") {
        if (!ads.rewardShowing || !ads.rewardShowing())
            throw ExpectationFailed("no rewarded video is showing");
    } else {
        throw ScriptError("usage: ads fill on|off | ads latency SECONDS | ads close | ads reward");
    }
}

void Driver::Screenshot(const Words& w) {
    Need(w, 2, 3, "screenshot FILE [SCALE]");
    int scale = w.size() == 3 ? Count(w[2]) : 1;
    if (scale < 1 || scale > 8) throw ScriptError("the screenshot scale is 1 to 8");
    std::string error;
    // Headless mode has no picture to capture, so this is reported as a mistake in how the script
    // is run, while a capture that fails later counts as a failure of the game.
    if (!Backend::Current().HasScreen())
        throw ScriptError("screenshot needs window mode (run without --headless)");
    // The driver's file names are as given (relative to the working folder), not in the data dir.
    std::string path = w[1].text;
    if (path.empty() || path[0] != '/') path = std::filesystem::absolute(path).string();
    if (!Device::CaptureScreenshot(path, scale, &error))
        throw GameFailed("screenshot failed: " + error);
}

// A game controller: headless it acts at once; in a window it goes through a virtual controller
// and its events, so a frame must run before the game sees it.
void Driver::Pad(const Words& w) {
    const char* usage =
        "usage: pad connect|disconnect | pad button NAME down|up | pad axis NAME VALUE";
    if (w.size() == 2 && (w[1].text == "connect" || w[1].text == "disconnect")) {
        Gamepad::Get().InjectPlug(w[1].text == "connect");
    } else if (w.size() == 4 && w[1].text == "button") {
        Gamepad::Button button;
        if (!Gamepad::ButtonNamed(w[2].text, &button))
            throw ScriptError("no gamepad button " + w[2].text +
                              " (a, b, x, y, back, start, leftshoulder, rightshoulder, dpup, "
                              "dpdown, dpleft, dpright)");
        // Any word other than down or up must stop here, or it would be injected as a release.
        if (w[3].text != "down" && w[3].text != "up") throw ScriptError(usage);
        Gamepad::Get().InjectButton(button, w[3].text == "down");
    } else if (w.size() == 4 && w[1].text == "axis") {
        Gamepad::Axis axis;
        if (!Gamepad::AxisNamed(w[2].text, &axis))
            throw ScriptError("no gamepad axis " + w[2].text +
                              " (leftx, lefty, rightx, righty, lefttrigger, righttrigger)");
        const double value = Number(w[3]);
        // Values outside the range are refused and not clamped, so a slip in the script shows up
        // at once.
        if (!(value >= -1.0 && value <= 1.0)) throw ScriptError("a gamepad axis goes from -1 to 1");
        Gamepad::Get().InjectAxis(axis, float(value));
    } else {
        throw ScriptError(usage);
    }
}

}  // namespace bh
