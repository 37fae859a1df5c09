// Internal to the COM layer: what a page object answers as an IDispatch. It
// offers no type information, and by default no members by name: the
// document's and the body's members are reached through their interfaces.
// `Others` are the further interfaces the object implements beside
// `Primary`; their IUnknown and IDispatch calls reach the same object.
#pragma once

#include "ComObject.h"

namespace platform::com {

template <typename Primary, typename... Others>
class PageDispatch : public ComObject<Primary>, public Others... {
public:
    STDMETHODIMP_(ULONG) AddRef() override { return ComObject<Primary>::AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return ComObject<Primary>::Release(); }

    STDMETHODIMP GetTypeInfoCount(UINT *count) override
    {
        if (count)
            *count = 0;
        return count ? S_OK : E_POINTER;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo **info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR *, UINT count, LCID, DISPID *ids) override
    {
        for (UINT i = 0; ids && i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
};

}  // namespace platform::com
