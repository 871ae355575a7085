// The Wayland client libraries, loaded when the Wayland host is chosen, so a start on X loads none
// of them. Include this in place of <wayland-client.h>: every call of the host and of the
// generated protocol code goes through the functions found at load.
#pragma once

#include <wayland-client-core.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

// Every function the host and the generated protocol code call, and the library it comes from.
// clang-format off
#define LETTERBOARD_WAYLAND_CLIENT(F) \
    F(wl_display_connect) \
    F(wl_display_disconnect) \
    F(wl_display_get_fd) \
    F(wl_display_dispatch) \
    F(wl_display_dispatch_pending) \
    F(wl_display_roundtrip) \
    F(wl_display_flush) \
    F(wl_display_get_error) \
    F(wl_display_get_protocol_error) \
    F(wl_display_prepare_read) \
    F(wl_display_read_events) \
    F(wl_display_cancel_read) \
    F(wl_proxy_marshal_flags) \
    F(wl_proxy_add_listener) \
    F(wl_proxy_destroy) \
    F(wl_proxy_get_version) \
    F(wl_proxy_get_user_data) \
    F(wl_proxy_set_user_data)
#define LETTERBOARD_WAYLAND_CURSOR(F) \
    F(wl_cursor_theme_load) \
    F(wl_cursor_theme_destroy) \
    F(wl_cursor_theme_get_cursor) \
    F(wl_cursor_image_get_buffer)
#define LETTERBOARD_XKBCOMMON(F) \
    F(xkb_context_new) \
    F(xkb_context_unref) \
    F(xkb_keymap_new_from_buffer) \
    F(xkb_keymap_unref) \
    F(xkb_keymap_mod_get_index) \
    F(xkb_state_new) \
    F(xkb_state_unref) \
    F(xkb_state_update_mask) \
    F(xkb_state_mod_index_is_active) \
    F(xkb_state_key_get_one_sym)
// clang-format on

// NOLINTNEXTLINE(bugprone-macro-parentheses): Name is the member's name, which takes none
#define LETTERBOARD_WAYLAND_POINTER(Name) decltype(&::Name) Name = nullptr;
struct TWaylandLibraries {
    LETTERBOARD_WAYLAND_CLIENT(LETTERBOARD_WAYLAND_POINTER)
    LETTERBOARD_WAYLAND_CURSOR(LETTERBOARD_WAYLAND_POINTER)
    LETTERBOARD_XKBCOMMON(LETTERBOARD_WAYLAND_POINTER)
};
#undef LETTERBOARD_WAYLAND_POINTER

extern TWaylandLibraries WaylandLibraries;

// Loads the three libraries once and finds every function; EPlatformError naming the library and
// what the loader said when one cannot be loaded or lacks a function.
void LoadWaylandLibraries();

// From here on each name is a call through what was found (the loader itself sees the names).
#ifndef LETTERBOARD_WAYLAND_LOADER
#define wl_display_connect (*WaylandLibraries.wl_display_connect)
#define wl_display_disconnect (*WaylandLibraries.wl_display_disconnect)
#define wl_display_get_fd (*WaylandLibraries.wl_display_get_fd)
#define wl_display_dispatch (*WaylandLibraries.wl_display_dispatch)
#define wl_display_dispatch_pending (*WaylandLibraries.wl_display_dispatch_pending)
#define wl_display_roundtrip (*WaylandLibraries.wl_display_roundtrip)
#define wl_display_flush (*WaylandLibraries.wl_display_flush)
#define wl_display_get_error (*WaylandLibraries.wl_display_get_error)
#define wl_display_get_protocol_error (*WaylandLibraries.wl_display_get_protocol_error)
#define wl_display_prepare_read (*WaylandLibraries.wl_display_prepare_read)
#define wl_display_read_events (*WaylandLibraries.wl_display_read_events)
#define wl_display_cancel_read (*WaylandLibraries.wl_display_cancel_read)
#define wl_proxy_marshal_flags (*WaylandLibraries.wl_proxy_marshal_flags)
#define wl_proxy_add_listener (*WaylandLibraries.wl_proxy_add_listener)
#define wl_proxy_destroy (*WaylandLibraries.wl_proxy_destroy)
#define wl_proxy_get_version (*WaylandLibraries.wl_proxy_get_version)
#define wl_proxy_get_user_data (*WaylandLibraries.wl_proxy_get_user_data)
#define wl_proxy_set_user_data (*WaylandLibraries.wl_proxy_set_user_data)
#define wl_cursor_theme_load (*WaylandLibraries.wl_cursor_theme_load)
#define wl_cursor_theme_destroy (*WaylandLibraries.wl_cursor_theme_destroy)
#define wl_cursor_theme_get_cursor (*WaylandLibraries.wl_cursor_theme_get_cursor)
#define wl_cursor_image_get_buffer (*WaylandLibraries.wl_cursor_image_get_buffer)
#define xkb_context_new (*WaylandLibraries.xkb_context_new)
#define xkb_context_unref (*WaylandLibraries.xkb_context_unref)
#define xkb_keymap_new_from_buffer (*WaylandLibraries.xkb_keymap_new_from_buffer)
#define xkb_keymap_unref (*WaylandLibraries.xkb_keymap_unref)
#define xkb_keymap_mod_get_index (*WaylandLibraries.xkb_keymap_mod_get_index)
#define xkb_state_new (*WaylandLibraries.xkb_state_new)
#define xkb_state_unref (*WaylandLibraries.xkb_state_unref)
#define xkb_state_update_mask (*WaylandLibraries.xkb_state_update_mask)
#define xkb_state_mod_index_is_active (*WaylandLibraries.xkb_state_mod_index_is_active)
#define xkb_state_key_get_one_sym (*WaylandLibraries.xkb_state_key_get_one_sym)

// The core protocol's requests, inline in this header, now call through the table.
#include <wayland-client.h>
#endif
