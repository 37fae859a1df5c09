// The MFC GDI object classes and their temporary wrappers.
#include <map>
#include <memory>

#include "mfc/DC.h"
#include "mfc/GdiObject.h"
#include "platform/Dbcs.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

// Temporaries of this thread, by handle.
std::map<HGDIOBJ, std::unique_ptr<CGdiObject>> &TempMap()
{
    // One map per thread, so wrappers are not shared between threads and the map needs no lock.
    thread_local std::map<HGDIOBJ, std::unique_ptr<CGdiObject>> map;
    return map;
}

// Gives the wrapper's class as an OBJ_ code to compare with GetObjectType. A plain CGdiObject
// gives 0.
UINT KindOf(const CGdiObject *o)
{
    if (dynamic_cast<const CPen *>(o))
        return OBJ_PEN;
    if (dynamic_cast<const CBrush *>(o))
        return OBJ_BRUSH;
    if (dynamic_cast<const CFont *>(o))
        return OBJ_FONT;
    if (dynamic_cast<const CBitmap *>(o))
        return OBJ_BITMAP;
    if (dynamic_cast<const CRgn *>(o))
        return OBJ_REGION;
    return 0;
}

}  // namespace

CGdiObject::~CGdiObject()
{
    // A temporary only borrows its handle; deleting it here would destroy an object that belongs
    // to someone else.
    if (!m_temporary)
        DeleteObject();
}

HGDIOBJ CGdiObject::GetSafeHandle() const
{
    // Callers test null object pointers this way; keep the test from being
    // folded away.
    const CGdiObject *volatile self = this;
    return self ? self->m_hObject : nullptr;
}

// Takes ownership of the handle. A handle already owned is deleted first, while a null argument
// fails and leaves the object as it was.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject)
        return FALSE;
    if (m_hObject && !m_temporary)
        ::DeleteObject(m_hObject);
    m_hObject = hObject;
    return TRUE;
}

// The caller becomes responsible for the handle; the destructor then finds nothing to delete.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach clears the member before the handle is deleted, so a second call returns FALSE
    // instead of deleting twice.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int count, LPVOID buffer) const { return ::GetObject(m_hObject, count, buffer); }

UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }

// Creates the wrapper class that fits the handle's real kind, so a caller may cast the result to
// CPen, CFont and so on.
CGdiObject *CGdiObject::NewTemporary(HGDIOBJ hObject)
{
    CGdiObject *o = nullptr;
    switch (::GetObjectType(hObject)) {
    case OBJ_PEN: o = new CPen; break;
    case OBJ_BRUSH: o = new CBrush; break;
    case OBJ_FONT: o = new CFont; break;
    case OBJ_BITMAP: o = new CBitmap; break;
    case OBJ_REGION: o = new CRgn; break;
    default: o = new CGdiObject; break;
    }
    o->m_hObject = hObject;
    o->m_temporary = true;
    return o;
}

// Returns a wrapper owned by this thread's map. The pointer is good until DeleteTempMap runs or
// the handle value is seen again with another kind, so it shouldn't be stored.
CGdiObject *CGdiObject::FromHandle(HGDIOBJ hObject)
{
    if (!hObject)
        return nullptr;
    auto &map = TempMap();
    auto it = map.find(hObject);
    // A handle value may come back for an object of another kind.
    if (it != map.end() && KindOf(it->second.get()) == ::GetObjectType(hObject))
        return it->second.get();
    CGdiObject *o = NewTemporary(hObject);
    // Replaces and frees a wrapper of the wrong kind; being temporary, that one leaves the handle
    // alone.
    map[hObject].reset(o);
    return o;
}

void CGdiObject::DeleteTempMap() { TempMap().clear(); }

CBrush::CBrush(CBitmap *bitmap) { CreatePatternBrush(bitmap); }

BOOL CBrush::CreatePatternBrush(CBitmap *bitmap)
{
    if (!bitmap)
        return FALSE;
    return Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject)));
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName, CDC *dc)
{
    LOGFONT log{};
    log.lfCharSet = DEFAULT_CHARSET;
    // Still in tenths of a point here; CreatePointFontIndirect converts it.
    log.lfHeight = pointSize;
    if (faceName)
        platform::CopyCut(log.lfFaceName, LF_FACESIZE, faceName);
    return CreatePointFontIndirect(&log, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT *font, CDC *dc)
{
    if (!font)
        return FALSE;
    // Works on a copy, so the caller's LOGFONT keeps its height in tenths of a point.
    LOGFONT log = *font;
    const int dpi = dc && dc->m_hDC ? ::GetDeviceCaps(dc->m_hDC, LOGPIXELSY) : 96;
    // Tenths of a point to pixels: a character height, so negative.
    const long pixels = (static_cast<long>(log.lfHeight) * dpi + 360) / 720;
    // A 12-point font is 120: at 96 dpi, (120 * 96 + 360) / 720 = 16, stored as -16. The sign of
    // the input doesn't matter.
    log.lfHeight = -static_cast<LONG>(pixels < 0 ? -pixels : pixels);
    return CreateFontIndirect(&log);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC *dc, int width, int height)
{
    if (!dc)
        return FALSE;
    return Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

CSize CBitmap::SetBitmapDimension(int width, int height)
{
    // Zeroed first, so the result is 0 by 0 if the call fails and writes nothing.
    SIZE old{0, 0};
    ::SetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), width, height, &old);
    return CSize(old);
}

CSize CBitmap::GetBitmapDimension() const
{
    SIZE size{0, 0};
    ::GetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), &size);
    return CSize(size);
}
