#pragma once

namespace harvina {

// The desktop program from start to end: the application with Qt's Chinese texts,
// the settings store bound to its file, the main window shown, and the event loop
// until the window is closed. Returns the loop's exit code.
int RunDesktopProgram(int argc, char** argv);

} // namespace harvina
