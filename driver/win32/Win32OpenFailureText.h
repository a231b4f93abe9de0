// Why a port did not open, told to the operator in Windows terms: what happened and what to
// do about it (Device Manager, the port's COM number, the other program).
#pragma once

#include <string>

#include "CommApi.h"

// UTF-8; empty for a failure whose reason is kNone.
std::string DescribeOpenFailure(const comm::OpenFailure& failure);
