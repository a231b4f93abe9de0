// Why a port did not open, in plain words, with what the operator can do about it on a
// POSIX system: the device's group, the port-link folder, the stable names of USB adapters.
#pragma once

#include <string>

#include "CommApi.h"

// The operator's explanation of failure (UTF-8). linkFolder is the port-link folder that
// the port names were resolved against; userName the account to add to a group; target,
// when failure.Path is a link, the device it leads to (or names, when that is missing).
std::string DescribeOpenFailure(const comm::OpenFailure& failure, const std::string& linkFolder,
                                const std::string& userName, const std::string& target = {});

// The folder as the operator would type it: the home folder written as "~".
std::string ShortenHome(const std::string& path);

// The account this process runs as.
std::string CurrentUserName();
