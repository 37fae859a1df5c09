/*
 * Copies the cut text into a movable global block and offers it to the clipboard, which is open
 * from the first check to the single close near the end.
 */
#include "ClipboardText.h"

#include <cstring>
#include <string_view>

#include "Ostrel/Debug.h"
#include "platform/Dbcs.h"
#include "win32/Clipboard.h"
#include "win32/GlobalMemory.h"

BOOL PutTextOnClipboard(HWND hOwner, const char *text, int maxBytes)
{
    const char *from = text ? text : "";
    const std::size_t limit = maxBytes > 0 ? static_cast<std::size_t>(maxBytes) : 0;
    // One byte past the limit is looked at, so a longer text is noticed: three two-byte characters
    // with a limit of 5 are cut to 4 bytes.
    const std::size_t len = platform::CutBytes(std::string_view(from, strnlen(from, limit + 1)), limit);
    if (!::OpenClipboard(hOwner)) {
        Debug("PutTextOnClipboard() the clipboard is in use");
        return FALSE;
    }
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, len + 1);
    char *bytes = block ? static_cast<char *>(::GlobalLock(block)) : nullptr;
    BOOL put = FALSE;
    if (bytes) {
        std::memcpy(bytes, from, len);
        bytes[len] = '\0';
        ::GlobalUnlock(block);
        // The block has to be unlocked by now; once taken, it belongs to the system and must not
        // be freed here.
        put = ::SetClipboardData(CF_TEXT, block) != nullptr;
    }
    if (!put && block)
        ::GlobalFree(block);  // the clipboard did not take it
    ::CloseClipboard();
    if (!put)
        Debug("PutTextOnClipboard() the clipboard took no text");
    return put;
}
