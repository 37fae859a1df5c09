// The object model under the browser control's script and document
// objects: interface identifiers, IUnknown, IDispatch and the result codes
// their callers test.
//
// Objects are reference counted: every interface pointer handed out holds
// a reference that its receiver gives back with Release (CComPtr does it).
// The objects of this platform live on the UI thread; a call from another
// thread fails with RPC_E_WRONG_THREAD.
#pragma once

#include <cstring>

#include "win32/WinTypes.h"

#ifndef STDMETHODCALLTYPE
#define STDMETHODCALLTYPE
#endif
#define STDMETHOD(name) virtual HRESULT STDMETHODCALLTYPE name
#define STDMETHOD_(type, name) virtual type STDMETHODCALLTYPE name
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE

using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR *;
using LPCOLESTR = const OLECHAR *;
using LCID = DWORD;
using DISPID = LONG;
using MEMBERID = DISPID;
using VARTYPE = unsigned short;
using VARIANT_BOOL = short;
using SCODE = LONG;

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID &;
using REFGUID = const GUID &;
using REFCLSID = const CLSID &;

inline bool operator==(const GUID &a, const GUID &b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator!=(const GUID &a, const GUID &b) { return !(a == b); }
inline BOOL IsEqualGUID(REFGUID a, REFGUID b) { return a == b ? TRUE : FALSE; }
#define IsEqualIID(a, b) IsEqualGUID(a, b)

// The identifier of an interface type: __uuidof(IDispatch). Each interface
// names its own as a static member.
#define __uuidof(type) (type::Iid())

inline constexpr IID IID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// This platform's own interface identifiers: numbered, in one family. Only
// this process compares them.
constexpr IID ComIid(WORD number) { return IID{0x48414C4Cu, number, 0x0C0Eu, {0x8B, 0x3D, 0, 0, 0, 0, 0, 0x01}}; }

#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_USER_DEFAULT 0x0400

// Result codes.
#define RPC_E_WRONG_THREAD (static_cast<HRESULT>(0x8001010Eu))
#define DISP_E_UNKNOWNINTERFACE (static_cast<HRESULT>(0x80020001u))
#define DISP_E_MEMBERNOTFOUND (static_cast<HRESULT>(0x80020003u))
#define DISP_E_PARAMNOTFOUND (static_cast<HRESULT>(0x80020004u))
#define DISP_E_TYPEMISMATCH (static_cast<HRESULT>(0x80020005u))
#define DISP_E_UNKNOWNNAME (static_cast<HRESULT>(0x80020006u))
#define DISP_E_NONAMEDARGS (static_cast<HRESULT>(0x80020007u))
#define DISP_E_BADVARTYPE (static_cast<HRESULT>(0x80020008u))
#define DISP_E_EXCEPTION (static_cast<HRESULT>(0x80020009u))
#define DISP_E_BADPARAMCOUNT (static_cast<HRESULT>(0x8002000Eu))
#define STG_E_INVALIDFUNCTION (static_cast<HRESULT>(0x80030001u))
#define STG_E_MEDIUMFULL (static_cast<HRESULT>(0x80030070u))
#define STG_E_INVALIDPOINTER (static_cast<HRESULT>(0x80030009u))
#define E_PENDING (static_cast<HRESULT>(0x8000000Au))
#define CO_E_NOTINITIALIZED (static_cast<HRESULT>(0x800401F0u))

struct IUnknown {
    static REFIID Iid()
    {
        static constexpr IID iid = ComIid(1);
        return iid;
    }
    STDMETHOD(QueryInterface)(REFIID riid, void **ppvObject) = 0;
    STDMETHOD_(ULONG, AddRef)() = 0;
    STDMETHOD_(ULONG, Release)() = 0;

protected:
    ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown *;

struct ITypeInfo;
struct tagVARIANT;
using VARIANT = tagVARIANT;
using VARIANTARG = tagVARIANT;
using LPVARIANT = VARIANT *;

// Arguments of Invoke: rgvarg holds them last first, as the caller pushes
// them; named arguments are not taken by this platform's objects.
struct DISPPARAMS {
    VARIANTARG *rgvarg;
    DISPID *rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    WCHAR *bstrSource;
    WCHAR *bstrDescription;
    WCHAR *bstrHelpFile;
    DWORD dwHelpContext;
    void *pvReserved;
    HRESULT(STDMETHODCALLTYPE *pfnDeferredFillIn)(EXCEPINFO *);
    SCODE scode;
};

#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

#define DISPID_UNKNOWN (-1)
#define DISPID_VALUE 0
#define DISPID_PROPERTYPUT (-3)

struct IDispatch : IUnknown {
    static REFIID Iid()
    {
        static constexpr IID iid = ComIid(2);
        return iid;
    }
    STDMETHOD(GetTypeInfoCount)(UINT *pctinfo) = 0;
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo **ppTInfo) = 0;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR *rgszNames, UINT cNames, LCID lcid, DISPID *rgDispId) = 0;
    STDMETHOD(Invoke)
    (DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS *pDispParams, VARIANT *pVarResult,
     EXCEPINFO *pExcepInfo, UINT *puArgErr) = 0;

protected:
    ~IDispatch() = default;
};
using LPDISPATCH = IDispatch *;

#define IID_IUnknown (IUnknown::Iid())
#define IID_IDispatch (IDispatch::Iid())
