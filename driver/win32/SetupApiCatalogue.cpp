// The system's catalogue of COM ports: the names the object manager knows (QueryDosDevice)
// and the Plug and Play devices that carry them (SetupAPI). Sees <windows.h>, so it does
// not see CommApi.h.
#include <windows.h>
// After <windows.h>, which it needs.
#include <setupapi.h>

#include <map>

#include "PortName.h"
#include "win32/PortCatalogue.h"

namespace win32 {

namespace {

// The Ports class ("Ports (COM & LPT)" in Device Manager) and the COM-port device interface,
// which some adapters (modems, phones) offer without being in that class.
constexpr GUID kPortsClass = {
    0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
constexpr GUID kComPortInterface = {
    0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};

std::string Utf8(const wchar_t* text, std::size_t length) {
  if (length == 0) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
  if (size <= 0) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr,
                        nullptr);
  return utf8;
}

std::string Utf8(const std::wstring& text) {
  const std::size_t end = text.find(L'\0');
  return Utf8(text.data(), end == std::wstring::npos ? text.size() : end);
}

// The names of the object manager that are COM ports, with what each leads to.
void AddDosNames(std::map<int, PortDevice>& ports) {
  std::wstring names(16384, L'\0');
  DWORD length = 0;
  for (;;) {
    length = ::QueryDosDeviceW(nullptr, names.data(), static_cast<DWORD>(names.size()));
    if (length != 0 || ::GetLastError() != ERROR_INSUFFICIENT_BUFFER || names.size() > (1u << 22)) {
      break;
    }
    names.resize(names.size() * 4);
  }
  for (std::size_t at = 0; at < length && names[at] != L'\0';) {
    const std::size_t end = names.find(L'\0', at);
    const std::wstring name = names.substr(at, end - at);
    at = end + 1;
    const std::optional<int> number = PortNumberOf(Utf8(name));
    if (!number) continue;
    PortDevice& port = ports[*number];
    port.PortName = PortNameOf(*number);
    std::wstring target(1024, L'\0');
    if (::QueryDosDeviceW(name.c_str(), target.data(), static_cast<DWORD>(target.size())) != 0) {
      port.Target = Utf8(target);
    }
  }
}

std::string DeviceProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
  std::wstring value(512, L'\0');
  DWORD type = 0;
  if (!::SetupDiGetDeviceRegistryPropertyW(
          set, &device, property, &type, reinterpret_cast<BYTE*>(value.data()),
          static_cast<DWORD>(value.size() * sizeof(wchar_t)), nullptr) ||
      (type != REG_SZ && type != REG_MULTI_SZ)) {
    return {};
  }
  return Utf8(value);
}

// The COM name that the device's driver gave it, from the device's own registry key.
std::string PortNameValue(HDEVINFO set, SP_DEVINFO_DATA& device) {
  HKEY key = ::SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
  if (key == INVALID_HANDLE_VALUE) return {};
  std::wstring value(64, L'\0');
  DWORD type = 0;
  DWORD size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  const LONG status = ::RegQueryValueExW(key, L"PortName", nullptr, &type,
                                         reinterpret_cast<BYTE*>(value.data()), &size);
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS && type == REG_SZ ? Utf8(value) : std::string();
}

void AddDevices(std::map<int, PortDevice>& ports, const GUID& guid, DWORD flags) {
  HDEVINFO set = ::SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | flags);
  if (set == INVALID_HANDLE_VALUE) return;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD i = 0; ::SetupDiEnumDeviceInfo(set, i, &device); ++i) {
    const std::optional<int> number = PortNumberOf(PortNameValue(set, device));
    if (!number) continue;  // a printer port, or a device without a COM name
    std::wstring id(512, L'\0');
    if (!::SetupDiGetDeviceInstanceIdW(set, &device, id.data(), static_cast<DWORD>(id.size()),
                                       nullptr)) {
      continue;
    }
    PortDevice& port = ports[*number];
    port.PortName = PortNameOf(*number);
    port.InstanceId = Utf8(id);
    port.FriendlyName = DeviceProperty(set, device, SPDRP_FRIENDLYNAME);
    if (port.FriendlyName.empty())
      port.FriendlyName = DeviceProperty(set, device, SPDRP_DEVICEDESC);
    port.Maker = DeviceProperty(set, device, SPDRP_MFG);
  }
  ::SetupDiDestroyDeviceInfoList(set);
}

class SetupApiCatalogue : public PortCatalogue {
 public:
  std::vector<PortDevice> Ports() override {
    std::map<int, PortDevice> ports;
    AddDosNames(ports);
    AddDevices(ports, kPortsClass, 0);
    AddDevices(ports, kComPortInterface, DIGCF_DEVICEINTERFACE);
    std::vector<PortDevice> list;
    list.reserve(ports.size());
    for (auto& [number, port] : ports) list.push_back(std::move(port));
    return list;
  }
};

}  // namespace

std::unique_ptr<PortCatalogue> SystemPortCatalogue() {
  return std::make_unique<SetupApiCatalogue>();
}

}  // namespace win32
