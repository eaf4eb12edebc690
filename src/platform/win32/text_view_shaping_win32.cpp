#include "platform/win32/text_view_shaping_win32.h"

#include <algorithm>
#include <cmath>

namespace win32platform {

namespace {

using platform::ShownCharacter;

void AppendUtf16(std::wstring& text, char32_t c) {
    if (c > 0xFFFF) {
        c -= 0x10000;
        text += wchar_t(0xD800 + (c >> 10));
        text += wchar_t(0xDC00 + (c & 0x3FF));
    } else {
        text += wchar_t(c);
    }
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// GDI measures at most this many characters in one call; longer runs go in parts.
constexpr int kMeasureRun = 8192;

}  // namespace

GdiAdvances::GdiAdvances(HDC dc) : dc_(dc) {
    for (char32_t c = 0; c < 128; ++c) ascii_[c] = Measure(ShownCharacter(c));
    tab_ = 8 * Measure(U' ');
}

GdiAdvances::GdiAdvances(const GdiAdvances& other, HDC ownDc)
    : dc_(ownDc), ownsDc_(true), others_(other.others_) {
    ascii_ = other.ascii_;
    tab_ = other.tab_;
    const HGDIOBJ before = SelectObject(dc_, GetCurrentObject(other.dc_, OBJ_FONT));
    if (before != HGDI_ERROR) ownDcsFont_ = before;
}

GdiAdvances::~GdiAdvances() {
    if (!ownsDc_) return;
    if (ownDcsFont_) SelectObject(dc_, ownDcsFont_);
    DeleteDC(dc_);
}

std::unique_ptr<platform::CharacterAdvances> GdiAdvances::ForAnotherThread() const {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return nullptr;
    return std::unique_ptr<platform::CharacterAdvances>(new GdiAdvances(*this, dc));
}

float GdiAdvances::Measure(char32_t shown) const {
    std::wstring text;
    AppendUtf16(text, shown);
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.data(), int(text.size()), &size);
    return float(size.cx);
}

float GdiAdvances::Advance(char32_t character) {
    auto found = others_.find(character);
    if (found != others_.end()) return found->second;
    const float advance = Measure(ShownCharacter(character));
    others_.emplace(character, advance);
    return advance;
}

GdiPiece::GdiPiece(HDC dc, const platform::TextShaper::Request& request, double tabDistance)
    : ShapedPiece(request.bytes.size()) {
    const std::string_view bytes = request.bytes;
    const platform::PreeditText* preedit = request.preedit;
    text_.reserve(bytes.size() + (preedit ? preedit->text.size() : 0));
    byteOfUnit_.reserve(bytes.size() + 1);
    auto addPreedit = [&](std::size_t at) {
        preeditUnit_ = int(text_.size());
        text_.append(preedit->text.begin(), preedit->text.end());
        byteOfUnit_.insert(byteOfUnit_.end(), preedit->text.size(), std::uint32_t(at));
    };
    for (std::size_t i = 0; i < bytes.size();) {
        if (preedit && preedit->offset == i) addPreedit(i);
        unsigned length = 1;
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const char32_t shown = ShownCharacter(byte < 0x80 ? char32_t(byte) : platform::DecodeCharacterAt(bytes, i, length));
        const std::size_t before = text_.size();
        AppendUtf16(text_, shown);
        byteOfUnit_.insert(byteOfUnit_.end(), text_.size() - before, std::uint32_t(i));
        i += length;
    }
    if (preedit && preedit->offset >= bytes.size()) addPreedit(bytes.size());
    byteOfUnit_.push_back(std::uint32_t(bytes.size()));

    // Positions: runs between tabs are measured by the system; a tab goes on to
    // the next stop.
    const int units = int(text_.size());
    x_.assign(std::size_t(units) + 1, 0);
    std::vector<int> extents;
    for (int at = 0; at < units;) {
        if (text_[std::size_t(at)] == L'\t') {
            const double tab = std::max(1.0, tabDistance);
            x_[std::size_t(at) + 1] = (std::floor(x_[std::size_t(at)] / tab) + 1) * tab;
            ++at;
            continue;
        }
        int end = at;
        while (end < units && end - at < kMeasureRun && text_[std::size_t(end)] != L'\t') ++end;
        // Never cut between the two halves of a surrogate pair.
        if (end < units && end > at + 1 && IsLowSurrogate(text_[std::size_t(end)])) --end;
        extents.assign(std::size_t(end - at), 0);
        SIZE size{};
        GetTextExtentExPointW(dc, text_.data() + at, end - at, 0, nullptr, extents.data(), &size);
        const double base = x_[std::size_t(at)];
        for (int k = 0; k < end - at; ++k) x_[std::size_t(at + k) + 1] = base + extents[std::size_t(k)];
        at = end;
    }

    if (!request.wrap || units == 0) {
        rows_.push_back({0, units, 0});
        return;
    }
    const double width = std::max(1.0, request.wrapWidth);
    for (int start = 0; start < units;) {
        // The furthest end that fits, then back to just after the last blank.
        int fit = start + 1;
        while (fit < units && (IsLowSurrogate(text_[std::size_t(fit)]) || x_[std::size_t(fit) + 1] - x_[std::size_t(start)] <= width))
            ++fit;
        int end = fit;
        if (fit < units) {
            if (IsBlank(text_[std::size_t(fit)])) {
                // Blanks at the break hang past the edge, as the row's end.
                while (end < units && IsBlank(text_[std::size_t(end)])) ++end;
            } else {
                int blank = fit;
                while (blank > start + 1 && !IsBlank(text_[std::size_t(blank) - 1])) --blank;
                if (blank > start + 1) end = blank;
            }
        }
        rows_.push_back({start, end, 0});
        start = end;
    }
}

int GdiPiece::UnitAt(std::size_t byte) const {
    return int(std::lower_bound(byteOfUnit_.begin(), byteOfUnit_.end(), std::uint32_t(byte)) - byteOfUnit_.begin());
}

std::size_t GdiPiece::ByteAt(int unit) const {
    if (unit < 0) return 0;
    return byteOfUnit_[std::min(std::size_t(unit), byteOfUnit_.size() - 1)];
}

int GdiPiece::RowOfUnit(int unit) const {
    for (std::size_t row = rows_.size(); row-- > 0;)
        if (rows_[row].start <= unit) return int(row);
    return 0;
}

int GdiPiece::RowOfByte(std::size_t byte) const { return RowOfUnit(UnitAt(byte)); }

double GdiPiece::RowWidth(int index) const {
    const Row& row = rows_[std::size_t(index)];
    int end = row.end;
    if (index + 1 < Rows())
        while (end > row.start && IsBlank(text_[std::size_t(end) - 1])) --end;
    return x_[std::size_t(end)] - x_[std::size_t(row.start)];
}

double GdiPiece::XOf(int index, std::size_t byte) const {
    const Row& row = rows_[std::size_t(index)];
    const int unit = std::clamp(UnitAt(byte), row.start, row.end);
    return row.left + x_[std::size_t(unit)] - x_[std::size_t(row.start)];
}

std::size_t GdiPiece::ByteAtX(int index, double x) const {
    const Row& row = rows_[std::size_t(index)];
    const double target = x - row.left + x_[std::size_t(row.start)];
    // The nearest boundary: the first position at or past x, or the one before it.
    auto first = x_.begin() + row.start, last = x_.begin() + row.end + 1;
    int unit = int(std::lower_bound(first, last, target) - x_.begin());
    if (unit > row.end) unit = row.end;
    if (unit > row.start && target - x_[std::size_t(unit) - 1] < x_[std::size_t(unit)] - target) --unit;
    while (unit > row.start && unit < int(text_.size()) && IsLowSurrogate(text_[std::size_t(unit)])) --unit;
    return ByteAt(unit);
}

double GdiPiece::PreeditX(int cursor) const {
    if (preeditUnit_ < 0) return 0;
    const int unit = std::min(preeditUnit_ + cursor, int(text_.size()));
    const Row& row = rows_[std::size_t(RowOfUnit(unit))];
    return row.left + x_[std::size_t(unit)] - x_[std::size_t(row.start)];
}

void GdiPiece::DrawRuns(HDC dc, const Row& row, int x, int y) const {
    for (int at = row.start; at < row.end;) {
        if (text_[std::size_t(at)] == L'\t') {
            ++at;
            continue;
        }
        int end = at;
        while (end < row.end && text_[std::size_t(end)] != L'\t') ++end;
        const int left = x + int(std::lround(row.left + x_[std::size_t(at)] - x_[std::size_t(row.start)]));
        ExtTextOutW(dc, left, y, 0, nullptr, text_.data() + at, UINT(end - at), nullptr);
        at = end;
    }
}

void GdiPiece::DrawRow(HDC dc, int index, int x, int y, int rowHeight, std::size_t from, std::size_t to) const {
    const Row& row = rows_[std::size_t(index)];
    DrawRuns(dc, row, x, y);
    if (from >= to) return;
    const int a = std::clamp(UnitAt(from), row.start, row.end), b = std::clamp(UnitAt(to), row.start, row.end);
    if (a >= b) return;
    const double origin = x + row.left - x_[std::size_t(row.start)];
    RECT selected{int(std::lround(origin + x_[std::size_t(a)])), y, int(std::lround(origin + x_[std::size_t(b)])),
                  y + rowHeight};
    // The selection is drawn over the row: its background, then the row again
    // in the highlight colour, clipped to it, so that shaping stays whole.
    const int saved = SaveDC(dc);
    FillRect(dc, &selected, GetSysColorBrush(COLOR_HIGHLIGHT));
    IntersectClipRect(dc, selected.left, selected.top, selected.right, selected.bottom);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    DrawRuns(dc, row, x, y);
    RestoreDC(dc, saved);
}

GdiTextShaper::GdiTextShaper(HFONT font) : dc_(CreateCompatibleDC(nullptr)), oldFont_(SelectObject(dc_, font)) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    rowHeight_ = std::max(1, int(metrics.tmHeight + metrics.tmExternalLeading));
    averageCharWidth_ = std::max(1, int(metrics.tmAveCharWidth));
    advances_ = std::make_unique<GdiAdvances>(dc_);
}

GdiTextShaper::~GdiTextShaper() {
    SelectObject(dc_, oldFont_);
    DeleteDC(dc_);
}

std::unique_ptr<platform::ShapedPiece> GdiTextShaper::Shape(const Request& request) {
    return std::make_unique<GdiPiece>(dc_, request, advances_->TabDistance());
}

}  // namespace win32platform
