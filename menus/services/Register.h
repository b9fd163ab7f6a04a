#pragma once

/// Registers the component classes of the shared game layer (the named sound player) with
/// the engine's registry.
void registerServicesComponents();
