// Registers the POP visit diary's screens and its card by their nib names.
#pragma once

void registerDiaryScreens();
