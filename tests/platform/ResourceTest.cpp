/*
 * Checks how dialog templates, strings, images and raw data are found, either in one named module
 * or along a chain of modules that begins with the program. ResourceTest loads a fixture library
 * before each of its tests and frees it afterwards, so that library's resources are reachable just
 * for that time. Icons and cursors are judged through FactsOf, which takes their bitmaps apart
 * with BitmapSize and PixelOf. The current resource handle and the cursor outlast a single test,
 * so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "fixtures/FixtureResource.h"
#include "mfc/CString.h"
#include "mfc/ExtensionModule.h"
#include "platform/Resources.h"
#include "win32/Error.h"
#include "win32/Gdi.h"
#include "win32/Icon.h"
#include "win32/Module.h"
#include "win32/Resource.h"
#include "win32/WinUser.h"

namespace {

// Gives 0 by 0 for a handle that is no bitmap, so a failed load shows up as a wrong size.
SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP bm{};
    if (!GetObject(bitmap, sizeof bm, &bm))
        return {0, 0};
    return {bm.bmWidth, bm.bmHeight};
}

// Reads through a temporary memory context. The bitmap must not be selected into another context
// at the time, and it is deselected before returning so that the caller can delete it.
COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

// The defaults double as the failure result: a width of 0 means the icon could not be read.
struct IconFacts {
    SIZE size{0, 0};
    COLORREF center = 0;
    DWORD hotX = 0, hotY = 0;
    BOOL isIcon = FALSE;
};

IconFacts FactsOf(HICON icon)
{
    IconFacts f;
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return f;
    f.size = BitmapSize(info.hbmColor);
    f.center = PixelOf(info.hbmColor, f.size.cx / 2, f.size.cy / 2);
    f.hotX = info.xHotspot;
    f.hotY = info.yHotspot;
    f.isIcon = info.fIcon;
    // GetIconInfo hands out new bitmaps that belong to the caller; deleting them leaves the icon
    // intact.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return f;
}

// kDir holds the loadable fixture libraries, kSource the plain image files that are opened by
// path.
const std::string kDir = HALL_FIXTURE_DIR;
const std::string kSource = HALL_FIXTURE_SOURCE_DIR;

// Compares handle values without using them, so it also works for a handle that was already freed.
bool InChain(HINSTANCE h)
{
    const auto chain = platform::ResourceChain();
    return std::find(chain.begin(), chain.end(), h) != chain.end();
}

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        res = LoadLibrary((kDir + "/FixtureResources.so").c_str());
        ASSERT_NE(res, nullptr);
    }
    void TearDown() override
    {
        // TearDown runs even after SetUp has failed, when res may still be null.
        if (res)
            FreeLibrary(res);
    }
    HMODULE res = nullptr;
};

TEST_F(ResourceTest, LibraryResourcesJoinTheChainUnderItsOwnHandle)
{
    // GetProcAddress returns a generic function pointer, which may be called only after a cast
    // back to the function's real type.
    auto self = reinterpret_cast<HINSTANCE (*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(res, "FixtureResourcesSelf")));
    ASSERT_NE(self, nullptr);
    // The library must know itself by the handle LoadLibrary returned, or lookups by its own
    // handle would miss.
    EXPECT_EQ(self(), res);
    EXPECT_TRUE(InChain(res));
    EXPECT_EQ(platform::ResourceChain().front(), GetModuleHandle(nullptr));

    const platform::DialogTemplate *d = platform::FindDialogTemplate(IDD_FIXTURE);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->caption, "登录");
    EXPECT_EQ(d->fontName, "宋体");
    EXPECT_EQ(d->fontSize, 9);
    EXPECT_EQ(d->rect.right - d->rect.left, 320);
    EXPECT_EQ(d->style & (WS_POPUP | WS_CAPTION), static_cast<DWORD>(WS_POPUP | WS_CAPTION));
    // This has to stop the test on failure, as the lines below index into the list.
    ASSERT_EQ(d->controls.size(), 5u);
    const platform::ControlTemplate &edit = d->controls[1];
    EXPECT_EQ(edit.className, "Edit");
    EXPECT_EQ(edit.id, static_cast<UINT>(IDC_FIXTURE_NAME));
    EXPECT_EQ(edit.rect.left, 80);
    EXPECT_EQ(edit.rect.top, 10);
    EXPECT_EQ(edit.rect.right, 280);
    EXPECT_EQ(edit.rect.bottom, 32);
    EXPECT_EQ(edit.exStyle, static_cast<DWORD>(WS_EX_CLIENTEDGE));
    EXPECT_EQ(d->controls[0].id, static_cast<UINT>(-1));
    EXPECT_EQ(d->controls[3].text, "确定");
    EXPECT_EQ(d->controls[3].style & 0x0001u, 0x0001u);

    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDD_FIXTURE), RT_DIALOG), res);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDB_FIXTURE_RED), RT_BITMAP), res);
    // A resource found nowhere yields the current resource handle and not null, so this result
    // alone does not prove that a resource exists.
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(4321), RT_BITMAP), AfxGetResourceHandle());
}

TEST_F(ResourceTest, StringsByModuleAndAlongTheChain)
{
    char buffer[64];
    const std::string hello = "大厅 \"fixture\"";
    // The count is in bytes without the NUL: 4 for the two Chinese characters, 1 for the blank and
    // 9 for the quoted word make 14.
    EXPECT_EQ(LoadString(res, IDS_FIXTURE_HELLO, buffer, sizeof buffer), static_cast<int>(hello.size()));
    EXPECT_EQ(std::string(buffer), hello);
    // A cut never splits a character: 3 bytes of room hold only "大".
    EXPECT_EQ(LoadString(res, IDS_FIXTURE_HELLO, buffer, 4), 2);
    EXPECT_EQ(std::string(buffer), "大");
    // The program itself has no such string.
    EXPECT_EQ(LoadString(nullptr, IDS_FIXTURE_HELLO, buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], '\0');

    CString s;
    // CString::LoadString takes no module and does search the chain, so it finds the library's
    // string.
    EXPECT_TRUE(s.LoadString(IDS_FIXTURE_ONLY_HERE));
    EXPECT_EQ(std::string(s), "only in the fixture");
    EXPECT_FALSE(s.LoadString(4321));
}

TEST_F(ResourceTest, CurrentResourceHandleIsSearchedFirst)
{
    HMODULE other = LoadLibrary((kDir + "/FixtureOther.so").c_str());
    ASSERT_NE(other, nullptr);
    // Only loaded: not in the chain, but found when named.
    EXPECT_FALSE(InChain(other));
    EXPECT_EQ(platform::FindDialogTemplate(IDD_FIXTURE)->caption, "登录");
    EXPECT_EQ(platform::FindDialogTemplate(IDD_FIXTURE, other)->caption, "other");

    const HINSTANCE before = AfxGetResourceHandle();
    EXPECT_EQ(before, GetModuleHandle(nullptr));
    // Being current is enough to be searched first, even for a module outside the chain.
    AfxSetResourceHandle(other);
    EXPECT_EQ(AfxGetResourceHandle(), other);
    EXPECT_EQ(platform::FindDialogTemplate(IDD_FIXTURE)->caption, "other");
    CString s;
    EXPECT_TRUE(s.LoadString(IDS_FIXTURE_HELLO));
    EXPECT_EQ(std::string(s), "other");
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDD_FIXTURE), RT_DIALOG), other);
    // What only the extension library has is still found behind it.
    EXPECT_TRUE(s.LoadString(IDS_FIXTURE_ONLY_HERE));
    // Restore the handle before freeing the library, or later lookups would start at a module that
    // is gone.
    AfxSetResourceHandle(before);
    EXPECT_EQ(platform::FindDialogTemplate(IDD_FIXTURE)->caption, "登录");
    FreeLibrary(other);
}

TEST_F(ResourceTest, RawResourcesAndNamedTypes)
{
    HRSRC bmp = FindResource(res, MAKEINTRESOURCE(IDB_FIXTURE_RED), RT_BITMAP);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(SizeofResource(res, bmp), 198u);
    const auto *bytes = static_cast<const char *>(LockResource(LoadResource(res, bmp)));
    ASSERT_NE(bytes, nullptr);
    // The data is a whole bitmap file including its "BM" header, which Windows leaves out of
    // RT_BITMAP data. Code that reads these bytes has to allow for it.
    EXPECT_EQ(std::memcmp(bytes, "BM", 2), 0);
    // Names and types by name compare ignoring case; "#n" is the number n.
    EXPECT_NE(FindResource(res, "INDEX.htm", "pages"), nullptr);
    // Type 2 is RT_BITMAP.
    EXPECT_NE(FindResource(res, "#19303", MAKEINTRESOURCE(2)), nullptr);
    EXPECT_NE(FindResource(res, MAKEINTRESOURCE(IDD_FIXTURE), RT_DIALOG), nullptr);
    EXPECT_NE(FindResource(res, MAKEINTRESOURCE(IDM_FIXTURE), RT_MENU), nullptr);
    // Cleared so that the error read below comes from this lookup. The id exists, but under
    // another type, and that counts as not found.
    SetLastError(0);
    EXPECT_EQ(FindResource(res, MAKEINTRESOURCE(IDB_FIXTURE_RED), RT_ICON), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // With a null module FindResource looks in the program alone, unlike LoadBitmap in the next
    // test, which finds the same bitmap through the chain.
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(IDB_FIXTURE_RED), RT_BITMAP), nullptr);
}

TEST_F(ResourceTest, BitmapsIconsAndCursorsFromResources)
{
    HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_FIXTURE_RED));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(BitmapSize(bitmap).cx, 8);
    EXPECT_EQ(BitmapSize(bitmap).cy, 6);
    EXPECT_EQ(PixelOf(bitmap, 3, 3), RGB(255, 0, 0));
    DeleteObject(bitmap);

    HICON icon = LoadIcon(res, MAKEINTRESOURCE(IDI_FIXTURE_GREEN));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(res, MAKEINTRESOURCE(IDI_FIXTURE_GREEN)), icon);  // shared
    const IconFacts green = FactsOf(icon);
    EXPECT_EQ(green.size.cx, 32);  // the system icon size
    EXPECT_EQ(green.size.cy, 32);
    EXPECT_EQ(green.center, RGB(0, 255, 0));
    EXPECT_TRUE(green.isIcon);
    // Destroying a shared icon reports success but does nothing, so the handle stays usable.
    EXPECT_TRUE(DestroyIcon(icon));  // a shared icon stays
    EXPECT_EQ(FactsOf(icon).size.cx, 32);

    // Without LR_SHARED the caller gets an icon of its own in the requested size and must destroy
    // it; a second destroy fails.
    HICON own = static_cast<HICON>(LoadImage(res, MAKEINTRESOURCE(IDI_FIXTURE_GREEN), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, icon);
    EXPECT_EQ(FactsOf(own).size.cx, 16);
    EXPECT_TRUE(DestroyIcon(own));
    EXPECT_FALSE(DestroyIcon(own));  // stale now

    HCURSOR hand = LoadCursor(res, MAKEINTRESOURCE(IDC_FIXTURE_HAND));
    ASSERT_NE(hand, nullptr);
    const IconFacts facts = FactsOf(hand);
    // The flag and the hotspot are what set a cursor apart from an icon here.
    EXPECT_FALSE(facts.isIcon);
    EXPECT_EQ(facts.hotX, 3u);
    EXPECT_EQ(facts.hotY, 5u);
    EXPECT_EQ(facts.center, RGB(0, 0, 255));
    EXPECT_EQ(LoadIcon(res, MAKEINTRESOURCE(4321)), nullptr);
}

TEST(ResourceChainTest, ResourcesLeaveWithTheLibrary)
{
    // Loaded here and not through the fixture, because the library has to be freed in the middle
    // of the test.
    HMODULE res = LoadLibrary((kDir + "/FixtureResources.so").c_str());
    ASSERT_NE(res, nullptr);
    ASSERT_NE(platform::FindDialogTemplate(IDD_FIXTURE), nullptr);
    ASSERT_TRUE(FreeLibrary(res));
    EXPECT_EQ(GetModuleHandle("FixtureResources.dll"), nullptr);
    EXPECT_FALSE(InChain(res));
    EXPECT_EQ(platform::FindDialogTemplate(IDD_FIXTURE), nullptr);
    CString s;
    EXPECT_FALSE(s.LoadString(IDS_FIXTURE_ONLY_HERE));
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDB_FIXTURE_RED), RT_BITMAP), AfxGetResourceHandle());
}

TEST(ResourceChainTest, RegisteredTemplatesOfTheProgramComeFirst)
{
    platform::DialogTemplate t;
    t.id = 29999;
    t.caption = "program";
    // A null module registers the template for the program. Nothing here removes it again, so the
    // id stays taken for later tests in the same process.
    platform::RegisterDialogTemplate(nullptr, t);
    const platform::DialogTemplate *found = platform::FindDialogTemplate(29999);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->caption, "program");
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(29999), RT_DIALOG), GetModuleHandle(nullptr));
}

TEST(IconTest, StandardIconsAndCursors)
{
    const LPCSTR cursors[] = {IDC_ARROW,  IDC_IBEAM,  IDC_WAIT,    IDC_CROSS, IDC_HAND,
                              IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO};
    for (LPCSTR id : cursors) {
        HCURSOR c = LoadCursor(nullptr, id);
        EXPECT_NE(c, nullptr);
        // Standard cursors are shared: loading one twice gives the same handle, and none is
        // destroyed here.
        EXPECT_EQ(LoadCursor(nullptr, id), c);
    }
    EXPECT_NE(LoadCursor(nullptr, IDC_ARROW), LoadCursor(nullptr, IDC_HAND));
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    HICON app = LoadIcon(nullptr, IDI_APPLICATION);
    ASSERT_NE(app, nullptr);
    // LR_SHARED makes LoadImage return the very icon LoadIcon gave, not a copy.
    EXPECT_EQ(static_cast<HICON>(LoadImage(nullptr, IDI_APPLICATION, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED)),
              app);

    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    // SetCursor returns the previous cursor, so a known one is set first to give the next call
    // something to compare with.
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(LoadCursor(nullptr, IDC_HAND)), arrow);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
    SetCursor(arrow);
}

TEST(IconTest, FilesAndCopies)
{
    const std::string ico = kSource + "/green.ico";
    const std::string cur = kSource + "/hand.cur";
    // Index -1 asks for the number of icons. The 1 is a count in the shape of a handle and must
    // not be used or destroyed as one.
    EXPECT_EQ(ExtractIcon(nullptr, ico.c_str(), static_cast<UINT>(-1)), reinterpret_cast<HICON>(1));
    HICON first = ExtractIcon(nullptr, ico.c_str(), 0);
    ASSERT_NE(first, nullptr);
    // ExtractIcon keeps the file's 16 pixels here, while LR_DEFAULTSIZE below scales the same file
    // to 32.
    EXPECT_EQ(FactsOf(first).size.cx, 16);
    EXPECT_EQ(ExtractIcon(nullptr, ico.c_str(), 1), nullptr);
    EXPECT_EQ(ExtractIcon(nullptr, (kSource + "/missing.ico").c_str(), 0), nullptr);

    HICON copy = CopyIcon(first);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, first);
    // The original goes first to show that the copy does not depend on it.
    EXPECT_TRUE(DestroyIcon(first));
    EXPECT_EQ(FactsOf(copy).size.cy, 16);
    EXPECT_TRUE(DestroyIcon(copy));

    HCURSOR c = LoadCursorFromFile(cur.c_str());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(FactsOf(c).hotX, 3u);
    EXPECT_EQ(FactsOf(c).hotY, 5u);
    DestroyCursor(c);
    HICON big = static_cast<HICON>(LoadImage(nullptr, ico.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(FactsOf(big).size.cx, 32);
    DestroyIcon(big);
    // A size of 0 by 0 without LR_DEFAULTSIZE keeps the bitmap's own 48 by 16.
    HBITMAP bmp = static_cast<HBITMAP>(
        LoadImage(nullptr, (kSource + "/strip.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(BitmapSize(bmp).cx, 48);
    EXPECT_EQ(BitmapSize(bmp).cy, 16);
    DeleteObject(bmp);
    EXPECT_EQ(LoadImage(nullptr, (kSource + "/missing.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

}  // namespace

namespace {

// Null and GetModuleHandle(nullptr) both name the program, so both find its string; the 4 is the
// byte count of two characters.
TEST(ResourceChainTest, TheProgramsOwnResources)
{
    char buffer[16];
    EXPECT_EQ(LoadString(nullptr, 29998, buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer), "程序");
    EXPECT_EQ(LoadString(GetModuleHandle(nullptr), 29998, buffer, sizeof buffer), 4);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(29997), RT_BITMAP), GetModuleHandle(nullptr));
    // The handle above would also come back for a missing bitmap, as the program is the current
    // resource handle by default. This lookup proves the bitmap is there.
    EXPECT_NE(FindResource(nullptr, MAKEINTRESOURCE(29997), RT_BITMAP), nullptr);
}

}  // namespace
