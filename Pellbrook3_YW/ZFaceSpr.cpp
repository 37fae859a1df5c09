/*
 * Loads face pictures on demand and keeps them in three arrays of slots, one array per kind. A
 * request by face number goes to GetSlot, which asks the table for the file and key pixel, loads
 * the picture and sets its transparency. Requests that carry a kind share one picture through
 * GetAllFace. The graph must outlive this object, because the destructor gives the sprites back to
 * it.
 */
#include "ZFaceSpr.h"

#include "Ostrel/Debug.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZSprite.h"
#include "ZFace.h"

namespace {
constexpr DWORD kLoadMode = ZLOAD_MEMORY | ZLOAD_COLORKEY;
constexpr const char *kAllFace = "face\\allface.orq";
}  // namespace

ZFaceSpr::ZFaceSpr(ZFace *face, ZGraph *graph) : m_pFace(face), m_pGraph(graph)
{
    m_iNums = face ? face->GetNums() : 0;
    if (m_iNums > 0) {
        // The trailing () sets the slots to null, which GetSlot reads as not loaded yet.
        m_ppNormal = new ZSprite *[m_iNums]();
        m_ppCut = new ZSprite *[m_iNums]();
        m_ppBig = new ZSprite *[m_iNums]();
    }
}

ZFaceSpr::~ZFaceSpr() { Release(); }

// The table is asked on each request, even for a loaded face. Face 3 lives in slots[2].
ZSprite *ZFaceSpr::GetSlot(ZSprite **slots, int face, Lookup lookup, const char *op)
{
    ZAutoLock lock(m_cs);
    if (!m_pFace)
        return nullptr;
    char fileName[MAX_PATH] = {};
    int x = 0, y = 0, colorKey = 0;
    // The table logs a face outside 1..count as a missing row.
    if ((m_pFace->*lookup)(fileName, x, y, colorKey, face) != 0)
        return nullptr;
    if (!slots || face < 1 || face > m_iNums)
        return nullptr;
    ZSprite *&slot = slots[face - 1];
    if (slot || !m_pGraph)
        return slot;
    ZSprite *sprite = m_pGraph->Load(fileName, kLoadMode);
    if (!sprite)
        return nullptr;
    // kLoadMode loads with keying on, so a switch of 0 has to turn it off.
    if (colorKey == 0) {
        sprite->DisableColorKey();
    } else if (!sprite->SetColorKeyFromPixel(x, y)) {
        m_pGraph->ReleaseZSprite(sprite);
        ZRet(E_FAIL, "ZFaceSpr::GetSpr_%s(%d) %s: key pixel (%d,%d) outside the picture", op, face, fileName, x, y);
        return nullptr;
    }
    slot = sprite;
    return slot;
}

ZSprite *ZFaceSpr::GetAllFace()
{
    ZAutoLock lock(m_cs);
    if (!m_pAllFace && m_pGraph)
        m_pAllFace = m_pGraph->Load(kAllFace, kLoadMode);
    return m_pAllFace;
}

ZSprite *ZFaceSpr::GetSpr_Normal(int face)
{
    // The type of the Lookup parameter picks the overload without a kind.
    return GetSlot(m_ppNormal, face, &ZFace::GetFaceFileName_Normal, "Normal");
}
ZSprite *ZFaceSpr::GetSpr_Cut(int face) { return GetSlot(m_ppCut, face, &ZFace::GetFaceFileName_Cut, "Cut"); }
ZSprite *ZFaceSpr::GetSpr_Big(int face) { return GetSlot(m_ppBig, face, &ZFace::GetFaceFileName_Big, "Big"); }
ZSprite *ZFaceSpr::GetSpr_Normal(int, BYTE, bool, BYTE) { return GetAllFace(); }
ZSprite *ZFaceSpr::GetSpr_Cut(int, BYTE, bool, BYTE) { return GetAllFace(); }
ZSprite *ZFaceSpr::GetSpr_Playing(int, BYTE, bool, BYTE) { return GetAllFace(); }

int ZFaceSpr::GetNums() const { return m_pFace ? m_pFace->GetNums() : 0; }

// May run again, as when the destructor follows an explicit call: the pointers are null by then
// and the count is 0. Afterwards requests by face number give null, while GetAllFace would load
// its picture again.
void ZFaceSpr::Release()
{
    ZAutoLock lock(m_cs);
    if (m_pGraph)
        m_pGraph->ReleaseZSprite(m_pAllFace);
    m_pAllFace = nullptr;
    for (ZSprite **slots : {m_ppNormal, m_ppCut, m_ppBig}) {
        if (!slots)
            continue;
        for (int i = 0; i < m_iNums; ++i)
            if (m_pGraph && slots[i])
                m_pGraph->ReleaseZSprite(slots[i]);
        delete[] slots;
    }
    m_ppNormal = m_ppCut = m_ppBig = nullptr;
    m_iNums = 0;
}
