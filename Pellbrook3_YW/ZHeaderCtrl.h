// CZHeaderCtrl: the sortable column header of the hall's lists. It paints
// itself double-buffered with the skin's item picture and frame colour and
// shows a sort arrow on the columns of its sort map. Every CZListCtrl and
// CZListCtrl1 holds one; the owner subclasses the list's header with it.
#pragma once

#include <unordered_map>

#include "mfc/DC.h"
#include "mfc/GdiObject.h"
#include "mfc/HeaderCtrl.h"

class CZHeaderCtrl : public CHeaderCtrl {
public:
    CZHeaderCtrl();
    ~CZHeaderCtrl() override;

    // column < 0 forgets every arrow (no redraw). Otherwise the other
    // arrows go too (unless keepOthers and the multi-sort switch are both
    // set), the column shows an ascending or descending arrow, and the
    // header is redrawn at once.
    void SetSortImage(int column, bool ascending, bool keepOthers = false);
    // +1 ascending, -1 descending, 0 no arrow.
    int GetSortImage(int column) const;

    virtual void DrawItem(CDC *dc, int item, CRect rect, BOOL pressed, BOOL hot);
    virtual void DrawBackground(CDC *dc);
    virtual void DrawSortArrow(CDC *dc, CRect rect);

    // The skin number the colours and pictures follow (the hall
    // configuration's DefaultFace, 0 without one).
    static int SkinNumber();

protected:
    std::unordered_map<int, int> m_mapSort{17};
    bool m_bPressed = false;
    bool m_bMultiSort = false;
    bool m_bAscending = false;  // direction of the arrow being drawn
    int m_nHotItem = -1;
    CFont m_font;
    COLORREF m_clrFace;
    COLORREF m_clrShadow;  // the frame colour, re-read from the skin at every item
    COLORREF m_clrHighlight;
    COLORREF m_clrText;
    COLORREF m_clrFrame;
    COLORREF m_clrDarkShadow;
    COLORREF m_clrLight;
    CBrush m_brushFace;

    afx_msg BOOL OnEraseBkgnd(CDC *pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnCancelMode();
    DECLARE_MESSAGE_MAP()

private:
    void Redraw();
    void StretchBitmap(CDC *dc, UINT id, int x, int y, int cx, int cy);
};
