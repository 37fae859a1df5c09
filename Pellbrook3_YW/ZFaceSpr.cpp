#include "ZFaceSpr.h"

#include "ZFace.h"

ZFaceSpr::ZFaceSpr(ZFace *face, ZGraph *graph) : m_pFace(face), m_pGraph(graph) {}
ZFaceSpr::~ZFaceSpr() { Release(); }

ZSprite *ZFaceSpr::GetSpr_Normal(int) { return nullptr; }
ZSprite *ZFaceSpr::GetSpr_Cut(int) { return nullptr; }
ZSprite *ZFaceSpr::GetSpr_Big(int) { return nullptr; }
ZSprite *ZFaceSpr::GetSpr_Normal(int, BYTE, bool, BYTE) { return nullptr; }
ZSprite *ZFaceSpr::GetSpr_Cut(int, BYTE, bool, BYTE) { return nullptr; }
ZSprite *ZFaceSpr::GetSpr_Playing(int, BYTE, bool, BYTE) { return nullptr; }
int ZFaceSpr::GetNums() const { return m_pFace ? m_pFace->GetNums() : 0; }
void ZFaceSpr::Release() {}
