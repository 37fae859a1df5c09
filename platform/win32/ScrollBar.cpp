// A window's own vertical scroll bar: the state the Win32 scroll calls keep
// per window, shown as a Qt bar along the widget's right edge whose actions
// come back as WM_VSCROLL (controls/widgets/WindowScrollBars.cpp).
#include <algorithm>

#include "window/WindowCore.h"
#include "window/WindowRecord.h"
#include "window/WindowScroll.h"

using namespace platform;

namespace {

// The record's bar state, made on first use; null for a stale handle, a
// control that keeps bars of its own, or another bar than SB_VERT.
WindowScroll *ScrollOf(HWND hWnd, int bar, bool make)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!r || r->native || bar != SB_VERT)
        return nullptr;
    if (!r->scroll && make)
        r->scroll = std::make_shared<WindowScroll>();
    return r->scroll.get();
}

int MaxPos(const WindowScroll &s)
{
    const int page = static_cast<int>(std::min<UINT>(s.page, 0x7FFFFFFF));
    return std::max(s.min, s.max - std::max(page - 1, 0));
}

bool Shows(const WindowScroll &s)
{
    if (s.forced >= 0)
        return s.forced != 0;
    return s.max > s.min && static_cast<long long>(s.page) <= static_cast<long long>(s.max) - s.min;
}

// Brings the Qt bar in line with the state; a change of visibility changes
// the client area, so WM_SIZE follows as for any resize.
void Apply(HWND hWnd)
{
    WindowRecord *r = RecordOf(hWnd);
    if (!r || !r->scroll)
        return;
    WindowScroll &s = *r->scroll;
    s.pos = std::clamp(s.pos, s.min, MaxPos(s));
    s.trackPos = s.pos;
    if (!s.bars && Shows(s))
        s.bars = MakeScrollBars(hWnd);
    if (!s.bars)
        return;
    const int qtMax = MaxPos(s);
    s.bars->SetRange(true, s.min, qtMax, std::max<int>(1, static_cast<int>(std::min<UINT>(s.page, 0x7FFFFFFF))), 1,
                     s.pos);
    const bool wasShown = s.bars->Shown(true);
    PlaceWindowScrollBar(r);
    if (wasShown != s.bars->Shown(true))
        SyncGeometryMessages(r);
}

}  // namespace

namespace platform {

int VerticalBarWidth(const WindowRecord *record)
{
    if (!record || !record->scroll || !record->scroll->bars || !Shows(*record->scroll))
        return 0;
    return record->scroll->bars->WantedThickness(true);
}

void PlaceWindowScrollBar(WindowRecord *record)
{
    if (!record || !record->scroll || !record->scroll->bars || !record->widget)
        return;
    const int w = VerticalBarWidth(record);
    const QWidget *widget = record->widget;
    record->scroll->bars->Place(true, w > 0, widget->width() - w, 0, w, widget->height());
}

}  // namespace platform

int SetScrollPos(HWND hWnd, int bar, int pos, BOOL)
{
    WindowScroll *s = ScrollOf(hWnd, bar, true);
    if (!s)
        return 0;
    const int old = s->pos;
    s->pos = pos;
    Apply(hWnd);
    return old;
}

int GetScrollPos(HWND hWnd, int bar)
{
    const WindowScroll *s = ScrollOf(hWnd, bar, false);
    return s ? s->pos : 0;
}

BOOL SetScrollRange(HWND hWnd, int bar, int min, int max, BOOL)
{
    WindowScroll *s = ScrollOf(hWnd, bar, true);
    if (!s)
        return FALSE;
    s->min = min;
    s->max = std::max(min, max);
    s->forced = -1;
    Apply(hWnd);
    return TRUE;
}

BOOL GetScrollRange(HWND hWnd, int bar, int *min, int *max)
{
    const WindowScroll *s = ScrollOf(hWnd, bar, false);
    if (min)
        *min = s ? s->min : 0;
    if (max)
        *max = s ? s->max : 0;
    return CheckedRecordOf(hWnd) ? TRUE : FALSE;
}

int SetScrollInfo(HWND hWnd, int bar, LPCSCROLLINFO info, BOOL)
{
    WindowScroll *s = info ? ScrollOf(hWnd, bar, true) : nullptr;
    if (!s)
        return 0;
    if (info->fMask & SIF_RANGE) {
        s->min = info->nMin;
        s->max = std::max(info->nMin, info->nMax);
        s->forced = -1;
    }
    if (info->fMask & SIF_PAGE) {
        s->page = info->nPage;
        s->forced = -1;
    }
    if (info->fMask & SIF_POS)
        s->pos = info->nPos;
    Apply(hWnd);
    return s->pos;
}

BOOL GetScrollInfo(HWND hWnd, int bar, LPSCROLLINFO info)
{
    const WindowScroll *s = info ? ScrollOf(hWnd, bar, false) : nullptr;
    if (!info || !CheckedRecordOf(hWnd) || bar != SB_VERT)
        return FALSE;
    const WindowScroll none;
    const WindowScroll &v = s ? *s : none;
    if (info->fMask & SIF_RANGE) {
        info->nMin = v.min;
        info->nMax = v.max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = v.page;
    if (info->fMask & SIF_POS)
        info->nPos = v.pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = v.trackPos;
    return TRUE;
}

BOOL ShowScrollBar(HWND hWnd, int bar, BOOL show)
{
    if (bar == SB_BOTH)
        bar = SB_VERT;
    WindowScroll *s = ScrollOf(hWnd, bar, true);
    if (!s)
        return FALSE;
    s->forced = show ? 1 : 0;
    Apply(hWnd);
    return TRUE;
}
