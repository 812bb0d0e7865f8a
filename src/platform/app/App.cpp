#include "platform/app/App.h"
namespace nyx {
int RunApp(int, char**) { return 0; }
}
