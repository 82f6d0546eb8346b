#pragma once
// The device's unique id: generated once per data folder and kept in a file
// there, so it stays the same across runs of one device and differs between
// devices (data folders).

#include <string>

namespace Ravik::Host
{

inline constexpr const char* DeviceIdFile = "device-id.txt";

// The id stored in the data folder, created (a new GUID) when there is none or
// the stored text is not a GUID (logged as a warning); also made the platform's
// device id.
std::string LoadOrCreateDeviceId();

} // namespace Ravik::Host
