// The font dialog's properties, its Apply event and the rules behind its fields.
#include "platform/interface/font_dialog.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/contract/integration.h"
#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"

using platform::DefinitionProperty;

bool TFontDialog::ReadProperty(const DefinitionProperty& property, ReadContext& context) {
    static const platform::EnumName<TFontDialogOption> options[] = {
        {"fdEffects", TFontDialogOption::fdEffects},
        {"fdLimitSize", TFontDialogOption::fdLimitSize},
        {"fdApplyButton", TFontDialogOption::fdApplyButton}};
    const std::string& name = property.name;
    if (platform::ReadFontProperty(font_, property)) return true;
    if (name == "MinFontSize") minFontSize_ = platform::ReadInt(property, 0, platform::kMaxFontPoints);
    else if (name == "MaxFontSize") maxFontSize_ = platform::ReadInt(property, 0, platform::kMaxFontPoints);
    else if (name == "Options") options_ = platform::ReadFlags(property, options);
    else if (name == "OnApply") OnApply = context.ApplyHandler(property);
    else return TComponent::ReadProperty(property, context);
    return true;
}

// A bound Apply handler is what asks for the button; the option is for a
// dialog that wants it without one.
bool TFontDialog::ShowsApplyButton() const {
    return OnApply || HasOption(options_, TFontDialogOption::fdApplyButton);
}

void TFontDialog::Apply(std::intptr_t window) {
    if (!OnApply) return;
    Application->Dispatch([&] { OnApply(this, window); });
}

namespace platform {

namespace {
// The largest size that the classic font dialog accepts.
constexpr int kLargestFontSize = 1638;
constexpr int kListedSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
}  // namespace

FontSizeRange AcceptedFontSizes(TFontDialogOptions options, int minFontSize, int maxFontSize) {
    FontSizeRange range{1, kLargestFontSize};
    if (HasOption(options, TFontDialogOption::fdLimitSize)) {
        if (minFontSize > 0) range.Min = std::min(minFontSize, kLargestFontSize);
        if (maxFontSize > 0) range.Max = std::max(range.Min, std::min(maxFontSize, kLargestFontSize));
    }
    return range;
}

std::vector<int> ListedFontSizes(FontSizeRange range) {
    std::vector<int> sizes;
    for (int size : kListedSizes)
        if (size >= range.Min && size <= range.Max) sizes.push_back(size);
    return sizes;
}

std::optional<int> ParseFontSize(const std::string& text, FontSizeRange range) {
    auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    auto last = text.find_last_not_of(' ');
    int size = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    auto [stop, error] = std::from_chars(begin, end, size);
    if (error != std::errc() || stop != end) return std::nullopt;
    if (size < range.Min || size > range.Max) return std::nullopt;
    return size;
}

const char* FontStyleName(int index) {
    static const char* const names[kFontStyleCount] = {"Regular", "Italic", "Bold", "Bold Italic"};
    return names[std::clamp(index, 0, kFontStyleCount - 1)];
}

// The list's order is bold as the high bit, italic as the low one.
int FontStyleIndex(TFontStyles styles) {
    return (HasStyle(styles, TFontStyle::fsBold) ? 2 : 0) + (HasStyle(styles, TFontStyle::fsItalic) ? 1 : 0);
}

namespace {
TFontStyles StylesOfIndex(int index) {
    TFontStyles styles = 0;
    if (index & 2) styles |= std::uint8_t(TFontStyle::fsBold);
    if (index & 1) styles |= std::uint8_t(TFontStyle::fsItalic);
    return styles;
}
}  // namespace

std::string ColorDisplayName(int standardIndex) {
    std::string name = StandardColorNames()[standardIndex];
    return name.substr(2);  // without the "cl"
}

std::optional<int> StandardColorIndex(TColor color) {
    for (int i = 0; i < kStandardColorCount; ++i)
        if (ColorFromName(StandardColorNames()[i]) == color) return i;
    return std::nullopt;
}

FontChoice ChoiceOfFont(const TFont& font) {
    FontChoice choice;
    choice.Name = font.Name;
    choice.Points = std::max(1, std::abs(font.Size()));
    choice.StyleIndex = FontStyleIndex(font.Style);
    choice.Underline = HasStyle(font.Style, TFontStyle::fsUnderline);
    choice.StrikeOut = HasStyle(font.Style, TFontStyle::fsStrikeOut);
    if (StandardColorIndex(font.Color)) choice.Color = font.Color;
    return choice;
}

TFont FontOfChoice(const TFont& font, const FontChoice& choice) {
    TFont chosen = font;
    chosen.Name = choice.Name;
    if (choice.Points != ChoiceOfFont(font).Points) chosen.SetSize(choice.Points);
    chosen.Style = StylesOfIndex(choice.StyleIndex);
    if (choice.Underline) chosen.Style |= std::uint8_t(TFontStyle::fsUnderline);
    if (choice.StrikeOut) chosen.Style |= std::uint8_t(TFontStyle::fsStrikeOut);
    if (choice.Color) chosen.Color = *choice.Color;
    return chosen;
}

}  // namespace platform

TFontDialog::TFontDialog(TComponent* AOwner) : TComponent(AOwner) {}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute() {
    // The home's dialog is made when it is first run: a dialog that is only
    // read from a definition needs none.
    if (!peer_) peer_ = platform::Home().CreateFontDialog(*this);
    const std::optional<platform::FontChoice> chosen =
        peer_->Run(*this, ShowsApplyButton(), [this](const platform::FontChoice& choice, std::intptr_t window) {
            font_ = platform::FontOfChoice(font_, choice);
            Apply(window);
        });
    if (!chosen) return false;
    font_ = platform::FontOfChoice(font_, *chosen);
    return true;
}
