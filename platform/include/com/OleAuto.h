// Automation strings and values: BSTR and VARIANT.
//
// A BSTR is a UTF-16 string with its byte length kept in the four bytes
// before it and a terminating NUL after it; a null BSTR is an empty string.
// Text of the system (GBK, code page 936) becomes a BSTR through
// MultiByteToWideChar or the helpers of com/ComPtr.h.
#pragma once

#include "com/ComBase.h"

using BSTR = OLECHAR *;
using LPBSTR = BSTR *;

// Null when out of memory (or for SysAllocString of null).
BSTR SysAllocString(const OLECHAR *text);
// `length` characters of `text` (zeroed when `text` is null) and a NUL.
BSTR SysAllocStringLen(const OLECHAR *text, UINT length);
// `bytes` bytes of `text` as they are (zeroed when null), for byte strings
// kept in a BSTR.
BSTR SysAllocStringByteLen(const char *text, UINT bytes);
// TRUE when *target now holds a copy of `text`; the old string is freed.
INT SysReAllocString(BSTR *target, const OLECHAR *text);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

#define VARIANT_TRUE (static_cast<VARIANT_BOOL>(-1))
#define VARIANT_FALSE (static_cast<VARIANT_BOOL>(0))

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_BYREF = 0x4000,
};

struct tagVARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        BSTR bstrVal;
        IUnknown *punkVal;
        IDispatch *pdispVal;
        char cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        VARIANT *pvarVal;
        void *byref;
    };
};

void VariantInit(VARIANTARG *value);
// Frees what the value holds (its string, its reference) and empties it.
HRESULT VariantClear(VARIANTARG *value);
// A deep copy: a new string, one more reference.
HRESULT VariantCopy(VARIANTARG *dest, const VARIANTARG *src);
// Between the empty value, booleans, the integer and floating kinds and
// strings; other kinds give DISP_E_TYPEMISMATCH. A string becomes a
// number only when all of it is one.
HRESULT VariantChangeType(VARIANTARG *dest, const VARIANTARG *src, USHORT flags, VARTYPE vt);
