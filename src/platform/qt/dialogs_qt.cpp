#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

#include "platform/interface/dialogs.h"
#include "platform/files/file_system_rules.h"
#include "platform/qt/file_dialog_window_qt.h"
#include "platform/qt/message_box_caption_qt.h"
#include "platform/qt/message_box_icon_qt.h"
#include "platform/qt/modal_qt.h"
#include "platform/qt/control_peer_qt.h"

namespace {

// Qt lists a filter as "description (patterns)"; hiding the details shows the
// description alone, as the filter text gives it.
QStringList NameFilters(const std::string& filter) {
    // The list keeps the order of the parsed entries, one string for each, because Run uses the
    // same index for both. An entry "Text" with the patterns *.txt and *.md becomes "Text (*.txt
    // *.md)".
    QStringList filters;
    for (const auto& entry : platform::ParseFilter(filter)) {
        QStringList patterns;
        for (const std::string& pattern : platform::SplitMask(entry.Mask)) patterns << qtplatform::ToQString(pattern);
        filters << qtplatform::ToQString(entry.Description) + " (" + patterns.join(' ') + ")";
    }
    return filters;
}

// The system's open and save dialogs offer a read-only check box unless asked
// to hide it. Qt's dialog has none, so it is added under the file-type row;
// it starts checked only under ofReadOnly, and nothing reads it afterwards.
void AddReadOnlyCheckBox(QFileDialog& dialog, bool checked) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    // Without a grid layout there is no row to add to, and the dialog simply goes without the box.
    if (!grid) return;
    auto* readOnly = new QCheckBox(QCoreApplication::translate("TOpenDialog", "Open as &read-only"), &dialog);
    readOnly->setObjectName("readOnlyCheckBox");
    readOnly->setChecked(checked);
    // Rows count from zero, so rowCount() is the first free one. In a grid of 4 rows and 3 columns
    // the box goes into row 4, starts at column 1 and spans 2 columns, leaving the label column
    // empty.
    grid->addWidget(readOnly, grid->rowCount(), 1, 1, grid->columnCount() - 1);
}

}  // namespace

namespace qtplatform {

namespace {

class FileDialogQt final : public platform::FileDialogPeer {
public:
    bool Run(TOpenDialog& owner, platform::FileDialogPurpose purpose) override;
};

bool FileDialogQt::Run(TOpenDialog& owner, platform::FileDialogPurpose purpose) {
    using Purpose = platform::FileDialogPurpose;
    const TOpenOptions options = owner.Options();
    const std::string& filter = owner.Filter();
    const std::string& defaultExt = owner.DefaultExt();
    const std::string& title = owner.Title();
    const std::string& initialDir = owner.InitialDir();
    const std::string& fileName = owner.FileName();
    const int filterIndex = owner.FilterIndex();
    qtplatform::FileDialogWindow dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(purpose == Purpose::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // With no existence checks a typed name is taken as it stands.
    dialog.setFileMode(HasOption(options, TOpenOption::ofFileMustExist) ? QFileDialog::ExistingFile
                                                                         : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !HasOption(options, TOpenOption::ofOverwritePrompt));
    dialog.setDefaultSuffix(qtplatform::ToQString(defaultExt));
    if (!title.empty()) dialog.setWindowTitle(qtplatform::ToQString(title));
    if (!HasOption(options, TOpenOption::ofHideReadOnly)) AddReadOnlyCheckBox(dialog, HasOption(options, TOpenOption::ofReadOnly));

    QStringList filters = NameFilters(filter);
    dialog.setNameFilters(filters);
    const auto entries = platform::ParseFilter(filter);
    const bool typeChosen = filterIndex >= 1 && filterIndex <= filters.size();
    if (typeChosen) dialog.selectNameFilter(filters[filterIndex - 1]);
    // The type shown at the start: the remembered one, else the first.
    const platform::FileMask shownMask =
        entries.empty() ? platform::FileMask("*")
                        : platform::FileMask(entries[typeChosen ? std::size_t(filterIndex - 1) : 0].Mask);

    // The dialog starts where its last chosen file was, else in the given
    // folder, else in the process's current directory.
    QString start = !initialDir.empty() ? qtplatform::PathToQString(initialDir) : QDir::currentPath();
    if (!fileName.empty()) {
        QFileInfo last(qtplatform::PathToQString(fileName));
        dialog.setDirectory(last.absolutePath());
        const QByteArray name = QFile::encodeName(last.fileName());
        dialog.OfferName(last.fileName(), shownMask.Matches(std::string_view(name.constData(), std::size_t(name.size())))
                                              ? qtplatform::FileDialogWindow::Listing::Listed
                                              : qtplatform::FileDialogWindow::Listing::NotListed);
    } else {
        dialog.setDirectory(start);
    }

    if (qtplatform::ExecModal(dialog, purpose == Purpose::Save ? qtplatform::ModalKind::Save
                                                               : qtplatform::ModalKind::Open) != QDialog::Accepted)
        return false;
    QString chosen = dialog.TypedChoice();
    if (chosen.isEmpty()) {
        const QStringList selected = dialog.selectedFiles();
        if (selected.isEmpty()) return false;
        chosen = selected.front();
    }
    QByteArray path = QFile::encodeName(QDir::cleanPath(QFileInfo(chosen).absoluteFilePath()));
    owner.SetFileName(std::string(path.constData(), std::size_t(path.size())));
    // With the details hidden the dialog may report the description alone.
    QString selected = dialog.selectedNameFilter();
    for (int i = 0; i < int(filters.size()); ++i) {
        if (selected == filters[i] || selected == qtplatform::ToQString(entries[std::size_t(i)].Description)) {
            owner.SetFilterIndex(i + 1);
            break;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<platform::FileDialogPeer> CreateFileDialogPeer(TOpenDialog&) { return std::make_unique<FileDialogQt>(); }

int ShowMessageDialog(const std::string& message, TMsgDlgType type, std::uint32_t buttons) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    const char* caption = "";
    switch (type) {
    case TMsgDlgType::mtWarning: icon = QMessageBox::Warning; caption = "Warning"; break;
    case TMsgDlgType::mtError: icon = QMessageBox::Critical; caption = "Error"; break;
    case TMsgDlgType::mtInformation: icon = QMessageBox::Information; caption = "Information"; break;
    case TMsgDlgType::mtConfirmation: icon = QMessageBox::Question; caption = "Confirm"; break;
    case TMsgDlgType::mtCustom: break;
    }
    QMessageBox box(icon, caption, qtplatform::ToQString(message), QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    struct Choice {
        TMsgDlgBtn button;
        const char* text;
        QMessageBox::ButtonRole role;
        int result;
    };
    static const Choice choices[] = {{TMsgDlgBtn::mbYes, "&Yes", QMessageBox::YesRole, mrYes},
                                     {TMsgDlgBtn::mbNo, "&No", QMessageBox::NoRole, mrNo},
                                     {TMsgDlgBtn::mbOK, "OK", QMessageBox::AcceptRole, mrOk},
                                     {TMsgDlgBtn::mbCancel, "Cancel", QMessageBox::RejectRole, mrCancel}};
    std::vector<std::pair<QAbstractButton*, int>> added;
    QPushButton* escape = nullptr;
    for (const Choice& choice : choices) {
        if (!(buttons & std::uint32_t(choice.button))) continue;
        QPushButton* button = box.addButton(choice.text, choice.role);
        if (added.empty()) box.setDefaultButton(button);
        if (choice.button == TMsgDlgBtn::mbNo || choice.button == TMsgDlgBtn::mbCancel) escape = button;
        added.push_back({button, choice.result});
    }
    if (escape) box.setEscapeButton(escape);
    qtplatform::DrawIconAtDeviceScale(box);
    // Centred on the screen by its frame, not on the window behind it.
    qtplatform::PrepareMessageBox(box);
    qtplatform::ExecModal(box, qtplatform::ModalKind::Message);
    for (const auto& [button, result] : added)
        if (box.clickedButton() == button) return result;
    return escape ? (escape->text() == "&No" ? mrNo : mrCancel) : mrNone;
}

}  // namespace qtplatform
