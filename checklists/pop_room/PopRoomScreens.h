// The screens of the POP room checklist, registered with the screen factory
// under their nib names at start-up and by the tests.
#pragma once

void registerPopRoomScreens();
