// Event sink maps: an event reaches the entry of its control and dispatch
// identifier, arguments as the handler's types read them, a handler that
// returns FALSE passes it on along the chain, and a handler the event has
// too few arguments for is not called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/ComPtr.h"
#include "com/EventSink.h"

namespace {

class CBaseSink : public CWnd {
public:
    std::vector<std::string> heard;
    void OnTitle(BSTR title)
    {
        heard.push_back(std::string("base title ") + static_cast<const char *>(_bstr_t(title)));
    }
    void OnProgress(LONG done, LONG total)
    {
        heard.push_back("progress " + std::to_string(done) + "/" + std::to_string(total));
    }
    DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(CBaseSink, CWnd)
ON_EVENT(CBaseSink, 7, DISPID_TITLECHANGE, OnTitle, VTS_BSTR)
ON_EVENT(CBaseSink, 7, DISPID_PROGRESSCHANGE, OnProgress, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

class CDerivedSink : public CBaseSink {
public:
    bool passOn = false;
    BOOL OnTitleFirst(BSTR title)
    {
        heard.push_back(std::string("derived title ") + static_cast<const char *>(_bstr_t(title)));
        return passOn ? FALSE : TRUE;
    }
    void OnCancel(LPDISPATCH frame, VARIANT_BOOL *cancel)
    {
        heard.push_back(frame ? "frame" : "no frame");
        if (cancel)
            *cancel = VARIANT_TRUE;
    }
    DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(CDerivedSink, CBaseSink)
ON_EVENT(CDerivedSink, 7, DISPID_TITLECHANGE, OnTitleFirst, VTS_BSTR)
ON_EVENT(CDerivedSink, 7, DISPID_BEFORENAVIGATE2, OnCancel, VTS_DISPATCH VTS_PBOOL)
END_EVENTSINK_MAP()

struct Args {
    VARIANT v[2];
    Args()
    {
        VariantInit(&v[0]);
        VariantInit(&v[1]);
    }
    ~Args()
    {
        VariantClear(&v[0]);
        VariantClear(&v[1]);
    }
};

TEST(EventSinkTest, EventsReachTheirEntriesAlongTheChain)
{
    CDerivedSink sink;
    CComVariant title("Portal");
    EXPECT_TRUE(sink.DispatchEvent(7, DISPID_TITLECHANGE, &title, 1));
    sink.passOn = true;
    EXPECT_TRUE(sink.DispatchEvent(7, DISPID_TITLECHANGE, &title, 1));
    Args progress;
    progress.v[0].vt = VT_I4;
    progress.v[0].lVal = 3;
    progress.v[1].vt = VT_I4;
    progress.v[1].lVal = 9;
    EXPECT_TRUE(sink.DispatchEvent(7, DISPID_PROGRESSCHANGE, progress.v, 2));
    // Another control, another event, too few arguments: nobody.
    EXPECT_FALSE(sink.DispatchEvent(8, DISPID_TITLECHANGE, &title, 1));
    EXPECT_FALSE(sink.DispatchEvent(7, DISPID_DOCUMENTCOMPLETE, &title, 1));
    EXPECT_FALSE(sink.DispatchEvent(7, DISPID_PROGRESSCHANGE, progress.v, 1));
    EXPECT_EQ(sink.heard, (std::vector<std::string>{"derived title Portal", "derived title Portal", "base title Portal",
                                                    "progress 3/9"}));
}

TEST(EventSinkTest, AHandlerSetsAByReferenceFlag)
{
    CDerivedSink sink;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    Args args;
    args.v[0].vt = VT_DISPATCH;
    args.v[0].pdispVal = nullptr;
    args.v[1].vt = VT_BOOL | VT_BYREF;
    args.v[1].byref = &cancel;
    EXPECT_TRUE(sink.DispatchEvent(7, DISPID_BEFORENAVIGATE2, args.v, 2));
    EXPECT_EQ(cancel, VARIANT_TRUE);
    EXPECT_EQ(sink.heard, (std::vector<std::string>{"no frame"}));
    args.v[1].vt = VT_EMPTY;  // the flag is not the variant's to free
}

}  // namespace
