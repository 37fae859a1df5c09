// The system's font and colour dialogs: ChooseFont and ChooseColor.
//
// Under the test hooks neither shows: each is recorded (ShownDialogs, as
// platform::test::kFontDialog or kColorDialog) and answered from the queue
// of AnswerNextDialog and the choices of platform/CommonDialogTestHooks.h,
// or cancelled at once when no answer is queued.
#pragma once

#include "win32/Gdi.h"
#include "win32/WinTypes.h"

// CHOOSEFONT flags.
#define CF_SCREENFONTS 0x00000001L
#define CF_PRINTERFONTS 0x00000002L
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_SHOWHELP 0x00000004L
#define CF_INITTOLOGFONTSTRUCT 0x00000040L
#define CF_EFFECTS 0x00000100L
#define CF_APPLY 0x00000200L
#define CF_NOSCRIPTSEL 0x00800000L
#define CF_FORCEFONTEXIST 0x00010000L
#define CF_TTONLY 0x00040000L
#define CF_LIMITSIZE 0x00002000L

// CHOOSECOLOR flags.
#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100

struct CHOOSEFONTA {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LPLOGFONTA lpLogFont;
    INT iPointSize;  // tenths of a point
    DWORD Flags;
    COLORREF rgbColors;  // with CF_EFFECTS
    LPARAM lCustData;
    void *lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    WORD nFontType;
    INT nSizeMin;
    INT nSizeMax;
};
using CHOOSEFONT = CHOOSEFONTA;
using LPCHOOSEFONT = CHOOSEFONTA *;

struct CHOOSECOLORA {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF *lpCustColors;  // 16 colours
    DWORD Flags;
    LPARAM lCustData;
    void *lpfnHook;
    LPCSTR lpTemplateName;
};
using CHOOSECOLOR = CHOOSECOLORA;
using LPCHOOSECOLOR = CHOOSECOLORA *;

// TRUE after OK: *lpLogFont, iPointSize and (with CF_EFFECTS) rgbColors
// hold the choice. FALSE when cancelled; nothing changes then.
BOOL ChooseFont(LPCHOOSEFONT choose);
// TRUE after OK with rgbResult the colour; FALSE when cancelled.
BOOL ChooseColor(LPCHOOSECOLOR choose);
#define ChooseFontA ChooseFont
#define ChooseColorA ChooseColor
