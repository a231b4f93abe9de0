#include "ApplyDialogs.h"

#include <QCheckBox>

#include "ComboList.h"
#include "SerialDrv.h"
#include "UnConfig.h"
#include "UnSetUp.h"
#include "UpDown.h"

void ApplySetUp(const TFrmSetUp& d, TSerialPortDriver& driver) {
  // Each spinner's range fits its property, so every value arrives as entered and the
  // driver's own rules apply; the polling delay comes before the packet time-out.
  driver.SetComPortInBufSize(static_cast<std::uint16_t>(d.UDIBS->Position()));
  driver.SetComPortOutBufSize(static_cast<std::uint16_t>(d.UDOBS->Position()));
  driver.SetComPortSwHandshaking(static_cast<TComPortSwHandshaking>(d.CBSHS->Position()));
  driver.SetOutputTimeout(static_cast<std::uint16_t>(d.UDOT->Position()));
  driver.SetComPortPollingDelay(static_cast<std::uint16_t>(d.UDPD->Position()));
  driver.SetPacketSize(static_cast<std::int16_t>(d.UDPS->Position()));
  driver.SetPacketTimeout(d.UDPT->Position());
  driver.SetPacketMode(static_cast<TPacketMode>(d.CBPM->Position()));
}

void ApplyConfig(const TFrmConfig& d, TSerialPortDriver& driver) {
  // DTR first, so that the line settings applied next take it on an open port.
  driver.SetEnableDTROnOpen(d.CheckBox1->isChecked());
  driver.SetComPortDataBits(static_cast<TComPortDataBits>(d.CBBataBits->Position()));
  driver.SetComPortHwHandshaking(static_cast<TComPortHwHandshaking>(d.CBHWHS->Position()));
  driver.SetComPortParity(static_cast<TComPortParity>(d.CBParity->Position()));
  driver.SetComPortStopBits(static_cast<TComPortStopBits>(d.CBStop->Position()));
}
