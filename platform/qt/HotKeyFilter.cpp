/*
 * Turns key presses on an X11 display into hot key deliveries, even when another program has the
 * focus. Grab registers a key code with the X server on the root window and records it in g_grabs;
 * the event filter, installed after the first successful grab, looks up incoming key events there
 * and passes the caller's modifiers and key to DeliverHotKey. Ungrab removes the server grab and
 * the record. g_lock guards the list. Without HALL_HAVE_XCB, stubs refuse every grab.
 */
#include "qt/HotKeyFilter.h"

#ifdef HALL_HAVE_XCB

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "win32/HotKey.h"
#include "win32/WinUser.h"

namespace platform {
namespace {

// Lock modifiers that must not change whether a hot key fires: Caps Lock and
// Num Lock (Mod2 on common layouts).
constexpr uint16_t kIgnoredMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// Applied to an event's state before comparing it with a recorded mask, so lock and mouse button
// bits drop out. Control with Num Lock is 0x14, and 0x14 & 0x4D leaves 0x04, plain Control.
constexpr uint16_t kModifierMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// One registered combination. The first two fields are the caller's values, used for delivery and
// to find the entry in Ungrab; code and mask are the X values that events are matched against.
struct Grabbed {
    UINT modifiers;
    UINT vk;
    xcb_keycode_t code;
    uint16_t mask;
    // 0 means no release has been seen yet, so it is never taken for a matching time.
    xcb_timestamp_t lastRelease = 0;
    bool down = false;
};

std::mutex g_lock;
std::vector<Grabbed> g_grabs;

// Null unless the application runs on Qt's xcb platform, for example when it runs offscreen. The
// connection belongs to Qt and must not be closed here.
xcb_connection_t *Connection()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t *c)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Uses the first screen of the display; a setup without screens gives XCB_NONE, which Grab
    // rejects.
    return it.rem ? it.data->root : XCB_NONE;
}

// Translates the four MOD_* keys to X modifier bits; other flags are ignored. Alt is taken as Mod1
// and the Windows key as Mod4.
uint16_t MaskOf(UINT modifiers)
{
    uint16_t mask = 0;
    if (modifiers & MOD_ALT)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & MOD_CONTROL)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & MOD_SHIFT)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & MOD_WIN)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// The X key symbol of a virtual key (0 for keys we do not map).
uint32_t KeySymOf(UINT vk)
{
    // Letter virtual keys are upper case, while the unshifted X symbol is lower case: 'A' (0x41)
    // becomes 0x61.
    if (vk >= 'A' && vk <= 'Z')
        return vk - 'A' + 'a';
    if (vk >= '0' && vk <= '9')
        return vk;
    // X numbers the function keys consecutively too, so VK_F5 gives 0xFFBE + 4 = 0xFFC2. The range
    // ends at F24.
    if (vk >= VK_F1 && vk <= VK_F1 + 23)
        return 0xFFBE + (vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return 0xFFB0 + (vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE: return 0x0020;
    case VK_RETURN: return 0xFF0D;
    case VK_ESCAPE: return 0xFF1B;
    case VK_TAB: return 0xFF09;
    case VK_BACK: return 0xFF08;
    case VK_DELETE: return 0xFFFF;
    case VK_INSERT: return 0xFF63;
    case VK_HOME: return 0xFF50;
    case VK_END: return 0xFF57;
    case VK_PRIOR: return 0xFF55;
    case VK_NEXT: return 0xFF56;
    case VK_LEFT: return 0xFF51;
    case VK_UP: return 0xFF52;
    case VK_RIGHT: return 0xFF53;
    case VK_DOWN: return 0xFF54;
    case VK_PAUSE: return 0xFF13;
    case VK_SNAPSHOT: return 0xFF61;
    case VK_MULTIPLY: return 0xFFAA;
    case VK_ADD: return 0xFFAB;
    case VK_SUBTRACT: return 0xFFAD;
    case VK_DECIMAL: return 0xFFAE;
    case VK_DIVIDE: return 0xFFAF;
    case VK_OEM_1: return 0x003B;
    case VK_OEM_PLUS: return 0x003D;
    case VK_OEM_COMMA: return 0x002C;
    case VK_OEM_MINUS: return 0x002D;
    case VK_OEM_PERIOD: return 0x002E;
    case VK_OEM_2: return 0x002F;
    case VK_OEM_3: return 0x0060;
    case VK_OEM_4: return 0x005B;
    case VK_OEM_5: return 0x005C;
    case VK_OEM_6: return 0x005D;
    case VK_OEM_7: return 0x0027;
    default: return 0;
    }
}

// The first key code whose mapping holds the symbol (0 when none does).
xcb_keycode_t KeyCodeOf(xcb_connection_t *c, uint32_t sym)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    const xcb_keycode_t first = setup->min_keycode;
    // Both ends are included: key codes 8 to 255 make 248, which fits the uint8_t the request
    // takes.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, first, static_cast<uint8_t>(count)), nullptr);
    if (!reply)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int per = reply->keysyms_per_keycode;
    const int total = xcb_get_keyboard_mapping_keysyms_length(reply);
    xcb_keycode_t found = 0;
    // The reply is a flat table with `per` symbols for each key code. With first = 8 and per = 7,
    // index 15 is column 1 of row 2, so the key code is 10.
    for (int i = 0; i < total && !found; ++i) {
        // Only the unshifted and shifted symbols of the base group.
        if (per > 0 && i % per < 2 && syms[i] == sym)
            found = static_cast<xcb_keycode_t>(first + i / per);
    }
    std::free(reply);
    return found;
}

class Filter : public QAbstractNativeEventFilter {
public:
    // Returning true consumes the event, so Qt does not process it further; events that match no
    // grab are passed on.
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        // The top bit marks events made with SendEvent and is not part of the event type.
        const uint8_t kind = event->response_type & 0x7F;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
        UINT modifiers = 0, vk = 0;
        bool repeat = false;
        {
            // Held only for the lookup and state change. DeliverHotKey runs after the unlock, so
            // code it reaches can call Grab or Ungrab without deadlocking on this non-recursive
            // mutex.
            std::lock_guard lock(g_lock);
            Grabbed *hit = nullptr;
            for (Grabbed &g : g_grabs)
                if (g.code == key->detail && g.mask == (key->state & kModifierMask))
                    hit = &g;
            if (!hit)
                return false;
            if (kind == XCB_KEY_RELEASE) {
                // Releases deliver nothing, but their time is kept for the next press: after a
                // release at 5000, a press at 5000 is a repeat and one at 5080 is new.
                hit->down = false;
                hit->lastRelease = key->time;
                return true;
            }
            // X11 repeats a held key as release + press with the same time.
            repeat = hit->down || (hit->lastRelease != 0 && hit->lastRelease == key->time);
            hit->down = true;
            modifiers = hit->modifiers;
            vk = hit->vk;
        }
        DeliverHotKey(modifiers, vk, repeat);
        return true;
    }
};

void InstallFilter()
{
    static Filter *filter = nullptr;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new Filter;
    QCoreApplication::instance()->installNativeEventFilter(filter);
}

}  // namespace

namespace hotkey {

bool Available() { return Connection() != nullptr; }

bool Grab(UINT modifiers, UINT vk, bool &taken)
{
    taken = false;
    xcb_connection_t *c = Connection();
    if (!c)
        return false;
    const xcb_window_t root = RootWindow(c);
    const uint32_t sym = KeySymOf(vk);
    const xcb_keycode_t code = sym ? KeyCodeOf(c, sym) : 0;
    if (root == XCB_NONE || !code)
        return false;
    const uint16_t mask = MaskOf(modifiers);
    std::vector<xcb_void_cookie_t> cookies;
    // A grab matches the modifier state exactly, so each lock combination needs its own.
    // Control+Alt (0x0C) is grabbed as 0x0C, 0x0E, 0x1C and 0x1E.
    for (uint16_t extra : kIgnoredMasks)
        cookies.push_back(xcb_grab_key_checked(c, 1, root, static_cast<uint16_t>(mask | extra), code,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // The loop goes on after a failure so that each request is checked and each error reply freed.
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(c, cookie)) {
            taken = true;
            std::free(error);
        }
    }
    // All four grabs succeed or none is kept; otherwise the key would work only in some lock
    // states.
    if (taken) {
        for (uint16_t extra : kIgnoredMasks)
            xcb_ungrab_key(c, code, root, static_cast<uint16_t>(mask | extra));
        xcb_flush(c);
        return false;
    }
    xcb_flush(c);
    InstallFilter();
    std::lock_guard lock(g_lock);
    g_grabs.push_back(Grabbed{modifiers, vk, code, mask});
    return true;
}

void Ungrab(UINT modifiers, UINT vk)
{
    xcb_connection_t *c = Connection();
    std::lock_guard lock(g_lock);
    for (auto it = g_grabs.begin(); it != g_grabs.end(); ++it) {
        if (it->modifiers == modifiers && it->vk == vk) {
            // The entry is removed even when the connection is gone; only the server request is
            // skipped.
            if (c) {
                const xcb_window_t root = RootWindow(c);
                for (uint16_t extra : kIgnoredMasks)
                    xcb_ungrab_key(c, it->code, root, static_cast<uint16_t>(it->mask | extra));
                xcb_flush(c);
            }
            g_grabs.erase(it);
            return;
        }
    }
}

}  // namespace hotkey
}  // namespace platform

#else  // no xcb headers: registrations are only kept

namespace platform::hotkey {

bool Available() { return false; }

// `taken` stays false, so the caller can tell that grabbing is unavailable and not that the
// combination is in use.
bool Grab(UINT, UINT, bool &taken)
{
    taken = false;
    return false;
}

void Ungrab(UINT, UINT) {}

}  // namespace platform::hotkey

#endif
