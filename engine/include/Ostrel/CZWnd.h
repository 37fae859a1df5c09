// The engine's child window: an MFC window drawing into a ZGraph it shares
// with its top-level window (or owns, when made without one). Its engine
// rectangle is where it lies on that graph's back screen; Draw paints there
// and Render shows that part in this window.
#pragma once

#include "Ostrel/OstrelWnd.h"
#include "Ostrel/ZArea.h"
#include "Ostrel/ZGraph.h"
#include "mfc/Wnd.h"

class CZWnd : public CWnd {
    DECLARE_DYNAMIC(CZWnd)

public:
    CZWnd();
    explicit CZWnd(ZGraph *graph);
    CZWnd(HINSTANCE hInstance, ZGraph *graph);
    ~CZWnd() override;

    ZGraph *GetGraph() { return m_pGraph; }
    void SetGraph(ZGraph *graph);
    HINSTANCE GetInstance() const { return m_hInstance; }
    VirtualOstrelWnd *GetzWnd() { return &m_zWnd; }
    ZArea &GetArea() { return m_area; }

    // The window's place on the back screen (graph coordinates).
    void SetEngineRect(int x, int y, int width, int height);
    void SetEngineRect(const RECT &rect) { m_rcEngine = rect; }
    const RECT &GetEngineRect() const { return m_rcEngine; }

    // `rect` in graph coordinates; null: the engine rectangle.
    virtual void Draw(RECT *rect);
    void Render(const RECT *rect = nullptr);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void Redraw(const RECT &dirty);

    HINSTANCE m_hInstance = nullptr;
    ZGraph *m_pGraph = nullptr;
    bool m_bOwnGraph = false;
    VirtualOstrelWnd m_zWnd;
    ZArea m_area;
    RECT m_rcEngine{0, 0, 0, 0};
    bool m_bTrackingMouse = false;
};

// An engine child window with a vertical scroll position of its own (the
// classic table grid draws its rows from it).
class CZSplitterWnd : public CZWnd {
    DECLARE_DYNAMIC(CZSplitterWnd)

public:
    using CZWnd::CZWnd;

    // Content height in pixels; the position stays within 0 .. content -
    // visible height.
    void SetScrollSize(int contentHeight);
    int GetScrollSize() const { return m_nContent; }
    void SetScrollPos(int pos);
    int GetScrollPos() const { return m_nPos; }
    int GetMaxScrollPos() const;
    // Moves by `delta` pixels; true when the position changed.
    bool ScrollBy(int delta);

private:
    int m_nContent = 0;
    int m_nPos = 0;
};
