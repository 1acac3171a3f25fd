// Registers the container checklist screens by nib name.
#pragma once

void registerContainerScreens();
