// Internal to the COM layer: the reference count and interface look-up
// every object of this layer shares.
#pragma once

#include <atomic>
#include <initializer_list>
#include <utility>

#include "com/ComBase.h"
#include "platform/Application.h"

namespace platform::com {

// `Self` implements the interfaces; `Primary` is the one its IUnknown is.
template <typename Primary>
class ComObject : public Primary {
public:
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

    // Answers QueryInterface from (identifier, interface pointer) pairs.
    HRESULT Answer(REFIID riid, void **out, std::initializer_list<std::pair<const IID *, void *>> interfaces)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        for (const auto &[iid, pointer] : interfaces) {
            if (*iid == riid) {
                *out = pointer;
                AddRef();
                return S_OK;
            }
        }
        return E_NOINTERFACE;
    }

private:
    std::atomic<ULONG> m_refs{1};
};

// The objects over a page live on the UI thread.
inline bool OnPageThread() { return IsUiThread(); }

}  // namespace platform::com
