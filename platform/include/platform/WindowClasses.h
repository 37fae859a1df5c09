// Control classes by name. Dialog templates and CWnd::Create name the class
// of each control ("Button", "Edit", "Static", "ComboBox", "ListBox",
// "msctls_progress32", ...); each control implementation registers a factory
// here (at library load), and windows of unknown classes become plain
// child windows. Names compare case-insensitively.
#pragma once

class CWnd;

namespace platform {

// Makes a new, not yet created object of the control class. The window that
// creates it owns it (it is deleted after the window's WM_NCDESTROY).
using ControlFactory = CWnd *(*)();

void RegisterControlClass(const char *className, ControlFactory factory);
// The factory for a class name, or null.
ControlFactory FindControlClass(const char *className);

// Registers a factory from a static initializer:
//     static platform::ControlClassRegistrar s_edit("Edit", [] () -> CWnd * { return new CEdit; });
struct ControlClassRegistrar {
    ControlClassRegistrar(const char *className, ControlFactory factory) { RegisterControlClass(className, factory); }
};

}  // namespace platform
