// CyyComboBox: the quick-phrase box of the chat windows. It keeps the edit
// selection across the drop-down (a click loses it, focus brings it back)
// and tells its parent about a chosen phrase with WM_USER+12.
#pragma once

#include "mfc/ComboBox.h"

// The chat window's "phrase picked" message (wParam: the phrase's index).
#ifndef WM_CHAT_PHRASE
#define WM_CHAT_PHRASE (WM_USER + 12)
#endif

class CyyComboBox : public CComboBox {
    DECLARE_DYNAMIC(CyyComboBox)
public:
    CyyComboBox();
    ~CyyComboBox() override;

    WORD m_wSelStart = 0;
    WORD m_wSelEnd = 0;

protected:
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnSetFocusReflect();
    afx_msg void OnSelEndOk();
    DECLARE_MESSAGE_MAP()
};
