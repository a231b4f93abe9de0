// A private folder laid out as the kernel and udev lay out what tells serial devices apart:
// device nodes (plain files will do), the tty class with each tty's device behind it (a USB
// adapter's attributes in its USB device's folder, above the interface), the stable names
// under by-id, and a port-link folder.
#pragma once

#include <filesystem>
#include <map>
#include <string>

class FakeSysfs {
 public:
  FakeSysfs();
  ~FakeSysfs();
  FakeSysfs(const FakeSysfs&) = delete;
  FakeSysfs& operator=(const FakeSysfs&) = delete;

  std::filesystem::path Root() const { return root_; }
  std::string ClassTty() const { return (root_ / "class").string(); }
  std::string ById() const { return (root_ / "by-id").string(); }
  std::string LinkFolder() const { return (root_ / "ports").string(); }

  // A tty and its node. usb: the USB device's attribute files (idVendor, serial, ...), empty
  // for a UART on the board; bus: the USB device's folder, which says where it is plugged.
  std::filesystem::path AddTty(const std::string& name,
                               const std::map<std::string, std::string>& usb = {},
                               const std::string& bus = "1-1");
  // A node that the tty class does not know (as a pseudo-terminal).
  std::filesystem::path AddNode(const std::string& name);
  // The tty and its node go, as when an adapter is pulled out.
  void Remove(const std::string& name);
  // Points the port link COM<n> (made anew, in one step) at target; returns its path.
  std::string Link(int number, const std::string& target);

 private:
  std::filesystem::path root_;
};
