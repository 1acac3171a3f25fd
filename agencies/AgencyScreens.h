// Registers the agency screens with the screen factory, by name.
#pragma once

void registerAgencyScreens();
