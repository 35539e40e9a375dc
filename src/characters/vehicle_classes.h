#pragma once

namespace bh {

// Registers the cars, driving buttons and turning objects of the house; a second call does nothing.
void RegisterVehicleClasses();

}  // namespace bh
