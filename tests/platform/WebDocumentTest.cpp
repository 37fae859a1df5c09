// The browser control's document and script objects on a real page: calls
// in order, queued while the page loads, results that wait with a bound,
// arguments that arrive as data, content loaded from a stream, the body's
// scroll values, right presses as window messages with no engine menu, and
// new windows only for web pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ControlsTestSupport.h"
#include "com/ComPtr.h"
#include "com/Stream.h"
#include "com/WebBrowser2.h"
#include "platform/BrowserTestHooks.h"
#include "platform/PathMap.h"
#include "platform/ProgramFolder.h"
#include "platform/ShellTestHooks.h"
#include "platform/TestHooks.h"

using namespace ctltest;

namespace {

constexpr UINT kWebId = 4120;
// An upper limit in milliseconds for each PumpUntil, which ends early once its condition holds.
// One test also uses it as the answer bound.
constexpr int kLoadMs = 20000;

// The tests rely on this layout. The title "Doc" is what Loaded() waits for. The links are 30
// pixels high and start 40 apart, so their middles are at y = 15, 55, 95 and 135, and the last
// ends at 150. The 170 pixel block puts lines added by addChat below them. engineSaw goes up for
// each contextmenu event and each right mousedown the page sees.
const char kPage[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>Doc</title>
<style>body{margin:0;font:20px sans-serif} a{position:absolute;left:0;width:300px;height:30px;display:block}</style>
<script>
var got = [], engineSaw = 0;
function addChat(line, scroll) { got.push(line); var d = document.createElement('div'); d.textContent = line; document.body.appendChild(d); }
function Echo(a, b) { return a + '|' + b; }
function Lines() { return JSON.stringify(got); }
function Count() { return got.length; }
function Busy(ms) { var t = Date.now(); while (Date.now() - t < ms) {} return 1; }
function Flag() { return true; }
function Fails() { throw new Error('broken'); }
function Seen() { return engineSaw; }
function Bad() { return String(window.bad); }
document.addEventListener('contextmenu', function () { engineSaw++; });
document.addEventListener('mousedown', function (e) { if (e.button == 2) engineSaw++; });
</script></head><body>
<a id="http" style="top:0" target="_blank" href="http://127.0.0.1:9/page?a=1">http</a>
<a id="https" style="top:40px" target="_blank" href="https://example.com/b">https</a>
<a id="file" style="top:80px" target="_blank" href="WebDocumentTest.html?again">file</a>
<a id="js" style="top:120px" target="_blank" href="javascript:document.title='x'">js</a>
<div style="height:170px"></div></body></html>)";

// The control, recording the right-button messages that reach it.
class CProbeBrowser : public CWebBrowser2 {
public:
    struct Press {
        UINT message;
        WPARAM keys;
        int x, y;
    };
    std::vector<Press> presses;

    // Notes the message first and then hands it to the base class unchanged, so recording does not
    // alter how the control behaves. The casts to short keep coordinates signed: a low word of
    // 0xFFFF is recorded as -1, not 65535.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_RBUTTONDBLCLK)
            presses.push_back(
                {message, wParam, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return CWebBrowser2::WindowProc(message, wParam, lParam);
    }
};

struct DocumentFixture : ::testing::Test {
    CNoteParent parent;
    CProbeBrowser web;
    // One page per process: the tests run side by side.
    std::string name = "WebDocumentTest-" + std::to_string(::getpid()) + ".html";
    // Must stay below name: members are initialised in the order they are declared, and both file
    // and url are built from it.
    std::string file = platform::ProgramFolder() + "/" + name;
    // The address as system code writes it: "file://" and the folder as
    // GetCurrentDirectory gives it.
    std::string url = "file://" + platform::ToWindowsPath(platform::ProgramFolder()) + "/" + name;

    void SetUp() override
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any test can navigate to it.
        std::ofstream(file, std::ios::binary) << kPage;
        ASSERT_TRUE(parent.Make(420, 320));
        ASSERT_TRUE(
            web.Create(nullptr, "Chat", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 400, 300), &parent, kWebId));
    }
    void TearDown() override
    {
        // The hooks are process-wide and would carry over into the next test. The recorder set by
        // the new-window test also captures a local of that test's body, which is already gone by
        // now.
        platform::test::SetPageAnswerBound(5000);
        platform::test::SetShellRecorder(nullptr);
        // TearDown runs even when an assertion in SetUp failed, so either window may not exist.
        // The child goes before its parent.
        if (web.m_hWnd)
            web.DestroyWindow();
        if (parent.m_hWnd)
            parent.DestroyWindow();
        std::remove(file.c_str());
    }

    // Not being busy does not tell which page is showing, so the title has to match as well.
    // Returns false when kLoadMs passes first.
    bool Loaded()
    {
        return platform::test::PumpUntil([&] { return !web.GetBusy() && std::string(web.GetLocationName()) == "Doc"; },
                                         kLoadMs);
    }
    bool Load()
    {
        web.Navigate(url.c_str(), nullptr, nullptr, nullptr, nullptr);
        return Loaded();
    }

    // Attach adopts the pointer without adding a reference, so disp releases the one GetDocument
    // returned. Without a document, or without the interface, the result is a null pointer, which
    // callers have to check.
    CComPtr<IHTMLDocument2> Document()
    {
        CComPtr<IDispatch> disp;
        disp.Attach(web.GetDocument());
        CComQIPtr<IHTMLDocument2> doc(static_cast<IUnknown *>(disp));
        return CComPtr<IHTMLDocument2>(doc);
    }

    // A call as the hall makes it: the identifier by name, then the
    // arguments last first.
    HRESULT Call(const char *name, std::vector<CComVariant> args, CComVariant *result, EXCEPINFO *info = nullptr)
    {
        CComPtr<IHTMLDocument2> doc = Document();
        if (!doc)
            return E_NOINTERFACE;
        CComPtr<IDispatch> script;
        HRESULT hr = doc->get_Script(&script);
        if (FAILED(hr))
            return hr;
        // Owns the string that names points to, so it has to live until GetIDsOfNames has
        // returned.
        CComBSTR member(name);
        DISPID id = DISPID_UNKNOWN;
        LPOLESTR names[] = {member.m_str};
        hr = script->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
        if (FAILED(hr))
            return hr;
        // DISPPARAMS holds its arguments last first: for Echo(a, b) the array is {b, a}. The copy
        // also keeps the variants alive during Invoke.
        std::vector<CComVariant> reversed(args.rbegin(), args.rend());
        DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        EXCEPINFO ignored{};
        UINT argError = 0;
        // A null result is passed on as it is. It marks a call whose answer nobody waits for, and
        // the tests use it to tell queued calls from waiting ones.
        hr = script->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, result,
                            info ? info : &ignored, &argError);
        // The description string belongs to whoever supplied the EXCEPINFO. Here only the local
        // one is freed; a test that passes its own has to free it.
        if (!info)
            SysFreeString(ignored.bstrDescription);
        return hr;
    }

    // Only for functions that return a string. Any other type gives "<failed 0>" even though the
    // call succeeded, so a comparison fails with readable text instead of a conversion hiding the
    // wrong type.
    std::string Text(const char *name, std::vector<CComVariant> args = {})
    {
        CComVariant result;
        const HRESULT hr = Call(name, std::move(args), &result);
        if (FAILED(hr) || result.vt != VT_BSTR)
            return "<failed " + std::to_string(hr) + ">";
        return std::string(static_cast<const char *>(_bstr_t(result)));
    }

    // A missing document or body ends as a null pointer, because querying a null pointer gives
    // null again.
    CComPtr<IHTMLElement2> Body()
    {
        CComPtr<IHTMLElement> body;
        if (CComPtr<IHTMLDocument2> doc = Document())
            doc->get_body(&body);
        CComQIPtr<IHTMLElement2> second(static_cast<IUnknown *>(body));
        return CComPtr<IHTMLElement2>(second);
    }
};

TEST_F(DocumentFixture, CallsWithoutAResultAreQueuedInOrderAndWaitForTheLoad)
{
    // Made while the page loads: none waits, none is lost.
    web.Navigate(url.c_str(), nullptr, nullptr, nullptr, nullptr);
    std::string expected = "[";
    for (int i = 0; i < 30; ++i) {
        const std::string line = "line " + std::to_string(i);
        ASSERT_EQ(Call("addChat", {CComVariant(line.c_str()), CComVariant("true")}, nullptr), S_OK) << i;
        expected += (i ? ",\"" : "\"") + line + "\"";
    }
    ASSERT_TRUE(Loaded());
    // This call asks for a result, so it waits, and its answer shows all thirty queued calls ran
    // before it, in the order they were made.
    EXPECT_EQ(Text("Lines"), expected + "]");
    EXPECT_EQ(std::string(web.GetLocationURL()), url);
}

TEST_F(DocumentFixture, ArgumentsArriveAsData)
{
    ASSERT_TRUE(Load());
    // Each pair holds text that would change or break if it were pasted into script source:
    // quotes, backslashes and escapes, a closing script tag, template marks, line breaks, percent
    // signs, and a two-byte character whose second byte is 0x5C, the code of a backslash.
    const struct {
        const char *first, *second;
    } cases[] = {
        {"say \"hi\"", "back\\slash \\n \\u0041"},
        {"</script><script>window.bad=1</script>", "'single' `tick` ${bad}"},
        {"中文：你好 <b>粗</b>", "line\nbreak\r\ttab"},
        {"%1 %2", "\x95\x5C trail byte"},
        {"", "');window.bad=2;('"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text("Echo", {CComVariant(c.first), CComVariant(c.second)}), std::string(c.first) + "|" + c.second)
            << c.first;
    // Text GBK has no form for reaches the page as UTF-16.
    CComVariant result;
    // U+2028 is a line separator and the second character takes two UTF-16 units. The number 7
    // arrives as a number and becomes text only when Echo joins it.
    ASSERT_EQ(Call("Echo", {CComVariant(u"\u2028\U0001F600"), CComVariant(7)}, &result), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(result.bstrVal), u"\u2028\U0001F600|7");
    // A default CComVariant is VT_EMPTY. It reaches the function as null, which string joining
    // turns into "null".
    EXPECT_EQ(Text("Echo", {CComVariant("null:"), CComVariant()}), "null:|null");
    // Nothing of the arguments ran as script.
    EXPECT_EQ(Text("Bad"), "undefined");
}

TEST_F(DocumentFixture, ResultsAndFailures)
{
    ASSERT_TRUE(Load());
    CComVariant flag, count;
    ASSERT_EQ(Call("Flag", {}, &flag), S_OK);
    EXPECT_EQ(flag.vt, VT_BOOL);
    // VARIANT_TRUE is -1, not 1, so a plain C++ true stored in boolVal would fail here.
    EXPECT_EQ(flag.boolVal, VARIANT_TRUE);
    ASSERT_EQ(Call("Count", {}, &count), S_OK);
    EXPECT_EQ(count.vt, VT_I4);
    EXPECT_EQ(count.lVal, 0);
    // A missing function: a failure when the caller waits for it, nothing
    // at all when it does not.
    CComVariant none;
    // Both calls look the name up first, and the second can only return S_OK if that lookup
    // accepts an unknown name. The failure therefore has to come from Invoke.
    EXPECT_EQ(Call("GetSelectedText", {}, &none), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Call("GetSelectedText", {}, nullptr), S_OK);
    EXCEPINFO info{};
    EXPECT_EQ(Call("Fails", {}, &none, &info), DISP_E_EXCEPTION);
    EXPECT_NE(std::string(_bstr_t(info.bstrDescription)).find("broken"), std::string::npos);
    SysFreeString(info.bstrDescription);
}

TEST_F(DocumentFixture, AResultWaitsOnlyUpToItsBound)
{
    ASSERT_TRUE(Load());
    platform::test::SetPageAnswerBound(200);
    CComVariant result("unchanged");
    // Busy holds the page for 3000 ms against a bound of 200, so the wait gives up long before the
    // answer. The caller's variant must then keep its old value.
    EXPECT_EQ(Call("Busy", {CComVariant(3000)}, &result), E_PENDING);
    EXPECT_STREQ(static_cast<const char *>(_bstr_t(result)), "unchanged");
    // Busy still has about 2800 ms to run. With the bound left at 200 the Lines call below would
    // give up too.
    platform::test::SetPageAnswerBound(kLoadMs);
    // Once the page is free again it answers, after what was queued.
    ASSERT_EQ(Call("addChat", {CComVariant("after"), CComVariant("false")}, nullptr), S_OK);
    EXPECT_EQ(Text("Lines"), "[\"after\"]");
}

TEST_F(DocumentFixture, LoadFromAStreamReplacesTheContentInPlace)
{
    ASSERT_TRUE(Load());
    const int navigations = web.GetNavigateCount();
    // A chat log as the system writes it: GBK, a zero byte after each line.
    const char head[] = "<html><head><meta charset=\"gbk\"><title>载入</title></head><body><p>第一行<BR>";
    const char tail[] = "第二行 &lt;b&gt;<BR>";
    // The zero bytes are joined on as characters, because inside a literal the first one would end
    // the text. They stand after each line and once more before the closing tags.
    std::string bytes = std::string(head) + '\0' + tail + '\0' + '\0' + "</body></html>";
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    CComPtr<IStream> stream;
    // TRUE makes the stream the owner of the block, which is freed with the last reference to the
    // stream, so nothing here calls GlobalFree.
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    CComPtr<IHTMLDocument2> doc = Document();
    ASSERT_TRUE(doc);
    // Asks the document object itself for the interface, so the stream loads into the page already
    // shown and doc stays usable for the checks below.
    CComQIPtr<IPersistStreamInit> persist(static_cast<IUnknown *>(doc));
    ASSERT_TRUE(persist);
    ASSERT_EQ(persist->Load(stream), S_OK);
    CComBSTR title;
    ASSERT_EQ(doc->get_title(&title), S_OK);
    EXPECT_EQ(title.ToGbk(), "载入");
    CComPtr<IHTMLElement> body;
    ASSERT_EQ(doc->get_body(&body), S_OK);
    CComBSTR text;
    ASSERT_EQ(body->get_innerText(&text), S_OK);
    EXPECT_NE(text.ToGbk().find("第一行"), std::string::npos) << text.ToGbk();
    // This line follows the first zero byte, so finding it shows that the zero did not cut the
    // content short. The entities come back as plain angle brackets.
    EXPECT_NE(text.ToGbk().find("第二行 <b>"), std::string::npos) << text.ToGbk();
    // No navigation: the address stays.
    EXPECT_EQ(web.GetNavigateCount(), navigations);
    EXPECT_EQ(std::string(web.GetLocationURL()), url);
}

TEST_F(DocumentFixture, BodyScrollsToItsEnd)
{
    ASSERT_TRUE(Load());
    for (int i = 0; i < 100; ++i)
        Call("addChat", {CComVariant("a line"), CComVariant("true")}, nullptr);
    CComPtr<IHTMLElement2> body = Body();
    ASSERT_TRUE(body);
    // Starts at -1 so that a getter which wrote nothing could not pass for a scroll position of 0.
    long height = 0, client = 0, top = -1;
    ASSERT_EQ(body->get_scrollHeight(&height), S_OK);
    ASSERT_EQ(body->get_clientHeight(&client), S_OK);
    // A hundred added lines in a 20 pixel font, each its own block, must together be taller than
    // 2000 pixels.
    EXPECT_GT(height, 100 * 20);
    EXPECT_GT(client, 0);
    ASSERT_EQ(body->get_scrollTop(&top), S_OK);
    EXPECT_EQ(top, 0);
    // The full height lies beyond the last possible position, so the value has to be cut back to
    // height minus client. With a height of 2500 and a client height of 300, top would read 2200.
    ASSERT_EQ(body->put_scrollTop(height), S_OK);
    ASSERT_EQ(body->get_scrollTop(&top), S_OK);
    EXPECT_GT(top, 0);
    EXPECT_EQ(top, height - client);
}

TEST_F(DocumentFixture, RightPressesReachTheWindowAndNeverTheEngine)
{
    ASSERT_TRUE(Load());
    // At y = 250 the press lands below the links. The last flag asks for a double press, hence the
    // four messages expected below.
    ASSERT_TRUE(platform::test::PressInPage(web.m_hWnd, 150, 250, true, true));
    // Leaves time for a surplus message or a menu to turn up, since the checks below are for exact
    // numbers and for absence.
    platform::test::PumpFor(300);
    const UINT expected[] = {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP};
    ASSERT_EQ(web.presses.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(web.presses[i].message, expected[i]) << i;
        EXPECT_EQ(web.presses[i].x, 150);
        EXPECT_EQ(web.presses[i].y, 250);
    }
    // Only this bit is tested, because the key state may carry other flags.
    EXPECT_EQ(web.presses[0].keys & MK_RBUTTON, static_cast<WPARAM>(MK_RBUTTON));
    EXPECT_FALSE(platform::test::PopupShowing());
    CComVariant seen;
    ASSERT_EQ(Call("Seen", {}, &seen), S_OK);
    EXPECT_EQ(seen.lVal, 0);
}

TEST_F(DocumentFixture, NewWindowsOpenOnlyWebPagesOutside)
{
    std::vector<std::string> opened;
    // Keeps the last argument of the command, which is where the address stands, and reports
    // success in place of starting anything.
    platform::test::SetShellRecorder([&](const std::vector<std::string> &argv, const std::string &) {
        opened.push_back(argv.empty() ? "" : argv.back());
        return true;
    });
    ASSERT_TRUE(Load());
    // Pressed as a player would: top to bottom, http, https, file, javascript.
    for (int y : {15, 55, 95, 135}) {
        ASSERT_TRUE(platform::test::PressInPage(web.m_hWnd, 20, y, false));
        // Lets a press take effect before the next one, so the order in opened follows the order
        // of the links.
        platform::test::PumpFor(150);
    }
    ASSERT_TRUE(platform::test::PumpUntil([&] { return opened.size() >= 2; }, kLoadMs));
    // Two openings have been seen by now. The extra time would let a late third one, from the file
    // or script link, show up in the count.
    platform::test::PumpFor(300);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "http://127.0.0.1:9/page?a=1");
    EXPECT_EQ(opened[1], "https://example.com/b");
    // The script link would have set the title to "x", and following the file link in place would
    // have added "?again" to the address.
    EXPECT_EQ(std::string(web.GetLocationName()), "Doc");
    EXPECT_EQ(std::string(web.GetLocationURL()), url);
}

// The hall creates the control by its class name and then takes it over
// with its own wrapper object.
TEST_F(DocumentFixture, AWrapperThatTakesOverTheControlReachesItsPage)
{
    HWND made = ::CreateWindowEx(0, WC_WEBBROWSER, "Chat", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 400, 300,
                                 parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kWebId + 1)), nullptr,
                                 nullptr);
    ASSERT_NE(made, nullptr);
    // This wrapper did not create the window. Its WindowProc sees messages only once
    // SubclassWindow has attached it.
    CProbeBrowser over;
    ASSERT_TRUE(over.SubclassWindow(made));
    over.Navigate(url.c_str(), nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] { return !over.GetBusy() && std::string(over.GetLocationName()) == "Doc"; }, kLoadMs));
    // The same steps as Document(), which cannot be used here because it asks the fixture's own
    // control.
    CComPtr<IDispatch> disp;
    disp.Attach(over.GetDocument());
    CComQIPtr<IHTMLDocument2> doc(static_cast<IUnknown *>(disp));
    ASSERT_TRUE(doc);
    CComBSTR title;
    ASSERT_EQ(doc->get_title(&title), S_OK);
    EXPECT_EQ(title.ToGbk(), "Doc");
    ASSERT_TRUE(platform::test::PressInPage(made, 30, 200, true));
    platform::test::PumpFor(200);
    // A single press gives a down and an up. They are recorded in this wrapper although the window
    // was made by class name alone.
    ASSERT_EQ(over.presses.size(), 2u);
    EXPECT_EQ(over.presses[0].message, static_cast<UINT>(WM_RBUTTONDOWN));
    // TearDown knows only web and parent, so this window is ended here while its wrapper still
    // exists.
    over.DestroyWindow();
}

TEST(WebDocument, WithoutAWindow)
{
    CWebBrowser2 web;
    EXPECT_EQ(web.GetDocument(), nullptr);
    // The hall's form of a file address names the file at that path.
    const std::string inside = "file://" + platform::ToWindowsPath(platform::ProgramFolder()) + "/Chat/tmp/chat.htm";
    const std::string outside = "file://\\etc\\passwd";
    // The test creates no such file: the answer depends on the path being under the program
    // folder, not on the file being there.
    EXPECT_TRUE(CIe_main::IsNavigable(inside.c_str()));
    EXPECT_FALSE(CIe_main::IsNavigable(outside.c_str()));
}

}  // namespace
