#pragma once
namespace nyx {
/// Parses the command line and runs the desktop or the headless loop; returns the exit status.
int RunApp(int argc, char** argv);
}
