#include "platform/qt/file_dialog_window_qt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace qtplatform {

namespace {

bool IsEnterKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & ~Qt::KeypadModifier);
}

}  // namespace

FileDialogWindow::FileDialogWindow(QWidget* parent) : QFileDialog(parent) {
    // The widgets exist only in Qt's own dialog, not in a native one.
    setOption(QFileDialog::DontUseNativeDialog);
    name_ = findChild<QLineEdit*>("fileNameEdit");
    if (!name_) return;
    // Qt disables the button for names it would not take itself, such as the
    // folder shown or the path of a file in another folder;
    // whatever is typed is taken here, so the button stays enabled.
    connect(name_, &QLineEdit::textChanged, this, &FileDialogWindow::KeepAcceptButtonEnabled);
    // The name box is a plain edit box: no list of completions pops up while
    // the user types, and Enter confirms the name as it stands.
    name_->setCompleter(nullptr);
    name_->installEventFilter(this);
    // Qt's dialog, on a change of file type, rewrites the extension of the
    // name typed for a save ("notes.txt" becomes "notes.rtf", or "notes.*"
    // under "*.*"); the type is to filter what is listed and nothing else.
    if (auto* types = findChild<QComboBox*>("fileTypeCombo")) {
        disconnect(types, &QComboBox::activated, this, nullptr);
        connect(types, &QComboBox::activated, this, &FileDialogWindow::ChooseFileType);
    }
}

void FileDialogWindow::ChooseFileType(int index) {
    const QStringList filters = nameFilters();
    if (index < 0 || index >= filters.size()) return;
    const QString typed = name_->text();
    selectNameFilter(filters[index]);
    if (name_->text() != typed) name_->setText(typed);
}

void FileDialogWindow::OfferName(const QString& name, Listing listing) {
    if (listing == Listing::Listed) {
        selectFile(name);
    } else if (name_) {
        // Qt's dialog looks up each name that appears in the box, and a file
        // so looked up is listed whatever the type; the offered name is put
        // there without Qt noticing.
        const QSignalBlocker quiet(name_);
        name_->setText(name);
    }
}

QPushButton* FileDialogWindow::AcceptButton() {
    auto* buttons = findChild<QDialogButtonBox*>("buttonBox");
    if (!buttons) return nullptr;
    for (QAbstractButton* button : buttons->buttons()) {
        if (buttons->buttonRole(button) != QDialogButtonBox::AcceptRole) continue;
        auto* push = qobject_cast<QPushButton*>(button);
        if (push && push != acceptButton_) {
            acceptButton_ = push;
            push->installEventFilter(this);
        }
        return push;
    }
    return nullptr;
}

void FileDialogWindow::KeepAcceptButtonEnabled() {
    QPushButton* button = AcceptButton();
    if (button && name_ && !name_->text().isEmpty() && !button->isEnabled()) button->setEnabled(true);
}

void FileDialogWindow::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    KeepAcceptButtonEnabled();
}

bool FileDialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == acceptButton_.data() && event->type() == QEvent::EnabledChange) {
        KeepAcceptButtonEnabled();
        return false;
    }
    if (name_ && watched == name_ && IsEnterKey(event) && !name_->text().isEmpty()) {
        accept();
        return true;
    }
    return QFileDialog::eventFilter(watched, event);
}

QString FileDialogWindow::TypedPath() const {
    QString typed = name_->text();
    // A name that Qt put into the box for an entry it selected, in whatever
    // folder that entry is, stands for that entry.
    if (!typed.contains(QLatin1Char('/')))
        for (const QString& selected : selectedFiles())
            if (QFileInfo(selected).fileName() == typed) return QDir::cleanPath(selected);
    if (typed == "~" || typed.startsWith("~/")) typed = QDir::homePath() + typed.mid(1);
    return QDir::cleanPath(QDir(directory().absolutePath()).absoluteFilePath(typed));
}

void FileDialogWindow::accept() {
    typedChoice_.clear();
    if (!name_ || name_->text().isEmpty() || name_->text().contains(QLatin1Char('*')) ||
        name_->text().contains(QLatin1Char('?'))) {
        QFileDialog::accept();
        return;
    }
    QString path = TypedPath();
    if (QFileInfo(path).isDir()) {
        setDirectory(path);
        name_->clear();
        return;
    }
    if (!defaultSuffix().isEmpty() && !QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QLatin1Char('.') + defaultSuffix();
    const QFileInfo info(path);
    const bool mustExist = fileMode() == QFileDialog::ExistingFile || fileMode() == QFileDialog::ExistingFiles;
    const bool mustConfirm =
        acceptMode() == QFileDialog::AcceptSave && info.exists() && !testOption(QFileDialog::DontConfirmOverwrite);
    if ((mustExist && !info.exists()) || mustConfirm) {
        QFileDialog::accept();
        return;
    }
    typedChoice_ = path;
    QDialog::accept();
}

}  // namespace qtplatform
