// The font dialog's colour list when the font's colour is a system colour: it
// opens on the entry of the colour that the system colour stands for, and
// leaving that entry selected keeps the system colour in the font.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "platform/interface/font_dialog.h"
#include "platform/qt/modal_qt.h"

namespace {

TFont FontIn(TColor color) {
    TFont font;
    font.Name = "DejaVu Sans";
    font.Height = -11;
    font.Color = color;
    return font;
}

struct Opened {
    QString colourShown;
    bool seen = false;
};

// Runs the dialog on `font`; the dialog is read as it opens and then closed
// with OK, or with the colour entry `choose` selected first when one is given.
Opened RunDialog(TFontDialog& dialog, const QString& choose = QString()) {
    Opened opened;
    qtplatform::SetModalHook([&](QDialog& window, qtplatform::ModalKind kind) {
        if (kind != qtplatform::ModalKind::Font) return int(QDialog::Rejected);
        auto* colours = window.findChild<QComboBox*>("color");
        if (!colours) return int(QDialog::Rejected);
        opened.seen = true;
        opened.colourShown = colours->currentText();
        if (!choose.isEmpty()) colours->setCurrentText(choose);
        for (auto* button : window.findChildren<QPushButton*>())
            if (button->text() == "OK") button->click();
        return window.result();
    });
    dialog.Execute();
    qtplatform::SetModalHook({});
    return opened;
}

}  // namespace

class FontDialogColourTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QApplication::setPalette(QPalette()); }

    void opensOnTheEntryOfTheColourASystemColourResolvesTo_data() {
        QTest::addColumn<QColor>("windowText");
        QTest::addColumn<QString>("shown");
        QTest::newRow("window text black") << QColor(Qt::black) << "Black";
        QTest::newRow("window text navy") << QColor(0, 0, 0x80) << "Navy";
        QTest::newRow("window text white") << QColor(Qt::white) << "White";
    }
    void opensOnTheEntryOfTheColourASystemColourResolvesTo() {
        QFETCH(QColor, windowText);
        QFETCH(QString, shown);
        QPalette palette;
        palette.setColor(QPalette::WindowText, windowText);
        QApplication::setPalette(palette);
        TFontDialog dialog(nullptr);
        dialog.SetFont(FontIn(clWindowText));
        Opened opened = RunDialog(dialog);
        QVERIFY(opened.seen);
        QCOMPARE(opened.colourShown, shown);
    }

    void okWithTheShownEntryKeepsTheSystemColour() {
        TFontDialog dialog(nullptr);
        dialog.SetFont(FontIn(clWindowText));
        QCOMPARE(RunDialog(dialog).colourShown, QString("Black"));
        QCOMPARE(dialog.Font().Color, clWindowText);
    }

    void choosingAnotherEntryTakesItsColour() {
        TFontDialog dialog(nullptr);
        dialog.SetFont(FontIn(clWindowText));
        RunDialog(dialog, "Red");
        QCOMPARE(dialog.Font().Color, clRed);
        // And back to the entry it opened on: now a plain colour of the list.
        RunDialog(dialog, "Black");
        QCOMPARE(dialog.Font().Color, clBlack);
    }

    void aListedColourOpensOnItsOwnEntry() {
        TFontDialog dialog(nullptr);
        dialog.SetFont(FontIn(clTeal));
        QCOMPARE(RunDialog(dialog).colourShown, QString("Teal"));
        QCOMPARE(dialog.Font().Color, clTeal);
    }
};

QTEST_MAIN(FontDialogColourTest)
#include "font_dialog_colour_test.moc"
