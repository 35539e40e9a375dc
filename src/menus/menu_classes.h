#pragma once
// Registers the menus' classes: splash, main menu, character and level selection with the level
// pager, and the small UI behaviours. A second call does nothing.

namespace bh {

void RegisterMenuClasses();

}  // namespace bh
