// CWndGameHall: the frame buttons and where the panes go as the hall's size
// and the right frame's visibility change, the drawing area, the title line
// and the hover feedback over the frame buttons.
#include <algorithm>
#include <cstring>

#include "Avatar/ZAvatarSystem.h"
#include "CWndGameHall.h"
#include "DlgMain.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZColor.h"
#include "Ostrel/ZGraph.h"
#include "platform/Dbcs.h"
#include "win32/Icon.h"
#include "win32/Sound.h"
#include "win32/WinUser.h"

namespace {

constexpr char kShowFrameButton[] = "hall%d\\room\\btn_left.orq";
constexpr char kHideFrameButton[] = "hall%d\\room\\btn_right.orq";
constexpr char kHoverSound[] = "hall1\\BF.wav";
constexpr DWORD kTitleColor = rgb(255, 255, 255);

int Width(const ZWndButton &b) { return static_cast<int>(b.GetRect().right - b.GetRect().left); }
int Height(const ZWndButton &b) { return static_cast<int>(b.GetRect().bottom - b.GetRect().top); }

}  // namespace

// Builds the background anew for the given size. The old one is deleted and the pointer cleared
// first, so the early return leaves null, which Layout checks for.
void CWndGameHall::MakeFrameBack(int w, int h)
{
    delete m_pFrameBack;
    m_pFrameBack = nullptr;
    const CString back = GetNameFromConfig("txt_frameback");
    if (!GetGraph() || back.IsEmpty())
        return;
    // The background ends where the right frame begins; with the frame hidden it spans the full
    // width.
    const int width = m_bRightFrameShown ? w - RIGHT_FRAME_WIDTH : w;
    m_pFrameBack = new ZWndBack_Ex(GetGraph(), back);
    m_pFrameBack->Create(width, h, OSTREL_COLOR_565, 17);
    m_pFrameBack->Resize(width, h);
}

// Loads both frame buttons again and shows one of them: the hide button while the right frame is
// visible, the show button otherwise.
void CWndGameHall::LoadBtn(int w, int h)
{
    ReleaseBtn();
    if (!GetGraph())
        return;
    const RECT &engine = GetEngineRect();
    const auto load = [&](ZWndButton &button, const char *format, UINT id, long fromRight) {
        // A result other than 0 leaves the button without owner or position; Layout skips such a
        // button through IsLoaded.
        if (button.LoadEx(GetGraph(), HallConfig::CurrentSkinPath(format), 0, 0, id, GetzWnd(), WM_HALL_BTN) != 0)
            return;  // the engine logged the missing picture
        button.SetOwner(m_hWnd);
        // Buttons are placed in graph coordinates, hence the engine origin. With h 600 and a
        // button 30 high, y is 190 below the top; a later Layout moves it to about mid-height.
        button.Move(static_cast<int>(engine.left + w - fromRight),
                    static_cast<int>(engine.top) + (h - Height(button)) / 3);
    };
    const long rightEx = m_pCreator ? m_pCreator->m_nWndGameRightEx : 0;
    const long right = m_pCreator ? m_pCreator->m_nWndGameRight : 0;
    load(m_btnShowFrame, kShowFrameButton, HALL_BTN_SHOWFRAME, rightEx);
    load(m_btnHideFrame, kHideFrameButton, HALL_BTN_HIDEFRAME, right);
    m_btnHideFrame.Show(m_bRightFrameShown);
    m_btnShowFrame.Show(!m_bRightFrameShown);
}

void CWndGameHall::ReleaseBtn()
{
    m_btnShowFrame.Release();
    m_btnHideFrame.Release();
    // The ids under the mouse are forgotten too, so the next move over a reloaded button counts as
    // a new entry.
    m_nHoverBtn = 0;
}

void CWndGameHall::OnSize(UINT nType, int cx, int cy)
{
    CZWnd::OnSize(nType, cx, cy);
    // A size with no width or height would push the panes to negative places, so they keep their
    // last layout.
    if (cx < 1 || cy < 1)
        return;
    Layout(cx, cy);
}

// Places background, right frame, buttons and table grid for a client size of cx by cy, then
// rebuilds the drawing area. It reads m_bRightFrameShown and the engine rectangle, so both must be
// current before the call.
void CWndGameHall::Layout(int cx, int cy)
{
    if (m_pFrameBack)
        m_pFrameBack->Resize(m_bRightFrameShown ? cx - RIGHT_FRAME_WIDTH : cx, cy);
    const RECT &engine = GetEngineRect();
    if (m_wndRightFrame.GetSafeHwnd()) {
        // Each pane is placed twice: SetEngineRect takes graph coordinates, with the engine origin
        // added, while MoveWindow takes coordinates within this window. Change both together, or
        // the drawing and the window drift apart.
        m_wndRightFrame.SetEngineRect(engine.left + cx - RIGHT_FRAME_WIDTH, engine.top + 2, RIGHT_FRAME_WIDTH,
                                      static_cast<int>(engine.bottom - engine.top) - 2);
        m_wndRightFrame.MoveWindow(cx - RIGHT_FRAME_WIDTH, 2, RIGHT_FRAME_WIDTH, cy - 2);
    }
    // For an engine top of 100 and cy of 600 this gives 390.
    const int buttonY = static_cast<int>(engine.top) + cy / 2 - 10;
    if (m_btnHideFrame.IsLoaded())
        m_btnHideFrame.Move(static_cast<int>(engine.left) + cx - Width(m_btnHideFrame) - RIGHT_FRAME_WIDTH, buttonY);
    if (m_btnShowFrame.IsLoaded())
        m_btnShowFrame.Move(static_cast<int>(engine.left) + cx - Width(m_btnShowFrame) - 1, buttonY);
    if (!m_wndView.GetSafeHwnd())
        return;
    // At least one pixel is kept, so a hall narrower than the gaps and the frame never gives the
    // grid a negative size.
    const int width = std::max(1, cx - GRID_RIGHT_GAP - (m_bRightFrameShown ? RIGHT_FRAME_WIDTH : 0));
    const int height = std::max(1, cy - GRID_BOTTOM_GAP);
    m_wndView.SetEngineRect(engine.left + GRID_LEFT, engine.top + GRID_TOP, width,
                            static_cast<int>(engine.bottom - engine.top) - GRID_BOTTOM_GAP);
    m_wndView.MoveWindow(GRID_LEFT, GRID_TOP, width, height);
    Wirefold2::GameServerClient *client = m_pClient;
    if (client && client->HasSafeRoomManager())
        m_wndView.SetTableCount(client->GetRoomNums());
    // Last, because it asks the panes for their rectangles, which must already be the new ones.
    ChangeSize_Area(cx, cy);
}

void CWndGameHall::ShowRightFrame(bool show)
{
    if (!GetSafeHwnd())
        return;
    // Set before anything else, since Layout and ChangeSize_Area below decide by this flag.
    m_bRightFrameShown = show;
    m_btnHideFrame.Show(show);
    m_btnShowFrame.Show(!show);
    RECT c{};
    GetClientRect(&c);
    if (m_wndRightFrame.GetSafeHwnd())
        m_wndRightFrame.ShowWindow(show ? SW_SHOW : SW_HIDE);
    // The grid takes the room the frame leaves (or gives it back), as a
    // resize places it: 8 pixels free at the right and the bottom without
    // the frame, the frame and 8 pixels with it.
    if (c.right > 0 && c.bottom > 0)
        Layout(static_cast<int>(c.right), static_cast<int>(c.bottom));
    // The main window places its panes again (and its drawing area).
    const WPARAM id = show ? HALL_BTN_SHOWFRAME : HALL_BTN_HIDEFRAME;
    // SendMessage waits, so the main window has handled the change before this returns.
    if (CDlgMain *main = m_pCreator ? m_pCreator->m_param.pDlgMain : nullptr)
        if (main->GetSafeHwnd())
            ::SendMessage(main->GetSafeHwnd(), WM_BTN_NOTIFY, id, static_cast<LPARAM>(id));
}

// The drawing area is the whole hall less the rectangles of the user list, the chat's view and
// input, and the grid's scroll bar. The grid is redrawn afterwards, even when nothing was cut out.
void CWndGameHall::ChangeSize_Area(int w, int h)
{
    const RECT &engine = GetEngineRect();
    ZArea &area = GetArea();
    area.Clear();
    area.Add(engine.left, engine.top, engine.left + w, engine.top + h);
    if (m_bRightFrameShown && m_wndRightFrame.GetSafeHwnd()) {
        // The list's rectangle is in this window, the chat's in the frame:
        // both onto the graph.
        RECT list{};
        GetUserListRect(list);
        ::OffsetRect(&list, engine.left, engine.top);
        area.Sub(list);
        CWndChat3 &chat = m_wndRightFrame.GetChat();
        if (chat.GetSafeHwnd()) {
            // The chat's rectangles count from the right frame's corner, so they are shifted by
            // the frame's engine origin and not by the hall's.
            const RECT &frame = m_wndRightFrame.GetEngineRect();
            RECT view{}, input{};
            GetChatWndRect(view);
            GetChatEdtRect(input);
            ::OffsetRect(&view, frame.left, frame.top);
            ::OffsetRect(&input, frame.left, frame.top);
            area.Sub(view);
            area.Sub(input);
        }
    }
    RECT bar{};
    GetTablesListRect(bar);
    if (!::IsRectEmpty(&bar))
        area.Sub(bar);
    if (m_wndView.GetSafeHwnd())
        m_wndView.Draw(nullptr);
}

void CWndGameHall::GetTablesListRect(RECT &rect) const
{
    // Gives the grid's scroll bar, and an empty rectangle before login. OnLoginOk sets the flag
    // before it calls ChangeSize_Area, so the bar is cut out from then on.
    rect = m_bLoginOK ? m_wndView.GetScrollBarRect() : RECT{0, 0, 0, 0};
}

void CWndGameHall::GetUserListRect(RECT &rect)
{
    // Emptied first, so a caller gets a zero rectangle when the frame has no window.
    rect = RECT{0, 0, 0, 0};
    if (m_wndRightFrame.GetSafeHwnd())
        m_wndRightFrame.GetUserListRect(rect);
}

void CWndGameHall::GetChatWndRect(RECT &rect)
{
    rect = RECT{0, 0, 0, 0};
    if (m_wndRightFrame.GetChat().GetSafeHwnd())
        m_wndRightFrame.GetChat().GetChatWndRect(&rect);
}

void CWndGameHall::GetChatEdtRect(RECT &rect)
{
    rect = RECT{0, 0, 0, 0};
    if (m_wndRightFrame.GetChat().GetSafeHwnd())
        m_wndRightFrame.GetChat().GetChatEdtRect(&rect);
}

void CWndGameHall::_MoveWindow(int x, int y, int w, int h)
{
    // Stored even before the window exists, and ahead of MoveWindow, so a layout run by the move
    // already uses the new origin.
    SetEngineRect(x, y, w, h);
    if (!GetSafeHwnd())
        return;
    MoveWindow(x, y, w, h);
    // The panes draw at the new origin even when the size stayed.
    if (w > 0 && h > 0)
        Layout(w, h);
}

void CWndGameHall::OnMouseMove(UINT nFlags, CPoint point)
{
    CZWnd::OnMouseMove(nFlags, point);
    const RECT &engine = GetEngineRect();
    // Buttons are hit-tested in graph coordinates: with an engine left of 200, a mouse x of 30 is
    // tested as 230.
    const int x = static_cast<int>(point.x + engine.left), y = static_cast<int>(point.y + engine.top);
    UINT over = 0;
    for (ZWndButton *b : {&m_btnShowFrame, &m_btnHideFrame})
        if (b->IsLoaded() && b->IsShow() && b->PtInRect(x, y))
            over = b == &m_btnShowFrame ? HALL_BTN_SHOWFRAME : HALL_BTN_HIDEFRAME;
    ZAvatarSystem::ChangeCursor(m_hWnd, over != 0);
    // One click per entry, never cutting into a sound already playing.
    if (over && over != m_nHoverBtn)
        ::sndPlaySound(kHoverSound, SND_ASYNC | SND_NOSTOP | SND_FILENAME);
    // Leaving both buttons stores 0, which lets the next entry sound again.
    m_nHoverBtn = over;
}

// Builds "game > server ": game "Chess" and server "[A]Hall[2]" give "Chess > [A]Hall ", as a
// bracket in first place does not cut. Without a main dialog the game part is empty, and without a
// creator the whole line is.
CString CWndGameHall::GetTitleLine() const
{
    if (!m_pCreator)
        return CString();
    const Wirefold2::ServerData &server = m_pCreator->m_param.serverData;
    std::string_view name(server.szName, strnlen(server.szName, sizeof server.szName));
    // Cut before the first "[" after the first character (never a trail byte).
    for (std::size_t pos = name.empty() ? 0 : platform::CharLength(name, 0); pos < name.size();
         pos += platform::CharLength(name, pos)) {
        if (name[pos] == '[') {
            name = name.substr(0, pos);
            break;
        }
    }
    CDlgMain *main = m_pCreator->m_param.pDlgMain;
    const CString game = main ? main->GetGameName(server.wNameID) : CString();
    std::string title(game.View());
    title += " > ";
    title.append(name);
    title += " ";
    return CString(title);
}

// Prints onto the back screen, and does nothing while there is no graph or no back screen.
void CWndGameHall::DrawTitle()
{
    ZSprite *screen = GetGraph() ? GetGraph()->GetBackScreen() : nullptr;
    if (!screen)
        return;
    const CString title = GetTitleLine();
    screen->Print(TITLE_FONT, TITLE_X, TITLE_Y, kTitleColor, title);
}
