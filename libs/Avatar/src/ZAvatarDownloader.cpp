/*
 * Shows a user's head picture, or the default for the sex, and drives the download from the
 * drawing itself. Draw binds the slot to a user and graph, tries to start a download, polls the
 * shared record, then scales and blends the picture it has. A finished picture is picked up, and a
 * late download given up, only when Draw is called again. The rectangle of the last drawing is
 * what the mouse calls test against.
 */
#include "Avatar/ZAvatarDownloader.h"

#include "Avatar/ZAvatarSystem.h"
#include "HeadFile.h"
#include "HeadJob.h"
#include "HeadRecords.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZSprite.h"
#include "win32/Time.h"

#include <algorithm>

using Avatar::HeadJob;
using Avatar::HeadRecords;
using Avatar::HeadState;

ZAvatarDownloader::ZAvatarDownloader() = default;

ZAvatarDownloader::~ZAvatarDownloader() { Release(); }

bool ZAvatarDownloader::IsDownloading() const { return m_job && m_job->IsRunning(); }

bool ZAvatarDownloader::Draw(ZGraph *graph, const char *link, DWORD userId, int face, BYTE sex, int x, int y, int left,
                             int top, int right, int bottom, BYTE opacity, bool clickable, ZSprite *target)
{
    if (!graph)
        return false;
    // Done while m_pGraph is still the old graph, since the pictures must go back to the graph
    // that loaded them.
    if (m_bHaveUser && (userId != m_dwUserID || graph != m_pGraph))
        Release();
    if (!m_bHaveUser) {
        m_bHaveUser = true;
        m_dwUserID = userId;
        m_pGraph = graph;
    }
    m_nFace = face;
    m_bClickable = clickable;
    // A slot without a job tries its claim again at each Draw, so it can take over when the slot
    // that was fetching is stopped. Poll runs even without a job, because another slot's download
    // may have made the picture ready.
    if (!m_pHead && !m_bStopped) {
        if (!m_job && link && *link && userId != 0)
            StartDownload(link);
        Poll();
    }
    ZSprite *picture = m_pHead ? m_pHead : Picture(sex);
    ZSprite *onto = target ? target : graph->GetBackScreen();
    if (!picture || !onto) {
        // Nothing is shown, so no earlier rectangle may go on answering the mouse.
        m_rcDrawn = RECT{0, 0, 0, 0};
        return false;
    }
    DrawScaled(picture, onto, x, y, right - left, bottom - top, opacity);
    return picture == m_pHead;
}

void ZAvatarDownloader::StartDownload(const char *link)
{
    ZThreadSystem *threads = ZAvatarSystem::GetThreadSystem();
    if (!threads)
        return;
    const unsigned long token = HeadJob::NextToken();
    // Someone else fetches it, or it was fetched (or failed) this run.
    if (!HeadRecords::Get().Claim(m_dwUserID, token))
        return;
    m_job = std::make_unique<HeadJob>(m_dwUserID, token, threads, ZAvatarSystem::GetMaxBytes());
    m_dwStartTick = ::GetTickCount();
    m_job->Start(link);
}

void ZAvatarDownloader::Poll()
{
    switch (HeadRecords::Get().State(m_dwUserID)) {
    case HeadState::Ready:
        m_pHead = m_pGraph->Load(Avatar::HeadFileName(m_dwUserID).c_str());
        if (!m_pHead) {
            Debug("ZAvatarDownloader::Draw() user %u: the picture does not load", static_cast<unsigned>(m_dwUserID));
            // Left at Ready, the record would make every later Draw try the load again.
            HeadRecords::Get().MarkFailed(m_dwUserID);
        }
        break;
    case HeadState::Loading:
        // Too late, or too much of an answer that announced no size (the
        // worker only checks announced sizes).
        if (m_job && m_job->GetOutcome() == HeadJob::outcomeRunning &&
            (::GetTickCount() - m_dwStartTick > ZAvatarSystem::GetMaxWaitMs() ||
             m_job->GetRecvSize() > ZAvatarSystem::GetMaxBytes()))
            m_job->GiveUp();
        break;
    default: break;
    }
}

ZSprite *ZAvatarDownloader::Picture(BYTE sex)
{
    const BYTE boy = sex ? 1 : 0;
    if (m_pDefault && m_bDefaultSex == boy)
        return m_pDefault;
    if (m_pDefault) {
        // The scaled copy may come from the default about to be released. A later sprite could get
        // the same address, and m_pScaledFrom would then pass the old copy off as current.
        m_scaled.reset();
        m_pScaledFrom = nullptr;
        m_pGraph->ReleaseZSprite(m_pDefault);
    }
    m_pDefault = m_pGraph->Load(boy ? "Avatar\\boy.png" : "Avatar\\girl.png");
    m_bDefaultSex = boy;
    return m_pDefault;
}

void ZAvatarDownloader::DrawScaled(ZSprite *picture, ZSprite *target, int x, int y, int w, int h, BYTE opacity)
{
    const int pw = picture->GetWidth(), ph = picture->GetHeight();
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) {
        m_rcDrawn = RECT{0, 0, 0, 0};
        return;
    }
    // The whole picture in the box: the narrower ratio decides.
    int dw = w, dh = h;
    // Compares pw / w with ph / h by cross-multiplying, in 64 bits so that the products do not
    // overflow. A 100 x 200 picture in a 60 x 60 box gives 6000 <= 12000: the height stays 60, the
    // width becomes 100 * 60 / 200 = 30, and dx is x + 15. The max keeps a very thin picture one
    // pixel wide.
    if (static_cast<long long>(pw) * h <= static_cast<long long>(ph) * w)
        dw = std::max(1, static_cast<int>(static_cast<long long>(pw) * h / ph));
    else
        dh = std::max(1, static_cast<int>(static_cast<long long>(ph) * w / pw));
    const int dx = x + (w - dw) / 2, dy = y;
    m_rcDrawn = RECT{dx, dy, dx + dw, dy + dh};
    if (dw == pw && dh == ph) {
        picture->Draw_alpha(target, dx, dy, opacity);
        return;
    }
    // The opacity is no part of this test: it is applied when the copy is drawn, so a fade does
    // not rebuild the copy.
    if (!m_scaled || m_pScaledFrom != picture || m_scaled->GetWidth() != dw || m_scaled->GetHeight() != dh) {
        // Nearest pixel; the colour key and the picture's own alpha become the
        // scaled copy's alpha, so one blend draws it with the opacity.
        m_scaled = std::make_unique<ZSprite>(dw, dh, true);
        const bool key = picture->HasColorKey();
        const WORD keyColour = picture->GetColorKey();
        for (int ty = 0; ty < dh; ++ty) {
            // Rounds down, so the source row stays inside the picture: with ph 200 and dh 60, the
            // last row 59 reads row 196.
            const int sy = static_cast<int>(static_cast<long long>(ty) * ph / dh);
            for (int tx = 0; tx < dw; ++tx) {
                const int sx = static_cast<int>(static_cast<long long>(tx) * pw / dw);
                const WORD c = picture->GetPixel(sx, sy);
                m_scaled->SetPixel(tx, ty, c);
                const BYTE a = key && c == keyColour ? 0 : picture->HasAlpha() ? picture->GetAlpha(sx, sy) : 255;
                m_scaled->GetAlphaBits()[static_cast<std::size_t>(ty) * dw + tx] = a;
            }
        }
        m_pScaledFrom = picture;
    }
    m_scaled->Draw_alpha(target, dx, dy, opacity);
}

bool ZAvatarDownloader::OnMouseMove(int x, int y)
{
    // Right and bottom are exclusive, so the empty rectangle is not hit even at (0, 0). The area
    // is the scaled picture, not the whole box.
    m_bOver = m_bClickable && x >= m_rcDrawn.left && x < m_rcDrawn.right && y >= m_rcDrawn.top && y < m_rcDrawn.bottom;
    return m_bOver;
}

bool ZAvatarDownloader::OnLButtonDown(int x, int y)
{
    if (!m_bHaveUser || !m_bClickable || x < m_rcDrawn.left || x >= m_rcDrawn.right || y < m_rcDrawn.top ||
        y >= m_rcDrawn.bottom)
        return false;
    // No member is read after the handler returns, so it may release this slot.
    ZAvatarSystem::Click(m_dwUserID);
    return true;
}

void ZAvatarDownloader::Stop()
{
    if (m_job) {
        m_job->Stop();
        m_job.reset();
    }
    // Only a slot with a user is marked: Stop before the first Draw does not keep that Draw from
    // starting a download.
    m_bStopped = m_bHaveUser;
}

void ZAvatarDownloader::DropPictures()
{
    m_scaled.reset();
    m_pScaledFrom = nullptr;
    if (m_pGraph) {
        m_pGraph->ReleaseZSprite(m_pHead);
        m_pGraph->ReleaseZSprite(m_pDefault);
    }
    m_pHead = nullptr;
    m_pDefault = nullptr;
}

void ZAvatarDownloader::Release()
{
    // Stop may set m_bStopped, so the flag is cleared after it; DropPictures still needs m_pGraph,
    // so the graph is forgotten only after that.
    Stop();
    DropPictures();
    m_pGraph = nullptr;
    m_bHaveUser = false;
    m_bStopped = false;
    m_bOver = false;
    m_dwUserID = 0;
    m_nFace = 0;
    m_rcDrawn = RECT{0, 0, 0, 0};
}
