// The open and save dialogs show the read-only check box, unchecked, unless
// their options hide it; what it holds changes nothing that the dialog returns.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/interface/dialogs.h"
#include "platform/reader/definition.h"
#include "platform/reader/form_reader.h"
#include "platform/qt/modal_qt.h"

namespace {

// An open dialog built from a window definition, as the main window's are.
class TDialogOwner : public TComponent {
public:
    using TComponent::TComponent;
    TOpenDialog* Dialog = nullptr;

    void Read(const std::string& dialogProperties) {
        std::string text = "object Owner: TDialogOwner\n  object Dialog: TOpenDialog\n" + dialogProperties +
                           "  end\nend\n";
        platform::PublishedTable table;
        table.Field("Dialog", Dialog);
        platform::ReadComponent(*this, "TDialogOwner", platform::ParseDefinition(text), table,
                                platform::StandardClasses());
    }
};

struct Shown {
    bool seen = false;
    bool present = false;
    bool visible = false;
    bool checked = false;
    QString text;
};

// Runs the dialog; it is shown as the user sees it, read, and then answered
// with `name` typed and the accept button, or cancelled when `name` is empty.
// `tick` checks the read-only box before answering.
Shown Run(TOpenDialog& dialog, const QString& name = QString(), bool tick = false) {
    Shown shown;
    qtplatform::SetModalHook([&](QDialog& window, qtplatform::ModalKind) {
        shown.seen = true;
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) return int(QDialog::Rejected);
        if (auto* box = window.findChild<QCheckBox*>("readOnlyCheckBox")) {
            shown.present = true;
            shown.visible = box->isVisible();
            shown.checked = box->isChecked();
            shown.text = box->text();
            if (tick) box->setChecked(true);
        }
        if (name.isEmpty()) {
            window.reject();
        } else {
            window.findChild<QLineEdit*>("fileNameEdit")->setText(name);
            auto* buttons = window.findChild<QDialogButtonBox*>("buttonBox");
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) button->click();
        }
        return window.result();
    });
    dialog.Execute();
    qtplatform::SetModalHook({});
    return shown;
}

}  // namespace

class FileDialogReadOnlyTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheReadOnlyCheckBoxUnchecked_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("open dialog") << false;
        QTest::newRow("save dialog") << true;
    }
    void showsTheReadOnlyCheckBoxUnchecked() {
        QFETCH(bool, save);
        TOpenDialog open(nullptr);
        TSaveDialog saveDialog(nullptr);
        TOpenDialog& dialog = save ? saveDialog : open;
        Shown shown = Run(dialog);
        QVERIFY(shown.seen);
        QVERIFY2(shown.present, "the dialog has no read-only check box");
        QVERIFY(shown.visible);
        QVERIFY(!shown.checked);
        QCOMPARE(shown.text, QString("Open as &read-only"));
    }

    void aTickedBoxChangesNothingThatIsReturnedAndStartsUncheckedAgain() {
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.txt");
        TSaveDialog dialog(nullptr);
        Run(dialog, path, /*tick=*/true);
        QCOMPARE(QString::fromStdString(dialog.FileName()), path);
        QVERIFY(!QFileInfo::exists(path));  // the dialog itself writes nothing
        QVERIFY(!Run(dialog).checked);
    }

    void ofHideReadOnlyHidesTheBoxAndOfReadOnlyChecksIt_data() {
        QTest::addColumn<QString>("options");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("checked");
        QTest::newRow("ofHideReadOnly") << "[ofHideReadOnly]" << false << false;
        QTest::newRow("ofReadOnly") << "[ofReadOnly]" << true << true;
    }
    void ofHideReadOnlyHidesTheBoxAndOfReadOnlyChecksIt() {
        QFETCH(QString, options);
        QFETCH(bool, present);
        QFETCH(bool, checked);
        TDialogOwner owner(nullptr);
        owner.Read("    Options = " + options.toStdString() + "\n");
        QVERIFY(owner.Dialog);
        Shown shown = Run(*owner.Dialog);
        QCOMPARE(shown.present, present);
        QCOMPARE(shown.checked, checked);
    }
};

QTEST_MAIN(FileDialogReadOnlyTest)
#include "file_dialog_read_only_test.moc"
