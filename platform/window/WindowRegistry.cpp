/*
 * Gives each window a handle and finds its record again from that handle. A handle is a slot index
 * plus a fixed offset, so a lookup is a bounds check and one read under the shared lock, while
 * adding or retiring a record takes the lock exclusively. A widget carries its handle as a dynamic
 * property, which lets Qt code reach the record as well.
 */
#include "window/WindowRecord.h"

#include <mutex>
#include <shared_mutex>
#include <vector>

#include "win32/Error.h"

namespace platform {
namespace {

constexpr std::uintptr_t kFirstHandle = 0x100;

// Slot i holds the record of handle kFirstHandle + i; a retired slot is null
// and is never filled again.
std::shared_mutex g_lock;
std::vector<WindowRecord *> g_slots;

const char *const kHandleProperty = "hallHwnd";

std::size_t SlotOf(HWND hWnd)
{
    const auto value = reinterpret_cast<std::uintptr_t>(hWnd);
    // Null and other low values would wrap in the subtraction; SIZE_MAX fails the bounds check of
    // the callers instead.
    if (value < kFirstHandle)
        return SIZE_MAX;
    return static_cast<std::size_t>(value - kFirstHandle);
}

}  // namespace

WindowRecord *NewWindowRecord()
{
    auto *record = new WindowRecord;
    std::unique_lock lock(g_lock);
    // The size must be read under the same exclusive lock as the push, or two windows could get
    // one handle. With three slots in use the next handle is 0x103.
    record->hwnd = reinterpret_cast<HWND>(kFirstHandle + g_slots.size());
    g_slots.push_back(record);
    return record;
}

WindowRecord *RecordOf(HWND hWnd)
{
    const std::size_t slot = SlotOf(hWnd);
    std::shared_lock lock(g_lock);
    return slot < g_slots.size() ? g_slots[slot] : nullptr;
}

WindowRecord *CheckedRecordOf(HWND hWnd)
{
    WindowRecord *record = RecordOf(hWnd);
    if (!record)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return record;
}

bool IsLiveWindow(HWND hWnd) { return RecordOf(hWnd) != nullptr; }

void RetireWindowRecord(WindowRecord *record)
{
    if (!record)
        return;
    const std::size_t slot = SlotOf(record->hwnd);
    std::unique_lock lock(g_lock);
    // The pointer comparison makes a repeated retire a no-op. The slot is emptied, not erased,
    // because erasing would shift the handles of later windows.
    if (slot < g_slots.size() && g_slots[slot] == record)
        g_slots[slot] = nullptr;
}

WindowRecord *RecordOfWidget(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    const QVariant value = widget->property(kHandleProperty);
    if (!value.isValid())
        return nullptr;
    return RecordOf(reinterpret_cast<HWND>(value.value<quintptr>()));
}

HWND HandleOfWidget(const QWidget *widget)
{
    // An untagged child widget resolves to the nearest ancestor that has a live record.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (WindowRecord *record = RecordOfWidget(w))
            return record->hwnd;
    }
    return nullptr;
}

std::vector<HWND> LiveWindows()
{
    std::vector<HWND> out;
    std::shared_lock lock(g_lock);
    for (WindowRecord *record : g_slots) {
        if (record)
            out.push_back(record->hwnd);
    }
    return out;
}

void TagWidget(QWidget *widget, HWND hWnd)
{
    widget->setProperty(kHandleProperty, QVariant::fromValue(reinterpret_cast<quintptr>(hWnd)));
}

void InvalidateRecord(WindowRecord *record, const RECT *rect, bool erase)
{
    if (!record || !record->widget)
        return;
    const QRect area = rect ? QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top)
                            : record->widget->rect();
    if (area.isEmpty())
        return;
    // Collected even while redraw is off; only the Qt update is held back then.
    record->invalid += area;
    if (erase)
        record->eraseNeeded = true;
    if (!record->redrawOff)
        record->widget->update(area);
}

COLORREF DefaultBackground(const WindowRecord &record)
{
    return record.dialog ? RGB(0xF0, 0xF0, 0xF0) : RGB(0xFF, 0xFF, 0xFF);
}

}  // namespace platform
