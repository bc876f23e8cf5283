// The console on POSIX systems: the final key wait on the controlling terminal.

#include "dialogue/console.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <iterator>

namespace repr {

namespace {

// The terminal, its saved mode and the single-key mode while the wait runs, so that a signal that
// ends or stops the process first puts the terminal back as it was, and a continued process takes
// up its single-key mode again.
volatile sig_atomic_t waiting_terminal = -1;
termios saved_mode;
termios key_mode;

void set_mode_if_waiting(const termios& mode) {
  if (waiting_terminal >= 0) tcsetattr(waiting_terminal, TCSANOW, &mode);
}

extern "C" void restore_and_reraise(int signal_number) {
  set_mode_if_waiting(saved_mode);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// Ctrl-Z: the shell gets the terminal back in the mode it gave it. The stop itself is the default
// action of SIGTSTP, taken while this handler runs; once the process continues the handler goes
// back in place and the single-key mode with it. (A process group without a parent in its session
// is never stopped by SIGTSTP: then the wait simply goes on.)
extern "C" void restore_and_stop(int signal_number) {
  const int saved_errno = errno;
  set_mode_if_waiting(saved_mode);
  struct sigaction stop_action {};
  stop_action.sa_handler = SIG_DFL;
  sigemptyset(&stop_action.sa_mask);
  struct sigaction own_action {};
  sigaction(signal_number, &stop_action, &own_action);
  sigset_t stop_signal;
  sigemptyset(&stop_signal);
  sigaddset(&stop_signal, signal_number);
  kill(getpid(), signal_number);  // pending: the signal is blocked while its handler runs
  sigprocmask(SIG_UNBLOCK, &stop_signal, nullptr);  // the process stops here
  sigprocmask(SIG_BLOCK, &stop_signal, nullptr);
  sigaction(signal_number, &own_action, nullptr);
  set_mode_if_waiting(key_mode);
  errno = saved_errno;
}

// `fg` after Ctrl-Z (or any stop): back to single-key mode, as the wait still runs.
extern "C" void resume_key_mode(int /*signal_number*/) {
  const int saved_errno = errno;
  set_mode_if_waiting(key_mode);
  errno = saved_errno;
}

struct SignalHandler {
  int signal_number;
  void (*handler)(int);
};

constexpr SignalHandler wait_handlers[] = {
    {SIGINT, restore_and_reraise},  {SIGTERM, restore_and_reraise}, {SIGHUP, restore_and_reraise},
    {SIGQUIT, restore_and_reraise}, {SIGTSTP, restore_and_stop},    {SIGCONT, resume_key_mode}};

class SignalGuard {
 public:
  SignalGuard() {
    for (std::size_t i = 0; i < std::size(wait_handlers); ++i) {
      struct sigaction action {};
      action.sa_handler = wait_handlers[i].handler;
      sigemptyset(&action.sa_mask);
      sigaction(wait_handlers[i].signal_number, &action, &previous_[i]);
    }
  }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
  ~SignalGuard() {
    for (std::size_t i = 0; i < std::size(wait_handlers); ++i) {
      sigaction(wait_handlers[i].signal_number, &previous_[i], nullptr);
    }
  }

 private:
  struct sigaction previous_[std::size(wait_handlers)]{};
};

void wait_until_readable(int terminal) {
  pollfd request{terminal, POLLIN, 0};
  while (poll(&request, 1, -1) < 0 && errno == EINTR) {
  }
}

// Puts the saved mode back with the handlers held off, so that a late SIGCONT cannot set the
// single-key mode again behind it. TCSANOW leaves the pending key in the input queue.
void end_wait(int terminal) {
  sigset_t handled;
  sigset_t previous;
  sigemptyset(&handled);
  for (const SignalHandler& entry : wait_handlers) sigaddset(&handled, entry.signal_number);
  sigprocmask(SIG_BLOCK, &handled, &previous);
  waiting_terminal = -1;
  tcsetattr(terminal, TCSANOW, &saved_mode);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

ConsoleStreams prepare_console() {
  return {stdin, stdout, stderr};
}

void wait_for_key_press() {
  const int terminal = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return;
  if (tcgetattr(terminal, &saved_mode) != 0) {
    close(terminal);
    return;
  }
  // Without canonical mode a single key makes input pending; without echo it does not show.
  key_mode = saved_mode;
  key_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  key_mode.c_cc[VMIN] = 1;
  key_mode.c_cc[VTIME] = 0;
  {
    SignalGuard guard;
    waiting_terminal = terminal;
    if (tcsetattr(terminal, TCSANOW, &key_mode) == 0) wait_until_readable(terminal);
    end_wait(terminal);
  }
  close(terminal);
}

// A terminal shows the value's lines and nothing else follows the session.
void announce_value(RealKind /*kind*/, const KindValues& /*x*/, std::string_view /*value_text*/) {}

void announce_refused_value(RealKind /*kind*/, std::string_view /*value_text*/) {}

}  // namespace repr
