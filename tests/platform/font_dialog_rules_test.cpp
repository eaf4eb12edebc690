// The font dialog's rules without its window: accepted and listed sizes, the
// style list, the colour list, how a choice becomes a font, and its properties
// in a window definition.
#include <QTest>

#include "platform/exceptions.h"
#include "platform/font_dialog.h"
#include "platform/form_reader.h"

using platform::FontChoice;
using platform::FontSizeRange;

Q_DECLARE_METATYPE(TFont)
Q_DECLARE_METATYPE(FontChoice)

namespace {

// Calls the dialog's size, style, colour and conversion functions directly, feeding them tables of
// rows whose label CAPTURE adds to a failure report. The last three cases go through the form
// reader instead: TDialogOwner wraps property lines in a definition text, reads it against its own
// published names, and the dialog that results is checked through its getters. MakeFont builds
// inputs and expected results alike, so one comparison covers name, height, style and colour
// together.
constexpr TFontDialogOptions kLimitSize = std::uint32_t(TFontDialogOption::fdLimitSize);

TFont MakeFont(const char* name, int height, TFontStyles style, TColor color) {
    TFont font;
    font.Name = name;
    font.Height = height;
    font.Style = style;
    font.Color = color;
    return font;
}

class TDialogOwner : public TComponent {
public:
    using TComponent::TComponent;
    TFontDialog* Dialog = nullptr;
    int applies = 0;

    platform::PublishedTable Published() {
        platform::PublishedTable table;
        table.Field("Dialog", Dialog);
        table.Method("DialogApply", TFDApplyEvent([this](TObject*, std::intptr_t) { ++applies; }));
        return table;
    }
    void Read(const std::string& dialogProperties) {
        std::string text = "object Owner: TDialogOwner\n  object Dialog: TFontDialog\n" + dialogProperties + "  end\nend\n";
        platform::ReadComponent(*this, "TDialogOwner", platform::ParseDefinition(text), Published(),
                                platform::StandardClasses());
    }
};

}  // namespace

class FontDialogRulesTest : public QObject {
    Q_OBJECT

private slots:
    void acceptedSizes_data() {
        QTest::addColumn<TFontDialogOptions>("options");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::newRow("no limit, as the main window's dialog") << TFontDialogOptions(0) << 0 << 0 << 1 << 1638;
        QTest::newRow("limits without fdLimitSize do nothing") << TFontDialogOptions(0) << 8 << 24 << 1 << 1638;
        QTest::newRow("fdLimitSize with 0 and 0") << kLimitSize << 0 << 0 << 1 << 1638;
        QTest::newRow("fdLimitSize 8 to 24") << kLimitSize << 8 << 24 << 8 << 24;
        QTest::newRow("fdLimitSize from 10 up") << kLimitSize << 10 << 0 << 10 << 1638;
        QTest::newRow("fdLimitSize, maximum below minimum") << kLimitSize << 20 << 10 << 20 << 20;
    }
    void acceptedSizes() {
        QFETCH(TFontDialogOptions, options);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, low);
        QFETCH(int, high);
        FontSizeRange range = platform::AcceptedFontSizes(options, minimum, maximum);
        QCOMPARE(range.Min, low);
        QCOMPARE(range.Max, high);
    }

    void listedSizesStayInTheRange() {
        QCOMPARE(platform::ListedFontSizes({1, 1638}),
                 (std::vector<int>{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}));
        QCOMPARE(platform::ListedFontSizes({10, 20}), (std::vector<int>{10, 11, 12, 14, 16, 18, 20}));
        QCOMPARE(platform::ListedFontSizes({100, 200}), std::vector<int>{});
    }

    void typedSizes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("expected");  // 0: refused
        QTest::newRow("listed") << "12" << 1 << 1638 << 12;
        QTest::newRow("not listed") << "13" << 1 << 1638 << 13;
        QTest::newRow("blanks around") << " 9 " << 1 << 1638 << 9;
        QTest::newRow("leading zero") << "09" << 1 << 1638 << 9;
        QTest::newRow("largest") << "1638" << 1 << 1638 << 1638;
        QTest::newRow("too large") << "1639" << 1 << 1638 << 0;
        QTest::newRow("zero") << "0" << 1 << 1638 << 0;
        QTest::newRow("empty") << "" << 1 << 1638 << 0;
        QTest::newRow("blanks only") << "  " << 1 << 1638 << 0;
        QTest::newRow("fraction") << "10.5" << 1 << 1638 << 0;
        QTest::newRow("negative") << "-8" << 1 << 1638 << 0;
        QTest::newRow("letters") << "12pt" << 1 << 1638 << 0;
        QTest::newRow("below the limit") << "7" << 8 << 24 << 0;
        QTest::newRow("at the limit") << "24" << 8 << 24 << 24;
    }
    void typedSizes() {
        QFETCH(QString, text);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(int, expected);
        QCOMPARE(platform::ParseFontSize(text.toStdString(), {low, high}).value_or(0), expected);
    }

    void stylesAndColoursAsTheListsShowThem() {
        QCOMPARE(QString(platform::FontStyleName(platform::FontStyleIndex(0))), QString("Regular"));
        QCOMPARE(QString(platform::FontStyleName(platform::FontStyleIndex(TFontStyles(TFontStyle::fsItalic)))),
                 QString("Italic"));
        QCOMPARE(QString(platform::FontStyleName(platform::FontStyleIndex(TFontStyles(TFontStyle::fsBold)))),
                 QString("Bold"));
        QCOMPARE(QString(platform::FontStyleName(
                     platform::FontStyleIndex(TFontStyle::fsBold | TFontStyle::fsItalic))),
                 QString("Bold Italic"));
        QStringList colours;
        for (int i = 0; i < platform::kStandardColorCount; ++i)
            colours << QString::fromStdString(platform::ColorDisplayName(i));
        QCOMPARE(colours, QStringList({"Black", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Gray", "Silver",
                                       "Red", "Lime", "Yellow", "Blue", "Fuchsia", "Aqua", "White"}));
        QCOMPARE(platform::StandardColorIndex(clTeal).value_or(-1), 6);
        QVERIFY(!platform::StandardColorIndex(clWindowText));
        QVERIFY(!platform::StandardColorIndex(0x123456));
    }

    // OK without a change gives back the very font the dialog opened on.
    void anUnchangedChoiceGivesBackTheFont_data() {
        QTest::addColumn<TFont>("font");
        QTest::newRow("the window's font") << TFont{};
        QTest::newRow("a height between two point sizes") << MakeFont("Face", -10, 0, clWindowText);
        QTest::newRow("a cell height") << MakeFont("Face", 15, 0, clBlack);
        QTest::newRow("every style") << MakeFont("Face", -13, TFontStyles(15), clMaroon);
        QTest::newRow("a colour outside the list") << MakeFont("Face", -16, 0, 0x123456);
    }
    void anUnchangedChoiceGivesBackTheFont() {
        QFETCH(TFont, font);
        QCOMPARE(platform::FontOfChoice(font, platform::ChoiceOfFont(font)), font);
    }

    void aChoiceBecomesAFont_data() {
        QTest::addColumn<FontChoice>("choice");
        QTest::addColumn<TFont>("expected");
        QTest::newRow("face only: height and colour kept")
            << FontChoice{"New", 8, 0, true, false, std::nullopt}
            << MakeFont("New", -10, TFontStyles(TFontStyle::fsUnderline), clWindowText);
        QTest::newRow("a new size sets the height")
            << FontChoice{"Old", 12, 0, true, false, std::nullopt}
            << MakeFont("Old", -16, TFontStyles(TFontStyle::fsUnderline), clWindowText);
        QTest::newRow("style and effects")
            << FontChoice{"Old", 8, 3, false, true, std::nullopt}
            << MakeFont("Old", -10, TFontStyles((TFontStyle::fsBold | TFontStyle::fsItalic) | std::uint8_t(TFontStyle::fsStrikeOut)),
                        clWindowText);
        QTest::newRow("a selected colour") << FontChoice{"Old", 8, 1, true, false, clNavy}
                                           << MakeFont("Old", -10, TFontStyle::fsItalic | TFontStyle::fsUnderline, clNavy);
    }
    void aChoiceBecomesAFont() {
        QFETCH(FontChoice, choice);
        QFETCH(TFont, expected);
        const TFont base = MakeFont("Old", -10, TFontStyles(TFontStyle::fsUnderline), clWindowText);
        QCOMPARE(platform::ChoiceOfFont(base).Points, 8);
        QCOMPARE(platform::FontOfChoice(base, choice), expected);
    }

    void readsItsPropertiesFromTheDefinition() {
        TDialogOwner owner(nullptr);
        owner.Read("    Font.Name = 'Courier New'\n    Font.Height = -13\n    Font.Style = [fsBold]\n"
                   "    Font.Color = clRed\n    MinFontSize = 8\n    MaxFontSize = 20\n"
                   "    Options = [fdEffects, fdLimitSize]\n    OnApply = DialogApply\n");
        QVERIFY(owner.Dialog);
        QCOMPARE(owner.Dialog->Font(), MakeFont("Courier New", -13, TFontStyles(TFontStyle::fsBold), clRed));
        QCOMPARE(owner.Dialog->MinFontSize(), 8);
        QCOMPARE(owner.Dialog->MaxFontSize(), 20);
        QCOMPARE(owner.Dialog->Options(), TFontDialogOptions(TFontDialogOption::fdEffects) | kLimitSize);
        QVERIFY(owner.Dialog->OnApply);
        owner.Dialog->OnApply(owner.Dialog, 0);
        QCOMPARE(owner.applies, 1);
    }

    void theDefaultsAreTheClassicOnes() {
        TDialogOwner owner(nullptr);
        owner.Read("");
        QCOMPARE(owner.Dialog->Font(), TFont{});
        QCOMPARE(owner.Dialog->Options(), TFontDialogOptions(TFontDialogOption::fdEffects));
        QCOMPARE(owner.Dialog->MinFontSize(), 0);
        QVERIFY(!owner.Dialog->OnApply);
    }

    void aWrongPropertyIsAnError_data() {
        QTest::addColumn<QString>("property");
        QTest::newRow("unknown option") << "Options = [fdShowHelp]";
        QTest::newRow("unknown colour") << "Font.Color = clPink";
        QTest::newRow("no such handler") << "OnApply = Nothing";
        QTest::newRow("unknown property") << "Device = fdScreen";
    }
    void aWrongPropertyIsAnError() {
        QFETCH(QString, property);
        TDialogOwner owner(nullptr);
        QVERIFY_THROWS_EXCEPTION(EReadError, owner.Read("    " + property.toStdString() + "\n"));
    }
};

QTEST_MAIN(FontDialogRulesTest)
#include "font_dialog_rules_test.moc"
