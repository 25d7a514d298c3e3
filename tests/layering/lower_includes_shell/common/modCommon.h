#pragma once
// A shared module that reaches up into the shell.
#include "shell/frmMain.h"
