// Edit > Font on the real main window: the real font dialog, driven as a user
// would, with Apply, OK and Cancel, and the editor's font afterwards.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/interface/exceptions.h"
#include "platform/automation/form_driver.h"
#include "support/dialog_script.h"
#include "support/form1_fixture.h"
#include "support/form1_probe.h"

namespace automation = platform::automation;

namespace {

// Chooses an entry from a list of the open dialog; a missing entry fails the test with its name in
// the message.
void Pick(ModalDialog& dialog, const std::string& field, const std::string& entry) {
    QVERIFY2(dialog.PickEntry(field, entry), ("no entry " + entry).c_str());
}

// ClickButton() makes an answer meant for a script; calling it on the dialog straight away presses
// the button in the middle of a longer answer.
void Click(ModalDialog& dialog, const std::string& button) { answers::ClickButton(button)(dialog); }

// What the dialog showed when it opened.
struct Shown {
    std::string face, style, size, color = "<unread>";
    // The starting values are the opposite of what the test expects, so an answer that never ran
    // cannot pass for a dialog that was read.
    bool underline = true, strikeOut = true, applyVisible = false, modal = false;
    TForm* owner = nullptr;
};

// Buttons() gives the captions with their accelerator sign, so the comparison has to include it.
bool ApplyVisible(const ModalDialog& dialog) {
    for (const std::string& button : dialog.Buttons())
        if (button == "&Apply") return true;
    return false;
}

Shown Read(const ModalDialog& dialog) {
    // The values fill the members of Shown in the order of their declaration; a new member needs
    // its value at the same place here.
    return {dialog.FieldText("face"),        dialog.FieldText("style"),     dialog.FieldText("size"),
            dialog.FieldText("color"),       dialog.FieldChecked("underline"), dialog.FieldChecked("strikeOut"),
            ApplyVisible(dialog),            dialog.IsModal(),              dialog.OwnerForm()};
}

}  // namespace

class FontDialogTest : public QObject, public Form1Fixture {
    Q_OBJECT
    std::string faceA, faceB;  // two screen faces, neither of them the editor's

    // The face that the editor displays, as opposed to the Font property, which could be right
    // without having reached the screen.
    std::string ShownFace() const { return automation::ShownFont(*form->RichEdit1).Name; }

    // Runs Edit > Font with one answer for the dialog.
    void RunFont(DialogScript::Answer answer) {
        // Returns after the dialog has closed, so the answer may safely capture the caller's local
        // variables by reference.
        DialogScript script;
        script.Expect(ModalKind::Font, std::move(answer));
        form->Font1->Click();
        VERIFY_DIALOGS(script);
    }

private slots:
    // Two of the faces that the dialog offers on this machine.
    void initTestCase() {
        form = TForm1Probe::CreateForm();
        std::vector<std::string> faces;
        RunFont([&](ModalDialog& dialog) {
            for (const std::string& face : dialog.FieldEntries("face"))
                if (face != "MS Sans Serif") faces.push_back(face);
            dialog.Cancel();
        });
        form.reset();
        if (faces.size() < 2) QSKIP("this machine has fewer than two screen fonts");
        faceA = faces.front();
        faceB = faces.back();
    }
    void init() {
        QVERIFY(StartForm1());
        QVERIFY(automation::WaitUntil([this] { return automation::IsActive(*form); }));
        Type("Sample text");
    }
    void cleanup() { StopForm1(); }

    void opensOnTheEditorsFontAndCancelChangesNothing() {
        const TFont before = form->RichEdit1->Font();
        Shown shown;
        DialogScript script;
        script.Expect(ModalKind::Font, [&](ModalDialog& dialog) {
            shown = Read(dialog);
            answers::PressKey(vk::Escape)(dialog);
        });
        // The dialog is opened by its accelerator here; the other tests use the menu item.
        automation::PressKey(*form->RichEdit1, scCtrl | 'F');
        VERIFY_DIALOGS(script);
        QCOMPARE(shown.face, std::string("MS Sans Serif"));
        QCOMPARE(shown.style, std::string("Regular"));
        QCOMPARE(shown.size, std::string("8"));
        QCOMPARE(shown.color, std::string("Black"));  // what the window-text colour resolves to
        QVERIFY(!shown.underline && !shown.strikeOut);
        QVERIFY(shown.applyVisible);
        QVERIFY(shown.modal);
        // The dialog has to belong to the main form, and not stand alone.
        QCOMPARE(shown.owner, static_cast<TForm*>(form.get()));
        QCOMPARE(form->RichEdit1->Font(), before);
        QCOMPARE(ShownFace(), std::string("MS Sans Serif"));
    }

    void applyThenCancelKeepsTheAppliedFace() {
        std::string behindTheDialog;
        RunFont([&](ModalDialog& dialog) {
            Pick(dialog, "face", faceA);
            Click(dialog, "Apply");
            // Read while the dialog is still open: Apply has to reach the editor at once and not
            // wait for OK.
            behindTheDialog = ShownFace();
            QVERIFY(dialog.IsOpen());
            Click(dialog, "Cancel");
        });
        QCOMPARE(behindTheDialog, faceA);
        // Cancel drops what was chosen since the last Apply; it does not undo the Apply itself.
        QCOMPARE(form->RichEdit1->Font().Name, faceA);
        QCOMPARE(ShownFace(), faceA);

        std::string offered;
        RunFont([&](ModalDialog& dialog) {
            offered = dialog.FieldText("face");
            Click(dialog, "Cancel");
        });
        // The next dialog starts from the applied face, so the choice was really kept.
        QCOMPARE(offered, faceA);
        QCOMPARE(ShownFace(), faceA);
    }

    void applyThenOkTakesTheFinalChoice() {
        RunFont([&](ModalDialog& dialog) {
            Pick(dialog, "face", faceA);
            Click(dialog, "Apply");
            // These choices come after Apply, so the result must show faceB and nothing of the
            // face applied before.
            Pick(dialog, "face", faceB);
            Pick(dialog, "style", "Bold Italic");
            Pick(dialog, "size", "12");
            QVERIFY(dialog.ToggleField("underline"));
            QVERIFY(dialog.SetFieldText("color", "Red"));
            Click(dialog, "OK");
        });
        TFont expected;
        expected.Name = faceB;
        // 12 points at 96 pixels to the inch are 12 * 96 / 72 = 16 pixels. The minus sign marks a
        // character height, not a cell height.
        expected.Height = -16;
        expected.Style = TFontStyle::fsBold | TFontStyle::fsItalic;
        // The styles are bits of one value, so the underline is added to bold and italic.
        expected.Style |= std::uint8_t(TFontStyle::fsUnderline);
        expected.Color = clRed;
        QCOMPARE(form->RichEdit1->Font(), expected);
        // The editor shows it so: face, pixel size, styles and the colour of its text.
        QCOMPARE(automation::ShownFont(*form->RichEdit1), expected);
        QCOMPARE(form->RichEdit1->Text(), std::string("Sample text"));
    }

    void anErrorInsideApplyIsReportedAndTheDialogStaysOpen() {
        // This handler takes the place of the form's own, so Apply raises an error and does not
        // set the font.
        form->FontDialog1->OnApply = [](TObject*, std::intptr_t) { throw EInvalidOperation("Cannot apply"); };
        bool openAfterError = false;
        DialogScript script;
        script.Expect(ModalKind::Font, [&](ModalDialog& dialog) {
            Pick(dialog, "face", faceA);
            Click(dialog, "Apply");
            // Noted after the error box has been answered, to show that the error did not close
            // the font dialog.
            openAfterError = dialog.IsOpen();
            Click(dialog, "OK");
        });
        // The error box comes up second, from within the font dialog, hence the second place in
        // the script and index 1 below.
        script.Expect(ModalKind::Error, answers::ClickButton("OK"));
        form->Font1->Click();
        VERIFY_DIALOGS(script);
        // The exception's text has no full stop; the report adds it.
        QCOMPARE(script.SeenDialogs().at(1).text, std::string("Cannot apply."));
        QVERIFY(openAfterError);
        // OK still sets the face, though the Apply before it failed.
        QCOMPARE(ShownFace(), faceA);
    }

    // Tab goes face, style, size, the effects, the buttons; Enter is OK and
    // Esc is Cancel.
    void theKeyboardAloneChoosesAFont_data() {
        QTest::addColumn<int>("closingKey");
        QTest::newRow("Enter is OK") << int(vk::Return);
        QTest::newRow("Esc is Cancel") << int(vk::Escape);
    }
    void theKeyboardAloneChoosesAFont() {
        QFETCH(int, closingKey);
        const TFont before = form->RichEdit1->Font();
        std::vector<std::string> focusPath;
        RunFont([&](ModalDialog& dialog) {
            auto note = [&] { focusPath.push_back(dialog.FocusedField()); };
            // The focus may not be settled when the answer starts, so the first field is waited
            // for before it is noted.
            QVERIFY(automation::WaitUntil([&] { return !dialog.FocusedField().empty(); }));
            note();
            // Selecting the old face first makes the typed one replace it.
            dialog.PressKey(scCtrl | 'A');
            dialog.TypeText(faceB);
            dialog.PressKey(vk::Tab);
            note();
            dialog.PressKey(vk::Down);  // Regular to Italic
            dialog.PressKey(vk::Tab);
            note();
            dialog.TypeText("14");  // the whole size is selected on the way in
            dialog.PressKey(vk::Tab);
            note();
            dialog.PressKey(vk::Space);  // strike-out
            dialog.PressKey(vk::Tab);
            // Two steps lead from strike-out to the colour; the stop between them is passed
            // without a note, so it is missing from the expected path.
            dialog.PressKey(vk::Tab);
            note();
            dialog.TypeText("Red");
            dialog.PressKey(TShortCut(closingKey));
        });
        QCOMPARE(focusPath, (std::vector<std::string>{"face", "style", "size", "strikeOut", "color"}));
        // The walk through the fields is the same for both rows, but after Esc none of the choices
        // may have reached the editor.
        if (closingKey == vk::Escape) {
            QCOMPARE(form->RichEdit1->Font(), before);
            return;
        }
        TFont expected;
        expected.Name = faceB;
        // 14 points are 14 * 96 / 72 = 18.67 pixels, rounded to 19.
        expected.Height = -19;
        expected.Style = TFontStyle::fsItalic | TFontStyle::fsStrikeOut;
        expected.Color = clRed;
        QCOMPARE(form->RichEdit1->Font(), expected);
    }

    void anUnacceptableSizeHoldsOkAndApplyBack() {
        // These start as true, so the checks below fail unless the answer has really found the
        // buttons disabled.
        bool okWhileEmpty = true, applyWhileEmpty = true, okWhileZero = true;
        RunFont([&](ModalDialog& dialog) {
            QVERIFY(dialog.FocusField("size"));
            dialog.PressKey(scCtrl | 'A');
            dialog.PressKey(vk::Back);
            // The field has to be truly empty here, or the two button states read next would prove
            // nothing.
            QCOMPARE(dialog.FieldText("size"), std::string());
            okWhileEmpty = dialog.ButtonEnabled("OK");
            applyWhileEmpty = dialog.ButtonEnabled("&Apply");
            dialog.PressKey(vk::Return);  // refused: the dialog stays
            QVERIFY(dialog.IsOpen());
            dialog.TypeText("0");
            okWhileZero = dialog.ButtonEnabled("OK");
            dialog.TypeText("9");  // "09": nine points
            dialog.PressKey(vk::Return);
        });
        QVERIFY(!okWhileEmpty && !applyWhileEmpty && !okWhileZero);
        // "09" is taken as 9 points: 9 * 96 / 72 = 12 pixels. That the font changed also shows
        // that Enter works again once the size is acceptable.
        QCOMPARE(form->RichEdit1->Font().Height, -12);
    }

    void fontAndWordWrapSurviveNewAndOpen_data() {
        QTest::addColumn<bool>("open");
        QTest::newRow("New") << false;
        QTest::newRow("Open") << true;
    }
    void fontAndWordWrapSurviveNewAndOpen() {
        QFETCH(bool, open);
        RunFont(answers::ChooseFont(faceB));
        form->WordWrap1->Click();
        // Taken after the dialog has closed, so it is the complete font to be kept and not just
        // its face.
        const TFont chosen = form->RichEdit1->Font();
        // 12 characters repeated 80 times give one line of 960 characters without a break.
        const QByteArray longLine = QByteArray("a long line ").repeated(80);

        DialogScript script;
        if (open) {
            QFile file(dir->filePath("other.txt"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(longLine);
            file.close();
            // Here the script expects the file dialog alone, while the other branch expects the
            // question about the unsaved text.
            script.Expect(ModalKind::Open, answers::ChooseFile(QFile::encodeName(file.fileName()).toStdString()));
            form->Open1->Click();
        } else {
            script.Expect(ModalKind::Message, answers::ClickButton("&No"));  // the typed sample
            form->New1->Click();
            // New leaves an empty document, so the long line is typed to bring both rows to the
            // same text for the checks below.
            automation::TypeText(*form->RichEdit1, longLine.toStdString());
        }
        VERIFY_DIALOGS(script);
        QCOMPARE(form->RichEdit1->Text(), longLine.toStdString());
        QCOMPARE(form->RichEdit1->Font(), chosen);
        QCOMPARE(ShownFace(), faceB);
        QVERIFY(form->WordWrap1->Checked());
        QVERIFY(form->RichEdit1->WordWrap());
        // Wrapped, the long line needs no sideways scrolling.
        QVERIFY(automation::WaitUntil([this] { return automation::SidewaysScrollRange(*form->RichEdit1) == 0; }));
    }
};

QTEST_MAIN(FontDialogTest)
#include "font_dialog_test.moc"
