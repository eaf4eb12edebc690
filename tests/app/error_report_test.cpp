#include <QTest>
#include <regex>

#include "platform/interface/exceptions.h"
#include "platform/automation/form_driver.h"
#include "platform/interface/forms.h"
#include "platform/interface/resources.h"
#include "support/dialog_script.h"
#include "support/form1_probe.h"

namespace automation = platform::automation;

class ErrorReportTest : public QObject {
    Q_OBJECT
private slots:
    // The first tests make no form, yet they need the global Application for Dispatch and for its
    // title.
    void initTestCase() { TForm1Probe::EnsureApplication(); }

    void errorFromAHandlerIsShownWithAFullStopAndTheTitle_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Cannot open file /tmp/x" << "Cannot open file /tmp/x.";
        // The full stop is added without looking at the end of the message, so a message that has
        // one already is shown with two.
        QTest::newRow("ends with a full stop") << "Stop." << "Stop..";
    }
    void errorFromAHandlerIsShownWithAFullStopAndTheTitle() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        DialogScript script;
        // Starts as None, as the button list starts empty, so the checks below cannot pass unless
        // the box was really seen.
        automation::BoxIcon icon = automation::BoxIcon::None;
        std::vector<std::string> buttons;
        // Icon and buttons are noted while the box is still open; the click that answers it comes
        // last.
        script.Expect(ModalKind::Error, [&](ModalDialog& dialog) {
            icon = dialog.Icon();
            buttons = dialog.Buttons();
            answers::ClickButton("&OK")(dialog);
        });
        bool after = false;
        // Dispatch must catch the exception itself. If it came through, none of the checks below
        // would be reached.
        Application->Dispatch([&] {
            throw EFOpenError(message.toStdString());
            after = true;
        });
        VERIFY_DIALOGS(script);
        QVERIFY(!after);
        QCOMPARE(script.SeenDialogs().at(0).text, shown.toStdString());
        QCOMPARE(script.SeenDialogs().at(0).title, Application->Title());
        // The title's trailing space belongs to it and must not be trimmed away.
        QVERIFY(script.SeenDialogs().at(0).title.ends_with(' '));
        QVERIFY(icon == automation::BoxIcon::Error);
        // The size is checked first, as front() must not be called on an empty list.
        QCOMPARE(buttons.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(buttons.front()).remove('&'), QString("OK"));
    }

    // EAbort ends a command without a word: Dispatch has to take it in like the other exceptions,
    // but show no box.
    void abortIsSilent() {
        DialogScript script;  // expects nothing
        Application->Dispatch([] { throw EAbort("quiet"); });
        VERIFY_DIALOGS(script);
    }

    void anAcceleratorsErrorIsReportedAndTheLoopGoesOn() {
        auto form = TForm1Probe::CreateForm();
        QVERIFY(automation::WaitUntil([&] { return automation::IsShown(*form); }));
        // Replaces the command's own handler. The exception is given only a number, 5, and the box
        // must show that code's message with the full stop added.
        form->Copy1->OnClick = [](TObject*) { throw EInOutError(5); };
        DialogScript script;
        script.Expect(ModalKind::Error, answers::PressKey(vk::Return));
        automation::PressKey(*form->RichEdit1, scCtrl | 'C');
        VERIFY_DIALOGS(script);
        QCOMPARE(script.SeenDialogs().at(0).text, std::string("File access denied."));
    }

    // A broken window definition stops the program before its event loop.
    void errorWhileBuildingTheWindowIsTheStartupReport() {
        // The misspelt class stands on the second line of the definition, which is the line the
        // report must name.
        static const char broken[] = "object Form1: TForm1\n  object RichEdit1: TRichEditt\n  end\nend";
        // The length is one less than the array's size, so the terminating zero is not part of the
        // definition. Text, entries and table are static and so outlive this function.
        static const platform::ResourceEntry entries[] = {
            {"FORM1", reinterpret_cast<const unsigned char*>(broken), sizeof broken - 1}};
        static const platform::ResourceTable table{entries, 1};
        platform::RegisterResources(table);

        DialogScript script;
        script.Expect(ModalKind::StartupError, answers::ClickButton("&OK"));
        TApplication* before = Application;
        Application = nullptr;  // the program makes its own application object
        // CreateForm fails on the definition, so Run is never reached, and RunProgram turns the
        // failure into the exit code 1.
        int code = platform::RunProgram([] {
            Application->Initialize();
            TForm1* form = nullptr;
            Application->CreateForm(form);
            Application->Run();
        });
        // Put back before the first check, since a failing check leaves the function at once and
        // Application would stay changed for whatever runs afterwards.
        Application = before;
        VERIFY_DIALOGS(script);
        QCOMPARE(code, 1);
        QCOMPARE(script.SeenDialogs().at(0).title, std::string("Application Error"));
        const std::string text = script.SeenDialogs().at(0).text;
        // The module name and the address differ between builds and runs, so only their form is
        // checked: a name without blanks and 16 hexadecimal digits. The rest must match to the
        // letter, because regex_match compares the whole text.
        QVERIFY2(std::regex_match(text, std::regex("Exception EReadError in module \\S+ at [0-9A-F]{16}\\.\n"
                                                   "Error reading window definition, line 2: Class TRichEditt not "
                                                   "found\\.")),
                 text.c_str());
    }
};

QTEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
