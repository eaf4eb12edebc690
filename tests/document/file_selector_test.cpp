// The file selector panel of the real main window, and opening a document by
// double-clicking it there.
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QListView>
#include <QScrollBar>

#include "platform/automation/form_driver.h"
#include "platform/qt/native_qt.h"
#include "support/dialog_script.h"
#include "support/files.h"
#include "support/form1_probe.h"

namespace automation = platform::automation;

namespace {

QByteArray Array(const std::string& text) { return QByteArray(text.data(), qsizetype(text.size())); }

// Creates or empties the file through the system calls, so the path's bytes reach the file system
// without passing through a QString. A failed check here returns from this helper only: the
// calling test is marked as failed but runs on.
void WriteBytes(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY2(fd >= 0, path.constData());
    QCOMPARE(::write(fd, bytes.constData(), std::size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

// A file that cannot be opened gives "<missing>" rather than an empty array, so a comparison can
// tell it from an empty file.
QByteArray ReadBytes(const QByteArray& path) {
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray Cwd() {
    char buffer[4096];
    return QByteArray(::getcwd(buffer, sizeof buffer));
}

// TRect is read here as a corner and a size, which is the order QRect's constructor takes.
QRect Q(const TRect& rect) { return QRect(rect.Left, rect.Top, rect.Width, rect.Height); }
std::string Text(const QByteArray& bytes) { return bytes.toStdString(); }

// Returns the first row whose name has exactly these bytes, or -1. The index doubles as the row
// number that the form driver clicks, so the list must not be read again between the two.
int RowNamed(const TFileListBox& list, const QByteArray& name) {
    for (std::size_t i = 0; i < list.Items().size(); ++i)
        if (Array(list.Items()[i]) == name) return int(i);
    return -1;
}

}  // namespace

class FileSelectorTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> temporary;
    // The temporary folder's path in the file system's own bytes. It is compared with what
    // getcwd() returns, which has symbolic links resolved, so the temporary path must not contain
    // any.
    QByteArray dir;
    std::unique_ptr<TForm1> form;
    // Counts calls of the alert hook that init() installs.
    int beeps = 0;

    QByteArray Path(const QByteArray& name) const { return dir + "/" + name; }
    std::string Status() const { return automation::ShownText(*form->StatusBar1); }

    // The row is looked up by name at the moment of the click, so tests do not depend on how the
    // list is ordered. As in WriteBytes, a failed check ends this helper and not the test.
    void DoubleClickFile(const QByteArray& name) {
        const int row = RowNamed(*form->FileListBox1, name);
        QVERIFY2(row >= 0, name.constData());
        QVERIFY(automation::DoubleClickRow(*form->FileListBox1, row));
    }

    // Ctrl+End comes first so that the text is appended: "first\r\n" becomes "first\r\nmore", not
    // "morefirst\r\n".
    void TypeIntoEditor(const std::string& text) {
        automation::PressKey(*form->RichEdit1, scCtrl | vk::End);
        automation::TypeText(*form->RichEdit1, text);
    }

private slots:
    void init() {
        temporary = std::make_unique<QTemporaryDir>();
        QVERIFY(temporary->isValid());
        dir = QFile::encodeName(temporary->path());
        WriteBytes(Path("first.txt"), "first\r\n");
        WriteBytes(Path("second.txt"), "second\n");
        WriteBytes(Path("picture.bmp"), "BM");
        QVERIFY(::mkdir(Path("sub").constData(), 0755) == 0);
        WriteBytes(Path("sub/inner.txt"), "inner");
        // The selector starts where the program was started.
        QVERIFY(::chdir(dir.constData()) == 0);
        form = TForm1Probe::CreateForm();
        beeps = 0;
        automation::SetAlertHook([this] { ++beeps; });
    }
    void cleanup() {
        automation::SetAlertHook({});
        form.reset();
        const bool left = ::chdir("/") == 0;
        temporary.reset();
        QVERIFY(left);
    }

    void PanelHoldsTheFiveControlsAsDesigned() {
        struct Expected {
            TControl* control;
            QRect geometry;
            int tabOrder;
            const char* hint;
        };
        // Bounds are relative to the panel. The label has tab order -1, as it takes no part in
        // tabbing; the others are numbered 0 to 3, with the directory list ahead of the drive box
        // although it stands below it.
        const Expected controls[] = {
            {form->Label1, QRect(0, 0, 74, 17), -1, ""},
            {form->DriveComboBox1, QRect(0, 16, 161, 19), 1, "select drive"},
            {form->DirectoryListBox1, QRect(0, 40, 161, 161), 0, "select directory"},
            {form->FileListBox1, QRect(0, 204, 161, 245), 2, "click on filename"},
            {form->FilterComboBox1, QRect(0, 452, 161, 21), 3, "file types"},
        };
        for (const Expected& expected : controls) {
            QCOMPARE(expected.control->Parent(), form->Panel2);
            QRect geometry = Q(automation::ShownBounds(*expected.control));
            if (expected.control == form->Label1) {
                // The label keeps its place and grows only to show its whole caption.
                QCOMPARE(geometry.topLeft(), expected.geometry.topLeft());
                QVERIFY(geometry.width() >= expected.geometry.width());
                QCOMPARE(geometry.height(), expected.geometry.height());
                QVERIFY(automation::TextWidth(*form->Label1, "File selector:") <= geometry.width());
            } else {
                QCOMPARE(geometry, expected.geometry);
            }
            QCOMPARE(expected.control->TabOrder(), expected.tabOrder);
            QCOMPARE(expected.control->Hint(), std::string(expected.hint));
            QVERIFY(!expected.control->ShowHint());
            QCOMPARE(automation::ShownHint(*expected.control), std::string());  // stored, never shown
        }
        QCOMPARE(form->Label1->Caption(), std::string("File selector:"));
        // The font is checked twice: the style set on the control, then the style really shown.
        // Name and height must still equal the form's, even though the label no longer follows its
        // parent's font.
        QCOMPARE(form->Label1->Font().Style, TFontStyles(TFontStyle::fsBold));
        QVERIFY(HasStyle(automation::ShownFont(*form->Label1).Style, TFontStyle::fsBold));
        QCOMPARE(form->Label1->Font().Color, clBlack);
        QCOMPARE(form->Label1->Font().Height, form->Font().Height);
        QCOMPARE(form->Label1->Font().Name, form->Font().Name);
        QVERIFY(!form->Label1->ParentFont());

        // The order matters as well as the text, because other tests choose a filter by position:
        // 1 is DOC, 4 the four document types together, 5 everything.
        QCOMPARE(automation::ShownEntries(*form->FilterComboBox1),
                 (std::vector<std::string>{"Text Documents (TXT)", "Word for Windows (DOC)", "Windows Write (WRI)",
                                           "Rich Text Format (RTF)", "All Docments", "All Files"}));
        QCOMPARE(automation::ShownText(*form->FilterComboBox1), std::string("Text Documents (TXT)"));
        QCOMPARE(form->FilterComboBox1->Entries().back().Mask, std::string("*.*"));
        QCOMPARE(form->FilterComboBox1->Entries()[4].Mask, std::string("*.txt;*.doc;*.wri;*.rtf"));

        // Tab goes from the editor through the panel in its own order.
        std::vector<TControl*> order;
        // Keeps the form's order and drops controls outside the panel, so the result is the
        // panel's own sequence.
        for (TControl* control : form->TabOrderList())
            if (control->Parent() == form->Panel2) order.push_back(control);
        QCOMPARE(order, (std::vector<TControl*>{form->DirectoryListBox1, form->DriveComboBox1, form->FileListBox1,
                                                form->FilterComboBox1}));
        // The editor still has the focus at start, the panel's controls after it.
        QVERIFY(automation::WaitUntil([this] { return automation::IsActive(*form); }));
        QVERIFY(automation::WaitUntil([this] { return form->RichEdit1->Focused(); }));
    }

    void StartsInTheWorkingDirectoryWithNothingHighlighted() {
        QCOMPARE(Array(form->DirectoryListBox1->Directory()), dir);
        QCOMPARE(Array(form->FileListBox1->Directory()), dir);
        QCOMPARE(Array(form->FileListBox1->Mask()), QByteArray("*.txt"));
        // The folder also holds picture.bmp and sub; the starting mask keeps the first out, and
        // directories are not listed here.
        QCOMPARE(form->FileListBox1->Items(), (std::vector<std::string>{"first.txt", "second.txt"}));
        QCOMPARE(form->FileListBox1->FileName(), std::string());
        QVERIFY(form->DriveComboBox1->ItemIndex() >= 0);
    }

    void DoubleClickOpensTheFile() {
        DoubleClickFile("second.txt");
        // The file holds "second\n"; the editor shows it with "\r\n", and this conversion alone
        // must not mark the document as modified.
        QCOMPARE(form->RichEdit1->Text(), std::string("second\r\n"));
        QCOMPARE(Array(TForm1Probe::CurrentFile(*form)), Path("second.txt"));
        QCOMPARE(Status(), Text(Path("second.txt")));
        QVERIFY(!TForm1Probe::Modified(*form));
        QCOMPARE(beeps, 0);
    }

    void EnterInTheFileListOpensNothing() {
        form->FileListBox1->SetFocus();
        // Highlights first.txt, so that Enter has a file it could open.
        QVERIFY(automation::ClickRow(*form->FileListBox1, 0));
        DialogScript script;  // no dialog may appear either
        automation::PressKey(*form->FileListBox1, vk::Return);
        VERIFY_DIALOGS(script);
        QCOMPARE(form->RichEdit1->Text(), std::string());
        QCOMPARE(Status(), std::string("Untitled"));
    }

    void OpensAFileInASubdirectoryWithAnAllFilesMask() {
        // The temporary folder has a single subdirectory, so sub is the last row.
        const int sub = int(form->DirectoryListBox1->Rows().size()) - 1;
        QVERIFY(automation::DoubleClickRow(*form->DirectoryListBox1, sub));
        QCOMPARE(Array(form->FileListBox1->Directory()), Path("sub"));
        DoubleClickFile("inner.txt");
        QCOMPARE(Status(), Text(Path("sub/inner.txt")));

        // "*.*" is needed for picture.bmp to be listed after the return to the parent folder.
        form->FilterComboBox1->SetItemIndex(5);
        // The row above the current directory is its parent; Enter on it goes back up.
        form->DirectoryListBox1->SetItemIndex(form->DirectoryListBox1->ItemIndex() - 1);
        automation::PressKey(*form->DirectoryListBox1, vk::Return);
        QCOMPARE(Array(form->FileListBox1->Directory()), dir);
        DoubleClickFile("picture.bmp");
        QCOMPARE(form->RichEdit1->Text(), std::string("BM"));
        QCOMPARE(Array(TForm1Probe::CurrentFile(*form)), Path("picture.bmp"));
    }

    void NameThatIsNotUtf8IsOpenedUnderItsOwnBytes() {
        // A lone 0xE9 byte is not valid UTF-8, so the name survives only if it travels from list
        // to file as bytes.
        const QByteArray name("r\xE9sum\xE9.txt");
        WriteBytes(Path(name), "cv");
        form->FilterComboBox1->SetItemIndex(5);  // the list is read again
        DoubleClickFile(name);
        QCOMPARE(form->RichEdit1->Text(), std::string("cv"));
        QCOMPARE(Array(TForm1Probe::CurrentFile(*form)), Path(name));
    }

    // Opening from the list asks first when the document has unsaved changes.
    void ModifiedDocumentIsOfferedForSavingFirst_data() {
        // Each row is a run of its own with a fresh folder and form. The second column is what
        // first.txt must hold afterwards: "more" reaches the disk only with Yes.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("firstOnDisk");
        QTest::newRow("Yes saves, then opens") << "&Yes" << QByteArray("first\r\nmore");
        QTest::newRow("No opens without saving") << "&No" << QByteArray("first\r\n");
    }
    void ModifiedDocumentIsOfferedForSavingFirst() {
        QFETCH(QString, answer);
        QFETCH(QByteArray, firstOnDisk);
        DoubleClickFile("first.txt");
        TypeIntoEditor("more");
        QVERIFY(TForm1Probe::Modified(*form));

        DialogScript script;
        script.Expect(ModalKind::Message, answers::ClickButton(answer.toStdString()));
        DoubleClickFile("second.txt");
        VERIFY_DIALOGS(script);
        // One alert for the prompt; opening first.txt, with nothing to save, gave none.
        QCOMPARE(beeps, 1);
        QCOMPARE(script.SeenDialogs().at(0).title, std::string("Warning"));
        QCOMPARE(script.SeenDialogs().at(0).text, std::string("Do you want to save the current file?"));
        QCOMPARE(ReadBytes(Path("first.txt")), firstOnDisk);
        QCOMPARE(form->RichEdit1->Text(), std::string("second\r\n"));
        QCOMPARE(Status(), Text(Path("second.txt")));
        QVERIFY(!TForm1Probe::Modified(*form));
    }

    // Yes leads to a failed save, and that must stop the opening too: text, file name and modified
    // state stay, so the unsaved "more" is not lost.
    void SaveThatFailsInThePromptOpensNothing() {
        DoubleClickFile("first.txt");
        TypeIntoEditor("more");
        QVERIFY(::chmod(Path("first.txt").constData(), 0444) == 0);
        DialogScript script;
        script.Expect(ModalKind::Message, answers::ClickButton("&Yes"));
        script.Expect(ModalKind::Error, answers::ClickButton("OK"));
        DoubleClickFile("second.txt");
        VERIFY_DIALOGS(script);
        QCOMPARE(form->RichEdit1->Text(), std::string("first\r\nmore"));
        QCOMPARE(Status(), Text(Path("first.txt")));
        QVERIFY(TForm1Probe::Modified(*form));
    }

    void DoubleClickWithNoFileHighlightedCannotOpen_data() {
        QTest::addColumn<bool>("emptyList");
        QTest::newRow("below the rows") << false;
        QTest::newRow("empty list") << true;
    }
    void DoubleClickWithNoFileHighlightedCannotOpen() {
        QFETCH(bool, emptyList);
        // Filter 1 lists Word files, of which the folder has none; the next check confirms that
        // the list is as the data row says.
        if (emptyList) form->FilterComboBox1->SetItemIndex(1);  // no .doc files here
        QCOMPARE(form->FileListBox1->Items().empty(), emptyList);
        TypeIntoEditor("mine");
        DialogScript script;
        script.Expect(ModalKind::Message, answers::ClickButton("&No"));
        script.Expect(ModalKind::Error, answers::ClickButton("OK"));
        // With at most two rows in a list 245 high, a point at 200 lies below them, so no file is
        // highlighted.
        automation::DoubleClickAt(*form->FileListBox1, 40, 200);
        VERIFY_DIALOGS(script);
        // The file name is empty, which leaves nothing between "file " and the full stop.
        QCOMPARE(script.SeenDialogs().at(1).text, std::string("Cannot open file ."));
        QCOMPARE(form->RichEdit1->Text(), std::string("mine"));
        QCOMPARE(Status(), std::string("Untitled"));
        // Answering No does not drop the changes by itself: as the opening failed, the document is
        // still there and still modified.
        QVERIFY(TForm1Probe::Modified(*form));
    }

    void FileThatHasGoneCannotBeOpened() {
        QVERIFY(::unlink(Path("second.txt").constData()) == 0);  // still listed: nothing re-reads
        QCOMPARE(RowNamed(*form->FileListBox1, "second.txt"), 1);
        DialogScript script;
        // The document is unmodified, so no save prompt comes before the error.
        script.Expect(ModalKind::Error, answers::ClickButton("OK"));
        DoubleClickFile("second.txt");
        VERIFY_DIALOGS(script);
        QCOMPARE(script.SeenDialogs().at(0).text, "Cannot open file " + Text(Path("second.txt")) + ".");
        QCOMPARE(Status(), std::string("Untitled"));
    }

    // The dialogs of the file commands do not move the selector, and a file
    // saved into the shown directory appears only after the next change.
    // Started in a folder deeper than PATH_MAX, the program used to stop with
    // "Invalid filename"; it starts there and its lists show the folder.
    void StartsInAWorkingDirectoryDeeperThanPathMax() {
        const QByteArray deep = testsupport::MakeDeepFolder(dir);
        QVERIFY(deep.size() > 4096);
        const auto removal = qScopeGuard([&] {
            form.reset();
            // Out of the folder before it goes; "/" is always there to enter.
            if (::chdir("/") != 0) qFatal("cannot leave the deep folder");
            testsupport::RemoveDeepFolder(dir + "/" + deep.mid(dir.size() + 1, 200));
        });
        form.reset();
        QCOMPARE(Array(platform::ChangeDirectory(Text(deep))), deep);
        form = TForm1Probe::CreateForm();
        QCOMPARE(Array(form->DirectoryListBox1->Directory()), deep);
        QCOMPARE(form->FileListBox1->Items(), std::vector<std::string>{"in.txt"});
        QCOMPARE(Array(form->FileListBox1->FileName()), QByteArray());
        QCOMPARE(Status(), std::string("Untitled"));
    }

    // A folder entered from a list scrolled down shows its rows from the top,
    // the root first; the new list was left scrolled as far as the old one.
    void EnteringAFolderShowsTheNewRowsFromTheTop() {
        QVERIFY(::mkdir(Path("deep").constData(), 0755) == 0);
        for (int i = 0; i < 30; ++i)
            QVERIFY(::mkdir(Path("deep/s" + QByteArray::number(i + 10)).constData(), 0755) == 0);
        for (int i = 0; i < 30; ++i)
            QVERIFY(::mkdir(Path("deep/s39/t" + QByteArray::number(i + 10)).constData(), 0755) == 0);
        QVERIFY(::chdir(Path("deep").constData()) == 0);
        form.reset();
        form = TForm1Probe::CreateForm();
        auto* view = qobject_cast<QListView*>(qtplatform::WidgetOf(*form->DirectoryListBox1));
        QVERIFY(view);
        QVERIFY(automation::WaitUntil([this] { return automation::IsActive(*form); }));
        form->DirectoryListBox1->SetFocus();
        automation::PressKey(*form->DirectoryListBox1, vk::End);
        QVERIFY(view->verticalScrollBar()->value() > 0);
        automation::PressKey(*form->DirectoryListBox1, vk::Return);
        QCOMPARE(Array(form->DirectoryListBox1->Directory()), Path("deep/s39"));
        QCOMPARE(view->verticalScrollBar()->value(), 0);
        QCOMPARE(view->indexAt(QPoint(2, 2)).row(), 0);
        const QRect current = view->visualRect(view->model()->index(form->DirectoryListBox1->ItemIndex(), 0));
        QVERIFY(view->viewport()->rect().contains(current));
    }

    // The list with the keyboard focus frames its current row, highlighted
    // or not, in a colour that stands out from the row; a frame in the
    // highlight's own colour did not show on a highlighted row.
    void TheListWithTheFocusFramesItsRow() {
        QVERIFY(automation::WaitUntil([this] { return automation::IsActive(*form); }));
        QVERIFY(automation::ClickRow(*form->FileListBox1, 1));
        for (TWinControl* list : {static_cast<TWinControl*>(form->DirectoryListBox1),
                                  static_cast<TWinControl*>(form->FileListBox1)}) {
            auto* view = qobject_cast<QListView*>(qtplatform::WidgetOf(*list));
            const QColor highlight = view->palette().color(QPalette::Highlight);
            auto grab = [view] { return view->viewport()->grab().toImage(); };
            list->SetFocus();
            QVERIFY(automation::WaitUntil([list] { return list->Focused(); }));
            // A list has a current row only while it has the focus.
            QRect row = view->visualRect(view->currentIndex());
            QVERIFY2(row.isValid(), list->Name().c_str());
            row.setLeft(0);
            const QImage focused = grab();
            form->RichEdit1->SetFocus();
            QVERIFY(automation::WaitUntil([this] { return form->RichEdit1->Focused(); }));
            const QImage unfocused = grab();
            // Pixels of the row's top edge that the focus changed to a colour
            // that stands out from the highlight.
            int framed = 0;
            for (int x = row.left(); x < row.right(); ++x) {
                const QColor pixel = focused.pixelColor(x, row.top());
                framed += pixel != unfocused.pixelColor(x, row.top()) &&
                          qAbs(pixel.red() - highlight.red()) + qAbs(pixel.green() - highlight.green()) +
                                  qAbs(pixel.blue() - highlight.blue()) > 150;
            }
            QVERIFY2(framed > row.width() / 4, list->Name().c_str());
        }
    }

    // The dialogs of the file commands do not move the selector, and a file
    // saved into the shown directory appears only after the next change.
    void SaveAsLeavesTheSelectorAlone() {
        QVERIFY(::mkdir(Path("elsewhere").constData(), 0755) == 0);
        TypeIntoEditor("new");
        DialogScript script;
        script.Expect(ModalKind::Save, answers::ChooseFile(Text(Path("saved.txt"))));
        form->SaveAs1->Click();
        VERIFY_DIALOGS(script);
        // The name matches the "*.txt" mask, so its absence shows that the list was not read
        // again, not that it was filtered out.
        QCOMPARE(RowNamed(*form->FileListBox1, "saved.txt"), -1);
        QCOMPARE(Array(form->DirectoryListBox1->Directory()), dir);

        QVERIFY(::chdir(Path("elsewhere").constData()) == 0);  // as a dialog may leave it
        // Changing the filter reads the list again, in the selector's own directory, and makes
        // that the working directory once more.
        form->FilterComboBox1->SetItemIndex(4);
        QVERIFY(RowNamed(*form->FileListBox1, "saved.txt") >= 0);
        QCOMPARE(Cwd(), dir);
    }
};

QTEST_MAIN(FileSelectorTest)
#include "file_selector_test.moc"
