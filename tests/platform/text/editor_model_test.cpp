// The editor model that every system's text view works through: what each key
// does to the text, the caret and the selection (the whole key table, run on a
// real store and layout), the keys that are not the editor's, Tab and Shift+Tab,
// undo grouping, the clipboard commands and scrolling to the caret. The layout
// is given a shaper of fixed-width characters, one row a line, so that rows
// and columns are known exactly.
#include "doctest.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/editor_keys.h"
#include "platform/text/editor_model.h"
#include "platform/text/text_view_shaping.h"

using platform::EditorAction;
using platform::EditorKey;
using platform::EditorModel;
using platform::KeyModifiers;
using platform::Selecting;
using platform::TabKey;

namespace {

constexpr int kCharWidth = 10;
constexpr int kRowHeight = 20;

// Characters, counted by their first bytes, up to byte in bytes.
std::size_t CharsBefore(std::string_view bytes, std::size_t byte) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < byte && i < bytes.size(); ++i)
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) ++chars;
    return chars;
}

class FixedPiece : public platform::ShapedPiece {
public:
    explicit FixedPiece(std::string bytes) : ShapedPiece(bytes.size()), bytes_(std::move(bytes)) {}
    int Rows() const override { return 1; }
    double Width() const override { return double(CharsBefore(bytes_, bytes_.size()) * kCharWidth); }
    std::size_t RowStart(int) const override { return 0; }
    int RowOfByte(std::size_t) const override { return 0; }
    double RowWidth(int) const override { return Width(); }
    void PlaceRow(int, double left) override { left_ = left; }
    double RowLeft(int) const override { return left_; }
    double XOf(int, std::size_t byte) const override { return left_ + double(CharsBefore(bytes_, byte) * kCharWidth); }
    std::size_t ByteAtX(int, double x) const override {
        std::size_t best = 0;
        for (std::size_t byte = 0; byte <= bytes_.size(); ++byte) {
            if (byte < bytes_.size() && (static_cast<unsigned char>(bytes_[byte]) & 0xC0) == 0x80) continue;
            if (XOf(0, byte) <= x + kCharWidth / 2.0) best = byte;
        }
        return best;
    }
    double PreeditX(int cursor) const override { return left_ + cursor * kCharWidth; }

private:
    std::string bytes_;
    double left_ = 0;
};

class FixedAdvances : public platform::CharacterAdvances {
public:
    FixedAdvances() {
        ascii_.fill(kCharWidth);
        tab_ = 8 * kCharWidth;
    }
    float Advance(char32_t) override { return kCharWidth; }
};

class FixedShaper : public platform::TextShaper {
public:
    std::unique_ptr<platform::ShapedPiece> Shape(const Request& request) override {
        return std::make_unique<FixedPiece>(std::string(request.bytes));
    }
    platform::CharacterAdvances& Advances() override { return advances_; }
    int RowHeight() const override { return kRowHeight; }
    double AverageCharWidth() const override { return kCharWidth; }

private:
    FixedAdvances advances_;
};

platform::WordClass ClassOf(char32_t c) {
    if (c == ' ' || c == '\t') return platform::WordClass::Blank;
    if (c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c > 0x7F)
        return platform::WordClass::Word;
    return platform::WordClass::Other;
}

// A view of five rows of 200 pixels that records what the model asks of it.
class RecordingView : public platform::EditorView {
public:
    int ViewWidth() const override { return 200; }
    int ViewHeight() const override { return 5 * kRowHeight; }
    int HorizontalScroll() const override { return scroll; }
    void ScrollTo(int x) override { scroll = std::max(0, x); }
    bool CopyToClipboard(platform::TextOffset start, platform::TextOffset end) override {
        if (!clipboardTakes) return false;
        clipboard = model->Store().Text(start, end - start);
        return true;
    }
    std::optional<std::string> ClipboardText() override { return clipboard; }
    void MoveFocus(bool next) override { focusMoves.push_back(next ? "next" : "previous"); }
    void TextEdited(const platform::EditedText&) override { ++edits; }
    void CaretMoved(bool, platform::TextOffset) override {}
    void TextGrew() override { ++growths; }

    EditorModel* model = nullptr;
    int scroll = 0;
    bool clipboardTakes = true;
    std::optional<std::string> clipboard;
    std::vector<std::string> focusMoves;
    int edits = 0;
    int growths = 0;
};

struct Editor {
    RecordingView view;
    EditorModel model{view, ClassOf};
    explicit Editor(std::string text, std::size_t anchor = 0, std::size_t caret = 0) {
        view.model = &model;
        model.Layout().SetShaper(std::make_unique<FixedShaper>());
        model.Layout().SetAvailableWidth(200 - 2 * platform::kTextMargin);
        model.SetText(std::move(text));
        model.SetSelection(anchor, caret);
    }
};

// "Ctrl+Shift+Left" and the like.
EditorKey KeyOf(std::string name) {
    KeyModifiers modifiers = KeyModifiers::None;
    for (const auto& [prefix, modifier] : {std::pair{"Ctrl+", KeyModifiers::Ctrl}, std::pair{"Shift+", KeyModifiers::Shift},
                                           std::pair{"Alt+", KeyModifiers::Alt}, std::pair{"Meta+", KeyModifiers::Meta}})
        for (std::size_t at; (at = name.find(prefix)) != std::string::npos;) {
            name.erase(at, std::string(prefix).size());
            modifiers = modifiers | modifier;
        }
    static const std::vector<std::pair<std::string, std::uint16_t>> kNames = {
        {"Backspace", vk::Back}, {"Tab", vk::Tab},    {"Enter", vk::Return}, {"Del", vk::Delete},
        {"Ins", vk::Insert},     {"Left", vk::Left},  {"Right", vk::Right},  {"Up", vk::Up},
        {"Down", vk::Down},      {"Home", vk::Home},  {"End", vk::End},      {"PgUp", vk::Prior},
        {"PgDown", vk::Next},    {"Space", vk::Space}, {"Esc", vk::Escape},  {"F5", std::uint16_t(vk::F1 + 4)}};
    for (const auto& [keyName, code] : kNames)
        if (name == keyName) return {code, modifiers};
    REQUIRE(name.size() == 1);
    return {std::uint16_t(name[0]), modifiers};
}

struct KeyRow {
    const char* name;
    std::string text;
    std::size_t anchor, caret;
    std::vector<std::string> keys;
    std::string expected;
    std::size_t expectedAnchor, expectedCaret;
};

}  // namespace

TEST_CASE("every editing and caret key does the same on every system") {
    const std::string lines = "ab\r\ncde\r\nfg";  // lines at 0, 4 and 9; the text ends at 11
    const std::string numbered = "l00\r\nl01\r\nl02\r\nl03\r\nl04\r\nl05\r\nl06\r\nl07\r\nl08\r\nl09";  // 5 bytes a line
    const std::vector<KeyRow> rows = {
        // Deleting
        {"Backspace", "abc", 3, 3, {"Backspace"}, "ab", 2, 2},
        {"Shift+Backspace is Backspace", "abc", 3, 3, {"Shift+Backspace"}, "ab", 2, 2},
        {"Backspace at the start", "abc", 0, 0, {"Backspace"}, "abc", 0, 0},
        {"Backspace joins lines", "a\r\nb", 3, 3, {"Backspace"}, "ab", 1, 1},
        {"Backspace takes a character whole", "a\xC3\xA9", 3, 3, {"Backspace"}, "a", 1, 1},
        {"Backspace deletes the selection", "abcd", 3, 1, {"Backspace"}, "ad", 1, 1},
        {"Del", "abc", 0, 0, {"Del"}, "bc", 0, 0},
        {"Del at the end", "abc", 3, 3, {"Del"}, "abc", 3, 3},
        {"Del joins lines", "a\r\nb", 1, 1, {"Del"}, "ab", 1, 1},
        {"Del takes a character whole", "\xE2\x82\xAC!", 0, 0, {"Del"}, "!", 0, 0},
        {"Del deletes the selection", "abcd", 1, 3, {"Del"}, "ad", 1, 1},
        {"Ctrl+Del deletes to the next word's start", "one two", 0, 0, {"Ctrl+Del"}, "two", 0, 0},
        {"Ctrl+Del inside a word", "one two", 1, 1, {"Ctrl+Del"}, "otwo", 1, 1},
        {"Ctrl+Del at a line's end joins the lines", "one\r\ntwo", 3, 3, {"Ctrl+Del"}, "onetwo", 3, 3},
        {"Ctrl+Del at the end", "one", 3, 3, {"Ctrl+Del"}, "one", 3, 3},
        {"Ctrl+Del deletes the selection", "one two", 1, 2, {"Ctrl+Del"}, "oe two", 1, 1},
        {"Ctrl+Backspace deletes to the word's start", "one two", 7, 7, {"Ctrl+Backspace"}, "one ", 4, 4},
        {"Ctrl+Backspace over blanks", "one two  ", 9, 9, {"Ctrl+Backspace"}, "one ", 4, 4},
        {"Ctrl+Backspace at the start", "one", 0, 0, {"Ctrl+Backspace"}, "one", 0, 0},
        {"Ctrl+Backspace deletes the selection", "one two", 5, 6, {"Ctrl+Backspace"}, "one to", 5, 5},
        {"Shift+Del cuts", "abcd", 1, 3, {"Shift+Del", "End", "Shift+Ins"}, "adbc", 4, 4},
        // Typing keys
        {"Enter inserts CR LF", "ab", 1, 1, {"Enter"}, "a\r\nb", 3, 3},
        {"Shift+Enter inserts CR LF", "ab", 2, 2, {"Shift+Enter"}, "ab\r\n", 4, 4},
        {"Enter replaces the selection", "abcd", 1, 3, {"Enter"}, "a\r\nd", 3, 3},
        {"Tab inserts a tab", "ab", 1, 1, {"Tab"}, "a\tb", 2, 2},
        {"Shift+Tab types nothing", "ab", 1, 1, {"Shift+Tab"}, "ab", 1, 1},
        // Caret keys
        {"Right", lines, 0, 0, {"Right"}, lines, 1, 1},
        {"Right over a line break", lines, 2, 2, {"Right"}, lines, 4, 4},
        {"Right over a three-byte character", "\xE2\x82\xAC!", 0, 0, {"Right"}, "\xE2\x82\xAC!", 3, 3},
        {"Right at the end", lines, 11, 11, {"Right"}, lines, 11, 11},
        {"Left over a line break", lines, 4, 4, {"Left"}, lines, 2, 2},
        {"Left at the start", lines, 0, 0, {"Left"}, lines, 0, 0},
        {"Right ends a selection at its end", lines, 1, 5, {"Right"}, lines, 5, 5},
        {"Left ends a selection at its start", lines, 5, 1, {"Left"}, lines, 1, 1},
        {"Shift+Right selects", lines, 0, 0, {"Shift+Right", "Shift+Right"}, lines, 0, 2},
        {"Shift+Left shrinks a selection", lines, 0, 2, {"Shift+Left"}, lines, 0, 1},
        {"Home", lines, 6, 6, {"Home"}, lines, 4, 4},
        {"End", lines, 4, 4, {"End"}, lines, 7, 7},
        {"Shift+Home", lines, 6, 6, {"Shift+Home"}, lines, 6, 4},
        {"Shift+End", lines, 4, 4, {"Shift+End"}, lines, 4, 7},
        {"Ctrl+Home", lines, 9, 9, {"Ctrl+Home"}, lines, 0, 0},
        {"Ctrl+End", lines, 1, 1, {"Ctrl+End"}, lines, 11, 11},
        {"Ctrl+Shift+Home", lines, 5, 5, {"Ctrl+Shift+Home"}, lines, 5, 0},
        {"Ctrl+Shift+End", lines, 1, 1, {"Ctrl+Shift+End"}, lines, 1, 11},
        {"Down", lines, 1, 1, {"Down"}, lines, 5, 5},
        {"Up", lines, 10, 10, {"Up"}, lines, 5, 5},
        {"Up in the first line goes to the start", lines, 1, 1, {"Up"}, lines, 0, 0},
        {"Down in the last line goes to the end", lines, 9, 9, {"Down"}, lines, 11, 11},
        {"Shift+Down", lines, 1, 1, {"Shift+Down"}, lines, 1, 5},
        {"Shift+Up", lines, 5, 5, {"Shift+Up"}, lines, 5, 1},
        {"Down keeps the column through a short line", "abcdefgh\r\nx\r\nabcdefgh", 6, 6, {"Down", "Down"}, "abcdefgh\r\nx\r\nabcdefgh", 19, 19},
        {"Down past a short line's end goes to its end", "abcdefgh\r\nx", 6, 6, {"Down"}, "abcdefgh\r\nx", 11, 11},
        {"Ctrl+Right", "one two three", 0, 0, {"Ctrl+Right"}, "one two three", 4, 4},
        {"Ctrl+Right twice", "one two three", 0, 0, {"Ctrl+Right", "Ctrl+Right"}, "one two three", 8, 8},
        {"Ctrl+Right stops at punctuation", "one.two", 0, 0, {"Ctrl+Right"}, "one.two", 3, 3},
        {"Ctrl+Right at a line's end", lines, 2, 2, {"Ctrl+Right"}, lines, 4, 4},
        {"Ctrl+Left", "one two three", 13, 13, {"Ctrl+Left"}, "one two three", 8, 8},
        {"Ctrl+Left inside a word", "one two", 6, 6, {"Ctrl+Left"}, "one two", 4, 4},
        {"Ctrl+Shift+Left", "one two", 7, 7, {"Ctrl+Shift+Left"}, "one two", 7, 4},
        {"Ctrl+Shift+Right", "one two", 0, 0, {"Ctrl+Shift+Right"}, "one two", 0, 4},
        {"PgDown moves a page of rows", numbered, 1, 1, {"PgDown"}, numbered, 26, 26},
        {"PgDown in the last page goes to the end", numbered, 46, 46, {"PgDown", "PgDown"}, numbered, 48, 48},
        {"PgUp moves a page of rows", numbered, 31, 31, {"PgUp"}, numbered, 6, 6},
        {"PgUp in the first row goes to the start", numbered, 2, 2, {"PgUp"}, numbered, 0, 0},
        {"Shift+PgDown selects a page", numbered, 1, 1, {"Shift+PgDown"}, numbered, 1, 26},
        {"Shift+PgUp selects a page", numbered, 31, 31, {"Shift+PgUp"}, numbered, 31, 6},
        // Commands
        {"Ctrl+A selects all", lines, 5, 5, {"Ctrl+A"}, lines, 0, 11},
        {"Ctrl+C and Ctrl+V copy and paste", "abc", 0, 1, {"Ctrl+C", "End", "Ctrl+V"}, "abca", 4, 4},
        {"Ctrl+Ins and Shift+Ins copy and paste", "abc", 0, 1, {"Ctrl+Ins", "End", "Shift+Ins"}, "abca", 4, 4},
        {"Ctrl+X and Ctrl+V cut and paste", "abc", 0, 1, {"Ctrl+X", "End", "Ctrl+V"}, "bca", 3, 3},
        {"Ctrl+Z undoes", "abc", 3, 3, {"Backspace", "Ctrl+Z"}, "abc", 3, 3},
        {"Alt+Backspace undoes", "abc", 3, 3, {"Backspace", "Alt+Backspace"}, "abc", 3, 3},
        {"Ctrl+Y redoes", "abc", 3, 3, {"Backspace", "Ctrl+Z", "Ctrl+Y"}, "ab", 2, 2},
        {"Ctrl+Shift+Z redoes", "abc", 3, 3, {"Backspace", "Ctrl+Z", "Ctrl+Shift+Z"}, "ab", 2, 2},
        {"Alt+Shift+Backspace redoes", "abc", 3, 3, {"Backspace", "Ctrl+Z", "Alt+Shift+Backspace"}, "ab", 2, 2},
        {"Backspaces typed one after another undo as one", "abcd", 4, 4, {"Backspace", "Backspace", "Ctrl+Z"}, "abcd", 4, 4},
        {"a caret move parts Backspaces into two undo steps", "abcd", 4, 4, {"Backspace", "Left", "Right", "Backspace", "Ctrl+Z"}, "abc", 3, 3},
        {"Ctrl+Del is an undo step of its own", "one two", 0, 0, {"Del", "Ctrl+Del", "Ctrl+Z"}, "ne two", 3, 3},
    };
    for (const KeyRow& row : rows) {
        const std::string name = row.name;
        CAPTURE(name);
        Editor editor(row.text, row.anchor, row.caret);
        for (const std::string& key : row.keys) CHECK(editor.model.Key(KeyOf(key), TabKey::TypesTab));
        CHECK(editor.model.Store().Text() == row.expected);
        CHECK(editor.model.Anchor() == row.expectedAnchor);
        CHECK(editor.model.Caret() == row.expectedCaret);
    }
}

TEST_CASE("keys that are not the editor's go on and change nothing") {
    // Each would do something if a modifier were lost on the way: Alt+Del
    // would delete, Ctrl+Alt+Left would step over a word.
    for (const char* key : {"Alt+Del", "Alt+Left", "Ctrl+Alt+Left", "Alt+Home", "Alt+Enter", "Ctrl+Enter", "Alt+Tab", "Ctrl+Alt+Backspace",
                            "Meta+Del", "Meta+Left", "Ctrl+Shift+Del", "Ctrl+Shift+Backspace", "Ctrl+Up", "Ctrl+PgDown",
                            "Ctrl+Q", "Ctrl+Shift+A", "Ctrl+Shift+C", "Ctrl+Shift+V", "Ctrl+Shift+X", "Ctrl+Shift+Y", "Ins",
                            "Ctrl+Shift+Ins", "Esc", "F5", "Space", "Q", "Shift+Q"}) {
        const std::string name = key;
        CAPTURE(name);
        Editor editor("one two", 4, 4);
        CHECK_FALSE(editor.model.Key(KeyOf(key), TabKey::TypesTab));
        CHECK(editor.model.Store().Text() == "one two");
        CHECK(editor.model.Caret() == 4);
        CHECK(editor.model.Anchor() == 4);
        CHECK(editor.view.edits == 0);
    }
}

TEST_CASE("Tab and Shift+Tab stay in an editor that takes tabs") {
    struct Row {
        const char* key;
        TabKey tab;
        bool editors;
        std::vector<std::string> focusMoves;
        std::string text;
    };
    const std::vector<Row> rows = {
        {"Tab", TabKey::TypesTab, true, {}, "a\tb"},
        // Left to the window, Shift+Tab would move the focus back along the
        // tab order and the next letters typed would go to another control.
        {"Shift+Tab", TabKey::TypesTab, true, {}, "ab"},
        {"Tab", TabKey::MovesFocus, false, {}, "ab"},
        {"Shift+Tab", TabKey::MovesFocus, false, {}, "ab"},
        {"Ctrl+Tab", TabKey::TypesTab, true, {"next"}, "ab"},
        {"Ctrl+Shift+Tab", TabKey::TypesTab, true, {"previous"}, "ab"},
        {"Ctrl+Tab", TabKey::MovesFocus, true, {"next"}, "ab"},
    };
    for (const Row& row : rows) {
        const std::string name = row.key;
        CAPTURE(name);
        CAPTURE(row.tab == TabKey::TypesTab);
        Editor editor("ab", 1, 1);
        CHECK(editor.model.Key(KeyOf(row.key), row.tab) == row.editors);
        CHECK(editor.view.focusMoves == row.focusMoves);
        CHECK(editor.model.Store().Text() == row.text);
    }
}

TEST_CASE("the editor claims the keys it edits with before shortcuts, never Tab or the focus keys") {
    const auto claims = [](const char* key) {
        return platform::ClaimsKeyBeforeShortcuts(platform::CommandOfKey(KeyOf(key), TabKey::TypesTab));
    };
    for (const char* key : {"Del", "Ctrl+Del", "Backspace", "Ctrl+C", "Ctrl+V", "Ctrl+X", "Ctrl+Z", "Ctrl+Y", "Ctrl+A",
                            "Shift+Del", "Shift+Ins", "Ctrl+Ins", "Left", "Ctrl+End", "Enter"}) {
        const std::string name = key;
        CAPTURE(name);
        CHECK(claims(key));
    }
    for (const char* key : {"Tab", "Shift+Tab", "Ctrl+Tab", "Alt+Del", "Alt+F", "Ctrl+Q", "F5", "Esc"}) {
        const std::string name = key;
        CAPTURE(name);
        CHECK_FALSE(claims(key));
    }
}

TEST_CASE("typing joins one undo step until the caret moves") {
    Editor editor("", 0, 0);
    editor.model.Type("ab");
    editor.model.Type("c");
    editor.model.Key(KeyOf("Enter"), TabKey::TypesTab);
    editor.model.Type("d");
    CHECK(editor.model.Store().Text() == "abc\r\nd");
    editor.model.Undo();
    CHECK(editor.model.Store().Text().empty());
    editor.model.Redo();
    editor.model.Key(KeyOf("Left"), TabKey::TypesTab);
    editor.model.Type("x");
    editor.model.Undo();
    CHECK(editor.model.Store().Text() == "abc\r\nd");
    // Typed text has its line breaks brought to CR LF.
    editor.model.Type("1\n2\r3");
    CHECK(editor.model.Store().Text() == "abc\r\n1\r\n2\r\n3d");
}

TEST_CASE("Cut leaves the text when the clipboard cannot take it") {
    Editor editor("abcd", 1, 3);
    editor.view.clipboardTakes = false;
    editor.model.Cut();
    CHECK(editor.model.Store().Text() == "abcd");
    editor.view.clipboardTakes = true;
    editor.model.Cut();
    CHECK(editor.model.Store().Text() == "ad");
    CHECK(editor.view.clipboard == "bc");
}

TEST_CASE("Paste brings line breaks to CR LF and an empty clipboard pastes nothing") {
    Editor editor("[]", 1, 1);
    editor.view.clipboard = "x\ny\rz";
    editor.model.Paste();
    CHECK(editor.model.Store().Text() == "[x\r\ny\r\nz]");
    editor.view.clipboard = std::string();
    editor.model.Paste();
    editor.view.clipboard.reset();
    editor.model.Paste();
    CHECK(editor.view.edits == 1);
}

TEST_CASE("the caret is kept in sight") {
    std::string text;
    for (int line = 0; line < 30; ++line) text += "line " + std::to_string(100 + line) + "\r\n";
    text += std::string(60, 'x');  // 600 pixels, three views wide
    Editor editor(text);
    CHECK(editor.model.TopOffset() == 0);
    // Five rows show: the caret's line at the bottom is the fifth.
    editor.model.MoveCaret(editor.model.Store().LineStart(7), Selecting::Move);
    CHECK(editor.model.TopOffset() == editor.model.Store().LineStart(3));
    editor.model.MoveCaret(editor.model.Store().LineStart(1), Selecting::Move);
    CHECK(editor.model.TopOffset() == editor.model.Store().LineStart(1));
    CHECK(editor.view.scroll == 0);
    // A caret beyond the right edge brings a third of the view along.
    editor.model.Key(KeyOf("Ctrl+End"), TabKey::TypesTab);
    CHECK(editor.model.TopOffset() == editor.model.Store().LineStart(26));
    const int caretX = platform::kTextMargin + 600;
    CHECK(editor.view.scroll == (caretX + platform::kCaretWidth - 200) + 200 / 3 + 1);
    CHECK(editor.model.CaretAt().x == doctest::Approx(caretX - editor.view.scroll));
    CHECK(editor.model.CaretAt().top == 4 * kRowHeight);
    editor.model.Key(KeyOf("Home"), TabKey::TypesTab);
    CHECK(editor.view.scroll == 0);
}

TEST_CASE("a point of the view is the character boundary nearest to it") {
    Editor editor("abc\r\ndef\r\nghi");
    const double left = platform::kTextMargin;
    CHECK(editor.model.OffsetAt(left + 14, 5) == 1);
    CHECK(editor.model.OffsetAt(left + 16, 25) == 7);
    CHECK(editor.model.OffsetAt(left + 500, 45) == 13);
    // Above the view is the row just above it, which here is the first.
    CHECK(editor.model.OffsetAt(left, -30) == 0);
    editor.model.SelectWordAt(left + 12, 25);
    CHECK(editor.model.Anchor() == 5);
    CHECK(editor.model.Caret() == 8);
}
