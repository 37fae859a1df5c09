// What the control tests share: a top-level parent that records the
// notifications its children send (WM_COMMAND codes and WM_NOTIFY codes with
// what a test reads from their structures), expected sequences of them as
// tables with optional entries, and small helpers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "mfc/Controls.h"
#include "mfc/Dialog.h"
#include "mfc/Wnd.h"
#include "platform/DialogTemplate.h"
#include "platform/TestHooks.h"
#include "win32/CommCtrl.h"
#include "win32/WinUser.h"

namespace ctltest {

constexpr UINT_PTR kAnyId = ~static_cast<UINT_PTR>(0);

// One step of an expected sequence of notification codes; an optional step
// may be absent (a notification the system's controls send in some states
// only), a required one must come next.
struct Step {
    Step(UINT c, bool opt = false) : code(c), optional(opt) {}  // a bare code is a required step
    UINT code;
    bool optional;
};
inline Step Optional(UINT code) { return Step(code, true); }
using Sequence = std::vector<Step>;

// A notification without details beyond its header.
struct NoDetail {
    static NoDetail Of(const NMHDR &) { return {}; }
};

// The notifications a parent heard, in order. `Detail` holds what a test
// reads from a WM_NOTIFY structure; Detail::Of(hdr) fills it.
template <class Detail = NoDetail>
class MessageRecorder {
public:
    struct Entry : Detail {
        UINT message = 0;  // WM_COMMAND or WM_NOTIFY
        UINT code = 0;
        UINT_PTR id = 0;
        HWND from = nullptr;
    };

    void Record(UINT message, UINT code, UINT_PTR id, HWND from, Detail detail = {})
    {
        Entry e;
        static_cast<Detail &>(e) = detail;
        e.message = message;
        e.code = code;
        e.id = id;
        e.from = from;
        m_entries.push_back(e);
    }
    void Clear() { m_entries.clear(); }
    bool Empty() const { return m_entries.empty(); }
    const std::vector<Entry> &Entries() const { return m_entries; }

    int Count(UINT code, UINT_PTR id = kAnyId) const
    {
        int n = 0;
        for (const Entry &e : m_entries)
            n += e.code == code && (id == kAnyId || e.id == id);
        return n;
    }
    // The latest notification with this code, or null.
    const Entry *Last(UINT code) const
    {
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->code == code)
                return &*it;
        }
        return nullptr;
    }
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const Entry &e : m_entries)
            codes.push_back(e.code);
        return codes;
    }

    // Whether the codes heard are exactly `expected`, each optional step
    // present or not.
    ::testing::AssertionResult Matches(const Sequence &expected) const
    {
        const std::vector<UINT> got = Codes();
        if (MatchFrom(got, 0, expected, 0))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "heard " << Describe(got) << ", expected " << Describe(expected);
    }

private:
    static bool MatchFrom(const std::vector<UINT> &got, size_t i, const Sequence &expected, size_t j)
    {
        if (j == expected.size())
            return i == got.size();
        const Step &step = expected[j];
        if (i < got.size() && got[i] == step.code && MatchFrom(got, i + 1, expected, j + 1))
            return true;
        return step.optional && MatchFrom(got, i, expected, j + 1);
    }
    static std::string Hex(UINT code)
    {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%X", code);
        return buf;
    }
    static std::string Describe(const std::vector<UINT> &codes)
    {
        std::string s = "{";
        for (size_t i = 0; i < codes.size(); ++i)
            s += (i ? ", " : "") + Hex(codes[i]);
        return s + "}";
    }
    static std::string Describe(const Sequence &steps)
    {
        std::string s = "{";
        for (size_t i = 0; i < steps.size(); ++i)
            s += (i ? ", " : "") + (steps[i].optional ? "optional " + Hex(steps[i].code) : Hex(steps[i].code));
        return s + "}";
    }

    std::vector<Entry> m_entries;
};

// A top-level parent that records every WM_COMMAND and WM_NOTIFY its
// children send (custom draw excepted: its stages follow the painting). A
// test's parent answers notifications in Answer(), after they are recorded.
template <class Detail = NoDetail>
class CRecordingParent : public CWnd {
public:
    MessageRecorder<Detail> heard;

    BOOL Make(int width = 400, int height = 300)
    {
        return CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0);
    }
    int Count(UINT code, UINT_PTR id = kAnyId) const { return heard.Count(code, id); }
    const typename MessageRecorder<Detail>::Entry *Last(UINT code) const { return heard.Last(code); }
    std::vector<UINT> Codes() const { return heard.Codes(); }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        heard.Record(WM_COMMAND, HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult) override
    {
        auto *hdr = reinterpret_cast<NMHDR *>(lParam);
        if (hdr && hdr->code != static_cast<UINT>(NM_CUSTOMDRAW))
            heard.Record(WM_NOTIFY, hdr->code, hdr->idFrom, hdr->hwndFrom, Detail::Of(*hdr));
        if (hdr && Answer(*hdr, pResult))
            return TRUE;
        return CWnd::OnNotify(wParam, lParam, pResult);
    }

protected:
    // A test parent's own answer to a notification; true when it answered
    // (`*pResult` set) and the default handling is skipped.
    virtual bool Answer(NMHDR &, LRESULT *) { return false; }
};

using CNoteParent = CRecordingParent<>;

// A dialog that attaches its members to its template's controls as it
// starts: OnInitDialog runs DoDataExchange through UpdateData(FALSE).
class CBindingDialog : public CDialog {
protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        UpdateData(FALSE);
        return TRUE;
    }
};

inline std::string TextOf(HWND hwnd)
{
    const int len = static_cast<int>(::SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
    std::string s(static_cast<size_t>(len) + 1, '\0');
    const int got = static_cast<int>(::SendMessage(hwnd, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data())));
    s.resize(static_cast<size_t>(got));
    return s;
}

// The texts of a list's items in order, each read with `text`
// (CListBox::GetText, CComboBox::GetLBText).
template <class Box>
std::vector<std::string> ItemTexts(const Box &box, void (Box::*text)(int, CString &) const)
{
    std::vector<std::string> v;
    for (int i = 0; i < box.GetCount(); ++i) {
        CString s;
        (box.*text)(i, s);
        v.emplace_back(s.GetString());
    }
    return v;
}

// Types GBK text the way the keyboard delivers it: one WM_CHAR per byte.
inline void TypeBytes(HWND hwnd, const std::string &gbk)
{
    for (unsigned char byte : gbk)
        ::SendMessage(hwnd, WM_CHAR, byte, 1);
}

// A table case's name as its test's name, each space written as '_'.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const
    {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    }
};

inline LPARAM Pt(int x, int y) { return MAKELPARAM(x, y); }

// A dialog template of `rect` holding `controls`, by default a visible popup.
inline platform::DialogTemplate DialogOf(UINT id, RECT rect, std::vector<platform::ControlTemplate> controls,
                                         DWORD style = WS_POPUP | WS_VISIBLE)
{
    platform::DialogTemplate t;
    t.id = id;
    t.rect = rect;
    t.style = style;
    t.controls = std::move(controls);
    return t;
}

}  // namespace ctltest
