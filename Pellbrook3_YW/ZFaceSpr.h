// ZFaceSpr: the face pictures as sprites of one ZGraph, each loaded on its
// first request and kept until Release. The main hall window owns it and
// hands it to the game modules, which ask from their own threads: every
// request holds the cache's lock and, inside it, the table's.
//
// Face numbers are 1-based; a number outside 1..GetNums() gives null.
// A cache cannot be copied (it owns its sprites and holds a lock).
#pragma once

#include "Ostrel/ZCriticalSection.h"
#include "win32/WinTypes.h"

class ZFace;
class ZGraph;
class ZSprite;

class ZFaceSpr {
public:
    // One empty slot per face of `face`, in each of the three kinds.
    ZFaceSpr(ZFace *face, ZGraph *graph);
    ~ZFaceSpr();
    ZFaceSpr(const ZFaceSpr &) = delete;
    ZFaceSpr &operator=(const ZFaceSpr &) = delete;

    // The face's picture (normal, disabled, big), loaded once; null when the
    // row is missing or bad, or the picture does not load or its key pixel
    // lies outside it (logged; a later request tries again).
    ZSprite *GetSpr_Normal(int face);
    ZSprite *GetSpr_Cut(int face);
    ZSprite *GetSpr_Big(int face);

    // The all-faces picture ("face\allface.orq"), loaded once; the
    // arguments are not used.
    ZSprite *GetSpr_Normal(int face, BYTE kind, bool flag, BYTE extra);
    ZSprite *GetSpr_Cut(int face, BYTE kind, bool flag, BYTE extra);
    ZSprite *GetSpr_Playing(int face, BYTE kind, bool flag, BYTE extra);

    int GetNums() const;
    ZFace *GetFace() const { return m_pFace; }

    // Gives every loaded picture back to the graph and frees the slots.
    void Release();

private:
    using Lookup = long (ZFace::*)(char *, int &, int &, int &, int);
    ZSprite *GetSlot(ZSprite **slots, int face, Lookup lookup, const char *op);
    ZSprite *GetAllFace();

    ZFace *m_pFace = nullptr;
    ZGraph *m_pGraph = nullptr;
    int m_iNums = 0;
    ZSprite **m_ppNormal = nullptr;
    ZSprite **m_ppCut = nullptr;
    ZSprite **m_ppBig = nullptr;
    ZSprite *m_pAllFace = nullptr;
    ZCriticalSection m_cs;
};
