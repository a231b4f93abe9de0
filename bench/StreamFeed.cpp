// The far end of the receive-path benchmark: a pseudo-terminal linked as COM1 in a folder,
// fed with numbered lines at a steady rate from the moment a reader opens it. On SIGUSR1 it
// stops, stays quiet for half a second and sends one last line by itself, so that a reader
// that shows every row must end with exactly that line; it prints the line, and holds the
// port open until SIGTERM.
//   stream_feed LINK_FOLDER BYTES_PER_S [short]    (0: the port stays open and silent)
// Lines are 63 bytes of measurements, written as they fall due (about every 5 ms); "short"
// sends a module's 22-byte answers instead ("OK 000123 ABCDEFGHIJ"), in writes of 64 bytes
// as a USB adapter hands them over. Every line ends in CR LF.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

using Clock = std::chrono::steady_clock;

namespace {

volatile std::sig_atomic_t ending = 0;
volatile std::sig_atomic_t quitting = 0;
void End(int) { ending = 1; }
void Quit(int) { quitting = 1; }

// A line as a module streaming measurements sends it (63 bytes with its CR LF), or a short
// answer (22 bytes).
std::string Line(long number, bool shortLines) {
  char text[80];
  if (shortLines) {
    std::snprintf(text, sizeof text, "OK %06ld ABCDEFGHIJ\r\n", number % 1000000);
  } else {
    std::snprintf(text, sizeof text,
                  "T=+023.5 U=12.04 I=0.315 CH1=0001 CH2=0000 CH3=1023 N=%06ld\r\n",
                  number % 1000000);
  }
  return text;
}

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;  // nobody reads: what does not fit is lost, as on a line
    done += static_cast<std::size_t>(n);
  }
}

// Throws away what the reader sends, and tells whether anyone has the port open.
bool ReaderPresent(int master, int waitMs) {
  pollfd p{master, POLLIN, 0};
  if (poll(&p, 1, waitMs) <= 0) return true;
  if ((p.revents & POLLHUP) != 0) {
    // With nobody on the port poll returns at once: wait as asked, or the feed spins.
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    return false;
  }
  char sink[256];
  while (read(master, sink, sizeof sink) > 0) {
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool shortLines = argc == 4 && std::string(argv[3]) == "short";
  if (argc != 3 && !shortLines) {
    std::fputs("usage: stream_feed LINK_FOLDER BYTES_PER_S [short]\n", stderr);
    return 2;
  }
  // The short answers go out in whole writes of this many bytes; the long lines as due.
  const std::size_t writeSize = shortLines ? 64 : 1;
  const std::filesystem::path link = std::filesystem::path(argv[1]) / "COM1";
  const long rate = std::atol(argv[2]);
  std::signal(SIGUSR1, End);
  std::signal(SIGTERM, Quit);
  std::signal(SIGINT, Quit);

  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::perror("stream_feed: pseudo-terminal");
    return 1;
  }
  // A new pseudo-terminal is cooked with echo on: raw at once.
  termios t{};
  tcgetattr(master, &t);
  cfmakeraw(&t);
  cfsetspeed(&t, B115200);
  tcsetattr(master, TCSANOW, &t);
  std::error_code error;
  std::filesystem::create_directories(link.parent_path(), error);
  std::filesystem::remove(link, error);
  std::filesystem::create_symlink(ptsname(master), link, error);
  if (error) {
    std::fprintf(stderr, "stream_feed: cannot link %s: %s\n", link.c_str(),
                 error.message().c_str());
    return 1;
  }
  std::printf("device %s\n", ptsname(master));
  std::fflush(stdout);

  // The stream starts when a reader has opened the port.
  while (ending == 0 && quitting == 0 && !ReaderPresent(master, 0)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto start = Clock::now();
  long long sent = 0;
  std::string pending;  // the rest of the line under way
  std::string due;      // fallen due, not yet written
  long lines = 0;
  while (ending == 0 && quitting == 0) {
    ReaderPresent(master, 5);
    if (rate <= 0) continue;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    const long long dueBytes = elapsed * rate / 1000000;
    while (sent < dueBytes) {
      if (pending.empty()) pending = Line(lines++, shortLines);
      const std::size_t take =
          std::min<std::size_t>(pending.size(), static_cast<std::size_t>(dueBytes - sent));
      due.append(pending, 0, take);
      pending.erase(0, take);
      sent += static_cast<long long>(take);
    }
    const std::size_t whole = due.size() / writeSize * writeSize;
    WriteAll(master, due.substr(0, whole));
    due.erase(0, whole);
  }
  WriteAll(master, due + pending);  // finish the line under way
  if (rate > 0 && quitting == 0) {
    // Quiet first, so that the last line arrives alone and nothing is purged with it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string last = Line(lines++, shortLines);
    WriteAll(master, last);
    std::printf("last %s\n", last.substr(0, last.size() - 2).c_str());
    std::printf("sent %lld bytes\n", sent + static_cast<long long>(last.size()));
  }
  std::fflush(stdout);
  while (quitting == 0) ReaderPresent(master, 50);
  close(master);
  std::filesystem::remove(link, error);
  return 0;
}
