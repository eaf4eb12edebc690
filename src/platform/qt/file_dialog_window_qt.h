#pragma once
// The window of the open and save dialogs: Qt's file dialog, made to take the
// name that the user typed, as the system's dialogs do.
#include <QFileDialog>
#include <QPointer>
#include <QString>

class QLineEdit;
class QPushButton;

namespace qtplatform {

class FileDialogWindow : public QFileDialog {
public:
    explicit FileDialogWindow(QWidget* parent);

    // The full path of the name typed when the user confirmed, or empty when
    // the dialog was confirmed on its own selection. The default suffix is
    // added to a name without one.
    const QString& TypedChoice() const { return typedChoice_; }

    // Confirming with a name in the name box takes that name: relative to the
    // folder shown, "~" standing for the home folder. A folder's name enters
    // the folder and empties the box; a name with a wildcard, a missing file
    // that must exist, and an existing file that must be confirmed first are
    // left to Qt's dialog.
    void accept() override;

    // Puts a name into the name box. A name that the chosen file type lists is
    // also selected in the list; any other stays out of the list, which shows
    // only what the type lets through.
    enum class Listing { Listed, NotListed };
    void OfferName(const QString& name, Listing listing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString TypedPath() const;
    // The Open or Save button; Qt makes a new one whenever the accept mode
    // changes, so it is looked up each time and watched once found.
    QPushButton* AcceptButton();
    void KeepAcceptButtonEnabled();
    // Applies the file type chosen in the file-type box to the list, and only
    // to the list: the typed name stays as it is.
    void ChooseFileType(int index);

    QLineEdit* name_ = nullptr;
    QPointer<QPushButton> acceptButton_;
    QString typedChoice_;
};

}  // namespace qtplatform
