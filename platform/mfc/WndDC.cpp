// Device contexts handed to message handlers (OnEraseBkgnd, OnCtlColor).
#include "mfc/DC.h"
#include "mfc/MessageMap.h"

CDC *afx::DCFromHandle(HDC hDC) { return hDC ? CDC::FromHandle(hDC) : nullptr; }
