#include <QAction>
#include <QMenu>
#include <QPointer>

#include "platform/qt/accessible_names_qt.h"
#include "platform/qt/control_peer_qt.h"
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

namespace qtplatform {

namespace {

class MenuItemQt final : public platform::MenuItemPeer {
public:
    explicit MenuItemQt(TMenuItem& item) : item_(item), action_((InstallAccessibleNames(), new QAction())) {
        // Only the class library's own items are told through the accessible
        // interface of accessible_names_qt.cpp, which knows their text's layout.
        SetCheckItem(*action_, false);
        QObject::connect(action_, &QAction::triggered, [this] {
            // Qt flips a checkable action by itself; the check mark is the item's own.
            Update();
            item_.Click();
        });
    }
    ~MenuItemQt() override {
        delete submenu_;
        delete action_;
    }
    MenuItemQt(const MenuItemQt&) = delete;
    MenuItemQt& operator=(const MenuItemQt&) = delete;

    void Update() override {
        QAction* action = action_;
        if (!action) return;
        // The tab puts the accelerator's text in the menu's shortcut column; no Qt
        // shortcut is registered, because the form matches accelerators itself.
        action->setText(ToQString(item_.DisplayText()));
        action->setCheckable(item_.Checked());
        action->setChecked(item_.Checked());
        SetCheckItem(*action, item_.IsCheckItem());
        action->setEnabled(item_.Enabled());
        action->setVisible(item_.Visible());
        if (submenu_) submenu_->setAccessibleName(AccessibleCaption(item_.Caption()));
    }

    void Add(platform::MenuItemPeer& child) override {
        if (!submenu_) {
            submenu_ = new QMenu();
            submenu_->setTitle(action_->text());
            submenu_->setAccessibleName(AccessibleCaption(item_.Caption()));
            action_->setMenu(submenu_);
        }
        submenu_->addAction(static_cast<MenuItemQt&>(child).action_);
    }

    // An item of the menu bar drops its submenu down.
    QAction* BarAction() {
        if (!submenu_) {
            submenu_ = new QMenu();
            submenu_->setAccessibleName(AccessibleCaption(item_.Caption()));
            action_->setMenu(submenu_);
        }
        return action_;
    }

private:
    TMenuItem& item_;
    QPointer<QAction> action_;
    QPointer<QMenu> submenu_;
};

class MainMenuQt final : public platform::MainMenuPeer {
public:
    MainMenuQt() : bar_(new QMenuBar()) { bar_->setAccessibleName(QStringLiteral("Menu bar")); }
    ~MainMenuQt() override {
        // A menu bar that a window has taken is the window's to delete.
        if (bar_ && !bar_->parent()) delete bar_;
    }
    MainMenuQt(const MainMenuQt&) = delete;
    MainMenuQt& operator=(const MainMenuQt&) = delete;

    void Add(platform::MenuItemPeer& item) override { bar_->addAction(static_cast<MenuItemQt&>(item).BarAction()); }

    QMenuBar* Bar() const { return bar_; }

private:
    QPointer<QMenuBar> bar_;
};

}  // namespace

QMenuBar* MenuBarOf(const TMainMenu& menu) { return static_cast<MainMenuQt&>(menu.Peer()).Bar(); }

std::unique_ptr<platform::MenuItemPeer> CreateMenuItemPeer(TMenuItem& item) {
    return std::make_unique<MenuItemQt>(item);
}

std::unique_ptr<platform::MainMenuPeer> CreateMainMenuPeer(TMainMenu&) { return std::make_unique<MainMenuQt>(); }

}  // namespace qtplatform
