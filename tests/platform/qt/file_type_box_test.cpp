// The file-type box within the width that the window definition gives it: each
// entry shows whole in the face that the Qt home picks for the window's font.
// The regression: where MS Sans Serif is missing, DejaVu Sans stood in for it
// and "Word for Windows (DOC)" ran 2 pixels under the box's arrow.
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <algorithm>

#include "platform/qt/native_qt.h"
#include "support/form1_fixture.h"

class FileTypeBoxTest : public QObject, public Form1Fixture {
    Q_OBJECT

    QComboBox* Box() const { return qobject_cast<QComboBox*>(qtplatform::WidgetOf(*form->FilterComboBox1)); }

    // The columns in which the box shows its current entry: the style's field
    // beside the arrow, less the pixel that it keeps free at either side.
    static int TextRoom(QComboBox& box) {
        QStyleOptionComboBox option;
        option.initFrom(&box);
        option.editable = box.isEditable();
        option.frame = box.hasFrame();
        const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
        return field.width() - 2;
    }

private slots:
    void init() { QVERIFY(StartForm1()); }
    void cleanup() { StopForm1(); }

    void theBoxKeepsTheDefinitionsWidth() {
        QComboBox* box = Box();
        QVERIFY(box);
        QCOMPARE(box->width(), 161);
    }

    void everyEntryShowsWholeInThePickedFace() {
        QComboBox* box = Box();
        QVERIFY(box);
        QCOMPARE(box->count(), 6);
        const int room = TextRoom(*box);
        const QFontMetrics metrics(box->font());
        const QString face = QFontInfo(box->font()).family();
        for (int i = 0; i < box->count(); ++i) {
            const QString text = box->itemText(i);
            // Both the pen's advance and the ink, which a last glyph may push further.
            const int width = std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
            QVERIFY2(width <= room, qPrintable(QStringLiteral("\"%1\" takes %2 px in %3 %4 px; the box has %5")
                                                   .arg(text)
                                                   .arg(width)
                                                   .arg(face)
                                                   .arg(QFontInfo(box->font()).pixelSize())
                                                   .arg(room)));
        }
    }

    // The stand-in keeps the classic face's size, so that the rest of the
    // window's layout, given for a 13-pixel cell, still holds.
    void theStandInKeepsTheCellOfTheClassicFace() {
        QComboBox* box = Box();
        QVERIFY(box);
        QCOMPARE(QFontInfo(box->font()).pixelSize(), 11);
        QCOMPARE(QFontMetrics(box->font()).height(), 13);
    }
};

QTEST_MAIN(FileTypeBoxTest)
#include "file_type_box_test.moc"
