// CComBSTR, _bstr_t and CComVariant: owned strings and values.
#include "com/ComPtr.h"

#include "mfc/CString.h"

#include <memory>
#include <new>

#include "platform/Gbk.h"

namespace {

// GBK text as a new BSTR; null for null text or when out of memory.
BSTR FromGbk(const char *gbk)
{
    if (!gbk)
        return nullptr;
    const std::u16string wide = platform::GbkToUtf16(gbk);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// The stored length is used, so text after an embedded NUL is converted as well; null gives an
// empty string.
std::string GbkOf(BSTR text)
{
    return text ? platform::Utf16ToGbk(std::u16string_view(text, SysStringLen(text))) : std::string();
}

}  // namespace

void _com_issue_error(HRESULT hr) { throw _com_error(hr); }

// The caller owns the result and frees it with SysFreeString. An empty string gives an empty BSTR,
// not null, so null can only mean a failed allocation and is thrown.
WCHAR *CString::AllocSysString() const
{
    const std::u16string wide = platform::GbkToUtf16(
        std::string_view(static_cast<LPCTSTR>(*this), static_cast<std::size_t>(GetLength())));
    BSTR text = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (!text)
        _com_issue_error(E_OUTOFMEMORY);
    return text;
}

// ---- CComBSTR ----------------------------------------------------------------

CComBSTR::CComBSTR(const char *text) : m_str(FromGbk(text)) {}

CComBSTR &CComBSTR::operator=(const CComBSTR &other)
{
    if (this != std::addressof(other))
        Attach(other.Copy());
    return *this;
}

CComBSTR &CComBSTR::operator=(CComBSTR &&other) noexcept
{
    if (this != std::addressof(other))
        Attach(other.Detach());
    return *this;
}

CComBSTR &CComBSTR::operator=(LPCOLESTR text)
{
    // The new string is made before Attach frees the old one, so text may point into this object's
    // own string.
    Attach(SysAllocString(text));
    return *this;
}

CComBSTR &CComBSTR::operator=(const char *text)
{
    Attach(FromGbk(text));
    return *this;
}

// Takes ownership of text without copying it; the string held before is freed.
void CComBSTR::Attach(BSTR text)
{
    // Attaching the string already held must not free it, or m_str would dangle.
    if (text == m_str)
        return;
    SysFreeString(m_str);
    m_str = text;
}

void CComBSTR::Empty()
{
    SysFreeString(m_str);
    m_str = nullptr;
}

std::string CComBSTR::ToGbk() const { return GbkOf(m_str); }

// ---- _bstr_t -------------------------------------------------------------------

struct _bstr_t::Data {
    BSTR wide = nullptr;
    // The GBK form of wide, made on first request and kept so that the pointer handed out stays
    // valid.
    std::string gbk;
    // A flag of its own, since an empty gbk can also be a finished conversion.
    bool haveGbk = false;
    ~Data() { SysFreeString(wide); }
};

namespace {

// Takes ownership of wide. The flag tells a failed allocation, which throws, from a null that is
// acceptable, such as one mirroring null input.
std::shared_ptr<_bstr_t::Data> Holding(BSTR wide, bool wanted)
{
    if (!wide && wanted)
        _com_issue_error(E_OUTOFMEMORY);
    auto data = std::make_shared<_bstr_t::Data>();
    data->wide = wide;
    return data;
}

}  // namespace

_bstr_t::_bstr_t(const char *gbk) : m_data(Holding(FromGbk(gbk), gbk != nullptr)) {}

_bstr_t::_bstr_t(const OLECHAR *text) : m_data(Holding(SysAllocString(text), text != nullptr)) {}

_bstr_t::_bstr_t(const VARIANT &value)
{
    CComVariant text;
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
        _com_issue_error(DISP_E_TYPEMISMATCH);
    m_data = Holding(text.bstrVal, false);
    // m_data owns the string now; emptying the variant by hand keeps its clean-up from freeing the
    // string a second time.
    text.bstrVal = nullptr;
    text.vt = VT_EMPTY;
}

_bstr_t::operator const char *() const
{
    if (!m_data)
        return nullptr;
    if (!m_data->haveGbk) {
        m_data->gbk = GbkOf(m_data->wide);
        m_data->haveGbk = true;
    }
    // Null text stays null here, although GbkOf gave an empty string for it. The pointer is good
    // only as long as the shared Data lives.
    return m_data->wide ? m_data->gbk.c_str() : nullptr;
}

_bstr_t::operator const OLECHAR *() const { return GetBSTR(); }

BSTR _bstr_t::GetBSTR() const { return m_data ? m_data->wide : nullptr; }

BSTR _bstr_t::copy() const
{
    BSTR wide = GetBSTR();
    if (!wide)
        return nullptr;
    BSTR out = SysAllocStringLen(wide, SysStringLen(wide));
    if (!out)
        _com_issue_error(E_OUTOFMEMORY);
    return out;
}

unsigned _bstr_t::length() const { return SysStringLen(GetBSTR()); }

// ---- CComVariant -----------------------------------------------------------------

CComVariant::CComVariant(const CComVariant &other) : CComVariant() { VariantCopy(this, &other); }
CComVariant::CComVariant(const VARIANT &other) : CComVariant() { VariantCopy(this, &other); }
// The fields are taken over as they are and VariantInit marks the source empty without releasing
// anything, so one owner remains.
CComVariant::CComVariant(CComVariant &&other) noexcept : tagVARIANT(other) { VariantInit(&other); }

CComVariant::CComVariant(const char *text) : CComVariant()
{
    vt = VT_BSTR;
    // Null text leaves a VT_BSTR with a null string, not VT_EMPTY.
    bstrVal = FromGbk(text);
}

CComVariant::CComVariant(LPCOLESTR text) : CComVariant()
{
    vt = VT_BSTR;
    bstrVal = SysAllocString(text);
}

CComVariant::CComVariant(bool value) : CComVariant()
{
    vt = VT_BOOL;
    // VARIANT_TRUE is -1, so a plain conversion from bool, which gives 1, would not compare equal
    // to it.
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

CComVariant::CComVariant(int value) : CComVariant()
{
    vt = VT_I4;
    lVal = value;
}

CComVariant::CComVariant(long value) : CComVariant()
{
    vt = VT_I4;
    lVal = static_cast<LONG>(value);
}

CComVariant::CComVariant(double value) : CComVariant()
{
    vt = VT_R8;
    dblVal = value;
}

CComVariant::CComVariant(IDispatch *value) : CComVariant()
{
    vt = VT_DISPATCH;
    pdispVal = value;
    // The variant holds a reference of its own; the caller's reference stays with the caller.
    if (value)
        value->AddRef();
}

CComVariant &CComVariant::operator=(const CComVariant &other)
{
    VariantCopy(this, &other);
    return *this;
}

CComVariant &CComVariant::operator=(const VARIANT &other)
{
    VariantCopy(this, &other);
    return *this;
}

CComVariant &CComVariant::operator=(CComVariant &&other) noexcept
{
    if (this != std::addressof(other)) {
        VariantClear(this);
        // The cast picks the plain struct assignment; the class's own operators would copy the
        // string or add a reference instead of moving the value.
        static_cast<tagVARIANT &>(*this) = other;
        VariantInit(&other);
    }
    return *this;
}

HRESULT CComVariant::CopyTo(BSTR *out) const
{
    if (!out)
        return E_POINTER;
    if (vt != VT_BSTR)
        return DISP_E_TYPEMISMATCH;
    *out = bstrVal ? SysAllocStringLen(bstrVal, SysStringLen(bstrVal)) : nullptr;
    // A null source is a success with a null result; only a null result for a real string means
    // out of memory.
    return !bstrVal || *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CComVariant::ChangeType(VARTYPE to, const VARIANT *src)
{
    // Without src the value is converted in place.
    return VariantChangeType(this, src ? src : this, 0, to);
}

HRESULT CComVariant::Detach(VARIANT *dest)
{
    if (!dest)
        return E_POINTER;
    // The old value of dest is released first, so dest must already be an initialised variant.
    VariantClear(dest);
    *dest = *this;
    // Init rather than Clear, because dest now owns what the fields point to.
    VariantInit(this);
    return S_OK;
}

HRESULT CComVariant::Attach(VARIANT *src)
{
    if (!src)
        return E_INVALIDARG;
    // Releases the old value, then takes over that of src without a copy; src ends up empty.
    VariantClear(this);
    static_cast<tagVARIANT &>(*this) = *src;
    VariantInit(src);
    return S_OK;
}
