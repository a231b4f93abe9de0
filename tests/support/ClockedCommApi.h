// The real POSIX devices with a hand-ticked timer window and a clock that the test moves.
#pragma once

#include "ManualTimerCommApi.h"

class ClockedCommApi : public ManualTimerCommApi {
 public:
  comm::DWORD Now = 0xFFFFFF00u;  // just before the wrap, which every spacing must survive
  comm::DWORD GetTickCount() override { return Now; }
  void Sleep(comm::DWORD ms) override { Now += ms; }
};
