// The screens of the checklist hub, registered with the screen factory at
// start-up and by the tests.
#pragma once

void registerChecklistHubScreens();
