// CImageList: the MFC wrapper of an image list (win32/ImageList.h).
//
// The calls that take a CBitmap or a CDC accept the GDI layer's classes
// (anything with GetSafeHandle() / GetSafeHdc()).
#pragma once

#include <type_traits>

#include "mfc/Object.h"
#include "win32/ImageList.h"
#include "win32/WinTypes.h"

class CImageList : public CObject {
public:
    CImageList() = default;
    ~CImageList() override;
    CImageList(const CImageList &) = delete;
    CImageList &operator=(const CImageList &) = delete;

    HIMAGELIST m_hImageList = nullptr;

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // The pictures of bitmap resource nBitmapID (along the resource chain),
    // cx wide each; pixels of colour crMask are transparent.
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL DeleteImageList();

    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();
    HIMAGELIST GetSafeHandle() const;
    operator HIMAGELIST() const { return m_hImageList; }
    static CImageList *FromHandle(HIMAGELIST hImageList);

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    BOOL SetImageCount(UINT uNewCount) { return ImageList_SetImageCount(m_hImageList, uNewCount); }
    COLORREF SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }

    int Add(HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, -1, hIcon); }
    template <typename Bitmap>
    int Add(Bitmap *pbmImage, std::type_identity_t<Bitmap> *pbmMask)
    {
        return ImageList_Add(m_hImageList, HandleOf(pbmImage), HandleOf(pbmMask));
    }
    template <typename Bitmap>
    int Add(Bitmap *pbmImage, COLORREF crMask)
    {
        return ImageList_AddMasked(m_hImageList, HandleOf(pbmImage), crMask);
    }
    BOOL Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon) >= 0; }
    template <typename Bitmap>
    BOOL Replace(int nImage, Bitmap *pbmImage, std::type_identity_t<Bitmap> *pbmMask)
    {
        return ImageList_Replace(m_hImageList, nImage, HandleOf(pbmImage), HandleOf(pbmMask));
    }
    BOOL Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
    // A new icon of the image; the caller destroys it.
    HICON ExtractIcon(int nImage) { return ImageList_GetIcon(m_hImageList, nImage, 0); }

    template <typename DC>
    BOOL Draw(DC *pDC, int nImage, POINT pt, UINT nStyle)
    {
        return pDC && ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle);
    }

private:
    template <typename Bitmap>
    static HBITMAP HandleOf(Bitmap *bitmap)
    {
        return bitmap ? static_cast<HBITMAP>(bitmap->GetSafeHandle()) : nullptr;
    }
};
