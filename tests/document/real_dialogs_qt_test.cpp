// The real Qt dialogs, run with no automation hook installed, found on the
// screen and answered with the keyboard and the mouse as a user would. The
// other system tests answer the same live dialogs through the automation seam;
// these keep the plain path of a modal run tested.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>

#include "platform/automation/form_driver.h"
#include "platform/qt/font_dialog_window_qt.h"
#include "platform/qt/native_qt.h"
#include "support/files.h"
#include "support/form1_fixture.h"
#include "support/form1_probe.h"

namespace {

// Answers the modal windows that come up, one answer each, in order. A window
// is answered once it is the active modal window and the one answered before
// it has gone. A window that its answer left open, or one that nobody
// expected, is closed after a while, so that a fault fails the test instead of
// hanging it.
class ModalAnswers {
public:
    using Act = std::function<void(QWidget& window)>;
    // A modal dialog runs its own event loop inside the Click() or key press that opened it, so
    // the test function is stuck until the dialog closes. The timer still fires in that loop,
    // which is how the answers get their turn.
    ModalAnswers() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    // Queue the answers before the action that opens the dialog; that call does not return until
    // the dialog has gone.
    void Then(Act act) { acts_.push_back(std::move(act)); }
    int Answered() const { return answered_; }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) ticksOpen_ = 0;
        // The count grows by one per tick while a visible modal window is up, and starts again at
        // 0 when none is up or when an answer is given. Rejecting the dialog lets the blocked call
        // return, and the test then fails on its own checks.
        if (modal && modal->isVisible() && ++ticksOpen_ > kPatienceTicks) {
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            ticksOpen_ = 0;
            return;
        }
        // A window that has just been answered may stay the active one for some ticks; comparing
        // it with previous_ keeps it from using up the next answer.
        if (acts_.empty() || !modal || !modal->isVisible() || modal == previous_.data()) return;
        // A new window on top of one that is still visible has to wait until the lower one is
        // gone.
        if (previous_ && previous_->isVisible()) return;
        // The window is noted and the answer taken off the queue before it runs, so the state is
        // already right whatever the answer does to the window.
        previous_ = modal;
        ticksOpen_ = 0;
        Act act = std::move(acts_.front());
        acts_.pop_front();
        ++answered_;
        act(*modal);
    }
    QTimer timer_;
    std::deque<Act> acts_;
    // QPointer becomes null when the window is destroyed, so a later dialog that happens to get
    // the same address is not taken for the old one.
    QPointer<QWidget> previous_;
    int answered_ = 0;
    int ticksOpen_ = 0;
    // 500 ticks of 10 ms: a window is given about five seconds.
    static constexpr int kPatienceTicks = 500;
};

// The accelerator sign is dropped on both sides, so "&Yes" and "Yes" match. Hidden buttons do not
// count, and with no match the result is null, which the caller has to check.
QPushButton* ButtonNamed(QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (QString(button->text()).remove('&') == QString(text).remove('&') && button->isVisible()) return button;
    return nullptr;
}

}  // namespace

class RealDialogsQtTest : public QObject, public Form1Fixture {
    Q_OBJECT

    QWidget* Editor() const { return qtplatform::WidgetOf(*form->RichEdit1); }
    QString Status() const { return QString::fromStdString(platform::automation::ShownText(*form->StatusBar1)); }

private slots:
    void init() {
        QVERIFY(StartForm1());
        QVERIFY(QTest::qWaitForWindowExposed(qtplatform::WidgetOf(*form)));
    }
    void cleanup() { StopForm1(); }

    // The open dialog starts in the working directory: the name alone is typed.
    void openDialogTakesATypedNameAndEnter() {
        QVERIFY(testsupport::WriteAll(dir->filePath("typed.txt"), "typed\n"));
        ModalAnswers answers;
        bool isFileDialog = false;
        answers.Then([&](QWidget& window) {
            isFileDialog = qobject_cast<QFileDialog*>(&window) != nullptr;
            auto* name = window.findChild<QLineEdit*>("fileNameEdit");
            // Without the name field the dialog is rejected at once, so that the test fails on the
            // checks below without waiting for the patience to run out.
            if (!name) return static_cast<QDialog&>(window).reject();
            QTest::keyClicks(name, "typed.txt");
            QTest::keyClick(name, Qt::Key_Return);
        });
        form->Open1->Click();
        QCOMPARE(answers.Answered(), 1);
        QVERIFY(isFileDialog);
        // The file holds a bare "\n"; the editor gives its text back with "\r\n".
        QCOMPARE(form->RichEdit1->Text(), std::string("typed\r\n"));
        QCOMPARE(Status(), dir->filePath("typed.txt"));
    }

    // A name that is not there: the real error box, closed with Enter.
    void aMissingFileBringsTheErrorBoxWhichEnterCloses() {
        ModalAnswers answers;
        QString error;
        answers.Then([](QWidget& window) {
            auto* name = window.findChild<QLineEdit*>("fileNameEdit");
            if (!name) return static_cast<QDialog&>(window).reject();
            QTest::keyClicks(name, "missing.txt");
            QTest::keyClick(name, Qt::Key_Return);
        });
        // This answer runs once the file dialog is no longer visible. The key goes to the widget
        // that has the focus, as a real key press would, or to the box itself if none has it.
        answers.Then([&](QWidget& window) {
            if (auto* box = qobject_cast<QMessageBox*>(&window)) error = box->text();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Return);
        });
        form->Open1->Click();
        QCOMPARE(answers.Answered(), 2);
        // Just the name was typed, yet the message gives the full path in the working directory.
        QCOMPARE(error, "Cannot open file " + dir->filePath("missing.txt") + ".");
        QCOMPARE(Status(), QString("Untitled"));
    }

    void theSavePromptIsAWarningBoxAnsweredByAClick_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<std::string>("textAfter");
        // With No the text is thrown away and New goes on. With Yes the document has no name yet,
        // so a second dialog asks for one; cancelling it stops New and the text stays.
        QTest::newRow("No discards") << "&No" << std::string();
        QTest::newRow("Yes asks for a name, which is cancelled") << "&Yes" << std::string("kept");
    }
    void theSavePromptIsAWarningBoxAnsweredByAClick() {
        QFETCH(QString, button);
        QFETCH(std::string, textAfter);
        // Typing makes the document modified, without which New would have nothing to ask.
        QTest::keyClicks(Editor(), "kept");
        ModalAnswers answers;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // The properties of the box are copied out here and compared after the click, since the
        // box may be gone by then.
        QString title, defaultButton;
        answers.Then([&](QWidget& window) {
            auto* box = qobject_cast<QMessageBox*>(&window);
            if (!box) return static_cast<QDialog&>(window).reject();
            icon = box->icon();
            title = box->windowTitle();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            QPushButton* chosen = ButtonNamed(window, button);
            if (!chosen) return box->reject();
            QTest::mouseClick(chosen, Qt::LeftButton);
        });
        // The second answer is queued for Yes alone, to match the one or two answers counted
        // below.
        if (button == "&Yes") {
            answers.Then([](QWidget& window) {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Escape);
            });
        }
        form->New1->Click();
        QCOMPARE(answers.Answered(), button == "&Yes" ? 2 : 1);
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(title, QString("Warning"));
        QCOMPARE(defaultButton, QString("&Yes"));
        QCOMPARE(form->RichEdit1->Text(), textAfter);
    }

    void theFontDialogTakesAFaceTypedIntoItsBoxAndEnter() {
        QStringList faces;
        for (const QString& family : QFontDatabase::families())
            if (!QFontDatabase::isPrivateFamily(family) && family != "MS Sans Serif") faces << family;
        if (faces.isEmpty()) QSKIP("this machine has no other screen font");
        ModalAnswers answers;
        answers.Then([&](QWidget& window) {
            auto* face = window.findChild<qtplatform::ListField*>("face");
            if (!face) return static_cast<QDialog&>(window).reject();
            face->Edit()->setFocus();
            // The box already holds the current face; selecting it makes the typed name replace it
            // instead of adding to it.
            face->Edit()->selectAll();
            QTest::keyClicks(face->Edit(), faces.front());
            QTest::keyClick(face->Edit(), Qt::Key_Return);
        });
        QTest::keyClick(Editor(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(answers.Answered(), 1);
        QCOMPARE(QString::fromStdString(form->RichEdit1->Font().Name), faces.front());
        // The form's font and the font of the Qt widget are checked separately, as the first could
        // change without reaching the second.
        QCOMPARE(Editor()->font().family(), faces.front());
    }

    // The keypad's Enter is not a double-click either.
    void keypadEnterInTheFileListOpensNothing() {
        QVERIFY(testsupport::WriteAll(dir->filePath("listed.txt"), "listed"));
        form->FilterComboBox1->SetItemIndex(5);  // the list is read again
        // A row is selected first, so that Enter has a file it could open.
        QVERIFY(platform::automation::ClickRow(*form->FileListBox1, 0));
        ModalAnswers answers;
        // This answer should stay unused: a dialog that did come up would be closed by it and show
        // in the count below.
        answers.Then([](QWidget& window) { static_cast<QDialog&>(window).reject(); });
        // Qt tells the keypad's Key_Enter from the main Key_Return, so this needs its own key code
        // and modifier.
        QTest::keyClick(qtplatform::WidgetOf(*form->FileListBox1), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(answers.Answered(), 0);
        QCOMPARE(form->RichEdit1->Text(), std::string());
        QCOMPARE(Status(), QString("Untitled"));
    }
};

QTEST_MAIN(RealDialogsQtTest)
#include "real_dialogs_qt_test.moc"
