#include "WndGameAvatar.h"

#include <atomic>

#include "Avatar/ZAvatarDownloader.h"

namespace {

std::atomic<WndGameAvatarMaker> g_maker{nullptr};

// A slot of the avatar library: the user's head picture fetched once per
// run from the address, the default head of his sex while it loads or after
// a failure. The placement values go through unchanged: the point (x, y) and
// the cut (w, h) - (p1, p2) of the figure the play window reserves.
class LibraryAvatar : public WndGameAvatar {
public:
    void Draw(const Draw_Param &p) override
    {
        m_slot.Draw(p.graph, p.url, p.userId, p.face, static_cast<BYTE>(p.sex != 0), p.x, p.y, p.w, p.h, p.p1, p.p2,
                    p.alpha, p.flag, p.target);
    }
    bool OnLButtonDown(int x, int y) override { return m_slot.OnLButtonDown(x, y); }
    bool OnMouseMove(int x, int y) override { return m_slot.OnMouseMove(x, y); }
    void Stop() override { m_slot.Stop(); }

private:
    ZAvatarDownloader m_slot;
};

}  // namespace

void SetWndGameAvatarMaker(WndGameAvatarMaker maker) { g_maker = maker; }

WndGameAvatar *MakeWndGameAvatar(ZThreadSystem *threads)
{
    if (WndGameAvatarMaker maker = g_maker.load())
        return maker(threads);
    return new LibraryAvatar;
}
