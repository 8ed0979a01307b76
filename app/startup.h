#pragma once

// Starts the desktop program and runs it until its main window closes.
int RunVellumet(int argc, char *argv[]);
