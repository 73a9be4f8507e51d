#pragma once
// Checks a program makes of its host before it starts its screen: whether the interrupt key
// can be kept from ending it (or made to ask a batch run to stop), and whether a pixel screen
// can be had at all.
namespace zota::sys {

// Makes Ctrl+C (SIGINT) be ignored by this process, so that the interrupt key of a terminal
// does not end a program that saves its files on the way out. Child programs started with
// run_command still receive it. False when the signal setting could not be changed.
[[nodiscard]] bool ignore_interrupt_key();

// From now on Ctrl+C (SIGINT) asks for a stop instead of ending the program: a batch run
// looks at interrupt_requested() as an interactive one looks for Esc. False when the signal
// setting could not be changed.
[[nodiscard]] bool catch_interrupt_key();
// True once Ctrl+C has been pressed since catch_interrupt_key().
bool interrupt_requested();

// True when a pixel screen can be had: a headless run (sys::headless_run()), or a display
// server named by DISPLAY or WAYLAND_DISPLAY for a window.
bool graphics_adapter_present();

// True when the pixel screen will have a mouse once it is open, asked before it is: a window
// always has one; a headless run has one unless ZOTA_NO_MOUSE is set (as screen::mouse_reset
// then answers).
bool mouse_present();

}  // namespace zota::sys
