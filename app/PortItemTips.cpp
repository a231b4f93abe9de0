/*
 * Turns the driver's port descriptions into text for the port list, its items and the open-failure
 * error box.
 */
#include "PortItemTips.h"

#include <QComboBox>

QString PortItemTip(const TSerialPortDriver& port, TComPortNumber number) {
  const std::string described = port.DescribePort(number);
  return described.empty() ? QStringLiteral("no device") : QString::fromStdString(described);
}

void DescribePortItems(QComboBox& list, const TSerialPortDriver& port) {
  // Stops at the list's end or at pnCOM16, whichever comes first, so no number past pnCOM16 is
  // cast to TComPortNumber.
  for (int i = 0; i < list.count() && i <= pnCOM16; ++i) {
    const QString tip = PortItemTip(port, static_cast<TComPortNumber>(i));
    list.setItemData(i, tip, Qt::ToolTipRole);
    list.setItemData(i, tip, Qt::AccessibleDescriptionRole);
  }
  DescribePortList(list, port);
}

void DescribePortList(QComboBox& list, const TSerialPortDriver& port) {
  list.setToolTip(QString::fromStdString(port.DescribePortsOutOfReach()));
}

QString OpenFailureExplanation(const TSerialPortDriver& port) {
  const comm::OpenFailure failure = port.LastOpenFailure();
  QString text = QString::fromStdString(failure.Message);
  // Only a missing device gets the ports out of reach; other failures keep the layer's words
  // alone.
  if (failure.Reason != comm::OpenFailureReason::kNoSuchDevice) return text;
  const std::string above = port.DescribePortsOutOfReach();
  // An empty description adds nothing, not even the blank line.
  if (!above.empty()) text += QStringLiteral("\n\n") + QString::fromStdString(above);
  return text;
}
