#pragma once
// Forms (top-level windows built from a window definition) and the application
// object that owns them, runs the event loop and reports errors.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/contract/application_peer.h"
#include "platform/interface/controls.h"
#include "platform/reader/form_reader.h"
#include "platform/interface/shortcuts.h"

class TMainMenu;
class Exception;

enum class TPosition { poDesigned, poScreenCenter };
enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    TMainMenu* Menu() const { return menu_; }
    TPosition Position() const { return position_; }
    TBorderStyle BorderStyle() const { return borderStyle_; }

    void Show();
    void Close();
    bool Showing() const;

    // Matches a key against the main menu's accelerators and runs the item's
    // OnClick on a match; true when the key was taken.
    bool IsShortCut(std::uint16_t key, TShiftState shift);

    // The icon resource that the definition names; empty for none.
    const std::string& IconResource() const { return iconResource_; }

    // How far work that goes on behind the form while the user works (a large
    // file still being read) has come, from 0 to 1, for the form's status
    // lines to show; nullopt once none goes on.
    void ShowBackgroundProgress(std::optional<double> fraction);

    bool ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) override;
    void Loaded() override;

protected:
    // Builds the form and its components from the named definition resource.
    void ReadDefinition(const std::string& className, const std::string& resourceName,
                        const platform::PublishedTable& published);

private:
    platform::FormPeer* peer_;  // owned as the control's peer
    std::string caption_;
    int clientWidth_ = 0, clientHeight_ = 0;
    TMainMenu* menu_ = nullptr;
    TPosition position_ = TPosition::poDesigned;
    TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
    std::string iconResource_;
    bool visibleAtLoad_ = false;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);

    // Creates a form into ref; the first form created becomes the main form.
    template <class T>
    void CreateForm(T*& ref) {
        ref = new T(this);
        FormCreated(ref);
    }
    TForm* MainForm() const { return mainForm_; }

    // Runs the event loop until the main form closes.
    void Run();
    void Terminate();

    // The error report: drops EAbort, shows any other error in the error box.
    void HandleException(const std::exception& error);
    void ShowException(const std::exception& error);

    // Runs an event handler and reports whatever error leaves it. Every place
    // where the platform calls the program's code goes through here.
    void Dispatch(const std::function<void()>& handler);

private:
    void FormCreated(TForm* form);
    std::unique_ptr<platform::ApplicationPeer> peer_;
    std::string title_;
    TForm* mainForm_ = nullptr;
};

extern TApplication* Application;

namespace platform {

// The program's entry point calls this with its body: it creates the application
// object and shows the start-up report ("Application Error") for any error that
// escapes before or around the event loop, returning the process's exit code.
int RunProgram(const std::function<void()>& body);

// The start-up report itself: the "Application Error" box with the error's
// class, message and address and the program's file name, shown by the home.
void ShowStartupError(const char* className, const std::string& message, const void* address);

// Raises the event through the application's dispatch, if a handler is bound.
void RaiseEvent(const TNotifyEvent& event, TObject* sender);

}  // namespace platform
