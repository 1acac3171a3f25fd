// Registers the acceptance screens and cells with the screen factory.
#pragma once

void registerAcceptanceScreens();
