#pragma once
// The font dialog: face, style and size, the effects (underline, strike-out and
// a text colour) and a sample, with OK, Cancel and, when asked for, Apply.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <memory>

#include "platform/interface/classes.h"
#include "platform/interface/graphics.h"

enum class TFontDialogOption : std::uint32_t {
    fdEffects = 1 << 0,      // offer underline, strike-out and the colour list
    fdLimitSize = 1 << 1,    // accept only sizes from MinFontSize to MaxFontSize
    fdApplyButton = 1 << 2,  // show Apply even without an OnApply handler
};
using TFontDialogOptions = std::uint32_t;

inline constexpr bool HasOption(TFontDialogOptions options, TFontDialogOption option) {
    return (options & std::uint32_t(option)) != 0;
}

namespace platform {
class FontDialogPeer;
}

class TFontDialog : public TComponent {
public:
    explicit TFontDialog(TComponent* AOwner);
    ~TFontDialog() override;

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font) { font_ = font; }
    TFontDialogOptions Options() const { return options_; }
    int MinFontSize() const { return minFontSize_; }
    int MaxFontSize() const { return maxFontSize_; }

    // Runs the dialog modally, opening on Font. OK copies the choice into Font
    // and returns true; Cancel returns false and leaves Font as the last Apply
    // of this run left it.
    bool Execute();

    // Raised by each Apply, after the choice of that moment is in Font. The
    // second argument is the dialog's window handle. An error that leaves the
    // handler is reported and the dialog stays open.
    TFDApplyEvent OnApply;

    bool ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) override;

private:
    bool ShowsApplyButton() const;
    void Apply(std::intptr_t window);

    std::unique_ptr<platform::FontDialogPeer> peer_;
    TFont font_;
    TFontDialogOptions options_ = std::uint32_t(TFontDialogOption::fdEffects);
    int minFontSize_ = 0, maxFontSize_ = 0;
};

namespace platform {

// Sizes are points at the logical 96 pixels per inch that the whole platform
// measures in.
struct FontSizeRange {
    int Min;
    int Max;
};

// The sizes the dialog accepts: any whole size from 1 to 1638 points, or the
// dialog's own limits under fdLimitSize (a limit of 0 leaves that end open).
FontSizeRange AcceptedFontSizes(TFontDialogOptions options, int minFontSize, int maxFontSize);
// The sizes that the size list offers, within the range.
std::vector<int> ListedFontSizes(FontSizeRange range);
// A typed size: whole points within the range, blanks around it allowed.
std::optional<int> ParseFontSize(const std::string& text, FontSizeRange range);

// The entries of the style list, in order; underline and strike-out are effects.
inline constexpr int kFontStyleCount = 4;
const char* FontStyleName(int index);  // "Regular", "Italic", "Bold", "Bold Italic"
int FontStyleIndex(TFontStyles styles);

// A standard colour's name as the colour list shows it ("Maroon" for clMaroon).
std::string ColorDisplayName(int standardIndex);
// The index of a colour in the standard colours, or nullopt for any other.
std::optional<int> StandardColorIndex(TColor color);

// What the dialog's fields hold. Color is empty while no entry of the colour
// list is selected, which is how the dialog opens on a colour outside the list.
struct FontChoice {
    std::string Name;
    int Points = 0;
    int StyleIndex = 0;
    bool Underline = false;
    bool StrikeOut = false;
    std::optional<TColor> Color;
    bool operator==(const FontChoice&) const = default;
};

// What the dialog shows for a font.
FontChoice ChoiceOfFont(const TFont& font);
// The font that a choice makes of the font the dialog holds. The height is kept
// while the size in points is unchanged, so that a height that no whole point
// size gives survives OK; the colour is kept while none is selected.
TFont FontOfChoice(const TFont& font, const FontChoice& choice);

}  // namespace platform
