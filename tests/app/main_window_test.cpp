#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QAbstractScrollArea>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include "platform/qt/form_window.h"
#include "platform/qt/native.h"
#include "support/form1_probe.h"

namespace {
QMainWindow* WindowOf(TForm1& form) { return static_cast<QMainWindow*>(qtplatform::WidgetOf(form)); }
QAbstractScrollArea* EditorOf(TForm1& form) {
    return qobject_cast<QAbstractScrollArea*>(qtplatform::WidgetOf(*form.RichEdit1));
}
QRect GeometryOf(TControl& control) { return qtplatform::WidgetOf(control)->geometry(); }
}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;

private slots:
    void init() {
        form = TForm1Probe::CreateForm();
        QVERIFY(QTest::qWaitForWindowExposed(WindowOf(*form)));
        QTRY_VERIFY(QApplication::activeWindow() == WindowOf(*form));
    }
    void cleanup() { form.reset(); }

    void startsAsDesigned() {
        QMainWindow* window = WindowOf(*form);
        QCOMPARE(window->windowTitle(), QString("Kelvra v.0.9.1b \u00A9 2026 The Kelvra developers"));
        QCOMPARE(window->centralWidget()->size(), QSize(685, 492));
        QCOMPARE(GeometryOf(*form->Panel2), QRect(0, 0, 161, 473));
        QCOMPARE(GeometryOf(*form->RichEdit1), QRect(161, 0, 524, 473));
        QCOMPARE(GeometryOf(*form->StatusBar1), QRect(0, 473, 685, 19));
        QCOMPARE(qtplatform::WidgetOf(*form->StatusBar1)->findChild<QLabel*>()->text(), QString("Untitled"));
        QVERIFY(form->RichEdit1->Focused());
        QCOMPARE(form->RichEdit1->Text(), std::string());
        QVERIFY(EditorOf(*form));
        QVERIFY(!form->RichEdit1->WordWrap());
        QVERIFY(form->RichEdit1->PlainText());
        QCOMPARE(form->RichEdit1->Alignment(), TAlignment::taCenter);
        QCOMPARE(EditorOf(*form)->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(EditorOf(*form)->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(EditorOf(*form)->font().pixelSize(), 11);
        QVERIFY(!window->windowIcon().isNull());
        QCOMPARE(window->windowIcon().availableSizes().value(0), QSize(16, 16));
    }

    void centredOnTheScreen() {
        QRect screen = WindowOf(*form)->screen()->geometry();
        QRect outer = WindowOf(*form)->frameGeometry();
        QCOMPARE(outer.left(), std::max(0, (screen.width() - outer.width()) / 2));
        QCOMPARE(outer.top(), std::max(0, (screen.height() - outer.height()) / 2));
    }

    void menuBarHoldsExactlyTheCommands() {
        QList<QAction*> menus = WindowOf(*form)->menuBar()->actions();
        QStringList seen;
        for (QAction* menu : menus) {
            QStringList items;
            for (QAction* item : menu->menu()->actions()) {
                QVERIFY(!item->isSeparator());
                QVERIFY(item->isEnabled() && item->isVisible());
                QVERIFY(!item->isChecked());
                QVERIFY(item->shortcut().isEmpty());  // the form matches accelerators itself
                items << item->text();
            }
            seen << menu->text() + ": " + items.join(", ");
        }
        QCOMPARE(seen, QStringList({"&File: &New, &Open, &Save, Save &As, &Print, &Exit",
                                    "&Edit: Cut\tCtrl+X, Copy\tCtrl+C, Paste\tCtrl+V, Clear\tDel, Font\tCtrl+F",
                                    "Options: Word wrap"}));
        QCOMPARE(form->Cut1->ShortCut(), TShortCut(16472));
        QCOMPARE(form->Clear1->ShortCut(), TShortCut(46));
    }

    void tabStaysInTheEditor() {
        QTest::keyClicks(EditorOf(*form), "a");
        QTest::keyClick(EditorOf(*form), Qt::Key_Tab);
        QTest::keyClicks(EditorOf(*form), "b");
        QCOMPARE(form->RichEdit1->Text(), std::string("a\tb"));
        QVERIFY(form->RichEdit1->Focused());
    }

    // Del belongs to Edit > Clear: the editor must never see it.
    void delNeverReachesTheEditor() {
        QTest::keyClicks(EditorOf(*form), "abc");
        QTest::keyClick(EditorOf(*form), Qt::Key_Home);
        int clicks = 0;
        form->Clear1->OnClick = [&](TObject*) { ++clicks; };
        QTest::keyClick(EditorOf(*form), Qt::Key_Delete);
        QCOMPARE(clicks, 1);
        QCOMPARE(form->RichEdit1->Text(), std::string("abc"));
    }

    void modifiersMustMatchExactly() {
        int clears = 0, copies = 0;
        form->Clear1->OnClick = [&](TObject*) { ++clears; };
        form->Copy1->OnClick = [&](TObject*) { ++copies; };
        QTest::keyClicks(EditorOf(*form), "one two");
        QTest::keyClick(EditorOf(*form), Qt::Key_Home);
        QTest::keyClick(EditorOf(*form), Qt::Key_Delete, Qt::ControlModifier);  // the editor's own word delete
        QCOMPARE(clears, 0);
        QCOMPARE(form->RichEdit1->Text(), std::string("two"));
        QTest::keyClick(EditorOf(*form), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(copies, 0);
        QTest::keyClick(EditorOf(*form), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(copies, 1);
    }

    void acceleratorsWorkWhicheverControlHasTheFocus() {
        int copies = 0;
        form->Copy1->OnClick = [&](TObject*) { ++copies; };
        QWidget* status = qtplatform::WidgetOf(*form->StatusBar1);
        status->setFocusPolicy(Qt::StrongFocus);
        status->setFocus();
        QTRY_VERIFY(status->hasFocus());
        QTest::keyClick(status, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(copies, 1);
    }

    void maximisingKeepsPanelAndStatusLine() {
        QMainWindow* window = WindowOf(*form);
        window->showMaximized();
        QTRY_VERIFY(window->centralWidget()->width() > 685 || window->isMaximized());
        QTRY_COMPARE(GeometryOf(*form->Panel2).width(), 161);
        QWidget* client = window->centralWidget();
        QTRY_COMPARE(GeometryOf(*form->RichEdit1),
                     QRect(161, 0, client->width() - 161, client->height() - 19));
        QCOMPARE(GeometryOf(*form->StatusBar1), QRect(0, client->height() - 19, client->width(), 19));
        window->showNormal();
        QTRY_COMPARE(window->centralWidget()->size(), QSize(685, 492));
    }

    void theFrameCannotBeDraggedToAnotherSize() {
        QMainWindow* window = WindowOf(*form);
        window->resize(900, 700);
        QTRY_COMPARE(window->centralWidget()->size(), QSize(685, 492));
    }

    void exitClosesTheWindow() {
        QSignalSpy closed(static_cast<qtplatform::FormWindow*>(WindowOf(*form)), &qtplatform::FormWindow::closed);
        form->RichEdit1->SetText("unsaved");
        form->Exit1->Click();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!WindowOf(*form)->isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
