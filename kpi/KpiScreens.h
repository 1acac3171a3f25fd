// Registers the KPI screens and the list row by their nib names.
#pragma once

void registerKpiScreens();
