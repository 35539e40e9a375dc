// The shipped scenes as loaded, object by object and field by field, against the dumps kept in
// tests/scene_dumps/. Rewriting the scene data (templates, shared clips, parameters) must leave
// every loaded value as it was; a difference shows the first lines that changed.
// BH_WRITE_SCENE_DUMPS=1 rewrites the dumps from the current data (for a deliberate change).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bh_test_paths.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "shipped_scene.h"

namespace bh::test {
namespace {

// Writes an object, then its components, then its children, so the order of the lines follows the
// scene tree. Each line starts with the full path and can be understood alone when a difference is
// shown.
void DumpObject(SceneObject* o, std::ostream& out) {
    const std::string path = EncodeObjectPath(o);
    // Passing texts through Json quotes and escapes them, so a line break inside a name cannot
    // split its line in the dump.
    out << path << " name=" << Json(o->name).dump() << " tag=" << Json(o->tag).dump()
        << " active=" << (o->ActiveSelf() ? "true" : "false")
        << " position=" << FieldCodec<glm::vec3>::Encode(o->LocalPosition()).dump()
        << " rotation=" << FieldCodec<glm::quat>::Encode(o->LocalRotation()).dump()
        << " scale=" << FieldCodec<glm::vec3>::Encode(o->LocalScale()).dump() << "\n";
    int index = 0;
    for (auto& c : o->Components()) {
        // The index tells apart two components of the same class on one object and makes a change
        // in their order visible.
        const std::string where = path + " #" + std::to_string(index++) + " " + c->ClassName();
        out << where << "\n";
        // A component without class information still leaves its heading line, so its coming or
        // going shows.
        if (const ClassInfo* info = c->Class())
            for (const auto& f : info->fields) {
                // Static fields belong to the class and not to this object.
                if (f.isStatic) continue;
                std::string value;
                try {
                    value = f.get(c.get()).dump();
                } catch (const std::exception& e) {
                    // A field that cannot be read puts its error in place of the value, so the
                    // rest of the scene is still dumped.
                    value = std::string("<") + e.what() + ">";
                }
                out << where << "." << f.name << " = " << value << "\n";
            }
    }
    for (auto& child : o->Children())
        DumpObject(child.get(), out);
}

std::string DumpScene(const std::string& name) {
    std::string error;
    std::string path = Engine::Get().FindScenePath(name);
    // Makes the load start from the scene data, not from something an earlier load left behind.
    SceneLoader::ClearCache();
    auto scene = SceneLoader::LoadScene(path, name, -1, &error);
    // A failure comes back as text too; LoadsAsKept knows it by these first words.
    if (!scene) return "load failed: " + error + "\n";
    std::ostringstream out;
    for (auto& root : scene->Roots())
        DumpObject(root.get(), out);
    return out.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The first lines where the two dumps part, with a little of what follows on each side.
std::string FirstDifference(const std::string& want, const std::string& got) {
    auto a = Lines(want), b = Lines(got);
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    std::ostringstream out;
    out << "first difference at line " << i + 1 << " (kept " << a.size() << " lines, loaded "
        << b.size() << ")\n";
    for (std::size_t k = i; k < i + 6; ++k) {
        if (k < a.size()) out << "- " << a[k] << "\n";
        if (k < b.size()) out << "+ " << b[k] << "\n";
    }
    return out.str();
}

class SceneDumpTest : public ::testing::TestWithParam<const char*> {
  protected:
    ShippedScene shipped;
    // If opening fails fatally, SetUp fails with it and the test body is not run.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(shipped.Open("dump")); }
    void TearDown() override { shipped.Close(); }
};

TEST_P(SceneDumpTest, LoadsAsKept) {
    const std::string name = GetParam();
    const std::string file = std::string(BH_TEST_DIR) + "/scene_dumps/" + name + ".txt";
    const std::string got = DumpScene(name);
    // Searching back from position 0 looks at the start of the text only. Stopping here also keeps
    // a failed load from being written over a good dump.
    ASSERT_EQ(got.rfind("load failed", 0), std::string::npos) << got;
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // before it is read back below.
    if (const char* write = std::getenv("BH_WRITE_SCENE_DUMPS"); write && std::string(write) == "1")
        std::ofstream(file, std::ios::binary) << got;
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file << " cannot be read";
    std::stringstream kept;
    kept << in.rdbuf();
    // Shows the short difference; an equality check would print both dumps whole.
    if (kept.str() != got) FAIL() << name << ": " << FirstDifference(kept.str(), got);
}

// Each name both finds the scene and names its dump file, so its spelling has to match the two
// exactly.
INSTANTIATE_TEST_SUITE_P(Shipped, SceneDumpTest,
                         ::testing::Values("Splash", "MainMenu", "CharachterSelection",
                                           "LevelSelection", "GamePlay"));

}  // namespace
}  // namespace bh::test
