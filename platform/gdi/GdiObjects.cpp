// The GDI object registry, stock objects, system colours, brushes and pens.
#include "gdi/GdiObjects.h"

#include <QPainter>

#include <array>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "qt/QtText.h"

namespace platform::gdi {
namespace {

// Hands out GDI objects by address and treats a handle as valid only while that address is in one
// shared set guarded by one mutex. A new object enters the set through Register, and calls that
// take a handle go through Find, which checks the set before touching the object. Selection into a
// DC raises a holder count, and DeleteObject either frees the object or marks it for the last
// release to free. Stock objects and system-colour brushes are made on first use and kept. The
// registry lock is not recursive, so code holding it must not call Register, Find or the hold
// functions.
std::mutex &Lock()
{
    static std::mutex m;
    return m;
}

std::unordered_set<const void *> &Live()
{
    static std::unordered_set<const void *> live;
    return live;
}

// The classic Windows scheme (the 3-D objects of Windows 2000).
constexpr std::array<COLORREF, 31> kSysColors = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // (unused index 25)
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),    // COLOR_MENUHILIGHT
    RGB(212, 208, 200),  // COLOR_MENUBAR
};

Brush *MakeSolid(COLORREF color)
{
    auto *b = new Brush;
    b->log = {BS_SOLID, color & 0xFFFFFF, 0};
    return b;
}

Pen *MakePen(int style, int width, COLORREF color)
{
    auto *p = new Pen;
    p->log = {static_cast<UINT>(style), {width < 0 ? 0 : width, 0}, color & 0xFFFFFF};
    return p;
}

Font *MakeStockFont(LONG height, const char *faceUtf8, BYTE charSet, BYTE pitch)
{
    auto *f = new Font;
    f->log.lfHeight = height;
    f->log.lfWeight = FW_NORMAL;
    f->log.lfCharSet = charSet;
    f->log.lfPitchAndFamily = pitch;
    const std::string face = ToGbk(QString::fromUtf8(faceUtf8));
    std::strncpy(f->log.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    f->font = MakeQFont(f->log);
    return f;
}

Object *MakeStock(int index)
{
    switch (index) {
    case WHITE_BRUSH: return MakeSolid(RGB(255, 255, 255));
    case LTGRAY_BRUSH: return MakeSolid(RGB(192, 192, 192));
    case GRAY_BRUSH: return MakeSolid(RGB(128, 128, 128));
    case DKGRAY_BRUSH: return MakeSolid(RGB(64, 64, 64));
    case BLACK_BRUSH: return MakeSolid(RGB(0, 0, 0));
    case DC_BRUSH: return MakeSolid(RGB(255, 255, 255));
    case NULL_BRUSH: {
        auto *b = new Brush;
        b->log = {BS_NULL, 0, 0};
        return b;
    }
    case WHITE_PEN: return MakePen(PS_SOLID, 0, RGB(255, 255, 255));
    case BLACK_PEN: return MakePen(PS_SOLID, 0, RGB(0, 0, 0));
    case DC_PEN: return MakePen(PS_SOLID, 0, RGB(0, 0, 0));
    case NULL_PEN: return MakePen(PS_NULL, 0, 0);
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return MakeStockFont(16, "宋体", GB2312_CHARSET, VARIABLE_PITCH | FF_SWISS);
    case DEFAULT_GUI_FONT: return MakeStockFont(-12, "宋体", GB2312_CHARSET, VARIABLE_PITCH | FF_SWISS);
    case ANSI_VAR_FONT: return MakeStockFont(-12, "MS Sans Serif", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return MakeStockFont(-12, "Courier New", ANSI_CHARSET, FIXED_PITCH | FF_MODERN);
    default: return nullptr;
    }
}

}  // namespace

// The handle is the address as an Object pointer, which is what Find casts back to, so a derived
// object must be converted to Object before it becomes a void pointer.
void *Register(Object *object)
{
    std::lock_guard<std::mutex> g(Lock());
    Live().insert(object);
    return object;
}

Object *Find(const void *handle)
{
    if (!handle)
        return nullptr;
    std::lock_guard<std::mutex> g(Lock());
    // The lookup compares addresses only, so a stale handle is rejected before anything is read
    // through it.
    if (!Live().count(handle))
        return nullptr;
    auto *o = static_cast<Object *>(const_cast<void *>(handle));
    // A deleted object that is still selected stays in the set for its holders, but its handle
    // already fails here.
    return o->deletePending ? nullptr : o;
}

void Hold(Object *object)
{
    if (!object)
        return;
    std::lock_guard<std::mutex> g(Lock());
    ++object->holders;
}

// With two holders and a deletion pending, the first release leaves the count at 1 and the second
// erases and frees. Erasing happens under the lock, so Find can't return the object afterwards,
// while the delete runs after unlocking to keep the destructor out of the locked section.
void Release(Object *object)
{
    if (!object)
        return;
    bool free = false;
    {
        std::lock_guard<std::mutex> g(Lock());
        if (--object->holders <= 0 && object->deletePending) {
            Live().erase(object);
            free = true;
        }
    }
    if (free)
        delete object;
}

// Needs a non-null bitmap, unlike Hold. A refusal leaves the count unchanged, so the caller must
// not release afterwards. Selecting again into the same DC succeeds and counts twice.
bool HoldBitmap(Bitmap *bitmap, DeviceContext *dc)
{
    std::lock_guard<std::mutex> g(Lock());
    // A memory DC's own initial bitmap may be shared freely (it is 1x1).
    if (!bitmap->stock && bitmap->selectedIn && bitmap->selectedIn != dc)
        return false;
    if (!bitmap->stock)
        bitmap->selectedIn = dc;
    ++bitmap->holders;
    return true;
}

void ReleaseBitmap(Bitmap *bitmap, DeviceContext *dc)
{
    bool free = false;
    {
        std::lock_guard<std::mutex> g(Lock());
        if (--bitmap->holders <= 0) {
            // The DC link is cleared only with the last hold, so a bitmap held twice by one DC
            // stays tied to it after the first release.
            if (bitmap->selectedIn == dc)
                bitmap->selectedIn = nullptr;
            if (bitmap->deletePending) {
                Live().erase(bitmap);
                free = true;
            }
        }
    }
    if (free)
        delete bitmap;
}

bool ForgetUnlessHeld(Object *object)
{
    std::lock_guard<std::mutex> g(Lock());
    // The test and the mark share one lock. If the last Release could run between them, it would
    // see no mark and the object would stay unfreed.
    if (object->holders > 0) {
        object->deletePending = true;
        return false;
    }
    Live().erase(object);
    return true;
}

// Marks and frees in one step, without DeleteObject's exception for stock objects. If holders
// remain, the final Release or ReleaseBitmap does the freeing.
void Retire(Object *object)
{
    bool free = false;
    {
        std::lock_guard<std::mutex> g(Lock());
        object->deletePending = true;
        if (object->holders <= 0) {
            Live().erase(object);
            free = true;
        }
    }
    if (free)
        delete object;
}

Object *Stock(int index)
{
    static std::mutex m;
    static std::array<Object *, 20> objects{};
    if (index < 0 || index >= static_cast<int>(objects.size()))
        return nullptr;
    std::lock_guard<std::mutex> g(m);
    if (!objects[index]) {
        Object *o = MakeStock(index);
        if (!o)
            return nullptr;
        // Set before Register, so DeleteObject can't find the object while it still looks like an
        // ordinary one.
        o->stock = true;
        Register(o);
        objects[index] = o;
    }
    return objects[index];
}

// Makes a new object on each call, unlike Stock. The stock flag keeps DeleteObject from freeing it
// and exempts it from the one-DC rule in HoldBitmap, so its owner has to Retire it.
Bitmap *NewDefaultBitmap()
{
    auto *b = new Bitmap;
    b->image = QImage(1, 1, QImage::Format_RGB32);
    b->image.fill(0xFFFFFFFFu);
    b->mono = true;
    b->stock = true;
    Register(b);
    return b;
}

Brush *ResolveBrush(HBRUSH brush)
{
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    // Values 1 to 31 are colour indexes plus one, not addresses: COLOR_WINDOW + 1 is 6, which
    // gives index 5, white. They must be caught before FindBrush, which knows only registered
    // addresses.
    if (value >= 1 && value <= kSysColors.size())
        return static_cast<Brush *>(static_cast<void *>(::GetSysColorBrush(static_cast<int>(value - 1))));
    return FindBrush(brush);
}

}  // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int object) { return Stock(object); }

BOOL DeleteObject(HGDIOBJ object)
{
    Object *o = Find(object);
    if (!o)
        return FALSE;
    if (o->stock)
        return TRUE;
    // A held object also returns TRUE; freeing is left to the last release, and a second
    // DeleteObject on the same handle returns FALSE.
    if (ForgetUnlessHeld(o))
        delete o;
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ object)
{
    Object *o = Find(object);
    return o ? static_cast<DWORD>(o->kind) : 0;
}

int GetObject(HGDIOBJ object, int size, LPVOID buffer)
{
    Object *o = Find(object);
    if (!o)
        return 0;
    // A null buffer asks for the full record size. A short buffer gets the first bytes of the
    // record, and the result is the number copied.
    auto copyOut = [&](const void *rec, int recSize) {
        if (!buffer)
            return recSize;
        if (size <= 0)
            return 0;
        const int n = size < recSize ? size : recSize;
        std::memcpy(buffer, rec, static_cast<std::size_t>(n));
        return n;
    };
    switch (o->kind) {
    case Kind::Bitmap: {
        auto *b = static_cast<Bitmap *>(o);
        BITMAP bm{};
        bm.bmType = 0;
        bm.bmWidth = b->image.width();
        bm.bmHeight = b->image.height();
        bm.bmPlanes = 1;
        // The image is stored at 32 bits even when monochrome, so depth and row size describe the
        // GDI bitmap, not the QImage. A width of 10 gives (10 + 15) / 16 * 2 = 2 bytes for
        // monochrome and (320 + 15) / 16 * 2 = 40 otherwise.
        bm.bmBitsPixel = b->mono ? 1 : 32;
        // Rows are word aligned, as device-dependent bitmaps report them.
        bm.bmWidthBytes = ((bm.bmWidth * bm.bmBitsPixel + 15) / 16) * 2;
        bm.bmBits = nullptr;
        return copyOut(&bm, sizeof bm);
    }
    case Kind::Brush: return copyOut(&static_cast<Brush *>(o)->log, sizeof(LOGBRUSH));
    case Kind::Pen: return copyOut(&static_cast<Pen *>(o)->log, sizeof(LOGPEN));
    case Kind::Font: return copyOut(&static_cast<Font *>(o)->log, sizeof(LOGFONTA));
    case Kind::Region: return 0;
    }
    return 0;
}

COLORREF GetSysColor(int index)
{
    if (index < 0 || index >= static_cast<int>(kSysColors.size()))
        return 0;
    return kSysColors[static_cast<std::size_t>(index)];
}

HBRUSH GetSysColorBrush(int index)
{
    static std::mutex m;
    static std::array<Brush *, kSysColors.size()> brushes{};
    if (index < 0 || index >= static_cast<int>(kSysColors.size()))
        return nullptr;
    std::lock_guard<std::mutex> g(m);
    if (!brushes[static_cast<std::size_t>(index)]) {
        Brush *b = MakeSolid(kSysColors[static_cast<std::size_t>(index)]);
        b->stock = true;
        Register(b);
        brushes[static_cast<std::size_t>(index)] = b;
    }
    return static_cast<HBRUSH>(static_cast<void *>(brushes[static_cast<std::size_t>(index)]));
}

HBRUSH CreateSolidBrush(COLORREF color) { return static_cast<HBRUSH>(Register(MakeSolid(color))); }

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    Bitmap *bm = FindBitmap(bitmap);
    if (!bm || bm->image.isNull())
        return nullptr;
    auto *b = new Brush;
    // The log records only the handle's value and takes no hold on the bitmap. The tile below is
    // the brush's own image, so the bitmap may be changed or deleted afterwards.
    b->log = {BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap)};
    b->pattern = bm->image.convertToFormat(QImage::Format_RGB32);
    b->patternMono = bm->mono;
    return static_cast<HBRUSH>(Register(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    auto *b = new Brush;
    b->log = {BS_HATCHED, color & 0xFFFFFF, static_cast<ULONG_PTR>(hatch)};
    // An 8x8 tile: hatch pixels opaque, the rest transparent (the DC's
    // background colour shows there in OPAQUE mode).
    b->pattern = QImage(8, 8, QImage::Format_ARGB32);
    // A new QImage has undefined pixels and the loop sets only the hatch pixels, so the rest
    // depend on this clear.
    b->pattern.fill(0u);
    const QRgb c = ToRgb(color);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool on = false;
            // Rows count downwards, so x == y runs from top left to bottom right and x == 7 - y
            // the other way. Both reach the tile's corners, so the lines join across neighbouring
            // tiles.
            switch (hatch) {
            case HS_HORIZONTAL: on = y == 4; break;
            case HS_VERTICAL: on = x == 4; break;
            case HS_FDIAGONAL: on = x == y; break;
            case HS_BDIAGONAL: on = x == 7 - y; break;
            case HS_CROSS: on = x == 4 || y == 4; break;
            case HS_DIAGCROSS: on = x == y || x == 7 - y; break;
            }
            if (on)
                b->pattern.setPixel(x, y, c);
        }
    return static_cast<HBRUSH>(Register(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH *brush)
{
    if (!brush)
        return nullptr;
    // lbHatch changes meaning with the style: a hatch index for BS_HATCHED, a bitmap handle for
    // BS_PATTERN. BS_NULL returns the shared stock brush rather than a new object.
    switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default: return nullptr;
    }
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        style = PS_SOLID;
    return static_cast<HPEN>(Register(MakePen(style, width, color)));
}

HPEN CreatePenIndirect(const LOGPEN *pen)
{
    if (!pen)
        return nullptr;
    // Only the x part of the width is used, and MakePen turns a negative one into 0.
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}
