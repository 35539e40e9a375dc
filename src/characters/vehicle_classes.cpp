/*
 * Puts the vehicle behaviours into the class registry under string names, after running the
 * separate driving registration.
 */
#include "characters/vehicle_classes.h"

#include "characters/ride_on_car.h"
#include "characters/switch_cam.h"
#include "characters/tire_rotation.h"
#include "characters/traffic_car_script.h"
#include "characters/truck_controls.h"
#include "engine/physics.h"
#include "engine/reflection.h"

namespace bh {

void RegisterVehicleClasses() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a nested call would return at once.
    done = true;
    RegisterDriving();
    Registry::Register<TrafficCarScript>("TrafficCarScript");
    // ButtonController looks this class up by the same string.
    Registry::Register<TruckControls>("TruckControls");
    Registry::Register<TireRotation>("TireRotation");
    Registry::Register<SwitchCam>("SwitchCam");
    Registry::Register<RideOnCar>("RideOnCar");
}

}  // namespace bh
