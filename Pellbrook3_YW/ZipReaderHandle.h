// The checks every ZipReader call starts with.
#pragma once

#include "ZipReader.h"

namespace ZipReader {

// The reader behind `zip`, or null with `status` ZR_ARGS (no handle) or
// ZR_NOTOPEN (a handle not opened for reading).
ZipReaderState *ReaderOf(HZIPREADER zip, long &status);

// Notes a refused call's status as the process's last error and returns it.
long Refuse(long status);

}  // namespace ZipReader
