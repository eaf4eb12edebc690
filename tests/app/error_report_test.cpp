#include <QAbstractButton>
#include <QApplication>
#include <QRegularExpression>
#include <QMessageBox>
#include <QTest>

#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/qt/native.h"
#include "platform/resources.h"
#include "support/dialog_script.h"
#include "support/form1_probe.h"

using qtplatform::ModalKind;

class ErrorReportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TForm1Probe::EnsureApplication(); }

    void errorFromAHandlerIsShownWithAFullStopAndTheTitle_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Cannot open file /tmp/x" << "Cannot open file /tmp/x.";
        QTest::newRow("ends with a full stop") << "Stop." << "Stop..";
    }
    void errorFromAHandlerIsShownWithAFullStopAndTheTitle() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        DialogScript script;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        script.Expect(ModalKind::Error, [&](QDialog& dialog) {
            auto& box = static_cast<QMessageBox&>(dialog);
            icon = box.icon();
            for (QAbstractButton* button : box.buttons()) buttons << button->text().remove('&');
            answers::ClickButton("&OK")(dialog);
        });
        bool after = false;
        Application->Dispatch([&] {
            throw EFOpenError(message.toStdString());
            after = true;
        });
        VERIFY_DIALOGS(script);
        QVERIFY(!after);
        QCOMPARE(script.SeenDialogs().at(0).text, shown);
        QCOMPARE(script.SeenDialogs().at(0).title, QString::fromStdString(Application->Title()));
        QVERIFY(script.SeenDialogs().at(0).title.endsWith(' '));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, QStringList{"OK"});
    }

    void abortIsSilent() {
        DialogScript script;  // expects nothing
        Application->Dispatch([] { throw EAbort("quiet"); });
        VERIFY_DIALOGS(script);
    }

    void anAcceleratorsErrorIsReportedAndTheLoopGoesOn() {
        auto form = TForm1Probe::CreateForm();
        QVERIFY(QTest::qWaitForWindowExposed(qtplatform::WidgetOf(*form)));
        form->Copy1->OnClick = [](TObject*) { throw EInOutError(5); };
        DialogScript script;
        script.Expect(ModalKind::Error, answers::PressKey(Qt::Key_Return));
        QTest::keyClick(qtplatform::WidgetOf(*form->RichEdit1), Qt::Key_C, Qt::ControlModifier);
        VERIFY_DIALOGS(script);
        QCOMPARE(script.SeenDialogs().at(0).text, QString("File access denied."));
    }

    // A broken window definition stops the program before its event loop.
    void errorWhileBuildingTheWindowIsTheStartupReport() {
        static const char broken[] = "object Form1: TForm1\n  object RichEdit1: TRichEditt\n  end\nend";
        static const platform::ResourceEntry entries[] = {
            {"FORM1", reinterpret_cast<const unsigned char*>(broken), sizeof broken - 1}};
        static const platform::ResourceTable table{entries, 1};
        platform::RegisterResources(table);

        DialogScript script;
        script.Expect(ModalKind::StartupError, answers::ClickButton("&OK"));
        TApplication* before = Application;
        Application = nullptr;  // the program makes its own application object
        int code = platform::RunProgram([] {
            Application->Initialize();
            TForm1* form = nullptr;
            Application->CreateForm(form);
            Application->Run();
        });
        Application = before;
        VERIFY_DIALOGS(script);
        QCOMPARE(code, 1);
        QCOMPARE(script.SeenDialogs().at(0).title, QString("Application Error"));
        QString text = script.SeenDialogs().at(0).text;
        QVERIFY2(QRegularExpression("^Exception EReadError in module \\S+ at [0-9A-F]{16}\\.\n"
                                    "Error reading window definition, line 2: Class TRichEditt not found\\.$")
                     .match(text).hasMatch(),
                 qPrintable(text));
    }
};

QTEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
