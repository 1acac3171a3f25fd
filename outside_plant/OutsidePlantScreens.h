// Registers the outside-plant subsystem at start-up: the checklist holder
// takes the registry's slot of the header the object popup writes.
#pragma once

void registerOutsidePlantScreens();
