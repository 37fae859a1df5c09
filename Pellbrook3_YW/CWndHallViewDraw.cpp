// CWndHallView: the repaint. Everything is drawn onto the graph's back
// screen inside the grid's engine rectangle (the view), cut to it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "CWndGameHall.h"
#include "CWndHallView.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/ZColor.h"
#include "Ostrel/ZFont.h"
#include "Ostrel/ZGraph.h"
#include "ZFaceSpr.h"
#include "platform/Dbcs.h"

using namespace Wirefold2;

namespace {

// Text in the cells is printed twice: black first, then the light colour one pixel right and down,
// so a black edge stays at its upper left.
constexpr DWORD kBlack = rgb(0, 0, 0);
constexpr DWORD kWhite = rgb(255, 255, 255);
// The number's second pass (its low half is the 5-6-5 colour drawn).
constexpr DWORD kNumberLight = 0xB1D7FF;
// The hand is a 15 by 25 part placed 16 pixels left of the name's text, which leaves one free
// column between them. The chair's place is counted from the cell's corner.
constexpr int kHandW = 15, kHandH = 25, kHandGap = 16;
constexpr int kChairW = 61, kChairH = 93, kChairX = 111, kChairY = 95;
constexpr int kNumberRise = 12, kNumberShift = 4, kNameRise = 3, kNameFloor = 12;
constexpr int kHighlightSize = 150;

// The white square of the search highlight, made once per process.
const ZSprite &HighlightSquare()
{
    // Built at the first highlight and kept until the process ends. DrawHighlight paints it anew
    // on each use, so what it holds between calls has no meaning.
    static const std::unique_ptr<ZSprite> square = [] {
        auto s = std::make_unique<ZSprite>(kHighlightSize, kHighlightSize);
        // Filled with its own colour key: Draw_ck leaves these pixels out, and only the frame
        // drawn later shows.
        s->Clear(ZCOLOR_KEY_DEFAULT);
        s->SetColorKey(ZCOLOR_KEY_DEFAULT);
        return s;
    }();
    return *square;
}

// Draws the part (sx, sy, w, h) of a picture at (x, y), colour-keyed.
void DrawPart(const ZSprite *sprite, ZSprite *screen, int x, int y, int sx, int sy, int w, int h)
{
    // A missing picture or an empty part draws nothing, so callers pass m_sprHand and m_sprChair4
    // unchecked.
    if (!sprite || w <= 0 || h <= 0)
        return;
    // The part is a setting of the sprite and not an argument of the draw, hence the cast; it is
    // put on before the draw and taken off after it.
    auto *s = const_cast<ZSprite *>(sprite);
    s->SetSrcRect(sx, sy, sx + w, sy + h);
    s->Draw_ck(screen, x, y);
    s->SetSrcRect(nullptr);
}

// The cut rectangle of the back screen for the grid's drawing, given back
// as it was when the drawing ends.
class CutTo {
public:
    // Narrows the cut to what the view and a cut already in force have in common: a view from 100
    // to 500 under an old cut from 0 to 300 leaves 100 to 300. The screen is only borrowed and
    // must outlive this object.
    CutTo(ZSprite *screen, const RECT &view) : m_screen(screen)
    {
        m_had = screen->GetCutRect(m_old);
        m_enabled = screen->GetCutEnabled();
        RECT cut = view;
        // A rectangle that is set but not enabled does not narrow the view; it is still remembered
        // and put back.
        if (m_had && m_enabled)
            cut = RECT{std::max(view.left, m_old.left), std::max(view.top, m_old.top),
                       std::min(view.right, m_old.right), std::min(view.bottom, m_old.bottom)};
        screen->SetCutRect(&cut);
        screen->SetCutEnabled(true);
    }
    ~CutTo()
    {
        m_screen->SetCutRect(m_had ? &m_old : nullptr);
        m_screen->SetCutEnabled(m_enabled);
    }
    // A copy would put the old cut back a second time, possibly in the middle of another drawing.
    CutTo(const CutTo &) = delete;
    CutTo &operator=(const CutTo &) = delete;

private:
    ZSprite *m_screen;
    // Holds the former rectangle only while m_had is true.
    RECT m_old{};
    bool m_had = false;
    bool m_enabled = true;
};

}  // namespace

// Draws at once and does not wait for a paint message. The mouse handlers rely on this: after the
// call the hover pair fits the position they have just stored.
void CWndHallView::Repaint()
{
    if (GetSafeHwnd())
        Draw(nullptr);
}

// Paints the background, then the rows in sight, and passes the back screen on to Render. The
// hover pair is found along the way by the cells themselves, so it fits the scroll position on the
// screen, and a table that is not drawn cannot be hovered.
void CWndHallView::Draw(RECT *rect)
{
    ZGraph *graph = GetGraph();
    if (!graph || !GetSafeHwnd())
        return;
    const RECT &engine = GetEngineRect();
    const RECT view{engine.left, engine.top, engine.left + ClientWidth(), engine.top + ClientHeight()};
    if (view.right <= view.left || view.bottom <= view.top)
        return;
    ZSprite *screen = graph->GetBackScreen();
    {
        // Lives only in this block, so the former cut is back in force before Render runs.
        const CutTo cut(screen, view);
        DrawBack(screen, view);
        // Zero means no seat. HoverTest writes only on a hit, so the pair of the last drawing has
        // to be wiped first.
        m_nHoverTable = 0;
        m_nHoverSeat = 0;
        const int w = GetCellWidth();
        const int h = GetCellHeight();
        GameServerClient *client = nullptr;
        if (m_pCreator)
            client = m_pCreator->m_pWndHall ? m_pCreator->m_pWndHall->GetClient() : m_pCreator->m_pClient;
        // No cell, no drawing: a picture without size cannot place a table.
        if (w > 0 && h > 0 && client) {
            const int columns = GetColumns();
            const int gap = GetGap();
            // Held over the whole loop, because the cells read the table records and the players
            // they point to directly, without copies.
            client->LockRoomData();
            const int tables = client->GetRoomNums();
            // Starts with the row that holds the scroll position. With cells 200 high and a
            // position of 450 this is row 2, drawn at 400 - 450 = 50 pixels above the view's top.
            for (int row = m_nScrollPos / h;; ++row) {
                const int y = view.top + row * h - m_nScrollPos;
                if (y >= view.bottom || row * columns >= tables)
                    break;
                for (int column = 0; column < columns; ++column) {
                    // Tables count from 1, rows and columns from 0: in three columns, row 2 and
                    // column 0 give table 7.
                    const int table = row * columns + column + 1;
                    if (table > tables)
                        break;
                    // Each cell has the gap on both sides. With cells 200 wide and a gap of 10 the
                    // columns start at 10, 230 and 450.
                    DrawCell(screen, view, client, table, view.left + gap + column * (w + 2 * gap), y);
                }
            }
            client->UnlockRoomData();
        }
    }
    Render(rect);
}

void CWndHallView::DrawBack(ZSprite *screen, const RECT &view)
{
    // A picture without width or height would leave the loops below on the same spot for ever.
    if (!m_sprBack || m_sprBack->GetWidth() < 1 || m_sprBack->GetHeight() < 1)
        return;
    // Tiles start at the view's corner and do not scroll with the tables. Those that reach over
    // the right or lower edge are trimmed by the cut rectangle.
    for (int y = view.top; y < view.bottom; y += m_sprBack->GetHeight())
        for (int x = view.left; x < view.right; x += m_sprBack->GetWidth())
            m_sprBack->Draw(screen, x, y);
}

// Draws from back to front: table, number, players with the chair between them, highlight. The
// caller holds the room lock, on which the record and its players depend.
void CWndHallView::DrawCell(ZSprite *screen, const RECT &view, GameServerClient *client, int table, int x, int y)
{
    const int w = GetCellWidth();
    const int h = GetCellHeight();
    const bool whole = y >= view.top && y + h <= view.bottom;
    // Without a record the table still gets its picture and number, but no players, hover or
    // highlight.
    const GSC_RoomData *room = client->HasSafeRoomManager() ? client->GetRoomData(table) : nullptr;
    const bool playing = room && room->bPlaying;
    // A playing table without its own picture falls back to the normal one. The lock is drawn in
    // that second branch only.
    if (playing && m_sprPlaying) {
        m_sprPlaying->Draw_ck(screen, x, y);
    } else if (m_sprNormal) {
        m_sprNormal->Draw_ck(screen, x, y);
        if (room && room->bLocked && m_sprLock)
            m_sprLock->Draw_ck(screen, x, y);
    }
    // A row cut by the upper or lower edge goes without its number.
    if (whole) {
        char number[32];
        std::snprintf(number, sizeof number, "- %d -", table);
        ZFont *font = GetGraph()->GetDefaultFont();
        const int tx = x + (w - font->GetStringWidth(number)) / 2 - kNumberShift;
        const int ty = y + h - kNumberRise;
        screen->Print(font, tx, ty, kBlack, number);
        screen->Print(font, tx + 1, ty + 1, kNumberLight, number);
    }
    if (!room)
        return;
    if (m_bLayoutOk) {
        // At a table for four the chair is drawn again after seats 1 and 2, and in the turn of an
        // empty seat 4, so it covers the players drawn before it. With seats 1 and 3 taken the
        // order is 1, chair, 3, chair. A player in seat 4 comes last and lies over the chair.
        const bool four = m_nMaxUsers == 4;
        for (int seat = 1; seat <= m_nMaxUsers; ++seat) {
            if (const GS_UserData *user = room->pUser[seat - 1]) {
                DrawSeat(screen, view, *user, seat, playing, x, y);
                if (four && seat <= 2)
                    DrawChair(screen, view, x, y);
            } else if (four && seat == 4 && (room->pUser[0] || room->pUser[1])) {
                DrawChair(screen, view, x, y);
            }
        }
    }
    HoverTest(table, x, y);
    if (m_bHighlight && m_nHighlightTable == table)
        DrawHighlight(screen, view, x, y);
}

void CWndHallView::DrawSeat(ZSprite *screen, const RECT &view, const GS_UserData &user, int seat, bool playing, int x,
                            int y)
{
    const RECT &name = m_rcName[seat - 1];
    ZFont *font = m_pFont ? m_pFont : GetGraph()->GetDefaultFont();
    // The field's own bound: a full field without its zero is cut there,
    // never inside a character.
    char cut[sizeof user.szNickName];
    const std::string_view field(user.szNickName, strnlen(user.szNickName, sizeof user.szNickName));
    const std::size_t length = platform::CutBytes(field, sizeof cut - 1);
    std::memcpy(cut, field.data(), length);
    cut[length] = '\0';
    const int textW = font->GetStringWidth(cut);
    // Centred on the middle of the name rectangle: from 20 to 100 with a text of 50 gives 60 - 25
    // = 35 from the cell's left.
    const int tx = x + (name.left + name.right) / 2 - textW / 2;
    const int ty = y + name.top - kNameRise;
    // The name is shown only if its whole height is in view, with 12 pixels kept free at the
    // bottom. On an m_bAMServer grid it is left out.
    if (!m_bAMServer && ty >= view.top && ty + font->GetHeight() < view.bottom - kNameFloor) {
        screen->Print(font, tx, ty, kBlack, cut);
        screen->Print(font, tx + 1, ty + 1, kWhite, cut);
    }
    // The hand hangs on the text's position even where the name itself is not printed, so the
    // width is measured in any case.
    if (user.IsReady() && !playing)
        DrawPart(m_sprHand, screen, tx - kHandGap, ty, 0, 0, kHandW, kHandH);
    DrawFace(screen, view, user, seat, x, y);
}

// Scales the player's level to a row of the face sheet and notes it in m_faceRows under the user's
// id. A level number of 10 among 40 levels gives a quarter of FACE_ROWS, rounded down; the result
// stays between 1 and FACE_ROWS.
int CWndHallView::PickFaceRow(const GS_UserData &user)
{
    int row = m_nFaceOverride;
    if (m_nFaceOverride <= FACE_ROWS) {
        // At least 1, since an empty level table would divide by zero.
        const int levels = std::max(1, m_levels.getSize());
        row = std::clamp(m_levels.GetUserLevelLogo(user.lScore) * FACE_ROWS / levels, 1, static_cast<int>(FACE_ROWS));
    }
    m_faceRows[user.dwUserID] = row;
    return row;
}

void CWndHallView::DrawFace(ZSprite *screen, const RECT &, const GS_UserData &user, int seat, int x, int y)
{
    if (m_levels.getSize() <= 3 || !m_pCreator || !m_pCreator->m_param.pSprFace)
        return;
    const int row = PickFaceRow(user);
    const bool male = user.bSex != 0;
    ZSprite *sheet = m_pCreator->m_param.pSprFace->GetSpr_Cut(row, static_cast<BYTE>(seat), male,
                                                              static_cast<BYTE>(m_nMaxUsers));
    if (!sheet)
        return;
    // Seats 1 to 4 give 1, 2, 3 and 0. At a table for two, seat 2 takes direction 3 instead of 2.
    const int direction = m_nMaxUsers == 2 && seat == 2 ? 3 : seat % 4;
    // The sheet's columns go in fours: female idle, female playing, male idle, male playing. A
    // playing man in seat 3 gets 3 + 4 * (1 + 2) = 15.
    const int column = direction + 4 * ((user.IsPlaying() ? 1 : 0) + 2 * (male ? 1 : 0));
    const RECT &place = m_rcSeat[seat - 1];
    // Rows count from 1 here, hence the minus one. The seat rectangle, not the sheet's cell, sets
    // how much of the face is shown.
    DrawPart(sheet, screen, x + place.left, y + place.top, column * FACE_CELL_W, (row - 1) * FACE_CELL_H,
             place.right - place.left, place.bottom - place.top);
}

void CWndHallView::DrawChair(ZSprite *screen, const RECT &, int x, int y)
{
    DrawPart(m_sprChair4, screen, x + kChairX, y + kChairY, 0, 0, kChairW, kChairH);
}

void CWndHallView::DrawHighlight(ZSprite *screen, const RECT &, int x, int y)
{
    // The seat is an index into m_rcSeat below.
    if (m_nHighlightSeat < 1 || m_nHighlightSeat > MAX_SEATS)
        return;
    // 150, 100 and 50 pixels as the ticks run down, centred on the seat's corner.
    const int step = static_cast<int>(std::clamp(m_nHighlightTicks / 3, 0L, 2L));
    // Six ticks or more give 150 pixels, three to five give 100, fewer give 50.
    const int size = 50 * (step + 1);
    // Each step adds 50 to the size and 25 to the way back, so the centre keeps its place, 16
    // pixels right of and below the seat's corner.
    const int back = 9 + 25 * step;
    const RECT &seat = m_rcSeat[m_nHighlightSeat - 1];
    const int left = x + seat.left - back;
    const int top = y + seat.top - back;
    ZSprite &square = const_cast<ZSprite &>(HighlightSquare());
    // The square is shared: the right and lower edges of an earlier, smaller frame would otherwise
    // show inside a larger one.
    square.Clear(ZCOLOR_KEY_DEFAULT);
    square.DrawRect(0, 0, size - 1, size - 1, kWhite);
    DrawPart(&square, screen, left, top, 0, 0, size, size);
}
