/*
 * Wraps image list handles in objects that own them, and lends out wrappers for bare handles. A
 * list that was created or attached lives until DeleteImageList or the destructor destroys it,
 * unless Detach gives it up first. FromHandle instead keeps its wrappers in one process-wide map
 * under a mutex, and drops those whose handle no longer answers.
 */
#include "mfc/ImageList.h"

#include <map>
#include <memory>
#include <mutex>

#include "mfc/ExtensionModule.h"
#include "win32/Icon.h"
#include "win32/Resource.h"

namespace {

struct Wrappers {
    std::mutex mutex;
    std::map<HIMAGELIST, std::unique_ptr<CImageList>> temporary;
};

Wrappers &TheWrappers()
{
    // Made on first use and never deleted, so no wrapper's destructor runs at program exit.
    static Wrappers *w = new Wrappers;
    return *w;
}

}  // namespace

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    // Attach overwrites the handle without freeing the old one, so the old list has to go first.
    DeleteImageList();
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    return Create(MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask)
{
    DeleteImageList();
    HINSTANCE module = AfxFindResourceHandle(lpszBitmapID, RT_BITMAP);
    return Attach(ImageList_LoadImage(module, lpszBitmapID, cx, nGrow, crMask, IMAGE_BITMAP, 0));
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    return ImageList_Destroy(Detach());
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    if (!hImageList)
        return FALSE;
    m_hImageList = hImageList;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}

HIMAGELIST __attribute__((optimize("no-delete-null-pointer-checks"))) CImageList::GetSafeHandle() const
{
    const CImageList *self = this;
    return self ? self->m_hImageList : nullptr;
}

CImageList *CImageList::FromHandle(HIMAGELIST hImageList)
{
    if (!hImageList)
        return nullptr;
    Wrappers &w = TheWrappers();
    std::lock_guard lock(w.mutex);
    for (auto it = w.temporary.begin(); it != w.temporary.end();) {
        if (ImageList_GetIconSize(it->first, nullptr, nullptr) == FALSE) {
            // ~CImageList destroys the list it holds, so the handle is cleared before the wrapper
            // is erased.
            it->second->m_hImageList = nullptr;
            it = w.temporary.erase(it);
        } else {
            ++it;
        }
    }
    // The same live handle gives the same wrapper again; the map owns it, and callers must not
    // delete it.
    auto &slot = w.temporary[hImageList];
    if (!slot) {
        slot = std::make_unique<CImageList>();
        slot->m_hImageList = hImageList;
    }
    // Not owned: the wrapper must not destroy the list with itself.
    return slot.get();
}
