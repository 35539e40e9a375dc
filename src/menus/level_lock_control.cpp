/*
 * Reads the stored LevelPrefs and hides that many pictures from the front of LockImages: with 3
 * levels unlocked, entries 0 to 2 go.
 */
#include "menus/level_lock_control.h"

#include <algorithm>
#include <string>

#include "core/static_variables.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "engine/timing.h"

namespace bh {

void LevelLockControl::OnFirstFrame() {
    Time::SetScale(1.0f);
    UnlockedLevels = PersistentStore::Main().GetInt(StaticVariables::LevelPrefs);
    const int locks = int(LockImages.size());
    if (UnlockedLevels > locks)
        Log::Warning("LevelLockControl on " + Owner()->Path() + ": " +
                     std::to_string(UnlockedLevels) + " levels unlocked but only " +
                     std::to_string(locks) + " lock pictures");
    // The smaller of the two counts keeps the index inside LockImages; a stored 0 hides nothing.
    for (int i = 0; i < std::min(UnlockedLevels, locks); i++)
        LockImages[std::size_t(i)]->SetActive(false);
}

void LevelLockControl::Bind(ClassBinder<LevelLockControl>& b) {
    b.Field("LockImages", &LevelLockControl::LockImages);
}

}  // namespace bh
