// The sample library the host skeleton runs: an MFC extension library with
// one dialog template. RunSampleDialog shows the dialog modally; with
// "--close-after MS" it ends itself after that long, saving a screenshot
// first when "--screenshot FILE" is given.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SampleResource.h"
#include "mfc/CString.h"
#include "mfc/Dialog.h"
#include "mfc/ExtensionModule.h"
#include "platform/ModuleExports.h"
#include "platform/TestHooks.h"

namespace {

AFX_EXTENSION_MODULE s_module = {};

class CSampleDlg : public CDialog {
public:
    CSampleDlg(int closeAfterMs, const char *screenshot)
        : CDialog(IDD_SAMPLE), m_closeAfterMs(closeAfterMs), m_screenshot(screenshot)
    {
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        CString title;
        if (title.LoadString(IDS_SAMPLE_TITLE))
            SetWindowText(title);
        if (m_closeAfterMs > 0)
            SetTimer(1, static_cast<UINT>(m_closeAfterMs), nullptr);
        return TRUE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == 1) {
            KillTimer(1);
            if (m_screenshot && *m_screenshot) {
                if (platform::test::GrabWindow(m_hWnd, m_screenshot))
                    std::printf("SampleDialog: screenshot %s\n", m_screenshot);
                else
                    std::printf("SampleDialog: no screenshot\n");
            }
            EndDialog(IDOK);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    int m_closeAfterMs;
    const char *m_screenshot;
};

}  // namespace

BOOL APIENTRY DllMain(HINSTANCE hInstance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(s_module, hInstance))
            return FALSE;
        new CDynLinkLibrary(s_module);
    } else if (reason == DLL_PROCESS_DETACH) {
        AfxTermExtensionModule(s_module);
    }
    return TRUE;
}
HALL_DLL_MAIN(DllMain);

// Entry: (argc, argv) of the options after the host's own.
extern "C" int RunSampleDialog(int argc, char **argv)
{
    int closeAfterMs = 0;
    const char *screenshot = nullptr;
    for (int i = 0; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--close-after") == 0)
            closeAfterMs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--screenshot") == 0)
            screenshot = argv[++i];
    }
    CSampleDlg dialog(closeAfterMs, screenshot);
    const INT_PTR result = dialog.DoModal();
    std::printf("SampleDialog: dialog ended with %d\n", static_cast<int>(result));
    return result == IDOK ? 0 : 1;
}
