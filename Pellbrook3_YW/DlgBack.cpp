/*
 * Turns a two-column frame file into a dialog's back, title buttons, icon and title, and paints
 * back, icon and title into the graph's back screen. The constructor only opens the table; Init
 * reads it through Value, Number and RequiredNumber and keeps the pictures and offsets that Draw
 * and ChangeSize use later. The pictures come from the graph given to Init, so Release has to run
 * while that graph still exists.
 */
#include "DlgBack.h"

#include <cstring>
#include <strings.h>

#include "Ostrel/Debug.h"
#include "Ostrel/ZWordParser.h"
#include "mfc/Afx.h"

namespace {

// Load flags of every frame picture: kept in memory, colour-keyed.
constexpr DWORD kLoadFlags = 17;

}  // namespace

DlgBack::DlgBack(const char *frameFile, unsigned long message)
    : m_pGraph(nullptr),
      m_pParent(nullptr),
      m_hWnd(nullptr),
      m_uMessage(message),
      m_nCloseXoff(0),
      m_nCloseY(0),
      m_nMinXoff(0),
      m_nMinY(0),
      m_nMaxXoff(0),
      m_nMaxY(0),
      m_sprIcon(nullptr),
      m_bShowText(false),
      m_nIconX(0),
      m_nIconY(0),
      m_nTextW(0),
      m_byTextR(0),
      m_byTextG(0),
      m_byTextB(0),
      m_sprBack(nullptr),
      m_backMain(nullptr)
{
    // A constructor has no result to return, so a failed open is only logged and the object is
    // still created.
    if (!frameFile || m_table.Open(frameFile) != S_OK)
        Debug("DlgBack::DlgBack() open %s fail!", frameFile ? frameFile : "(null)");
}

DlgBack::~DlgBack() { Release(); }

const char *DlgBack::Value(const char *key) const
{
    const int row = m_table.Find_Y(0, key);
    return row < 0 ? nullptr : m_table.GetData(1, row);
}

int DlgBack::Number(const char *key, int &value) const
{
    const char *text = Value(key);
    if (!text)
        return 0;
    // Parsed into a local first, so `value` keeps its earlier content when the row is absent or
    // its text is not a number.
    int parsed = 0;
    if (ZWordParser::Parse(text, parsed) != ZWordParser::kindNumber)
        return -1;
    value = parsed;
    return 1;
}

long DlgBack::RequiredNumber(const char *key, int &value) const
{
    const int found = Number(key, value);
    if (found == 0) {
        // A string literal is never null, so its negation is false and the assertion always fires
        // here, with the text as its message.
        ASSERT(!"DlgBack: a title row of the frame file is missing");
        return ZRet(E_FAIL, "DlgBack::Init() %s: no row \"%s\"", m_table.GetPath(), key);
    }
    if (found < 0)
        return ZRet(E_FAIL, "DlgBack::Init() %s: \"%s\" is not a number", m_table.GetPath(), key);
    return S_OK;
}

long DlgBack::Init(ZGraph *graph, VirtualOstrelWnd *parent, HWND hWnd, int width, int height)
{
    m_pGraph = graph;
    m_pParent = parent;
    m_hWnd = hWnd;

    // Back: a stretchable frame (".txt") or one picture.
    const char *back = Value("back");
    ASSERT(back != NULL);
    if (back) {
        const std::string value = back;
        const bool longEnough = value.size() >= 4;
        ASSERT(longEnough);
        // The last four characters choose the kind, in either case: "frame.txt" or "FRAME.TXT" is
        // a stretchable frame, "back.gif" a single picture. The length test comes first because
        // size() - 4 would wrap around for a shorter name.
        if (longEnough && strcasecmp(value.c_str() + value.size() - 4, ".txt") == 0) {
            if (!m_backMain && graph) {
                m_backMain = new ZWndBack_Ex(graph, value.c_str());
                ASSERT(m_backMain != NULL);
                m_backMain->Create(width, height, OSTREL_COLOR_565, kLoadFlags);
            }
            if (m_backMain)
                m_backMain->Resize(width, height);
        } else if (!m_sprBack && graph) {
            m_sprBack = graph->Load(value.c_str(), kLoadFlags);
            ASSERT(m_sprBack != NULL);
        }
    }

    // Title buttons, against the right edge. A switched-off button is
    // skipped; a missing or bad offset ends the buttons there.
    struct Button {
        const char *off, *picture, *xoff, *y;
        UINT id;
        ZWndButton *button;
        int *x, *top;
    };
    // The order matters, because the loop stops at the first button without valid offsets: a bad
    // btnMin_Y leaves minimise and maximise unloaded, while close is already done.
    const Button buttons[] = {
        {"No_btnClose", "btnClose", "btnClose_Xoff", "btnClose_Y", BTN_CLOSE, &m_btnClose, &m_nCloseXoff, &m_nCloseY},
        {"No_btnMin", "btnMin", "btnMin_Xoff", "btnMin_Y", BTN_MIN, &m_btnMin, &m_nMinXoff, &m_nMinY},
        {"No_btnMax", "btnMax", "btnMax_Xoff", "btnMax_Y", BTN_MAX, &m_btnMax, &m_nMaxXoff, &m_nMaxY},
    };
    for (const Button &b : buttons) {
        int off = 0;
        // Only a parsed non-zero number switches a button off; a missing row, a 0 or other text
        // leaves it on.
        if (Number(b.off, off) > 0 && off != 0)
            continue;
        int xoff = 0, y = 0;
        // Both offsets must parse before either is stored, so a half-read pair never reaches the
        // members ChangeSize uses.
        if (Number(b.xoff, xoff) <= 0 || Number(b.y, y) <= 0)
            break;
        *b.x = xoff;
        *b.top = y;
        const char *picture = Value(b.picture);
        b.button->LoadEx(graph, picture ? picture : "", width - xoff, y, b.id, parent, static_cast<UINT>(m_uMessage),
                         kLoadFlags);
    }

    // Icon.
    const char *icon = Value("icon");
    if (icon && !m_sprIcon && graph) {
        m_sprIcon = graph->Load(icon, kLoadFlags);
        ASSERT(m_sprIcon != NULL);
    }

    // Title text.
    if (Value("showWText")) {
        // The row is known to exist, so Number can only answer 1 or -1 here.
        int show = 0;
        if (Number("showWText", show) < 0)
            return ZRet(E_FAIL, "DlgBack::Init() %s: \"showWText\" is not a number", m_table.GetPath());
        m_bShowText = show != 0;
        int r = 0, g = 0, b = 0;
        // The width and the colour are required as soon as the showWText row exists, even when its
        // value is 0.
        if (RequiredNumber("textW", m_nTextW) != S_OK)
            return E_FAIL;
        if (RequiredNumber("textR", r) != S_OK)
            return E_FAIL;
        // The cast keeps the low eight bits, so a channel belongs in 0 to 255; 256 would become 0.
        m_byTextR = static_cast<BYTE>(r);
        if (RequiredNumber("textG", g) != S_OK)
            return E_FAIL;
        m_byTextG = static_cast<BYTE>(g);
        if (RequiredNumber("textB", b) != S_OK)
            return E_FAIL;
        m_byTextB = static_cast<BYTE>(b);
    }

    // Icon position; the title is placed beside it.
    if (Value("iconX")) {
        // An iconX row makes iconY required. Without iconX, iconY is not read and both keep their
        // earlier values, 0 after construction.
        if (Number("iconX", m_nIconX) <= 0)
            return ZRet(E_FAIL, "DlgBack::Init() %s: \"iconX\" is not a number", m_table.GetPath());
        if (Number("iconY", m_nIconY) <= 0)
            return ZRet(E_FAIL, "DlgBack::Init() %s: \"iconY\" is missing or not a number", m_table.GetPath());
    }
    return S_OK;
}

WORD DlgBack::GetTextColor() const
{
    // Keeps the top 5, 6 and 5 bits of the channels: red 255, green 128, blue 64 give 0xF800 |
    // 0x0400 | 0x0008 = 0xFC08.
    return static_cast<WORD>(((m_byTextR & 0xF8) << 8) | ((m_byTextG & 0xFC) << 3) | (m_byTextB >> 3));
}

void DlgBack::Draw()
{
    if (!m_pGraph)
        return;
    // Every picture is drawn with its colour key only: an alpha channel a
    // picture may carry is not blended.
    ZSprite *screen = m_pGraph->GetBackScreen();
    // Painted from back to front: the back first, then the icon and the title, which would
    // otherwise be covered.
    if (m_backMain && m_backMain->GetData())
        m_backMain->GetData()->Draw_ck(screen, 0, 0);
    if (m_sprBack)
        m_sprBack->Draw_ck(screen, 0, 0);
    if (m_sprIcon)
        m_sprIcon->Draw_ck(screen, m_nIconX, m_nIconY);
    if (m_bShowText && m_hWnd) {
        // The title is read again at each draw, so a changed window text shows at the next one. Up
        // to 255 characters fit beside the terminator.
        char title[256] = {0};
        ::GetWindowText(m_hWnd, title, sizeof title);
        // Plain text: a '%' in a title stays a '%'.
        ZPrint(m_pGraph, 12, m_nIconX + 20, m_nIconY + 2, GetTextColor(), title, m_nTextW);
    }
}

void DlgBack::ChangeSize(int width, int height)
{
    if (!m_backMain)
        return;
    m_backMain->Resize(width, height);
    // The right-edge formula of Init again: an offset of 30 puts a button at 370 in a window 400
    // wide and at 570 in one 600 wide.
    m_btnClose.Move(width - m_nCloseXoff, m_nCloseY);
    m_btnMin.Move(width - m_nMinXoff, m_nMinY);
    m_btnMax.Move(width - m_nMaxXoff, m_nMaxY);
}

void DlgBack::Release()
{
    if (m_pGraph) {
        m_pGraph->ReleaseZSprite(m_sprIcon);
        m_pGraph->ReleaseZSprite(m_sprBack);
    }
    // Init loads only into empty pointers, so clearing them is what lets a later Init load the
    // pictures again.
    m_sprIcon = nullptr;
    m_sprBack = nullptr;
    delete m_backMain;
    m_backMain = nullptr;
    OnDestroy();
}

void DlgBack::OnDestroy()
{
    // CDlgBase::OnDestroy calls this and then Release, which calls it again, so releasing a button
    // twice must stay harmless.
    m_btnClose.Release();
    m_btnMin.Release();
    m_btnMax.Release();
}

void DlgBack::EnableCloseBtn(bool enable) { m_btnClose.Enable(enable); }
void DlgBack::EnableMinBtn(bool enable) { m_btnMin.Enable(enable); }
void DlgBack::EnableMaxBtn(bool enable) { m_btnMax.Enable(enable); }

ZSprite *DlgBack::GetData()
{
    // The result is null before Init has loaded a back and after Release; CDlgBase::SetRGN tests
    // for that.
    if (m_backMain)
        return m_backMain->GetData();
    return m_sprBack;
}

// Null for a single back picture, which makes CDlgBase::SetRGN use its default band height.
ZWndBack *DlgBack::GetWndBack() const { return m_backMain; }
