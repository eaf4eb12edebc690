// The automation seam itself: what a test sees of each modal run, and how a
// dialog script reports a run that went otherwise than planned.
#include <QTest>

#include "platform/automation/automation.h"
#include "platform/interface/dialogs.h"
#include "platform/interface/forms.h"
#include "support/dialog_script.h"
#include "support/form1_probe.h"

namespace automation = platform::automation;

Q_DECLARE_METATYPE(TMsgDlgType)

class AutomationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TForm1Probe::EnsureApplication(); }

    void aMessageBoxIsDescribedAsItIsShown_data() {
        QTest::addColumn<TMsgDlgType>("type");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::newRow("warning") << TMsgDlgType::mtWarning << "Warning" << int(automation::BoxIcon::Warning);
        QTest::newRow("error") << TMsgDlgType::mtError << "Error" << int(automation::BoxIcon::Error);
        QTest::newRow("information") << TMsgDlgType::mtInformation << "Information"
                                     << int(automation::BoxIcon::Information);
        QTest::newRow("confirmation") << TMsgDlgType::mtConfirmation << "Confirm" << int(automation::BoxIcon::Question);
    }
    void aMessageBoxIsDescribedAsItIsShown() {
        QFETCH(TMsgDlgType, type);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        std::vector<std::string> buttons;
        std::string defaultButton;
        automation::BoxIcon shownIcon = automation::BoxIcon::None;
        bool modal = false;
        DialogScript script;
        script.Expect(ModalKind::Message, [&](ModalDialog& dialog) {
            buttons = dialog.Buttons();
            defaultButton = dialog.DefaultButton();
            shownIcon = dialog.Icon();
            modal = dialog.IsModal();
            QVERIFY(dialog.ButtonEnabled("OK"));
            QVERIFY(!dialog.ButtonEnabled("Retry"));
            QVERIFY(dialog.PressButton("OK"));
        });
        const int result = MessageDlg("Proceed?", type, TMsgDlgBtn::mbCancel | TMsgDlgBtn::mbOK, 0);
        VERIFY_DIALOGS(script);
        QCOMPARE(result, mrOk);
        QCOMPARE(script.SeenDialogs().at(0).title, caption.toStdString());
        QCOMPARE(script.SeenDialogs().at(0).text, std::string("Proceed?"));
        QCOMPARE(int(shownIcon), icon);
        QCOMPARE(buttons, (std::vector<std::string>{"OK", "Cancel"}));
        QCOMPARE(defaultButton, std::string("OK"));
        QVERIFY(modal);
    }

    void eachButtonOrKeyGivesItsResult_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Yes") << "&Yes" << 0 << mrYes;
        QTest::newRow("No, its mnemonic left out") << "No" << 0 << mrNo;
        QTest::newRow("Enter is the first button") << "" << int(vk::Return) << mrYes;
        QTest::newRow("Esc is No") << "" << int(vk::Escape) << mrNo;
    }
    void eachButtonOrKeyGivesItsResult() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, result);
        DialogScript script;
        script.Expect(ModalKind::Message, key ? answers::PressKey(TShortCut(key)) : answers::ClickButton(button.toStdString()));
        QCOMPARE(MessageDlg("Save?", TMsgDlgType::mtWarning, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo, 0), result);
        VERIFY_DIALOGS(script);
    }

    void anUnexpectedDialogIsCancelledAndReported() {
        DialogScript script;
        QCOMPARE(MessageDlg("Nobody asked", TMsgDlgType::mtWarning, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo, 0), mrNo);
        QCOMPARE(script.Problems(), std::string("unexpected message dialog \"Warning\" Nobody asked"));
    }

    void aDialogOfAnotherKindIsCancelledAndReported() {
        DialogScript script;
        bool answered = false;
        script.Expect(ModalKind::Error, [&](ModalDialog&) { answered = true; });
        QCOMPARE(MessageDlg("Which?", TMsgDlgType::mtConfirmation, TMsgDlgBtn::mbOK | TMsgDlgBtn::mbCancel, 0),
                 mrCancel);
        QVERIFY(!answered);
        QCOMPARE(script.Problems(), std::string("expected an error dialog, got a message dialog \"Confirm\""));
    }

    void anExpectedDialogThatNeverCameIsReported() {
        DialogScript script;
        script.Expect(ModalKind::Open, answers::Cancel());
        script.Expect(ModalKind::Font, answers::Cancel());
        QCOMPARE(script.Problems(),
                 std::string("expected an open dialog that never came; expected a font dialog that never came"));
    }

    // A run must never wait for a user who is not there.
    void anAnswerThatLeavesTheDialogOpenIsReportedAndTheRunEnds() {
        DialogScript script;
        script.Expect(ModalKind::Message, [](ModalDialog&) {});
        QCOMPARE(MessageDlg("Still here?", TMsgDlgType::mtWarning, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo, 0), mrNo);
        QCOMPARE(script.Problems(), std::string("the answer left the message dialog open"));
    }

    void aButtonThatIsNotThereIsReported() {
        DialogScript script;
        script.Expect(ModalKind::Message, answers::ClickButton("&Retry"));
        QCOMPARE(MessageDlg("Again?", TMsgDlgType::mtError, TMsgDlgBtn::mbOK | TMsgDlgBtn::mbCancel, 0), mrCancel);
        QCOMPARE(script.Problems(), std::string("no button &Retry"));
    }

    void theAlertHookHearsEachAlertWhileInstalled() {
        int alerts = 0;
        automation::SetAlertHook([&] { ++alerts; });
        MessageBeep(0);
        MessageBeep(0);
        automation::SetAlertHook({});
        MessageBeep(0);  // the desktop's sound again
        QCOMPARE(alerts, 2);
    }
};

QTEST_MAIN(AutomationTest)
#include "automation_test.moc"
