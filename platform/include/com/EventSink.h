// Event sink maps: a window class takes the events its child controls fire
// (the web browser control's DWebBrowserEvents2) through a table of
// handlers, declared with DECLARE_EVENTSINK_MAP() in the class and written
//     BEGIN_EVENTSINK_MAP(CMyDlg, CDialog)
//         ON_EVENT(CMyDlg, IDC_BROWSER, DISPID_NAVIGATECOMPLETE2, OnNavigateComplete2, VTS_DISPATCH VTS_PVARIANT)
//     END_EVENTSINK_MAP()
// The handler's own parameter types say how each argument is read (the
// VTS_ list is not consulted); a handler whose parameters the event does
// not supply fails to compile or, with too few arguments, is not called.
// Parameter types: LPDISPATCH (null when the argument holds none), VARIANT*
// (the argument itself), BSTR, LONG / long / BOOL (VT_BOOL is 0 or 1) and
// VARIANT_BOOL* (a by-reference boolean the handler may set). A handler
// returns void, or BOOL: FALSE lets the next entry of the chain take it.
//
// The browser control's events (mfc/WebBrowser.h fires them on the UI
// thread): NavigateComplete2 (LPDISPATCH frame, VARIANT* address as a
// VT_BSTR) whenever the control shows a new address. The frame's dispatch
// is null: only the top-level page's navigations are reported.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "com/OleAuto.h"
#include "mfc/Wnd.h"

// DWebBrowserEvents2 dispatch identifiers.
#define DISPID_STATUSTEXTCHANGE 102
#define DISPID_PROGRESSCHANGE 108
#define DISPID_TITLECHANGE 113
#define DISPID_DOWNLOADBEGIN 106
#define DISPID_DOWNLOADCOMPLETE 104
#define DISPID_BEFORENAVIGATE2 250
#define DISPID_NEWWINDOW2 251
#define DISPID_NAVIGATECOMPLETE2 252
#define DISPID_DOCUMENTCOMPLETE 259

// Parameter kinds of an ON_EVENT entry (kept for the reader).
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"

namespace afx {

template <class P>
struct EventArg {
    static_assert(sizeof(P) == 0, "event handler parameter of a type the event sink cannot supply");
};
template <>
struct EventArg<IDispatch *> {
    static IDispatch *Get(VARIANT &v) { return v.vt == VT_DISPATCH ? v.pdispVal : nullptr; }
};
template <>
struct EventArg<VARIANT *> {
    static VARIANT *Get(VARIANT &v) { return &v; }
};
template <>
struct EventArg<BSTR> {
    static BSTR Get(VARIANT &v) { return v.vt == VT_BSTR ? v.bstrVal : nullptr; }
};
template <>
struct EventArg<LONG> {
    static LONG Get(VARIANT &v) { return v.vt == VT_BOOL ? (v.boolVal ? 1 : 0) : v.lVal; }
};
template <>
struct EventArg<long> {
    static long Get(VARIANT &v) { return EventArg<LONG>::Get(v); }
};
template <>
struct EventArg<VARIANT_BOOL *> {
    static VARIANT_BOOL *Get(VARIANT &v)
    {
        return v.vt == (VT_BOOL | VT_BYREF) ? static_cast<VARIANT_BOOL *>(v.byref) : nullptr;
    }
};

template <class Pmf>
struct EventCall;
template <class R, class C, class... A>
struct EventCall<R (C::*)(A...)> {
    static_assert(std::is_void_v<R> || std::is_same_v<R, BOOL>, "an event handler returns void or BOOL");
    template <class T, auto F, std::size_t... I>
    static void Call(T *self, VARIANT *args, BOOL &handled, std::index_sequence<I...>)
    {
        (void)args;
        if constexpr (std::is_void_v<R>)
            (self->*F)(EventArg<std::remove_cv_t<A>>::Get(args[I])...);
        else
            handled = (self->*F)(EventArg<std::remove_cv_t<A>>::Get(args[I])...) ? TRUE : FALSE;
    }
    static constexpr UINT kArgs = sizeof...(A);
    using Seq = std::index_sequence_for<A...>;
};

template <class T, auto F>
void SinkThunk(CCmdTarget *target, void *params, UINT count, BOOL &handled)
{
    using Call = EventCall<decltype(F)>;
    if (count < Call::kArgs) {
        handled = FALSE;
        return;
    }
    Call::template Call<T, F>(static_cast<T *>(target), static_cast<VARIANT *>(params), handled, typename Call::Seq{});
}

}  // namespace afx

#define DECLARE_EVENTSINK_MAP()                           \
protected:                                                \
    static const AFX_EVENTSINKMAP *GetThisEventSinkMap(); \
    const AFX_EVENTSINKMAP *GetEventSinkMap() const override;

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                                \
    const AFX_EVENTSINKMAP *theClass::GetEventSinkMap() const { return GetThisEventSinkMap(); } \
    const AFX_EVENTSINKMAP *theClass::GetThisEventSinkMap()                                     \
    {                                                                                           \
        typedef theClass ThisClass;                                                             \
        typedef baseClass TheBaseClass;                                                         \
        static_assert(std::is_base_of_v<TheBaseClass, ThisClass>, "event sink map base");       \
        static const AFX_EVENTSINKMAP_ENTRY _eventEntries[] = {

#define ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams) \
    {static_cast<UINT>(id), static_cast<LONG>(dispid), &::afx::SinkThunk<ThisClass, &ThisClass::pfnHandler>},

#define END_EVENTSINK_MAP()                                                                          \
    {                                                                                                \
        0, 0, nullptr                                                                                \
    }                                                                                                \
    }                                                                                                \
    ;                                                                                                \
    static const AFX_EVENTSINKMAP sinkMap = {&TheBaseClass::GetThisEventSinkMap, &_eventEntries[0]}; \
    return &sinkMap;                                                                                 \
    }
