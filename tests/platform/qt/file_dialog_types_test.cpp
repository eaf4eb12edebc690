// The file type of the open and save dialogs filters what they list and
// nothing else: choosing another type leaves the typed name as it is (Qt's own
// dialog rewrote its extension), and a remembered name that the type does not
// list is offered in the name box without showing in the list. The name box is
// a plain edit box: nothing pops up while the user types.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include "platform/interface/dialogs.h"
#include "platform/reader/definition.h"
#include "platform/reader/form_reader.h"
#include "platform/qt/modal_qt.h"

namespace {

constexpr const char* kSaveFilter =
    "Text Documents|*.txt|Word for Windows|*.doc|Windows Write|*.wri|Rich Text Format|*.rtf|All Docments|*.*";

// A dialog built from a window definition with the save dialog's filter, as
// the main window's are.
class TDialogOwner : public TComponent {
public:
    using TComponent::TComponent;
    TOpenDialog* Open = nullptr;
    TSaveDialog* Save = nullptr;

    TDialogOwner() : TComponent(nullptr) {
        const std::string filter = std::string("    Filter = '") + kSaveFilter + "'\n";
        const std::string text = "object Owner: TDialogOwner\n  object Open: TOpenDialog\n" + filter +
                                 "  end\n  object Save: TSaveDialog\n" + filter + "  end\nend\n";
        platform::PublishedTable table;
        table.Field("Open", Open);
        table.Field("Save", Save);
        platform::ReadComponent(*this, "TDialogOwner", platform::ParseDefinition(text), table,
                                platform::StandardClasses());
    }
};

void WriteFile(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("text\r\n");
}

// The names that the dialog's list shows, once it lists `expected`.
QStringList ListedNames(QFileDialog& window, const QString& expected) {
    auto* list = window.findChild<QListView*>("listView");
    QStringList names;
    auto read = [&] {
        names.clear();
        if (!list) return false;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            names << list->model()->index(row, 0, list->rootIndex()).data().toString();
        return names.contains(expected);
    };
    if (!QTest::qWaitFor(read, 5000)) read();
    return names;
}

struct Seen {
    QString nameBoxAtStart;
    QStringList listedAtStart;
    QString nameBoxAfterType;
    bool completionShown = false;
};

// Runs the dialog: reads what it shows, types `typed` key by key (unless it is
// empty), moves the file-type box down `typeSteps` entries with the arrow key
// as a user would, and confirms with Enter in the name box.
bool Run(TOpenDialog& dialog, const QString& typed, int typeSteps, const QString& listedFile, Seen& seen) {
    qtplatform::SetModalHook([&](QDialog& window, qtplatform::ModalKind) {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) return int(QDialog::Rejected);
        window.activateWindow();
        auto* fileDialog = qobject_cast<QFileDialog*>(&window);
        auto* name = window.findChild<QLineEdit*>("fileNameEdit");
        auto* types = window.findChild<QComboBox*>("fileTypeCombo");
        if (!fileDialog || !name || !types) return int(QDialog::Rejected);
        seen.listedAtStart = ListedNames(*fileDialog, listedFile);
        seen.nameBoxAtStart = name->text();
        if (!typed.isEmpty()) {
            name->setFocus();
            name->clear();
            QTest::keyClicks(name, typed, Qt::NoModifier, 60);
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &window && top->isVisible() && qobject_cast<QAbstractItemView*>(top)) seen.completionShown = true;
        types->setFocus();
        for (int step = 0; step < typeSteps; ++step) QTest::keyClick(types, Qt::Key_Down);
        seen.nameBoxAfterType = name->text();
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return !window.isVisible(); }, 1000)) window.reject();
        return window.result();
    });
    const bool accepted = dialog.Execute();
    qtplatform::SetModalHook({});
    return accepted;
}

}  // namespace

class FileDialogTypesTest : public QObject {
    Q_OBJECT
    QTemporaryDir root_;
    QString startDir_;

private slots:
    void init() {
        startDir_ = QDir::currentPath();
        QDir::setCurrent(root_.path());
        WriteFile(root_.filePath("listed.txt"));
    }
    void cleanup() { QDir::setCurrent(startDir_); }

    void choosingAnotherTypeKeepsTheTypedName_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("typeSteps");
        QTest::addColumn<int>("filterIndex");
        for (bool save : {true, false}) {
            const char* kind = save ? "save" : "open";
            QTest::addRow("%s: .txt under Rich Text Format", kind) << save << "sa1.txt" << 3 << 4;
            QTest::addRow("%s: .txt under All Docments (*.*)", kind) << save << "notes.txt" << 4 << 5;
            QTest::addRow("%s: .rtf under Word for Windows", kind) << save << "letter.rtf" << 1 << 2;
            QTest::addRow("%s: no extension under Windows Write", kind) << save << "readme" << 2 << 3;
        }
    }
    void choosingAnotherTypeKeepsTheTypedName() {
        QFETCH(bool, save);
        QFETCH(QString, typed);
        QFETCH(int, typeSteps);
        QFETCH(int, filterIndex);
        TDialogOwner owner;
        TOpenDialog& dialog = save ? *owner.Save : *owner.Open;
        Seen seen;
        QVERIFY(Run(dialog, typed, typeSteps, "listed.txt", seen));
        QCOMPARE(seen.nameBoxAfterType, typed);
        QCOMPARE(QString::fromStdString(dialog.FileName()), root_.filePath(typed));
        QCOMPARE(dialog.FilterIndex(), filterIndex);
    }

    void theNameBoxPopsUpNoCompletions() {
        WriteFile(root_.filePath("document.txt"));
        TDialogOwner owner;
        for (TOpenDialog* dialog : {static_cast<TOpenDialog*>(owner.Save), owner.Open}) {
            Seen seen;
            QVERIFY(Run(*dialog, "docu", 0, "document.txt", seen));
            QVERIFY2(!seen.completionShown, "a completion list popped up under the name box");
            QCOMPARE(QString::fromStdString(dialog->FileName()), root_.filePath("docu"));
        }
    }

    // The type is remembered with the name; a name that the type does not list
    // is in the name box only.
    void aRememberedNameShowsInTheListOnlyUnderATypeThatListsIt_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("typeSteps");
        QTest::addColumn<bool>("listed");
        QTest::newRow(".rtf under Text Documents") << "kept.rtf" << 0 << false;
        QTest::newRow(".txt under Text Documents") << "kept.txt" << 0 << true;
        QTest::newRow(".rtf under Rich Text Format") << "kept.rtf" << 3 << true;
        QTest::newRow(".rtf under All Docments") << "kept.rtf" << 4 << true;
    }
    void aRememberedNameShowsInTheListOnlyUnderATypeThatListsIt() {
        QFETCH(QString, saved);
        QFETCH(int, typeSteps);
        QFETCH(bool, listed);
        WriteFile(root_.filePath(saved));
        TDialogOwner owner;
        Seen first;
        QVERIFY(Run(*owner.Save, saved, typeSteps, "listed.txt", first));
        Seen second;
        QVERIFY(Run(*owner.Save, QString(), 0, listed ? saved : QString("listed.txt"), second));
        QCOMPARE(second.nameBoxAtStart, saved);
        QCOMPARE(second.listedAtStart.contains(saved), listed);
        QCOMPARE(QString::fromStdString(owner.Save->FileName()), root_.filePath(saved));
    }
};

QTEST_MAIN(FileDialogTypesTest)
#include "file_dialog_types_test.moc"
