#include <QApplication>
#include <QIcon>
#include <QMenuBar>
#include <QPixmap>
#include <QResizeEvent>

#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"
#include "platform/interface/menus.h"
#include "platform/qt/accessible_names_qt.h"
#include "platform/qt/form_window_qt.h"
#include "platform/qt/menu_impl_qt.h"
#include "platform/qt/native_qt.h"
#include "platform/qt/realign_filter_qt.h"
#include "platform/qt/window_name_x11_qt.h"
#include "platform/interface/resources.h"

struct TForm::Impl {
    qtplatform::FormWindow* window = nullptr;
    QWidget* client = nullptr;
};

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner), impl_(std::make_unique<Impl>()) {
    qtplatform::InstallAccessibleNames();
    impl_->window = new qtplatform::FormWindow(*this);
    impl_->client = new QWidget(impl_->window);
    impl_->window->setCentralWidget(impl_->client);
    qtplatform::WatchForRealign(impl_->client, *this);
    qtplatform::KeepWindowNameDeclared(*impl_->window);
    AttachNative(qtplatform::FromQt(impl_->window));
}

TForm::~TForm() = default;

NativeWidget* TForm::ClientNative() const { return qtplatform::FromQt(impl_->client); }

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    impl_->window->setWindowTitle(qtplatform::ToQString(caption));
}

void TForm::Loaded() {
    QWidget* window = impl_->window;
    window->setFont(qtplatform::ToQFont(Font()));
    if (menu_) impl_->window->setMenuBar(menu_->Native().bar);
    if (!iconResource_.empty()) {
        std::string_view bytes = platform::FindResource(iconResource_);
        QPixmap pixmap;
        if (!pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), uint(bytes.size()), "ICO"))
            throw EReadError("Icon " + iconResource_ + " is not a readable icon");
        QIcon icon(pixmap);
        window->setWindowIcon(icon);
        if (Application && Application->MainForm() == nullptr) QApplication::setWindowIcon(icon);
    }
    if (clientWidth_ > 0 && clientHeight_ > 0)
        impl_->client->resize(clientWidth_, clientHeight_);
    if (borderStyle_ == TBorderStyle::bsSingle || borderStyle_ == TBorderStyle::bsDialog)
        impl_->window->SetFixedClientSize(QSize(clientWidth_, clientHeight_));
    else if (clientWidth_ > 0 && clientHeight_ > 0)
        impl_->window->ResizeToClient(QSize(clientWidth_, clientHeight_));
    impl_->window->move(Left(), Top());
    impl_->window->SetCenterOnFirstShow(position_ == TPosition::poScreenCenter);
    Realign();

    // Focus follows the tab order: each control hands it to the next.
    QWidget* previous = nullptr;
    QWidget* first = nullptr;
    for (TControl* control : TabOrderList()) {
        QWidget* widget = qtplatform::WidgetOf(*control);
        if (!widget || widget->focusPolicy() == Qt::NoFocus) continue;
        if (previous) QWidget::setTabOrder(previous, widget);
        else first = widget;
        previous = widget;
    }
    if (first) first->setFocus(Qt::OtherFocusReason);
    if (visibleAtLoad_) Show();
}

void TForm::Show() {
    impl_->window->show();
    impl_->window->raise();
    impl_->window->activateWindow();
}

void TForm::Close() { impl_->window->close(); }

bool TForm::Showing() const { return impl_->window->isVisible(); }
