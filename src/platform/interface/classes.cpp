#include "platform/interface/classes.h"

#include <algorithm>

#include "platform/interface/exceptions.h"

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
    if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        last->owner_ = nullptr;
        delete last;
    }
    if (owner_) {
        auto& siblings = owner_->components_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    for (TComponent* component : components_)
        if (component->Name() == name) return component;
    return nullptr;
}

void TComponent::SetParentComponent(TComponent*) {}

bool TComponent::ReadProperty(const platform::DefinitionProperty&, ReadContext&) { return false; }

namespace platform {

void InvalidPropertyValue(const DefinitionProperty& property, const std::string& why) {
    throw EReadError("Invalid value " + DescribeValue(property.value) + " for property " +
                     property.name + ": " + why);
}

namespace {
void ExpectKind(const DefinitionProperty& property, DefinitionValue::Kind kind, const char* what) {
    if (property.value.kind != kind) InvalidPropertyValue(property, std::string("expected ") + what);
}
}  // namespace

long long ReadInteger(const DefinitionProperty& property) {
    ExpectKind(property, DefinitionValue::Kind::Integer, "an integer");
    return property.value.integer;
}

int ReadInt(const DefinitionProperty& property) {
    long long value = ReadInteger(property);
    if (value < -2147483648LL || value > 2147483647LL) InvalidPropertyValue(property, "out of range");
    return int(value);
}

int ReadInt(const DefinitionProperty& property, int min, int max) {
    const long long value = ReadInteger(property);
    if (value < min || value > max)
        InvalidPropertyValue(property, "out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
    return int(value);
}

int ReadPosition(const DefinitionProperty& property) { return ReadInt(property, -kMaxCoordinate - 1, kMaxCoordinate); }

int ReadExtent(const DefinitionProperty& property) { return ReadInt(property, 0, kMaxCoordinate); }

std::string ReadString(const DefinitionProperty& property) {
    ExpectKind(property, DefinitionValue::Kind::String, "a string");
    return property.value.text;
}

bool ReadBool(const DefinitionProperty& property) {
    static const EnumName<bool> names[] = {{"False", false}, {"True", true}};
    return ReadEnum(property, names);
}

std::string ReadIdentifier(const DefinitionProperty& property) {
    ExpectKind(property, DefinitionValue::Kind::Identifier, "an identifier");
    return property.value.text;
}

bool ReadFontProperty(TFont& font, const DefinitionProperty& property) {
    const std::string& name = property.name;
    if (name == "Font.Name") font.Name = ReadString(property);
    else if (name == "Font.Height") font.Height = ReadInt(property, -kMaxFontPixels, kMaxFontPixels);
    else if (name == "Font.Size") font.SetSize(ReadInt(property, -kMaxFontPoints, kMaxFontPoints));
    else if (name == "Font.Color") {
        auto color = ColorFromName(ReadIdentifier(property));
        if (!color) InvalidPropertyValue(property, "unknown colour");
        font.Color = *color;
    } else if (name == "Font.Style") {
        auto styles = FontStylesFromNames(ReadSet(property));
        if (!styles) InvalidPropertyValue(property, "unknown font style");
        font.Style = *styles;
    } else {
        return false;
    }
    return true;
}

std::vector<std::string> ReadSet(const DefinitionProperty& property) {
    ExpectKind(property, DefinitionValue::Kind::Set, "a set");
    return property.value.items;
}

}  // namespace platform
