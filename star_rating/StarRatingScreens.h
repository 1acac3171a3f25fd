// Registers the screens and cells of the POP star rating by their nib names.
#pragma once

void registerStarRatingScreens();
