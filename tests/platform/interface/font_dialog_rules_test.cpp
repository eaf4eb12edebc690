// The font dialog's rules without its window: accepted and listed sizes, the
// style list, the colour list, how a choice becomes a font, and its properties
// in a window definition.
#include "doctest.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/interface/exceptions.h"
#include "platform/interface/font_dialog.h"
#include "platform/reader/form_reader.h"

using platform::FontChoice;
using platform::FontSizeRange;

namespace {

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
        std::string text =
            "object Owner: TDialogOwner\n  object Dialog: TFontDialog\n" + dialogProperties + "  end\nend\n";
        platform::ReadComponent(*this, "TDialogOwner", platform::ParseDefinition(text), Published(),
                                platform::StandardClasses());
    }
};

}  // namespace

TEST_CASE("acceptedSizes") {
    struct Row {
        std::string_view label;
        TFontDialogOptions options;
        int minimum;
        int maximum;
        int low;
        int high;
    };
    std::vector<Row> cases = {
        {"no limit, as the main window's dialog", TFontDialogOptions(0), 0, 0, 1, 1638},
        {"limits without fdLimitSize do nothing", TFontDialogOptions(0), 8, 24, 1, 1638},
        {"fdLimitSize with 0 and 0", kLimitSize, 0, 0, 1, 1638},
        {"fdLimitSize 8 to 24", kLimitSize, 8, 24, 8, 24},
        {"fdLimitSize from 10 up", kLimitSize, 10, 0, 10, 1638},
        {"fdLimitSize, maximum below minimum", kLimitSize, 20, 10, 20, 20},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& options = sample.options;
        const auto& minimum = sample.minimum;
        const auto& maximum = sample.maximum;
        const auto& low = sample.low;
        const auto& high = sample.high;
        FontSizeRange range = platform::AcceptedFontSizes(options, minimum, maximum);
        CHECK(range.Min == low);
        CHECK(range.Max == high);
    }
}

TEST_CASE("listedSizesStayInTheRange") {
    CHECK(platform::ListedFontSizes({1, 1638}) ==
          (std::vector<int>{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}));
    CHECK(platform::ListedFontSizes({10, 20}) == (std::vector<int>{10, 11, 12, 14, 16, 18, 20}));
    CHECK(platform::ListedFontSizes({100, 200}) == (std::vector<int>{}));
}

TEST_CASE("typedSizes") {
    struct Row {
        std::string_view label;
        std::string text;
        int low;
        int high;
        int expected;  // 0: refused
    };
    std::vector<Row> cases = {
        {"listed", "12", 1, 1638, 12},
        {"not listed", "13", 1, 1638, 13},
        {"blanks around", " 9 ", 1, 1638, 9},
        {"leading zero", "09", 1, 1638, 9},
        {"largest", "1638", 1, 1638, 1638},
        {"too large", "1639", 1, 1638, 0},
        {"zero", "0", 1, 1638, 0},
        {"empty", "", 1, 1638, 0},
        {"blanks only", "  ", 1, 1638, 0},
        {"fraction", "10.5", 1, 1638, 0},
        {"negative", "-8", 1, 1638, 0},
        {"letters", "12pt", 1, 1638, 0},
        {"below the limit", "7", 8, 24, 0},
        {"at the limit", "24", 8, 24, 24},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& text = sample.text;
        const auto& low = sample.low;
        const auto& high = sample.high;
        const auto& expected = sample.expected;
        CHECK(platform::ParseFontSize(text, {low, high}).value_or(0) == expected);
    }
}

TEST_CASE("stylesAndColoursAsTheListsShowThem") {
    CHECK(std::string(platform::FontStyleName(platform::FontStyleIndex(0))) == "Regular");
    CHECK(std::string(platform::FontStyleName(platform::FontStyleIndex(TFontStyles(TFontStyle::fsItalic)))) ==
          "Italic");
    CHECK(std::string(platform::FontStyleName(platform::FontStyleIndex(TFontStyles(TFontStyle::fsBold)))) ==
          "Bold");
    CHECK(std::string(platform::FontStyleName(
              platform::FontStyleIndex(TFontStyle::fsBold | TFontStyle::fsItalic))) == "Bold Italic");
    std::vector<std::string> colours;
    for (int i = 0; i < platform::kStandardColorCount; ++i)
        colours.push_back(platform::ColorDisplayName(i));
    CHECK(colours == (std::vector<std::string>({"Black", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal",
                                                "Gray", "Silver", "Red", "Lime", "Yellow", "Blue", "Fuchsia",
                                                "Aqua", "White"})));
    CHECK(platform::StandardColorIndex(clTeal).value_or(-1) == 6);
    CHECK(!platform::StandardColorIndex(clWindowText));
    CHECK(!platform::StandardColorIndex(0x123456));
}

// OK without a change gives back the very font the dialog opened on.
TEST_CASE("anUnchangedChoiceGivesBackTheFont") {
    struct Row {
        std::string_view label;
        TFont font;
    };
    std::vector<Row> cases = {
        {"the window's font", TFont{}},
        {"a height between two point sizes", MakeFont("Face", -10, 0, clWindowText)},
        {"a cell height", MakeFont("Face", 15, 0, clBlack)},
        {"every style", MakeFont("Face", -13, TFontStyles(15), clMaroon)},
        {"a colour outside the list", MakeFont("Face", -16, 0, 0x123456)},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& font = sample.font;
        CHECK(platform::FontOfChoice(font, platform::ChoiceOfFont(font)) == font);
    }
}

TEST_CASE("aChoiceBecomesAFont") {
    struct Row {
        std::string_view label;
        FontChoice choice;
        TFont expected;
    };
    std::vector<Row> cases = {
        {"face only: height and colour kept", FontChoice{"New", 8, 0, true, false, std::nullopt},
         MakeFont("New", -10, TFontStyles(TFontStyle::fsUnderline), clWindowText)},
        {"a new size sets the height", FontChoice{"Old", 12, 0, true, false, std::nullopt},
         MakeFont("Old", -16, TFontStyles(TFontStyle::fsUnderline), clWindowText)},
        {"style and effects", FontChoice{"Old", 8, 3, false, true, std::nullopt},
         MakeFont(
             "Old", -10,
             TFontStyles((TFontStyle::fsBold | TFontStyle::fsItalic) | std::uint8_t(TFontStyle::fsStrikeOut)),
             clWindowText)},
        {"a selected colour", FontChoice{"Old", 8, 1, true, false, clNavy},
         MakeFont("Old", -10, TFontStyle::fsItalic | TFontStyle::fsUnderline, clNavy)},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& choice = sample.choice;
        const auto& expected = sample.expected;
        const TFont base = MakeFont("Old", -10, TFontStyles(TFontStyle::fsUnderline), clWindowText);
        CHECK(platform::ChoiceOfFont(base).Points == 8);
        CHECK(platform::FontOfChoice(base, choice) == expected);
    }
}

TEST_CASE("readsItsPropertiesFromTheDefinition") {
    TDialogOwner owner(nullptr);
    owner.Read(
        "    Font.Name = 'Courier New'\n    Font.Height = -13\n    Font.Style = [fsBold]\n"
        "    Font.Color = clRed\n    MinFontSize = 8\n    MaxFontSize = 20\n"
        "    Options = [fdEffects, fdLimitSize]\n    OnApply = DialogApply\n");
    REQUIRE(owner.Dialog);
    CHECK(owner.Dialog->Font() == MakeFont("Courier New", -13, TFontStyles(TFontStyle::fsBold), clRed));
    CHECK(owner.Dialog->MinFontSize() == 8);
    CHECK(owner.Dialog->MaxFontSize() == 20);
    CHECK(owner.Dialog->Options() == (TFontDialogOptions(TFontDialogOption::fdEffects) | kLimitSize));
    CHECK(owner.Dialog->OnApply);
    owner.Dialog->OnApply(owner.Dialog, 0);
    CHECK(owner.applies == 1);
}

TEST_CASE("theDefaultsAreTheClassicOnes") {
    TDialogOwner owner(nullptr);
    owner.Read("");
    CHECK(owner.Dialog->Font() == TFont{});
    CHECK(owner.Dialog->Options() == TFontDialogOptions(TFontDialogOption::fdEffects));
    CHECK(owner.Dialog->MinFontSize() == 0);
    CHECK(!owner.Dialog->OnApply);
}

TEST_CASE("aWrongPropertyIsAnError") {
    struct Row {
        std::string_view label;
        std::string property;
    };
    std::vector<Row> cases = {
        {"unknown option", "Options = [fdShowHelp]"},
        {"unknown colour", "Font.Color = clPink"},
        {"no such handler", "OnApply = Nothing"},
        {"unknown property", "Device = fdScreen"},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& property = sample.property;
        TDialogOwner owner(nullptr);
        CHECK_THROWS_AS(owner.Read("    " + property + "\n"), EReadError);
    }
}
