// What of the main window only the Qt widgets behind it can show.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "platform/qt/form_window_qt.h"
#include "platform/qt/native_qt.h"
#include "support/form1_fixture.h"

class MainWindowQtTest : public QObject, public Form1Fixture {
    Q_OBJECT

    qtplatform::FormWindow* Window() const { return static_cast<qtplatform::FormWindow*>(qtplatform::WidgetOf(*form)); }

private slots:
    void init() {
        QVERIFY(StartForm1());
        QVERIFY(QTest::qWaitForWindowExposed(Window()));
    }
    void cleanup() { StopForm1(); }

    void theEditorScrollsBothWaysOnlyWhenItNeedsTo() {
        auto* editor = qobject_cast<QAbstractScrollArea*>(qtplatform::WidgetOf(*form->RichEdit1));
        QVERIFY(editor);
        QCOMPARE(editor->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(editor->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        // The same size that the form gives as a font height of -11: a negative height counts the
        // pixels of the characters.
        QCOMPARE(editor->font().pixelSize(), 11);
    }

    void exitClosesTheWindowOnce() {
        // The spy must be connected before the click, since it counts only signals sent after it
        // was made.
        QSignalSpy closed(Window(), &qtplatform::FormWindow::closed);
        form->RichEdit1->SetText("unsaved");
        form->Exit1->Click();
        // Unsaved text must not hold the window back, and closing must be reported once, not
        // twice.
        QCOMPARE(closed.count(), 1);
        QVERIFY(!Window()->isVisible());
    }
};

QTEST_MAIN(MainWindowQtTest)
#include "main_window_qt_test.moc"
