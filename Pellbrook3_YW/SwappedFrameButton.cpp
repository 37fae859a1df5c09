/*
 * Swaps frames 2 and 3, passing states outside 0 to 3 through.
 */
#include "SwappedFrameButton.h"

int SwappedFrameButton::GetFrame() const
{
    static constexpr int kFrameOfState[] = {0, 1, 3, 2};
    const int state = ZWndButton::GetFrame();
    return state >= 0 && state < 4 ? kFrameOfState[state] : state;
}
