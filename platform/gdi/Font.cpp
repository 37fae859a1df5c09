// Fonts: LOGFONT to QFont, the face-name mapping and font enumeration.
//
// The hall asks for Windows faces. The Chinese ones ("宋体", "新宋体",
// "黑体", "微软雅黑", ...) map to the installed CJK family; the Latin user
// interface faces ("Tahoma", "MS Sans Serif", "Arial", ...) to a sans family
// with the CJK family behind it, so that Chinese text always has glyphs.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "gdi/DeviceContext.h"
#include "platform/Dbcs.h"
#include "platform/FontInfo.h"
#include "qt/QtText.h"

using namespace platform::gdi;

namespace {

// Turns Windows font requests into Qt fonts and reports them back in GDI terms. A LOGFONT's GBK
// face name goes through FamiliesFor, which picks an ordered family list, and MakeQFont then
// applies weight, style, size and width. CreateFontIndirect stores the result beside the request
// in a registered Font, so FontOf reuses the QFont while GetTextFace and GetTextCharset answer
// from the LOGFONT. Enumeration offers the alias names as well as the installed families and
// measures each through the same MakeQFont.
const QString kCjk = QStringLiteral("WenQuanYi Micro Hei");
const QString kCjkMono = QStringLiteral("WenQuanYi Micro Hei Mono");
const QString kSans = QStringLiteral("DejaVu Sans");
const QString kMono = QStringLiteral("DejaVu Sans Mono");
const QString kSerif = QStringLiteral("DejaVu Serif");

struct Alias {
    const char *face;  // UTF-8
    int kind;          // 0 CJK, 1 sans, 2 mono, 3 serif
};

constexpr Alias kAliases[] = {
    {"宋体", 0},
    {"新宋体", 0},
    {"黑体", 0},
    {"微软雅黑", 0},
    {"楷体", 0},
    {"楷体_GB2312", 0},
    {"仿宋", 0},
    {"仿宋_GB2312", 0},
    {"幼圆", 0},
    {"隶书", 0},
    {"SimSun", 0},
    {"NSimSun", 0},
    {"SimHei", 0},
    {"Microsoft YaHei", 0},
    {"KaiTi", 0},
    {"FangSong", 0},
    {"Tahoma", 1},
    {"MS Sans Serif", 1},
    {"Microsoft Sans Serif", 1},
    {"Arial", 1},
    {"Verdana", 1},
    {"MS Shell Dlg", 1},
    {"MS Shell Dlg 2", 1},
    {"Segoe UI", 1},
    {"System", 1},
    {"Helvetica", 1},
    {"Marlett", 1},
    {"Courier New", 2},
    {"Courier", 2},
    {"Fixedsys", 2},
    {"Terminal", 2},
    {"Lucida Console", 2},
    {"Consolas", 2},
    {"Times New Roman", 3},
};

const QStringList &InstalledFamilies()
{
    // The list is read once and kept, so a font added later is not seen. Qt needs its
    // QGuiApplication before the font database is used, so the first call must come after that.
    static std::once_flag once;
    static QStringList families;
    std::call_once(once, [] { families = QFontDatabase::families(); });
    return families;
}

bool Installed(const QString &family)
{
    for (const QString &f : InstalledFamilies())
        if (f.compare(family, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Tries the alias table first, then pitch and family for an empty name, then the installed fonts.
// An installed face that has an alias still gets the alias's family, and an unknown face that is
// not installed falls back to the CJK family.
QStringList FamiliesFor(const QString &face, BYTE charSet, BYTE pitchAndFamily)
{
    const QString name = face.trimmed();
    int kind = -1;
    for (const Alias &a : kAliases)
        if (name.compare(QString::fromUtf8(a.face), Qt::CaseInsensitive) == 0) {
            kind = a.kind;
            break;
        }
    if (kind < 0 && name.isEmpty()) {
        // The low two bits hold the pitch and the high four the family, so an empty name with
        // FIXED_PITCH | FF_MODERN (0x31) becomes mono. FF_ROMAN counts only with ANSI_CHARSET;
        // with other character sets the CJK family is used.
        if ((pitchAndFamily & 3) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN)
            kind = 2;
        else if (charSet == ANSI_CHARSET && (pitchAndFamily & 0xF0) == FF_ROMAN)
            kind = 3;
        else
            kind = 0;
    }
    switch (kind) {
    case 0: return {kCjk};
    case 1: return {kSans, kCjk};
    case 2: return {kMono, kCjkMono};
    case 3: return {kSerif, kCjk};
    default: break;
    }
    if (Installed(name))
        return {name, kCjk};
    return {kCjk};
}

}  // namespace

namespace platform::gdi {

QFont MakeQFont(const LOGFONTA &log)
{
    const QString face = platform::FromGbk(log.lfFaceName, static_cast<int>(strnlen(log.lfFaceName, LF_FACESIZE)));
    QFont font;
    font.setFamilies(FamiliesFor(face, log.lfCharSet, log.lfPitchAndFamily));
    // FW_DONTCARE is 0, so without this case it would be clamped to 1, the thinnest weight, rather
    // than become the normal 400.
    int weight = log.lfWeight == FW_DONTCARE ? FW_NORMAL : static_cast<int>(log.lfWeight);
    weight = std::clamp(weight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(log.lfItalic != 0);
    font.setUnderline(log.lfUnderline != 0);
    font.setStrikeOut(log.lfStrikeOut != 0);
    font.setKerning(false);
    switch (log.lfQuality) {
    case NONANTIALIASED_QUALITY: font.setStyleStrategy(QFont::NoAntialias); break;
    case ANTIALIASED_QUALITY:
    case CLEARTYPE_QUALITY: font.setStyleStrategy(QFont::PreferAntialias); break;
    default: break;
    }
    // Negative heights are the character (em) height, positive ones the cell
    // height (ascent + descent), zero a default size.
    int height = log.lfHeight == 0 ? -12 : static_cast<int>(log.lfHeight);
    // The lower bound keeps the negation below from overflowing, and the upper one keeps height *
    // height at 4194304 or less, well inside an int.
    height = std::clamp(height, -2048, 2048);
    if (height < 0) {
        font.setPixelSize(-height);
    } else {
        // A cell height can't be set directly, so the font is measured with the wanted height as
        // its em and then scaled by the ratio, rounded to nearest. If 16 gives a cell of 19, the
        // new size is (256 + 9) / 19 = 13.
        font.setPixelSize(height);
        const int cell = QFontMetrics(font).height();
        if (cell > 0 && cell != height)
            font.setPixelSize(std::max(1, (height * height + cell / 2) / cell));
    }
    // Must follow the sizing, because the average width depends on the pixel size. A requested
    // width of 8 against an average of 10 gives a stretch of 80 percent; zero or less keeps the
    // natural width.
    if (log.lfWidth > 0) {
        const int average = QFontMetrics(font).averageCharWidth();
        if (average > 0)
            font.setStretch(std::clamp(static_cast<int>(log.lfWidth) * 100 / average, 1, 4000));
    }
    return font;
}

}  // namespace platform::gdi

namespace platform {

QFont FontOf(HFONT font)
{
    Font *f = FindFont(font);
    if (!f)
        f = static_cast<Font *>(Stock(DEFAULT_GUI_FONT));
    return f ? f->font : QFont();
}

std::string ResolvedFontFamily(HFONT font)
{
    // An invalid handle must be caught here, because FontOf would answer it with the default GUI
    // font and its family would be reported as if it belonged to the handle.
    if (!FindFont(font))
        return {};
    return QFontInfo(FontOf(font)).family().toStdString();
}

}  // namespace platform

HFONT CreateFontIndirect(const LOGFONTA *log)
{
    if (!log)
        return nullptr;
    auto *f = new Font;
    f->log = *log;
    // The caller's name may fill the whole array; ending it here lets GetObject and GetTextFace
    // hand out a terminated string.
    f->log.lfFaceName[LF_FACESIZE - 1] = '\0';
    f->font = MakeQFont(f->log);
    // Registration comes last, because from then on other threads can find the object, and its
    // QFont must be complete by then.
    return static_cast<HFONT>(Register(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR faceName)
{
    LOGFONTA log{};
    log.lfHeight = height;
    log.lfWidth = width;
    log.lfEscapement = escapement;
    log.lfOrientation = orientation;
    log.lfWeight = weight;
    log.lfItalic = static_cast<BYTE>(italic != 0);
    log.lfUnderline = static_cast<BYTE>(underline != 0);
    log.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    log.lfCharSet = static_cast<BYTE>(charSet);
    log.lfOutPrecision = static_cast<BYTE>(outPrecision);
    log.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    log.lfQuality = static_cast<BYTE>(quality);
    log.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName)
        platform::CopyCut(log.lfFaceName, LF_FACESIZE, faceName);
    return CreateFontIndirect(&log);
}

UINT GetTextCharset(HDC hdc)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc || !dc->s.font)
        return DEFAULT_CHARSET;
    const BYTE cs = dc->s.font->log.lfCharSet;
    // The system's own character set stands behind DEFAULT_CHARSET.
    return cs == DEFAULT_CHARSET ? GB2312_CHARSET : cs;
}

int GetTextFace(HDC hdc, int count, LPSTR faceName)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc || !dc->s.font)
        return 0;
    // This is the name the font was created with, not the family it is drawn in: a font asked for
    // as Tahoma answers Tahoma. With a null buffer the result is the size needed, 6 for "Arial"
    // with its terminator.
    const char *face = dc->s.font->log.lfFaceName;
    if (!faceName)
        return static_cast<int>(strnlen(face, LF_FACESIZE)) + 1;
    if (count <= 0)
        return 0;
    return static_cast<int>(platform::CopyCut(faceName, static_cast<std::size_t>(count), face)) + 1;
}

// ---- Enumeration -----------------------------------------------------------

namespace {

struct Family {
    std::string gbk;
    BYTE charSet;
    BYTE pitch;
};

std::vector<Family> AllFamilies()
{
    std::vector<Family> out;
    auto add = [&](const QString &name, BYTE charSet, BYTE pitch) {
        std::string gbk = platform::ToGbk(name);
        // Enumerate copies size() + 1 bytes into arrays of at least LF_FACESIZE and relies on this
        // limit. A longer name is left out, not cut.
        if (gbk.empty() || gbk.size() >= LF_FACESIZE)
            return;
        // The first entry with a name wins. Aliases are added before installed families, so an
        // installed Arial keeps the alias's character set and pitch.
        for (const Family &f : out)
            if (platform::CompareNoCase(f.gbk, gbk) == 0)
                return;
        out.push_back({std::move(gbk), charSet, pitch});
    };
    for (const Alias &a : kAliases) {
        const BYTE cs = a.kind == 0 ? GB2312_CHARSET : ANSI_CHARSET;
        const BYTE pitch = a.kind == 2   ? (FIXED_PITCH | FF_MODERN)
                           : a.kind == 3 ? (VARIABLE_PITCH | FF_ROMAN)
                                         : (VARIABLE_PITCH | FF_SWISS);
        add(QString::fromUtf8(a.face), cs, pitch);
    }
    for (const QString &family : InstalledFamilies()) {
        const bool cjk = family.contains(QStringLiteral("WenQuanYi"), Qt::CaseInsensitive) ||
                         QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
        const bool fixed = QFontDatabase::isFixedPitch(family);
        add(family, cjk ? GB2312_CHARSET : ANSI_CHARSET,
            fixed ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS));
    }
    return out;
}

// Returns the callback's last value, 1 when no family matched and 0 without a callback. An empty
// or null face matches every name, and DEFAULT_CHARSET every character set. No registry lock is
// held during the callback, so it may create or delete fonts itself.
int Enumerate(HDC hdc, const char *face, BYTE charSet, FONTENUMPROCA proc, LPARAM lParam)
{
    if (!proc)
        return 0;
    (void)hdc;
    int result = 1;
    for (const Family &f : AllFamilies()) {
        if (face && *face && platform::CompareNoCase(f.gbk, face) != 0)
            continue;
        if (charSet != DEFAULT_CHARSET && charSet != f.charSet)
            continue;
        ENUMLOGFONTEXA elf{};
        elf.elfLogFont.lfHeight = 16;
        elf.elfLogFont.lfWeight = FW_NORMAL;
        elf.elfLogFont.lfCharSet = f.charSet;
        elf.elfLogFont.lfOutPrecision = OUT_STROKE_PRECIS;
        elf.elfLogFont.lfClipPrecision = CLIP_STROKE_PRECIS;
        elf.elfLogFont.lfQuality = DRAFT_QUALITY;
        elf.elfLogFont.lfPitchAndFamily = f.pitch;
        std::memcpy(elf.elfLogFont.lfFaceName, f.gbk.c_str(), f.gbk.size() + 1);
        std::memcpy(elf.elfFullName, f.gbk.c_str(), f.gbk.size() + 1);
        std::memcpy(elf.elfStyle, "Regular", 8);
        std::memcpy(elf.elfScript, f.charSet == GB2312_CHARSET ? "CHINESE_GB2312" : "Western",
                    f.charSet == GB2312_CHARSET ? 15 : 8);

        LOGFONTA probe = elf.elfLogFont;
        const QFontMetrics fm(MakeQFont(probe));
        NEWTEXTMETRICEXA tm{};
        tm.ntmTm.tmHeight = fm.height();
        tm.ntmTm.tmAscent = fm.ascent();
        tm.ntmTm.tmDescent = fm.descent();
        tm.ntmTm.tmInternalLeading = std::max(0, fm.height() - 16);
        tm.ntmTm.tmAveCharWidth = fm.averageCharWidth();
        tm.ntmTm.tmMaxCharWidth = fm.maxWidth();
        tm.ntmTm.tmWeight = FW_NORMAL;
        tm.ntmTm.tmDigitizedAspectX = tm.ntmTm.tmDigitizedAspectY = 96;
        tm.ntmTm.tmFirstChar = 0x20;
        tm.ntmTm.tmLastChar = 0xFF;
        tm.ntmTm.tmDefaultChar = '?';
        tm.ntmTm.tmBreakChar = ' ';
        // In TEXTMETRIC the low pitch bit set means variable pitch.
        tm.ntmTm.tmPitchAndFamily = static_cast<BYTE>((f.pitch & 0xF0) | ((f.pitch & 3) == FIXED_PITCH ? 0 : 1) |
                                                      0x04 /*TrueType*/);
        tm.ntmTm.tmCharSet = f.charSet;
        tm.ntmTm.ntmSizeEM = 2048;
        tm.ntmTm.ntmCellHeight = static_cast<UINT>(fm.height());
        tm.ntmTm.ntmAvgWidth = static_cast<UINT>(fm.averageCharWidth());

        // Both records live only for this call, so the callback must copy what it wants to keep.
        // Each pointer is to the first member of the larger record, which lets a callback cast to
        // ENUMLOGFONTEX or NEWTEXTMETRICEX.
        result = proc(&elf.elfLogFont, &tm.ntmTm, TRUETYPE_FONTTYPE, lParam);
        if (result == 0)
            break;
    }
    return result;
}

}  // namespace

int EnumFontFamiliesEx(HDC hdc, LPLOGFONT logFont, FONTENUMPROCA proc, LPARAM lParam, DWORD)
{
    char face[LF_FACESIZE] = {};
    BYTE charSet = DEFAULT_CHARSET;
    if (logFont) {
        // One byte less than the array is copied, so the last zero from the initialiser remains as
        // terminator.
        std::memcpy(face, logFont->lfFaceName, LF_FACESIZE - 1);
        charSet = logFont->lfCharSet;
    }
    return Enumerate(hdc, face, charSet, proc, lParam);
}

int EnumFontFamilies(HDC hdc, LPCSTR family, FONTENUMPROCA proc, LPARAM lParam)
{
    return Enumerate(hdc, family, DEFAULT_CHARSET, proc, lParam);
}
