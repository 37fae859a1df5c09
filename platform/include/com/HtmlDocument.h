// The document of a browser control's page and its body, as far as the
// hall reaches them: the page's script object, the body's scroll values.
//
// Calls that only change the page (put_scrollTop, IPersistStreamInit::Load,
// script calls without a result) are queued in the order they are made and
// run once the page has loaded; calls that read the page wait for their
// answer, after everything queued before them, at most a bounded time
// (E_PENDING when the page did not answer in time).
#pragma once

#include "com/OleAuto.h"

struct IHTMLElement : IDispatch {
    static REFIID Iid()
    {
        static constexpr IID iid = ComIid(6);
        return iid;
    }
    // The element's text and markup as the page holds them now.
    STDMETHOD(get_innerText)(BSTR *p) = 0;
    STDMETHOD(get_innerHTML)(BSTR *p) = 0;
    STDMETHOD(get_tagName)(BSTR *p) = 0;

protected:
    ~IHTMLElement() = default;
};

// The body's scroll values are those of the page's scrolling element: the
// body itself in a page without a document type, the root element in a
// standards page.
struct IHTMLElement2 : IDispatch {
    static REFIID Iid()
    {
        static constexpr IID iid = ComIid(7);
        return iid;
    }
    STDMETHOD(get_scrollHeight)(long *p) = 0;
    STDMETHOD(get_scrollWidth)(long *p) = 0;
    STDMETHOD(get_scrollTop)(long *p) = 0;
    STDMETHOD(put_scrollTop)(long v) = 0;
    STDMETHOD(get_clientHeight)(long *p) = 0;

protected:
    ~IHTMLElement2() = default;
};

struct IHTMLDocument2 : IDispatch {
    static REFIID Iid()
    {
        static constexpr IID iid = ComIid(8);
        return iid;
    }
    // The page's script object: its functions by name through
    // GetIDsOfNames and Invoke.
    STDMETHOD(get_Script)(IDispatch **p) = 0;
    STDMETHOD(get_body)(IHTMLElement **p) = 0;
    STDMETHOD(get_title)(BSTR *p) = 0;

protected:
    ~IHTMLDocument2() = default;
};

#define IID_IHTMLElement (IHTMLElement::Iid())
#define IID_IHTMLElement2 (IHTMLElement2::Iid())
#define IID_IHTMLDocument2 (IHTMLDocument2::Iid())
