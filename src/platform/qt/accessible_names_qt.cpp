#include "platform/qt/accessible_names_qt.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QWindow>

namespace qtplatform {

namespace {

constexpr char kCheckItemProperty[] = "kelvraCheckItem";
constexpr char kNamedListProperty[] = "kelvraNamedList";

// The menu or menu bar that shows the action.
QWidget* OwnerOf(const QAction* action) {
    for (QObject* object : action->associatedObjects())
        if (qobject_cast<QMenu*>(object) || qobject_cast<QMenuBar*>(object)) return static_cast<QWidget*>(object);
    return nullptr;
}

// The caption as read aloud: before the tab that leads the accelerator's
// text, without the "&" that marks the mnemonic ("&&" stands for one "&").
QString SpokenCaption(const QString& text) {
    const QString caption = text.section(u'\t', 0, 0);
    QString spoken;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        spoken += caption[i];
    }
    return spoken;
}

QChar Mnemonic(const QString& text) {
    const QString caption = text.section(u'\t', 0, 0);
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] != u'&') return caption[i + 1].toUpper();
        ++i;
    }
    return {};
}

class MenuItemAccessible : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit MenuItemAccessible(QAction* action) : QAccessibleObject(action) {}

    QAction* Action() const { return static_cast<QAction*>(object()); }

    bool isValid() const override { return QAccessibleObject::isValid() && OwnerOf(Action()); }
    QWindow* window() const override {
        QWidget* owner = OwnerOf(Action());
        return owner ? owner->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        QWidget* owner = OwnerOf(Action());
        return owner ? QAccessible::queryAccessibleInterface(owner) : nullptr;
    }
    int childCount() const override { return Action()->menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && Action()->menu() ? QAccessible::queryAccessibleInterface(Action()->menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && Action()->menu() && child->object() == Action()->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override {
        return Action()->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QString text(QAccessible::Text kind) const override {
        const QString shown = Action()->text();
        switch (kind) {
        case QAccessible::Name: return SpokenCaption(shown);
        case QAccessible::Accelerator: return Accelerator();
        default: return {};
        }
    }

    QRect rect() const override {
        QWidget* owner = OwnerOf(Action());
        QRect area;
        if (auto* bar = qobject_cast<QMenuBar*>(owner)) area = bar->actionGeometry(Action());
        else if (auto* menu = qobject_cast<QMenu*>(owner)) area = menu->actionGeometry(Action());
        return owner && area.isValid() ? QRect(owner->mapToGlobal(area.topLeft()), area.size()) : QRect();
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        QAction* action = Action();
        QWidget* owner = OwnerOf(action);
        if (!owner || !owner->isVisible()) state.invisible = true;
        if (auto* menu = qobject_cast<QMenu*>(owner); menu && menu->activeAction() == action) state.focused = true;
        if (auto* bar = qobject_cast<QMenuBar*>(owner); bar && bar->activeAction() == action) state.focused = true;
        if (owner && owner->style()->styleHint(QStyle::SH_Menu_MouseTracking)) state.hotTracked = true;
        if (action->isSeparator() || !action->isEnabled()) state.disabled = true;
        state.checkable = action->isCheckable() || action->property(kCheckItemProperty).toBool();
        state.checked = action->isChecked();
        state.focusable = !action->isSeparator();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        if (Action()->isSeparator() || !Action()->isEnabled()) return {};
        return {Action()->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        QAction* action = Action();
        if (!action->isEnabled()) return;
        if (name == pressAction()) {
            action->trigger();
        } else if (name == showMenuAction()) {
            if (auto* bar = qobject_cast<QMenuBar*>(OwnerOf(action))) bar->setActiveAction(action);
            else if (auto* menu = qobject_cast<QMenu*>(OwnerOf(action))) menu->setActiveAction(action);
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        const QString accelerator = Accelerator();
        if (accelerator.isEmpty() || !actionNames().contains(name)) return {};
        return {accelerator};
    }

private:
    // The item's accelerator as the menu shows it, or else the mnemonic with Alt.
    QString Accelerator() const {
        const QString shown = Action()->text();
        const QString accelerator = shown.section(u'\t', 1);
        if (!accelerator.isEmpty()) return accelerator;
        const QChar mnemonic = Mnemonic(shown);
        return mnemonic.isNull() ? QString() : QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + mnemonic;
    }
};

// A drop-down list told as a combo box named by what it is for, its entry as
// its value, and its list of entries as its one child.
class DropDownListAccessible : public QAccessibleWidget {
public:
    explicit DropDownListAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name: return Box()->accessibleName();
        case QAccessible::Value: return Box()->currentText();
        case QAccessible::Description: return Box()->accessibleDescription();
        default: return QAccessibleWidget::text(kind);
        }
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(Box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == Box()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = Box()->view()->isVisible();
        return state;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) Box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// A widget that hands its focus to another (a scroll area's viewport, a
// field's box around its text box) has the focus as Qt counts it whenever the
// other has, and so Qt would tell two objects focused at once. Only the one
// that takes the keys says so.
class FocusProxiedAccessible : public QAccessibleWidget {
public:
    explicit FocusProxiedAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = QApplication::focusWidget() == widget();
        return state;
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (auto* widget = qobject_cast<QWidget*>(object); widget && className == QLatin1String(widget->metaObject()->className())) {
        // Only plain containers; a control with a proxy keeps Qt's own interface.
        const bool container = widget->metaObject() == &QWidget::staticMetaObject ||
                               widget->metaObject()->superClass() == &QWidget::staticMetaObject;
        if (container && !widget->isWindow() && widget->focusProxy()) return new FocusProxiedAccessible(widget);
    }
    if (className == QLatin1String("QAction")) {
        auto* action = qobject_cast<QAction*>(object);
        if (action && !action->property(kCheckItemProperty).isNull()) return new MenuItemAccessible(action);
    } else if (className == QLatin1String("QComboBox")) {
        auto* box = qobject_cast<QComboBox*>(object);
        if (box && box->property(kNamedListProperty).toBool()) return new DropDownListAccessible(box);
    }
    return nullptr;
}

void InstallFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

}  // namespace

void SetCheckItem(QAction& action, bool checkItem) { action.setProperty(kCheckItemProperty, checkItem); }

void InstallAccessibleNames() { InstallFactory(); }

void NameDropDownList(QComboBox& box, const QString& purpose) {
    InstallFactory();
    box.setProperty(kNamedListProperty, true);
    box.setAccessibleName(purpose);
}

}  // namespace qtplatform
