// The form's own properties as its definition gives them: a client size beyond
// what a window holds is an error that names the property and its line. The
// form needs a window, so these rows run where one can be made; the reading of
// every control's properties is a rule test (platform/reader/window_definition_test.cpp).
#include <QTest>

#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"
#include "platform/reader/form_reader.h"

class FormDefinitionTest : public QObject {
    Q_OBJECT
private slots:
    void clientSizesOutsideTheirRangeAreErrors_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("message");
        QTest::newRow("client width") << "ClientWidth = 2147483647" << "Error reading F.ClientWidth (line 3): Invalid value 2147483647";
        QTest::newRow("negative height") << "ClientHeight = -1" << "Error reading F.ClientHeight (line 3): Invalid value -1";
        QTest::newRow("client width past a window's") << "ClientWidth = 32768" << "(line 3): Invalid value 32768 for property ClientWidth: out of range";
    }
    void clientSizesOutsideTheirRangeAreErrors() {
        QFETCH(QString, property);
        QFETCH(QString, message);
        TForm form(nullptr);
        const std::string text = "object F: TForm\n  Caption = 'x'\n  " + property.toStdString() + "\nend";
        try {
            platform::ReadComponent(form, "TForm", platform::ParseDefinition(text), platform::PublishedTable(),
                                    platform::StandardClasses());
            QFAIL("no error");
        } catch (const EReadError& error) {
            QVERIFY2(QString::fromStdString(error.Message()).contains(message), error.what());
        }
    }

    void valuesAtTheEdgesOfTheirRangesAreRead() {
        TForm form(nullptr);
        platform::ReadComponent(form,
                                "TForm",
                                platform::ParseDefinition("object F: TForm\n  Left = -32768\n  Top = 32767\n"
                                                          "  ClientWidth = 32767\n  ClientHeight = 0\nend"),
                                platform::PublishedTable(), platform::StandardClasses());
        QCOMPARE(form.ClientWidth(), 32767);
        QCOMPARE(form.ClientHeight(), 0);
        QCOMPARE(form.Left(), -32768);
        QCOMPARE(form.Top(), 32767);
    }
};

QTEST_MAIN(FormDefinitionTest)
#include "form_definition_test.moc"
