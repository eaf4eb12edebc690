// The open and save dialogs take the name that is typed in their name box when
// the user confirms with Enter or the Open/Save button, whatever the box's
// completer and the file list made of it on the way; the button is enabled
// whenever the box holds a name. Names are typed key by key at a person's pace.
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/interface/dialogs.h"
#include "platform/qt/modal_qt.h"

namespace {

// A person's pace, and a quicker one for the cases where pace plays no part.
constexpr int kKeyDelayMs = 80;
constexpr int kQuickKeyDelayMs = 15;

void WriteFile(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("text\r\n");
}

QPushButton* AcceptButton(QDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) return qobject_cast<QPushButton*>(button);
    return nullptr;
}

enum class Confirm { Enter, Button };

struct Outcome {
    bool accepted = false;
    QString fileName;
    // Each key after which the button was disabled although the box held a name.
    QStringList disabledWithAName;
    QString folderShown;
};

// Runs the dialog, types `typed` into its name box key by key and confirms. A
// dialog still open a moment later is cancelled.
Outcome TypeAndConfirm(TOpenDialog& dialog, const QString& typed, Confirm confirm, int keyDelayMs) {
    Outcome outcome;
    qtplatform::SetModalHook([&](QDialog& window, qtplatform::ModalKind) {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) return int(QDialog::Rejected);
        window.activateWindow();
        auto* name = window.findChild<QLineEdit*>("fileNameEdit");
        QPushButton* button = AcceptButton(window);
        if (!name || !button) return int(QDialog::Rejected);
        name->setFocus();
        for (QChar key : typed) {
            QTest::keyClicks(name, QString(key), Qt::NoModifier, keyDelayMs);
            if (!name->text().isEmpty() && !button->isEnabled()) outcome.disabledWithAName << name->text();
        }
        QTest::qWait(kKeyDelayMs);  // the person's pause before confirming
        if (!name->text().isEmpty() && !button->isEnabled()) outcome.disabledWithAName << name->text();
        if (confirm == Confirm::Enter) {
            QWidget* target = name->completer() && name->completer()->popup()->isVisible()
                                  ? static_cast<QWidget*>(name->completer()->popup())
                                  : static_cast<QWidget*>(name);
            QTest::keyClick(target, Qt::Key_Return);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        if (!QTest::qWaitFor([&] { return !window.isVisible(); }, 1000)) {
            outcome.folderShown = qobject_cast<QFileDialog*>(&window)->directory().absolutePath();
            window.reject();
        }
        return window.result();
    });
    outcome.accepted = dialog.Execute();
    qtplatform::SetModalHook({});
    if (outcome.accepted) outcome.fileName = QString::fromStdString(dialog.FileName());
    return outcome;
}

}  // namespace

class FileDialogTypedNameTest : public QObject {
    Q_OBJECT
    // A short root, so that typing its path at a person's pace stays quick.
    QTemporaryDir root_{QDir::tempPath() + "/t-XXXXXX"};
    QString startDir_;

private slots:
    void init() {
        // A one-letter folder inside a one-letter folder, as /mnt/c or ~/d, and
        // a two-letter one beside it.
        for (const char* folder : {"x/k", "x/kk"}) {
            QVERIFY(QDir(root_.path()).mkpath(folder));
            WriteFile(root_.filePath(QString(folder) + "/doc.txt"));
        }
        startDir_ = QDir::currentPath();
        QDir::setCurrent(root_.filePath("x/k"));
    }
    void cleanup() { QDir::setCurrent(startDir_); }

    void takesTheTypedNameOnConfirming_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("typed");  // "@" stands for the temporary root
        QTest::addColumn<int>("confirm");
        QTest::addColumn<int>("keyDelayMs");
        QTest::addColumn<QString>("chosen");
        for (bool save : {false, true}) {
            const char* kind = save ? "save" : "open";
            auto row = [&](const char* what, const QString& typed, Confirm confirm, int delay, const QString& chosen) {
                QTest::addRow("%s, %s: %s", kind, confirm == Confirm::Enter ? "Enter" : "button", what)
                    << save << typed << int(confirm) << delay << chosen;
            };
            row("full path into the one-letter folder", "@/x/k/doc.txt", Confirm::Enter, kKeyDelayMs, "@/x/k/doc.txt");
            row("full path into the one-letter folder", "@/x/k/doc.txt", Confirm::Button, kKeyDelayMs, "@/x/k/doc.txt");
            row("full path into the two-letter folder", "@/x/kk/doc.txt", Confirm::Enter, kKeyDelayMs, "@/x/kk/doc.txt");
            row("full path of a new file", "@/x/k/new.txt", Confirm::Enter, kQuickKeyDelayMs, "@/x/k/new.txt");
            row("bare name", "doc.txt", Confirm::Enter, kQuickKeyDelayMs, "@/x/k/doc.txt");
            row("relative path into another folder", "../kk/doc.txt", Confirm::Button, kQuickKeyDelayMs, "@/x/kk/doc.txt");
            row("home folder", "~/kelvra-no-such-file.txt", Confirm::Enter, kQuickKeyDelayMs,
                QDir::homePath() + "/kelvra-no-such-file.txt");
        }
    }
    void takesTheTypedNameOnConfirming() {
        QFETCH(bool, save);
        QFETCH(QString, typed);
        QFETCH(int, confirm);
        QFETCH(int, keyDelayMs);
        QFETCH(QString, chosen);
        typed.replace("@", root_.path());
        chosen.replace("@", root_.path());
        TOpenDialog open(nullptr);
        TSaveDialog saveDialog(nullptr);
        Outcome outcome = TypeAndConfirm(save ? saveDialog : open, typed, Confirm(confirm), keyDelayMs);
        QVERIFY2(outcome.disabledWithAName.isEmpty(),
                 qPrintable("the button was disabled with the name box holding " + outcome.disabledWithAName.join(", ")));
        QVERIFY2(outcome.accepted, qPrintable("the dialog stayed open in " + outcome.folderShown));
        QCOMPARE(outcome.fileName, chosen);
    }

    void aTypedFolderIsEnteredAndTheNameBoxEmptied() {
        TOpenDialog dialog(nullptr);
        QString shown;
        QString nameAfter;
        bool enabled = false;
        qtplatform::SetModalHook([&](QDialog& window, qtplatform::ModalKind) {
            window.show();
            if (!QTest::qWaitForWindowExposed(&window)) return int(QDialog::Rejected);
            auto* name = window.findChild<QLineEdit*>("fileNameEdit");
            QPushButton* button = AcceptButton(window);
            name->setFocus();
            QTest::keyClicks(name, root_.filePath("x/kk"), Qt::NoModifier, 10);
            enabled = button->isEnabled();
            QTest::mouseClick(button, Qt::LeftButton);
            shown = qobject_cast<QFileDialog*>(&window)->directory().absolutePath();
            nameAfter = name->text();
            const bool stillOpen = window.isVisible();
            window.reject();
            return stillOpen ? int(QDialog::Rejected) : int(QDialog::Accepted);
        });
        QVERIFY(!dialog.Execute());
        qtplatform::SetModalHook({});
        QVERIFY(enabled);
        QCOMPARE(shown, root_.filePath("x/kk"));
        QCOMPARE(nameAfter, QString());
    }
};

QTEST_MAIN(FileDialogTypedNameTest)
#include "file_dialog_typed_name_test.moc"
