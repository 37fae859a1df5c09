// VARIANT values: clearing, copying and the conversions the hall needs.
#include "com/OleAuto.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Gbk.h"

namespace {

// These conversions use a double as the middle step: NumberOf reads a numeric or boolean VARIANT
// into one, ParseNumber does the same for a string, and SetNumber or TextOf turns it into the
// wanted type. VariantChangeType picks the path from the source and target types, and answers
// DISP_E_TYPEMISMATCH where there is none. Strings and interface pointers are owned by the VARIANT
// that holds them, so VariantCopy duplicates or AddRefs them and VariantClear gives them back.
// Copying and converting both finish their result before they touch the destination, which
// therefore keeps its old value on failure.
bool IsNumber(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT:
    case VT_R4:
    case VT_R8: return true;
    default: return false;
    }
}

double NumberOf(const VARIANT &v)
{
    switch (v.vt) {
    case VT_I1: return v.cVal;
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_I8: return static_cast<double>(v.llVal);
    case VT_INT: return v.intVal;
    case VT_UI1: return v.bVal;
    case VT_UI2: return v.uiVal;
    case VT_UI4: return v.ulVal;
    case VT_UI8: return static_cast<double>(v.ullVal);
    case VT_UINT: return v.uintVal;
    case VT_R4: return v.fltVal;
    case VT_R8: return v.dblVal;
    // True counts as -1, the value of VARIANT_TRUE, so True becomes -1 as VT_I4 and is refused as
    // VT_UI4 by the range check in SetNumber.
    case VT_BOOL: return v.boolVal ? -1 : 0;
    default: return 0;
    }
}

std::u16string TextOf(double number)
{
    std::string text;
    // Whole numbers below 1e15 print as plain digits, so 5.0 gives "5". Everything else takes up
    // to 15 significant digits and may use an exponent: 1e15 itself gives "1e+15".
    if (std::floor(number) == number && std::fabs(number) < 1e15) {
        text = std::to_string(static_cast<long long>(number));
    } else {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.15g", number);
        text = buffer;
    }
    // The text is plain ASCII here, so widening byte by byte gives valid UTF-16.
    return std::u16string(text.begin(), text.end());
}

// A whole string that is a number.
bool ParseNumber(BSTR text, double &out)
{
    // A null BSTR reads as an empty string, which is refused below and does not count as zero.
    const std::string utf8 = platform::Utf16ToUtf8(text ? std::u16string_view(text, SysStringLen(text)) : u"");
    if (utf8.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    out = std::strtod(utf8.c_str(), &end);
    // The whole text must be consumed, so "12abc" fails. The errno test refuses overflow such as
    // "1e999", and isfinite refuses the "inf" and "nan" that strtod accepts.
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// Ranges are checked before rounding, so 32767.4 is already too large for VT_I2. Halves round away
// from zero: 2.5 becomes 3 and -2.5 becomes -3.
HRESULT SetNumber(VARIANT &dest, double number, VARTYPE vt)
{
    switch (vt) {
    case VT_I2:
        if (number < -32768 || number > 32767)
            return DISP_E_TYPEMISMATCH;
        dest.iVal = static_cast<SHORT>(std::lround(number));
        break;
    case VT_I4:
    case VT_INT:
        if (number < -2147483648.0 || number > 2147483647.0)
            return DISP_E_TYPEMISMATCH;
        dest.lVal = static_cast<LONG>(std::lround(number));
        break;
    case VT_UI4:
    case VT_UINT:
        if (number < 0 || number > 4294967295.0)
            return DISP_E_TYPEMISMATCH;
        dest.ulVal = static_cast<ULONG>(std::llround(number));
        break;
    case VT_I8: dest.llVal = std::llround(number); break;
    case VT_R4: dest.fltVal = static_cast<float>(number); break;
    case VT_R8: dest.dblVal = number; break;
    case VT_BOOL: dest.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    default: return DISP_E_TYPEMISMATCH;
    }
    // The type is set only after a value was stored, so a refused conversion leaves dest as it
    // was.
    dest.vt = vt;
    return S_OK;
}

}  // namespace

// Overwrites without releasing anything. A VARIANT that already owns a string or an interface must
// go through VariantClear instead.
void VariantInit(VARIANTARG *value)
{
    if (!value)
        return;
    value->vt = VT_EMPTY;
    value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
    value->llVal = 0;
}

HRESULT VariantClear(VARIANTARG *value)
{
    if (!value)
        return E_INVALIDARG;
    switch (value->vt) {
    case VT_BSTR: SysFreeString(value->bstrVal); break;
    case VT_DISPATCH:
        if (value->pdispVal)
            value->pdispVal->Release();
        break;
    case VT_UNKNOWN:
        if (value->punkVal)
            value->punkVal->Release();
        break;
    default: break;
    }
    // Back to VT_EMPTY, so the freed pointer is gone and a second clear has nothing to release.
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG *dest, const VARIANTARG *src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (dest == src)
        return S_OK;
    VARIANT copy = *src;
    if (src->vt == VT_BSTR && src->bstrVal) {
        copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if ((src->vt == VT_DISPATCH || src->vt == VT_UNKNOWN) && src->punkVal) {
        // punkVal and pdispVal share the same storage and IDispatch derives from IUnknown, so one
        // AddRef serves both types.
        src->punkVal->AddRef();
    }
    // The old value goes only now: the new reference is already held, even if releasing dest drops
    // the last other one.
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANTARG *dest, const VARIANTARG *src, USHORT /*flags*/, VARTYPE vt)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (src->vt == vt)
        return VariantCopy(dest, src);
    // The result is built apart from dest, so dest and src may be the same VARIANT.
    VARIANT out;
    VariantInit(&out);
    HRESULT hr = S_OK;
    if (vt == VT_EMPTY) {
        // Empty it is.
    } else if (vt == VT_BSTR) {
        std::u16string text;
        if (src->vt == VT_BOOL)
            text = src->boolVal ? u"True" : u"False";
        else if (IsNumber(src->vt))
            text = TextOf(NumberOf(*src));
        else if (src->vt != VT_EMPTY)
            return DISP_E_TYPEMISMATCH;
        // An empty source arrives here with empty text and yields an allocated string of length
        // zero.
        out.vt = VT_BSTR;
        out.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!out.bstrVal)
            return E_OUTOFMEMORY;
    } else if (src->vt == VT_EMPTY) {
        // Empty converts as zero: 0 for the number types, False for VT_BOOL.
        hr = SetNumber(out, 0, vt);
    } else if (IsNumber(src->vt) || src->vt == VT_BOOL) {
        hr = SetNumber(out, NumberOf(*src), vt);
    } else if (src->vt == VT_BSTR) {
        double number = 0;
        const std::u16string_view text(src->bstrVal ? src->bstrVal : u"", SysStringLen(src->bstrVal));
        // The words count only for a VT_BOOL target and only in these spellings. "TRUE" goes on to
        // ParseNumber and fails, while "5" parses and gives True.
        if (vt == VT_BOOL && (text == u"True" || text == u"true" || text == u"False" || text == u"false"))
            number = text[0] == u'T' || text[0] == u't' ? 1 : 0;
        else if (!ParseNumber(src->bstrVal, number))
            return DISP_E_TYPEMISMATCH;
        hr = SetNumber(out, number, vt);
    } else {
        return DISP_E_TYPEMISMATCH;
    }
    if (FAILED(hr))
        return hr;
    VariantClear(dest);
    *dest = out;
    return S_OK;
}
