#include "platform/reader/form_reader.h"

#include <vector>

#include "platform/interface/exceptions.h"

namespace platform {

TComponent* ComponentRegistry::Create(const std::string& className, TComponent* owner) const {
    auto found = factories_.find(className);
    if (found == factories_.end()) throw EReadError("Class " + className + " not found");
    return found->second(owner);
}

const PublishedTable::Handler* PublishedTable::FindMethod(const std::string& name) const {
    auto found = methods_.find(name);
    return found == methods_.end() ? nullptr : &found->second;
}

namespace {

struct Entry {
    TComponent* component;
    const DefinitionObject* definition;
};

class Reader final : public ReadContext {
public:
    Reader(TComponent& root, const PublishedTable& published, const ComponentRegistry& classes)
        : root_(root), published_(published), classes_(classes) {}

    void Read(const std::string& rootClassName, const DefinitionObject& definition) {
        if (definition.className != rootClassName)
            Fail(definition, "the root object is of class " + definition.className + ", expected " +
                                 rootClassName);
        root_.SetName(definition.name);
        entries_.push_back({&root_, &definition});
        CreateChildren(definition, &root_);
        BindFields();
        for (const Entry& entry : entries_) ReadProperties(entry);
        for (std::size_t i = 1; i < entries_.size(); ++i) entries_[i].component->Loaded();
        root_.Loaded();
    }

    TComponent& ComponentNamed(const DefinitionProperty& property) override {
        std::string name = ReadIdentifier(property);
        if (name == root_.Name()) return root_;
        if (TComponent* component = root_.FindComponent(name)) return *component;
        InvalidPropertyValue(property, "no component is named " + name);
    }

    TNotifyEvent NotifyHandler(const DefinitionProperty& property) override {
        const auto* handler = Method(property);
        if (const auto* notify = std::get_if<TNotifyEvent>(handler)) return *notify;
        InvalidPropertyValue(property, "the handler does not take a notify event");
    }

    TFDApplyEvent ApplyHandler(const DefinitionProperty& property) override {
        const auto* handler = Method(property);
        if (const auto* apply = std::get_if<TFDApplyEvent>(handler)) return *apply;
        InvalidPropertyValue(property, "the handler does not take an apply event");
    }

private:
    [[noreturn]] static void Fail(const DefinitionObject& object, const std::string& what) {
        throw EReadError("Error reading window definition, line " + std::to_string(object.line) +
                         ": " + what);
    }

    const PublishedTable::Handler* Method(const DefinitionProperty& property) {
        std::string name = ReadIdentifier(property);
        const auto* handler = published_.FindMethod(name);
        if (!handler) InvalidPropertyValue(property, "no handler is named " + name);
        return handler;
    }

    void CreateChildren(const DefinitionObject& parentDefinition, TComponent* parent) {
        for (const DefinitionObject& child : parentDefinition.children) {
            if (child.name == root_.Name() || root_.FindComponent(child.name))
                Fail(child, "a component named " + child.name + " already exists");
            TComponent* component = nullptr;
            try {
                component = classes_.Create(child.className, &root_);
            } catch (const EReadError& error) {
                Fail(child, error.Message());
            }
            component->SetName(child.name);
            component->SetParentComponent(parent);
            entries_.push_back({component, &child});
            CreateChildren(child, component);
        }
    }

    void BindFields() {
        for (const auto& [name, setter] : published_.Fields()) {
            TComponent* component = root_.FindComponent(name);
            if (!component)
                Fail(*entries_.front().definition, "the definition has no component " + name);
            if (!setter(component))
                Fail(*entries_.front().definition, "component " + name + " is of the wrong class");
        }
    }

    void ReadProperties(const Entry& entry) {
        for (const DefinitionProperty& property : entry.definition->properties) {
            std::string where = "Error reading " + entry.component->Name() + "." + property.name +
                                " (line " + std::to_string(property.line) + "): ";
            bool known = false;
            try {
                known = entry.component->ReadProperty(property, *this);
            } catch (const EReadError& error) {
                throw EReadError(where + error.Message());
            }
            if (!known) throw EReadError(where + "Property " + property.name + " does not exist");
        }
    }

    TComponent& root_;
    const PublishedTable& published_;
    const ComponentRegistry& classes_;
    std::vector<Entry> entries_;
};

}  // namespace

void ReadComponent(TComponent& root, const std::string& rootClassName,
                   const DefinitionObject& definition, const PublishedTable& published,
                   const ComponentRegistry& classes) {
    Reader(root, published, classes).Read(rootClassName, definition);
}

}  // namespace platform
