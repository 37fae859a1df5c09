// CWndChatBase: what the two classic chat windows (CWndChat3, the hall's and
// the table's, and the modules' CWndChat2) have in common: a CWebChat view
// above a quick-phrase input, the settings menu with its font, colour,
// phrase and action pickers, the faces table, engine buttons that post
// WM_CHAT_BTN, and the sending and receiving through the creator's
// game-server client under ChatRules. Each window lays these out, sizes its
// texts and shows its lines in its own way.
#pragma once

#include <cstddef>
#include <functional>

#include "ChatRules.h"
#include "CyyComboBox.h"
#include "Ostrel/CZWnd.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZWndButton.h"
#include "WebChat.h"
#include "mfc/CString.h"
#include "mfc/Menu.h"
#include "win32/Gdi.h"

class GameCreator;
namespace Wirefold2 {
class GameServerClient;
}

#ifndef WM_CHAT_BTN
#define WM_CHAT_BTN (WM_USER + 10)
#endif
#ifndef WM_CHAT_FACE
#define WM_CHAT_FACE (WM_USER + 11)
#endif

class CWndChatBase : public CZWnd {
    DECLARE_DYNAMIC(CWndChatBase)
public:
    enum { IDC_VIEW = 20, IDC_INPUT = 21, IDM_CHAT = 19007 };
    enum { BTN_SEND = 11, BTN_FACE = 12, BTN_CONFIG = 13 };
    enum { ID_FONT = 32790, ID_COLOR = 32789, ID_PHRASES = 32788, ID_ACTION = 32827, ID_CLEAR = 32830 };

    ~CWndChatBase() override;

    void SetDstUser(const char *name);
    void GetInputChat(char *buffer, int size);
    void DisableWebFocus();
    // Reads the game's quick phrases into the input's list.
    void LoadChatScript();

    GameCreator *m_pCreator;
    CyyComboBox m_edtChat;
    CWebChat m_wndChat;
    CString m_strFontFace;
    COLORREF m_crText;
    int m_nFontSize = 0;
    int m_nFlood = 0;
    CMenu m_menu;
    ZExcelTable m_faceTable;
    bool m_bTableMode;

protected:
    // A received line, its colour and its speaker.
    using ShowReceived = std::function<void(const char *line, BYTE r, BYTE g, BYTE b, const char *speaker)>;

    // `name` starts the window's Debug lines; `textColour` is the player's
    // colour until one is picked.
    CWndChatBase(GameCreator *creator, ZGraph *graph, bool tableMode, COLORREF textColour, const char *name);

    Wirefold2::GameServerClient *GetClient();
    // Places the view and the input, both of size > 0.
    virtual void Layout(int cx, int cy) = 0;

    // Makes the view and the input at these rectangles of the client.
    void CreateViewAndInput(const CRect &view, const CRect &input);
    // Loads the settings menu, the faces table and the quick phrases.
    void LoadMenuAndPhrases();
    // Loads each button's picture; the buttons post WM_CHAT_BTN with
    // BTN_SEND and the ids after it, in their order.
    template <typename Button, std::size_t N>
    void LoadButtons(Button (&buttons)[N], const char *const (&pictures)[N])
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (buttons[i].LoadEx(GetGraph(), pictures[i], 0, 0, BTN_SEND + static_cast<int>(i), GetzWnd(),
                                  WM_CHAT_BTN) != 0)
                Debug("%s: button picture %s missing", m_pszName, pictures[i]);
            buttons[i].SetOwner(m_hWnd);
        }
    }
    // Draws the loaded buttons into the back screen, clipped to `rect`
    // (null: the engine rectangle).
    template <typename Button, std::size_t N>
    void DrawButtons(Button (&buttons)[N], RECT *rect)
    {
        for (ZWndButton &button : buttons)
            if (button.IsLoaded())
                button.Draw(GetGraph()->GetBackScreen(), rect ? rect : &m_rcEngine);
    }
    // Gives back the menu, the view and the input.
    void DestroyViewAndInput();

    // Sends `text` under the sending rules, the player's own lines and the
    // refusals shown through `show`. A sent or muted text clears the input
    // when `clearInput`; a sent one starts the flood pause.
    void SendUnderRules(const char *text, const ChatRules::SendLimits &limits, bool clearInput,
                        const ChatRules::ShowLine &show);
    // Drains the client's hall or table chat queue, each line kept through
    // `show`.
    void DrainChatQueue(const ShowReceived &show);

    // The faces' picker at (x, y) on the screen; it answers WM_CHAT_FACE.
    void ShowFaces(int x, int y);
    // The settings menu, `left` and `up` pixels from the client's size
    // measured from the window's top left corner.
    void ShowSettingsMenu(const CRect &window, int left, int up);
    // The face the picker answered (1-based), or null when it has none.
    const char *PickedFace(WPARAM index) const;

    // The font dialog: on OK, the face, the colour and the size FontSize
    // makes of the font's height are taken.
    void ChooseFont();
    // The size a sent text's font wrapper gives for a font `height` pixels
    // high.
    virtual int FontSize(int height) const = 0;
    void ChooseColor();
    void EditPhrases();
    // A picked action's text put into the input; empty when none was picked.
    CString PutActionIntoInput();

    const char *m_pszName;

    // The settings menu's font, colour and phrase commands.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
