/*
 * Detects Wine by the wine_get_version export that its ntdll carries.
 */
#include "WineHost.h"

#include <windows.h>

bool RunningUnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
