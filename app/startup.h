#pragma once
// The program's start-up sequence.

// Runs the program: title, hidden main window, data module, login window,
// event loop. Returns the exit status.
int runHygl(int argc, char **argv);
