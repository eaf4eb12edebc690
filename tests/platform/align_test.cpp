#include <QTest>

#include "platform/align.h"

Q_DECLARE_METATYPE(TRect)

class AlignTest : public QObject {
    Q_OBJECT
private slots:
    // The main window's three regions at the designed size and maximised.
    void panelEditorAndStatusLine_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<TRect>("editor");
        QTest::addColumn<TRect>("status");
        QTest::addColumn<TRect>("panel");
        QTest::newRow("designed") << 685 << 492 << TRect{161, 0, 524, 473} << TRect{0, 473, 685, 19}
                                  << TRect{0, 0, 161, 473};
        QTest::newRow("maximised") << 1280 << 981 << TRect{161, 0, 1119, 962} << TRect{0, 962, 1280, 19}
                                   << TRect{0, 0, 161, 962};
        QTest::newRow("smaller than the panel") << 100 << 10 << TRect{161, 0, 0, 0} << TRect{0, -9, 100, 19}
                                                << TRect{0, 0, 161, 0};
    }
    void panelEditorAndStatusLine() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(TRect, editor);
        QFETCH(TRect, status);
        QFETCH(TRect, panel);
        auto placed = platform::ArrangeAligned({0, 0, width, height},
                                               {{TAlign::alClient, {161, 0, 524, 473}},
                                                {TAlign::alBottom, {0, 473, 685, 19}},
                                                {TAlign::alLeft, {0, 0, 161, 473}},
                                                {TAlign::alNone, {5, 6, 7, 8}}});
        QCOMPARE(placed[0], editor);
        QCOMPARE(placed[1], status);
        QCOMPARE(placed[2], panel);
        QCOMPARE(placed[3], (TRect{5, 6, 7, 8}));
    }
};

QTEST_APPLESS_MAIN(AlignTest)
#include "align_test.moc"
