// Edit > Font on the real main window: the real font dialog, driven as a user
// would, with Apply, OK and Cancel, and the editor's font afterwards.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QScrollBar>
#include <QAbstractScrollArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/exceptions.h"
#include "platform/qt/font_dialog_window.h"
#include "platform/qt/modal.h"
#include "platform/qt/native.h"
#include "support/dialog_script.h"
#include "support/form1_probe.h"

using qtplatform::ListField;
using qtplatform::ModalKind;

namespace {

ListField* Field(QDialog& dialog, const char* name) { return dialog.findChild<ListField*>(name); }

// Clicks the entry in the field's list, as a user picks a face, style or size.
void Pick(QDialog& dialog, const char* field, const QString& entry) {
    QListWidget* list = Field(dialog, field)->List();
    auto found = list->findItems(entry, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable("no entry " + entry));
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

void Click(QDialog& dialog, const QString& button) { answers::ClickButton(button)(dialog); }

// What the dialog showed when it opened.
struct Shown {
    QString face, style, size;
    int color = -2;
    bool underline = true, strikeOut = true, applyVisible = false, modal = false;
    QWidget* parent = nullptr;
};

bool ApplyVisible(QDialog& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "&Apply") return button->isVisible();
    return false;
}

Shown Read(QDialog& dialog) {
    return {Field(dialog, "face")->Text(),
            Field(dialog, "style")->Text(),
            Field(dialog, "size")->Text(),
            dialog.findChild<QComboBox*>("color")->currentIndex(),
            dialog.findChild<QCheckBox*>("underline")->isChecked(),
            dialog.findChild<QCheckBox*>("strikeOut")->isChecked(),
            ApplyVisible(dialog),
            QApplication::activeModalWidget() == &dialog,
            dialog.parentWidget()};
}

}  // namespace

class FontDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;
    QString faceA, faceB;  // two screen faces, neither of them the editor's

    QMainWindow* Window() const { return static_cast<QMainWindow*>(qtplatform::WidgetOf(*form)); }
    QAbstractScrollArea* Editor() const {
        return static_cast<QAbstractScrollArea*>(qtplatform::WidgetOf(*form->RichEdit1));
    }

    // Runs Edit > Font with one answer for the dialog.
    void RunFont(DialogScript::Answer answer) {
        DialogScript script;
        script.Expect(ModalKind::Font, std::move(answer));
        form->Font1->Click();
        VERIFY_DIALOGS(script);
    }

private slots:
    void initTestCase() {
        TForm1Probe::EnsureApplication();
        QStringList faces;
        for (const QString& family : QFontDatabase::families())
            if (!QFontDatabase::isPrivateFamily(family) && family != "MS Sans Serif") faces << family;
        if (faces.size() < 2) QSKIP("this machine has fewer than two screen fonts");
        faceA = faces.front();
        faceB = faces.back();
    }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(dir->path());
        form = TForm1Probe::CreateForm();
        QVERIFY(QTest::qWaitForWindowExposed(Window()));
        QTRY_VERIFY(QApplication::activeWindow() == Window());
        QTest::keyClicks(Editor(), "Sample text");
    }
    void cleanup() {
        form.reset();
        QDir::setCurrent(QDir::tempPath());
    }

    void opensOnTheEditorsFontAndCancelChangesNothing() {
        const TFont before = form->RichEdit1->Font();
        Shown shown;
        DialogScript script;
        script.Expect(ModalKind::Font, [&](QDialog& dialog) {
            shown = Read(dialog);
            answers::PressKey(Qt::Key_Escape)(dialog);
        });
        QTest::keyClick(Editor(), Qt::Key_F, Qt::ControlModifier);
        VERIFY_DIALOGS(script);
        QCOMPARE(shown.face, QString("MS Sans Serif"));
        QCOMPARE(shown.style, QString("Regular"));
        QCOMPARE(shown.size, QString("8"));
        QCOMPARE(shown.color, 0);  // the entry of black, what the window-text colour resolves to
        QVERIFY(!shown.underline && !shown.strikeOut);
        QVERIFY(shown.applyVisible);
        QVERIFY(shown.modal);
        QCOMPARE(shown.parent, Window());
        QCOMPARE(form->RichEdit1->Font(), before);
        QCOMPARE(Editor()->font().family(), QString("MS Sans Serif"));
    }

    void applyThenCancelKeepsTheAppliedFace() {
        QString behindTheDialog;
        RunFont([&](QDialog& dialog) {
            Pick(dialog, "face", faceA);
            Click(dialog, "Apply");
            behindTheDialog = Editor()->font().family();
            QVERIFY(dialog.isVisible());
            Click(dialog, "Cancel");
        });
        QCOMPARE(behindTheDialog, faceA);
        QCOMPARE(QString::fromStdString(form->RichEdit1->Font().Name), faceA);
        QCOMPARE(Editor()->font().family(), faceA);

        QString offered;
        RunFont([&](QDialog& dialog) {
            offered = Field(dialog, "face")->Text();
            Click(dialog, "Cancel");
        });
        QCOMPARE(offered, faceA);
        QCOMPARE(Editor()->font().family(), faceA);
    }

    void applyThenOkTakesTheFinalChoice() {
        RunFont([&](QDialog& dialog) {
            Pick(dialog, "face", faceA);
            Click(dialog, "Apply");
            Pick(dialog, "face", faceB);
            Pick(dialog, "style", "Bold Italic");
            Pick(dialog, "size", "12");
            auto* underline = dialog.findChild<QCheckBox*>("underline");
            QTest::mouseClick(underline, Qt::LeftButton, {}, QPoint(6, underline->height() / 2));  // on the box
            dialog.findChild<QComboBox*>("color")->setCurrentText("Red");
            Click(dialog, "OK");
        });
        TFont expected;
        expected.Name = faceB.toStdString();
        expected.Height = -16;
        expected.Style = TFontStyle::fsBold | TFontStyle::fsItalic;
        expected.Style |= std::uint8_t(TFontStyle::fsUnderline);
        expected.Color = clRed;
        QCOMPARE(form->RichEdit1->Font(), expected);
        QFont shown = Editor()->font();
        QCOMPARE(shown.family(), faceB);
        QCOMPARE(shown.pixelSize(), 16);
        QVERIFY(shown.bold() && shown.italic() && shown.underline() && !shown.strikeOut());
        QCOMPARE(Editor()->palette().color(QPalette::Text), QColor(Qt::red));
        QCOMPARE(form->RichEdit1->Text(), std::string("Sample text"));
    }

    void anErrorInsideApplyIsReportedAndTheDialogStaysOpen() {
        form->FontDialog1->OnApply = [](TObject*, std::intptr_t) { throw EInvalidOperation("Cannot apply"); };
        bool openAfterError = false;
        DialogScript script;
        script.Expect(ModalKind::Font, [&](QDialog& dialog) {
            Pick(dialog, "face", faceA);
            Click(dialog, "Apply");
            openAfterError = dialog.isVisible();
            Click(dialog, "OK");
        });
        script.Expect(ModalKind::Error, answers::ClickButton("OK"));
        form->Font1->Click();
        VERIFY_DIALOGS(script);
        QCOMPARE(script.SeenDialogs().at(1).text, QString("Cannot apply."));
        QVERIFY(openAfterError);
        QCOMPARE(Editor()->font().family(), faceA);
    }

    // Tab goes face, style, size, the effects, the buttons; Enter is OK and
    // Esc is Cancel.
    void theKeyboardAloneChoosesAFont_data() {
        QTest::addColumn<Qt::Key>("closingKey");
        QTest::newRow("Enter is OK") << Qt::Key_Return;
        QTest::newRow("Esc is Cancel") << Qt::Key_Escape;
    }
    void theKeyboardAloneChoosesAFont() {
        QFETCH(Qt::Key, closingKey);
        const TFont before = form->RichEdit1->Font();
        QStringList focusPath;
        RunFont([&](QDialog& dialog) {
            auto type = [](const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); };
            auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
            // A field's text box is named by its field.
            auto note = [&] {
                QWidget* focused = QApplication::focusWidget();
                focusPath << (focused->objectName().isEmpty() ? focused->parentWidget() : focused)->objectName();
            };
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == &dialog);
            note();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            type(faceB);
            press(Qt::Key_Tab);
            note();
            press(Qt::Key_Down);  // Regular to Italic
            press(Qt::Key_Tab);
            note();
            type("14");  // the whole size is selected on the way in
            press(Qt::Key_Tab);
            note();
            press(Qt::Key_Space);  // strike-out
            press(Qt::Key_Tab);
            press(Qt::Key_Tab);
            note();
            type("Red");
            press(closingKey);
        });
        QCOMPARE(focusPath, QStringList({"face", "style", "size", "strikeOut", "color"}));
        if (closingKey == Qt::Key_Escape) {
            QCOMPARE(form->RichEdit1->Font(), before);
            return;
        }
        TFont expected;
        expected.Name = faceB.toStdString();
        expected.Height = -19;
        expected.Style = TFontStyle::fsItalic | TFontStyle::fsStrikeOut;
        expected.Color = clRed;
        QCOMPARE(form->RichEdit1->Font(), expected);
    }

    void anUnacceptableSizeHoldsOkAndApplyBack() {
        bool okWhileEmpty = true, applyWhileEmpty = true, okWhileZero = true;
        RunFont([&](QDialog& dialog) {
            QPushButton *ok = nullptr, *apply = nullptr;
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                if (button->text() == "OK") ok = button;
                if (button->text() == "&Apply") apply = button;
            }
            QLineEdit* size = Field(dialog, "size")->Edit();
            size->setFocus();
            size->selectAll();
            QTest::keyClick(size, Qt::Key_Backspace);
            okWhileEmpty = ok->isEnabled();
            applyWhileEmpty = apply->isEnabled();
            QTest::keyClick(size, Qt::Key_Return);  // refused: the dialog stays
            QVERIFY(dialog.isVisible());
            QTest::keyClicks(size, "0");
            okWhileZero = ok->isEnabled();
            QTest::keyClicks(size, "9");  // "09": nine points
            QTest::keyClick(size, Qt::Key_Return);
        });
        QVERIFY(!okWhileEmpty && !applyWhileEmpty && !okWhileZero);
        QCOMPARE(form->RichEdit1->Font().Height, -12);
    }

    void fontAndWordWrapSurviveNewAndOpen_data() {
        QTest::addColumn<bool>("open");
        QTest::newRow("New") << false;
        QTest::newRow("Open") << true;
    }
    void fontAndWordWrapSurviveNewAndOpen() {
        QFETCH(bool, open);
        RunFont([&](QDialog& dialog) {
            Pick(dialog, "face", faceB);
            Click(dialog, "OK");
        });
        form->WordWrap1->Click();
        const TFont chosen = form->RichEdit1->Font();
        const QByteArray longLine = QByteArray("a long line ").repeated(80);

        DialogScript script;
        if (open) {
            QFile file(dir->filePath("other.txt"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(longLine);
            file.close();
            script.Expect(ModalKind::Open, answers::ChooseFile(file.fileName()));
            form->Open1->Click();
        } else {
            script.Expect(ModalKind::Message, answers::ClickButton("&No"));  // the typed sample
            form->New1->Click();
            QTest::keyClicks(Editor(), QString::fromLatin1(longLine));
        }
        VERIFY_DIALOGS(script);
        QCOMPARE(form->RichEdit1->Text(), longLine.toStdString());
        QCOMPARE(form->RichEdit1->Font(), chosen);
        QCOMPARE(Editor()->font().family(), faceB);
        QVERIFY(form->WordWrap1->Checked());
        QVERIFY(form->RichEdit1->WordWrap());
        // Wrapped, the long line needs no sideways scrolling.
        QTRY_COMPARE(Editor()->horizontalScrollBar()->maximum(), 0);
    }
};

QTEST_MAIN(FontDialogTest)
#include "font_dialog_test.moc"
