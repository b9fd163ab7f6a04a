#pragma once

/// Registers the vehicle behaviours, the switch zones and the follow camera.
void registerVehicleComponents();
