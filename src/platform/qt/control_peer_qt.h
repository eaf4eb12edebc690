#pragma once
// What every control's peer does to its one widget, and the factories of the
// Qt home's peers, which integration_qt.cpp calls.
#include <QPointer>
#include <QWidget>

#include <memory>

#include "platform/contract/integration.h"
#include "platform/interface/align.h"
#include "platform/qt/native_qt.h"

namespace qtplatform {

// Qt deletes child widgets with their parent: a peer whose widget is already
// gone has nothing left to do, and nothing to free.
template <class Interface>
class WidgetPeer : public Interface {
public:
    explicit WidgetPeer(QWidget* widget) : widget_(widget) {}
    ~WidgetPeer() override { delete widget_.data(); }
    WidgetPeer(const WidgetPeer&) = delete;
    WidgetPeer& operator=(const WidgetPeer&) = delete;

    NativeWidget* Native() const override { return FromQt(widget_.data()); }
    NativeWidget* ClientNative() const override { return FromQt(widget_.data()); }
    void PlaceIn(NativeWidget* parentClient) override {
        if (widget_) widget_->setParent(ToQt(parentClient));
    }
    void SetBounds(const TRect& bounds) override {
        if (widget_) widget_->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    }
    void SetVisible(bool visible) override {
        if (widget_) widget_->setVisible(visible);
    }
    void SetFont(const TFont& font) override {
        if (widget_) widget_->setFont(ToQFont(font));
    }
    bool Focused() const override { return widget_ && widget_->hasFocus(); }
    void SetFocus() override {
        if (widget_) widget_->setFocus(Qt::OtherFocusReason);
    }
    TRect ClientRect() const override {
        const QWidget* client = ToQt(this->ClientNative());
        return {0, 0, client->width(), client->height()};
    }

protected:
    QWidget* Widget() const { return widget_.data(); }

private:
    QPointer<QWidget> widget_;
};

std::unique_ptr<platform::ApplicationPeer> CreateApplicationPeer(TApplication& application);
std::unique_ptr<platform::FormPeer> CreateFormPeer(TForm& form);
std::unique_ptr<platform::MainMenuPeer> CreateMainMenuPeer(TMainMenu& menu);
std::unique_ptr<platform::MenuItemPeer> CreateMenuItemPeer(TMenuItem& item);
std::unique_ptr<platform::LabelPeer> CreateLabelPeer(TLabel& label);
std::unique_ptr<platform::PanelPeer> CreatePanelPeer(TPanel& panel);
std::unique_ptr<platform::StatusBarPeer> CreateStatusBarPeer(TStatusBar& bar);
std::unique_ptr<platform::RichEditPeer> CreateRichEditPeer(TRichEdit& edit);
std::unique_ptr<platform::RowListPeer> CreateFileListPeer(TFileListBox& list);
std::unique_ptr<platform::RowListPeer> CreateDirectoryListPeer(TDirectoryListBox& list);
std::unique_ptr<platform::ChoiceBoxPeer> CreateDriveBoxPeer(TDriveComboBox& box);
std::unique_ptr<platform::ChoiceBoxPeer> CreateFilterBoxPeer(TFilterComboBox& box);
std::unique_ptr<platform::FileDialogPeer> CreateFileDialogPeer(TOpenDialog& dialog);
std::unique_ptr<platform::FontDialogPeer> CreateFontDialogPeer(TFontDialog& dialog);
int ShowMessageDialog(const std::string& message, TMsgDlgType type, std::uint32_t buttons);
void ShowStartupBox(const std::string& caption, const std::string& text);
std::string ProgramFileName();

}  // namespace qtplatform
