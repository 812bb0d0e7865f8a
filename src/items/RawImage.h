#pragma once
// The interface's raw image lives with the other interface controls.
#include "platform/ui/Image.h"
