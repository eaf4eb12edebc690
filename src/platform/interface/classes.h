#pragma once
// The root of the class library: objects, components with names and owners, the
// event types, and how a component reads its properties from a window definition.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/reader/definition.h"
#include "platform/interface/graphics.h"

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
// The font dialog's Apply event also passes the dialog's window handle.
using TFDApplyEvent = std::function<void(TObject* Sender, std::intptr_t Wnd)>;

class ReadContext;

// A component belongs to its owner, which destroys it; components are destroyed
// in the reverse order of their creation.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return int(components_.size()); }
    TComponent* Components(int index) const { return components_.at(index); }
    TComponent* FindComponent(const std::string& name) const;

    // Called by the definition reader. SetParentComponent places a component
    // inside the one whose object encloses it. ReadProperty returns false for a
    // property that the class does not have. Loaded runs once every component of
    // the definition has all of its properties.
    virtual void SetParentComponent(TComponent* parent);
    virtual bool ReadProperty(const platform::DefinitionProperty& property, ReadContext& context);
    virtual void Loaded() {}

private:
    std::string name_;
    TComponent* owner_;
    std::vector<TComponent*> components_;
};

// What the reader offers a component while it reads its properties: the other
// components of the definition and the root's published handlers, each checked
// for kind and type.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    virtual TComponent& ComponentNamed(const platform::DefinitionProperty& property) = 0;
    virtual TNotifyEvent NotifyHandler(const platform::DefinitionProperty& property) = 0;
    virtual TFDApplyEvent ApplyHandler(const platform::DefinitionProperty& property) = 0;

    template <class T>
    T& Component(const platform::DefinitionProperty& property);
};

namespace platform {

// Value readers: each throws EReadError when the value is of another kind.
[[noreturn]] void InvalidPropertyValue(const DefinitionProperty& property, const std::string& why);
long long ReadInteger(const DefinitionProperty& property);
int ReadInt(const DefinitionProperty& property);
// An integer within [min, max]; any other value is an error of the definition.
int ReadInt(const DefinitionProperty& property, int min, int max);
// Positions and sizes stay within what a window's coordinates hold, so that no
// sum of them (a right edge, a frame around a client area) overflows.
inline constexpr int kMaxCoordinate = 32767;
int ReadPosition(const DefinitionProperty& property);  // -32768 to 32767
int ReadExtent(const DefinitionProperty& property);    // 0 to 32767
// Fonts are offered up to 1638 points; a height in pixels is that size's at 96
// pixels per inch, 2184.
inline constexpr int kMaxFontPoints = 1638;
inline constexpr int kMaxFontPixels = 2184;
std::string ReadString(const DefinitionProperty& property);
bool ReadBool(const DefinitionProperty& property);
std::string ReadIdentifier(const DefinitionProperty& property);
std::vector<std::string> ReadSet(const DefinitionProperty& property);

template <class E>
struct EnumName {
    const char* name;
    E value;
};

template <class E, std::size_t N>
E ReadEnum(const DefinitionProperty& property, const EnumName<E> (&names)[N]) {
    std::string id = ReadIdentifier(property);
    for (const auto& entry : names)
        if (id == entry.name) return entry.value;
    InvalidPropertyValue(property, "unknown value " + id);
}

// A set of flag identifiers as the bits of their values; an unknown one is an error.
template <class E, std::size_t N>
std::uint32_t ReadFlags(const DefinitionProperty& property, const EnumName<E> (&names)[N]) {
    std::uint32_t flags = 0;
    for (const std::string& item : ReadSet(property)) {
        bool known = false;
        for (const auto& entry : names) {
            if (item == entry.name) {
                flags |= std::uint32_t(entry.value);
                known = true;
            }
        }
        if (!known) InvalidPropertyValue(property, "unknown value " + item);
    }
    return flags;
}

// Reads Font.Name, Font.Height, Font.Size, Font.Color and Font.Style into the
// font; false for any other property.
bool ReadFontProperty(TFont& font, const DefinitionProperty& property);

}  // namespace platform

template <class T>
T& ReadContext::Component(const platform::DefinitionProperty& property) {
    TComponent& component = ComponentNamed(property);
    if (auto* typed = dynamic_cast<T*>(&component)) return *typed;
    platform::InvalidPropertyValue(property, component.Name() + " is of the wrong class");
}
