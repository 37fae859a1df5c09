// Windows, messages, input and the desktop as the hall code calls them. The
// constants carry the values Windows gives them (WM_USER + N must land exactly where
// the hall's own message numbers expect). Window handles come from the
// platform's window registry; every call on a stale handle fails cleanly
// (FALSE / 0 / null) and sets the last error to ERROR_INVALID_WINDOW_HANDLE.
#pragma once

#include "win32/Error.h"
#include "win32/Rect.h"
#include "win32/WinTypes.h"

// ---- Window messages -------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
// wParam is one of the SIZE_ codes; lParam packs the new client width in its low word and the
// height in its high word.
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
// wParam is the buffer size with room for the NUL and lParam the buffer. WM_GETTEXTLENGTH answers
// without the NUL, so allocate one more than it says.
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
// Ends a message loop and is not meant for a window procedure. PostQuitMessage asks for it, and
// its exit code travels in wParam.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_SETTINGCHANGE 0x001A
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
// lParam points at a MINMAXINFO already filled with defaults; a handler changes just the limits it
// cares about.
#define WM_GETMINMAXINFO 0x0024
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
// lParam points at a WINDOWPOS that the handler may still edit, which is the place to veto or
// adjust a move. By WM_WINDOWPOSCHANGED the change has been made.
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_COPYDATA 0x004A
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGED 0x007D
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
// lParam holds screen coordinates, unlike the client coordinates of WM_MOUSEMOVE. The answer is
// one of the HT codes below and decides how the mouse action is treated.
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
// Bounds for PeekMessage filters. WM_KEYFIRST equals WM_KEYDOWN, so the two cannot both be case
// labels in one switch.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
// The low word of wParam is the control or menu id, the high word the notification code, and
// lParam the control's handle. A menu choice has a zero lParam.
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
// The range up to WM_MOUSELAST covers client mouse messages and the wheel. The WM_NC mouse
// messages and WM_MOUSEHOVER and WM_MOUSELEAVE fall outside it and need their own filters.
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
// lParam is in screen coordinates here, unlike the button messages; convert with ScreenToClient
// before comparing with client positions.
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020A
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_SIZING 0x0214
#define WM_CAPTURECHANGED 0x0215
#define WM_MOVING 0x0216
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
// Hover and leave come after a TrackMouseEvent request. A request is used up when its message
// arrives, so a window that wants the next one must ask again.
#define WM_MOUSEHOVER 0x02A1
#define WM_MOUSELEAVE 0x02A3
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_HOTKEY 0x0312
#define WM_PRINT 0x0317
#define WM_PRINTCLIENT 0x0318
// Private numbers start here, and their meaning depends on the receiving window: DM_GETDEFID is
// also WM_USER + 0. A dialog's own messages should keep off the numbers used by DM_GETDEFID and
// DM_SETDEFID.
#define WM_USER 0x0400
#define WM_APP 0x8000

// Reflected messages: a parent hands a child's notification back to the
// child under its own number plus WM_REFLECT_BASE.
#define WM_REFLECT_BASE 0xBC00

// ---- Standard control messages (the controls implement them) ----------------
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
// The answer mixes the check value in the low two bits with the BST_PUSHED and BST_FOCUS flags. A
// checked button with focus gives 0x0009, so mask it instead of comparing with BST_CHECKED.
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

#define EM_GETSEL 0x00B0
// A start of 0 with an end of -1 selects the whole text; a start of -1 removes the selection.
#define EM_SETSEL 0x00B1
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
// Before the call, the first WORD of the buffer must hold the buffer's size. The copied line gets
// no NUL, so the caller ends it using the returned length.
#define EM_GETLINE 0x00C4
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_LINEFROMCHAR 0x00C9
#define EM_SETREADONLY 0x00CF
#define EM_GETLIMITTEXT 0x00D5

#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
// The message carries no buffer size, so size the buffer from CB_GETLBTEXTLEN plus one for the
// NUL.
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
// Compare the result as a signed value: item indexes start at 0, so index 0 is a success and only
// a negative answer is an error.
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

// List boxes use a separate number range from combo boxes for the same jobs: adding a string is
// 0x0180 here and 0x0143 there. Sending one family to the other control does not work.
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
// For list boxes with multiple selection; LB_SETCURSEL and LB_GETCURSEL serve the single-selection
// kind.
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETSELCOUNT 0x0190
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

// ---- Notification codes ----------------------------------------------------
#define BN_CLICKED 0
// Codes are unique only within one kind of control: 1 is also CBN_SELCHANGE, LBN_SELCHANGE and
// STN_DBLCLK. A WM_COMMAND handler must settle which control sent it before reading the code.
#define BN_PAINT 1
#define BN_DOUBLECLICKED 5
#define BN_DBLCLK BN_DOUBLECLICKED
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
// Sent after the changed text has been drawn, while EN_UPDATE comes before the drawing. Setting
// the text from inside the handler raises it again, so guard against recursion.
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

// This arrives in a 16-bit half of wParam, where HIWORD yields 65535, not -1. Cast the word to
// short before comparing; LBN_ERRSPACE likewise shows up as 65534.
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

#define STN_CLICKED 0
#define STN_DBLCLK 1
#define STN_ENABLE 2
#define STN_DISABLE 3

// WM_NOTIFY codes common to all controls (negative, as UINT).
#define NM_FIRST (0U - 0U)
// Unsigned subtraction wraps by definition, so this is 0xFFFFFFFF and NM_CLICK is 0xFFFFFFFE. The
// type matches NMHDR::code, and comparisons need no cast.
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
#define NM_CUSTOMDRAW (NM_FIRST - 12)
#define NM_HOVER (NM_FIRST - 13)

// Common head of WM_NOTIFY records, reached through lParam. Larger records start with it, so check
// hwndFrom or idFrom and then code before casting to a bigger type.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR *;

// ---- Window styles ---------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
// Occupies bit 31, so a style read through GetWindowLong is a negative LONG for a popup. Test it
// with & and a comparison against zero, not with > 0.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits, WS_BORDER | WS_DLGFRAME. A window with only a border also gives a nonzero &, so test
// (style & WS_CAPTION) == WS_CAPTION.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// Same bit as WS_GROUP, just as WS_MAXIMIZEBOX shares WS_TABSTOP. The grouping meanings apply to
// controls in a dialog and the box meanings to windows with a caption.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
// Zero, so no bit test can detect it: an overlapped window is one with neither WS_POPUP nor
// WS_CHILD.
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
// Adds up to 0x00CF0000. WS_POPUPWINDOW has no caption bits, so WS_CAPTION must be added to it for
// a title bar.
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

// Extended styles live in their own word, read with GWL_EXSTYLE. Their bits overlap the ordinary
// ones: WS_EX_CONTROLPARENT and WS_TABSTOP are both 0x00010000, so the two sets must not be mixed.
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
#define WS_EX_LEFT 0x00000000L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_LAYERED 0x00080000L
#define WS_EX_NOACTIVATE 0x08000000L
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)

// Dialog styles.
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_CENTER 0x0800L
#define DS_CONTROL 0x0400L

// The smallest int, a value no real coordinate would use. It is written unsigned and cast because
// 0x80000000 does not fit an int.
#define CW_USEDEFAULT (static_cast<int>(0x80000000u))

// ---- ShowWindow ------------------------------------------------------------
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
// Shows the window without taking activation from the current one, as SW_SHOWNA and
// SW_SHOWMINNOACTIVE also do; suited to popups that must not interrupt typing.
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11

// WM_SIZE wParam.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
// Not the ShowWindow number: maximised is 2 here and 3 as SW_MAXIMIZE, while 2 there means
// SW_SHOWMINIMIZED.
#define SIZE_MAXIMIZED 2
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4

// WM_ACTIVATE wParam (low word).
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// ---- SetWindowPos ----------------------------------------------------------
#define SWP_NOSIZE 0x0001
// The SWP_NO flags tell SetWindowPos to ignore arguments. SWP_NOSIZE | SWP_NOMOVE, 0x0003, leaves
// only the stacking order to change, so zeros may be passed for the rectangle.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
// Needed after a frame style is changed with SetWindowLong; without it the window may keep its old
// frame and client size.
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_ASYNCWINDOWPOS 0x4000

// Null, the same value as HWND_DESKTOP; the call decides the meaning. As insertAfter it means the
// top of the order, and in MapWindowPoints it means screen coordinates.
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))
#define HWND_MESSAGE (reinterpret_cast<HWND>(-3))
#define HWND_BROADCAST (reinterpret_cast<HWND>(0xffff))
#define HWND_DESKTOP (reinterpret_cast<HWND>(0))

// RedrawWindow flags.
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// ---- Keys and mouse --------------------------------------------------------
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define WHEEL_DELTA 120
// The cast keeps the direction: a high word of 0xFF88 gives -120, one notch towards the user.
// Devices may send less than WHEEL_DELTA at a time, so add up the parts before dividing.
#define GET_WHEEL_DELTA_WPARAM(wParam) (static_cast<short>(HIWORD(wParam)))
#define GET_KEYSTATE_WPARAM(wParam) (LOWORD(wParam))

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
// The Alt key. VK_PRIOR and VK_NEXT below are Page Up and Page Down.
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
// The keypad digits are consecutive, so code - VK_NUMPAD0 gives the digit. The main row and the
// letters have no names here; their codes are the characters '0' to '9' and 'A' to 'Z'.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
// Key messages carry the plain VK_SHIFT, VK_CONTROL and VK_MENU in wParam; the sided codes are for
// GetKeyState and GetAsyncKeyState.
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

// Hot key modifiers.
#define MOD_ALT 0x0001
// Not interchangeable with the MK_ flags: Control is 0x0002 here but 0x0008 as MK_CONTROL,
// although Shift is 0x0004 in both.
#define MOD_CONTROL 0x0002
#define MOD_SHIFT 0x0004
#define MOD_WIN 0x0008

// ---- Hit-test codes (WM_NCHITTEST) -----------------------------------------
#define HTERROR (-2)
// Passes the mouse on to a window underneath that belongs to the same thread.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
// Answering this for a point inside the client area lets the user drag a window without a title
// bar by that point.
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTGROWBOX 4
#define HTSIZE HTGROWBOX
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
// The eight sizing edges and corners run without a gap from 10 to HTBOTTOMRIGHT at 17, so one
// range test covers them.
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
#define HTREDUCE HTMINBUTTON
#define HTZOOM HTMAXBUTTON
#define HTCLOSE 20

// WM_SYSCOMMAND wParam.
#define SC_SIZE 0xF000
// The low four bits of wParam are used by the system, so mask before comparing: 0xF012 & 0xFFF0 is
// 0xF010, SC_MOVE.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120

// Scroll codes (WM_HSCROLL / WM_VSCROLL low word) and bars.
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
// Sent repeatedly while the thumb is dragged; SB_THUMBPOSITION comes once when it is let go. The
// message carries a 16-bit position, so long ranges should read nTrackPos instead.
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
// Bar selectors, numbered apart from the scroll codes above: 1 is SB_VERT as a bar and SB_LINEDOWN
// as a code.
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

// A window's own scroll bar (SetScrollInfo / GetScrollInfo).
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
// Equals 0x0017. SIF_DISABLENOSCROLL is left out because it is an option for setting, not a value
// to fetch.
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)
// Set cbSize and fMask before either call; the mask picks which fields are taken or filled.
struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    // The last value of the range is included. With 0 to 99 and a page of 10, the highest position
    // is 99 - (10 - 1) = 90.
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO *;
using LPCSCROLLINFO = const SCROLLINFO *;

// ---- Dialog and message box results ----------------------------------------
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11
// An id for labels that are never looked up. Several controls may share it, so GetDlgItem cannot
// pick out a particular one.
#define IDC_STATIC (-1)

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
// The button sets are numbers, not flags: 3 is also MB_OKCANCEL | MB_ABORTRETRYIGNORE. Extract the
// set with MB_TYPEMASK and compare; icons work the same way, since 0x30 is 0x10 | 0x20.
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L

// ---- Window longs ----------------------------------------------------------
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
// The index is the same in both families; the width comes from the function. LONG is 32 bits, so a
// procedure or object pointer must go through the LongPtr calls or it loses its upper half.
#define GWLP_WNDPROC GWL_WNDPROC
#define GWLP_HINSTANCE GWL_HINSTANCE
#define GWLP_ID GWL_ID
#define GWLP_USERDATA GWL_USERDATA
// A dialog procedure returns only whether it handled a message, so a real result is stored at this
// index before it returns TRUE.
#define DWL_MSGRESULT 0
#define DWLP_MSGRESULT DWL_MSGRESULT

// ---- System metrics and parameters -----------------------------------------
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
// The client area of a maximised window, not the screen; SM_CXSCREEN and SM_CYSCREEN give the
// latter.
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CMONITORS 80

#define SPI_GETNONCLIENTMETRICS 0x0029
#define SPI_GETWORKAREA 0x0030
#define SPIF_UPDATEINIFILE 0x0001
#define SPIF_SENDCHANGE 0x0002

// ---- Records ---------------------------------------------------------------
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    // Where the maximised window's top left corner goes, while ptMaxSize is its size. The two
    // track sizes limit what the user can reach by dragging.
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};
using LPMINMAXINFO = MINMAXINFO *;

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};
using LPWINDOWPOS = WINDOWPOS *;

// lpCreateParams carries the last argument of CreateWindowEx, the usual way to hand an object to
// its window during creation.
struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // The geometry runs cy, cx, y, x, the reverse of the CreateWindowEx arguments, so filling the
    // record by position would swap them.
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using CREATESTRUCTA = CREATESTRUCT;
using LPCREATESTRUCT = CREATESTRUCT *;

// dwData is a tag of the sender's choosing and cbData counts bytes. Only the block itself crosses
// to another program, so pointers stored inside it mean nothing there.
struct COPYDATASTRUCT {
    ULONG_PTR dwData;
    DWORD cbData;
    PVOID lpData;
};
using PCOPYDATASTRUCT = COPYDATASTRUCT *;

#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_NONCLIENT 0x00000010
#define TME_QUERY 0x40000000
#define TME_CANCEL 0x80000000
#define HOVER_DEFAULT 0xFFFFFFFF
// cbSize must be set first. dwHoverTime matters only with TME_HOVER, and HOVER_DEFAULT asks for
// the system's delay.
struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
using LPTRACKMOUSEEVENT = TRACKMOUSEEVENT *;

#define FLASHW_STOP 0
#define FLASHW_CAPTION 0x00000001
#define FLASHW_TRAY 0x00000002
#define FLASHW_ALL (FLASHW_CAPTION | FLASHW_TRAY)
#define FLASHW_TIMER 0x00000004
// Contains the FLASHW_TIMER bit, 0x0004, plus 0x0008, so testing for FLASHW_TIMER alone also
// matches it. This form flashes until the window comes to the front.
#define FLASHW_TIMERNOFG 0x0000000C

// WM_GETDLGCODE results: what a control wants of the dialog keys.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// The default push button of a dialog (DM_GETDEFID answers MAKELONG(id, DC_HASDEFID)).
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
// Goes in the high word of the DM_GETDEFID answer: id 1 gives 0x534B0001. Check HIWORD for it
// before trusting LOWORD, since a plain 0 means there is no default button.
#define DC_HASDEFID 0x534B

// PeekMessage removal flags.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

using WNDPROC = LRESULT(CALLBACK *)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void(CALLBACK *)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL(CALLBACK *)(HWND, LPARAM);

// ---- Messages --------------------------------------------------------------
// Queued to the window's thread from any thread; FALSE for a stale handle or
// before the application has started. A window of another program (a handle
// from FindWindow or EnumWindows) gets it through the window channel: FALSE
// with ERROR_ACCESS_DENIED when that window does not take the message.
BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Dispatched at once on the UI thread; from another thread it waits for the UI
// thread to handle it and returns the result (0 when the window died meanwhile).
// To a window of another program only WM_COPYDATA is sent (wParam the sending
// window, lParam its COPYDATASTRUCT of at most 4096 bytes, FALSE with
// ERROR_INVALID_PARAMETER above): that window gets its own copy, queued,
// when it takes WM_COPYDATA from other programs; TRUE once it is queued
// there, FALSE with ERROR_ACCESS_DENIED when the window does not take it.
// Any other message goes there as PostMessage does and gives 0.
LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The message has no window, so DispatchMessage has no procedure to give it to; the receiving loop
// must pick it out itself.
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
// The messages a window takes from other programs (posted through the
// same-user window channel): none until the window allows them one by one.
#define MSGFLT_RESET 0
#define MSGFLT_ALLOW 1
#define MSGFLT_DISALLOW 2
struct CHANGEFILTERSTRUCT {
    DWORD cbSize;
    DWORD ExtStatus;
};
using PCHANGEFILTERSTRUCT = CHANGEFILTERSTRUCT *;
BOOL ChangeWindowMessageFilterEx(HWND hWnd, UINT msg, DWORD action, PCHANGEFILTERSTRUCT changeFilter);
// Only asks for the loop to end and returns at once; code after the call still runs.
void PostQuitMessage(int exitCode);
LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// For a replaced window procedure: messages it does not handle go to the procedure it replaced
// through this call, or the control loses its built-in behaviour.
LRESULT CallWindowProc(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
UINT RegisterWindowMessage(LPCSTR name);
// Does not wait: FALSE means nothing matched. Zero for both filter bounds means no filtering by
// number.
BOOL PeekMessage(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL TranslateMessage(const MSG *msg);
LRESULT DispatchMessage(const MSG *msg);

// ---- Windows ---------------------------------------------------------------
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height, HWND parent,
                  HMENU menu, HINSTANCE instance, LPVOID param);
BOOL IsWindow(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL IsChild(HWND parent, HWND hWnd);
BOOL ShowWindow(HWND hWnd, int cmdShow);
BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetClientRect(HWND hWnd, LPRECT rect);
BOOL GetWindowRect(HWND hWnd, LPRECT rect);
BOOL SetWindowText(HWND hWnd, LPCSTR text);
// maxCount includes the NUL, and longer text is cut. A result of 0 may mean an empty title as well
// as a failure.
int GetWindowText(HWND hWnd, LPSTR buffer, int maxCount);
int GetWindowTextLength(HWND hWnd);
int GetClassName(HWND hWnd, LPSTR buffer, int maxCount);
BOOL EnableWindow(HWND hWnd, BOOL enable);
BOOL DestroyWindow(HWND hWnd);
BOOL InvalidateRect(HWND hWnd, LPCRECT rect, BOOL erase);
BOOL ValidateRect(HWND hWnd, LPCRECT rect);
BOOL UpdateWindow(HWND hWnd);
BOOL RedrawWindow(HWND hWnd, LPCRECT rect, HRGN region, UINT flags);
HWND SetFocus(HWND hWnd);
HWND GetFocus();
HWND GetParent(HWND hWnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hWnd);
HWND GetDesktopWindow();
HWND GetTopWindow(HWND hWnd);
HWND FindWindow(LPCSTR className, LPCSTR windowName);
// The thread of a window (its program's UI thread, the program's first
// thread) and in *processId its process, also for a window of another
// program; 0 for a stale handle.
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD processId);
// The callback returns TRUE to go on and FALSE to stop early; lParam is handed to it unchanged,
// usually to carry a result record.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow();
BOOL BringWindowToTop(HWND hWnd);
BOOL FlashWindow(HWND hWnd, BOOL invert);
LONG GetWindowLong(HWND hWnd, int index);
// Answers the previous value, so keep it when replacing one that must be restored. A previous
// value of 0 looks like failure; the last error tells them apart if it was cleared first.
LONG SetWindowLong(HWND hWnd, int index, LONG value);
LONG_PTR GetWindowLongPtr(HWND hWnd, int index);
LONG_PTR SetWindowLongPtr(HWND hWnd, int index, LONG_PTR value);
// Takes ownership of the region (it is deleted with the window or the next call).
int SetWindowRgn(HWND hWnd, HRGN region, BOOL redraw);
// Copies the window's region into `region` (which must exist); 0 (ERROR) when the window has none.
int GetWindowRgn(HWND hWnd, HRGN region);
// A window of the WS_EX_LAYERED style drawn at `alpha` of 255 (LWA_ALPHA);
// FALSE with ERROR_INVALID_PARAMETER for one without the style. The system
// library "User32.DLL" exports both (win32/Module.h), as callers look them up
// at run time.
BOOL SetLayeredWindowAttributes(HWND hWnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hWnd, COLORREF *key, BYTE *alpha, DWORD *flags);
#define LWA_COLORKEY 0x00000001
#define LWA_ALPHA 0x00000002
BOOL ScreenToClient(HWND hWnd, LPPOINT point);
BOOL ClientToScreen(HWND hWnd, LPPOINT point);
// A RECT can be converted as two points with a count of 2.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);

// ---- Timers ----------------------------------------------------------------
UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hWnd, UINT_PTR id);

// ---- Input -----------------------------------------------------------------
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
// The top bit of the SHORT means the key is down, so a negative result is the test. The lowest bit
// is the toggle state, as for VK_CAPITAL, so a plain nonzero test is wrong.
SHORT GetKeyState(int virtKey);
SHORT GetAsyncKeyState(int virtKey);
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);

// ---- A window's own scroll bar (SB_VERT; SB_HORZ is not kept) --------------
// The bar shows while its range holds more than a page (ShowScrollBar
// overrides that until the range changes); while it shows, the client area
// leaves it out. The position stays within min .. max - (page - 1).
int SetScrollPos(HWND hWnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hWnd, int bar);
BOOL SetScrollRange(HWND hWnd, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND hWnd, int bar, int *min, int *max);
int SetScrollInfo(HWND hWnd, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND hWnd, int bar, LPSCROLLINFO info);
BOOL ShowScrollBar(HWND hWnd, int bar, BOOL show);
BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT track);
UINT GetDoubleClickTime();

// ---- Desktop ---------------------------------------------------------------
int GetSystemMetrics(int index);
BOOL SystemParametersInfo(UINT action, UINT param, PVOID data, UINT winIni);

// ---- Message boxes ---------------------------------------------------------
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL MessageBeep(UINT type);
