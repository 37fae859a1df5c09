// The engine's dialog: an MFC dialog that owns a ZGraph back screen the
// size of its client area, a widget root for its engine buttons and the
// area Render may reach (empty: everywhere; callers take out the places of
// native controls). Derived dialogs paint in the virtual Draw and end it
// with Render.
#pragma once

#include "Ostrel/OstrelWnd.h"
#include "Ostrel/ZArea.h"
#include "Ostrel/ZGraph.h"
#include "mfc/Dialog.h"

class CZDialog : public CDialog {
    DECLARE_DYNAMIC(CZDialog)

public:
    CZDialog();
    explicit CZDialog(UINT nIDTemplate, CWnd *pParentWnd = nullptr);
    ~CZDialog() override;

    ZGraph *GetGraph() { return m_pGraph; }
    VirtualOstrelWnd *GetzWnd() { return &m_zWnd; }
    ZArea &GetArea() { return m_area; }

    // Repaints `rect` (null: the whole client area) into the back screen and
    // shows it. The default draws the engine widgets and renders.
    virtual void Draw(RECT *rect);
    // Shows a rectangle of the back screen (null: all), cut to the area.
    void Render(const RECT *rect = nullptr);
    // Frees the back screen and forgets the widgets.
    void Release();

    BOOL OnInitDialog() override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void Redraw(const RECT &dirty);
    void EnsureGraph();

    ZGraph *m_pGraph = nullptr;
    VirtualOstrelWnd m_zWnd;
    ZArea m_area;
    bool m_bTrackingMouse = false;
};
