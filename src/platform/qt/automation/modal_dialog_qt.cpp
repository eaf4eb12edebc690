// The automation seam on Qt: each dialog that ExecModal runs is seen through
// a ModalDialog that reads and works the live widgets as a user would.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/automation/automation.h"
#include "platform/qt/automation/keys_qt.h"
#include "platform/qt/font_dialog_window_qt.h"
#include "platform/qt/form_window_qt.h"
#include "platform/qt/modal_qt.h"
#include "platform/qt/native_qt.h"

namespace platform::automation {
namespace {

// Drops every ampersand, so "&OK" and "OK" compare equal.
QString WithoutMnemonic(QString text) { return text.remove('&'); }

// Reads and works one running dialog, looking its fields up by object name at each call, so no
// widget is remembered that the dialog might replace. It borrows the dialog by reference and must
// not outlive it.
class QtModalDialog final : public ModalDialog {
public:
    QtModalDialog(QDialog& dialog, ModalKind kind) : dialog_(dialog), kind_(kind) {}

    ModalKind Kind() const override { return kind_; }
    std::string Caption() const override { return dialog_.windowTitle().toStdString(); }
    std::string Text() const override {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog_)) return box->text().toStdString();
        return {};
    }
    BoxIcon Icon() const override {
        auto* box = qobject_cast<QMessageBox*>(&dialog_);
        switch (box ? box->icon() : QMessageBox::NoIcon) {
        case QMessageBox::Information: return BoxIcon::Information;
        case QMessageBox::Warning: return BoxIcon::Warning;
        case QMessageBox::Critical: return BoxIcon::Error;
        case QMessageBox::Question: return BoxIcon::Question;
        default: return BoxIcon::None;
        }
    }
    std::vector<std::string> Buttons() const override {
        std::vector<std::string> captions;
        for (QAbstractButton* button : ShownButtons()) captions.push_back(button->text().toStdString());
        return captions;
    }
    std::string DefaultButton() const override {
        // A message box is asked directly and the search ends there, even when it has no default
        // button.
        if (auto* box = qobject_cast<QMessageBox*>(&dialog_))
            return box->defaultButton() ? box->defaultButton()->text().toStdString() : std::string();
        // A file dialog's accept button is the default while its name box has the focus.
        if (auto* buttons = dialog_.findChild<QDialogButtonBox*>("buttonBox"))
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) return button->text().toStdString();
        // Without an accept button in a box named "buttonBox", the first visible push button
        // flagged as default counts.
        for (QPushButton* button : dialog_.findChildren<QPushButton*>())
            if (button->isDefault() && button->isVisible()) return button->text().toStdString();
        return {};
    }
    bool ButtonEnabled(const std::string& caption) const override {
        QAbstractButton* button = FindButton(caption);
        return button && button->isEnabled();
    }
    bool IsOpen() const override { return dialog_.isVisible(); }
    bool IsModal() const override { return QApplication::activeModalWidget() == &dialog_; }
    // The form the dialog was opened over, or null when its parent is no form window, as for a box
    // shown without a parent.
    TForm* OwnerForm() const override {
        auto* window = qobject_cast<qtplatform::FormWindow*>(dialog_.parentWidget());
        return window ? &window->Form() : nullptr;
    }
    bool ConfirmsOverwrite() const override {
        auto* files = qobject_cast<QFileDialog*>(&dialog_);
        return files && !files->testOption(QFileDialog::DontConfirmOverwrite);
    }

    std::string FieldText(const std::string& field) const override {
        if (auto* files = qobject_cast<QFileDialog*>(&dialog_)) {
            if (field == "fileType") return files->selectedNameFilter().toStdString();
            if (field == "selection") return files->selectedFiles().value(0).toStdString();
        }
        // A list field is tried before a plain edit, because EditNamed would also find it and
        // return the edit inside it.
        if (auto* list = ListFieldNamed(field)) return list->Text().toStdString();
        if (auto* edit = EditNamed(field)) return edit->text().toStdString();
        // With no entry chosen a combo box has index -1 and reads as empty, whatever its edit
        // shows.
        if (auto* box = dialog_.findChild<QComboBox*>(QString::fromStdString(field)))
            return box->currentIndex() < 0 ? std::string() : box->currentText().toStdString();
        return {};
    }
    std::vector<std::string> FieldEntries(const std::string& field) const override {
        std::vector<std::string> entries;
        if (auto* files = qobject_cast<QFileDialog*>(&dialog_); files && field == "fileType") {
            for (const QString& filter : files->nameFilters()) entries.push_back(filter.toStdString());
        } else if (auto* list = ListFieldNamed(field)) {
            for (int i = 0; i < list->List()->count(); ++i) entries.push_back(list->List()->item(i)->text().toStdString());
        } else if (auto* box = dialog_.findChild<QComboBox*>(QString::fromStdString(field))) {
            for (int i = 0; i < box->count(); ++i) entries.push_back(box->itemText(i).toStdString());
        }
        return entries;
    }
    bool FieldChecked(const std::string& field) const override {
        auto* box = dialog_.findChild<QCheckBox*>(QString::fromStdString(field));
        return box && box->isChecked();
    }
    // Climbs from the focused widget to the first one with a name, since the focus may sit on an
    // unnamed inner part of a field. Empty when the focus is in another window or nothing below
    // the dialog has a name.
    std::string FocusedField() const override {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || focused->window() != &dialog_) return {};
        // A field's text box is named by its field.
        for (QWidget* widget = focused; widget && widget != &dialog_; widget = widget->parentWidget())
            if (!widget->objectName().isEmpty()) return FieldName(widget->objectName()).toStdString();
        return {};
    }

    // False means no visible button has the caption. A click on a disabled button still returns
    // true, so ButtonEnabled is the way to tell whether it could act.
    bool PressButton(const std::string& caption) override {
        QAbstractButton* button = FindButton(caption);
        if (!button) return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
    bool SetFieldText(const std::string& field, const std::string& text) override {
        const QString value = QString::fromStdString(text);
        if (auto* box = dialog_.findChild<QComboBox*>(QString::fromStdString(field))) {
            const int index = box->findText(value);
            // A combo box takes only a text it already lists; an unknown one is refused and leaves
            // the choice as it was.
            if (index < 0) return false;
            box->setCurrentIndex(index);
            return true;
        }
        QLineEdit* edit = EditNamed(field);
        if (!edit) return false;
        edit->setFocus();
        // setText replaces the whole text at once and emits textChanged but not textEdited, so
        // code listening for edits by hand does not run; TypeText sends key clicks instead.
        edit->setText(value);
        return true;
    }
    bool PickEntry(const std::string& field, const std::string& entry) override {
        const QString value = QString::fromStdString(entry);
        if (auto* files = qobject_cast<QFileDialog*>(&dialog_); files && field == "fileType") {
            if (!files->nameFilters().contains(value)) return false;
            files->selectNameFilter(value);
            return true;
        }
        if (auto* list = ListFieldNamed(field)) {
            QListWidget* view = list->List();
            const auto found = view->findItems(value, Qt::MatchExactly);
            if (found.isEmpty()) return false;
            // Only a row inside the viewport can be clicked, so the item is scrolled into view
            // before its rectangle is taken.
            view->scrollToItem(found.first());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(found.first()).center());
            return true;
        }
        // Without a list field the entry goes the way of SetFieldText, which selects it in a combo
        // box or writes it into a line edit.
        return SetFieldText(field, entry);
    }
    bool ToggleField(const std::string& field) override {
        auto* box = dialog_.findChild<QCheckBox*>(QString::fromStdString(field));
        if (!box) return false;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));  // on the box itself
        return true;
    }
    bool FocusField(const std::string& field) override {
        QWidget* target = EditNamed(field);
        if (!target) target = dialog_.findChild<QWidget*>(QString::fromStdString(field));
        if (!target) return false;
        // With the Tab reason a line edit selects its text, as when a user tabs into it, so text
        // typed next replaces it.
        target->setFocus(Qt::TabFocusReason);
        return true;
    }
    void PressKey(TShortCut key) override {
        const qtautomation::QtKey qt = qtautomation::ToQtKey(key);
        QTest::keyClick(Target(), qt.key, qt.modifiers);
    }
    void TypeText(const std::string& text) override { QTest::keyClicks(Target(), QString::fromStdString(text)); }
    void Cancel() override { dialog_.reject(); }

private:
    // The font dialog names its list fields; a file dialog's name box is Qt's own.
    static QString WidgetName(const std::string& field) {
        // "fileNameEdit" is the object name of the name box in Qt's own file dialog; FieldName
        // maps it back.
        return field == "fileName" ? QString("fileNameEdit") : QString::fromStdString(field);
    }
    static QString FieldName(const QString& widgetName) {
        return widgetName == "fileNameEdit" ? QString("fileName") : widgetName;
    }
    qtplatform::ListField* ListFieldNamed(const std::string& field) const {
        return dialog_.findChild<qtplatform::ListField*>(WidgetName(field));
    }
    QLineEdit* EditNamed(const std::string& field) const {
        if (auto* list = ListFieldNamed(field)) return list->Edit();
        return dialog_.findChild<QLineEdit*>(WidgetName(field));
    }
    // Hidden push buttons are left out, so FindButton cannot return one that a user would not see.
    std::vector<QAbstractButton*> ShownButtons() const {
        std::vector<QAbstractButton*> shown;
        for (QPushButton* button : dialog_.findChildren<QPushButton*>())
            if (button->isVisible()) shown.push_back(button);
        return shown;
    }
    // Whether the style shows a mnemonic in "&OK" is the platform's choice.
    QAbstractButton* FindButton(const std::string& caption) const {
        const QString wanted = WithoutMnemonic(QString::fromStdString(caption));
        for (QAbstractButton* button : ShownButtons())
            if (WithoutMnemonic(button->text()) == wanted) return button;
        return nullptr;
    }
    // Keys go to the focused widget when it belongs to this dialog, otherwise to the dialog
    // itself, so Escape or Return still arrives there.
    QWidget* Target() const {
        QWidget* focused = QApplication::focusWidget();
        return focused && focused->window() == &dialog_ ? focused : &dialog_;
    }

    QDialog& dialog_;
    ModalKind kind_;
};

}  // namespace

void SetModalHook(ModalHook hook) {
    if (!hook) {
        qtplatform::SetModalHook({});
        return;
    }
    qtplatform::SetModalHook([hook = std::move(hook)](QDialog& dialog, ModalKind kind) {
        // The answer runs once the dialog's own event loop is up, as a user's would.
        QTimer::singleShot(0, &dialog, [&dialog, kind, hook] {
            // A user answers a dialog once it has come to the front and taken the
            // keyboard; a window system that never activates it is not waited for long.
            static_cast<void>(QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }, 2000));
            QtModalDialog live(dialog, kind);
            hook(live);
            if (dialog.isVisible()) dialog.reject();
        });
        return dialog.exec();
    });
}

void SetAlertHook(AlertHook hook) { qtplatform::SetAlertHook(std::move(hook)); }

}  // namespace platform::automation
