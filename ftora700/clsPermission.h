#pragma once

// clsPermission lives with its collection.
#include "ftora700/clsPermissions.h"
