/*
 * Walks static message and event tables, from the most derived class to the root, to find and call
 * the handler for a message, command or control event. Each table ends at an entry with a null
 * pfn, and the chain ends at a map with no base getter. OnCmdMsg turns a command or notification
 * into a MsgCall and passes it to DispatchToMap, which shares its matching rules with
 * FindMessageEntry. Event sinks have their own tables and their own rule for passing an event on.
 */
#include "mfc/Wnd.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP *CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP *CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_EVENTSINKMAP *CCmdTarget::GetThisEventSinkMap()
{
    static const AFX_EVENTSINKMAP_ENTRY entries[] = {{0, 0, nullptr}};
    static const AFX_EVENTSINKMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_EVENTSINKMAP *CCmdTarget::GetEventSinkMap() const { return GetThisEventSinkMap(); }

BOOL CCmdTarget::DispatchEvent(UINT nCtrlID, LONG dispid, void *params, UINT count)
{
    for (const AFX_EVENTSINKMAP *map = GetEventSinkMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_EVENTSINKMAP_ENTRY *e = map->lpEntries; e->pfn; ++e) {
            if (e->nCtrlID != nCtrlID || e->dispid != dispid)
                continue;
            // Reset for each candidate: a handler that clears it lets the search go on to later
            // entries and base maps.
            BOOL handled = TRUE;
            e->pfn(this, params, count, handled);
            if (handled)
                return TRUE;
        }
    }
    return FALSE;
}

namespace {

bool IsCommandKind(UINT nMessage) { return nMessage == WM_COMMAND || nMessage == WM_NOTIFY; }

bool IsReflectedCommandKind(UINT nMessage)
{
    return nMessage == WM_REFLECT_BASE + WM_COMMAND || nMessage == WM_REFLECT_BASE + WM_NOTIFY;
}

bool Matches(const AFX_MSGMAP_ENTRY &e, UINT nMessage, UINT nCode, UINT nID, UINT rawMessage)
{
    // Registered messages get their number at run time, so the entry points to it and is compared
    // with the raw message.
    if (e.pnRegistered)
        return nMessage == 0xC000 && *e.pnRegistered == rawMessage;
    if (e.nMessage != nMessage)
        return false;
    // The id range is inclusive: an entry for 100 to 105 takes 103 but not 106, and a single-id
    // entry needs nLastID equal to nID.
    if (IsCommandKind(nMessage))
        return e.nCode == nCode && nID >= e.nID && nID <= e.nLastID;
    if (IsReflectedCommandKind(nMessage))
        return e.nCode == nCode;
    return true;
}

}  // namespace

const AFX_MSGMAP_ENTRY *CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    for (const AFX_MSGMAP *map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY *e = map->lpEntries; e && e->pfn; ++e) {
            if (Matches(*e, nMessage, nCode, nID, nMessage))
                return e;
        }
    }
    return nullptr;
}

void CCmdTarget::AllowForeignMessages(HWND hWnd) const
{
    for (const AFX_MSGMAP *map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY *e = map->lpEntries; e && e->pfn; ++e) {
            // In command entries nLastID is a real id bound, so only other kinds can carry the
            // foreign mark there.
            if (!e->pnRegistered && e->nLastID == AFX_FOREIGN_ENTRY && !IsCommandKind(e->nMessage) &&
                !IsReflectedCommandKind(e->nMessage))
                ChangeWindowMessageFilterEx(hWnd, e->nMessage, MSGFLT_ALLOW, nullptr);
        }
    }
}

// The first match ends the search even if its handler clears handled; the caller then gets FALSE
// and base maps are not tried.
BOOL CCmdTarget::DispatchToMap(UINT nMessage, UINT nCode, UINT nID, afx::MsgCall &call)
{
    // Notification codes are negative, so -2 arrives as 0xFFFFFFFE and is compared as 0xFFFE;
    // table entries must hold the 16-bit form.
    const UINT code = static_cast<WORD>(nCode);
    const UINT id = static_cast<WORD>(nID);
    for (const AFX_MSGMAP *map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY *e = map->lpEntries; e && e->pfn; ++e) {
            if (!Matches(*e, nMessage, code, id, call.message))
                continue;
            call.handled = TRUE;
            // The handler may destroy this object; nothing below touches it.
            e->pfn(this, call);
            return call.handled;
        }
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void *pExtra, void *)
{
    // The high word of nCode selects the kind: 0x004EFFFE is WM_NOTIFY with code 0xFFFE, while
    // plain 0 is WM_COMMAND with code 0.
    const UINT kind = HIWORD(static_cast<DWORD>(nCode)) == WM_NOTIFY ? WM_NOTIFY : WM_COMMAND;
    afx::MsgCall local{kind, 0, 0, nID, LOWORD(static_cast<DWORD>(nCode)), 0, TRUE};
    // A caller that passes its own MsgCall can read the handler's results from it afterwards.
    afx::MsgCall &call = pExtra ? *static_cast<afx::MsgCall *>(pExtra) : local;
    call.nID = nID;
    return DispatchToMap(kind, LOWORD(static_cast<DWORD>(nCode)), nID, call);
}
