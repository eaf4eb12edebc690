#pragma once
// What the drive list learns from a Linux system's own records: the mount
// table, sysfs and udev's links below /dev. Other roots than the system's let
// tests build a device tree of their own.
#include <string>

#include "platform/files/file_system_rules.h"

namespace platform {

// Where SystemDeviceFacts looks.
struct DeviceDirectories {
    std::string Sys = "/sys";
    std::string Dev = "/dev";
};

// Removable: /sys/class/block/<device>/removable (of the whole disk for a
// partition) is 1. Label: the link in /dev/disk/by-label that resolves to the
// device. Sources given as "/dev/..." are looked up below Dev.
DeviceFacts SystemDeviceFacts(const DeviceDirectories& directories = {});

}  // namespace platform
