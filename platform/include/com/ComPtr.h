// The smart holders system code keeps COM objects and values in: CComPtr
// and CComQIPtr (one reference each), CComBSTR and _bstr_t (an owned BSTR),
// CComVariant (an owned VARIANT).
//
// Byte strings convert through the system's ANSI code page (GBK, 936).
// _bstr_t raises _com_error(E_OUTOFMEMORY) when a string cannot be had, as
// the COM string helpers do; CComBSTR then holds null.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "com/OleAuto.h"

template <typename T>
class CComPtr {
public:
    CComPtr() = default;
    CComPtr(T *p) : p(p)
    {
        if (p)
            p->AddRef();
    }
    CComPtr(const CComPtr &other) : CComPtr(other.p) {}
    CComPtr(CComPtr &&other) noexcept : p(std::exchange(other.p, nullptr)) {}
    ~CComPtr() { Release(); }
    CComPtr &operator=(T *other)
    {
        if (other)
            other->AddRef();
        Release();
        p = other;
        return *this;
    }
    CComPtr &operator=(const CComPtr &other) { return *this = other.p; }
    CComPtr &operator=(CComPtr &&other) noexcept
    {
        if (this != &other) {
            Release();
            p = std::exchange(other.p, nullptr);
        }
        return *this;
    }

    operator T *() const { return p; }
    T *operator->() const { return p; }
    T &operator*() const { return *p; }
    // For out-parameters: the holder must be empty.
    T **operator&() { return &p; }
    bool operator!() const { return p == nullptr; }

    void Release()
    {
        if (T *old = std::exchange(p, nullptr))
            old->Release();
    }
    void Attach(T *other)
    {
        Release();
        p = other;
    }
    T *Detach() { return std::exchange(p, nullptr); }
    HRESULT CopyTo(T **out) const
    {
        if (!out)
            return E_POINTER;
        *out = p;
        if (p)
            p->AddRef();
        return S_OK;
    }
    template <typename Q>
    HRESULT QueryInterface(Q **out) const
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return p ? p->QueryInterface(__uuidof(Q), reinterpret_cast<void **>(out)) : E_POINTER;
    }

    T *p = nullptr;
};

// A holder that asks the object it is given for T.
template <typename T>
class CComQIPtr : public CComPtr<T> {
public:
    CComQIPtr() = default;
    CComQIPtr(T *p) : CComPtr<T>(p) {}
    CComQIPtr(IUnknown *other)
    {
        if (other)
            other->QueryInterface(__uuidof(T), reinterpret_cast<void **>(&this->p));
    }
    CComQIPtr &operator=(T *other)
    {
        CComPtr<T>::operator=(other);
        return *this;
    }
    CComQIPtr &operator=(IUnknown *other)
    {
        this->Release();
        if (other)
            other->QueryInterface(__uuidof(T), reinterpret_cast<void **>(&this->p));
        return *this;
    }
};

// The failure the COM string helpers raise.
class _com_error {
public:
    explicit _com_error(HRESULT hr) : m_hr(hr) {}
    HRESULT Error() const { return m_hr; }

private:
    HRESULT m_hr;
};
[[noreturn]] void _com_issue_error(HRESULT hr);

class CComBSTR {
public:
    CComBSTR() = default;
    CComBSTR(LPCOLESTR text) : m_str(SysAllocString(text)) {}
    CComBSTR(int length, LPCOLESTR text) : m_str(SysAllocStringLen(text, static_cast<UINT>(length))) {}
    // GBK text.
    CComBSTR(const char *text);
    CComBSTR(const CComBSTR &other) : m_str(other.Copy()) {}
    CComBSTR(CComBSTR &&other) noexcept : m_str(std::exchange(other.m_str, nullptr)) {}
    ~CComBSTR() { SysFreeString(m_str); }
    CComBSTR &operator=(const CComBSTR &other);
    CComBSTR &operator=(CComBSTR &&other) noexcept;
    CComBSTR &operator=(LPCOLESTR text);
    CComBSTR &operator=(const char *text);

    operator BSTR() const { return m_str; }
    BSTR *operator&() { return &m_str; }
    bool operator!() const { return m_str == nullptr; }
    unsigned Length() const { return SysStringLen(m_str); }
    BSTR Copy() const { return m_str ? SysAllocStringLen(m_str, SysStringLen(m_str)) : nullptr; }
    void Attach(BSTR text);
    BSTR Detach() { return std::exchange(m_str, nullptr); }
    void Empty();
    // The text as GBK.
    std::string ToGbk() const;

    BSTR m_str = nullptr;
};

class _bstr_t {
public:
    _bstr_t() = default;
    _bstr_t(const char *gbk);
    _bstr_t(const OLECHAR *text);
    _bstr_t(const VARIANT &value);
    _bstr_t(const _bstr_t &) = default;
    _bstr_t &operator=(const _bstr_t &) = default;

    // The text as GBK and as UTF-16; both live as long as this object.
    operator const char *() const;
    operator const OLECHAR *() const;
    BSTR GetBSTR() const;
    // A new BSTR the caller frees.
    BSTR copy() const;
    unsigned length() const;

    struct Data;  // shared by copies

private:
    std::shared_ptr<Data> m_data;
};

class CComVariant : public tagVARIANT {
public:
    CComVariant() { VariantInit(this); }
    CComVariant(const CComVariant &other);
    CComVariant(const VARIANT &other);
    CComVariant(CComVariant &&other) noexcept;
    // GBK text, as a VT_BSTR.
    CComVariant(const char *text);
    CComVariant(LPCOLESTR text);
    CComVariant(bool value);
    CComVariant(int value);
    CComVariant(long value);
    CComVariant(double value);
    CComVariant(IDispatch *value);
    ~CComVariant() { VariantClear(this); }
    CComVariant &operator=(const CComVariant &other);
    CComVariant &operator=(const VARIANT &other);
    CComVariant &operator=(CComVariant &&other) noexcept;
    CComVariant &operator=(const char *text) { return *this = CComVariant(text); }
    CComVariant &operator=(int value) { return *this = CComVariant(value); }

    HRESULT Clear() { return VariantClear(this); }
    HRESULT Copy(const VARIANT *src) { return VariantCopy(this, src); }
    HRESULT CopyTo(BSTR *out) const;
    HRESULT ChangeType(VARTYPE to, const VARIANT *src = nullptr);
    HRESULT Detach(VARIANT *dest);
    HRESULT Attach(VARIANT *src);
};
