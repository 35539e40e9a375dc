#pragma once
// Registers the baby's task triggers and the house props. A second call does nothing.

namespace bh {

void RegisterTaskClasses();

}  // namespace bh
