// Scene data: object trees, references by path, templates with overrides, and exact errors.
#include <filesystem>
#include <fstream>

#include "engine_fixture.h"
#include "platform/scene/assets.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"

namespace bh::test {
namespace {

enum class Mood { Calm = 0, Busy = 1 };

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
    int createdWithCount = -1;

    void OnCreate() override { createdWithCount = count; }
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
        Registry::RegisterEnum<Mood>("Mood", {{"Calm", 0}, {"Busy", 1}});
        Registry::Register<LoaderProbe>("LoaderProbe");
        char pattern[] = "/tmp/bh-loader-XXXXXX";
        dir = mkdtemp(pattern);
        std::filesystem::create_directories(dir / "templates");
        Assets::SetDir(dir.string());
        SceneLoader::ClearCache();
    }
    void TearDown() override {
        SceneLoader::ClearCache();
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::filesystem::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    std::unique_ptr<Scene> Load(const std::string& text, std::string* error) {
        SceneLoader::ClearCache();
        return SceneLoader::LoadScene(Write("scene.json", text), "T", -1, error);
    }
};

TEST_F(SceneLoaderTest, BuildsTreeWithFieldsAndReferencesBeforeCreation) {
    Write("templates/Card.json",
          R"({"name": "Card", "components": [{"type": "LoaderProbe", "count": 1,
        "target": "~/Face"}], "children": [{"name": "Face"}, {"name": "Back", "active": false}]})");
    std::string error;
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
    ASSERT_EQ(probe->targets.size(), 3u);
    EXPECT_FALSE(probe->targets[1]);
    EXPECT_EQ(probe->targets[2]->name, "Kid");
    SceneObject* second = scene->FindRoot("Cards")->Child(1);
    EXPECT_EQ(second->name, "Second");
    EXPECT_EQ(probe->peer.get(), second->Get<LoaderProbe>());
    EXPECT_EQ(second->Get<LoaderProbe>()->count, 2);
    EXPECT_EQ(second->Get<LoaderProbe>()->target.get(), second->FindChild("Face"));
    EXPECT_TRUE(second->FindChild("Back")->ActiveSelf());
    EXPECT_FALSE(scene->FindRoot("Cards")->Child(0)->FindChild("Back")->ActiveSelf());
    scene->Shutdown();
}

TEST_F(SceneLoaderTest, BadDataStopsTheLoadNamingFileObjectAndField) {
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
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Load(c.scene, &error)) << c.scene;
        EXPECT_NE(error.find(c.message), std::string::npos)
            << "error: " << error << "\nwanted: " << c.message;
        EXPECT_NE(error.find(".json"), std::string::npos) << error;
    }
}

TEST_F(SceneLoaderTest, InstantiateMakesALiveObjectFromATemplate) {
    Write("templates/Spawn.json",
          R"({"name": "Spawn", "components": [{"type": "LoaderProbe", "count": 3}]})");
    std::string error;
    SceneObject* made = SceneLoader::Instantiate("Spawn", scene, nullptr, &error);
    ASSERT_TRUE(made) << error;
    EXPECT_TRUE(made->ActiveInScene());
    EXPECT_EQ(made->Get<LoaderProbe>()->createdWithCount, 3);
    EXPECT_FALSE(SceneLoader::Instantiate("../etc", scene, nullptr, &error));
}

}  // namespace
}  // namespace bh::test
