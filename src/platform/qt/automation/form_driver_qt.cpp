// Form driving on Qt: events go through QTest to the real widgets, and what is
// read comes from the widgets, so a test sees what a user would see.
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QMimeData>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <optional>

#include "platform/automation/form_driver.h"
#include "platform/interface/forms.h"
#include "platform/qt/automation/keys_qt.h"
#include "platform/qt/native_qt.h"

namespace platform::automation {
namespace {

// The cast is unchecked: it relies on a form's widget being a QMainWindow, which the menu bar and
// central widget calls below need.
QMainWindow* WindowOf(const TForm& form) { return static_cast<QMainWindow*>(qtplatform::WidgetOf(form)); }
TRect ToRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }
// Qt shows what follows a tab in an action's text as its shortcut, so "Open\tCtrl+O" is compared
// as "Open".
QString Caption(const QString& text) { return text.section('\t', 0, 0); }

QAbstractItemView* ItemViewOf(TControl& control) {
    return qobject_cast<QAbstractItemView*>(qtplatform::WidgetOf(control));
}

// Mouse events of an item view arrive at its viewport.
QWidget* MouseTarget(TControl& control) {
    QWidget* widget = qtplatform::WidgetOf(control);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area->viewport();
    return widget;
}

// The point to click for a row, in viewport coordinates, or nothing when the control is no item
// view or the row is outside 0 to rowCount - 1. It does not scroll, so the row must already be in
// view for a click to land on it.
std::optional<QPoint> RowCentre(TControl& list, int row) {
    QAbstractItemView* view = ItemViewOf(list);
    if (!view || row < 0 || row >= view->model()->rowCount()) return std::nullopt;
    return view->visualRect(view->model()->index(row, 0)).center();
}

MenuEntry EntryOf(const QAction& action) {
    MenuEntry entry;
    entry.Text = action.text().toStdString();
    entry.Enabled = action.isEnabled();
    entry.Visible = action.isVisible();
    entry.Checked = action.isChecked();
    entry.Separator = action.isSeparator();
    entry.OwnShortCut = !action.shortcut().isEmpty();
    // Submenus are read recursively, so the entry holds the whole tree below the action; a plain
    // item keeps Items empty.
    if (QMenu* menu = action.menu())
        for (QAction* item : menu->actions()) entry.Items.push_back(EntryOf(*item));
    return entry;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    // qWaitFor keeps processing events while it polls, so timers and repaints the condition
    // depends on can still run.
    return QTest::qWaitFor(condition, timeoutMs);
}

void PressKey(TControl& control, TShortCut key) {
    const qtautomation::QtKey qt = qtautomation::ToQtKey(key);
    QTest::keyClick(qtplatform::WidgetOf(control), qt.key, qt.modifiers);
}

void TypeText(TControl& control, const std::string& text) {
    QTest::keyClicks(qtplatform::WidgetOf(control), QString::fromStdString(text));
}

void PressKeyInFocus(TForm& form, TShortCut key) {
    QWidget* target = QApplication::focusWidget();
    // When the focus is nowhere or in another window, the key goes to the form's own window, not
    // to a different form.
    if (!target || target->window() != WindowOf(form)) target = WindowOf(form);
    const qtautomation::QtKey qt = qtautomation::ToQtKey(key);
    QTest::keyClick(target, qt.key, qt.modifiers);
}

// Delivers the whole text as one input method commit, the way composed characters arrive, with no
// key events; TypeText sends a key click per character instead.
void CommitText(TControl& control, const std::string& text) {
    QInputMethodEvent compose;
    compose.setCommitString(QString::fromStdString(text));
    QApplication::sendEvent(qtplatform::WidgetOf(control), &compose);
}

void ClickAt(TControl& control, int x, int y) { QTest::mouseClick(MouseTarget(control), Qt::LeftButton, {}, QPoint(x, y)); }

void DoubleClickAt(TControl& control, int x, int y) {
    QTest::mouseDClick(MouseTarget(control), Qt::LeftButton, {}, QPoint(x, y));
}

bool ClickRow(TControl& list, int row) {
    const auto centre = RowCentre(list, row);
    if (centre) QTest::mouseClick(MouseTarget(list), Qt::LeftButton, {}, *centre);
    return centre.has_value();
}

bool DoubleClickRow(TControl& list, int row) {
    const auto centre = RowCentre(list, row);
    if (centre) QTest::mouseDClick(MouseTarget(list), Qt::LeftButton, {}, *centre);
    return centre.has_value();
}

TControl* FocusedControl(TForm& form) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused) return nullptr;
    // The innermost control whose widget holds the focus, so that a list's
    // viewport counts as the list.
    TControl* found = nullptr;
    for (int i = 0; i < form.ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(form.Components(i));
        QWidget* widget = control ? qtplatform::WidgetOf(*control) : nullptr;
        if (!widget || (widget != focused && !widget->isAncestorOf(focused))) continue;
        // A match replaces the one found only when it lies inside it, so the order of the
        // components does not matter: with a panel holding a focused edit, the edit wins whichever
        // comes first.
        if (!found || qtplatform::WidgetOf(*found)->isAncestorOf(widget)) found = control;
    }
    return found;
}

std::vector<MenuEntry> MenuBarEntries(TForm& form) {
    std::vector<MenuEntry> entries;
    for (QAction* menu : WindowOf(form)->menuBar()->actions()) entries.push_back(EntryOf(*menu));
    return entries;
}

// Walks one menu level per caption, such as {"&File", "&Open"}, and triggers the last item. A
// caption has to match the action's text up to its tab, ampersand included. False comes back with
// nothing triggered for an empty path, an unknown caption, a disabled item or one that opens a
// submenu.
bool ChooseMenuItem(TForm& form, const std::vector<std::string>& captions) {
    QList<QAction*> level = WindowOf(form)->menuBar()->actions();
    QAction* chosen = nullptr;
    for (const std::string& caption : captions) {
        // Cleared at each level, so that a caption that is not found cannot leave the parent menu
        // standing as the choice.
        chosen = nullptr;
        for (QAction* action : level)
            if (Caption(action->text()) == QString::fromStdString(caption)) chosen = action;
        if (!chosen) return false;
        level = chosen->menu() ? chosen->menu()->actions() : QList<QAction*>();
    }
    if (!chosen || chosen->menu() || !chosen->isEnabled()) return false;
    chosen->trigger();
    return true;
}

std::string ShownText(const TControl& control) {
    QWidget* widget = qtplatform::WidgetOf(control);
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
    if (auto* box = qobject_cast<QComboBox*>(widget)) return box->currentText().toStdString();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
    // Last resort for a widget of another type: the text of a label found inside it, or an empty
    // string without one.
    if (auto* label = widget->findChild<QLabel*>()) return label->text().toStdString();
    return {};
}

StatusLineParts ShownStatusLineParts(const TControl& statusLine) {
    QWidget* widget = qtplatform::WidgetOf(statusLine);
    StatusLineParts parts;
    if (auto* label = widget->findChild<QLabel*>()) parts.TextBounds = ToRect(label->geometry());
    if (auto* bar = widget->findChild<QProgressBar*>(); bar && bar->isVisible()) {
        parts.Progress = double(bar->value() - bar->minimum()) / double(bar->maximum() - bar->minimum());
        parts.ProgressBounds = ToRect(bar->geometry());
    }
    return parts;
}

std::vector<std::string> ShownEntries(const TControl& control) {
    std::vector<std::string> entries;
    QWidget* widget = qtplatform::WidgetOf(control);
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < box->count(); ++i) entries.push_back(box->itemText(i).toStdString());
    } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        // Reads column 0 of the top-level rows through the model, so rows scrolled out of view
        // count too.
        for (int row = 0; row < view->model()->rowCount(); ++row)
            entries.push_back(view->model()->index(row, 0).data().toString().toStdString());
    }
    return entries;
}

TRect ShownBounds(const TControl& control) { return ToRect(qtplatform::WidgetOf(control)->geometry()); }

std::string ShownHint(const TControl& control) { return qtplatform::WidgetOf(control)->toolTip().toStdString(); }

TFont ShownFont(const TControl& control) {
    QWidget* widget = qtplatform::WidgetOf(control);
    const QFont font = widget->font();
    TFont shown;
    shown.Name = font.family().toStdString();
    // The height is stored negated, in pixels. pixelSize is -1 for a font set in points, which is
    // then converted at 96 dots per inch: 10 points give 10 * 96 / 72 = 13.3, so -13.
    shown.Height = font.pixelSize() > 0 ? -font.pixelSize() : -qRound(font.pointSizeF() * 96 / 72);
    shown.Style = 0;
    if (font.bold()) shown.Style |= std::uint8_t(TFontStyle::fsBold);
    if (font.italic()) shown.Style |= std::uint8_t(TFontStyle::fsItalic);
    if (font.underline()) shown.Style |= std::uint8_t(TFontStyle::fsUnderline);
    if (font.strikeOut()) shown.Style |= std::uint8_t(TFontStyle::fsStrikeOut);
    // Text boxes and editors paint with the text role, everything else with the window text.
    const bool textBox = qobject_cast<QAbstractScrollArea*>(widget) || qobject_cast<QLineEdit*>(widget);
    shown.Color = qtplatform::FromQColor(widget->palette().color(textBox ? QPalette::Text : QPalette::WindowText));
    return shown;
}

int TextWidth(const TControl& control, const std::string& text) {
    return qtplatform::WidgetOf(control)->fontMetrics().horizontalAdvance(QString::fromStdString(text));
}

int SidewaysScrollRange(const TControl& control) {
    auto* area = qobject_cast<QAbstractScrollArea*>(qtplatform::WidgetOf(control));
    // The scroll bar's maximum tells how far the content can be scrolled sideways; a control that
    // is no scroll area reports 0.
    return area ? area->horizontalScrollBar()->maximum() : 0;
}

std::string ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }
void SetClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); }

void SetClipboardPicture() {
    // The clipboard takes ownership of the mime data, so it is not deleted here. It holds an image
    // and no text, which leaves ClipboardText with an empty string.
    auto* picture = new QMimeData;
    picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(picture);
}

std::string ShownCaption(const TForm& form) { return WindowOf(form)->windowTitle().toStdString(); }
bool IsShown(const TForm& form) { return WindowOf(form)->isVisible(); }
bool IsActive(const TForm& form) { return QApplication::activeWindow() == WindowOf(form); }
void Activate(TForm& form) { WindowOf(form)->activateWindow(); }
// Relative to the window, while FrameBounds is in screen coordinates and includes the window
// frame.
TRect ClientBounds(const TForm& form) { return ToRect(WindowOf(form)->centralWidget()->geometry()); }
TRect FrameBounds(const TForm& form) { return ToRect(WindowOf(form)->frameGeometry()); }

TRect ScreenBounds(const TForm& form) {
    QScreen* screen = WindowOf(form)->screen();
    return screen ? ToRect(screen->geometry()) : TRect{};
}

std::vector<TRect> IconSizes(const TForm& form) {
    std::vector<TRect> sizes;
    for (const QSize& size : WindowOf(form)->windowIcon().availableSizes()) sizes.push_back({0, 0, size.width(), size.height()});
    return sizes;
}

void SetWindowState(TForm& form, WindowState state) {
    if (state == WindowState::Maximized) WindowOf(form)->showMaximized();
    else WindowOf(form)->showNormal();
}

WindowState ShownWindowState(const TForm& form) {
    return WindowOf(form)->isMaximized() ? WindowState::Maximized : WindowState::Normal;
}

void RequestClientSize(TForm& form, int width, int height) {
    QMainWindow* window = WindowOf(form);
    // What the window spends around its central widget, such as the menu bar, is added back, since
    // resize sets the size of the whole window. A 640 by 480 window with a 640 by 450 centre adds
    // 30 in height, so asking for 300 by 200 resizes to 300 by 230.
    const QSize frame = window->size() - window->centralWidget()->size();
    window->resize(QSize(width, height) + frame);
}

}  // namespace platform::automation
