// The port list's items say which device each COM number leads to now: a tooltip and an
// accessible description per item, in the platform layer's words. The items' text stays.
#pragma once

#include <QString>

#include "SerialDrv.h"

class QComboBox;

// Sets every item's tooltip and accessible description; item i is COM i+1.
void DescribePortItems(QComboBox& list, const TSerialPortDriver& port);

// What an item says for a port: the layer's description, or "no device" when it has none.
QString PortItemTip(const TSerialPortDriver& port, TComPortNumber number);
