/*
 * Asks for pseudo-terminals until one gets the given device name, keeps its master, and opens its
 * port side as the owner would; typed bytes go in through the master and are measured with
 * FIONREAD on the owner's descriptor.
 */
#include "StrangerTerminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "PtyPort.h"

StrangerTerminal::StrangerTerminal(const std::string& path) {
  std::vector<int> others;  // numbers below the one wanted, held until it comes
  for (int attempt = 0; attempt < 512 && master_ < 0; ++attempt) {
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) break;
    if (grantpt(fd) != 0 || unlockpt(fd) != 0) {
      close(fd);
      break;
    }
    // A non-matching master stays open, so the kernel cannot hand out that number again and the
    // next request gets another.
    if (path == ptsname(fd)) {
      master_ = fd;
    } else {
      others.push_back(fd);
    }
  }
  // Closed only after the search, so those numbers stay taken until it ends.
  for (const int fd : others) close(fd);
  if (master_ >= 0) owner_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

StrangerTerminal::~StrangerTerminal() {
  if (owner_ >= 0) close(owner_);
  if (master_ >= 0) close(master_);
}

void StrangerTerminal::Type(const std::string& text) const {
  // The wait targets bytes already queued plus the new ones, so earlier input does not end it
  // early.
  const int before = Waiting();
  [[maybe_unused]] const ssize_t n = write(master_, text.data(), text.size());
  // The kernel hands typed bytes to the line a moment later.
  WaitForQueued(owner_, before + static_cast<int>(text.size()));
}

int StrangerTerminal::Waiting() const {
  int queued = 0;
  return ioctl(owner_, FIONREAD, &queued) == 0 ? queued : -1;
}

termios StrangerTerminal::Settings() const {
  termios t{};
  tcgetattr(owner_, &t);
  return t;
}
