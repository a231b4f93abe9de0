// What OK in a settings dialog does: the dialog's control positions assigned to the
// driver's properties in a fixed order, each through the driver's own rule. The click
// handlers show the dialog and call these; tests set the controls and call them directly.
#pragma once

class TFrmConfig;
class TFrmSetUp;
class TSerialPortDriver;

// The buffer and packet dialog.
void ApplySetUp(const TFrmSetUp& dialog, TSerialPortDriver& driver);
// The port line dialog.
void ApplyConfig(const TFrmConfig& dialog, TSerialPortDriver& driver);
