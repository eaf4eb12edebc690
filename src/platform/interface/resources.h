#pragma once
// Named byte resources compiled into the program (the window definition, the icon).
#include <cstddef>
#include <string_view>

namespace platform {

struct ResourceEntry {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

struct ResourceTable {
    const ResourceEntry* entries;
    std::size_t count;
};

// Makes a table's resources findable by name; a later table wins on a clash.
void RegisterResources(const ResourceTable& table);

// The bytes of a registered resource; throws EResNotFound when none has the name.
std::string_view FindResource(std::string_view name);

}  // namespace platform
