// CWndHallView: the object, its window, the configuration rows, the layout
// file and timer 1.
#include "CWndHallView.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "DlgMain.h"
#include "GameCreator.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZFont.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZWordParser.h"
#include "UserTips.h"
#include "platform/Dbcs.h"
#include "win32/Icon.h"
#include "win32/WinUser.h"

IMPLEMENT_DYNAMIC(CWndHallView, CZSplitterWnd)

BEGIN_MESSAGE_MAP(CWndHallView, CZSplitterWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(WM_GOTO_SEAT, OnGotoSeat)
    ON_COMMAND(ID_COPY_NAME, OnCopyName)
    ON_COMMAND(ID_WATCH, OnWatch)
    ON_COMMAND(ID_PRIVATE_CHAT, OnPrivateChat)
    ON_COMMAND(ID_INVITE, OnInvite)
    ON_COMMAND(ID_ADD_FRIEND, OnAddFriend)
    ON_COMMAND(ID_KICK, OnKick)
    ON_COMMAND(ID_CUT, OnCut)
    ON_COMMAND(ID_MUTE, OnMute)
    ON_COMMAND(ID_END_GAME, OnEndGame)
END_MESSAGE_MAP()

namespace {

constexpr UINT kContextMenu = 19007;
constexpr char kHandPicture[] = "Hall1\\Room\\hand.orq";
constexpr char kChairPicture[] = "Hall1\\Room\\chair4.orq";
constexpr char kCasinoKind[] = "CasinoType";
constexpr char kAMMark[] = "[AM]";
constexpr char kHoverCursor[] = "hall1\\ghover.cur";

// Takes the creator as an argument because the constructor calls it to initialise the base class,
// before m_pCreator is set. Without a creator or a main dialog the base gets a null graph, so
// later code tests GetGraph() before using it.
ZGraph *MainGraph(GameCreator *creator)
{
    return creator && creator->m_param.pDlgMain ? creator->m_param.pDlgMain->GetGraph() : nullptr;
}

// The rectangle getters return references, so their out-of-range answer needs an object that
// outlives the call.
const RECT kNoRect{0, 0, 0, 0};

// "[AM]" in the name at a character's start (a trail byte may be '[').
bool HasAMMark(const char *name, std::size_t size)
{
    // strnlen stops at the field size, so a name that fills its array without a terminator is not
    // read past its end.
    const std::string_view text(name, strnlen(name, size));
    const std::size_t mark = std::strlen(kAMMark);
    for (std::size_t pos = 0; pos < text.size(); pos += platform::CharLength(text, pos))
        if (text.compare(pos, mark, kAMMark) == 0)
            return true;
    return false;
}

}  // namespace

CWndHallView::CWndHallView(GameCreator *creator) : CZSplitterWnd(MainGraph(creator)), m_pCreator(creator) {}

// The window goes first, while the object is still a complete CWndHallView, so that OnDestroy can
// run and release the font, tip and cursor. Pictures and configuration belong to the object rather
// than the window and are released here.
CWndHallView::~CWndHallView()
{
    if (GetSafeHwnd())
        DestroyWindow();
    ZSprite **pictures[] = {&m_sprBack, &m_sprNormal, &m_sprPlaying, &m_sprLock, &m_sprHand, &m_sprChair4, &m_sprSeat};
    for (ZSprite **sprite : pictures) {
        if (ZGraph *graph = GetGraph())
            graph->ReleaseZSprite(*sprite);
        *sprite = nullptr;
    }
    delete m_pConfig;
    m_pConfig = nullptr;
    m_menu.DestroyMenu();
}

int CWndHallView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CZSplitterWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // OnDestroy leaves the configuration alone, so a window created again on the same object
    // replaces the earlier table here. The menu, font, tip and cursor below are made only when
    // absent.
    delete m_pConfig;
    m_pConfig = new ZExcelTable;
    const char *config = m_pCreator ? m_pCreator->m_param.config : "";
    if (m_pConfig->Open(config) != 0)
        Debug("CWndHallView::OnCreate() 配置文件：%s,不存在", config);
    // What is missing is logged; the grid shows what it can.
    LoadPictures();
    // Both readers use m_pConfig without a null test and rely on the table opened above.
    if (m_pConfig->IsOpen()) {
        ReadFaceOverride();
        m_bLayoutOk = LoadLayout();
    }
    ::SetScrollRange(GetSafeHwnd(), SB_VERT, 0, 0, TRUE);
    if (!m_menu.GetSafeHmenu() && !m_menu.LoadMenu(kContextMenu))
        Debug("CWndHallView::OnCreate() 菜单 %u 不存在", kContextMenu);
    MakeFont();
    LoadLevels();
    if (m_pCreator)
        m_bAMServer = HasAMMark(m_pCreator->m_param.serverData.szName, sizeof m_pCreator->m_param.serverData.szName);
    if (!m_pTips)
        m_pTips = new CUserTips(this);
    if (!m_hHoverCursor && !(m_hHoverCursor = ::LoadCursorFromFile(kHoverCursor)))
        Debug("CWndHallView::OnCreate() 光标：%s,不存在", kHoverCursor);
    m_hArrowCursor = ::LoadCursor(nullptr, IDC_ARROW);
    SetTimer(TIMER_VIEW, TIMER_VIEW_MS);
    return 0;
}

void CWndHallView::OnDestroy()
{
    m_menu.DestroyMenu();
    KillTimer(TIMER_VIEW);
    // The graph holds the registered pointer, so the font is unregistered before it is deleted.
    if (m_pFont) {
        if (ZGraph *graph = GetGraph())
            graph->UnregisterFont(m_pFont);
        delete m_pFont;
        m_pFont = nullptr;
    }
    delete m_pTips;
    m_pTips = nullptr;
    // Only the cursor loaded from a file is destroyed; the arrow is a shared system cursor and
    // must not be.
    if (m_hHoverCursor)
        ::DestroyCursor(m_hHoverCursor);
    m_hHoverCursor = nullptr;
    CZSplitterWnd::OnDestroy();
}

bool CWndHallView::LoadPictures()
{
    ZGraph *graph = GetGraph();
    if (!graph || !m_pConfig)
        return false;
    bool ok = true;
    // Finds the key in column 0 and loads the path from column 1 of that row. A missing key leaves
    // the sprite as it was and makes the result false, but the remaining pictures are still tried.
    const auto load = [&](const char *key, ZSprite *&sprite) {
        const int row = m_pConfig->Find_Y(0, key);
        if (row < 0) {
            Debug("CWndHallView::LoadPictures() 配置项 %s 不存在", key);
            ok = false;
            return;
        }
        sprite = graph->Load(m_pConfig->GetData(1, row));
        ok = ok && sprite;
    };
    load("back", m_sprBack);
    load("normal", m_sprNormal);
    load("playing", m_sprPlaying);
    load("lock", m_sprLock);
    load("seat", m_sprSeat);
    // These two have fixed paths, and a failed load of either does not change the result.
    m_sprHand = graph->Load(kHandPicture);
    m_sprChair4 = graph->Load(kChairPicture);
    return ok;
}

void CWndHallView::ReadFaceOverride()
{
    const int row = m_pConfig->Find_Y(0, "myface");
    if (row < 0)
        return;
    // Only a number replaces m_nFaceOverride; with no row or other text it keeps its current
    // value, initially 1.
    int value = 1;
    if (ZWordParser::Parse(m_pConfig->GetData(1, row), value) == ZWordParser::kindNumber)
        m_nFaceOverride = value;
    else
        Debug("CWndHallView::ReadFaceOverride() myface 不是数字：%s", m_pConfig->GetData(1, row));
}

bool CWndHallView::LoadLayout()
{
    const int usersRow = m_pConfig->Find_Y(0, "max_users");
    int users = 0;
    // The row test comes first so that GetData is not asked for row -1. The upper limit protects
    // the rectangle arrays, which hold MAX_SEATS entries; 0 is accepted and reads no seats.
    if (usersRow < 0 || ZWordParser::Parse(m_pConfig->GetData(1, usersRow), users) != ZWordParser::kindNumber ||
        users < 0 || users > MAX_SEATS) {
        Debug("CWndHallView::LoadLayout() max_users 错误：%s", usersRow < 0 ? "" : m_pConfig->GetData(1, usersRow));
        return false;
    }
    // Stored before the layout file is opened, so the seat count stays set even when this method
    // then returns false.
    m_nMaxUsers = users;
    const int dataRow = m_pConfig->Find_Y(0, "table_data");
    if (dataRow < 0) {
        Debug("CWndHallView::LoadLayout() 配置项 table_data 不存在");
        return false;
    }
    ZExcelTable layout;
    if (layout.Open(m_pConfig->GetData(1, dataRow)) != 0) {
        Debug("CWndHallView::LoadLayout() 文件：%s,不存在", m_pConfig->GetData(1, dataRow));
        return false;
    }
    // Rows up to the first one missing or not a number; the seats from there
    // keep zero rectangles.
    const auto read = [&](const char *format, int seat, RECT &rect) {
        char key[32];
        std::snprintf(key, sizeof key, format, seat);
        const int row = layout.Find_Y(0, key);
        if (row < 0)
            return false;
        // Columns 1 to 4 are left, top, right and bottom. The rectangle is assigned only after all
        // four parse, so a bad row never leaves it half filled.
        int v[4] = {};
        for (int i = 0; i < 4; ++i)
            if (ZWordParser::Parse(layout.GetData(i + 1, row), v[i]) != ZWordParser::kindNumber)
                return false;
        rect = RECT{v[0], v[1], v[2], v[3]};
        return true;
    };
    for (int seat = 1; seat <= m_nMaxUsers; ++seat) {
        const int i = seat - 1;
        // Seats count from 1 in the file and from 0 in the arrays. With max_users 4 and name_3
        // missing, seats 1 and 2 are complete, seat 3 has only its seat rectangle, seat 4 is not
        // read, and the result is still true.
        if (!read("seat_%d", seat, m_rcSeat[i]) || !read("name_%d", seat, m_rcName[i]) ||
            !read("start_%d", seat, m_rcStart[i])) {
            Debug("CWndHallView::LoadLayout() %s 第 %d 座位读取中断", layout.GetPath(), seat);
            break;
        }
    }
    return true;
}

void CWndHallView::MakeFont()
{
    if (m_pFont)
        return;
    m_pFont = new ZFont("宋体", 12);
    if (ZGraph *graph = GetGraph())
        graph->RegisterFont(m_pFont);
}

void CWndHallView::LoadLevels()
{
    if (m_levels.IsInit() || !m_pConfig || !m_pCreator)
        return;
    const int row = m_pConfig->Find_Y(0, "level");
    if (row < 0)
        return;
    // The bound is the field's own size, so an unterminated kind is not read past its end.
    const bool casino = std::strncmp(m_pCreator->m_param.serverData.szKind, kCasinoKind,
                                     sizeof m_pCreator->m_param.serverData.szKind) == 0;
    m_levels.Init(m_pConfig->GetData(1, row), casino);
}

void CWndHallView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_VIEW) {
        CZSplitterWnd::OnTimer(nIDEvent);
        return;
    }
    if (m_bHighlight) {
        // A count of 8 reaches 0 on the eighth tick, about 560 ms at 70 ms each. The flag is
        // cleared before the repaint, so that last tick also repaints, with the highlight already
        // off.
        if (m_nHighlightTicks > 0)
            --m_nHighlightTicks;
        if (m_nHighlightTicks <= 0)
            m_bHighlight = 0;
        Repaint();
    }
    SampleCursor();
}

void CWndHallView::SetHighlight(long table, long seat, long ticks)
{
    // Zero or negative ticks switch the highlight off. Nothing is repainted here; while it is on,
    // the next timer tick does that.
    m_nHighlightTable = table;
    m_nHighlightSeat = seat;
    m_nHighlightTicks = ticks;
    m_bHighlight = ticks > 0 ? 1 : 0;
}

const RECT &CWndHallView::GetSeatRect(int seat) const
{
    // The check is against the array size, not m_nMaxUsers, so a seat from 1 to 8 that the layout
    // never filled gives its initial zero rectangle.
    return seat >= 1 && seat <= MAX_SEATS ? m_rcSeat[seat - 1] : kNoRect;
}

const RECT &CWndHallView::GetNameRect(int seat) const
{
    return seat >= 1 && seat <= MAX_SEATS ? m_rcName[seat - 1] : kNoRect;
}

const RECT &CWndHallView::GetStartRect(int seat) const
{
    return seat >= 1 && seat <= MAX_SEATS ? m_rcStart[seat - 1] : kNoRect;
}

int CWndHallView::GetFaceRow(DWORD userId) const
{
    // Uses find, not operator[], so asking about an unknown user adds no entry to the map.
    const auto it = m_faceRows.find(userId);
    return it == m_faceRows.end() ? 0 : it->second;
}
