#include "platform/interface/resources.h"

#include <string>
#include <vector>

#include "platform/interface/exceptions.h"

namespace platform {
namespace {

std::vector<const ResourceTable*>& Tables() {
    static std::vector<const ResourceTable*> tables;
    return tables;
}

}  // namespace

void RegisterResources(const ResourceTable& table) { Tables().push_back(&table); }

std::string_view FindResource(std::string_view name) {
    const auto& tables = Tables();
    for (auto table = tables.rbegin(); table != tables.rend(); ++table) {
        for (std::size_t i = 0; i < (*table)->count; ++i) {
            const ResourceEntry& entry = (*table)->entries[i];
            if (name == entry.name)
                return {reinterpret_cast<const char*>(entry.data), entry.size};
        }
    }
    throw EResNotFound("Resource " + std::string(name) + " not found");
}

}  // namespace platform
