#include "dialogue/key_wait.h"

#if defined(_WIN32)

#include <conio.h>
#include <windows.h>

namespace repr {

void wait_for_key_press() {
  if (GetConsoleWindow() == nullptr) return;
  while (_kbhit() == 0) Sleep(20);
}

}  // namespace repr

#else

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

// The terminal and its saved mode while the wait runs, so that a signal that ends the process
// first puts the terminal back as it was.
volatile sig_atomic_t waiting_terminal = -1;
termios saved_mode;

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void restore_and_reraise(int signal_number) {
  if (waiting_terminal >= 0) tcsetattr(waiting_terminal, TCSANOW, &saved_mode);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

class SignalGuard {
 public:
  SignalGuard() {
    struct sigaction action {};
    action.sa_handler = restore_and_reraise;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
      sigaction(ending_signals[i], &action, &previous_[i]);
    }
  }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
  ~SignalGuard() {
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
      sigaction(ending_signals[i], &previous_[i], nullptr);
    }
  }

 private:
  struct sigaction previous_[std::size(ending_signals)]{};
};

void wait_until_readable(int terminal) {
  pollfd request{terminal, POLLIN, 0};
  while (poll(&request, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace

void wait_for_key_press() {
  const int terminal = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return;
  if (tcgetattr(terminal, &saved_mode) != 0) {
    close(terminal);
    return;
  }
  // Without canonical mode a single key makes input pending; without echo it does not show.
  termios key_mode = saved_mode;
  key_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  key_mode.c_cc[VMIN] = 1;
  key_mode.c_cc[VTIME] = 0;
  {
    SignalGuard guard;
    waiting_terminal = terminal;
    if (tcsetattr(terminal, TCSANOW, &key_mode) == 0) wait_until_readable(terminal);
    // TCSANOW leaves the pending key in the input queue.
    tcsetattr(terminal, TCSANOW, &saved_mode);
    waiting_terminal = -1;
  }
  close(terminal);
}

}  // namespace repr

#endif
