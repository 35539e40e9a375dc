/*
 * The level buttons all lead to LevelButton, which writes StaticVariables::levelId and requests
 * GamePlay when the stored LevelPrefs reaches that level.
 */
#include "menus/level_selection_ui.h"

#include "core/static_variables.h"
#include "engine/scene.h"
#include "engine/storage.h"

namespace bh {

void LevelSelectionUI::LevelButton(int level) {
    // Written before the lock check, so a locked level's number is recorded too. A running
    // ScrollSnapRect writes the same variable every frame.
    StaticVariables::levelId = level;
    // With LevelPrefs at 3, level 3 starts and level 4 returns here.
    if (PersistentStore::Main().GetInt(StaticVariables::LevelPrefs) < level) return;
    LoadingScreen->SetActive(true);
    Engine::Get().RequestLoad("GamePlay");
}

void LevelSelectionUI::Bind(ClassBinder<LevelSelectionUI>& b) {
    b.Field("LoadingScreen", &LevelSelectionUI::LoadingScreen)
        .Operation("Level1", &LevelSelectionUI::Level1)
        .Operation("Level2", &LevelSelectionUI::Level2)
        .Operation("Level3", &LevelSelectionUI::Level3)
        .Operation("Level4", &LevelSelectionUI::Level4)
        .Operation("Level5", &LevelSelectionUI::Level5)
        .Operation("Level6", &LevelSelectionUI::Level6)
        .Operation("Level7", &LevelSelectionUI::Level7)
        .Operation("Level8", &LevelSelectionUI::Level8)
        .Operation("Level9", &LevelSelectionUI::Level9)
        .Operation("Level10", &LevelSelectionUI::Level10);
}

}  // namespace bh
