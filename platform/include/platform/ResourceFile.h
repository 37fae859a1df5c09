// What a library's compiled resource file registers, and the builder the
// generated code calls.
//
// The resource compiler (tools/hallrc.py, through hall_add_resources in
// cmake/Resources.cmake) turns a library's resource file into a C++ file
// that defines one HallResourceFile object. Its constructor runs while the
// library loads and registers everything under the library's module handle;
// its destructor, as the library unloads, takes it all away again.
//
// The resource file format (UTF-8 text; text lands as GBK bytes):
//
//     # comment                       (also "//"; blank lines are ignored)
//     include "resource.h"            ids and styles may then be named
//     string ID "text"
//     bitmap ID "file"                files are relative to the resource file
//     icon ID "file"                  .ico / .png / any picture Qt reads
//     cursor ID "file"                .cur (its hot spot is kept) / .ico / .png
//     data TYPE ID "file"             raw bytes; TYPE a number (RT_RCDATA...)
//                                     or a "NAME" of the library's own
//     dialog ID X Y W H "caption" [style S] [exstyle S] [font "face" SIZE]
//         control CLASS ID X Y W H "text" [style S] [exstyle S]
//     end
//     menu ID
//         popup "&File" [grayed] [disabled]
//             item "&Open\tCtrl+O" ID [checked] [grayed] [disabled]
//             separator
//         end
//     end
//
// ID, X, Y, W, H, SIZE and the style values S are C++ expressions written
// without spaces (19000, IDOK, WS_CHILD|WS_VISIBLE|ES_PASSWORD, WM_USER+1):
// the generated file includes the window headers and the files named by
// "include". Dialog and control rectangles are pixels.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/DialogTemplate.h"
#include "win32/WinTypes.h"
#include "win32/WinUser.h"
#if __has_include("win32/Controls.h")
#include "win32/Controls.h"
#endif
#if __has_include("win32/CommCtrl.h")
#include "win32/CommCtrl.h"
#endif
#include "win32/Resource.h"

namespace platform {

// A menu as a resource holds it; LoadMenu builds menu handles from it.
struct MenuItemTemplate {
    std::string text;  // GBK; empty with MF_SEPARATOR
    UINT id = 0;
    UINT flags = 0;                          // MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED, MF_DISABLED
    std::vector<MenuItemTemplate> children;  // MF_POPUP
};

struct MenuTemplate {
    UINT id = 0;
    std::vector<MenuItemTemplate> items;
};

struct ModuleResources;

}  // namespace platform

// The generated code's view: one object per compiled resource file.
class HallResourceFile {
public:
    // `anchor`: any address inside the library (names its module).
    explicit HallResourceFile(const void *anchor);
    ~HallResourceFile();
    HallResourceFile(const HallResourceFile &) = delete;
    HallResourceFile &operator=(const HallResourceFile &) = delete;

    void String(UINT id, const char *text);
    void Data(LPCSTR type, LPCSTR name, const unsigned char *bytes, std::size_t size);
    void Dialog(UINT id, int x, int y, int w, int h, const char *caption, DWORD style, DWORD exStyle,
                const char *fontName, int fontSize);
    void Control(const char *className, UINT id, int x, int y, int w, int h, const char *text, DWORD style,
                 DWORD exStyle);
    void Menu(UINT id);
    void Popup(const char *text, UINT flags);
    void Item(const char *text, UINT id, UINT flags);
    void Separator();
    void End();  // ends a dialog, a popup or a menu
    // Registers everything given so far under the library's module.
    void Commit();

private:
    const void *m_anchor;
    HINSTANCE m_module = nullptr;
    std::shared_ptr<platform::ModuleResources> m_set;
    bool m_inDialog = false;
    UINT m_lastDialog = 0;
    std::vector<platform::MenuItemTemplate *> m_menuStack;
    platform::MenuTemplate *m_menu = nullptr;
};
