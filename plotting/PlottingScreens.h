// The screens of pole and project-point plotting, registered with the
// screen factory at start-up and by the tests.
#pragma once

void registerPlottingScreens();
