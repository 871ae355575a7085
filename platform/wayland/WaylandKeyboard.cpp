// The keymap arrives as a file to map; the compositor then reports the modifiers as masks over it.
#include "platform/wayland/WaylandKeyboard.h"

#include <sys/mman.h>
#include <unistd.h>

const wl_keyboard_listener TWaylandKeyboard::Listener = {
    .keymap = &TWaylandKeyboard::Keymap,
    .enter = &TWaylandKeyboard::Enter,
    .leave = &TWaylandKeyboard::Leave,
    .key = &TWaylandKeyboard::Key,
    .modifiers = &TWaylandKeyboard::ModifiersChanged,
    .repeat_info = &TWaylandKeyboard::RepeatInfo,
};

TWaylandKeyboard::TWaylandKeyboard(wl_keyboard* Keyboard) : FKeyboard(Keyboard)
{
    // No include paths and no environment: a keymap from the compositor needs no files of ours.
    FContext = xkb_context_new(
        static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    wl_keyboard_add_listener(FKeyboard, &Listener, this);
}

TWaylandKeyboard::~TWaylandKeyboard()
{
    if (FState) xkb_state_unref(FState);
    if (FKeymap) xkb_keymap_unref(FKeymap);
    if (FContext) xkb_context_unref(FContext);
    if (wl_keyboard_get_version(FKeyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(FKeyboard);
    else
        wl_keyboard_destroy(FKeyboard);
}

void TWaylandKeyboard::Keymap(void* Data, wl_keyboard*, std::uint32_t Format, std::int32_t Fd, std::uint32_t Size)
{
    auto* Self = static_cast<TWaylandKeyboard*>(Data);
    xkb_keymap* Keymap = nullptr;
    if (Format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && Self->FContext && Size > 0) {
        void* Text = mmap(nullptr, Size, PROT_READ, MAP_PRIVATE, Fd, 0);
        if (Text != MAP_FAILED) {
            // The text ends in a NUL the size counts.
            Keymap = xkb_keymap_new_from_buffer(Self->FContext, static_cast<const char*>(Text), Size - 1,
                                                XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(Text, Size);
        }
    }
    close(Fd);
    // Without a keymap the modifiers stay unknown, as with no keyboard at all: drags still work.
    if (!Keymap) return;
    if (Self->FState) xkb_state_unref(Self->FState);
    if (Self->FKeymap) xkb_keymap_unref(Self->FKeymap);
    Self->FKeymap = Keymap;
    Self->FState = xkb_state_new(Keymap);
    Self->FShift = xkb_keymap_mod_get_index(Keymap, XKB_MOD_NAME_SHIFT);
    Self->FCtrl = xkb_keymap_mod_get_index(Keymap, XKB_MOD_NAME_CTRL);
    Self->FAlt = xkb_keymap_mod_get_index(Keymap, XKB_MOD_NAME_ALT);
    Self->FModifiers = {};
}

void TWaylandKeyboard::Enter(void* Data, wl_keyboard*, std::uint32_t, wl_surface* Surface, wl_array*)
{
    static_cast<TWaylandKeyboard*>(Data)->FFocus = Surface;
}

// Keys pressed while another window has the focus are not ours to know.
void TWaylandKeyboard::Leave(void* Data, wl_keyboard*, std::uint32_t, wl_surface*)
{
    auto* Self = static_cast<TWaylandKeyboard*>(Data);
    Self->FModifiers = {};
    Self->FFocus = nullptr;
}

void TWaylandKeyboard::Key(void* Data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t Key,
                           std::uint32_t State)
{
    auto* Self = static_cast<TWaylandKeyboard*>(Data);
    if (State != WL_KEYBOARD_KEY_STATE_PRESSED || !Self->FState || !Self->FFocus || !Self->OnKey) return;
    // xkb numbers keys from 8, the compositor from 0.
    Self->OnKey(Self->FFocus, xkb_state_key_get_one_sym(Self->FState, Key + 8), Self->FModifiers);
}

void TWaylandKeyboard::ModifiersChanged(void* Data, wl_keyboard*, std::uint32_t, std::uint32_t Depressed,
                                        std::uint32_t Latched, std::uint32_t Locked, std::uint32_t Group)
{
    auto* Self = static_cast<TWaylandKeyboard*>(Data);
    if (!Self->FState) return;
    xkb_state_update_mask(Self->FState, Depressed, Latched, Locked, 0, 0, Group);
    auto Active = [Self](xkb_mod_index_t Index) {
        return Index != XKB_MOD_INVALID &&
               xkb_state_mod_index_is_active(Self->FState, Index, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    TShiftState S;
    if (Active(Self->FShift)) S.Include(ssShift);
    if (Active(Self->FCtrl)) S.Include(ssCtrl);
    if (Active(Self->FAlt)) S.Include(ssAlt);
    Self->FModifiers = S;
}
