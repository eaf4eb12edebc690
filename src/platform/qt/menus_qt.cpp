#include "platform/qt/accessible_names_qt.h"
#include "platform/qt/menu_impl_qt.h"
#include "platform/qt/native_qt.h"

namespace {

// A popup menu is named by its caption as read aloud: without the "&" that
// marks the mnemonic ("&&" stands for one "&").
QString AccessibleCaption(const std::string& caption) {
    QString text = qtplatform::ToQString(caption);
    QString spoken;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        spoken += text[i];
    }
    return spoken;
}

}  // namespace

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), impl_(std::make_unique<Impl>()) {
    qtplatform::InstallAccessibleNames();
    impl_->action = new QAction();
    // Only the class library's own items are told through the accessible
    // interface of accessible_names_qt.cpp, which knows their text's layout.
    qtplatform::SetCheckItem(*impl_->action, false);
    QObject::connect(impl_->action, &QAction::triggered, [this] {
        // Qt flips a checkable action by itself; the check mark is the item's own.
        Update();
        Click();
    });
}

TMenuItem::~TMenuItem() {
    delete impl_->submenu;
    delete impl_->action;
}

void TMenuItem::Update() {
    QAction* action = impl_->action;
    if (!action) return;
    // The tab puts the accelerator's text in the menu's shortcut column; no Qt
    // shortcut is registered, because the form matches accelerators itself.
    action->setText(qtplatform::ToQString(DisplayText()));
    action->setCheckable(checked_);
    action->setChecked(checked_);
    qtplatform::SetCheckItem(*action, IsCheckItem());
    action->setEnabled(enabled_);
    action->setVisible(visible_);
    if (impl_->submenu) impl_->submenu->setAccessibleName(AccessibleCaption(caption_));
}

void TMenuItem::Add(TMenuItem* item) {
    item->parent_ = this;
    items_.push_back(item);
    if (!impl_->submenu) {
        impl_->submenu = new QMenu();
        impl_->submenu->setTitle(impl_->action->text());
        impl_->submenu->setAccessibleName(AccessibleCaption(caption_));
        impl_->action->setMenu(impl_->submenu);
    }
    impl_->submenu->addAction(item->impl_->action);
}

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner), impl_(std::make_unique<Impl>()) {
    impl_->bar = new QMenuBar();
    impl_->bar->setAccessibleName(QStringLiteral("Menu bar"));
}

TMainMenu::~TMainMenu() {
    // A menu bar that a window has taken is the window's to delete.
    if (impl_->bar && !impl_->bar->parent()) delete impl_->bar;
}

void TMainMenu::Add(TMenuItem* item) {
    items_.push_back(item);
    if (!item->impl_->submenu) {
        item->impl_->submenu = new QMenu();
        item->impl_->submenu->setAccessibleName(AccessibleCaption(item->Caption()));
        item->impl_->action->setMenu(item->impl_->submenu);
    }
    impl_->bar->addAction(item->impl_->action);
}
