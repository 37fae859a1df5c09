/*
 * Shows a small text box at a given point. The text is kept first, then the window is sized to it
 * and shown without taking the focus, and the picture is painted whole.
 */
#include "Ostrel/DlgHelpInfo.h"

namespace Ostrel3 {

IMPLEMENT_DYNAMIC(CDlgHelpInfo, CZDialog)

void CDlgHelpInfo::ShowInfo(const char *text, int x, int y)
{
    m_text = text ? text : "";
    // With no window yet the text is still kept, so a later Draw prints it.
    if (!m_hWnd)
        return;
    ZFont *font = ZFont::GetStock(12);
    // Text 100 pixels wide gives a box 112 wide.
    const int w = font->GetStringWidth(m_text.c_str()) + 12;
    const int h = font->GetHeight() + 8;
    SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNOACTIVATE);
    Draw(nullptr);
}

void CDlgHelpInfo::HideInfo()
{
    if (m_hWnd)
        ShowWindow(SW_HIDE);
}

void CDlgHelpInfo::Draw(RECT *rect)
{
    ZGraph *graph = GetGraph();
    if (!graph)
        return;
    ZSprite *back = graph->GetBackScreen();
    back->Clear(rgb(255, 255, 225));
    back->DrawRect(0, 0, back->GetWidth() - 1, back->GetHeight() - 1, rgb(118, 118, 118));
    back->Print(12, 6, 4, 0, m_text.c_str());
    Render(rect);
}

CDlgHelpInfo *GetDlgHelpInfo()
{
    static CDlgHelpInfo *box = new CDlgHelpInfo;  // lives for the process
    return box;
}

}  // namespace Ostrel3
