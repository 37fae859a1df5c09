// The column header's items: their fields in and out of HDITEM.
#include "controls/HeaderState.h"

#include <algorithm>

#include "platform/Dbcs.h"

namespace platform::hd {

// Moves item fields between the header's list and the caller's HDITEM, where the mask picks the
// fields and those not picked stay untouched on either side. Positions are not stored: an item's
// left edge is the sum of the widths before it, so an index past the end gives the total width.
int HeaderState::Left(int i) const
{
    int x = 0;
    for (int k = 0; k < i && k < Count(); ++k)
        x += items[static_cast<size_t>(k)].width;
    return x;
}

void HeaderState::CopyOut(int i, HDITEM *out) const
{
    // The index is not checked here; the caller must pass an existing item.
    const auto &it = items[static_cast<size_t>(i)];
    if (out->mask & HDI_WIDTH)
        out->cxy = it.width;
    if (out->mask & HDI_FORMAT)
        out->fmt = it.fmt;
    if (out->mask & HDI_LPARAM)
        out->lParam = it.lParam;
    if (out->mask & HDI_BITMAP)
        out->hbm = it.bitmap;
    if (out->mask & HDI_IMAGE)
        out->iImage = it.image;
    // An item's order is its place in the list.
    if (out->mask & HDI_ORDER)
        out->iOrder = i;
    if ((out->mask & HDI_TEXT) && out->pszText && out->cchTextMax > 0)
        CopyCut(out->pszText, static_cast<size_t>(out->cchTextMax), it.text.c_str());
}

void HeaderState::CopyIn(Item &it, const HDITEM *in)
{
    // A negative width becomes zero, so the edges Left adds up never run backwards.
    if (in->mask & HDI_WIDTH)
        it.width = std::max(0, in->cxy);
    if (in->mask & HDI_FORMAT)
        it.fmt = in->fmt;
    if (in->mask & HDI_LPARAM)
        it.lParam = in->lParam;
    if (in->mask & HDI_BITMAP)
        it.bitmap = in->hbm;
    if (in->mask & HDI_IMAGE)
        it.image = in->iImage;
    // A null pointer keeps the old text.
    if ((in->mask & HDI_TEXT) && in->pszText)
        it.text = in->pszText;
}

}  // namespace platform::hd
