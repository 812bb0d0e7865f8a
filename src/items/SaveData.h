#pragma once
// The save file's records live with the saving code.
#include "save/SaveData.h"
