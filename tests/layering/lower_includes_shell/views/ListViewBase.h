#pragma once
// A view that reaches the main window past its ViewHost.
#include "common/modCommon.h"
#include "shell/frmMain.h"
