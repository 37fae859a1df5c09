// SwappedFrameButton: a picture button whose strip holds its last two frames
// the other way round: normal, mouse over, disabled, pressed. The proxy
// dialog's pictures are drawn that way; shown as a plain button they would
// look disabled while pressed and pressed while disabled.
#pragma once

#include "Ostrel/ZWndButton.h"

class SwappedFrameButton : public ZWndButton {
public:
    // States 0 normal, 1 over, 2 pressed, 3 disabled take frames 0, 1, 3, 2.
    int GetFrame() const override;
};
