// The text store: its lines after loading and after any edit, undo and redo,
// caret steps over UTF-8 and CR LF, and reading the text back in chunks. The
// randomized test holds the store against a plain string doing the same edits.
#include "doctest.h"

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/text_store.h"

using namespace std::string_literals;
using namespace std::string_view_literals;
using platform::TextChange;
using platform::TextStore;
using platform::UndoGrouping;

namespace {

struct Edit {
    std::size_t offset = 0;
    std::size_t removed = 0;
    std::string inserted;
    UndoGrouping grouping = UndoGrouping::NewStep;
};
using Edits = std::vector<Edit>;

using Strings = std::vector<std::string>;

Edit Typing(std::size_t offset, std::size_t removed, std::string inserted) {
    return {offset, removed, std::move(inserted), UndoGrouping::Typing};
}

void Apply(TextStore& store, const Edit& edit) {
    store.Replace(edit.offset, edit.removed, edit.inserted, edit.grouping);
}

// Where each line of a plain string starts: after every CR LF pair.
std::vector<std::size_t> LineStarts(const std::string& text) {
    std::vector<std::size_t> starts{0};
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) starts.push_back(at + 2);
    return starts;
}

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char byte : bytes.substr(0, 80)) {
        if (!hex.empty()) hex += ' ';
        hex += digits[static_cast<unsigned char>(byte) >> 4];
        hex += digits[static_cast<unsigned char>(byte) & 0xF];
    }
    return hex;
}

// The first way in which the store differs from the plain string, or nothing.
std::string Mismatch(const TextStore& store, const std::string& model) {
    std::string chunked;
    for (std::string_view chunk : store.Chunks(0, store.Length())) chunked += chunk;
    if (chunked != model || store.Length() != model.size()) {
        const auto at = std::size_t(std::mismatch(chunked.begin(), chunked.end(), model.begin(), model.end()).first -
                                    chunked.begin());
        return "text differs at " + std::to_string(at) + ": store " + Hex(std::string_view(chunked).substr(at)) +
               " | expected " + Hex(std::string_view(model).substr(std::min(at, model.size())));
    }
    const std::vector<std::size_t> starts = LineStarts(model);
    if (store.LineCount() != starts.size())
        return "line count " + std::to_string(store.LineCount()) + ", expected " + std::to_string(starts.size());
    for (std::size_t line = 0; line < starts.size(); ++line) {
        const std::size_t end = line + 1 < starts.size() ? starts[line + 1] - 2 : model.size();
        if (store.LineStart(line) != starts[line])
            return "line " + std::to_string(line) + " starts at " + std::to_string(store.LineStart(line)) +
                   ", expected " + std::to_string(starts[line]);
        if (store.LineLength(line) != end - starts[line])
            return "line " + std::to_string(line) + " has length " + std::to_string(store.LineLength(line)) +
                   ", expected " + std::to_string(end - starts[line]);
        // The line's first and last offsets, and its CR and LF, belong to it.
        for (std::size_t offset : {starts[line], end, end + 1}) {
            if (offset > model.size()) continue;
            if (store.LineOfOffset(offset) != line)
                return "offset " + std::to_string(offset) + " is on line " +
                       std::to_string(store.LineOfOffset(offset)) + ", expected " + std::to_string(line);
        }
    }
    return {};
}

// What an undo or redo reported must describe exactly how the text changed.
bool Describes(const TextChange& change, const std::string& before, const std::string& after) {
    return change.offset + change.removedLength <= before.size() &&
           change.offset + change.insertedLength <= after.size() &&
           before.size() - change.removedLength == after.size() - change.insertedLength &&
           before.compare(0, change.offset, after, 0, change.offset) == 0 &&
           before.compare(change.offset + change.removedLength, std::string::npos, after,
                          change.offset + change.insertedLength) == 0;
}

// A plain string with the store's undo rules, as the reference for the store.
class Model {
public:
    explicit Model(std::string text) : text_(std::move(text)) {}
    const std::string& Text() const { return text_; }

    void Replace(const Edit& edit) {
        if (edit.removed == 0 && edit.inserted.empty()) return;
        const bool joins = edit.grouping == UndoGrouping::Typing && typingOpen_ && !undo_.empty() &&
                           (edit.offset == caret_ || edit.offset + edit.removed == caret_);
        if (!joins) undo_.push_back(text_);
        redo_.clear();
        text_.replace(edit.offset, edit.removed, edit.inserted);
        typingOpen_ = edit.grouping == UndoGrouping::Typing;
        caret_ = edit.offset + edit.inserted.size();
    }
    bool Undo() { return Restore(undo_, redo_); }
    bool Redo() { return Restore(redo_, undo_); }
    void CloseUndoStep() { typingOpen_ = false; }
    void ClearUndoHistory() {
        undo_.clear();
        redo_.clear();
        typingOpen_ = false;
    }

private:
    bool Restore(std::vector<std::string>& from, std::vector<std::string>& to) {
        if (from.empty()) return false;
        to.push_back(std::move(text_));
        text_ = std::move(from.back());
        from.pop_back();
        typingOpen_ = false;
        return true;
    }

    std::string text_;
    std::vector<std::string> undo_, redo_;
    bool typingOpen_ = false;
    std::size_t caret_ = 0;
};

// Random edits aimed where line indexes break: at both ends, at line starts and
// ends, between a CR and its LF, inside long lines, with text heavy in CR, LF
// and multi-byte characters, and undo and redo mixed in.
class RandomEdits {
public:
    explicit RandomEdits(unsigned seed) : random_(seed) {}

    std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : random_() % bound; }

    std::string Bytes(std::size_t pieces) {
        static constexpr std::string_view kPieces[] = {
            "a", "b", "xyz", " ", "\r\n", "\r\n", "\r", "\n", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\0"sv};
        std::string bytes;
        for (std::size_t i = 0; i < pieces; ++i) bytes += kPieces[Below(std::size(kPieces))];
        return bytes;
    }

    // A long line with a few multi-byte characters and lone CRs and LFs in it.
    std::string LongLine(std::size_t length) {
        static constexpr std::string_view kSprinkles[] = {"\xC3\xA9", "\r", "\n", " "};
        std::string line(length, 'w');
        for (std::size_t i = 0; i < length / 64; ++i) line.insert(Below(line.size()), kSprinkles[Below(4)]);
        return line;
    }

    std::string Lines(std::size_t count) {
        std::string lines;
        for (std::size_t i = 0; i < count; ++i) lines += Bytes(Below(8)) + "\r\n";
        return lines;
    }

    std::size_t Offset(const std::string& text) {
        const std::vector<std::size_t> starts = LineStarts(text);
        const std::size_t line = Below(starts.size());
        switch (Below(8)) {
            case 0:
                return 0;
            case 1:
                return text.size();
            case 2:
                return starts[line];
            case 3:
                return line > 0 ? starts[line] - 1 : 0;  // between a CR and its LF
            case 4:
                return line + 1 < starts.size() ? starts[line + 1] - 2 : text.size();  // a line's end
            default:
                return Below(text.size() + 1);
        }
    }

    Edit Next(const std::string& text, std::size_t caret) {
        Edit edit;
        edit.offset = Offset(text);
        const std::size_t rest = text.size() - edit.offset;
        const bool large = text.size() > 40000;
        switch (Below(13)) {
            case 0:  // a short insert
                edit.inserted = Bytes(1 + Below(4));
                break;
            case 1:  // a block of lines
                edit.inserted = Lines(1 + Below(large ? 10 : 80));
                break;
            case 2:  // a long line, now and then large enough for a buffer of its own
                edit.inserted = LongLine(Below(10) == 0 ? 16384 + Below(8000) : 500 + Below(3000));
                break;
            case 3:  // one byte out: the CR or the LF of a pair, or half a character
                edit.removed = std::min<std::size_t>(1, rest);
                break;
            case 4:  // a short erase
                edit.removed = std::min(rest, 1 + Below(6));
                break;
            case 5:  // a long erase, across lines
                edit.removed = std::min(rest, Below(large ? 40000 : 1500));
                break;
            case 6:  // a replace
                edit.removed = std::min(rest, Below(12));
                edit.inserted = Bytes(Below(4));
                break;
            default: {  // typing at the caret: characters, Enter, Backspace, Delete
                edit.grouping = UndoGrouping::Typing;
                edit.offset = std::min(caret, text.size());
                const std::size_t kind = Below(6);
                if (kind == 0 && edit.offset > 0) {
                    --edit.offset;
                    edit.removed = 1;
                } else if (kind == 1) {
                    edit.removed = std::min<std::size_t>(1, text.size() - edit.offset);
                } else {
                    edit.inserted = kind == 2 ? "\r\n" : Bytes(1);
                }
            }
        }
        return edit;
    }

private:
    std::mt19937 random_;
};

std::string Describe(const Edit& edit) {
    return "replace " + std::to_string(edit.removed) + " at " + std::to_string(edit.offset) + " by " +
           std::to_string(edit.inserted.size()) + " bytes " + Hex(edit.inserted) +
           (edit.grouping == UndoGrouping::Typing ? " (typing)" : "");
}

}  // namespace

TEST_CASE("LoadedTextHasItsLines") {
    struct Row {
        std::string_view label;
        std::string text;
        Strings lines;
    };
    std::vector<Row> cases = {
        {"empty", "", Strings{""}},
        {"one line", "abc", Strings{"abc"}},
        {"break at end", "abc\r\n", Strings{"abc", ""}},
        {"only a break", "\r\n", Strings{"", ""}},
        {"blank lines", "\r\n\r\n\r\n", Strings{"", "", "", ""}},
        {"lone LF is a character", "a\nb", Strings{"a\nb"}},
        {"lone CR is a character", "a\rb\r", Strings{"a\rb\r"}},
        {"CR before a pair", "a\r\r\nb", Strings{"a\r", "b"}},
        {"LF after a pair", "a\r\n\nb", Strings{"a", "\nb"}},
        {"LF CR is no break", "a\n\rb", Strings{"a\n\rb"}},
        {"text starts with LF", "\nab\r\n", Strings{"\nab", ""}},
        {"NUL and UTF-8 kept", "\0caf\xC3\xA9\r\n\xF0\x9F\x98\x80"s, Strings{"\0caf\xC3\xA9"s, "\xF0\x9F\x98\x80"}},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& text = sample.text;
        const auto& lines = sample.lines;
        // Indexed by the store itself, and with the breaks a decoder found.
        std::vector<std::uint32_t> breaks;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
            breaks.push_back(std::uint32_t(at));
        const TextStore indexed(text), given(text, breaks);
        for (const TextStore* store : {&indexed, &given}) {
            CHECK(store->LineCount() == std::size_t(lines.size()));
            for (std::size_t line = 0; line < lines.size(); ++line) CHECK(store->Line(line) == lines[line]);
            const std::string mismatch = Mismatch(*store, text);
            CHECK_MESSAGE(mismatch.empty(), mismatch);
        }
    }
}

// Each row's edits leave the expected text; the line index must agree with
// it after every edit, after undoing them all and after redoing them all.
TEST_CASE("EditsKeepLinesRight") {
    struct Row {
        std::string_view label;
        std::string initial;
        Edits edits;
        std::string expected;
        int lineCount;
    };
    std::vector<Row> cases = {
        {"insert between CR and LF splits the break", "ab\r\ncd", Edits{{3, 0, "x"}}, "ab\rx\ncd", 1},
        {"erase only the LF", "ab\r\ncd", Edits{{3, 1, ""}}, "ab\rcd", 1},
        {"erase only the CR", "ab\r\ncd", Edits{{2, 1, ""}}, "ab\ncd", 1},
        {"erase between CR and LF joins them", "a\rX\nb", Edits{{2, 1, ""}}, "a\r\nb", 2},
        {"split then join again", "ab\r\ncd", Edits{{3, 0, "xy"}, {3, 2, ""}}, "ab\r\ncd", 2},
        {"LF inserted after a CR", "a\rb", Edits{{2, 0, "\n"}}, "a\r\nb", 2},
        {"CR inserted before an LF", "a\nb", Edits{{1, 0, "\r"}}, "a\r\nb", 2},
        {"insert ending in CR before an LF", "a\nb", Edits{{1, 0, "xy\r"}}, "axy\r\nb", 2},
        {"typed CR then LF in one piece", "ab", Edits{Typing(1, 0, "\r"), Typing(2, 0, "\n")}, "a\r\nb", 2},
        {"CR and LF typed apart, then joined", "ab", Edits{{1, 0, "\r"}, {2, 0, "Z"}, {3, 0, "\n"}, {2, 1, ""}},
         "a\r\nb", 2},
        {"replace across a break", "one\r\ntwo\r\nthree", Edits{{2, 6, "E-TW"}}, "onE-TW\r\nthree", 2},
        {"replace leaving a CR before an LF", "a\r\nb\r\nc", Edits{{2, 3, "\r"}}, "a\r\r\nc", 2},
        {"erase a whole break", "a\r\nb", Edits{{1, 2, ""}}, "ab", 1},
        {"insert breaks at both ends", "mid", Edits{{0, 0, "\r\n"}, {5, 0, "\r\n"}}, "\r\nmid\r\n", 3},
        {"insert into empty text", "", Edits{{0, 0, "a\r\nb"}}, "a\r\nb", 2},
        {"erase everything", "a\r\nb\r\n", Edits{{0, 6, ""}}, "", 1},
        {"paste with a buffer of its own between CR and LF", "a\r\nb",
         Edits{{2, 0, "\n" + std::string(20000, 'p') + "\r"}}, "a\r\n" + std::string(20000, 'p') + "\r\nb", 3},
        // Found by the randomized test: the undo step of this typing held the
        // CR and the LF in separate pieces, and the line came back uncounted.
        {"Delete the LF, Backspace the CR, undo", "x\r\ny", Edits{Typing(2, 1, ""), Typing(1, 1, "")}, "xy", 1},
        {"offsets past the end are the end", "ab", Edits{{99, 0, "\r\n"}, {99, 5, ""}}, "ab\r\n", 2},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& initial = sample.initial;
        const auto& edits = sample.edits;
        const auto& expected = sample.expected;
        const auto& lineCount = sample.lineCount;
        TextStore store(initial);
        Model model(initial);
        for (const Edit& edit : edits) {
            Apply(store, edit);
            model.Replace({std::min(edit.offset, model.Text().size()),
                           std::min(edit.removed, model.Text().size() - std::min(edit.offset, model.Text().size())),
                           edit.inserted, edit.grouping});
            const std::string mismatch = Mismatch(store, model.Text());
            CHECK_MESSAGE(mismatch.empty(), (Describe(edit) + ": " + mismatch));
        }
        CHECK(store.Text() == expected);
        CHECK(store.LineCount() == std::size_t(lineCount));

        while (store.Undo()) {
        }
        std::string mismatch = Mismatch(store, initial);
        CHECK_MESSAGE(mismatch.empty(), ("after undo: " + mismatch));
        while (store.Redo()) {
        }
        mismatch = Mismatch(store, expected);
        CHECK_MESSAGE(mismatch.empty(), ("after redo: " + mismatch));
    }
}

TEST_CASE("UndoAndRedoTellWhatChanged") {
    struct Row {
        std::string_view label;
        Edit edit;
        TextChange undone;
    };
    std::vector<Row> cases = {
        {"insert", Edit{2, 0, "xyz"}, TextChange{2, 3, 0}},
        {"erase", Edit{1, 4, ""}, TextChange{1, 0, 4}},
        {"replace", Edit{3, 2, "Q"}, TextChange{3, 1, 2}},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& edit = sample.edit;
        const auto& undone = sample.undone;
        TextStore store("line one\r\nline two"s);
        Apply(store, edit);
        CHECK(store.Undo() == (std::optional<TextChange>(undone)));
        CHECK(store.Redo() == (std::optional<TextChange>(TextChange{edit.offset, edit.removed, edit.inserted.size()})));
        CHECK(!store.Redo());
    }
}

// Each row: the edits, and the texts that successive undos bring back.
TEST_CASE("TypingJoinsUndoSteps") {
    struct Row {
        std::string_view label;
        Edits edits;
        bool closeAfterFirst;
        Strings undone;
    };
    std::vector<Row> cases = {
        {"characters typed on", Edits{Typing(3, 0, "a"), Typing(4, 0, "b"), Typing(5, 0, "\r\n"), Typing(7, 0, "c")},
         false, Strings{"abcdef"}},
        {"typing then Backspace", Edits{Typing(3, 0, "xy"), Typing(4, 1, "")}, false, Strings{"abcdef"}},
        {"Backspace run", Edits{Typing(5, 1, ""), Typing(4, 1, ""), Typing(3, 1, "")}, false, Strings{"abcdef"}},
        {"Delete run", Edits{Typing(1, 1, ""), Typing(1, 1, "")}, false, Strings{"abcdef"}},
        {"typing elsewhere is a new step", Edits{Typing(1, 0, "x"), Typing(5, 0, "y")}, false,
         Strings{"axbcdef", "abcdef"}},
        {"closed step", Edits{Typing(1, 0, "x"), Typing(2, 0, "y")}, true, Strings{"axbcdef", "abcdef"}},
        {"a paste after typing is a new step", Edits{Typing(1, 0, "x"), Edit{2, 0, "PASTE"}, Typing(7, 0, "y")}, false,
         Strings{"axPASTEbcdef", "axbcdef", "abcdef"}},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& edits = sample.edits;
        const auto& closeAfterFirst = sample.closeAfterFirst;
        const auto& undone = sample.undone;
        const std::string initial = "abcdef";
        TextStore store{std::string(initial)};
        std::string text = initial;
        for (const Edit& edit : edits) {
            Apply(store, edit);
            text.replace(edit.offset, edit.removed, edit.inserted);
            if (closeAfterFirst && &edit == &edits.front()) store.CloseUndoStep();
        }
        const std::string edited = text;
        for (const std::string& expected : undone) {
            const std::optional<TextChange> change = store.Undo();
            REQUIRE(change);
            const std::string before = std::exchange(text, store.Text());
            CHECK(text == expected);
            CHECK(Describes(*change, before, text));
        }
        CHECK(!store.CanUndo());
        while (store.Redo()) {
        }
        CHECK(store.Text() == edited);
    }
}

// Emptying keeps the loaded bytes for the undo step instead of copying them,
// which is what makes both steps instant at any size.
TEST_CASE("UndoOfClearBringsBackTheLoadedBytes") {
    std::string text;
    for (int line = 0; line < 20000; ++line) text += "line " + std::to_string(line) + "\r\n";
    const std::string copy = text;
    const char* const loaded = text.data();
    TextStore store(std::move(text));
    CHECK(store.ChunkAt(0).data() == loaded);
    store.Clear();
    CHECK(store.Length() == std::size_t(0));
    CHECK(store.LineCount() == std::size_t(1));
    CHECK(store.Undo() == (std::optional<TextChange>(TextChange{0, 0, copy.size()})));
    CHECK(store.ChunkAt(0).data() == loaded);
    const std::string mismatch = Mismatch(store, copy);
    CHECK_MESSAGE(mismatch.empty(), mismatch);
}

// The text arrives in pieces, so characters and pairs can lie across pieces.
TEST_CASE("CaretStepsOverWholeCharacters") {
    struct Row {
        std::string_view label;
        Strings pieces;
        std::vector<platform::TextOffset> boundaries;
    };
    std::vector<Row> cases = {
        {"ASCII", Strings{"ab"}, std::vector<platform::TextOffset>{0, 1, 2}},
        {"two, three and four bytes", Strings{"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
         std::vector<platform::TextOffset>{0, 2, 5, 9}},
        {"CR LF is one step", Strings{"a\r\nb"}, std::vector<platform::TextOffset>{0, 1, 3, 4}},
        {"CR LF across pieces", Strings{"a\r", "\nb"}, std::vector<platform::TextOffset>{0, 1, 3, 4}},
        {"character across pieces",
         Strings{"\xE2", "\x82",
                 "\xAC"
                 "a"},
         std::vector<platform::TextOffset>{0, 3, 4}},
        {"lone CR and LF", Strings{"\r\n\r\r\n\n"}, std::vector<platform::TextOffset>{0, 2, 3, 5, 6}},
        {"stray continuation byte",
         Strings{"\xC3\xA9\xA9"
                 "a"},
         std::vector<platform::TextOffset>{0, 2, 3, 4}},
        {"sequence cut short",
         Strings{"\xE2\x82"
                 "a"},
         std::vector<platform::TextOffset>{0, 1, 2, 3}},
        {"sequence cut short at the end", Strings{"a\xF0\x9F\x98"}, std::vector<platform::TextOffset>{0, 1, 2, 3, 4}},
        {"bytes that lead nothing", Strings{"\xFF\xF8\x80"}, std::vector<platform::TextOffset>{0, 1, 2, 3}},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& pieces = sample.pieces;
        const auto& boundaries = sample.boundaries;
        TextStore store;
        for (const std::string& piece : pieces) store.Insert(store.Length(), piece);
        std::vector<platform::TextOffset> forward{0}, backward{store.Length()};
        while (forward.back() < store.Length()) forward.push_back(store.NextCharBoundary(forward.back()));
        while (backward.back() > 0) backward.push_back(store.PreviousCharBoundary(backward.back()));
        std::reverse(backward.begin(), backward.end());
        CHECK(forward == boundaries);
        CHECK(backward == boundaries);
        CHECK(store.NextCharBoundary(store.Length() + 5) == store.Length());
    }
}

TEST_CASE("ChunksGiveBackAnyRange") {
    struct Row {
        std::string_view label;
        std::size_t start;
        std::size_t length;
    };
    std::vector<Row> cases = {
        {"whole text", std::size_t(0), std::size_t(-1)},    {"inside one piece", std::size_t(1), std::size_t(3)},
        {"across pieces", std::size_t(5), std::size_t(40)}, {"to the end", std::size_t(30), std::size_t(-1)},
        {"nothing", std::size_t(12), std::size_t(0)},       {"past the end", std::size_t(1000), std::size_t(5)},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& start = sample.start;
        const auto& length = sample.length;
        TextStore store("first line\r\nsecond line\r\nthird"s);
        std::string text = store.Text();
        for (std::size_t at : {3u, 15u, 27u, 20u}) {
            std::string mark = "<";
            mark += std::to_string(at);
            mark += '>';
            store.Insert(at, mark);
            text.replace(at, 0, mark);
        }
        std::string chunked;
        std::size_t chunks = 0;
        for (std::string_view chunk : store.Chunks(start, length)) {
            CHECK(!chunk.empty());
            chunked += chunk;
            ++chunks;
        }
        const std::string expected = start < text.size() ? text.substr(start, length) : "";
        CHECK(chunked == expected);
        CHECK(store.Text(start, length) == expected);
        if (start == 0 && length == std::size_t(-1)) CHECK(chunks > 5);
    }
}

// A snapshot is what Copy and Save hand on: the text as it was when it was
// taken, in runs that are the loaded and typed bytes themselves, through any
// edit, emptying, forgetting of the undo history and the end of the store.
TEST_CASE("SnapshotKeepsTheTextAsItWas") {
    std::string loaded;
    for (int line = 0; line < 2000; ++line) loaded += "line " + std::to_string(line) + "\r\n";
    const char* const loadedBytes = loaded.data();
    std::optional<TextStore> store(TextStore(std::move(loaded)));
    store->Insert(7, "typed");
    const std::string before = store->Text();
    const platform::TextSnapshot snapshot = store->Snapshot();
    const auto joined = [&](std::size_t start, std::size_t length) {
        std::string text;
        platform::TextSnapshot::RunReader runs = snapshot.Runs(start, length);
        for (platform::TextChunk run = runs.Next(); !run.empty(); run = runs.Next()) text += run.View();
        std::string written;
        for (std::string_view run : snapshot.Bytes(start, length)) {
            CHECK(!run.empty());
            written += run;
        }
        CHECK(written == text);
        CHECK(snapshot.Bytes(start, length).Size() == text.size());
        return text;
    };
    CHECK(snapshot.Runs(0, 100).Next().data() == loadedBytes);
    store->Insert(3, "more");
    store->Erase(100, 5000);
    store->Clear();
    store->ClearUndoHistory();
    CHECK(store->Length() == std::size_t(0));
    CHECK(snapshot.Length() == before.size());
    CHECK(joined(0, std::size_t(-1)) == before);
    CHECK(joined(5, 20) == before.substr(5, 20));
    CHECK(joined(before.size() + 3, 5).empty());
    store.reset();
    CHECK(joined(0, std::size_t(-1)) == before);
    CHECK(platform::TextSnapshot().Length() == std::size_t(0));
}

TEST_CASE("RandomEditsMatchPlainString") {
    struct Row {
        std::string_view label;
        unsigned seed;
        bool loaded;
    };
    std::vector<Row> cases = {
        {"from a loaded text, seed 1", 1u, true},
        {"from a loaded text, seed 2", 2u, true},
        {"from empty, seed 3", 3u, false},
        {"from empty, seed 4", 4u, false},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& seed = sample.seed;
        const auto& loaded = sample.loaded;
        RandomEdits random(seed);
        std::string initial;
        if (loaded)
            for (int line = 0; line < 300; ++line) initial += random.Bytes(random.Below(12)) + "\r\n";
        TextStore store{std::string(initial)};
        Model model(initial);
        std::size_t caret = 0, undos = 0, typed = 0;
        for (int step = 0; step < 3000; ++step) {
            const std::string context = "seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": ";
            const std::string before = model.Text();
            const std::size_t action = random.Below(20);
            std::string what;
            if (action < 3) {
                const std::optional<TextChange> change = action == 0 ? store.Redo() : store.Undo();
                REQUIRE(change.has_value() == (action == 0 ? model.Redo() : model.Undo()));
                what = action == 0 ? "redo" : "undo";
                if (change) {
                    REQUIRE_MESSAGE(Describes(*change, before, model.Text()), (context + what));
                    caret = change->offset + change->insertedLength;
                    ++undos;
                }
            } else if (action == 3) {
                store.CloseUndoStep();
                model.CloseUndoStep();
                what = "close undo step";
            } else if (action == 4 && random.Below(20) == 0) {
                // Now and then the history goes, which also keeps the model small.
                store.ClearUndoHistory();
                model.ClearUndoHistory();
                what = "clear history";
            } else {
                const Edit edit = random.Next(model.Text(), caret);
                Apply(store, edit);
                model.Replace(edit);
                caret = edit.offset + edit.inserted.size();
                typed += edit.grouping == UndoGrouping::Typing;
                what = Describe(edit);
            }
            const std::string mismatch = Mismatch(store, model.Text());
            REQUIRE_MESSAGE(mismatch.empty(), (context + what + ": " + mismatch));
            const std::size_t offset = random.Below(model.Text().size() + 1);
            const std::size_t length = random.Below(200);
            REQUIRE_MESSAGE(store.Text(offset, length) == model.Text().substr(offset, length), (context + what));
            const std::vector<std::size_t> starts = LineStarts(model.Text());
            const auto line = std::size_t(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1);
            REQUIRE_MESSAGE(store.LineOfOffset(offset) == line, (context + what));
        }
        CHECK(undos > 100);
        CHECK(typed > 500);
    }
}
