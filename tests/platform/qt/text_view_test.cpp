// The text view: where each row of the text is shown in both wrap modes, that
// rows sit centred between the edges and every column of a wide line can be
// scrolled to, the editing and caret keys, undo and redo, the mouse, the
// clipboard, input methods and the change notification. Also the layout rules
// beneath it: row alignment, cutting long lines into pieces, measuring line
// widths and estimating rows.
#include "platform/qt/text_view_qt.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QtTest>

#include <random>
#include <string>
#include <vector>

#include "platform/text/text_layout_rules.h"
#include "platform/text/text_store.h"

using platform::RowAlignment;
using qtplatform::TextView;

namespace {

using Rows = QList<QPair<int, int>>;

constexpr int kViewWidth = 300;
constexpr int kViewHeight = 200;
constexpr int kMargin = 3;  // the view's own space at either edge

QByteArray Bytes(const std::string& text) { return QByteArray(text.data(), qsizetype(text.size())); }
std::string Str(const QByteArray& bytes) { return std::string(bytes.constData(), std::size_t(bytes.size())); }

std::string Words(std::size_t bytes) {
    static const char* const kWords[] = {"alpha ", "beta ", "gamma ", "delta ", "epsilon ", "zeta ", "eta "};
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i) text += kWords[i % 7];
    text.resize(bytes);
    return text;
}

// Lines "line 0000" onwards, all as wide, the one numbered wide replaced by wideText.
std::string NumberedLines(int count, int wide = -1, const std::string& wideText = {}) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += "\r\n";
        const std::string number = std::to_string(i);
        text += i == wide ? wideText : "line " + std::string(4 - std::min<std::size_t>(4, number.size()), '0') + number;
    }
    return text;
}

// A key press in the form "Ctrl+Backspace", or text to type after "text:".
void Press(QWidget* widget, const QString& keys) {
    for (const QString& key : keys.split(QLatin1Char(','))) {
        if (key.startsWith(QLatin1String("text:"))) {
            QTest::keyClicks(widget, key.mid(5));
            continue;
        }
        const QKeyCombination combination = QKeySequence::fromString(key)[0];
        QTest::keyClick(widget, combination.key(), combination.keyboardModifiers());
    }
}

class Advances : public platform::CharacterAdvances {
public:
    // A scale that makes the advances no multiples of 1/64 pixel has the width
    // scan sum them as they are instead of in 1/64 pixel.
    explicit Advances(float scale = 1) : scale_(scale) {
        for (std::size_t c = 0; c < 128; ++c) ascii_[c] = scale;
        ascii_['W'] = 3 * scale;
        tab_ = 8 * scale;
    }
    float Advance(char32_t character) override { return (character == 0xFFFD ? 5 : 2) * scale_; }

private:
    float scale_;
};

}  // namespace

class TextViewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TextView> view;

    QWidget* Viewport() const { return view->viewport(); }
    QString Text() const { return QString::fromStdString(view->Text()); }
    Rows RowsShown() const {
        Rows rows;
        for (const TextView::RowGeometry& row : view->VisibleRows()) rows << qMakePair(int(row.start), int(row.end));
        return rows;
    }
    qreal Available() const { return Viewport()->width() - 2 * kMargin; }
    QPoint PointOf(std::size_t offset) {
        view->SetSelection(offset, offset);
        return view->CaretRect().center().toPoint();
    }
    void SendMouse(QEvent::Type type, QPoint point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, Viewport()->mapToGlobal(point), button, buttons, modifiers);
        QApplication::sendEvent(Viewport(), &event);
    }
    void SetClipboard(const QString& text) {
        auto* mime = new QMimeData;
        mime->setText(text);
        QGuiApplication::clipboard()->setMimeData(mime);
    }

private slots:
    void init() {
        view = std::make_unique<TextView>();
        QFont font("DejaVu Sans");
        font.setPixelSize(11);
        view->setFont(font);
        view->SetAlignment(RowAlignment::Centre);
        view->resize(kViewWidth, kViewHeight);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    void cleanup() { view.reset(); }

    // Rows and where they are

    void rowsOfShortLinesAreTheLines_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<Rows>("rows");
        const Rows lines{{0, 3}, {5, 8}, {10, 10}, {12, 17}};
        QTest::newRow("lines") << QByteArray("one\r\ntwo\r\n\r\nthree") << false << lines;
        QTest::newRow("lines, wrapped") << QByteArray("one\r\ntwo\r\n\r\nthree") << true << lines;
        QTest::newRow("empty text") << QByteArray() << false << Rows{{0, 0}};
        QTest::newRow("empty text, wrapped") << QByteArray() << true << Rows{{0, 0}};
        QTest::newRow("break at the end") << QByteArray("a\r\n") << false << Rows{{0, 1}, {3, 3}};
        QTest::newRow("a lone LF is no break") << QByteArray("a\nb") << false << Rows{{0, 3}};
        QTest::newRow("wide line, not wrapped") << Bytes(Words(1000)) << false << Rows{{0, 1000}};
        QTest::newRow("wide line and a short one") << Bytes(Words(1000) + "\r\nend") << false
                                                   << Rows{{0, 1000}, {1002, 1005}};
    }
    void rowsOfShortLinesAreTheLines() {
        QFETCH(QByteArray, text);
        QFETCH(bool, wrap);
        QFETCH(Rows, rows);
        view->SetWordWrap(wrap);
        view->SetText(Str(text));
        QCOMPARE(RowsShown(), rows);
    }

    // Word wrap breaks each line after the last blank that still fits, and a
    // word longer than the view anywhere.
    void wrappedRowsFillTheViewWordByWord_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("blanks");
        QTest::newRow("words") << Bytes(Words(600)) << true;
        QTest::newRow("one long word") << QByteArray(400, 'x') << false;
    }
    void wrappedRowsFillTheViewWordByWord() {
        QFETCH(QByteArray, line);
        QFETCH(bool, blanks);
        view->SetWordWrap(true);
        view->SetText(Str(line));
        const std::vector<TextView::RowGeometry> rows = view->VisibleRows();
        QVERIFY(rows.size() > 2);
        QCOMPARE(rows.front().start, std::size_t(0));
        QCOMPARE(rows.back().end, std::size_t(line.size()));
        const QFontMetricsF metrics(view->font());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const QString row = QString::fromLatin1(line.mid(qsizetype(rows[i].start), qsizetype(rows[i].end - rows[i].start)));
            QVERIFY2(metrics.horizontalAdvance(row.trimmed()) <= Available() + 0.5, qPrintable(row));
            if (i + 1 == rows.size()) break;
            QCOMPARE(rows[i + 1].start, rows[i].end);
            if (!blanks) continue;
            QVERIFY2(row.endsWith(QLatin1Char(' ')), qPrintable(row));
            const QString next = QString::fromLatin1(line.mid(qsizetype(rows[i + 1].start))).section(QLatin1Char(' '), 0, 0);
            QVERIFY2(metrics.horizontalAdvance(row + next) > Available(), qPrintable(row + next));
        }
    }

    void rowsSitBetweenTheEdgesAsAligned_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<RowAlignment>("alignment");
        const QByteArray lines("short\r\na somewhat longer line\r\n\r\n\tafter a tab");
        const QByteArray wrapping = Bytes(Words(500) + "\r\nend");
        for (bool wrap : {false, true}) {
            const char* mode = wrap ? ", wrapped" : "";
            QTest::addRow("centred%s", mode) << lines << wrap << RowAlignment::Centre;
            QTest::addRow("left%s", mode) << lines << wrap << RowAlignment::Left;
            QTest::addRow("right%s", mode) << lines << wrap << RowAlignment::Right;
        }
        QTest::newRow("wrapped rows, centred") << wrapping << true << RowAlignment::Centre;
        QTest::newRow("wrapped rows, right") << wrapping << true << RowAlignment::Right;
    }
    void rowsSitBetweenTheEdgesAsAligned() {
        QFETCH(QByteArray, text);
        QFETCH(bool, wrap);
        QFETCH(RowAlignment, alignment);
        view->SetAlignment(alignment);
        view->SetWordWrap(wrap);
        view->SetText(Str(text));
        const qreal width = Viewport()->width();
        for (const TextView::RowGeometry& row : view->VisibleRows()) {
            QVERIFY(row.text.width() <= Available() + 0.5);
            switch (alignment) {
            case RowAlignment::Centre: QVERIFY(qAbs(row.text.center().x() - width / 2) <= 0.5); break;
            case RowAlignment::Left: QCOMPARE(row.text.left(), qreal(kMargin)); break;
            case RowAlignment::Right: QVERIFY(qAbs(row.text.right() - (width - kMargin)) <= 0.5); break;
            }
        }
    }

    // What is drawn is where the rows say: the ink of a centred line is centred.
    void drawnTextIsCentred() {
        view->SetText("mmmm mmmm");
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::red);
        view->setPalette(palette);
        const QImage image = Viewport()->grab().toImage();
        int left = image.width(), right = -1;
        for (int y = 0; y < view->VisibleRows().front().text.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.red() > 128 && pixel.green() < 100) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        QVERIFY2(right > left, "no text drawn in the text colour");
        QVERIFY(qAbs((left + right + 1) / 2.0 - image.width() / 2.0) <= 2);
    }

    // After an edit only part of the view is painted again; what is on screen
    // then must be what painting all of it shows.
    void partialRepaintsLeaveWhatAFullOneShows_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("keys");
        const QByteArray lines("one\r\ntwo words\r\nthree");
        const QByteArray paragraph = Bytes(Words(700) + "\r\nafter");
        QTest::newRow("typing in a short line") << lines << false << 7 << "text:xyz";
        QTest::newRow("typing in a short line, wrapped") << lines << true << 7 << "text:xyz";
        QTest::newRow("typing rewraps a paragraph") << paragraph << true << 300 << "text:abcdefghijklmn";
        QTest::newRow("Backspace takes words back up a row") << paragraph << true << 320 << "Backspace,Backspace,Backspace,Backspace,Backspace,Backspace,Backspace";
        QTest::newRow("Enter splits a line") << lines << false << 7 << "Return";
        QTest::newRow("Backspace joins lines") << lines << true << 5 << "Backspace";
        QTest::newRow("typing in a line laid out in pieces") << Bytes(Words(30000)) << false << 15000 << "text:abc";
        QTest::newRow("typing in a line laid out in pieces, wrapped") << Bytes(Words(30000)) << true << 15000 << "text:abc";
        const QByteArray many = Bytes(NumberedLines(100, 3, Words(2000)));
        for (bool wrap : {false, true}) {
            const char* mode = wrap ? ", wrapped" : "";
            QTest::addRow("Page Down%s", mode) << many << wrap << 0 << "PgDown";
            QTest::addRow("Page Up%s", mode) << many << wrap << int(many.size()) << "PgUp";
            QTest::addRow("Ctrl+End%s", mode) << many << wrap << 0 << "Ctrl+End";
            QTest::addRow("Down past the bottom%s", mode) << many << wrap << 0 << QString("Down,").repeated(20) + "Down";
            QTest::addRow("Shift+Down selects%s", mode) << many << wrap << 0 << "Shift+Down,Shift+Down";
            QTest::addRow("Left ends a selection%s", mode) << many << wrap << 0 << "Shift+Down,Left";
            QTest::addRow("End of a wide line%s", mode) << many << wrap << int(many.indexOf("alpha")) << "End";
            QTest::addRow("typing at the end of a wide line%s", mode) << many << wrap << int(many.indexOf("alpha")) << "End,text:xyz";
        }
    }
    void partialRepaintsLeaveWhatAFullOneShows() {
        QFETCH(QByteArray, text);
        QFETCH(bool, wrap);
        QFETCH(int, caret);
        QFETCH(QString, keys);
        const int flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);  // a caret that does not blink between the two pictures
        view->SetWordWrap(wrap);
        view->SetText(Str(text));
        view->SetSelection(std::size_t(caret), std::size_t(caret));
        QApplication::processEvents();
        Press(view.get(), keys);
        QApplication::processEvents();
        const QPoint at = Viewport()->mapTo(view.get(), QPoint(0, 0));
        const QImage onScreen = view->screen()->grabWindow(view->winId(), at.x(), at.y(), Viewport()->width(),
                                                           Viewport()->height()).toImage();
        const QImage painted = Viewport()->grab().toImage();
        QApplication::setCursorFlashTime(flashTime);
        QCOMPARE(onScreen.convertToFormat(QImage::Format_RGB32), painted.convertToFormat(QImage::Format_RGB32));
    }

    // Without wrap a line wider than the view starts at its left edge, and
    // scrolling reaches each of its characters: in a line laid out whole and in
    // one laid out in pieces.
    void everyColumnOfAWideLineCanBeScrolledTo_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("step");
        QTest::newRow("wide line") << Bytes(Words(300)) << 1;
        QTest::newRow("two-byte characters") << QString(150, QChar(0xE9)).toUtf8() << 2;
        QTest::newRow("line laid out in pieces") << Bytes(Words(30000)) << 61;
    }
    void everyColumnOfAWideLineCanBeScrolledTo() {
        QFETCH(QByteArray, line);
        QFETCH(int, step);
        view->SetText(Str(line));
        QCOMPARE(view->VisibleRows().front().text.left(), qreal(kMargin));
        QScrollBar* scroll = view->horizontalScrollBar();
        QList<qsizetype> columns;
        for (qsizetype column = 0; column < line.size(); column += step) columns << column;
        columns << line.size();
        qreal previous = -1;
        for (qsizetype column : columns) {
            view->SetSelection(std::size_t(column), std::size_t(column));
            const QRectF caret = view->CaretRect();
            QVERIFY2(caret.left() >= 0 && caret.right() <= Viewport()->width(), qPrintable(QString::number(column)));
            QVERIFY(scroll->value() >= scroll->minimum() && scroll->value() <= scroll->maximum());
            const qreal x = caret.left() + scroll->value();
            QVERIFY2(x > previous, qPrintable(QString::number(column)));
            previous = x;
        }
    }

    // The horizontal range covers a wide line far down the text before it is
    // ever shown; the end of that line is then one scroll away.
    void theScrollRangeReachesAWideLineNeverShown_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("wide line") << Bytes(Words(2000));
        QTest::newRow("line laid out in pieces") << Bytes(Words(40000));
    }
    void theScrollRangeReachesAWideLineNeverShown() {
        QFETCH(QByteArray, line);
        view->SetText(NumberedLines(5000, 4000, Str(line)));
        QTRY_VERIFY(view->WidthsMeasured());
        const qreal width = QFontMetricsF(view->font()).horizontalAdvance(QString::fromLatin1(line));
        QScrollBar* scroll = view->horizontalScrollBar();
        QTRY_VERIFY2(scroll->maximum() >= width + 2 * kMargin - Viewport()->width() - 1,
                     qPrintable(QString("%1 for %2").arg(scroll->maximum()).arg(width)));
        view->verticalScrollBar()->setValue(4000);
        scroll->setValue(scroll->maximum());
        const TextView::RowGeometry shown = view->VisibleRows().front();
        QCOMPARE(shown.end - shown.start, std::size_t(line.size()));
        QVERIFY(shown.text.right() <= Viewport()->width());
        QVERIFY(shown.text.right() >= Viewport()->width() / 2);
    }

    // Once the widest line is gone the range shrinks to the widest line left;
    // an edit elsewhere leaves it alone.
    void theScrollRangeFollowsTheWidestLine() {
        const std::string wide = Words(3000), lessWide = Words(1500);
        view->SetText(NumberedLines(2000, 300, wide) + "\r\n" + lessWide);
        QScrollBar* scroll = view->horizontalScrollBar();
        QTRY_VERIFY(view->WidthsMeasured());
        QTRY_VERIFY(scroll->maximum() > 0);
        const int widest = scroll->maximum();
        view->SetSelection(view->Store().LineStart(10), view->Store().LineStart(12));
        QTest::keyClick(view.get(), Qt::Key_Backspace);  // two short lines go
        QTRY_VERIFY(view->WidthsMeasured());
        QCOMPARE(scroll->maximum(), widest);
        const std::size_t start = view->Store().LineStart(298);  // the wide line, two lines up
        QCOMPARE(view->Store().Line(298), wide);
        view->SetSelection(start, start + wide.size() + 2);
        QTest::keyClick(view.get(), Qt::Key_Backspace);  // the widest line goes
        QTRY_VERIFY(view->WidthsMeasured());
        QTRY_VERIFY(scroll->maximum() < widest * 3 / 4);
        QVERIFY(scroll->maximum() > widest / 3);
        view->SelectAll();
        QTest::keyClick(view.get(), Qt::Key_Backspace);
        QTRY_COMPARE(scroll->maximum(), 0);
    }

    void theScrollRangeReachesTheLastRow_data() {
        QTest::addColumn<bool>("wrap");
        QTest::newRow("lines") << false;
        QTest::newRow("wrapped rows") << true;
    }
    void theScrollRangeReachesTheLastRow() {
        QFETCH(bool, wrap);
        view->SetWordWrap(wrap);
        std::string text;
        for (int i = 0; i < 400; ++i) text += Words(std::size_t(20 + (i * 37) % 300)) + "\r\n";
        text += "last";
        view->SetText(text);
        QScrollBar* scroll = view->verticalScrollBar();
        scroll->setValue(scroll->maximum());
        const std::vector<TextView::RowGeometry> rows = view->VisibleRows();
        QCOMPARE(rows.back().end, text.size());
        QVERIFY(rows.back().text.bottom() <= Viewport()->height());
        scroll->setValue(0);
        QCOMPARE(view->VisibleRows().front().start, std::size_t(0));
        // Stepping one row at a time reaches the end too, and skips no row.
        for (int step = 0; step < 5000 && view->VisibleRows().back().end < text.size(); ++step) {
            const std::size_t second = view->VisibleRows()[1].start;
            scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            QCOMPARE(view->VisibleRows().front().start, second);
        }
        QCOMPARE(view->VisibleRows().back().end, text.size());
    }

    void ctrlEndShowsTheEndInBothModes_data() { theScrollRangeReachesTheLastRow_data(); }
    void ctrlEndShowsTheEndInBothModes() {
        QFETCH(bool, wrap);
        view->SetWordWrap(wrap);
        const std::string text = NumberedLines(3000, 2999, Words(900));
        view->SetText(text);
        QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view->Caret(), text.size());
        const QRectF caret = view->CaretRect();
        QVERIFY(QRectF(Viewport()->rect()).contains(caret));
        QTest::keyClick(view.get(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(view->Caret(), std::size_t(0));
        QCOMPARE(view->VisibleRows().front().start, std::size_t(0));
    }

    // Editing keys

    void editingKeys_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("expectedCaret");
        QTest::newRow("typing inserts at the caret") << QByteArray("ab") << 1 << 1 << "text:xyz" << QByteArray("axyzb") << 4;
        QTest::newRow("typing replaces the selection") << QByteArray("abcd") << 1 << 3 << "text:X" << QByteArray("aXd") << 2;
        QTest::newRow("Backspace") << QByteArray("abc") << 3 << 3 << "Backspace" << QByteArray("ab") << 2;
        QTest::newRow("Backspace at the start") << QByteArray("abc") << 0 << 0 << "Backspace" << QByteArray("abc") << 0;
        QTest::newRow("Backspace joins lines") << QByteArray("a\r\nb") << 3 << 3 << "Backspace" << QByteArray("ab") << 1;
        QTest::newRow("Backspace takes a character whole") << QByteArray("a\xC3\xA9") << 3 << 3 << "Backspace" << QByteArray("a") << 1;
        QTest::newRow("Backspace deletes the selection") << QByteArray("abcd") << 3 << 1 << "Backspace" << QByteArray("ad") << 1;
        QTest::newRow("Delete") << QByteArray("abc") << 0 << 0 << "Del" << QByteArray("bc") << 0;
        QTest::newRow("Delete joins lines") << QByteArray("a\r\nb") << 1 << 1 << "Del" << QByteArray("ab") << 1;
        QTest::newRow("Enter inserts CR LF") << QByteArray("ab") << 1 << 1 << "Return" << QByteArray("a\r\nb") << 3;
        QTest::newRow("keypad Enter") << QByteArray("ab") << 2 << 2 << "Enter" << QByteArray("ab\r\n") << 4;
        QTest::newRow("Tab inserts a tab") << QByteArray("ab") << 1 << 1 << "Tab" << QByteArray("a\tb") << 2;
        QTest::newRow("Ctrl+Del deletes to the next word") << QByteArray("one two") << 0 << 0 << "Ctrl+Del" << QByteArray("two") << 0;
        QTest::newRow("Ctrl+Backspace deletes to the word's start") << QByteArray("one two") << 7 << 7 << "Ctrl+Backspace" << QByteArray("one ") << 4;
        QTest::newRow("Ctrl+Backspace over blanks") << QByteArray("one two  ") << 9 << 9 << "Ctrl+Backspace" << QByteArray("one ") << 4;
        QTest::newRow("typing and Enter") << QByteArray() << 0 << 0 << "text:ab,Return,text:c" << QByteArray("ab\r\nc") << 5;
        QTest::newRow("Ctrl+letter types nothing") << QByteArray("ab") << 1 << 1 << "Ctrl+Q" << QByteArray("ab") << 1;
    }
    void editingKeys() {
        QFETCH(QByteArray, text);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(QString, keys);
        QFETCH(QByteArray, expected);
        QFETCH(int, expectedCaret);
        view->SetText(Str(text));
        view->SetSelection(std::size_t(anchor), std::size_t(caret));
        Press(view.get(), keys);
        QCOMPARE(Bytes(view->Text()), expected);
        QCOMPARE(view->Caret(), std::size_t(expectedCaret));
        QVERIFY(!view->HasSelection());
    }

    void caretKeys_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("expectedAnchor");
        QTest::addColumn<int>("expectedCaret");
        const QByteArray lines("ab\r\ncd\r\nef");  // lines at 0, 4 and 8
        QTest::newRow("Right") << lines << 0 << 0 << "Right" << 1 << 1;
        QTest::newRow("Right over a line break") << lines << 2 << 2 << "Right" << 4 << 4;
        QTest::newRow("Right over a three-byte character") << QByteArray("\xE2\x82\xAC!") << 0 << 0 << "Right" << 3 << 3;
        QTest::newRow("Left over a line break") << lines << 4 << 4 << "Left" << 2 << 2;
        QTest::newRow("Left at the start") << lines << 0 << 0 << "Left" << 0 << 0;
        QTest::newRow("Right ends a selection at its end") << lines << 1 << 5 << "Right" << 5 << 5;
        QTest::newRow("Left ends a selection at its start") << lines << 5 << 1 << "Left" << 1 << 1;
        QTest::newRow("Shift+Right selects") << lines << 0 << 0 << "Shift+Right,Shift+Right" << 0 << 2;
        QTest::newRow("Shift+Left shrinks a selection") << lines << 0 << 2 << "Shift+Left" << 0 << 1;
        QTest::newRow("Home") << lines << 5 << 5 << "Home" << 4 << 4;
        QTest::newRow("End") << lines << 4 << 4 << "End" << 6 << 6;
        QTest::newRow("Shift+End") << lines << 4 << 4 << "Shift+End" << 4 << 6;
        QTest::newRow("Ctrl+Home") << lines << 9 << 9 << "Ctrl+Home" << 0 << 0;
        QTest::newRow("Ctrl+End") << lines << 1 << 1 << "Ctrl+End" << 10 << 10;
        QTest::newRow("Ctrl+Shift+End") << lines << 1 << 1 << "Ctrl+Shift+End" << 1 << 10;
        QTest::newRow("Down") << lines << 0 << 0 << "Down" << 4 << 4;
        QTest::newRow("Up") << lines << 9 << 9 << "Up" << 5 << 5;
        QTest::newRow("Up in the first line goes to the start") << lines << 1 << 1 << "Up" << 0 << 0;
        QTest::newRow("Down in the last line goes to the end") << lines << 9 << 9 << "Down" << 10 << 10;
        QTest::newRow("Shift+Down") << lines << 1 << 1 << "Shift+Down" << 1 << 5;
        // The caret comes back to its column after a shorter line.
        QTest::newRow("Down keeps the column") << QByteArray("abcdefgh\r\nx\r\nabcdefgh") << 1 << 1 << "Down,Down" << 14 << 14;
        QTest::newRow("Ctrl+Right") << QByteArray("one two three") << 0 << 0 << "Ctrl+Right" << 4 << 4;
        QTest::newRow("Ctrl+Right twice") << QByteArray("one two three") << 0 << 0 << "Ctrl+Right,Ctrl+Right" << 8 << 8;
        QTest::newRow("Ctrl+Right stops at punctuation") << QByteArray("one.two") << 0 << 0 << "Ctrl+Right" << 3 << 3;
        QTest::newRow("Ctrl+Right at a line's end") << lines << 2 << 2 << "Ctrl+Right" << 4 << 4;
        QTest::newRow("Ctrl+Left") << QByteArray("one two three") << 13 << 13 << "Ctrl+Left" << 8 << 8;
        QTest::newRow("Ctrl+Left inside a word") << QByteArray("one two") << 6 << 6 << "Ctrl+Left" << 4 << 4;
        QTest::newRow("Ctrl+Shift+Left") << QByteArray("one two") << 7 << 7 << "Ctrl+Shift+Left" << 7 << 4;
        QTest::newRow("Ctrl+A") << lines << 5 << 5 << "Ctrl+A" << 0 << 10;
    }
    void caretKeys() {
        QFETCH(QByteArray, text);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(QString, keys);
        QFETCH(int, expectedAnchor);
        QFETCH(int, expectedCaret);
        view->SetText(Str(text));
        view->SetSelection(std::size_t(anchor), std::size_t(caret));
        QSignalSpy changes(view.get(), &TextView::textChanged);
        Press(view.get(), keys);
        QCOMPARE(view->Anchor(), std::size_t(expectedAnchor));
        QCOMPARE(view->Caret(), std::size_t(expectedCaret));
        QCOMPARE(Bytes(view->Text()), text);
        QCOMPARE(changes.count(), 0);
    }

    // Home and End go to the ends of the row shown, Down to the next row shown.
    void homeEndAndDownFollowWrappedRows() {
        view->SetWordWrap(true);
        const std::string line = Words(600);
        view->SetText(line);
        const std::vector<TextView::RowGeometry> rows = view->VisibleRows();
        QVERIFY(rows.size() > 2);
        view->SetSelection(rows[1].start + 2, rows[1].start + 2);
        QTest::keyClick(view.get(), Qt::Key_Home);
        QCOMPARE(view->Caret(), rows[1].start);
        QTest::keyClick(view.get(), Qt::Key_End);
        QCOMPARE(view->Caret(), rows[1].end - 1);  // before the blank, still on the row
        QTest::keyClick(view.get(), Qt::Key_Down);
        QVERIFY(view->Caret() >= rows[2].start && view->Caret() <= rows[2].end);
    }

    void pageKeysMoveByAPage_data() { theScrollRangeReachesTheLastRow_data(); }
    void pageKeysMoveByAPage() {
        QFETCH(bool, wrap);
        view->SetWordWrap(wrap);
        const std::string text = NumberedLines(200);
        view->SetText(text);
        const std::vector<TextView::RowGeometry> page = view->VisibleRows();
        const int fullRows = int(std::count_if(page.begin(), page.end(), [&](const auto& row) {
            return row.text.bottom() <= Viewport()->height();
        }));
        QTest::keyClick(view.get(), Qt::Key_PageDown);
        QCOMPARE(view->Caret(), platform::TextStore(text).LineStart(std::size_t(fullRows)));
        QCOMPARE(view->VisibleRows().front().start, page[std::size_t(fullRows) - 1].end + 2);
        QVERIFY(QRectF(Viewport()->rect()).contains(view->CaretRect()));
        QTest::keyClick(view.get(), Qt::Key_PageUp);
        QCOMPARE(view->Caret(), std::size_t(0));
        QCOMPARE(view->VisibleRows().front().start, std::size_t(0));
        QTest::keyClick(view.get(), Qt::Key_PageDown, Qt::ShiftModifier);
        QCOMPARE(view->Anchor(), std::size_t(0));
        QVERIFY(view->Caret() > 0);
    }

    // A key that the view does not use goes on to its parent, and Tab stays
    // in the view unless it is to move the focus.
    void tabStaysInTheViewUnlessItMovesTheFocus() {
        QWidget window;
        auto* inside = new TextView(&window);
        auto* next = new TextView(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        inside->setFocus();
        QTRY_VERIFY(inside->hasFocus());
        QTest::keyClick(inside, Qt::Key_Tab);
        QCOMPARE(inside->Text(), std::string("\t"));
        QVERIFY(inside->hasFocus());
        // Shift+Tab types nothing, and leaves the focus where it is: it once
        // went back along the tab order, and the next letters with it.
        QTest::keyClick(inside, Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(inside, Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClicks(inside, "x");
        QCOMPARE(inside->Text(), std::string("\tx"));
        QVERIFY(inside->hasFocus());
        QCOMPARE(next->Text(), std::string());
        inside->SetTabChangesFocus(true);
        QTest::keyClick(inside, Qt::Key_Tab);
        QCOMPARE(inside->Text(), std::string("\tx"));
        QTRY_VERIFY(next->hasFocus());
    }

    // The selection stays when the view loses the focus, painted no longer in
    // the highlight colour of the control that acts on it; it comes back with
    // the focus.
    void aSelectionWithoutTheFocusIsPaintedInactive() {
        QWidget window;
        auto* inside = new TextView(&window);
        auto* other = new TextView(&window);
        inside->resize(kViewWidth, kViewHeight);
        other->move(0, kViewHeight);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        inside->SetText("mmmmmmmm mmmmmmmm");
        inside->SetSelection(0, 17);
        const QColor highlight = inside->palette().color(QPalette::Active, QPalette::Highlight);
        auto highlighted = [&] {
            const QImage image = inside->viewport()->grab().toImage();
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == highlight;
            return count;
        };
        inside->setFocus();
        QTRY_VERIFY(inside->hasFocus());
        QVERIFY(highlighted() > 100);
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(highlighted(), 0);
        QVERIFY(inside->HasSelection());
        inside->setFocus();
        QTRY_VERIFY(inside->hasFocus());
        QVERIFY(highlighted() > 100);
    }

    // Tab is the text's, so Ctrl+Tab and Ctrl+Shift+Tab take the focus along
    // the tab order: the keyboard alone can leave the view.
    void ctrlTabMovesTheFocusAlongTheTabOrder() {
        QWidget window;
        auto* before = new TextView(&window);
        auto* inside = new TextView(&window);
        auto* after = new TextView(&window);
        QWidget::setTabOrder(before, inside);
        QWidget::setTabOrder(inside, after);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        inside->setFocus();
        QTRY_VERIFY(inside->hasFocus());
        QTest::keyClick(inside, Qt::Key_Tab, Qt::ControlModifier);
        QTRY_VERIFY(after->hasFocus());
        QTest::keyClick(after, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(inside->hasFocus());
        QTest::keyClick(inside, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(before->hasFocus());
        for (TextView* view : {before, inside, after}) QCOMPARE(view->Text(), std::string());
    }

    // Alt with a letter belongs to the menu bar's mnemonics; a view that
    // claimed it once kept Alt+F from opening the File menu.
    void altLettersAreLeftToShortcuts() {
        QWidget window;
        auto* inside = new TextView(&window);
        int activated = 0;
        auto* shortcut = new QShortcut(QKeySequence("Alt+F"), &window);
        connect(shortcut, &QShortcut::activated, [&] { ++activated; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        inside->setFocus();
        QTRY_VERIFY(inside->hasFocus());
        QTest::keyClick(inside, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(activated, 1);
        QCOMPARE(inside->Text(), std::string());
        QTest::keyClick(inside, Qt::Key_F);
        QCOMPARE(inside->Text(), std::string("f"));
        QCOMPARE(activated, 1);
    }

    // Undo and redo are the view's own keys.

    void undoAndRedoTakeBackTypingAsOneStep() {
        QTest::keyClicks(view.get(), "abc");
        QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Text(), QString());
        QTest::keyClick(view.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Text(), QString("abc"));
        QCOMPARE(view->Caret(), std::size_t(3));
        QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Text(), QString("abc"));
    }

    void movingTheCaretStartsANewUndoStep() {
        QTest::keyClicks(view.get(), "ab");
        QTest::keyClick(view.get(), Qt::Key_Left);
        QTest::keyClicks(view.get(), "c");
        QCOMPARE(Text(), QString("acb"));
        QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Text(), QString("ab"));
        QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Text(), QString());
    }

    void clearIsOneUndoableStep() {
        view->SetText("keep this\r\nand this");
        view->SetSelection(2, 4);
        view->Clear();
        QCOMPARE(Text(), QString());
        QCOMPARE(RowsShown(), (Rows{{0, 0}}));
        view->Undo();
        QCOMPARE(Text(), QString("keep this\r\nand this"));
        QCOMPARE(RowsShown(), (Rows{{0, 9}, {11, 19}}));
        view->Redo();
        QCOMPARE(Text(), QString());
    }

    // The mouse

    void clickPlacesTheCaretAndDragSelects() {
        view->SetText("hello world\r\nsecond line");
        const QPoint six = PointOf(6), sixteen = PointOf(16);
        view->SetSelection(0, 0);
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, six);
        QCOMPARE(view->Caret(), std::size_t(6));
        QVERIFY(!view->HasSelection());
        SendMouse(QEvent::MouseButtonPress, six, Qt::LeftButton);
        SendMouse(QEvent::MouseMove, sixteen, Qt::LeftButton);
        SendMouse(QEvent::MouseButtonRelease, sixteen, Qt::NoButton);
        QCOMPARE(view->Anchor(), std::size_t(6));
        QCOMPARE(view->Caret(), std::size_t(16));
        QCOMPARE(view->SelectedText(), std::string("world\r\nsec"));
    }

    void shiftClickExtendsTheSelection() {
        view->SetText("hello world");
        const QPoint nine = PointOf(9);
        view->SetSelection(2, 2);
        QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, nine);
        QCOMPARE(view->Anchor(), std::size_t(2));
        QCOMPARE(view->Caret(), std::size_t(9));
    }

    void doubleClickSelectsAWord() {
        view->SetText("hello world, again");
        const QPoint inWorld = PointOf(8);
        QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, inWorld);
        QCOMPARE(view->SelectedText(), std::string("world"));
    }

    void clicksBesideALineGoToItsEnds() {
        view->SetText("middle\r\nx");
        const int y = PointOf(0).y();
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, QPoint(2, y));
        QCOMPARE(view->Caret(), std::size_t(0));
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, QPoint(Viewport()->width() - 2, y));
        QCOMPARE(view->Caret(), std::size_t(6));
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, QPoint(10, Viewport()->height() - 2));
        QCOMPARE(view->Caret(), std::size_t(8));  // below the text: its last line
    }

    // The clipboard

    void copyPutsTheSelectionOnTheClipboardWithLfBreaks() {
        view->SetText("one\r\ntwo\r\nthree");
        view->SetSelection(1, 12);
        QSignalSpy changes(view.get(), &TextView::textChanged);
        view->Copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("ne\ntwo\nth"));
        QCOMPARE(Text(), QString("one\r\ntwo\r\nthree"));
        QCOMPARE(changes.count(), 0);
    }

    void cutMovesTheSelectionToTheClipboard() {
        view->SetText("caf\xC3\xA9 noir");
        view->SetSelection(0, 5);
        view->Cut();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8("caf\xC3\xA9"));
        QCOMPARE(Text(), QString(" noir"));
        view->Undo();
        QCOMPARE(Text(), QString::fromUtf8("caf\xC3\xA9 noir"));
    }

    // The clipboard's text is made only when it is asked for, from the pieces
    // as they were at Copy: typing over them, emptying the text or loading
    // another one afterwards changes nothing on the clipboard.
    void copiedTextStaysAsItWasWhateverIsEditedAfterwards() {
        view->SetText("first\r\nsecond\r\nthird");
        view->SetSelection(2, 10);
        view->InsertText("typed\r\nin");
        view->SetSelection(0, 18);
        view->Copy();
        const QString copied("fityped\ninond\nth");
        view->SetSelection(3, 9);
        view->InsertText("over");
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        view->Clear();
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        view->SetText("another text");
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        view->InsertText(QGuiApplication::clipboard()->text().toStdString());
        QCOMPARE(Text(), QString("fityped\r\ninond\r\nthanother text"));
    }

    // Copying most of a large text holds the pieces, made into the clipboard's
    // text only when it is asked for: still the text as it was at Copy.
    void copyOfMostOfALargeTextKeepsTheTextAsItWas() {
        std::string text;
        while (text.size() < (3 << 20)) text += "a line of the large text\r\n";
        view->SetText(text);
        view->SetSelection(0, 10);
        view->InsertText("typed\r\n");
        view->SetSelection(2, view->Store().Length() - 3);
        const std::string selected = view->SelectedText();
        view->Copy();
        view->SelectAll();
        view->InsertText("over it all");
        view->Clear();
        view->SetText("another text");
        QString expected = QString::fromStdString(selected);
        expected.replace("\r\n", "\n");
        QVERIFY(QGuiApplication::clipboard()->text() == expected);
    }

    void cutAndCopyWithNothingSelectedLeaveTheClipboard() {
        SetClipboard("before");
        view->SetText("text");
        view->SetSelection(2, 2);
        view->Copy();
        view->Cut();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
        QCOMPARE(Text(), QString("text"));
    }

    void pasteBringsEveryLineBreakToCrLf_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("LF") << "x\ny" << QByteArray("[x\r\ny]");
        QTest::newRow("CR LF") << "x\r\ny" << QByteArray("[x\r\ny]");
        QTest::newRow("lone CR") << "x\ry" << QByteArray("[x\r\ny]");
        QTest::newRow("empty lines") << "\n\nx\n" << QByteArray("[\r\n\r\nx\r\n]");
        QTest::newRow("non-ASCII") << QString::fromUtf8("\xE2\x9C\x93") << QByteArray("[\xE2\x9C\x93]");
    }
    void pasteBringsEveryLineBreakToCrLf() {
        QFETCH(QString, clipboard);
        QFETCH(QByteArray, expected);
        view->SetText("[selected]");
        view->SetSelection(1, 9);
        SetClipboard(clipboard);
        view->Paste();
        QCOMPARE(Bytes(view->Text()), expected);
        QCOMPARE(view->Caret(), std::size_t(expected.size() - 1));
    }

    void copiedTextPastesBackUnchanged() {
        const std::string text = "first\r\n\tsecond \xE2\x82\xAC\r\n\r\nlast";
        view->SetText(text);
        view->SelectAll();
        view->Copy();
        view->Clear();
        view->Paste();
        QCOMPARE(view->Text(), text);
    }

    void pasteWithNoTextDoesNothing() {
        QGuiApplication::clipboard()->clear();
        view->SetText("text");
        QSignalSpy changes(view.get(), &TextView::textChanged);
        view->Paste();
        QCOMPARE(Text(), QString("text"));
        QCOMPARE(changes.count(), 0);
    }

    // The change notification comes after every change of the text and only then.

    void changeNotification_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("changes");
        QTest::newRow("typing a character") << "type" << 1;
        QTest::newRow("Backspace") << "backspace" << 1;
        QTest::newRow("paste") << "paste" << 1;
        QTest::newRow("cut") << "cut" << 1;
        QTest::newRow("copy") << "copy" << 0;
        QTest::newRow("clear") << "clear" << 1;
        QTest::newRow("undo and redo") << "undo" << 2;
        QTest::newRow("replace the text") << "set" << 1;
        QTest::newRow("caret moves") << "move" << 0;
        QTest::newRow("word wrap") << "wrap" << 0;
        QTest::newRow("font") << "font" << 0;
        QTest::newRow("input method commit") << "commit" << 1;
        QTest::newRow("input method preedit") << "preedit" << 0;
    }
    void changeNotification() {
        QFETCH(QString, action);
        QFETCH(int, changes);
        view->SetText("some text");
        view->SetSelection(0, 4);
        SetClipboard("clip");
        QSignalSpy spy(view.get(), &TextView::textChanged);
        if (action == "type") QTest::keyClicks(view.get(), "x");
        else if (action == "backspace") QTest::keyClick(view.get(), Qt::Key_Backspace);
        else if (action == "paste") view->Paste();
        else if (action == "cut") view->Cut();
        else if (action == "copy") view->Copy();
        else if (action == "clear") view->Clear();
        else if (action == "undo") { view->Clear(); spy.clear(); view->Undo(); view->Redo(); }
        else if (action == "set") view->SetText("other");
        else if (action == "move") Press(view.get(), "Right,Ctrl+End,Shift+Home,Up");
        else if (action == "wrap") view->SetWordWrap(true);
        else if (action == "font") view->setFont(QFont("DejaVu Sans", 20));
        else {
            QInputMethodEvent event(action == "preedit" ? QString("pre") : QString(), {});
            if (action == "commit") event.setCommitString("c");
            QApplication::sendEvent(view.get(), &event);
        }
        QCOMPARE(spy.count(), changes);
    }

    void emptyingAnEmptyTextReportsNoChange() {
        view->SetText({});
        QSignalSpy spy(view.get(), &TextView::textChanged);
        view->Clear();
        QCOMPARE(spy.count(), 0);
    }

    // Input methods

    void inputMethodTextIsShownUntilCommitted() {
        view->SetText("ab");
        view->SetSelection(1, 1);
        const qreal before = view->CaretRect().left();
        QInputMethodEvent compose(QString::fromUtf8("\xC3\xA9t\xC3\xA9"), {});
        QApplication::sendEvent(view.get(), &compose);
        QCOMPARE(Text(), QString("ab"));
        QVERIFY(view->CaretRect().left() > before);  // the caret follows the composed text
        QVERIFY(view->inputMethodQuery(Qt::ImEnabled).toBool());
        QCOMPARE(view->inputMethodQuery(Qt::ImSurroundingText).toString(), QString("ab"));
        QCOMPARE(view->inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
        QApplication::sendEvent(view.get(), &commit);
        QCOMPARE(Text(), QString::fromUtf8("a\xC3\xA9t\xC3\xA9" "b"));
        QCOMPARE(view->Caret(), std::size_t(6));
    }

    void inputMethodReplacesTextBeforeTheCaret() {
        view->SetText("abc");
        view->SetSelection(3, 3);
        QInputMethodEvent event;
        event.setCommitString("X", -2, 1);
        QApplication::sendEvent(view.get(), &event);
        QCOMPARE(Text(), QString("aXc"));
    }

    // Font and wrap change the look, never the text.

    void aNewFontLaysTheTextOutAnew() {
        view->SetText("one\r\ntwo");
        const qreal height = view->VisibleRows().front().text.height();
        const qreal width = view->VisibleRows().front().text.width();
        QFont big = view->font();
        big.setPixelSize(22);
        view->setFont(big);
        QVERIFY(view->VisibleRows().front().text.height() > height);
        QVERIFY(view->VisibleRows().front().text.width() > width);
        QCOMPARE(Text(), QString("one\r\ntwo"));
    }

    void wrapSwitchesKeepTheText() {
        const std::string text = Words(3000) + "\r\nshort";
        view->SetText(text);
        const std::size_t rows = view->VisibleRows().size();
        view->SetWordWrap(true);
        QVERIFY(view->VisibleRows().size() > rows);
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
        view->SetWordWrap(false);
        QCOMPARE(view->VisibleRows().size(), rows);
        QCOMPARE(view->Text(), text);
    }

    // A line of more than a piece: typing in its middle, and its rows.

    void editingInsideALineLaidOutInPieces_data() { theScrollRangeReachesTheLastRow_data(); }
    void editingInsideALineLaidOutInPieces() {
        QFETCH(bool, wrap);
        view->SetWordWrap(wrap);
        std::string text = Words(50000) + "\r\nafter";
        view->SetText(text);
        const std::size_t middle = 25003;
        view->SetSelection(middle, middle);
        QTest::keyClicks(view.get(), "XYZ");
        QTest::keyClick(view.get(), Qt::Key_Backspace);
        text.insert(middle, "XY");
        QCOMPARE(view->Text(), text);
        QCOMPARE(view->Caret(), middle + 2);
        QVERIFY(QRectF(Viewport()->rect()).contains(view->CaretRect()));
        const std::vector<TextView::RowGeometry> rows = view->VisibleRows();
        for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
            QVERIFY(rows[i].end >= rows[i].start);
            if (rows[i].end < 50002) QCOMPARE(rows[i + 1].start, rows[i].end);
        }
        QTest::keyClick(view.get(), Qt::Key_End);
        QTest::keyClick(view.get(), Qt::Key_Home);
        QVERIFY(view->Caret() <= middle);
        QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view->Caret(), text.size());
    }

    // Random edits, undo and redo: the layouts kept and moved through every edit
    // show the text exactly as a view that lays it out afresh. Pieces of lines
    // too long to lay out whole are cut differently after edits than when cut
    // afresh, so there the rows are checked for covering their line instead.
    void editedTextShowsAsAFreshView_data() {
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("longLines");
        QTest::newRow("lines") << false << false;
        QTest::newRow("wrapped lines") << true << false;
        QTest::newRow("lines laid out in pieces") << false << true;
        QTest::newRow("wrapped lines laid out in pieces") << true << true;
    }
    void editedTextShowsAsAFreshView() {
        QFETCH(bool, wrap);
        QFETCH(bool, longLines);
        std::mt19937 random(longLines ? 7 : 3);
        auto pick = [&](std::size_t n) { return n == 0 ? std::size_t(0) : std::size_t(random() % n); };
        std::string text;
        for (int i = 0; i < 120; ++i) text += Words(pick(longLines && i % 40 == 5 ? 20000 : 300)) + "\r\n";
        view->SetWordWrap(wrap);
        view->SetText(text);
        TextView fresh;
        fresh.setFont(view->font());
        fresh.SetAlignment(RowAlignment::Centre);
        fresh.SetWordWrap(wrap);
        fresh.resize(view->size());
        // The same viewport in both, whatever the scroll ranges.
        for (TextView* shown : {view.get(), &fresh}) {
            shown->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            shown->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        }
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        auto boundary = [&](std::size_t offset) {
            const platform::TextStore& store = view->Store();
            offset = std::min(offset, store.Length());
            return offset > 0 && store.NextCharBoundary(store.PreviousCharBoundary(offset)) != offset
                       ? store.PreviousCharBoundary(offset) : offset;
        };
        for (int step = 0; step < 400; ++step) {
            const std::size_t length = view->Store().Length();
            const std::size_t at = boundary(pick(length + 1));
            switch (pick(8)) {
            case 7: {
                // Retyping a line's last character: the line ends where it ended before.
                view->SetSelection(at, at);
                QTest::keyClick(view.get(), Qt::Key_End);
                QTest::keyClick(view.get(), Qt::Key_Backspace);
                QTest::keyClicks(view.get(), "z");
                break;
            }
            case 0: {
                view->SetSelection(at, at);
                QTest::keyClicks(view.get(), "ab c");
                QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)));
                QApplication::sendEvent(view.get(), &accented);
                break;
            }
            case 1: view->SetSelection(at, boundary(at + pick(40))); QTest::keyClick(view.get(), Qt::Key_Backspace); break;
            case 2: view->SetSelection(at, at); QTest::keyClick(view.get(), Qt::Key_Return); break;
            case 3: view->SetSelection(at, boundary(at + pick(200))); view->InsertText("pasted\nlines " + Words(pick(120))); break;
            case 4: view->Undo(); break;
            case 5: view->Redo(); break;
            default: view->SetSelection(at, at); QTest::keyClick(view.get(), Qt::Key_Backspace); break;
            }
            if (step % 8 != 7) continue;
            QVERIFY(!view->Store().Length() || view->Text() == view->Store().Text());
            fresh.SetText(view->Text());
            const std::size_t caret = view->Caret();
            for (TextView* shown : {view.get(), &fresh}) {
                QTest::keyClick(shown, Qt::Key_Home, Qt::ControlModifier);
                shown->horizontalScrollBar()->setValue(0);
                shown->SetSelection(caret, caret);
            }
            const std::vector<TextView::RowGeometry> rows = view->VisibleRows(), expected = fresh.VisibleRows();
            if (!longLines) {
                QCOMPARE(rows.size(), expected.size());
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    QCOMPARE(rows[i].start, expected[i].start);
                    QCOMPARE(rows[i].end, expected[i].end);
                    QCOMPARE(rows[i].text, expected[i].text);
                }
                QCOMPARE(view->CaretRect(), fresh.CaretRect());
                continue;
            }
            const platform::TextStore& store = view->Store();
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const std::size_t line = store.LineOfOffset(rows[i].start);
                QVERIFY(rows[i].end <= store.LineStart(line) + store.LineLength(line));
                if (i + 1 < rows.size() && rows[i].end < store.LineStart(line) + store.LineLength(line))
                    QCOMPARE(rows[i + 1].start, rows[i].end);
            }
            QVERIFY(QRectF(Viewport()->rect()).contains(view->CaretRect()));
        }
    }

    // The layout rules

    void alignedLeft_data() {
        QTest::addColumn<RowAlignment>("alignment");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("left");
        QTest::newRow("centred") << RowAlignment::Centre << 40.0 << 30.0;
        QTest::newRow("left") << RowAlignment::Left << 40.0 << 0.0;
        QTest::newRow("right") << RowAlignment::Right << 40.0 << 60.0;
        QTest::newRow("exactly the view's width") << RowAlignment::Centre << 100.0 << 0.0;
        QTest::newRow("wider than the view, centred") << RowAlignment::Centre << 250.0 << 0.0;
        QTest::newRow("wider than the view, right") << RowAlignment::Right << 250.0 << 0.0;
    }
    void alignedLeft() {
        QFETCH(RowAlignment, alignment);
        QFETCH(double, width);
        QFETCH(double, left);
        QCOMPARE(platform::AlignedLeft(alignment, 100, width), left);
    }

    void pieceCut_data() {
        QTest::addColumn<QByteArray>("window");
        QTest::addColumn<int>("cut");
        QTest::newRow("after the first blank") << QByteArray("abc def ghi") << 4;
        QTest::newRow("after a tab") << QByteArray("ab\tc") << 3;
        QTest::newRow("no blank: right away") << QByteArray("abcdef") << 0;
        QTest::newRow("inside a character: at its end") << QByteArray("\xA9x") << 1;
        QTest::newRow("before a letter with its mark") << QByteArray("e\xCC\x81x") << 0;
        QTest::newRow("after a combining mark") << QByteArray("\xCC\x81\xCC\x81x") << 4;
        QTest::newRow("not after a joiner") << QByteArray("\xE2\x80\x8D" "ab") << 4;
        QTest::newRow("nothing fits") << QByteArray("\xCC\x81\xCC\x81") << 4;
    }
    void pieceCut() {
        QFETCH(QByteArray, window);
        QFETCH(int, cut);
        QCOMPARE(platform::PieceCutIn(Str(window)), std::size_t(cut));
    }

    void piecesCoverTheLineAndEndAtGoodPlaces_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("words") << Bytes(Words(100000));
        QTest::newRow("one word") << QByteArray(30000, 'x');
        QTest::newRow("three-byte characters") << QString(20000, QChar(0x20AC)).toUtf8();
        QTest::newRow("just over one piece") << QByteArray(qsizetype(platform::kPieceBytes * 3 / 2 + 1), 'y');
    }
    void piecesCoverTheLineAndEndAtGoodPlaces() {
        QFETCH(QByteArray, line);
        const platform::TextStore store("before\r\n" + Str(line) + "\r\nafter");
        const std::vector<std::uint32_t> ends = platform::PieceEnds(store, 8, std::size_t(line.size()));
        QCOMPARE(std::size_t(ends.back()), std::size_t(line.size()));
        std::uint32_t start = 0;
        for (std::uint32_t end : ends) {
            QVERIFY(end > start);
            QVERIFY(end - start <= platform::kPieceBytes * 3 / 2 + platform::kPieceCutWindow);
            if (end != ends.back()) {
                QVERIFY(end - start >= platform::kPieceBytes);
                QVERIFY((static_cast<unsigned char>(line[end]) & 0xC0) != 0x80);  // never inside a character
                if (line.contains(' ')) QCOMPARE(line[end - 1], ' ');
            }
            start = end;
        }
    }

    void lineWidthsWhateverTheRunsTheyComeIn_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<double>("widest");
        QTest::addColumn<int>("widestStart");
        QTest::newRow("lines") << QByteArray("ab\r\nabcd\r\nW") << 4.0 << 4;
        QTest::newRow("wide characters") << QByteArray("WW\r\nabc") << 6.0 << 0;
        QTest::newRow("tabs stop every 8") << QByteArray("a\tb\r\n\t\t") << 16.0 << 5;
        QTest::newRow("beyond ASCII") << QByteArray("x\r\n\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80") << 6.0 << 3;
        QTest::newRow("a broken sequence is a character per byte") << QByteArray("\xE2\x82" "a") << 11.0 << 0;
        QTest::newRow("a lone CR is a character") << QByteArray("a\rb") << 3.0 << 0;
        QTest::newRow("the first of equal lines") << QByteArray("ab\r\ncd") << 2.0 << 0;
        QTest::newRow("empty") << QByteArray() << 0.0 << 0;
        // Runs of plain characters are summed eight bytes at a time: every
        // other character and break must be found wherever it falls in a word.
        QTest::newRow("tabs inside words")
            << QByteArray("abcdefghijklmnopqrstuvwxyz\r\n0123456789\t0123456789\t01234567") << 40.0 << 28;
        QTest::newRow("breaks at each place of a word")
            << QByteArray("a\r\nbc\r\ndef\r\nghij\r\nklmno\r\npqrstu\r\nvwxyzab\r\nWWWWWWWWW") << 27.0 << 42;
        QTest::newRow("characters beyond ASCII between long runs")
            << QByteArray("x\r\n0123456\xC3\xA9" "89abcdef\xE2\x82\xAC" "0123456789\xF0\x9F\x98\x80") << 31.0 << 3;
        QTest::newRow("a lone CR and a stray byte inside long runs")
            << QByteArray("0123456789\r0123456789\x80" "0123456789") << 36.0 << 0;
    }
    void lineWidthsWhateverTheRunsTheyComeIn() {
        QFETCH(QByteArray, text);
        QFETCH(double, widest);
        QFETCH(int, widestStart);
        for (const float scale : {1.0f, 0.3f}) {
            Advances advances(scale);
            QCOMPARE(advances.PairAdvances().empty(), scale != 1);
            for (qsizetype cut = 0; cut <= text.size(); ++cut) {
                platform::LineWidthScanner scanner(advances);
                scanner.RestartLine(100);  // measuring from offset 100 of some text
                scanner.Feed(Str(text.left(cut)));
                scanner.Feed(Str(text.mid(cut)));
                scanner.EndLine();
                QCOMPARE(float(scanner.Widest()), float(widest) * scale);
                if (widest > 0) QCOMPARE(scanner.WidestStart(), std::size_t(100 + widestStart));
            }
        }
    }

    // Characters beyond ASCII are remembered by their bytes: many different
    // ones, whose slots collide, each keep their own advance, and an overlong
    // sequence counts as the character it spells.
    void manyCharactersBeyondAsciiEachKeepTheirAdvance() {
        class Distinct : public platform::CharacterAdvances {
        public:
            Distinct() {
                for (std::size_t c = 0; c < 128; ++c) ascii_[c] = 1;
                tab_ = 8;
            }
            float Advance(char32_t c) override { return float(1 + c % 7); }
        } advances;
        QByteArray text = "ab\xC1\x81";  // "ab" and an overlong "A"
        double expected = 3;
        for (char32_t c : {char32_t(0x100), char32_t(0x4E00), char32_t(0x1F600)})
            for (char32_t k = 0; k < 200; ++k) {
                const QString character = QString::fromUcs4(&(c += 7), 1);
                text += character.toUtf8() + "x";
                expected += 1 + c % 7 + 1;
            }
        for (qsizetype cut = 0; cut <= text.size(); cut += 7) {
            platform::LineWidthScanner scanner(advances);
            scanner.Feed(Str(text.left(cut)));
            scanner.Feed(Str(text.mid(cut)));
            scanner.EndLine();
            QCOMPARE(scanner.Widest(), expected);
        }
    }

    void estimatedRowsCoverEveryLine() {
        const platform::TextStore store(NumberedLines(1000, 500, Words(5000)));
        const double rowsPerByte = 0.01;
        double previous = -1;
        for (std::size_t line = 0; line < store.LineCount(); ++line) {
            const std::size_t start = store.LineStart(line);
            const double row = platform::EstimatedRow(store, start, rowsPerByte);
            QVERIFY(row >= previous + 1);
            QCOMPARE(platform::OffsetAtEstimatedRow(store, row, rowsPerByte), start);
            previous = row + store.LineLength(line) * rowsPerByte;
        }
        const std::size_t inside = store.LineStart(500) + 2500;
        QCOMPARE(platform::OffsetAtEstimatedRow(store, platform::EstimatedRow(store, inside, rowsPerByte), rowsPerByte),
                 inside);
        QCOMPARE(platform::OffsetAtEstimatedRow(store, 1e12, rowsPerByte), store.Length());
        QCOMPARE(platform::OffsetAtEstimatedRow(store, -5, rowsPerByte), std::size_t(0));
    }
};

QTEST_MAIN(TextViewTest)
#include "text_view_test.moc"
