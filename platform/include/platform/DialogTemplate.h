// A dialog template as the resource files describe it: the dialog's own
// rectangle, caption and style, and each control's class, id, rectangle (in
// pixels), text and style. Templates are data registered with a library's
// resources and looked up along the resource chain.
#pragma once

#include <string>
#include <vector>

#include "win32/WinTypes.h"

namespace platform {

struct ControlTemplate {
    std::string className;  // "Button", "Edit", "Static", "ComboBox", "ListBox", "SysListView32", ...
    UINT id = 0;
    RECT rect{};       // pixels, relative to the dialog's client area
    std::string text;  // GBK
    DWORD style = 0;   // WS_* | class styles
    DWORD exStyle = 0;
};

struct DialogTemplate {
    UINT id = 0;
    RECT rect{};          // pixels; left/top as placement, right-left/bottom-top as client size
    std::string caption;  // GBK
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string fontName;  // GBK, empty for the default font
    int fontSize = 0;
    std::vector<ControlTemplate> controls;
};

}  // namespace platform
