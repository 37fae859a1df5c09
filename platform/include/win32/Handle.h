// CloseHandle over every kind of kernel-object handle (see platform/Handles.h).
#pragma once

#include "win32/WinTypes.h"

// FALSE with ERROR_INVALID_HANDLE for a handle that is not live.
BOOL CloseHandle(HANDLE handle);
