// What a serial device is, as the system tells it without opening the device: a USB
// adapter by its USB identity (vendor, product and serial number, or its place on the bus
// when it has no serial number), an on-board UART by its path. A pseudo-terminal or any
// other node has no identity: its name goes to whoever asks next.
#pragma once

#include <string>

enum class DeviceKind {
  kNone,  // no hardware behind the node that the system names
  kUart,  // a port on the board, which does not move
  kUsb,   // an adapter, which may come back under another name
};

struct DeviceIdentity {
  DeviceKind Kind = DeviceKind::kNone;
  std::string Path;  // the device node, every link followed ("/dev/ttyUSB0")
  // For a USB adapter: its sysfs attributes, and the name of its USB device folder, which
  // says where it is plugged ("1-1.4": bus 1, port 4 of the hub on port 1).
  std::string Vendor;
  std::string Product;
  std::string Serial;
  std::string BusPosition;
  std::string Maker;  // the maker's and product's names, as the adapter gives them
  std::string ProductName;
};

// True when the kernel's tty class entry (sysClassTty/ttyS1) has hardware behind it: not a
// pseudo-terminal, a virtual console or a UART the kernel reserves without a chip.
bool HasSerialHardware(const std::string& classEntry);

// Identifies the device at devicePath from sysClassTty, the kernel's tty class folder.
DeviceIdentity IdentifyDevice(const std::string& devicePath, const std::string& sysClassTty);

// True when now is the device that lost was: the same USB adapter (the same serial number,
// or without one the same place on the bus), or the same UART. A device without an identity
// is never the same as anything.
bool SameDevice(const DeviceIdentity& lost, const DeviceIdentity& now);

// A USB adapter in words ("FTDI FT232R USB UART, serial A1B2C3"); empty for other kinds.
std::string UsbWords(const DeviceIdentity& identity);

// Any device in words for the operator: the adapter's words, "the on-board port /dev/ttyS0",
// or the bare path.
std::string IdentityWords(const DeviceIdentity& identity);
