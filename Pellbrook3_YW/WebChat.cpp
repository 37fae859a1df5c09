/*
 * Shows chat lines in an HTML page by calling functions of the page's script by name through COM
 * automation. Added text passes through ChatFilter into ShowLine, which expands it with ChatLine
 * and calls the page's addChat. The CallJScript overloads all end in the one that takes an
 * argument array, and that one fetches the script object anew through GetJScript on each call, so
 * no pointer into an earlier document is kept. The menu and the auto-scroll flag are the only
 * state held here.
 */
#include "WebChat.h"

#include <vector>

#include "ChatFilter.h"
#include "ChatLine.h"
#include "Ostrel/ZFile.h"
#include "com/Stream.h"
#include "mfc/CStringArray.h"
#include "win32/GlobalMemory.h"
#include "win32/WinUser.h"

namespace {

constexpr UINT kContextMenu = 19007;
constexpr int kChatSubMenu = 4;
constexpr UINT kAutoScrollCommand = 32838;

}  // namespace

IMPLEMENT_DYNCREATE(CWebChat, CWebBrowser2)

BEGIN_MESSAGE_MAP(CWebChat, CWebBrowser2)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONDBLCLK()
END_MESSAGE_MAP()

CWebChat::CWebChat() = default;
CWebChat::~CWebChat() = default;

int CWebChat::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWebBrowser2::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A failed load does not stop the creation of the window, because ShowMenu tries again when
    // the menu is first needed.
    if (!m_menu.GetSafeHmenu())
        m_menu.LoadMenu(kContextMenu);
    m_bAutoScroll = 1;
    return 0;
}

void CWebChat::OnDestroy()
{
    m_menu.DestroyMenu();
    CWebBrowser2::OnDestroy();
}

void CWebChat::AddChat(const char *text, const char *speaker)
{
    if (!text)
        return;
    ShowLine(ChatFilter::Filtered(text), speaker);
}

void CWebChat::AddSystemChat(const char *text, const char *speaker)
{
    if (!text)
        return;
    ShowLine(ChatFilter::Cut(text), speaker);
}

void CWebChat::ShowLine(const char *text, const char *speaker)
{
    // A null speaker becomes an empty string here, so callers may pass null; a null text must have
    // been turned away before this point.
    ChatLine line(speaker ? speaker : "", text);
    line.Expand();
    CString html;
    html.Format("%s<br>", line.GetResult().GetString());
    // The flag travels as the text "true" or "false", not as a boolean, because this overload
    // passes only strings.
    CallJScript("addChat", html, m_bAutoScroll ? "true" : "false");
}

void CWebChat::ClearChatList() { CallJScript("clear"); }

CString CWebChat::GetSelectData()
{
    CComVariant result;
    if (!CallJScript("GetSelectedText", &result) || FAILED(result.ChangeType(VT_BSTR)))
        return CString("NULL");
    return CString(static_cast<const char *>(_bstr_t(result)));
}

void CWebChat::PageEnd()
{
    CComPtr<IDispatch> disp;
    // Attach takes over the reference GetDocument returns without adding another, so the smart
    // pointer's release balances it.
    disp.Attach(GetDocument());
    CComQIPtr<IHTMLDocument2> doc(static_cast<IUnknown *>(disp));
    if (!doc)
        return;
    CComPtr<IHTMLElement> body;
    if (FAILED(doc->get_body(&body)) || !body)
        return;
    CComQIPtr<IHTMLElement2> element(static_cast<IUnknown *>(body));
    // Setting scrollTop to the full content height asks for more than is possible, and the browser
    // limits it to the last valid position: content of 1000 pixels in a view of 300 ends at 700.
    long height = 0;
    if (element && SUCCEEDED(element->get_scrollHeight(&height)))
        element->put_scrollTop(height);
}

void CWebChat::Reload(const char *file)
{
    ZFile in;
    if (!file || in.Open(file, ZFile::modeRead) != 0)
        return;
    const DWORD size = in.GetSize();
    // CreateStreamOnHGlobal needs a movable block. The extra byte holds the terminator, which is
    // written after the bytes really read, so a short read still ends in a zero.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size + 1);
    if (!block)
        return;
    char *bytes = static_cast<char *>(::GlobalLock(block));
    const DWORD got = bytes ? in.Read(bytes, size) : 0;
    if (bytes) {
        bytes[got] = '\0';
        ::GlobalUnlock(block);
    }
    in.Close();
    CComPtr<IStream> stream;
    // TRUE hands the block to the stream, which frees it at its last release. Only when no stream
    // was made is the block still ours to free.
    if (FAILED(::CreateStreamOnHGlobal(block, TRUE, &stream))) {
        ::GlobalFree(block);
        return;
    }
    CComPtr<IDispatch> disp;
    disp.Attach(GetDocument());
    CComQIPtr<IPersistStreamInit> persist(static_cast<IUnknown *>(disp));
    if (persist)
        persist->Load(stream);
}

bool CWebChat::GetJScript(CComPtr<IDispatch> &spDisp)
{
    CComPtr<IDispatch> disp;
    disp.Attach(GetDocument());
    CComQIPtr<IHTMLDocument2> doc(static_cast<IUnknown *>(disp));
    if (!doc)
        return false;
    // The caller's pointer is emptied first, because get_Script overwrites it and an interface
    // still held there would leak.
    spDisp.Release();
    return SUCCEEDED(doc->get_Script(&spDisp)) && spDisp;
}

bool CWebChat::CallJScript(const CString &strFunc, const CStringArray &paramArray, CComVariant *pVarResult)
{
    return CallJScript(strFunc, paramArray.GetData(), static_cast<int>(paramArray.GetSize()), pVarResult);
}

bool CWebChat::CallJScript(const CString &strFunc, CComVariant *pVarResult)
{
    return CallJScript(strFunc, nullptr, 0, pVarResult);
}

bool CWebChat::CallJScript(const CString &strFunc, const CString &strArg1, const CString &strArg2,
                           CComVariant *pVarResult)
{
    const CString args[] = {strArg1, strArg2};
    return CallJScript(strFunc, args, 2, pVarResult);
}

// Returns false when there is no script object, the page has no function of that name, or the call
// itself fails. In each case the caller's result is left untouched.
bool CWebChat::CallJScript(const CString &strFunc, const CString *args, int count, CComVariant *pVarResult)
{
    CComPtr<IDispatch> script;
    if (!GetJScript(script))
        return false;
    CComBSTR name(strFunc.GetString());
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {name.m_str};
    if (FAILED(script->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id)))
        return false;
    // Dispatch parameters go last first.
    std::vector<CComVariant> params(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // With the arguments (line, "true"), i = 0 puts the line into params[1] and i = 1 puts
        // "true" into params[0].
        CComVariant &param = params[static_cast<std::size_t>(count - 1 - i)];
        param.vt = VT_BSTR;
        // copy() makes a string of its own, which the CComVariant frees when the vector goes; the
        // temporary _bstr_t frees only its own.
        param.bstrVal = _bstr_t(args[i].GetString()).copy();
    }
    DISPPARAMS dispparams{params.empty() ? nullptr : params.data(), nullptr, static_cast<UINT>(count), 0};
    EXCEPINFO excepInfo{};
    UINT argErr = 0;
    CComVariant result;
    const HRESULT hr = script->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dispparams,
                                      pVarResult ? &result : nullptr, &excepInfo, &argErr);
    // The caller of Invoke owns these strings. They are null when no exception was reported, which
    // SysFreeString accepts.
    SysFreeString(excepInfo.bstrSource);
    SysFreeString(excepInfo.bstrDescription);
    SysFreeString(excepInfo.bstrHelpFile);
    if (FAILED(hr))
        return false;
    if (pVarResult)
        *pVarResult = result;
    return true;
}

void CWebChat::OnRButtonDown(UINT, CPoint) { ShowMenu(); }

void CWebChat::OnRButtonDblClk(UINT, CPoint) { ShowMenu(); }

void CWebChat::ShowMenu()
{
    if (!m_menu.GetSafeHmenu() && !m_menu.LoadMenu(kContextMenu))
        return;
    CMenu *popup = m_menu.GetSubMenu(kChatSubMenu);
    if (!popup)
        return;
    // TrackPopupMenu wants screen coordinates, so the cursor position is read here instead of
    // using the handlers' client point.
    POINT at{};
    ::GetCursorPos(&at);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, GetParent());
    popup->ModifyMenu(kAutoScrollCommand, MF_BYCOMMAND | MF_STRING, kAutoScrollCommand,
                      m_bAutoScroll ? "自动滚屏 √" : "自动滚屏   ");
}
