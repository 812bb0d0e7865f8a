/*
 * Passes the command line to nyx::RunApp and returns its result as exit code.
 */
#include "platform/app/App.h"

int main(int argc, char** argv) { return nyx::RunApp(argc, argv); }
