// Reading the one-line attribute files that sysfs keeps (a USB device's serial number, a
// UART's type).
#pragma once

#include <filesystem>
#include <string>

// The file's first line without trailing blanks; empty when it cannot be read.
std::string ReadFirstLine(const std::filesystem::path& file);
