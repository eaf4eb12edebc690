// The window definition reader takes any text: it returns the objects or
// rejects the text with EReadError naming a line, and never crashes, hangs or
// lets another error escape.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/reader/definition.h"
#include "platform/interface/exceptions.h"

namespace {

void Describe(const platform::DefinitionObject& object, int depth) {
    FUZZ_CHECK(!object.name.empty() && !object.className.empty());
    FUZZ_CHECK(object.line >= 1);
    for (const platform::DefinitionProperty& property : object.properties) {
        FUZZ_CHECK(!property.name.empty());
        FUZZ_CHECK(property.line >= object.line);
        (void)platform::DescribeValue(property.value);
    }
    for (const platform::DefinitionObject& child : object.children) {
        FUZZ_CHECK(child.line >= object.line);
        Describe(child, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        Describe(platform::ParseDefinition(text), 0);
    } catch (const EReadError& error) {
        FUZZ_CHECK(std::string_view(error.Message()).find("line ") != std::string_view::npos);
    }
    return 0;
}
