#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QIcon>
#include <QMenuBar>
#include <QPixmap>
#include <QResizeEvent>

#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"
#include "platform/interface/menus.h"
#include "platform/qt/accessible_names_qt.h"
#include "platform/qt/form_window_qt.h"
#include "platform/qt/control_peer_qt.h"
#include "platform/qt/menu_impl_qt.h"
#include "platform/qt/native_qt.h"
#include "platform/qt/realign_filter_qt.h"
#include "platform/qt/window_name_x11_qt.h"
#include "platform/interface/resources.h"

namespace qtplatform {

namespace {

// The window takes the icon's pictures of the sizes that title bars, task
// bars and switchers show, up to 64 pixels; the larger ones are for file
// managers and would only swell the window's icon property.
QIcon WindowIconFrom(std::string_view bytes) {
    constexpr int kLargestWindowIcon = 64;
    QByteArray data(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "ICO");
    QIcon icon;
    do {
        const QImage picture = reader.read();
        if (picture.isNull()) return QIcon();
        if (picture.width() <= kLargestWindowIcon) icon.addPixmap(QPixmap::fromImage(picture));
    } while (reader.jumpToNextImage());
    return icon;
}

// A form is a window with a menu bar and a client area that holds its controls.
class FormQt final : public WidgetPeer<platform::FormPeer> {
public:
    explicit FormQt(TForm& form) : WidgetPeer((InstallAccessibleNames(), new FormWindow(form))), form_(form) {
        window_ = static_cast<FormWindow*>(Widget());
        KeepWindowNameDeclared(*window_);
        client_ = new QWidget(window_);
        window_->setCentralWidget(client_);
        WatchForRealign(client_, form);
    }

    NativeWidget* ClientNative() const override { return FromQt(client_.data()); }

    void SetCaption(const std::string& caption) override { window_->setWindowTitle(ToQString(caption)); }

    void Loaded() override {
        QWidget* window = window_;
        window->setFont(ToQFont(form_.Font()));
        if (TMainMenu* menu = form_.Menu()) window_->setMenuBar(MenuBarOf(*menu));
        const std::string& iconResource = form_.IconResource();
        if (!iconResource.empty()) {
            const QIcon icon = WindowIconFrom(platform::FindResource(iconResource));
            if (icon.isNull()) throw EReadError("Icon " + iconResource + " is not a readable icon");
            window->setWindowIcon(icon);
            if (Application && Application->MainForm() == nullptr) QApplication::setWindowIcon(icon);
        }
        const int clientWidth = form_.ClientWidth(), clientHeight = form_.ClientHeight();
        if (clientWidth > 0 && clientHeight > 0) client_->resize(clientWidth, clientHeight);
        if (form_.BorderStyle() == TBorderStyle::bsSingle || form_.BorderStyle() == TBorderStyle::bsDialog)
            window_->SetFixedClientSize(QSize(clientWidth, clientHeight));
        else if (clientWidth > 0 && clientHeight > 0)
            window_->ResizeToClient(QSize(clientWidth, clientHeight));
        window_->move(form_.Left(), form_.Top());
        window_->SetCenterOnFirstShow(form_.Position() == TPosition::poScreenCenter);
        form_.Realign();
        // Focus follows the tab order: each control hands it to the next.
        QWidget* previous = nullptr;
        QWidget* first = nullptr;
        for (TControl* control : form_.TabOrderList()) {
            QWidget* widget = WidgetOf(*control);
            if (!widget || widget->focusPolicy() == Qt::NoFocus) continue;
            if (previous) QWidget::setTabOrder(previous, widget);
            else first = widget;
            previous = widget;
        }
        if (first) first->setFocus(Qt::OtherFocusReason);
    }

    void Show() override {
        window_->show();
        window_->raise();
        window_->activateWindow();
    }

    void Close() override { window_->close(); }

    bool Showing() const override { return window_->isVisible(); }

private:
    TForm& form_;
    FormWindow* window_;
    QPointer<QWidget> client_;
};

}  // namespace

std::unique_ptr<platform::FormPeer> CreateFormPeer(TForm& form) { return std::make_unique<FormQt>(form); }

}  // namespace qtplatform
