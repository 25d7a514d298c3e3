#pragma once

// clsSystemCode lives with its list.
#include "ftora700/clsSystemCodes.h"
