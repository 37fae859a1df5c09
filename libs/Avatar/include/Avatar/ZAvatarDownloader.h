// ZAvatarDownloader: one place where a player's head picture is shown.
//
// The first Draw for a user starts the download of the picture from the link
// (on ZAvatarSystem's thread system) into "Avatar\<user id>.png", unless
// another slot of the process fetches it already or it was fetched this run:
// each picture is downloaded once per run and shared. Until it is there, and
// for good after a failure (no answer, an error page, an answer that is no
// PNG picture, too large or too late), "Avatar\boy.png" or "Avatar\girl.png"
// shows by the sex.
//
// The six placement values are the point (x, y) the avatar box starts at and
// the cut (left, top) - (right, bottom) of a shown figure that the caller's
// layout reserves: the box is (right - left) x (bottom - top). The picture is
// scaled to fit the box whole, keeping its proportions, centred across it at
// its top (where a figure's head is).
//
// The slot's pictures are its graph's: Release it (or destroy it) before the
// graph goes. Every call is made on the UI thread; the download reports on a
// worker, which only touches the job's own atomic state and the shared
// records under their lock.
#pragma once

#include "win32/WinTypes.h"

#include <memory>

class ZGraph;
class ZSprite;

namespace Avatar {
class HeadJob;
}

class ZAvatarDownloader {
public:
    ZAvatarDownloader();
    ~ZAvatarDownloader();  // Release
    ZAvatarDownloader(const ZAvatarDownloader &) = delete;
    ZAvatarDownloader &operator=(const ZAvatarDownloader &) = delete;

    // Draws the avatar of `userId` (`face` is kept with it; `sex` non-zero for
    // a boy) onto `target`, or onto the graph's back screen when null, with
    // `opacity` (0 to 255). A clickable avatar reports hovers and clicks. A
    // new user or graph drops what the slot held first. True when the
    // downloaded picture was drawn, false for the default.
    bool Draw(ZGraph *graph, const char *link, DWORD userId, int face, BYTE sex, int x, int y, int left, int top,
              int right, int bottom, BYTE opacity = 255, bool clickable = false, ZSprite *target = nullptr);

    // The mouse at (x, y) of the drawing's coordinates: true (and kept as the
    // hover state) while it is over a clickable avatar.
    bool OnMouseMove(int x, int y);
    bool IsMouseOver() const { return m_bOver; }
    // A press at (x, y): on a clickable avatar it is reported to
    // ZAvatarSystem::Click with the user id and true is answered.
    bool OnLButtonDown(int x, int y);

    // Stops a running download (waiting for its worker); the slot keeps the
    // default picture and starts no other download until Release.
    void Stop();
    // Stop, then the pictures go back to their graph and the user is
    // forgotten; the next Draw starts anew.
    void Release();

    DWORD GetUserID() const { return m_dwUserID; }
    int GetFace() const { return m_nFace; }
    // The downloaded picture is the one shown.
    bool IsLoaded() const { return m_pHead != nullptr; }
    // A download of this slot runs.
    bool IsDownloading() const;

private:
    void StartDownload(const char *link);
    void Poll();
    void DropPictures();
    ZSprite *Picture(BYTE sex);
    void DrawScaled(ZSprite *picture, ZSprite *target, int x, int y, int w, int h, BYTE opacity);

    ZGraph *m_pGraph = nullptr;
    DWORD m_dwUserID = 0;
    int m_nFace = 0;
    bool m_bHaveUser = false;
    bool m_bStopped = false;
    bool m_bClickable = false;
    bool m_bOver = false;
    RECT m_rcDrawn{0, 0, 0, 0};
    std::unique_ptr<Avatar::HeadJob> m_job;
    DWORD m_dwStartTick = 0;
    ZSprite *m_pHead = nullptr;     // the downloaded picture, owned by the graph
    ZSprite *m_pDefault = nullptr;  // boy or girl, owned by the graph
    BYTE m_bDefaultSex = 0;
    // The shown picture scaled to the box, kept while picture and size stay.
    std::unique_ptr<ZSprite> m_scaled;
    const ZSprite *m_pScaledFrom = nullptr;
};
