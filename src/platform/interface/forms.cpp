#include "platform/interface/forms.h"

#include <memory>

#include "platform/contract/integration.h"
#include "platform/interface/comctrls.h"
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

// ---- What every home shares: the form's and the application's rules ------------

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    std::unique_ptr<platform::FormPeer> peer = platform::Home().CreateForm(*this);
    peer_ = peer.get();
    AttachPeer(std::move(peer));
}

TForm::~TForm() = default;

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    peer_->SetCaption(caption);
}

void TForm::Loaded() {
    peer_->Loaded();
    if (visibleAtLoad_) Show();
}

namespace {

void ShowProgressIn(const TWinControl& parent, std::optional<double> fraction) {
    for (TControl* control : parent.Controls()) {
        if (auto* bar = dynamic_cast<TStatusBar*>(control)) bar->ShowProgress(fraction);
        else if (auto* child = dynamic_cast<TWinControl*>(control)) ShowProgressIn(*child, fraction);
    }
}

}  // namespace

void TForm::ShowBackgroundProgress(std::optional<double> fraction) { ShowProgressIn(*this, fraction); }

void TForm::Show() { peer_->Show(); }
void TForm::Close() { peer_->Close(); }
bool TForm::Showing() const { return peer_->Showing(); }

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr), peer_(platform::Home().CreateApplication(*this)) {
    if (!Application) Application = this;
}

// The forms go after this body and the peer: on some systems the window that
// owns them lives as long as the process.
TApplication::~TApplication() {
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    peer_->SetTitle(title_);
}

void TApplication::FormCreated(TForm* form) {
    if (mainForm_) return;
    mainForm_ = form;
    peer_->MainFormCreated(*form);
}

void TApplication::Run() {
    if (mainForm_ && !mainForm_->Showing()) mainForm_->Show();
    peer_->Run();
}

void TApplication::Terminate() { peer_->Terminate(); }

void TApplication::Dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

void TApplication::HandleException(const std::exception& error) {
    // A handler that failed in the middle of a drag leaves no mouse captured.
    peer_->ReleaseMouse();
    if (dynamic_cast<const EAbort*>(&error)) return;
    ShowException(error);
}

void TApplication::ShowException(const std::exception& error) {
    peer_->ShowErrorBox(title_, platform::ErrorBoxText(error.what()));
}

namespace platform {

void ShowStartupError(const char* className, const std::string& message, const void* address) {
    Integration& home = Home();
    home.ShowStartupError(kApplicationErrorCaption, ApplicationErrorText(className, message, address, home.ModuleName()));
}

}  // namespace platform
