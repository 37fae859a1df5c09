/*
 * One flag shared by all password boxes decides whether a text read reaches CEdit; the window
 * procedure spends the grant on the first read it sees.
 */
#include "PasswordEdit.h"

#include <atomic>

IMPLEMENT_DYNAMIC(CPasswordEdit, CEdit)

namespace {

std::atomic<bool> g_readAllowed{false};

}  // namespace

CPasswordEdit::CPasswordEdit() = default;
CPasswordEdit::~CPasswordEdit() = default;

void CPasswordEdit::AllowNextRead() { g_readAllowed = true; }

void CPasswordEdit::RevokeRead() { g_readAllowed = false; }

bool CPasswordEdit::IsReadAllowed() { return g_readAllowed.load(); }

LRESULT CPasswordEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETTEXT || message == EM_GETLINE) {
        // Testing and clearing are a single atomic step, so two reads can never both pass on one
        // grant.
        if (!g_readAllowed.exchange(false)) {
            // Nothing is copied; a caller's buffer keeps an empty text.
            if (message == WM_GETTEXT && lParam && wParam > 0)
                reinterpret_cast<char *>(lParam)[0] = '\0';
            return 0;
        }
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
