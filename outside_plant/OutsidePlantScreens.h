// Registers the outside-plant subsystem at start-up: the checklist holder
// takes the registry's slot of the header the object popup writes, and the
// TD-point step screens are registered by nib name.
#pragma once

void registerOutsidePlantScreens();
