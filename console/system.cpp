// What a real device gets from the system: the clock, the display kind, the
// printer (the POSIX `lp` command) and the command interpreter (/bin/sh).
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "cp437.h"
#include "console_state.h"
#include "console/device.h"
#include "output_encoding.h"
#include "posix_io.h"
#include "terminal_type.h"

namespace console {
namespace {

bool executable_on_path(const char* program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (true) {
        const auto colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + program;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return true;
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

// What the program ignores for itself (SIGPIPE, SIGXFSZ) a command it runs
// gets as usual.
void restore_default_signals() {
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
}

int wait_for_child(pid_t child) {
    int wstatus = 0;
    while (waitpid(child, &wstatus, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return wstatus;
}

// A file of the job's bytes, read from its start: memory-backed where the
// system has that, else an unlinked temporary file. -1 on failure.
int job_file(const std::string& job) {
    int fd = -1;
#ifdef __linux__
    fd = memfd_create("print job", MFD_CLOEXEC);
#endif
    if (fd < 0) {
        FILE* file = std::tmpfile();
        fd = file ? fcntl(fileno(file), F_DUPFD_CLOEXEC, 0) : -1;
        if (file) std::fclose(file);
    }
    if (fd < 0) return -1;
    if (!write_all(fd, job) || lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// The local time of day of a second is asked of the time zone once: a
// program that reads the clock in a loop pays for the reading alone.
double device::seconds_since_midnight() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    static time_t second_known = -1;
    static double local_seconds = 0;
    if (now.tv_sec != second_known) {
        const time_t seconds = now.tv_sec;
        tm local{};
        localtime_r(&seconds, &local);
        second_known = seconds;
        local_seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    }
    return local_seconds + static_cast<double>(now.tv_nsec) / 1e9;
}

// NO_COLOR is the user's override; otherwise the terminal type says.
bool device::is_monochrome() {
    const char* no_colour = std::getenv("NO_COLOR");
    return (no_colour && *no_colour) || !has_colours(std::getenv("TERM"));
}

// The printer is the `lp` command.
status device::printer_ready() {
    if (!executable_on_path("lp")) return status::failed("Device unavailable");
    return status::success();
}

// One job for `lp`. lp reads the job from a file, not a pipe: the offset it
// leaves shows whether it took the whole job, and no write can wait on an lp
// that stopped reading.
status device::print_job(const std::vector<std::string>& lines) {
    if (status ready = printer_ready(); !ready) return ready;
    std::string job;
    for (const auto& line : lines) job += encode_for_output(line) + "\n";

    const int job_fd = job_file(job);
    if (job_fd < 0) return status::failed("Device fault");
    const pid_t child = fork();
    if (child < 0) {
        close(job_fd);
        return status::failed("Device fault");
    }
    if (child == 0) {
        const int null_fd = open("/dev/null", O_WRONLY);
        dup2(job_fd, 0);
        if (null_fd >= 0) {
            dup2(null_fd, 1);
            dup2(null_fd, 2);
        }
        restore_default_signals();
        execlp("lp", "lp", static_cast<char*>(nullptr));
        _exit(127);
    }
    const int wstatus = wait_for_child(child);
    const off_t taken = lseek(job_fd, 0, SEEK_CUR);
    close(job_fd);
    // Ended by a signal, failed, or stopped reading before the end: the job
    // did not reach the printer whole.
    if (wstatus < 0 || !WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0 || taken != off_t(job.size()))
        return status::failed("Device fault");
    return status::success();
}

std::string private_command_directory(std::string_view program_name) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    std::string dir(self, std::size_t(n));
    dir.erase(dir.rfind('/') == std::string::npos ? 0 : dir.rfind('/'));
    return dir + "/" PRIVATE_EXEC_RELATIVE "/" + std::string(program_name);
}

std::string device::private_command(std::string_view name) {
    const std::string directory = private_command_directory(state().name);
    if (directory.empty() || name.empty() || name.find('/') != std::string_view::npos) return {};
    char resolved[PATH_MAX];
    const std::string path = directory + "/" + std::string(name);
    if (!realpath(path.c_str(), resolved)) return {};
    struct stat st;
    if (stat(resolved, &st) != 0 || !S_ISREG(st.st_mode) || access(resolved, X_OK) != 0) return {};
    return resolved;
}

// As system(3) does: the interpreter runs the line while this program
// ignores the keyboard's interrupt signals.
status device::run_command(std::string_view command_line) {
    if (access("/bin/sh", X_OK) != 0) return status::failed("Illegal function call");
    const char* old_path = std::getenv("PATH");
    const std::string path = private_command_directory(state().name) + ":" +
                             (old_path ? old_path : "/usr/local/bin:/usr/bin:/bin");
    const std::string line(command_line);
    const pid_t child = fork();
    if (child < 0) return status::failed(errno == ENOMEM || errno == EAGAIN ? "Out of memory" : "Illegal function call");
    if (child == 0) {
        setenv("PATH", path.c_str(), 1);
        restore_default_signals();
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    struct sigaction ignore{}, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    (void)wait_for_child(child);
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return status::success();
}

}  // namespace console
