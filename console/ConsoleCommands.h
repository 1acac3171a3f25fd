// The sets of console commands, one function per file under console/; the
// console adds them all when it is made (see Console.h on adding commands).
#pragma once

class Console;

// show, tap, type, select, alert, back, menu.
void addScreenCommands(Console& console);
// wait, location, photo, push.
void addDeviceCommands(Console& console);
// marker, infowindow, maptap, longpress, drag, pan, qr, permission, open;
// photo holds the picture before a running camera (after addDeviceCommands).
void addMapCommands(Console& console);
