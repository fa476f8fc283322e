#include "signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace console::signals {
namespace {

// Signals whose default action ends the process, by what is done about them.
// Those sent from outside set a flag: the key wait leaves the terminal
// cleanly and the signal is raised again at the end. Those a fault raises
// restore in the handler and take their default action at once. (A closed
// output pipe is told by write(), so SIGPIPE is ignored; a file-size limit is
// a failed write, so SIGXFSZ is left to the file code.)
constexpr int ending_signals[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

volatile sig_atomic_t pending_termination = 0;
volatile sig_atomic_t pending_resume = 0;
volatile sig_atomic_t pending_resize = 0;
volatile sig_atomic_t pending_interrupt = 0;
volatile sig_atomic_t restore_active = 0;
int wake_pipe[2] = {-1, -1};
int restore_fd = -1;
termios restore_modes{};
char restore_bytes[255];
std::size_t restore_length = 0;
int ended_by = 0;

struct sigaction found[NSIG];  // the dispositions at install
bool installed[NSIG] = {};

void wake() {
    const char b = 0;
    const int saved = errno;
    (void)!write(wake_pipe[1], &b, 1);
    errno = saved;
}

void restore_now() {
    if (!restore_active) return;
    (void)!write(restore_fd, restore_bytes, restore_length);
    tcsetattr(restore_fd, TCSANOW, &restore_modes);
}

void set_handler(int sig, void (*handler)(int), int flags) {
    struct sigaction sa{};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

void on_termination(int sig) {
    pending_termination = sig;
    wake();
}

void on_interrupt(int) {
    pending_interrupt = 1;
    wake();
}

void on_resize(int) {
    pending_resize = 1;
    wake();
}

void on_continue(int) {
    pending_resume = 1;
    wake();
}

void on_fault(int sig) {
    restore_now();
    set_handler(sig, SIG_DFL, 0);
    raise(sig);
}

// Restores, stops this process by the default action, and once continued
// asks the key wait to take the terminal back and redraw.
void on_suspend(int) {
    const int saved = errno;
    const bool was_changed = restore_active;
    restore_now();
    restore_active = 0;
    set_handler(SIGTSTP, SIG_DFL, 0);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    set_handler(SIGTSTP, on_suspend, SA_RESTART);
    if (was_changed) pending_resume = 1;
    wake();
    errno = saved;
}

// Keeps what the program was started with when that is "ignore".
void take_over(int sig, void (*handler)(int), int flags) {
    if (sig <= 0 || sig >= NSIG || installed[sig]) return;
    if (sigaction(sig, nullptr, &found[sig]) != 0 || found[sig].sa_handler == SIG_IGN) return;
    set_handler(sig, handler, flags);
    installed[sig] = true;
}

}  // namespace

void install(bool interrupt_is_key) {
    if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    if (interrupt_is_key) take_over(SIGINT, on_interrupt, 0);
    for (int sig : ending_signals) take_over(sig, on_termination, 0);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) take_over(sig, on_termination, 0);
    for (int sig : fault_signals) take_over(sig, on_fault, int(SA_RESETHAND | SA_NODEFER));
    take_over(SIGWINCH, on_resize, SA_RESTART);
    take_over(SIGCONT, on_continue, SA_RESTART);
    take_over(SIGTSTP, on_suspend, SA_RESTART);
}

void uninstall() {
    for (int sig = 1; sig < NSIG; ++sig) {
        if (!installed[sig]) continue;
        sigaction(sig, &found[sig], nullptr);
        installed[sig] = false;
    }
    if (ended_by == 0) ended_by = pending_termination;
}

void set_restore(int fd, const termios& modes, std::string_view undo) {
    restore_active = 0;
    restore_fd = fd;
    restore_modes = modes;
    restore_length = std::min(undo.size(), sizeof restore_bytes);
    std::memcpy(restore_bytes, undo.data(), restore_length);
    restore_active = 1;
}

void clear_restore() { restore_active = 0; }
bool restore_set() { return restore_active != 0; }

int wake_fd() { return wake_pipe[0]; }

void drain_wake() {
    char drain[64];
    while (wake_pipe[0] >= 0 && read(wake_pipe[0], drain, sizeof drain) > 0) {
    }
}

int termination() { return pending_termination; }

bool any_pending() { return pending_termination || pending_resume || pending_resize || pending_interrupt; }

namespace {
bool take(volatile sig_atomic_t& flag) {
    if (!flag) return false;
    flag = 0;
    return true;
}
}  // namespace

bool take_resume() { return take(pending_resume); }
bool take_resize() { return take(pending_resize); }
bool take_interrupt() { return take(pending_interrupt); }

// Restores first; then the whole group is signalled with this process's
// handler out of the way, so that it stops within the same call and a
// continue sent as soon as the shell sees the others stopped cannot come
// before its stop.
void stop_process_group() {
    if (!installed[SIGTSTP]) return;  // started with Ctrl-Z ignored
    const bool was_changed = restore_active;
    restore_now();
    restore_active = 0;
    set_handler(SIGTSTP, SIG_DFL, 0);
    kill(0, SIGTSTP);
    set_handler(SIGTSTP, on_suspend, SA_RESTART);
    if (was_changed) pending_resume = 1;
}

void end_by_termination() { ended_by = pending_termination; }
int ending_signal() { return ended_by; }

}  // namespace console::signals
