// A chat window's font and colour commands with their dialogs answered by
// the test (the classic chat windows CWndChat2 and CWndChat3 alike).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/CommonDialogTestHooks.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace chat_style {

// The font command, its dialog answered OK with 宋体 of `height` in the
// colour RGB(1, 2, 3).
template <class Chat>
void ChooseFont(Chat &chat, LONG height)
{
    LOGFONTA font{};
    font.lfHeight = height;
    std::strcpy(font.lfFaceName, "宋体");
    platform::test::ChooseNextFont(font, RGB(1, 2, 3));
    platform::test::AnswerNextDialog(platform::test::kFontDialog, IDOK);
    chat.SendMessage(WM_COMMAND, Chat::ID_FONT, 0);
}

// The window keeps the font ChooseFont answered with: 宋体 of `size` in
// the colour RGB(1, 2, 3).
template <class Chat>
void ExpectChosenFont(const Chat &chat, int size)
{
    EXPECT_EQ(chat.m_nFontSize, size);
    EXPECT_EQ(std::string(chat.m_strFontFace), "宋体");
    EXPECT_EQ(chat.m_crText, RGB(1, 2, 3));
}

// The colour command, its dialog showing `colour` and answered `answer`.
template <class Chat>
void ChooseColour(Chat &chat, COLORREF colour, int answer)
{
    platform::test::ChooseNextColor(colour);
    platform::test::AnswerNextDialog(platform::test::kColorDialog, answer);
    chat.SendMessage(WM_COMMAND, Chat::ID_COLOR, 0);
}

}  // namespace chat_style
