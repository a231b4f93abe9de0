// wine-pty-peer: the far end of a serial line for a Windows test program under Wine.
//
//   wine-pty-peer LINK TIMEOUT_S COMMAND [ARGS...]
//
// Makes a pseudo-terminal, points the symbolic link LINK at its port side (the Wine prefix
// binds COM ports to LINK), holds the port side open so that the line keeps its settings
// between the test's opens, and runs COMMAND with VARMO_PEER_PORT naming a loopback TCP port
// on which the test asks for the peer's view of the line, one request a line:
//   W <hex>             write the bytes to the line                  -> OK
//   R <count> <waitMs>  read until count bytes or waitMs of silence  -> D <hex>
//   A                   the line as the peer sees it -> A <ispeed> <ospeed> <cflag> <iflag>
//                                                            <vstart> <vstop>
//   U                   unplug: close both sides of the line           -> OK
//   N                   a new line behind the same link (after U)      -> OK
// COMMAND is killed after TIMEOUT_S seconds; the exit status is COMMAND's.
// Only kernel headers for the line (termios2 rates), so no <termios.h> here.
#include <arpa/inet.h>
#include <asm/termbits.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PeerHex.h"

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "wine-pty-peer: %s: %s\n", what, std::strerror(errno));
  return 2;
}

// Raw mode on the new line, so that nothing is echoed or translated before the test opens it.
void MakeRaw(int fd) {
  termios2 t{};
  if (ioctl(fd, TCGETS2, &t) != 0) return;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  ioctl(fd, TCSETS2, &t);
}

// The pseudo-terminal: the far end that the peer talks through, and the port side that it
// holds open so that the line keeps its settings while the test closes and reopens it.
struct Line {
  int Master = -1;
  int Port = -1;
};

bool MakeLine(Line& line, const std::string& link) {
  line.Master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (line.Master < 0 || grantpt(line.Master) != 0 || unlockpt(line.Master) != 0) return false;
  const std::string device = ptsname(line.Master);
  line.Port = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (line.Port < 0) return false;
  MakeRaw(line.Port);
  unlink(link.c_str());
  return symlink(device.c_str(), link.c_str()) == 0;
}

void Unplug(Line& line) {
  if (line.Port >= 0) close(line.Port);
  if (line.Master >= 0) close(line.Master);
  line = Line{};
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, 5000) <= 0) return false;
  }
  return true;
}

std::string ReadLine(int fd, std::string& pending) {
  for (;;) {
    const std::size_t end = pending.find('\n');
    if (end != std::string::npos) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      return line;
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) return {};  // the caller checks whether the test still runs
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return "Q";
    pending.append(buffer, static_cast<std::size_t>(n));
  }
}

std::string Serve(Line& line, const std::string& link, const std::string& request) {
  if (request == "U") {
    Unplug(line);
    return "OK";
  }
  if (request == "N") {
    Unplug(line);
    return MakeLine(line, link) ? "OK" : "ERR new line";
  }
  const int master = line.Master;
  if (master < 0) return "ERR unplugged";
  if (request.rfind("W ", 0) == 0) {
    return WriteAll(master, FromHex(request.substr(2))) ? "OK" : "ERR write";
  }
  if (request.rfind("R ", 0) == 0) {
    std::size_t count = 0;
    int waitMs = 0;
    if (std::sscanf(request.c_str() + 2, "%zu %d", &count, &waitMs) != 2) return "ERR request";
    std::string got;
    char buffer[4096];
    while (got.size() < count) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, waitMs) <= 0) break;
      const ssize_t n = read(master, buffer, std::min(sizeof buffer, count - got.size()));
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return "D " + ToHex(got);
  }
  if (request == "A") {
    termios2 t{};
    if (ioctl(master, TCGETS2, &t) != 0) return "ERR attributes";
    char line[160];
    std::snprintf(line, sizeof line, "A %u %u %u %u %u %u", t.c_ispeed, t.c_ospeed, t.c_cflag,
                  t.c_iflag, t.c_cc[VSTART], t.c_cc[VSTOP]);
    return line;
  }
  return "ERR unknown request";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: wine-pty-peer LINK TIMEOUT_S COMMAND [ARGS...]\n");
    return 2;
  }
  const std::string link = argv[1];
  const int timeoutS = std::atoi(argv[2]);
  signal(SIGPIPE, SIG_IGN);

  Line line;
  if (!MakeLine(line, link)) return Fail("pseudo-terminal");

  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener, 4) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return Fail("listening socket");
  }
  setenv("VARMO_PEER_PORT", std::to_string(ntohs(address.sin_port)).c_str(), 1);

  const pid_t child = fork();
  if (child < 0) return Fail("fork");
  if (child == 0) {
    setpgid(0, 0);  // its own group, so that a time-out ends Wine's helpers too
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  setpgid(child, child);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutS);
  int client = -1;
  std::string pending;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "wine-pty-peer: %s ran longer than %d s; ending it\n", argv[3],
                   timeoutS);
      kill(-child, SIGKILL);
      waitpid(child, &status, 0);
      return 3;
    }
    if (client < 0) {
      pollfd p{listener, POLLIN, 0};
      if (poll(&p, 1, 200) > 0) client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      continue;
    }
    const std::string request = ReadLine(client, pending);
    if (request.empty()) continue;
    if (request == "Q") {
      close(client);
      client = -1;
      pending.clear();
      continue;
    }
    const std::string reply = Serve(line, link, request) + "\n";
    if (!WriteAll(client, reply)) {
      close(client);
      client = -1;
      pending.clear();
    }
  }
  unlink(link.c_str());
  Unplug(line);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
