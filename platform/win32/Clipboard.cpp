/*
 * Keeps a Windows-style text clipboard over Qt's desktop clipboard, converting between GBK bytes
 * in global-memory blocks and Qt's Unicode text. OpenClipboard has to come first: emptying,
 * setting, getting and closing all fail while the shared state is not marked open. Blocks passed
 * in or handed out are collected in that state and freed on empty or close, so a caller must copy
 * what it got before it closes the clipboard.
 */
#include "win32/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "qt/QtText.h"
#include "win32/Error.h"
#include "win32/GlobalMemory.h"

namespace {

struct ClipboardState {
    bool open = false;
    HWND owner = nullptr;
    // Blocks the clipboard was given or handed out: freed when it is emptied
    // or closed.
    std::vector<HGLOBAL> blocks;
};

ClipboardState &State()
{
    static ClipboardState state;  // UI thread only
    return state;
}

void FreeBlocks(ClipboardState &s)
{
    for (HGLOBAL b : s.blocks)
        GlobalFree(b);
    s.blocks.clear();
}

bool IsOpen()
{
    if (State().open)
        return true;
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return false;
}

QClipboard *Desktop() { return QApplication::instance() ? QApplication::clipboard() : nullptr; }

}  // namespace

BOOL OpenClipboard(HWND newOwner)
{
    ClipboardState &s = State();
    // The same owner may open again, a null owner included, but nothing counts the opens: one
    // CloseClipboard ends them all.
    if (s.open && s.owner != newOwner) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    s.open = true;
    s.owner = newOwner;
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!IsOpen())
        return FALSE;
    FreeBlocks(State());
    if (QClipboard *c = Desktop())
        c->clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE block)
{
    if (!IsOpen())
        return nullptr;
    if (format != CF_TEXT || block == nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // GlobalSize gives 0 for an empty block as well as for a bad handle, so the last error is
    // cleared first to tell them apart. An empty block goes on and sets an empty text.
    SetLastError(ERROR_SUCCESS);
    const SIZE_T size = GlobalSize(block);
    if (size == 0 && GetLastError() == ERROR_INVALID_HANDLE)
        return nullptr;
    QString text;
    if (const char *bytes = size ? static_cast<const char *>(GlobalLock(block)) : nullptr) {
        // The text ends at its NUL, or at the block's end when it has none.
        const void *nul = std::memchr(bytes, 0, size);
        const std::size_t len = nul ? static_cast<std::size_t>(static_cast<const char *>(nul) - bytes) : size;
        text = platform::FromGbk(bytes, static_cast<int>(std::min<std::size_t>(len, INT_MAX)));
        GlobalUnlock(block);
    }
    if (QClipboard *c = Desktop())
        c->setText(text);
    // From here the clipboard owns the block; on the failing returns above it stays the caller's.
    State().blocks.push_back(block);
    return block;
}

HANDLE GetClipboardData(UINT format)
{
    if (!IsOpen())
        return nullptr;
    QClipboard *c = Desktop();
    const QMimeData *data = c ? c->mimeData() : nullptr;
    if (format != CF_TEXT || !data || !data->hasText())
        return nullptr;
    const std::string gbk = platform::ToGbk(data->text());
    // One byte more for the NUL: "abc" takes a block of 4.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, gbk.size() + 1);
    if (!block)
        return nullptr;
    std::memcpy(GlobalLock(block), gbk.c_str(), gbk.size() + 1);
    GlobalUnlock(block);
    State().blocks.push_back(block);
    return block;
}

BOOL CloseClipboard()
{
    if (!IsOpen())
        return FALSE;
    ClipboardState &s = State();
    FreeBlocks(s);
    s.open = false;
    s.owner = nullptr;
    return TRUE;
}
