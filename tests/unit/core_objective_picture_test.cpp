// Every step of every level has a picture: the task panel's sprite and the marker board's material
// exist for it, each level's chain has one picture per guidance marker of its shipped level data,
// and the chain ends at the bed the finish point stands by.
#include <gtest/gtest.h>
#include "bh_source_paths.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/objective_picture.h"
#include "platform/scene/assets.h"
#include "platform/system/log.h"

namespace bh::test {
namespace {

// The guidance markers in a shipped template, or in the one it is an instance of (levels that
// share their steps are instances of a common level).
int MarkerCountIn(const std::string& templateName, int depth = 0) {
    std::ifstream in(std::string(BH_SOURCE_ASSET_DIR) + "/templates/" + templateName + ".json");
    const nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
    for (const auto& child : data.value("children", nlohmann::json::array()))
        for (const auto& component : child.value("components", nlohmann::json::array()))
            if (component.value("type", "") == "Activator")
                return int(component["Parkings"].size());
    if (data.contains("template") && data["template"].is_string() && depth < 8)
        return MarkerCountIn(data["template"].get<std::string>(), depth + 1);
    return 0;
}

int MarkerCount(int level) {
    return MarkerCountIn("Level" + std::to_string(level));
}

TEST(ObjectivePicture, EveryMarkedStepOfEveryLevelHasItsPicture) {
    Log::SetEcho(false);
    std::string error;
    ASSERT_TRUE(Assets::LoadLibrary(BH_SOURCE_ASSET_DIR, &error)) << error;
    for (int level = 1; level <= 10; ++level) {
        const int markers = MarkerCount(level);
        ASSERT_GT(markers, 1) << "level " << level;
        for (int step = 0; step < markers; ++step) {
            const std::string target = ObjectivePicture::TargetOf(level, step);
            ASSERT_FALSE(target.empty()) << "level " << level << " step " << step;
            EXPECT_NE(Assets::FindSprite(ObjectivePicture::SpriteOf(level, step)), nullptr)
                << "level " << level << " step " << step << ": " << target;
            EXPECT_NE(Assets::FindMaterial("target_" + target), nullptr)
                << "level " << level << " step " << step << ": " << target;
            if (step < markers - 1) {
                EXPECT_NE(target, "bed") << "level " << level << " ends early at step " << step;
            }
        }
        EXPECT_EQ(ObjectivePicture::TargetOf(level, markers - 1), "bed") << "level " << level;
        EXPECT_EQ(ObjectivePicture::TargetOf(level, markers), "bed")
            << "level " << level << ": the last picture stays once the finish is reached";
    }
    for (auto [level, step] : {std::pair{0, 0}, std::pair{11, 0}, std::pair{1, -1}})
        EXPECT_EQ(ObjectivePicture::SpriteOf(level, step), "") << level << "/" << step;
}

}  // namespace
}  // namespace bh::test
