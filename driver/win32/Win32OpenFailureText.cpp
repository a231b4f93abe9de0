/*
 * Builds the operator's message for a failed open from the record's reason, port name and the
 * system's detail text.
 */
#include "win32/Win32OpenFailureText.h"

using comm::OpenFailureReason;

std::string win32::DescribeOpenFailure(const comm::OpenFailure& failure) {
  // Without a port name the sentences begin with "The port"; the detail appears only when given,
  // wrapped as " (Windows: ...)" right after the first clause.
  const std::string port = failure.PortName.empty() ? "The port" : failure.PortName;
  const std::string detail = failure.Detail.empty() ? "" : " (Windows: " + failure.Detail + ")";
  // Each reason yields what happened followed by the steps to take; kOther falls through to the
  // generic advice after the switch.
  switch (failure.Reason) {
    case OpenFailureReason::kNone:
      return {};
    case OpenFailureReason::kNoSuchDevice:
      return port + " is not present on this computer" + detail +
             ". Plug in the adapter, then open Device Manager, look under "
             "\"Ports (COM & LPT)\" for the COM number Windows gave it, and choose that port.";
    case OpenFailureReason::kInUse:
      return port + " is in use by another program" + detail +
             ". Close the other program that holds it (another terminal, a configuration tool "
             "or a second copy of this one), then open the port again.";
    case OpenFailureReason::kPermissionDenied:
      return "Windows refused access to " + port + detail +
             ". Close any program that holds the port; if that does not help, check the port's "
             "properties in Device Manager or ask your administrator.";
    case OpenFailureReason::kNotASerialDevice:
      return port + " is not a serial port" + detail +
             ". Check in Device Manager under \"Ports (COM & LPT)\" which COM number belongs to "
             "the adapter, and choose that port.";
    case OpenFailureReason::kOther:
      break;
  }
  return port + " could not be opened" + detail +
         ". Check the adapter and its driver in Device Manager, then try again.";
}
