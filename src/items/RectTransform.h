#pragma once
// The interface's layout rectangle lives with the other interface controls.
#include "platform/ui/RectTransform.h"
