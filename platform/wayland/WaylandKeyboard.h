// The modifier keys held, as the compositor's keymap names them: Shift, Ctrl and Alt for the
// layer's mouse messages. The program takes no typed text; of the keys, only the window's close
// keystroke (Alt+F4) and those that answer an error box are read.
#pragma once

#include "platform/wayland/WaylandLibraries.h"

#include <cstdint>
#include <functional>

#include "platform/Types.h"

class TWaylandKeyboard {
public:
    explicit TWaylandKeyboard(wl_keyboard* Keyboard);
    ~TWaylandKeyboard();
    TWaylandKeyboard(const TWaylandKeyboard&) = delete;
    TWaylandKeyboard& operator=(const TWaylandKeyboard&) = delete;

    // ssShift, ssCtrl and ssAlt as last reported; none before a keymap has come.
    TShiftState Modifiers() const { return FModifiers; }

    // A key pressed while the surface has the keyboard, as the keymap names it, with the
    // modifiers held.
    std::function<void(wl_surface*, xkb_keysym_t, TShiftState)> OnKey;

private:
    static const wl_keyboard_listener Listener;
    static void Keymap(void* Data, wl_keyboard* K, std::uint32_t Format, std::int32_t Fd, std::uint32_t Size);
    static void Enter(void* Data, wl_keyboard*, std::uint32_t, wl_surface* Surface, wl_array*);
    static void Leave(void* Data, wl_keyboard*, std::uint32_t, wl_surface*);
    static void Key(void* Data, wl_keyboard*, std::uint32_t Serial, std::uint32_t Time, std::uint32_t Key,
                    std::uint32_t State);
    static void ModifiersChanged(void* Data, wl_keyboard*, std::uint32_t Serial, std::uint32_t Depressed,
                                 std::uint32_t Latched, std::uint32_t Locked, std::uint32_t Group);
    static void RepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

    wl_keyboard* FKeyboard;
    xkb_context* FContext = nullptr;
    xkb_keymap* FKeymap = nullptr;
    xkb_state* FState = nullptr;
    xkb_mod_index_t FShift = XKB_MOD_INVALID, FCtrl = XKB_MOD_INVALID, FAlt = XKB_MOD_INVALID;
    TShiftState FModifiers;
    wl_surface* FFocus = nullptr;
};
