#include "ZFace.h"

ZFace::ZFace(const char *) {}
ZFace::~ZFace() = default;

long ZFace::GetFaceFileName_Normal(char *, int &, int &, int &, int) { return E_FAIL; }
long ZFace::GetFaceFileName_Cut(char *, int &, int &, int &, int) { return E_FAIL; }
long ZFace::GetFaceFileName_Big(char *, int &, int &, int &, int) { return E_FAIL; }
long ZFace::GetFaceFileName_Normal(char *, int &, int &, int &, int, BYTE &, bool, BYTE) { return E_FAIL; }
long ZFace::GetFaceFileName_Cut(char *, int &, int &, int &, int, BYTE &, bool, BYTE) { return E_FAIL; }
long ZFace::GetFaceFileName_Playing(char *, int &, int &, int &, int, BYTE &, bool, BYTE) { return E_FAIL; }
