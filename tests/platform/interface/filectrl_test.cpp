// The file-system controls on their own: a window definition with a drive
// box, a directory list, a file list and a file-type box, linked as a program
// links them, driven with the mouse and keys on real directories.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/privileges.h"
#include "platform/interface/exceptions.h"
#include "platform/interface/filectrl.h"
#include "platform/reader/form_reader.h"
#include "platform/interface/forms.h"
#include "platform/qt/filectrl_pictures_qt.h"
#include "platform/qt/native_qt.h"
#include "support/dialog_script.h"


namespace {

const char* const kSelectorDefinition = R"(
object Selector: TSelectorForm
  ClientWidth = 240
  ClientHeight = 520
  Visible = True
  object Directories: TDirectoryListBox
    Left = 0
    Top = 30
    Width = 240
    Height = 200
    FileList = Files
    ItemHeight = 16
    TabOrder = 0
  end
  object Drives: TDriveComboBox
    Left = 0
    Top = 0
    Width = 240
    Height = 22
    DirList = Directories
    TabOrder = 1
  end
  object Files: TFileListBox
    Left = 0
    Top = 240
    Width = 240
    Height = 240
    ItemHeight = 13
    Mask = '*.txt'
    TabOrder = 2
    OnDblClick = FilesDblClick
  end
  object Types: TFilterComboBox
    Left = 0
    Top = 490
    Width = 240
    Height = 22
    FileList = Files
    Filter = 'Text|*.txt|Text and Word|*.txt;*.doc|Everything|*.*'
    TabOrder = 3
  end
end
)";

// A window holding the four controls, and what its double-click handler saw.
class TSelectorForm : public TForm {
public:
    TDriveComboBox* Drives = nullptr;
    TDirectoryListBox* Directories = nullptr;
    TFileListBox* Files = nullptr;
    TFilterComboBox* Types = nullptr;
    std::vector<std::string> fileNamesAtDoubleClick;

    explicit TSelectorForm(TComponent* owner) : TForm(owner) {
        platform::PublishedTable published;
        published.Field("Drives", Drives);
        published.Field("Directories", Directories);
        published.Field("Files", Files);
        published.Field("Types", Types);
        published.Method("FilesDblClick",
                         TNotifyEvent([this](TObject*) { fileNamesAtDoubleClick.push_back(Files->FileName()); }));
        platform::ReadComponent(*this, "TSelectorForm", platform::ParseDefinition(kSelectorDefinition), published,
                                platform::StandardClasses());
    }
};

std::string Bytes(const QByteArray& bytes) { return std::string(bytes.constData(), std::size_t(bytes.size())); }
QByteArray Array(const std::string& text) { return QByteArray(text.data(), qsizetype(text.size())); }
QByteArray Cwd() { return Array(platform::CurrentDirectory()); }

void MakeDirectory(const QByteArray& path) { QVERIFY2(::mkdir(path.constData(), 0755) == 0, path.constData()); }

void MakeFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY2(fd >= 0, path.constData());
    ::close(fd);
}

void RemoveTree(const QByteArray& path) { QDir(QFile::decodeName(path)).removeRecursively(); }

QListView* ViewOf(TControl& control) { return static_cast<QListView*>(qtplatform::WidgetOf(control)); }
QComboBox* BoxOf(TControl& control) { return static_cast<QComboBox*>(qtplatform::WidgetOf(control)); }

QRect RowRect(TControl& list, int row) {
    QListView* view = ViewOf(list);
    return view->visualRect(view->model()->index(row, 0));
}

void DoubleClickRow(TControl& list, int row) {
    QTest::mouseDClick(ViewOf(list)->viewport(), Qt::LeftButton, {}, RowRect(list, row).center());
}

QByteArrayList Names(const std::vector<std::string>& names) {
    QByteArrayList list;
    for (const std::string& name : names) list << Array(name);
    return list;
}

QByteArrayList RowTexts(const TDirectoryListBox& list) {
    QByteArrayList texts;
    for (const platform::DirectoryRow& row : list.Rows()) texts << Array(row.Text);
    return texts;
}

int RowOfDirectory(const TDirectoryListBox& list, const QByteArray& path) {
    for (std::size_t i = 0; i < list.Rows().size(); ++i)
        if (Array(list.Rows()[i].Path) == path) return int(i);
    return -1;
}

// Chooses an entry of a drop-down list as a user does: opens the list and
// clicks the entry.
void ChooseEntry(QComboBox* box, int index) {
    box->showPopup();
    QAbstractItemView* popup = box->view();
    QVERIFY(QTest::qWaitForWindowExposed(popup->window()));
    const QRect rect = popup->visualRect(popup->model()->index(index, 0));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, rect.center());
    QTRY_VERIFY(!popup->window()->isVisible());
}

// Mounts seen by this process alone: a mount namespace of its own, with an
// empty memory file system over /mnt where the tests mount their "drives".
bool PrivateMountsUnderMnt() {
    static const bool ready = [] {
        if (::unshare(CLONE_NEWNS) != 0) return false;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
        return ::mount("kelvra-test", "/mnt", "tmpfs", 0, "size=1m,mode=755") == 0;
    }();
    return ready;
}

bool MountRamDisk(const QByteArray& mountPoint) {
    return ::mkdir(mountPoint.constData(), 0755) == 0 &&
           ::mount("kelvra-stick", mountPoint.constData(), "tmpfs", 0, "size=1m,mode=755") == 0;
}

int DriveNamed(const TDriveComboBox& box, const QByteArray& mountPoint) {
    for (std::size_t i = 0; i < box.Drives().size(); ++i)
        if (Array(box.Drives()[i].MountPoint) == mountPoint) return int(i);
    return -1;
}

}  // namespace

class FileControlsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> temporary;
    QByteArray root;  // the working directory at start
    std::unique_ptr<TSelectorForm> form;

    void CreateForm() {
        form = std::make_unique<TSelectorForm>(Application);
        QVERIFY(QTest::qWaitForWindowExposed(qtplatform::WidgetOf(*form)));
    }

private slots:
    void initTestCase() {
        if (!Application) new TApplication();
    }

    void init() {
        temporary = std::make_unique<QTemporaryDir>();
        QVERIFY(temporary->isValid());
        root = QFile::encodeName(temporary->path());
        // Reachable for the unprivileged user of the access tests.
        QVERIFY(::chmod(root.constData(), 0755) == 0);
        for (const char* name : {"b.txt", "A.txt", "c.TXT", "notes.doc", "data.bin", ".hidden.txt",
                                 "with space.txt", "star*.txt", "what?.txt"})
            MakeFile(root + "/" + name);
        for (const char* name : {"zeta", "Alpha", "beta", ".config", "folder.txt"}) MakeDirectory(root + "/" + name);
        MakeFile(root + "/beta/inner.txt");
        MakeFile(root + "/beta/inner.doc");
        QVERIFY(::symlink("b.txt", (root + "/link to b.txt").constData()) == 0);
        QVERIFY(::symlink("zeta", (root + "/linked dir").constData()) == 0);
        QVERIFY(::symlink("nowhere", (root + "/broken.txt").constData()) == 0);
        QVERIFY(::chdir(root.constData()) == 0);
    }

    void cleanup() {
        form.reset();
        // The folder is removed either way; a working directory left inside
        // it fails the test afterwards.
        const bool left = ::chdir("/") == 0;
        // QDir cannot remove names that are not valid in the locale's
        // encoding; the standard library takes them as the bytes they are.
        std::error_code ignored;
        std::filesystem::remove_all(root.toStdString(), ignored);
        temporary.reset();
        QVERIFY(left);
    }

    void StartsAtTheWorkingDirectory() {
        CreateForm();
        QCOMPARE(Array(form->Directories->Directory()), root);
        const QByteArrayList chain = root.mid(1).split('/');
        QByteArrayList expectedRows = QByteArrayList{"/"} + chain;
        expectedRows << "Alpha" << "beta" << "folder.txt" << "linked dir" << "zeta";
        QCOMPARE(RowTexts(*form->Directories), expectedRows);
        QCOMPARE(form->Directories->ItemIndex(), int(chain.size()));  // the current directory's row

        QCOMPARE(Array(form->Files->Directory()), root);
        QCOMPARE(Names(form->Files->Items()),
                 QByteArrayList({"A.txt", "b.txt", "c.TXT", "link to b.txt", "star*.txt", "what?.txt",
                                 "with space.txt"}));
        QCOMPARE(form->Files->ItemIndex(), -1);
        QCOMPARE(form->Files->FileName(), std::string());

        QCOMPARE(form->Types->ItemIndex(), 0);
        QCOMPARE(BoxOf(*form->Types)->currentText(), QString("Text"));
        QCOMPARE(BoxOf(*form->Types)->count(), 3);
        QCOMPARE(Array(form->Drives->Drive()),
                 Array(form->Drives->Drives()[*platform::DriveIndexOfPath(form->Drives->Drives(), Bytes(root))].MountPoint));
        QCOMPARE(BoxOf(*form->Drives)->currentIndex(), form->Drives->ItemIndex());
        QVERIFY(!BoxOf(*form->Drives)->isEditable());
        QVERIFY(!BoxOf(*form->Types)->isEditable());
    }

    void EachRowIsIndentedDeeperThanTheOneAbove() {
        CreateForm();
        QListView* view = ViewOf(*form->Directories);
        const QImage image = view->viewport()->grab().toImage();
        const QRgb background = image.pixel(image.width() - 1, RowRect(*form->Directories, 0).center().y());
        // Where each row's picture begins: the first column that is not background.
        auto firstDrawnColumn = [&](int row) {
            const QRect rect = RowRect(*form->Directories, row);
            for (int x = 0; x < image.width(); ++x)
                for (int y = rect.top(); y <= rect.bottom(); ++y)
                    if (image.pixel(x, y) != background) return x;
            return -1;
        };
        const int current = form->Directories->ItemIndex();
        for (int row = 1; row <= current + 1; ++row)
            QVERIFY2(firstDrawnColumn(row) > firstDrawnColumn(row - 1), qPrintable(QString::number(row)));
        const int rows = int(form->Directories->Rows().size());
        for (int row = current + 2; row < rows; ++row) QCOMPARE(firstDrawnColumn(row), firstDrawnColumn(current + 1));
        for (int row = 0; row < rows; ++row) QCOMPARE(RowRect(*form->Directories, row).height(), 16);
        QCOMPARE(RowRect(*form->Files, 0).height(), 13);
    }

    void PicturesHaveTheirSizesAndDiffer() {
        const char* drives[] = {"FLOPPY", "HARD", "NETWORK", "CDROM", "RAM"};
        const char* folders[] = {"OPENFOLDER", "CURRENTFOLDER", "CLOSEDFOLDER"};
        QList<QImage> seen;
        for (const char* name : drives) {
            const QPixmap picture = qtplatform::FileControlPicture(name);
            QCOMPARE(picture.size(), QSize(16, 11));
            seen << picture.toImage();
        }
        for (const char* name : folders) {
            const QPixmap picture = qtplatform::FileControlPicture(name);
            QCOMPARE(picture.size(), QSize(16, 15));
            seen << picture.toImage();
        }
        for (int i = 0; i < seen.size(); ++i)
            for (int j = i + 1; j < seen.size(); ++j) QVERIFY(seen[i] != seen[j]);
    }

    // On a screen of a higher device scale the pictures are drawn again at
    // that scale: as sharp (no colour but the picture's own, so nothing was
    // smoothed), the same design on the same grid (few pixels differ from
    // the picture enlarged block by block), and at 2x the round disc and the
    // slanted folder front finer than that enlargement.
    void PicturesAreDrawnAtTheDeviceScale_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qreal>("scale");
        for (const char* name : {"HARD", "CDROM", "OPENFOLDER", "CURRENTFOLDER"})
            for (qreal scale : {1.5, 2.0})
                QTest::addRow("%s at %gx", name, scale) << QString(name) << scale;
    }
    void PicturesAreDrawnAtTheDeviceScale() {
        QFETCH(QString, name);
        QFETCH(qreal, scale);
        const QImage plain = qtplatform::FileControlPicture(name.toStdString()).toImage().convertToFormat(QImage::Format_ARGB32);
        const QPixmap scaled = qtplatform::FileControlPicture(name.toStdString(), scale);
        QCOMPARE(scaled.devicePixelRatio(), scale);
        QCOMPARE(scaled.size(), (QSizeF(plain.size()) * scale).toSize());
        const QImage image = scaled.toImage().convertToFormat(QImage::Format_ARGB32);

        QSet<QRgb> colours;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) colours.insert(plain.pixel(x, y));
        const QImage enlarged = plain.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        int differing = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                QVERIFY2(colours.contains(image.pixel(x, y)), qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
                differing += image.pixel(x, y) != enlarged.pixel(x, y);
            }
        QVERIFY2(differing * 8 < image.width() * image.height(), qPrintable(QString::number(differing)));
        if (scale == 2 && name != "HARD") QVERIFY2(differing > 10, qPrintable(QString::number(differing)));
    }

    // The views ask the icons for the scale of the screen they paint on.
    void TheSelectorsIconsGiveTheirPictureAtTheAskedScale() {
        const QIcon& icon = qtplatform::FolderPicture(platform::DirectoryRowKind::Current);
        const QPixmap pixmap = icon.pixmap(QSize(16, 15), 2.0);
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
        QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32),
                 qtplatform::FileControlPicture("CURRENTFOLDER", 2).toImage().convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(icon.actualSize(QSize(64, 64)), QSize(16, 15));
    }

    void DoubleClickHighlightsTheRowAndRaisesTheEventOnce() {
        CreateForm();
        DoubleClickRow(*form->Files, 1);
        QCOMPARE(form->fileNamesAtDoubleClick, std::vector<std::string>{Bytes(root + "/b.txt")});
        QCOMPARE(form->Files->ItemIndex(), 1);

        // A single click only highlights; Enter raises nothing.
        QTest::mouseClick(ViewOf(*form->Files)->viewport(), Qt::LeftButton, {}, RowRect(*form->Files, 3).center());
        QCOMPARE(form->Files->FileName(), Bytes(root + "/link to b.txt"));
        QTest::keyClick(ViewOf(*form->Files), Qt::Key_Return);
        QTest::keyClick(ViewOf(*form->Files), Qt::Key_Enter);
        QCOMPARE(form->fileNamesAtDoubleClick.size(), std::size_t(1));
    }

    // A double-click where no row is highlighted hands over no name at all.
    void DoubleClickWithoutARowGivesAnEmptyName() {
        CreateForm();
        const int rows = int(form->Files->Items().size());
        const QPoint below = RowRect(*form->Files, rows - 1).center() + QPoint(0, 40);
        QTest::mouseDClick(ViewOf(*form->Files)->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(form->Files->ItemIndex(), -1);

        DoubleClickRow(*form->Directories, RowOfDirectory(*form->Directories, root + "/zeta"));
        QVERIFY(form->Files->Items().empty());
        QTest::mouseDClick(ViewOf(*form->Files)->viewport(), Qt::LeftButton, {},
                           ViewOf(*form->Files)->viewport()->rect().center());
        QCOMPARE(form->fileNamesAtDoubleClick, std::vector<std::string>(2));
    }

    // Another part of the program may move the process's current directory;
    // the next reading of the list makes the list's directory current again.
    void ReadingTheFileListMakesItsDirectoryCurrent() {
        CreateForm();
        QVERIFY(::chdir("/") == 0);
        ChooseEntry(BoxOf(*form->Types), 2);
        QCOMPARE(Cwd(), root);
        QCOMPARE(Array(form->Directories->Directory()), root);
    }

    void FileTypesGiveTheirMasks() {
        CreateForm();
        ChooseEntry(BoxOf(*form->Types), 1);
        QCOMPARE(Array(form->Files->Mask()), QByteArray("*.txt;*.doc"));
        QCOMPARE(Names(form->Files->Items()),
                 QByteArrayList({"A.txt", "b.txt", "c.TXT", "link to b.txt", "notes.doc", "star*.txt", "what?.txt",
                                 "with space.txt"}));
        ChooseEntry(BoxOf(*form->Types), 2);
        QCOMPARE(Names(form->Files->Items()),
                 QByteArrayList({"A.txt", "b.txt", "c.TXT", "data.bin", "link to b.txt", "notes.doc", "star*.txt",
                                 "what?.txt", "with space.txt"}));
        QCOMPARE(form->Files->ItemIndex(), -1);
    }

    // The lists are read again only when the directory or the mask really
    // changes: a file made later shows only after such a change.
    void ListsAreReadOnlyOnARealChange() {
        CreateForm();
        MakeFile(root + "/later.txt");
        MakeDirectory(root + "/later dir");
        ChooseEntry(BoxOf(*form->Types), 0);  // the entry already chosen
        form->Files->SetMask("*.txt");
        form->Files->SetDirectory(Bytes(root + "/"));
        DoubleClickRow(*form->Directories, form->Directories->ItemIndex());  // the current directory
        QVERIFY(!form->Files->Items().empty());
        QVERIFY(!Names(form->Files->Items()).contains("later.txt"));
        QVERIFY(!RowTexts(*form->Directories).contains("later dir"));

        ChooseEntry(BoxOf(*form->Types), 2);
        QVERIFY(Names(form->Files->Items()).contains("later.txt"));
    }

    void EnteringRowsMovesDownAndUp() {
        CreateForm();
        // A subdirectory: the file list follows with its mask.
        DoubleClickRow(*form->Directories, RowOfDirectory(*form->Directories, root + "/beta"));
        QCOMPARE(Array(form->Directories->Directory()), root + "/beta");
        QCOMPARE(Cwd(), root + "/beta");
        QCOMPARE(Array(form->Files->Directory()), root + "/beta");
        QCOMPARE(Names(form->Files->Items()), QByteArrayList({"inner.txt"}));
        QCOMPARE(RowTexts(*form->Directories).last(), QByteArray("beta"));
        QCOMPARE(form->Directories->ItemIndex(), int(form->Directories->Rows().size()) - 1);

        // A chain row: up to that directory.
        const QByteArray parent = root.left(root.lastIndexOf('/'));
        DoubleClickRow(*form->Directories, RowOfDirectory(*form->Directories, parent));
        QCOMPARE(Array(form->Directories->Directory()), parent);
        QCOMPARE(Cwd(), parent);
        QCOMPARE(Array(form->Files->Directory()), parent);

        // The root row: the root is the current row.
        DoubleClickRow(*form->Directories, 0);
        QCOMPARE(Array(form->Directories->Directory()), QByteArray("/"));
        QCOMPARE(form->Directories->ItemIndex(), 0);
        QCOMPARE(form->Directories->Rows()[0].Kind, platform::DirectoryRowKind::Current);
    }

    void ArrowsMoveTheHighlightAndEnterEntersIt() {
        CreateForm();
        QListView* view = ViewOf(*form->Directories);
        view->setFocus();
        const int current = form->Directories->ItemIndex();
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(form->Directories->ItemIndex(), current + 2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowRect(*form->Directories, current + 1).center());
        QCOMPARE(form->Directories->ItemIndex(), current + 1);
        QCOMPARE(Array(form->Directories->Directory()), root);  // nothing entered yet
        QCOMPARE(Cwd(), root);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(Array(form->Directories->Directory()), root + "/Alpha");
        QCOMPARE(Cwd(), root + "/Alpha");
    }

    // A link to a directory is entered like the directory; the system names
    // the directory it reached.
    void LinkedDirectoryIsEntered() {
        CreateForm();
        DoubleClickRow(*form->Directories, RowOfDirectory(*form->Directories, root + "/linked dir"));
        QCOMPARE(Array(form->Directories->Directory()), root + "/zeta");
        QCOMPARE(Array(form->Files->Directory()), root + "/zeta");
    }

    void NamesThatAreNotUtf8AreListedAndJoinedAsStored() {
        const QByteArray name("caf\xE9 \xFF.txt");
        MakeFile(root + "/" + name);
        CreateForm();
        const int row = int(Names(form->Files->Items()).indexOf(name));
        QVERIFY(row >= 0);
        DoubleClickRow(*form->Files, row);
        QCOMPARE(Array(form->fileNamesAtDoubleClick.at(0)), root + "/" + name);
        QVERIFY(::access(form->fileNamesAtDoubleClick.at(0).c_str(), R_OK) == 0);
    }

    // Each refused change ends in the error box with the system's reason, and
    // the lists stay as they were.
    void RefusedEntryIntoADirectory_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("removed under the list") << QByteArray("zeta") << "File not found.";
        QTest::newRow("no access") << QByteArray("Alpha") << "File access denied.";
        QTest::newRow("replaced by a file") << QByteArray("beta") << "Invalid filename.";
    }
    void RefusedEntryIntoADirectory() {
        QFETCH(QByteArray, target);
        QFETCH(QString, message);
        CreateForm();
        const QByteArray path = root + "/" + target;
        const auto rowsBefore = form->Directories->Rows();
        const auto filesBefore = form->Files->Items();
        const int row = RowOfDirectory(*form->Directories, path);
        QVERIFY(row >= 0);

        std::unique_ptr<ActAsNobody> nobody;
        if (target == "zeta") {
            RemoveTree(path);
        } else if (target == "Alpha") {
            // No rights for anyone, so that a plain user running the tests is
            // refused its own folder; root is refused only as another user.
            QVERIFY(::chmod(path.constData(), 0) == 0);
            nobody = std::make_unique<ActAsNobody>();
            QVERIFY2(nobody->Unprivileged(), "cannot give up root's rights");
        } else {
            RemoveTree(path);
            MakeFile(path);
        }
        DialogScript script;
        script.Expect(ModalKind::Error, answers::ClickButton("OK"));
        DoubleClickRow(*form->Directories, row);
        nobody.reset();
        if (target == "Alpha") (void)::chmod(path.constData(), 0755);  // so that it can be removed again
        VERIFY_DIALOGS(script);
        QCOMPARE(script.SeenDialogs().at(0).text, message.toStdString());

        QCOMPARE(Array(form->Directories->Directory()), root);
        QVERIFY(form->Directories->Rows() == rowsBefore);
        QVERIFY(form->Files->Items() == filesBefore);
        QCOMPARE(Cwd(), root);
    }

    // The file list's directory has gone: a new mask cannot be read, and the
    // rows stay as they were.
    void RefusedReadingKeepsTheRows() {
        const QByteArray work = root + "/beta";
        QVERIFY(::chdir(work.constData()) == 0);
        CreateForm();
        const auto filesBefore = form->Files->Items();
        QVERIFY(::chdir(root.constData()) == 0);
        RemoveTree(work);

        DialogScript script;
        script.Expect(ModalKind::Error, answers::ClickButton("OK"));
        ChooseEntry(BoxOf(*form->Types), 2);
        VERIFY_DIALOGS(script);
        QCOMPARE(script.SeenDialogs().at(0).text, std::string("File not found."));
        QVERIFY(form->Files->Items() == filesBefore);
        QCOMPARE(Array(form->Files->Mask()), QByteArray("*.txt"));
        QCOMPARE(BoxOf(*form->Types)->currentIndex(), 2);
    }

    // Drives are file systems mounted where users mount them; a private mount
    // namespace lets the test make its own.
    void ChoosingADriveMovesToTheDirectoryLastShownThere() {
        if (!PrivateMountsUnderMnt()) QSKIP("needs a mount namespace of its own (run as root)");
        QVERIFY(MountRamDisk("/mnt/stick"));
        MakeDirectory("/mnt/stick/docs");
        MakeFile("/mnt/stick/docs/report.txt");
        CreateForm();
        const int stick = DriveNamed(*form->Drives, "/mnt/stick");
        QVERIFY(stick >= 0);
        const int home = form->Drives->ItemIndex();
        QVERIFY(home >= 0 && home != stick);
        QCOMPARE(form->Drives->Drives()[std::size_t(stick)].Type, platform::DriveType::Ram);
        QCOMPARE(BoxOf(*form->Drives)->itemText(stick), QString("/mnt/stick []"));

        // Never shown before: the drive's root.
        ChooseEntry(BoxOf(*form->Drives), stick);
        QCOMPARE(Array(form->Directories->Directory()), QByteArray("/mnt/stick"));
        QCOMPARE(RowTexts(*form->Directories), QByteArrayList({"/", "mnt", "stick", "docs"}));
        QCOMPARE(Cwd(), QByteArray("/mnt/stick"));
        QCOMPARE(Array(form->Files->Directory()), QByteArray("/mnt/stick"));
        DoubleClickRow(*form->Directories, 3);
        QCOMPARE(Names(form->Files->Items()), QByteArrayList({"report.txt"}));

        // Back and forth: each drive opens where it was left.
        ChooseEntry(BoxOf(*form->Drives), home);
        QCOMPARE(Array(form->Directories->Directory()), root);
        QCOMPARE(Cwd(), root);
        ChooseEntry(BoxOf(*form->Drives), stick);
        QCOMPARE(Array(form->Directories->Directory()), QByteArray("/mnt/stick/docs"));

        // Going up past the mount point in the directory list marks the drive there.
        DoubleClickRow(*form->Directories, 1);
        QCOMPARE(Array(form->Directories->Directory()), QByteArray("/mnt"));
        QCOMPARE(form->Drives->ItemIndex(), DriveNamed(*form->Drives, "/"));
        QCOMPARE(BoxOf(*form->Drives)->currentIndex(), form->Drives->ItemIndex());

        // The list was built once: a drive mounted now is not offered.
        const std::size_t drives = form->Drives->Drives().size();
        QVERIFY(MountRamDisk("/mnt/late"));
        ChooseEntry(BoxOf(*form->Drives), home);
        QCOMPARE(form->Drives->Drives().size(), drives);
        QCOMPARE(BoxOf(*form->Drives)->count(), int(drives));
        ::umount("/mnt/late");
        ::rmdir("/mnt/late");
        form.reset();
        QVERIFY(::umount("/mnt/stick") == 0);
        ::rmdir("/mnt/stick");
    }

    void ChoosingAMissingDriveKeepsTheLists() {
        if (!PrivateMountsUnderMnt()) QSKIP("needs a mount namespace of its own (run as root)");
        QVERIFY(MountRamDisk("/mnt/gone"));
        CreateForm();
        const int gone = DriveNamed(*form->Drives, "/mnt/gone");
        QVERIFY(gone >= 0);
        const auto rowsBefore = form->Directories->Rows();
        const auto filesBefore = form->Files->Items();
        QVERIFY(::umount("/mnt/gone") == 0);
        QVERIFY(::rmdir("/mnt/gone") == 0);

        DialogScript script;
        script.Expect(ModalKind::Error, answers::ClickButton("OK"));
        ChooseEntry(BoxOf(*form->Drives), gone);
        VERIFY_DIALOGS(script);
        QCOMPARE(script.SeenDialogs().at(0).text, std::string("File not found."));
        QVERIFY(form->Directories->Rows() == rowsBefore);
        QVERIFY(form->Files->Items() == filesBefore);
        QCOMPARE(Cwd(), root);
        QCOMPARE(form->Drives->ItemIndex(), gone);  // shown until another is chosen
        QCOMPARE(BoxOf(*form->Drives)->currentIndex(), gone);

        ChooseEntry(BoxOf(*form->Drives), gone);  // the drive already shown: nothing happens
        VERIFY_DIALOGS(script);
    }

    void ADefinitionAsksOnlyForSupportedSettings_data() {
        QTest::addColumn<QByteArray>("setting");
        QTest::newRow("file types") << QByteArray("FileType = [ftNormal, ftHidden]");
        QTest::newRow("pictures in the file list") << QByteArray("ShowGlyphs = True");
    }
    void ADefinitionAsksOnlyForSupportedSettings() {
        QFETCH(QByteArray, setting);
        const std::string text = "object Root: TForm\n  object Files: TFileListBox\n    " + Bytes(setting) + "\n  end\nend\n";
        TForm root(Application);
        QVERIFY_THROWS_EXCEPTION(EReadError, platform::ReadComponent(root, "TForm", platform::ParseDefinition(text),
                                                                     platform::PublishedTable(),
                                                                     platform::StandardClasses()));
    }
};

QTEST_MAIN(FileControlsTest)
#include "filectrl_test.moc"
