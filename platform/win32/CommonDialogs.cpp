// The font and colour dialogs over Qt's own, answered by the test hooks
// while they are on.
#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>

#include <cstdlib>
#include <cstring>

#include "platform/CommonDialogTestHooks.h"
#include "platform/Dbcs.h"
#include "qt/QtText.h"
#include "testing/TestState.h"
#include "win32/CommDlg.h"
#include "window/WindowRecord.h"

using namespace platform;

namespace {

QWidget *OwnerWidget(HWND owner)
{
    // A null or unknown handle gives no parent, and a child window gives its top-level one, so the
    // dialog belongs to the whole window.
    WindowRecord *record = owner ? RecordOf(owner) : nullptr;
    return record && record->widget ? record->widget->window() : nullptr;
}

// Tenths of a point of a character height in pixels (96 pixels an inch).
INT PointSizeOf(LONG height) { return static_cast<INT>((std::labs(height) * 720 + 48) / 96); }

QFont QFontOf(const LOGFONTA &log)
{
    // A face name may fill its array without a NUL, so the length is bounded by LF_FACESIZE. A
    // height or weight of 0 means "default" in a LOGFONT and leaves Qt's own value.
    QFont font(FromGbk(log.lfFaceName, static_cast<int>(strnlen(log.lfFaceName, LF_FACESIZE))));
    if (log.lfHeight)
        font.setPixelSize(static_cast<int>(std::labs(log.lfHeight)));
    if (log.lfWeight)
        font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(log.lfWeight, 1, 1000)));
    font.setItalic(log.lfItalic != 0);
    font.setUnderline(log.lfUnderline != 0);
    font.setStrikeOut(log.lfStrikeOut != 0);
    return font;
}

LOGFONTA LogFontOf(const QFont &font, const LOGFONTA &before)
{
    // Starts from the old structure so that fields a QFont has no counterpart for here, such as
    // the character set, keep their values.
    LOGFONTA log = before;
    const QFontInfo info(font);
    // A font sized in points reports a pixel size of -1; QFontInfo then supplies the pixels. The
    // height is stored negative, which in a LOGFONT means character height rather than cell
    // height.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : info.pixelSize();
    log.lfHeight = -pixels;
    log.lfWidth = 0;
    log.lfWeight = font.weight();
    log.lfItalic = font.italic() ? 1 : 0;
    log.lfUnderline = font.underline() ? 1 : 0;
    log.lfStrikeOut = font.strikeOut() ? 1 : 0;
    const std::string face = ToGbk(font.family());
    CopyCut(log.lfFaceName, sizeof log.lfFaceName, face.c_str());
    return log;
}

COLORREF ColorRefOf(const QColor &c) { return RGB(c.red(), c.green(), c.blue()); }

}  // namespace

BOOL ChooseFont(LPCHOOSEFONT choose)
{
    if (!choose || !choose->lpLogFont)
        return FALSE;
    LOGFONTA &log = *choose->lpLogFont;
    if (!(choose->Flags & CF_INITTOLOGFONTSTRUCT))
        log = LOGFONTA{};
    if (test::Enabled()) {
        // Both queued values are taken before the answer is looked at, so a cancelled dialog uses
        // up its choice too and leaves nothing for the next one. With no answer queued the
        // optional differs from IDOK and counts as cancel.
        const std::optional<int> answer = test::TakeDialogAnswer(test::kFontDialog);
        const std::optional<test::FontChoice> choice = test::TakeFontChoice();
        if (answer != IDOK)
            return FALSE;
        if (choice) {
            log = choice->font;
            if (choose->Flags & CF_EFFECTS)
                choose->rgbColors = choice->color;
        }
        choose->iPointSize = PointSizeOf(log.lfHeight);
        return TRUE;
    }
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, QFontOf(log), OwnerWidget(choose->hwndOwner));
    if (!ok)
        return FALSE;
    log = LogFontOf(font, log);
    choose->iPointSize = PointSizeOf(log.lfHeight);
    return TRUE;
}

BOOL ChooseColor(LPCHOOSECOLOR choose)
{
    if (!choose)
        return FALSE;
    const COLORREF start = (choose->Flags & CC_RGBINIT) ? choose->rgbResult : RGB(0, 0, 0);
    if (test::Enabled()) {
        const std::optional<int> answer = test::TakeDialogAnswer(test::kColorDialog);
        const std::optional<COLORREF> choice = test::TakeColorChoice();
        if (answer != IDOK)
            return FALSE;
        // An accepted dialog without a queued colour returns the starting one, as if the user had
        // pressed OK at once.
        choose->rgbResult = choice ? *choice : start;
        return TRUE;
    }
    const QColor color = QColorDialog::getColor(QColor(GetRValue(start), GetGValue(start), GetBValue(start)),
                                                OwnerWidget(choose->hwndOwner));
    // Qt reports a cancelled dialog as an invalid colour; rgbResult is then left as it was.
    if (!color.isValid())
        return FALSE;
    choose->rgbResult = ColorRefOf(color);
    return TRUE;
}
