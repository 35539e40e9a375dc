#pragma once
// Registers the house-ad classes (the catalogue, its panel animation and the house-ad list); a
// second call does nothing.

namespace bh {

void RegisterHouseAdClasses();

}  // namespace bh
