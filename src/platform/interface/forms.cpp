#include "platform/interface/forms.h"

#include <memory>

#include "platform/interface/exceptions.h"
#include "platform/interface/menus.h"
#include "platform/interface/resources.h"

bool TForm::ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) {
    static const platform::EnumName<TPosition> positions[] = {
        {"poDesigned", TPosition::poDesigned}, {"poScreenCenter", TPosition::poScreenCenter}};
    static const platform::EnumName<TBorderStyle> borders[] = {
        {"bsNone", TBorderStyle::bsNone}, {"bsSingle", TBorderStyle::bsSingle},
        {"bsSizeable", TBorderStyle::bsSizeable}, {"bsDialog", TBorderStyle::bsDialog}};
    const std::string& name = property.name;
    if (name == "Caption") SetCaption(platform::ReadString(property));
    else if (name == "ClientWidth") clientWidth_ = platform::ReadExtent(property);
    else if (name == "ClientHeight") clientHeight_ = platform::ReadExtent(property);
    else if (name == "Position") position_ = platform::ReadEnum(property, positions);
    else if (name == "BorderStyle") borderStyle_ = platform::ReadEnum(property, borders);
    else if (name == "Menu") menu_ = &context.Component<TMainMenu>(property);
    else if (name == "Icon") {
        iconResource_ = platform::ReadString(property);
        platform::FindResource(iconResource_);  // a missing icon is a start-up error
    } else if (name == "Visible") visibleAtLoad_ = platform::ReadBool(property);
    else return TWinControl::ReadProperty(property, context);
    return true;
}

void TForm::ReadDefinition(const std::string& className, const std::string& resourceName,
                           const platform::PublishedTable& published) {
    std::string_view text = platform::FindResource(resourceName);
    platform::ReadComponent(*this, className, platform::ParseDefinition(text), published,
                            platform::StandardClasses());
}

bool TForm::IsShortCut(std::uint16_t key, TShiftState shift) {
    if (!menu_) return false;
    TMenuItem* item = menu_->FindShortCut(key, shift);
    if (!item) return false;
    // A disabled item still owns its key, so that the focused control never
    // gets a key that the menu claims.
    item->Click();
    return true;
}

namespace platform {

int RunProgram(const std::function<void()>& body) {
    try {
        auto application = std::make_unique<TApplication>();
        body();
        return 0;
    } catch (const Exception& error) {
        ShowStartupError(error.ClassName(), error.Message(), error.CodeAddress());
    } catch (const std::exception& error) {
        ShowStartupError("Exception", error.what(), nullptr);
    }
    return 1;
}

void RaiseEvent(const TNotifyEvent& event, TObject* sender) {
    if (!event) return;
    Application->Dispatch([&] { event(sender); });
}

}  // namespace platform
