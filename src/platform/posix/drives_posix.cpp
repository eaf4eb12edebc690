// The drives of a Linux system, read from /proc/self/mounts, sysfs and
// /dev/disk/by-label; the rules that turn mounts into drives are the portable
// ones of file_system_rules.
#include "platform/contract/home_files.h"
#include "platform/posix/drives_posix.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace platform {

namespace {

bool IsDevicePath(std::string_view source) { return source.starts_with("/dev/"); }

// udev writes unsafe bytes of a label in a link name as "\x" and two hex digits.
std::string DecodeUdevName(std::string_view name) {
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && name.size() - i >= 4 && name[i + 1] == 'x' && hex(name[i + 2]) >= 0 &&
            hex(name[i + 3]) >= 0) {
            out += static_cast<char>(hex(name[i + 2]) * 16 + hex(name[i + 3]));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

std::optional<std::string> RealPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), std::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

std::string ReadWholeFile(const std::string& path) {
    // Files of /proc and /sys report no size, so read until the end.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsDirectoryPath(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool Exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

}  // namespace

DeviceFacts SystemDeviceFacts(const DeviceDirectories& directories) {
    // "/dev/sdb1", or a link to it such as "/dev/disk/by-uuid/...", as the path
    // below the configured device directory, resolved.
    const auto resolvedDevice = [devRoot = directories.Dev](const std::string& source) {
        return RealPath(devRoot + source.substr(4));
    };
    // The kernel's name of the device ("sdb1"), which names it in sysfs.
    const auto kernelName = [resolvedDevice](const std::string& source) {
        const std::string path = resolvedDevice(source).value_or(source);
        return path.substr(path.rfind('/') + 1);
    };

    DeviceFacts facts;
    facts.IsRemovable = [kernelName, sys = directories.Sys](const std::string& source) {
        if (!IsDevicePath(source))
            return false;
        const std::string block = sys + "/class/block/" + kernelName(source);
        // A partition's entry sits inside its disk's, and only the disk says
        // whether its medium can be taken out.
        const std::string flag = Exists(block + "/partition") ? block + "/../removable"
                                                              : block + "/removable";
        return ReadWholeFile(flag).substr(0, 1) == "1";
    };

    using Labels = std::vector<std::pair<std::string, std::string>>;
    auto labels = std::make_shared<std::optional<Labels>>();
    facts.VolumeLabel = [resolvedDevice, labels,
                         byLabel = directories.Dev + "/disk/by-label"](const std::string& source) {
        if (!IsDevicePath(source))
            return std::string();
        if (!*labels) {
            Labels found;
            if (const std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(byLabel.c_str()), closedir);
                stream) {
                while (const dirent* entry = readdir(stream.get())) {
                    if (entry->d_name[0] == '.')
                        continue;
                    if (auto device = RealPath(byLabel + "/" + entry->d_name))
                        found.emplace_back(std::move(*device), DecodeUdevName(entry->d_name));
                }
            }
            *labels = std::move(found);
        }
        const std::optional<std::string> device = resolvedDevice(source);
        if (!device)
            return std::string();
        for (const auto& [labelDevice, label] : **labels)
            if (labelDevice == *device)
                return label;
        return std::string();
    };

    facts.IsDirectory = IsDirectoryPath;
    return facts;
}

std::vector<DriveEntry> home::ReadDriveEntries() {
    return WithRootDrive(
        DriveEntriesFromMountTable(ReadWholeFile("/proc/self/mounts"), SystemDeviceFacts()));
}

}  // namespace platform
