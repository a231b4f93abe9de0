// The port list's items say which device each COM number leads to now: a tooltip and an
// accessible description per item, in the platform layer's words. The items' text stays.
#pragma once

#include <QString>

#include "SerialDrv.h"

class QComboBox;

// Sets every item's tooltip and accessible description; item i is COM i+1. Sets the list's
// own tooltip too (DescribePortList).
void DescribePortItems(QComboBox& list, const TSerialPortDriver& port);

// The list's own tooltip: the ports above its last item, which it cannot offer, and how to
// bring one in reach; none when there are none.
void DescribePortList(QComboBox& list, const TSerialPortDriver& port);

// What the error box of a port that did not open explains: the layer's words, and for a port
// that is missing, the ports that the list cannot offer.
QString OpenFailureExplanation(const TSerialPortDriver& port);

// What an item says for a port: the layer's description, or "no device" when it has none.
QString PortItemTip(const TSerialPortDriver& port, TComPortNumber number);
