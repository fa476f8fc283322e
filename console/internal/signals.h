// The signals a program at a terminal answers. Every signal whose default
// action ends the process restores the terminal first and then takes that
// action, so the exit status still tells which signal it was. Handlers only
// set flags and wake the key wait through a self-pipe, except for the faults
// and the suspend, which restore the terminal themselves with
// async-signal-safe calls (one constant write and tcsetattr).
#pragma once

#include <termios.h>

#include <string_view>

namespace console::signals {

// Installs the handlers; a signal that was ignored when the program started
// stays ignored. With `interrupt_is_key` SIGINT (Ctrl-C at a terminal in
// canonical mode) interrupts the read in progress instead of ending.
void install(bool interrupt_is_key);
void uninstall();  // the dispositions found at install come back

// What the handlers restore while the terminal is changed: the modes of `fd`
// and the bytes that undo the screen modes (at most 255 are kept).
void set_restore(int fd, const termios& modes, std::string_view undo);
void clear_restore();
bool restore_set();

// Readable after a signal arrived; poll it beside the input, then drain it.
int wake_fd();
void drain_wake();

// The flags, each taken (cleared) by its reader.
int termination();  // the signal that asks the program to end, or 0 (kept)
bool any_pending();
bool take_resume();     // continued after a stop
bool take_resize();
bool take_interrupt();  // SIGINT, with interrupt_is_key

// Ctrl-Z read as a key: the terminal is restored and the whole process group
// stops (a wrapper script too, so the user's shell gets the terminal back).
// Returns once continued; take_resume() is then true.
void stop_process_group();

// The program ends because of termination(): remembered for ending_signal.
void end_by_termination();
// The signal to raise again once the terminal is restored; 0 if none.
int ending_signal();

}  // namespace console::signals
