// Why a port did not open, told to the operator in Windows terms: what happened and what to
// do about it (Device Manager, the port's COM number, the other program).
#pragma once

#include <string>

#include "CommApi.h"

namespace win32 {

// UTF-8; empty for a failure whose reason is kNone. In a namespace of its own: the program
// has a DescribeOpenFailure of its own, and the two must not meet at link time.
std::string DescribeOpenFailure(const comm::OpenFailure& failure);

}  // namespace win32
