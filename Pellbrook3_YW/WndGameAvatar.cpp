#include "WndGameAvatar.h"

#include <atomic>

#include "Ostrel/ZGraph.h"
#include "Ostrel/ZSprite.h"

namespace {

std::atomic<WndGameAvatarMaker> g_maker{nullptr};

// The default head of the user's sex, stretched over the place it is drawn
// at; the picture is loaded on the first drawing and given back with the
// slot.
class DefaultAvatar : public WndGameAvatar {
public:
    ~DefaultAvatar() override { Unload(); }

    void Draw(const Draw_Param &p) override
    {
        m_place = RECT{p.x, p.y, p.x + p.w, p.y + p.h};
        if (!p.graph || p.w <= 0 || p.h <= 0)
            return;
        const bool male = p.sex != 0;
        if (p.graph != m_pGraph || male != m_bMale || !m_pPicture) {
            Unload();
            m_pGraph = p.graph;
            m_bMale = male;
            m_pPicture = p.graph->Load(male ? "Avatar\\boy.png" : "Avatar\\girl.png");
        }
        if (!m_pPicture)
            return;
        ZSprite *target = p.target ? p.target : p.graph->GetBackScreen();
        m_pPicture->DrawStretch(target, p.x, p.y, p.w, p.h);
    }
    bool OnLButtonDown(int x, int y) override { return Inside(x, y); }
    bool OnMouseMove(int x, int y) override { return Inside(x, y); }
    void Stop() override {}

private:
    bool Inside(int x, int y) const
    {
        return x >= m_place.left && x < m_place.right && y >= m_place.top && y < m_place.bottom;
    }
    void Unload()
    {
        if (m_pGraph && m_pPicture)
            m_pGraph->ReleaseZSprite(m_pPicture);
        m_pPicture = nullptr;
    }

    ZGraph *m_pGraph = nullptr;
    ZSprite *m_pPicture = nullptr;
    bool m_bMale = false;
    RECT m_place{0, 0, 0, 0};
};

}  // namespace

void SetWndGameAvatarMaker(WndGameAvatarMaker maker) { g_maker = maker; }

WndGameAvatar *MakeWndGameAvatar(ZThreadSystem *threads)
{
    if (WndGameAvatarMaker maker = g_maker.load())
        return maker(threads);
    return new DefaultAvatar;
}
