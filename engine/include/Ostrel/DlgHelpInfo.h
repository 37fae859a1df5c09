// The engine's help-information box: a small borderless pop-up with one
// line of text, made once per process and created by the caller from its
// own dialog template (Create(templateId, parent)).
#pragma once

#include "Ostrel/CZDialog.h"

#include <string>

namespace Ostrel3 {

class CDlgHelpInfo : public CZDialog {
    DECLARE_DYNAMIC(CDlgHelpInfo)

public:
    CDlgHelpInfo() = default;

    // Shows `text` with the box's top-left at (x, y) in screen coordinates,
    // sized to the text.
    void ShowInfo(const char *text, int x, int y);
    void HideInfo();
    const char *GetInfo() const { return m_text.c_str(); }

    void Draw(RECT *rect) override;

private:
    std::string m_text;
};

// The process's one box (never null).
CDlgHelpInfo *GetDlgHelpInfo();

}  // namespace Ostrel3
