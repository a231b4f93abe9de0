/*
 * Builds a throwaway tree under a fresh /tmp folder that mimics how serial devices appear to the
 * system, and removes it in the destructor. AddTty writes a node file under dev, makes the tty's
 * device folder, and links class/<name>/device to that folder. Remove follows the same link back
 * to the device folder before deleting anything. Link repoints a COM<n> link in the ports folder.
 */
#include "FakeSysfs.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

FakeSysfs::FakeSysfs() {
  char folder[] = "/tmp/varmo-sysfs-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("no temporary folder");
  root_ = folder;
  for (const char* sub : {"dev", "by-id", "class", "ports"}) fs::create_directories(root_ / sub);
}

FakeSysfs::~FakeSysfs() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(root_, ignored);
}

fs::path FakeSysfs::AddNode(const std::string& name) {
  const fs::path node = root_ / "dev" / name;
  std::ofstream(node).put('\n');
  return node;
}

fs::path FakeSysfs::AddTty(const std::string& name, const std::map<std::string, std::string>& usb,
                           const std::string& bus) {
  const fs::path node = AddNode(name);
  // With no USB attributes the tty hangs off a board UART folder; otherwise it sits in an
  // interface folder "<bus>:1.0" below the USB device folder, and the attribute files go into that
  // parent.
  const fs::path parent = usb.empty() ? root_ / "devices" / "platform" / "serial8250"
                                      : root_ / "devices" / "pci0" / "usb1" / bus;
  const fs::path interface = usb.empty() ? parent : parent / (bus + ":1.0");
  fs::create_directories(interface / name);
  for (const auto& [file, value] : usb) std::ofstream(parent / file) << value << "\n";
  fs::create_directories(root_ / "class" / name);
  fs::create_directory_symlink(interface / name, root_ / "class" / name / "device");
  return node;
}

void FakeSysfs::Remove(const std::string& name) {
  // The link is resolved before class/<name> goes, because the link lives inside that folder.
  const fs::path device = fs::canonical(root_ / "class" / name / "device");
  fs::remove_all(root_ / "class" / name);
  fs::remove_all(device);
  fs::remove(root_ / "dev" / name);
}

std::string FakeSysfs::Link(int number, const std::string& target) {
  const fs::path link = root_ / "ports" / ("COM" + std::to_string(number));
  // The new link is made under a side name and renamed over the old one, so the path is never
  // missing in between.
  const fs::path fresh = link.string() + ".new";
  fs::create_symlink(target, fresh);
  fs::rename(fresh, link);
  return link.string();
}
