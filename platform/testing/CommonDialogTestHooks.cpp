// The font and colour dialogs' queued choices.
#include <deque>
#include <mutex>

#include "platform/CommonDialogTestHooks.h"
#include "testing/TestState.h"

namespace platform::test {
namespace {

// Guards both queues, so a choice may be queued on one thread and taken on another.
std::mutex g_lock;
std::deque<FontChoice> g_fonts;  // under g_lock
std::deque<COLORREF> g_colors;   // under g_lock

}  // namespace

void ChooseNextFont(const LOGFONTA &font, COLORREF color)
{
    std::lock_guard hold(g_lock);
    g_fonts.push_back(FontChoice{font, color});
}

void ChooseNextColor(COLORREF color)
{
    std::lock_guard hold(g_lock);
    g_colors.push_back(color);
}

// Hands out queued fonts oldest first, each once. An empty queue gives nullopt, so the caller can
// tell that nothing was chosen.
std::optional<FontChoice> TakeFontChoice()
{
    std::lock_guard hold(g_lock);
    if (g_fonts.empty())
        return std::nullopt;
    FontChoice choice = g_fonts.front();
    g_fonts.pop_front();
    return choice;
}

std::optional<COLORREF> TakeColorChoice()
{
    std::lock_guard hold(g_lock);
    if (g_colors.empty())
        return std::nullopt;
    // Copied before pop_front, which destroys the element that front() refers to.
    const COLORREF color = g_colors.front();
    g_colors.pop_front();
    return color;
}

}  // namespace platform::test
