/*
 * Provides a pseudo-terminal whose master side the test holds, exposed as COM<n> through a symlink
 * in a private config folder. Write, Read and Drain work on the master. Unplug closes the master.
 * Replug makes a new pair and repoints the link. The free functions wait for bytes queued on a
 * descriptor and count the process's open descriptors.
 */
#include "PtyPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

void PtyPort::MakePeer() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  device_ = ptsname(master_);
  // Holding the device side open keeps its name taken while the driver has it closed.
  // WaitForDeviceQueued also uses this descriptor.
  nameKeeper_ = open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (nameKeeper_ < 0) throw std::runtime_error("pseudo-terminal cannot be opened");
}

void PtyPort::ReleaseName() {
  if (nameKeeper_ >= 0) close(nameKeeper_);
  nameKeeper_ = -1;
}

PtyPort::PtyPort(int number) {
  MakePeer();
  char folder[] = "/tmp/varmo-ports-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("no temporary folder");
  configHome_ = folder;
  const fs::path ports = fs::path(configHome_) / "varmo-terminal" / "ports";
  fs::create_directories(ports);
  link_ = (ports / ("COM" + std::to_string(number))).string();
  fs::create_symlink(device_, link_);
  // Overwrites any existing value for the whole process, so the link is found at
  // $XDG_CONFIG_HOME/varmo-terminal/ports/COM<n>.
  setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
}

PtyPort::~PtyPort() {
  if (master_ >= 0) close(master_);
  ReleaseName();
  std::error_code ignored;
  fs::remove_all(configHome_, ignored);
}

void PtyPort::Write(const std::string& bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // The master is non-blocking, so a full buffer gives -1 or 0. The loop then waits up to 2 s
    // for room and throws if none comes.
    const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else {
      pollfd p{master_, POLLOUT, 0};
      if (poll(&p, 1, 2000) <= 0) throw std::runtime_error("peer write stalled");
    }
  }
}

std::string PtyPort::Read(std::size_t count, int waitMs) const {
  std::string got;
  char buffer[4096];
  while (got.size() < count) {
    pollfd p{master_, POLLIN, 0};
    // A timeout, end of file or error ends the loop early, returning fewer than count bytes. One
    // read can also return more than count.
    if (poll(&p, 1, waitMs) <= 0) break;
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

std::string PtyPort::Drain() const {
  std::string got;
  char buffer[4096];
  for (;;) {
    // Never waits: the non-blocking read fails once nothing is queued.
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

void PtyPort::Unplug() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

void PtyPort::UnplugAndFreeNumber() {
  Unplug();
  ReleaseName();
}

bool PtyPort::WaitForDeviceQueued(int count, int waitMs) const {
  return WaitForQueued(nameKeeper_, count, waitMs);
}

void PtyPort::Replug() {
  Unplug();
  const int oldKeeper = nameKeeper_;
  MakePeer();  // the old name stays taken until the new one is made, so the two differ
  // The old device side is closed only after the new pair exists.
  if (oldKeeper >= 0) close(oldKeeper);
  const std::string fresh = link_ + ".new";
  fs::create_symlink(device_, fresh);
  fs::rename(fresh, link_);
}

bool WaitForQueued(int fd, int count, int waitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    int queued = 0;
    // FIONREAD gives the bytes waiting on fd. It is polled every millisecond until count is
    // reached or the deadline passes.
    if (ioctl(fd, FIONREAD, &queued) == 0 && queued >= count) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::size_t OpenDescriptorCount() {
  std::size_t count = 0;
  // The count includes the descriptor the iteration itself holds open.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}
