// Scene data: object trees, references by path, templates with overrides, and exact errors.
#include <filesystem>
#include <fstream>

#include "engine_fixture.h"
#include "platform/animation/animation.h"
#include "platform/scene/assets.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"

namespace bh::test {
namespace {

// Writes small JSON scenes and templates into a temporary directory, loads them through
// SceneLoader and checks either the built object tree or the error text. LoaderProbe is the
// component the data fills: its Bind names the fields that JSON keys may set, and Mood gives it an
// enum to parse. The fixture registers both and points Assets at the directory. A test writes its
// template files first and then calls Load, which writes scene.json, drops cached data and returns
// the scene, or null with the error filled in. The table tests run many bad scenes through that
// same path.
enum class Mood { Calm = 0, Busy = 1 };

// Carries fields of many kinds a scene file can hold: numbers, text, a flag, an enum, a list, and
// references to objects and to another component. The defaults differ from the values the first
// test loads, so a field the loader skipped shows up there: count would stay 0 instead of 7.
class LoaderProbe : public Behaviour {
  public:
    int count = 0;
    float speed = 1.0f;
    std::string label;
    bool flag = false;
    Mood mood = Mood::Calm;
    std::vector<int> table;
    Ref<SceneObject> target;
    std::vector<Ref<SceneObject>> targets;
    Ref<LoaderProbe> peer;
    // Starts at -1, a value no test loads, so an OnCreate that did not run can be told from one
    // that ran while count was still 0.
    int createdWithCount = -1;

    // Takes a snapshot of count at creation. If fields were filled in after this call, count would
    // end as 7 but the snapshot would hold 0.
    void OnCreate() override { createdWithCount = count; }
    // The strings given here are the keys a component may use in JSON and the names that appear in
    // errors. A key that is not bound stops the load: "cnt" gives "LoaderProbe has no field". A
    // new field needs a line here before test data can set it.
    static void Bind(ClassBinder<LoaderProbe>& b) {
        b.Field("count", &LoaderProbe::count)
            .Field("speed", &LoaderProbe::speed)
            .Field("label", &LoaderProbe::label)
            .Field("flag", &LoaderProbe::flag)
            .Field("mood", &LoaderProbe::mood)
            .Field("table", &LoaderProbe::table)
            .Field("target", &LoaderProbe::target)
            .Field("targets", &LoaderProbe::targets)
            .Field("peer", &LoaderProbe::peer);
    }
};

class SceneLoaderTest : public EngineTest {
  protected:
    std::filesystem::path dir;
    void SetUp() override {
        EngineTest::SetUp();
        // Maps the spellings used in JSON to the enum's numbers, so "Busy" loads as 1. The
        // registered name also shows up in the error for a wrong spelling: "Angry" is not a value
        // of Mood.
        Registry::RegisterEnum<Mood>("Mood", {{"Calm", 0}, {"Busy", 1}});
        Registry::Register<LoaderProbe>("LoaderProbe");
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal. The unique result keeps test processes that run at
        // the same time apart.
        char pattern[] = "/tmp/bh-loader-XXXXXX";
        dir = mkdtemp(pattern);
        // Write opens its file with ofstream, which does not create directories, so templates/ has
        // to exist before a test writes a template into it.
        std::filesystem::create_directories(dir / "templates");
        // From here on template names and animations.json are looked up under the temporary
        // directory, so a test sees just the files it wrote itself.
        Assets::SetDir(dir.string());
        SceneLoader::ClearCache();
    }
    void TearDown() override {
        // Two tests write a different templates/Wheel.json. Without dropping the cache, the text
        // parsed for one could be served to the other.
        SceneLoader::ClearCache();
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    // Takes a name relative to the test directory, replaces any file already there and returns the
    // full path, which Load passes on to the loader.
    std::string Write(const std::string& name, const std::string& text) {
        std::filesystem::path p = dir / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // text is therefore on disk before the caller gets the path and loads it.
        std::ofstream(p) << text;
        return p.string();
    }
    // Reuses the name scene.json for each call, so the cache is cleared first; the table tests
    // call this many times in one test. On bad data the result is null and the reason is in error.
    std::unique_ptr<Scene> Load(const std::string& text, std::string* error) {
        SceneLoader::ClearCache();
        return SceneLoader::LoadScene(Write("scene.json", text), "T", -1, error);
    }
};

TEST_F(SceneLoaderTest, BuildsTreeWithFieldsAndReferencesBeforeCreation) {
    // "~/Face" starts at the root of the template instance, so each card's probe finds its own
    // Face child, wherever the instance sits in the scene.
    Write("templates/Card.json",
          R"({"name": "Card", "components": [{"type": "LoaderProbe", "count": 1,
        "target": "~/Face"}], "children": [{"name": "Face"}, {"name": "Back", "active": false}]})");
    std::string error;
    // Root refers to /Other and /Cards, which come later in the list, so references can be
    // resolved only once those objects exist. A leading "/" starts at the scene's roots and "./"
    // at the object itself. "[1]" picks a child by zero-based index and "#LoaderProbe" a component
    // on it, so peer means the probe of the second card.
    auto scene = Load(R"({"objects": [
        {"name": "Root", "tag": "Boss", "position": [1, 2, 3], "components": [
          {"type": "LoaderProbe", "count": 7, "speed": 2.5, "label": "hi", "flag": true, "mood": "Busy",
           "table": [1, 2, 3], "target": "/Other/Leaf", "targets": ["/Other", null, "./Kid"],
           "peer": "/Cards/[1]#LoaderProbe"}],
          "children": [{"name": "Kid"}]},
        {"name": "Other", "children": [{"name": "Leaf"}]},
        {"name": "Cards", "children": [
          {"template": "Card"},
          {"template": "Card", "name": "Second", "components": [{"type": "LoaderProbe", "count": 2}],
           "override": {"Back": {"active": true}}}]}]})",
                      &error);
    ASSERT_TRUE(scene) << error;
    scene->GoLive();
    SceneObject* root = scene->FindRoot("Root");
    auto* probe = root->Get<LoaderProbe>();
    EXPECT_EQ(probe->createdWithCount, 7);  // fields are set before OnCreate
    EXPECT_EQ(root->tag, "Boss");
    EXPECT_FLOAT_EQ(root->LocalPosition().y, 2.0f);
    EXPECT_EQ(probe->mood, Mood::Busy);
    EXPECT_EQ(probe->table, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(probe->target->name, "Leaf");
    // The null in the list keeps its slot as an empty reference. Dropping it would give two
    // entries and move Kid to index 1. The check is an ASSERT because the lines below index into
    // the vector.
    ASSERT_EQ(probe->targets.size(), 3u);
    EXPECT_FALSE(probe->targets[1]);
    EXPECT_EQ(probe->targets[2]->name, "Kid");
    SceneObject* second = scene->FindRoot("Cards")->Child(1);
    EXPECT_EQ(second->name, "Second");
    EXPECT_EQ(probe->peer.get(), second->Get<LoaderProbe>());
    // Second lists a LoaderProbe with count 2, and this changes the template's probe instead of
    // adding another. The count goes from 1 to 2, while target, which the instance does not
    // mention, keeps the template's "~/Face".
    EXPECT_EQ(second->Get<LoaderProbe>()->count, 2);
    EXPECT_EQ(second->Get<LoaderProbe>()->target.get(), second->FindChild("Face"));
    EXPECT_TRUE(second->FindChild("Back")->ActiveSelf());
    // The override belongs to one instance. The first card, built from the same template, must
    // still have its Back inactive, which would fail if the override were written into shared
    // template data.
    EXPECT_FALSE(scene->FindRoot("Cards")->Child(0)->FindChild("Back")->ActiveSelf());
    scene->Shutdown();
}

TEST_F(SceneLoaderTest, BadDataStopsTheLoadNamingFileObjectAndField) {
    // The shortest possible cycle: a template whose root is an instance of itself. The load has to
    // end with an error instead of expanding for ever.
    Write("templates/Loop.json", R"({"template": "Loop"})");
    struct Case {
        const char* scene;
        const char* message;
    } cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "object /A: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "cnt": 1}]}]})",
         "object /A: LoaderProbe has no field \"cnt\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "count": "x"}]}]})",
         "object /A: LoaderProbe.count: expected a whole number, found \"x\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "count": 1.5}]}]})",
         "LoaderProbe.count: expected a whole number, found 1.5"},
        {R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "target": "/Missing"}]}]})",
         "object /A: LoaderProbe.target: the reference \"/Missing\" finds no object"},
        {R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "mood": "Angry"}]}]})",
         "\"Angry\" is not a value of Mood"},
        {R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "table": [1, "two"]}]}]})",
         "LoaderProbe.table: element 1: expected a whole number"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "object /A: unknown key \"colour\""},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         "object /A: transform: expected [x, y, z]"},
        {R"({"objects": [{"template": "Missing"}]})", "template \"Missing\""},
        {R"({"objects": [{"template": "Loop"}]})", "contains itself"},
        {R"({"objects": [{"name": "A", )", "not valid JSON"},
        {R"({"things": []})", "needs an \"objects\" list"},
    };
    // Runs one load per row. The wanted message is a part of the error, so a row may leave out the
    // leading file name. The checks are EXPECTs, so one wrong row does not hide the rows after it.
    for (const auto& c : cases) {
        // Declared inside the loop so that each row starts with an empty text and cannot pass on
        // the message of the row before.
        std::string error;
        EXPECT_FALSE(Load(c.scene, &error)) << c.scene;
        EXPECT_NE(error.find(c.message), std::string::npos)
            << "error: " << error << "\nwanted: " << c.message;
        EXPECT_NE(error.find(".json"), std::string::npos) << error;
    }
}

// Templates that compose: parameters with defaults, repeats, nested overrides, left-out children.
TEST_F(SceneLoaderTest, ParametersAndRepeatsFillATemplatePerInstance) {
    // Shows the two ways to use a parameter. "$n" as the whole value is replaced by the value
    // itself, so count gets a number and table a list. "${n}" inside longer text is inserted as
    // characters, so "Dot${n}" with n = 3 becomes "Dot3". The defaults apply where an instance
    // gives no value.
    Write("templates/Dot.json", R"({"parameters": {"n": 0, "label": "dot", "table": [1]},
        "name": "Dot${n}", "components": [{"type": "LoaderProbe", "count": "$n",
        "label": "${label} ${n} costs $$5 $", "table": "$table"}]})");
    std::string error;
    // A "for" entry is replaced in place by what it makes. A list binds i to its values, here 3
    // and 4; a plain count of 2 binds i to 0 and 1. When "make" is a list, all its objects are
    // made for one i before the next, hence Pair0a, Pair0b, Pair1a, Pair1b.
    auto scene = Load(R"({"objects": [{"name": "Row", "children": [
        {"template": "Dot"},
        {"for": "i", "in": [3, 4], "make": {"template": "Dot", "with": {"n": "$i", "label": "big"}}},
        {"for": "i", "in": 2, "make": [{"name": "Pair${i}a"}, {"name": "Pair${i}b"}]},
        {"template": "Dot", "name": "Last", "with": {"table": [7, 8]}}]}]})",
                      &error);
    ASSERT_TRUE(scene) << error;
    SceneObject* row = scene->FindRoot("Row");
    std::vector<std::string> names;
    for (auto& c : row->Children())
        names.push_back(c->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Dot0", "Dot3", "Dot4", "Pair0a", "Pair0b", "Pair1a",
                                               "Pair1b", "Last"}));
    // Child indices follow the expanded list: 0 is the plain Dot, 1 and 2 are Dot3 and Dot4, 3 to
    // 6 are the pairs and 7 is Last.
    auto* plain = row->Child(0)->Get<LoaderProbe>();
    EXPECT_EQ(plain->count, 0);
    EXPECT_EQ(plain->label, "dot 0 costs $5 $");  // "$$" is a plain "$", so is a lone one
    auto* four = row->Child(2)->Get<LoaderProbe>();
    EXPECT_EQ(four->count, 4);  // a whole parameter keeps its type
    EXPECT_EQ(four->label, "big 4 costs $5 $");
    // The list given in "with" replaces the default [1] as a whole; it is not appended to it. The
    // next line checks that the plain instance still has the default.
    EXPECT_EQ(row->Child(7)->Get<LoaderProbe>()->table, (std::vector<int>{7, 8}));
    EXPECT_EQ(row->Child(0)->Get<LoaderProbe>()->table, (std::vector<int>{1}));
}

TEST_F(SceneLoaderTest, InstancesChangeNestedTemplatesAndLeaveOutChildren) {
    // "../Hub" goes up to the wheel and down to its hub, so the tyre of each wheel depends on the
    // hub beside it. Removing a hub breaks the tyre of that same wheel.
    Write("templates/Wheel.json", R"({"name": "Wheel", "children": [
        {"name": "Tyre", "components": [{"type": "LoaderProbe", "count": 1, "target": "../Hub"}]},
        {"name": "Hub", "components": [{"type": "LoaderProbe", "count": 2}]}]})");
    // Cart nests Wheel twice and already overrides the hub of its Back wheel, which gives the
    // outer instance a second level of changes to lie over. The Flag's target exists nowhere, so
    // Cart can load only where the Flag is removed.
    Write("templates/Cart.json", R"({"name": "Cart", "children": [
        {"template": "Wheel", "name": "Front"},
        {"template": "Wheel", "name": "Back", "override": {"Hub": {"scale": 2}}},
        {"name": "Flag", "components": [{"type": "LoaderProbe", "target": "/Nowhere"}]}]})");
    std::string error;
    // Removing Front/Hub takes away what Front/Tyre's "../Hub" points to, so this load has to
    // fail. The path in the error starts with Red, the instance's own name, and not with the
    // template's name Cart.
    auto scene = Load(R"({"objects": [{"template": "Cart", "name": "Red",
        "override": {"Front/Tyre": {"components": [{"type": "LoaderProbe", "count": 5}]},
                     "Back/Hub": {"children": [{"name": "Cap"}]}},
        "remove": ["Flag", "Front/Hub"],
        "children": [{"name": "Horn"}]}]})",
                      &error);
    // The left-out flag's reference to nothing is never resolved; the tyre's now finds nothing.
    EXPECT_FALSE(scene);
    EXPECT_NE(error.find("object /Red/Front/Tyre: LoaderProbe.target"), std::string::npos) << error;
    // The same scene with Front/Hub left in place. The Flag is still removed, so its bad target
    // must not stop this load.
    scene = Load(R"({"objects": [{"template": "Cart", "name": "Red",
        "override": {"Front/Tyre": {"components": [{"type": "LoaderProbe", "count": 5}]},
                     "Back/Hub": {"children": [{"name": "Cap"}]}},
        "remove": ["Flag"], "children": [{"name": "Horn"}]}]})",
                 &error);
    ASSERT_TRUE(scene) << error;
    SceneObject* red = scene->FindRoot("Red");
    // Front and Back remain from the template's three children once the Flag is gone, and the
    // instance's own Horn is added after them, which makes three with Horn at index 2.
    ASSERT_EQ(red->ChildCount(), 3);
    EXPECT_EQ(red->Child(2)->name, "Horn");
    EXPECT_EQ(red->FindChild("Flag"), nullptr);
    SceneObject* tyre = red->FindChild("Front")->FindChild("Tyre");
    EXPECT_EQ(tyre->Get<LoaderProbe>()->count, 5);
    // The override gave the tyre a new count and no target, so the template's "../Hub" has to
    // survive and resolve inside the Front wheel, not the Back one.
    EXPECT_EQ(tyre->Get<LoaderProbe>()->target.get(), red->FindChild("Front")->FindChild("Hub"));
    SceneObject* backHub = red->FindChild("Back")->FindChild("Hub");
    EXPECT_FLOAT_EQ(backHub->LocalScale().x, 2.0f);  // the inner template's own override holds
    // The outer instance adds Cap to the same hub that Cart scales. Both changes have to be
    // present: the scale of 2 from the inner level and the child from the outer one.
    EXPECT_EQ(backHub->Child(0)->name, "Cap");
    // The count of 5 was aimed at Front/Tyre, so the tyre of the other wheel keeps the template's
    // 1.
    EXPECT_EQ(red->FindChild("Back")->FindChild("Tyre")->Get<LoaderProbe>()->count, 1);
}

// Children left out inside a template move the fields waiting after them: an outer instance
// still changes the component it names, not the one that took its place.
TEST_F(SceneLoaderTest, ChangesAfterALeftOutChildReachTheirOwnComponent) {
    // The counts 1 and 2 mark which component is which, so a change that lands on the wrong one
    // can be seen in the numbers.
    Write("templates/Wheel.json", R"({"name": "Wheel", "children": [
        {"name": "Tyre", "components": [{"type": "LoaderProbe", "count": 1}]},
        {"name": "Hub", "components": [{"type": "LoaderProbe", "count": 2}]}]})");
    // With Tyre removed, Front's Hub moves up to be its first child, and everything after it in
    // the tree moves up by one as well. Back keeps both children, so its Hub lies behind the
    // shift.
    Write("templates/Trike.json", R"({"name": "Trike", "children": [
        {"template": "Wheel", "name": "Front", "remove": ["Tyre"]},
        {"template": "Wheel", "name": "Back"}]})");
    std::string error;
    auto scene = Load(R"({"objects": [{"template": "Trike", "name": "Blue", "override": {
        "Front/Hub": {"components": [{"type": "LoaderProbe", "count": 9}]},
        "Back/Hub": {"components": [{"type": "LoaderProbe", "count": 8}]}}}]})",
                      &error);
    ASSERT_TRUE(scene) << error;
    SceneObject* blue = scene->FindRoot("Blue");
    EXPECT_EQ(blue->FindChild("Front")->FindChild("Tyre"), nullptr);
    EXPECT_EQ(blue->FindChild("Front")->FindChild("Hub")->Get<LoaderProbe>()->count, 9);
    // The tyre of Back directly precedes the hub that gets 8. It must still hold the template's 1,
    // which shows that the change did not slip onto its neighbour.
    EXPECT_EQ(blue->FindChild("Back")->FindChild("Tyre")->Get<LoaderProbe>()->count, 1);
    EXPECT_EQ(blue->FindChild("Back")->FindChild("Hub")->Get<LoaderProbe>()->count, 8);
}

TEST_F(SceneLoaderTest, ClipListsNameSharedClips) {
    RegisterAnimationAndMedia();
    // The key WaveClip is the shared name that scenes use, while "name" is what the clip itself is
    // called, so the loaded clip reports Wave. No length is given.
    Write("animations.json", R"({"WaveClip": {"name": "Wave", "loop": true, "tracks": [
        {"path": "Arm", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}]}})");
    std::string error;
    // The first entry uses the shared clip as it is. The second starts from a copy through "like"
    // and replaces just the name and the length, so the track has to come along with it.
    auto scene = Load(R"({"objects": [{"name": "Waver", "children": [{"name": "Arm"}],
        "components": [{"type": "Animation", "clips": ["WaveClip",
            {"like": "WaveClip", "name": "SlowWave", "length": 4}]}]}]})",
                      &error);
    ASSERT_TRUE(scene) << error;
    auto* animation = scene->FindRoot("Waver")->Get<Animation>();
    ASSERT_EQ(animation->clips.size(), 2u);
    EXPECT_EQ(animation->clips[0].name, "Wave");
    EXPECT_TRUE(animation->clips[0].loop);
    // The last key sits at 1 second, and the clip without a stated length comes out 1 second long.
    // The second clip states 4 and keeps that, although its keys still end at 1.
    EXPECT_FLOAT_EQ(animation->clips[0].length, 1.0f);
    EXPECT_EQ(animation->clips[1].name, "SlowWave");
    EXPECT_FLOAT_EQ(animation->clips[1].length, 4.0f);
    EXPECT_EQ(animation->clips[1].tracks.size(), 1u);
}

TEST_F(SceneLoaderTest, ComposingMistakesNameTheFileAndThePlace) {
    RegisterAnimationAndMedia();
    Write(
        "templates/Probe.json",
        R"({"name": "Probe", "components": [{"type": "LoaderProbe"}], "children": [{"name": "Kid"}]})");
    // Uses $speed without a "parameters" block. The mistake is in the template, so the error has
    // to name Speedy.json and the place inside it, not just the scene that uses it.
    Write("templates/Speedy.json",
          R"({"name": "Speedy", "components": [{"type": "LoaderProbe", "speed": "$speed"}]})");
    Write("templates/Timed.json", R"({"parameters": {"time": 1}, "name": "Timed"})");
    // A cycle through two files: A contains B, which contains A. Comparing a template with its
    // direct parent alone would miss it.
    Write("templates/PingA.json", R"({"name": "A", "children": [{"template": "PingB"}]})");
    Write("templates/PingB.json", R"({"name": "B", "children": [{"template": "PingA"}]})");
    // A shared clip without tracks, so no track can fail to find its object. The rows that use it
    // can fail only on the clip names they misspell, such as Wade or Ran.
    Write("animations.json", R"({"Wave": {"tracks": []}})");
    struct Case {
        const char* scene;
        // Several parts per row let the test skip the text between them, such as the path of the
        // temporary directory, which differs from run to run.
        std::vector<const char*> message;  // each part must be in the error
    } cases[] = {
        // an override of a field the class does not have
        {R"({"objects": [{"template": "Probe", "components": [{"type": "LoaderProbe", "sped": 2}]}]})",
         {"scene.json: object /Probe: LoaderProbe has no field \"sped\""}},
        // an override of a child the template does not have
        {R"({"objects": [{"template": "Probe", "override": {"Kid/Toe": {"active": false}}}]})",
         {"scene.json: object /Probe: override \"Kid/Toe\" finds no object in the template"}},
        {R"({"objects": [{"template": "Probe", "remove": ["Nope"]}]})",
         {"scene.json: object /Probe: remove \"Nope\" finds no object in the template"}},
        {R"({"objects": [{"name": "Outer", "children": [{"template": "Absent"}]}]})",
         {"scene.json: object /Outer/GameObject: template \"Absent\"",
          "Absent.json: cannot be read"}},
        // a template using a parameter it never declared
        {R"({"objects": [{"template": "Speedy"}]})",
         {"template \"Speedy\"", "Speedy.json: at /components/0/speed: no parameter \"speed\""}},
        // an instance setting a parameter the template does not declare
        {R"({"objects": [{"template": "Timed", "with": {"tme": 2}}]})",
         {"template \"Timed\"", "Timed.json: the template has no parameter \"tme\""}},
        {R"({"objects": [{"name": "P", "with": {"time": 2}}]})",
         {"object /P: \"with\" belongs to a template instance"}},
        {R"({"objects": [{"template": "Timed", "parameters": {"time": 2}}]})",
         {"object /Timed: \"parameters\" declares a template's own parameters at its root; an "
          "instance sets them with \"with\""}},
        {R"({"objects": [{"template": "PingA"}]})", {"template \"PingA\" contains itself"}},
        {R"({"objects": [{"name": "W", "components": [{"type": "Animation", "clips": ["Wav"]}]}]})",
         {"object /W: Animation.clips", "no shared clip named \"Wav\""}},
        {R"({"objects": [{"name": "W", "components": [{"type": "MeshRenderer", "materials": ["nope"]}]}]})",
         {"object /W: MeshRenderer.materials", "no material named \"nope\""}},
        {R"({"objects": [{"name": "W", "components": [{"type": "AudioSource", "clip": "hum"}]}]})",
         {"object /W: AudioSource.clip", "no audio clip named \"hum\""}},
        // links checked at load: a track's object, a call's target that lacks the behaviour
        {R"({"objects": [{"name": "W", "children": [{"name": "Arm"}], "components": [{"type": "Animation",
            "clips": [{"name": "Wave", "tracks": [{"path": "Leg", "property": "position", "keys": [[0, [0, 1, 0]]]}]}]}]}]})",
         {"object /W: Animation.clips", "track \"Leg\" finds no object under /W"}},
        {R"({"objects": [{"name": "Quiet"}, {"name": "W", "components": [{"type": "Animation", "clips": [
            {"name": "Go", "events": [{"time": 0, "call": "AudioSource.Play", "target": "/Quiet"}]}]}]}]})",
         {"object /W: Animation.clips",
          "the target /Quiet of AudioSource.Play has no AudioSource"}},
        {R"({"objects": [{"name": "W", "components": [{"type": "Animation", "clips": ["Wave"],
            "defaultClip": "Wade"}]}]})",
         {"object /W: Animation: the default clip \"Wade\" is not among its clips"}},
        {R"({"objects": [{"name": "W", "components": [{"type": "Animator", "clips": ["Wave"],
            "states": [{"name": "Idle", "clip": "Wave"}, {"name": "Run", "clip": "Ran"}]}]}]})",
         {"object /W: Animator: state \"Run\" plays the clip \"Ran\", which is not among its "
          "clips"}},
        {R"({"objects": [{"for": "i", "in": "many", "make": {}}]})",
         {"scene.json: at /objects/0/in: \"in\" must be a list of values or a count"}},
        {R"({"objects": [{"for": "i", "in": 2, "make": {"name": "${j}"}}]})",
         {"scene.json: at /objects/0/make/name: no parameter \"j\""}},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Load(c.scene, &error)) << c.scene;
        // The parts are looked for separately, so their order in the error is not checked.
        for (const char* part : c.message)
            EXPECT_NE(error.find(part), std::string::npos)
                << "error: " << error << "\nwanted: " << part;
    }
}

TEST_F(SceneLoaderTest, InstantiateMakesALiveObjectFromATemplate) {
    Write("templates/Spawn.json",
          R"({"name": "Spawn", "components": [{"type": "LoaderProbe", "count": 3}]})");
    std::string error;
    // No local variable hides it here, so scene is the fixture's own running scene, unlike in the
    // tests above that load one. The null parent asks for no object to put the copy under.
    SceneObject* made = SceneLoader::Instantiate("Spawn", scene, nullptr, &error);
    ASSERT_TRUE(made) << error;
    EXPECT_TRUE(made->ActiveInScene());
    // The count from the template was in place when OnCreate ran, the same rule as for a loaded
    // scene, and the test made no GoLive call of its own.
    EXPECT_EQ(made->Get<LoaderProbe>()->createdWithCount, 3);
    // A name that climbs out of the templates directory gives null and no object.
    EXPECT_FALSE(SceneLoader::Instantiate("../etc", scene, nullptr, &error));
}

}  // namespace
}  // namespace bh::test
