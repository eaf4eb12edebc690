#pragma once
// Builds a component tree from a window definition: components created by class
// name, properties set by name, links and handlers resolved once every component
// exists. Anything the definition names that does not exist is an EReadError.
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "platform/interface/classes.h"
#include "platform/reader/definition.h"

namespace platform {

class ComponentRegistry {
public:
    using Factory = std::function<TComponent*(TComponent* owner)>;

    template <class T>
    void Register(const std::string& className) {
        factories_[className] = [](TComponent* owner) -> TComponent* { return new T(owner); };
    }
    void Register(const std::string& className, Factory factory) {
        factories_[className] = std::move(factory);
    }
    // Throws EReadError for a class that was never registered.
    TComponent* Create(const std::string& className, TComponent* owner) const;

private:
    std::map<std::string, Factory> factories_;
};

// The registry of the platform's own component classes.
const ComponentRegistry& StandardClasses();

// What a root class publishes to its definition: the fields that receive its
// components, by name and checked type, and its event handlers by name. The
// counterpart of a class's published section, written out by hand.
class PublishedTable {
public:
    using FieldSetter = std::function<bool(TComponent*)>;  // false: wrong class
    using Handler = std::variant<TNotifyEvent, TFDApplyEvent>;

    template <class T>
    void Field(const std::string& name, T*& field) {
        fields_[name] = [&field](TComponent* component) {
            field = dynamic_cast<T*>(component);
            return field != nullptr;
        };
    }
    void Method(const std::string& name, Handler handler) { methods_[name] = std::move(handler); }

    const std::map<std::string, FieldSetter>& Fields() const { return fields_; }
    const Handler* FindMethod(const std::string& name) const;

private:
    std::map<std::string, FieldSetter> fields_;
    std::map<std::string, Handler> methods_;
};

// Reads the definition into root, whose class name must match the root object's.
void ReadComponent(TComponent& root, const std::string& rootClassName,
                   const DefinitionObject& definition, const PublishedTable& published,
                   const ComponentRegistry& classes);

}  // namespace platform
