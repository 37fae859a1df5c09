// Window opacity through the layered-window attributes, as callers find them:
// exports of the system library "User32.DLL".
#include <gtest/gtest.h>

#include "mfc/Wnd.h"
#include "win32/Error.h"
#include "win32/Module.h"
#include "win32/WinUser.h"

namespace {

using SetLayered = BOOL (*)(HWND, COLORREF, BYTE, DWORD);
using GetLayered = BOOL (*)(HWND, COLORREF *, BYTE *, DWORD *);

// The cast to F is unchecked, so F must match the export's real signature. A name that isn't found
// comes back as a null pointer.
template <class F>
F Export(const char *name)
{
    return reinterpret_cast<F>(GetProcAddress(GetModuleHandle("User32.DLL"), name));
}

}  // namespace

TEST(LayeredWindowTest, OpacityNeedsTheLayeredStyle)
{
    const auto set = Export<SetLayered>("SetLayeredWindowAttributes");
    const auto get = Export<GetLayered>("GetLayeredWindowAttributes");
    ASSERT_NE(set, nullptr);
    ASSERT_NE(get, nullptr);
    // Loading the library by name and asking for its existing handle must lead to the same
    // function.
    EXPECT_EQ(reinterpret_cast<FARPROC>(set), GetProcAddress(LoadLibrary("User32.DLL"), "SetLayeredWindowAttributes"));

    CWnd plain, layered;
    ASSERT_TRUE(plain.CreateEx(0, nullptr, "plain", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    ASSERT_TRUE(layered.CreateEx(WS_EX_LAYERED, nullptr, "layered", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    // The window was created without WS_EX_LAYERED, so the call fails; the error is read straight
    // afterwards, before another call can replace it.
    EXPECT_FALSE(set(plain.m_hWnd, 0, 180, LWA_ALPHA));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(set(nullptr, 0, 180, LWA_ALPHA));

    COLORREF key = 1;
    // alpha and flags start at values that differ from the expected 255 and 0, so the checks prove
    // that the getter wrote them.
    BYTE alpha = 0;
    DWORD flags = 9;
    ASSERT_TRUE(get(layered.m_hWnd, &key, &alpha, &flags));
    EXPECT_EQ(alpha, 255);  // opaque until set
    EXPECT_EQ(flags, 0u);
    ASSERT_TRUE(set(layered.m_hWnd, 0, 180, LWA_ALPHA));
    ASSERT_TRUE(get(layered.m_hWnd, &key, &alpha, &flags));
    EXPECT_EQ(alpha, 180);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
    plain.DestroyWindow();
    layered.DestroyWindow();
}

TEST(LayeredWindowTest, AWithdrawnExportIsNotFound)
{
    const auto set = Export<SetLayered>("SetLayeredWindowAttributes");
    ASSERT_NE(set, nullptr);
    // Registering a null pointer withdraws the export. The lower-case name reaches the same
    // library as "User32.DLL", so module names match without case.
    platform::RegisterSystemExport("user32.dll", "SetLayeredWindowAttributes", nullptr);
    EXPECT_EQ(Export<SetLayered>("SetLayeredWindowAttributes"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // The registration is shared by the whole process, so it is put back for other tests. The
    // checks before it are EXPECTs, which don't return early and skip this line.
    platform::RegisterSystemExport("user32.dll", "SetLayeredWindowAttributes", reinterpret_cast<FARPROC>(set));
    EXPECT_EQ(Export<SetLayered>("SetLayeredWindowAttributes"), set);
}
