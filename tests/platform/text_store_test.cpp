// The text store: its lines after loading and after any edit, undo and redo,
// caret steps over UTF-8 and CR LF, and reading the text back in chunks. The
// randomized test holds the store against a plain string doing the same edits.
#include "platform/text_store.h"

#include <QtTest>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace std::string_literals;
using namespace std::string_view_literals;
using platform::TextChange;
using platform::TextStore;
using platform::UndoGrouping;

namespace {

// The defaults let a table row such as {3, 0, "x"} mean a plain edit that opens its own undo step;
// rows that should join a typing step are built with Typing instead.
struct Edit {
    std::size_t offset = 0;
    std::size_t removed = 0;
    std::string inserted;
    UndoGrouping grouping = UndoGrouping::NewStep;
};
using Edits = std::vector<Edit>;

}  // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Edits)
Q_DECLARE_METATYPE(TextChange)
Q_DECLARE_METATYPE(std::vector<std::size_t>)

namespace {

QByteArray Bytes(std::string_view bytes) { return QByteArray(bytes.data(), qsizetype(bytes.size())); }
std::string Str(const QByteArray& bytes) { return std::string(bytes.constData(), std::size_t(bytes.size())); }

Edit Typing(std::size_t offset, std::size_t removed, std::string inserted) {
    return {offset, removed, std::move(inserted), UndoGrouping::Typing};
}

// Offsets go to the store as given, even past the end of the text, because one row of
// EditsKeepLinesRight checks how the store limits them.
void Apply(TextStore& store, const Edit& edit) {
    store.Replace(edit.offset, edit.removed, edit.inserted, edit.grouping);
}

// Where each line of a plain string starts: after every CR LF pair.
std::vector<std::size_t> LineStarts(const std::string& text) {
    std::vector<std::size_t> starts{0};
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        starts.push_back(at + 2);
    return starts;
}

std::string Hex(std::string_view bytes) { return Bytes(bytes.substr(0, 80)).toHex(' ').toStdString(); }

// The first way in which the store differs from the plain string, or nothing.
std::string Mismatch(const TextStore& store, const std::string& model) {
    // The text is compared first and the line index only once the text agrees, since the expected
    // line starts are worked out from the model and would mean nothing for a different text.
    std::string chunked;
    for (std::string_view chunk : store.Chunks(0, store.Length())) chunked += chunk;
    if (chunked != model || store.Length() != model.size()) {
        // The four-iterator form of std::mismatch stops at the end of the shorter range. When one
        // text is just the beginning of the other, the position reported is the shorter one's
        // length, and one of the two hex strings is empty.
        const auto at = std::size_t(std::mismatch(chunked.begin(), chunked.end(), model.begin(), model.end()).first -
                                    chunked.begin());
        return "text differs at " + std::to_string(at) + ": store " + Hex(std::string_view(chunked).substr(at)) +
               " | expected " + Hex(std::string_view(model).substr(std::min(at, model.size())));
    }
    const std::vector<std::size_t> starts = LineStarts(model);
    // Equal counts are needed before the loop, which asks the store for each line number the model
    // has.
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
    // The two bounds come first because the subtractions would wrap and compare would throw on a
    // range outside the text. After that, the bytes before and behind the changed range must be
    // equal. Going from "axbcdef" back to "abcdef" with {1, 1, 0} passes: 7 - 1 equals 6 - 0, "a"
    // matches in front and "bcdef" behind.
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
        // An edit that changes nothing leaves the redo list and an open typing step as they were.
        // The random edits produce such edits, for example an erase at the very end, so the store
        // has to treat them the same way.
        if (edit.removed == 0 && edit.inserted.empty()) return;
        // Typing joins the open step only where it touches the caret left by the previous edit.
        // Equal offsets cover typing on and Delete; an erased range that ends at the caret covers
        // Backspace. After typing "xy" at 3 the caret is 5, and a Backspace of one byte at 4 joins
        // because 4 + 1 is 5.
        const bool joins = edit.grouping == UndoGrouping::Typing && typingOpen_ && !undo_.empty() &&
                           (edit.offset == caret_ || edit.offset + edit.removed == caret_);
        // A joined edit saves nothing, so the text from before the first edit of the run stays on
        // top and one undo takes back the whole run.
        if (!joins) undo_.push_back(text_);
        redo_.clear();
        text_.replace(edit.offset, edit.removed, edit.inserted);
        // An edit that is not typing also closes the step, so typing right after a paste starts a
        // new one even at the paste's end.
        typingOpen_ = edit.grouping == UndoGrouping::Typing;
        // After a pure erase this is the erase offset, which is where the next Backspace has to
        // end or the next Delete has to start.
        caret_ = edit.offset + edit.inserted.size();
    }
    bool Undo() { return Restore(undo_, redo_); }
    bool Redo() { return Restore(redo_, undo_); }
    // The step itself stays available for undo; only later typing can no longer join it.
    void CloseUndoStep() { typingOpen_ = false; }
    void ClearUndoHistory() {
        undo_.clear();
        redo_.clear();
        typingOpen_ = false;
    }

private:
    // Undo and redo are the same move with the two stacks exchanged: the current text goes onto
    // one and the top of the other becomes the text. False means there was nothing to restore, and
    // then neither the text nor the typing state changes.
    bool Restore(std::vector<std::string>& from, std::vector<std::string>& to) {
        if (from.empty()) return false;
        // The current text has to be put away before the next statement overwrites it.
        to.push_back(std::move(text_));
        text_ = std::move(from.back());
        from.pop_back();
        // Typing after an undo or redo begins a new step, even at the old caret. This also makes
        // the outdated caret_ harmless, since it is read only while a step is open.
        typingOpen_ = false;
        return true;
    }

    std::string text_;
    // Each entry is a complete copy of the text, with the newest at the back. That is simple
    // enough to serve as a reference, but it costs memory with every step.
    std::vector<std::string> undo_, redo_;
    bool typingOpen_ = false;
    std::size_t caret_ = 0;
};

// Random edits aimed where line indexes break: at both ends, at line starts and
// ends, between a CR and its LF, inside long lines, with text heavy in CR, LF
// and multi-byte characters, and undo and redo mixed in.
class RandomEdits {
public:
    // The generator gives the same numbers for the same seed, so the seed and step in a failure
    // message lead back to the same edit when the same build runs again.
    explicit RandomEdits(unsigned seed) : random_(seed) {}

    // The result is below the bound, or 0 for a bound of 0, where the remainder would divide by
    // zero.
    std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : random_() % bound; }

    std::string Bytes(std::size_t pieces) {
        static constexpr std::string_view kPieces[] = {"a", "b", "xyz", " ", "\r\n", "\r\n", "\r", "\n",
                                                       "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\0"sv};
        std::string bytes;
        for (std::size_t i = 0; i < pieces; ++i) bytes += kPieces[Below(std::size(kPieces))];
        return bytes;
    }

    // A long line with a few multi-byte characters and lone CRs and LFs in it.
    std::string LongLine(std::size_t length) {
        static constexpr std::string_view kSprinkles[] = {"\xC3\xA9", "\r", "\n", " "};
        std::string line(length, 'w');
        // One sprinkle goes in for every 64 bytes asked for, so 3000 gives 46 and the result is
        // somewhat longer than the length passed. A sprinkle can land inside an earlier multi-byte
        // character, or put a CR directly before an LF and so make a real break.
        for (std::size_t i = 0; i < length / 64; ++i) line.insert(Below(line.size()), kSprinkles[Below(4)]);
        return line;
    }

    std::string Lines(std::size_t count) {
        std::string lines;
        // Bytes can contain breaks of its own, so the count is the least number of breaks in the
        // result, not the exact one.
        for (std::size_t i = 0; i < count; ++i) lines += Bytes(Below(8)) + "\r\n";
        return lines;
    }

    std::size_t Offset(const std::string& text) {
        const std::vector<std::size_t> starts = LineStarts(text);
        const std::size_t line = Below(starts.size());
        switch (Below(8)) {
        case 0: return 0;
        case 1: return text.size();
        case 2: return starts[line];
        case 3: return line > 0 ? starts[line] - 1 : 0;  // between a CR and its LF
        case 4: return line + 1 < starts.size() ? starts[line + 1] - 2 : text.size();  // a line's end
        default: return Below(text.size() + 1);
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

class TextStoreTest : public QObject {
    Q_OBJECT

private slots:
    void LoadedTextHasItsLines_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("empty") << Bytes("") << QList<QByteArray>{""};
        QTest::newRow("one line") << Bytes("abc") << QList<QByteArray>{"abc"};
        QTest::newRow("break at end") << Bytes("abc\r\n") << QList<QByteArray>{"abc", ""};
        QTest::newRow("only a break") << Bytes("\r\n") << QList<QByteArray>{"", ""};
        QTest::newRow("blank lines") << Bytes("\r\n\r\n\r\n") << QList<QByteArray>{"", "", "", ""};
        QTest::newRow("lone LF is a character") << Bytes("a\nb") << QList<QByteArray>{"a\nb"};
        QTest::newRow("lone CR is a character") << Bytes("a\rb\r") << QList<QByteArray>{"a\rb\r"};
        QTest::newRow("CR before a pair") << Bytes("a\r\r\nb") << QList<QByteArray>{"a\r", "b"};
        QTest::newRow("LF after a pair") << Bytes("a\r\n\nb") << QList<QByteArray>{"a", "\nb"};
        QTest::newRow("LF CR is no break") << Bytes("a\n\rb") << QList<QByteArray>{"a\n\rb"};
        QTest::newRow("text starts with LF") << Bytes("\nab\r\n") << QList<QByteArray>{"\nab", ""};
        QTest::newRow("NUL and UTF-8 kept")
            << Bytes("\0caf\xC3\xA9\r\n\xF0\x9F\x98\x80"sv) << QList<QByteArray>{Bytes("\0caf\xC3\xA9"sv), "\xF0\x9F\x98\x80"};
    }
    void LoadedTextHasItsLines() {
        QFETCH(QByteArray, text);
        QFETCH(QList<QByteArray>, lines);
        const TextStore store(Str(text));
        QCOMPARE(store.LineCount(), std::size_t(lines.size()));
        for (qsizetype line = 0; line < lines.size(); ++line) QCOMPARE(Bytes(store.Line(line)), lines[line]);
        const std::string mismatch = Mismatch(store, Str(text));
        QVERIFY2(mismatch.empty(), mismatch.c_str());
    }

    // Each row's edits leave the expected text; the line index must agree with
    // it after every edit, after undoing them all and after redoing them all.
    void EditsKeepLinesRight_data() {
        QTest::addColumn<QByteArray>("initial");
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("lineCount");
        QTest::newRow("insert between CR and LF splits the break")
            << Bytes("ab\r\ncd") << Edits{{3, 0, "x"}} << Bytes("ab\rx\ncd") << 1;
        QTest::newRow("erase only the LF") << Bytes("ab\r\ncd") << Edits{{3, 1, ""}} << Bytes("ab\rcd") << 1;
        QTest::newRow("erase only the CR") << Bytes("ab\r\ncd") << Edits{{2, 1, ""}} << Bytes("ab\ncd") << 1;
        QTest::newRow("erase between CR and LF joins them")
            << Bytes("a\rX\nb") << Edits{{2, 1, ""}} << Bytes("a\r\nb") << 2;
        QTest::newRow("split then join again")
            << Bytes("ab\r\ncd") << Edits{{3, 0, "xy"}, {3, 2, ""}} << Bytes("ab\r\ncd") << 2;
        QTest::newRow("LF inserted after a CR")
            << Bytes("a\rb") << Edits{{2, 0, "\n"}} << Bytes("a\r\nb") << 2;
        QTest::newRow("CR inserted before an LF")
            << Bytes("a\nb") << Edits{{1, 0, "\r"}} << Bytes("a\r\nb") << 2;
        QTest::newRow("insert ending in CR before an LF")
            << Bytes("a\nb") << Edits{{1, 0, "xy\r"}} << Bytes("axy\r\nb") << 2;
        QTest::newRow("typed CR then LF in one piece")
            << Bytes("ab") << Edits{Typing(1, 0, "\r"), Typing(2, 0, "\n")} << Bytes("a\r\nb") << 2;
        QTest::newRow("CR and LF typed apart, then joined")
            << Bytes("ab") << Edits{{1, 0, "\r"}, {2, 0, "Z"}, {3, 0, "\n"}, {2, 1, ""}} << Bytes("a\r\nb") << 2;
        QTest::newRow("replace across a break")
            << Bytes("one\r\ntwo\r\nthree") << Edits{{2, 6, "E-TW"}} << Bytes("onE-TW\r\nthree") << 2;
        QTest::newRow("replace leaving a CR before an LF")
            << Bytes("a\r\nb\r\nc") << Edits{{2, 3, "\r"}} << Bytes("a\r\r\nc") << 2;
        QTest::newRow("erase a whole break") << Bytes("a\r\nb") << Edits{{1, 2, ""}} << Bytes("ab") << 1;
        QTest::newRow("insert breaks at both ends")
            << Bytes("mid") << Edits{{0, 0, "\r\n"}, {5, 0, "\r\n"}} << Bytes("\r\nmid\r\n") << 3;
        QTest::newRow("insert into empty text") << Bytes("") << Edits{{0, 0, "a\r\nb"}} << Bytes("a\r\nb") << 2;
        QTest::newRow("erase everything") << Bytes("a\r\nb\r\n") << Edits{{0, 6, ""}} << Bytes("") << 1;
        QTest::newRow("paste with a buffer of its own between CR and LF")
            << Bytes("a\r\nb") << Edits{{2, 0, "\n" + std::string(20000, 'p') + "\r"}}
            << Bytes("a\r\n" + std::string(20000, 'p') + "\r\nb") << 3;
        // Found by the randomized test: the undo step of this typing held the
        // CR and the LF in separate pieces, and the line came back uncounted.
        QTest::newRow("Delete the LF, Backspace the CR, undo")
            << Bytes("x\r\ny") << Edits{Typing(2, 1, ""), Typing(1, 1, "")} << Bytes("xy") << 1;
        QTest::newRow("offsets past the end are the end")
            << Bytes("ab") << Edits{{99, 0, "\r\n"}, {99, 5, ""}} << Bytes("ab\r\n") << 2;
    }
    void EditsKeepLinesRight() {
        QFETCH(QByteArray, initial);
        QFETCH(Edits, edits);
        QFETCH(QByteArray, expected);
        QFETCH(int, lineCount);
        TextStore store(Str(initial));
        Model model(Str(initial));
        for (const Edit& edit : edits) {
            Apply(store, edit);
            model.Replace({std::min(edit.offset, model.Text().size()),
                           std::min(edit.removed, model.Text().size() - std::min(edit.offset, model.Text().size())),
                           edit.inserted, edit.grouping});
            const std::string mismatch = Mismatch(store, model.Text());
            QVERIFY2(mismatch.empty(), (Describe(edit) + ": " + mismatch).c_str());
        }
        QCOMPARE(Bytes(store.Text()), expected);
        QCOMPARE(store.LineCount(), std::size_t(lineCount));

        while (store.Undo()) {}
        std::string mismatch = Mismatch(store, Str(initial));
        QVERIFY2(mismatch.empty(), ("after undo: " + mismatch).c_str());
        while (store.Redo()) {}
        mismatch = Mismatch(store, Str(expected));
        QVERIFY2(mismatch.empty(), ("after redo: " + mismatch).c_str());
    }

    void UndoAndRedoTellWhatChanged_data() {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<TextChange>("undone");
        QTest::newRow("insert") << Edit{2, 0, "xyz"} << TextChange{2, 3, 0};
        QTest::newRow("erase") << Edit{1, 4, ""} << TextChange{1, 0, 4};
        QTest::newRow("replace") << Edit{3, 2, "Q"} << TextChange{3, 1, 2};
    }
    void UndoAndRedoTellWhatChanged() {
        QFETCH(Edit, edit);
        QFETCH(TextChange, undone);
        TextStore store("line one\r\nline two"s);
        Apply(store, edit);
        QCOMPARE(store.Undo(), std::optional<TextChange>(undone));
        QCOMPARE(store.Redo(), std::optional<TextChange>(TextChange{edit.offset, edit.removed, edit.inserted.size()}));
        QVERIFY(!store.Redo());
    }

    // Each row: the edits, and the texts that successive undos bring back.
    void TypingJoinsUndoSteps_data() {
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<bool>("closeAfterFirst");
        QTest::addColumn<QList<QByteArray>>("undone");
        QTest::newRow("characters typed on")
            << Edits{Typing(3, 0, "a"), Typing(4, 0, "b"), Typing(5, 0, "\r\n"), Typing(7, 0, "c")} << false
            << QList<QByteArray>{"abcdef"};
        QTest::newRow("typing then Backspace")
            << Edits{Typing(3, 0, "xy"), Typing(4, 1, "")} << false << QList<QByteArray>{"abcdef"};
        QTest::newRow("Backspace run") << Edits{Typing(5, 1, ""), Typing(4, 1, ""), Typing(3, 1, "")} << false
                                       << QList<QByteArray>{"abcdef"};
        QTest::newRow("Delete run") << Edits{Typing(1, 1, ""), Typing(1, 1, "")} << false
                                    << QList<QByteArray>{"abcdef"};
        QTest::newRow("typing elsewhere is a new step")
            << Edits{Typing(1, 0, "x"), Typing(5, 0, "y")} << false << QList<QByteArray>{"axbcdef", "abcdef"};
        QTest::newRow("closed step")
            << Edits{Typing(1, 0, "x"), Typing(2, 0, "y")} << true << QList<QByteArray>{"axbcdef", "abcdef"};
        QTest::newRow("a paste after typing is a new step")
            << Edits{Typing(1, 0, "x"), Edit{2, 0, "PASTE"}, Typing(7, 0, "y")} << false
            << QList<QByteArray>{"axPASTEbcdef", "axbcdef", "abcdef"};
    }
    void TypingJoinsUndoSteps() {
        QFETCH(Edits, edits);
        QFETCH(bool, closeAfterFirst);
        QFETCH(QList<QByteArray>, undone);
        const std::string initial = "abcdef";
        TextStore store{std::string(initial)};
        std::string text = initial;
        for (const Edit& edit : edits) {
            Apply(store, edit);
            text.replace(edit.offset, edit.removed, edit.inserted);
            if (closeAfterFirst && &edit == &edits.front()) store.CloseUndoStep();
        }
        const std::string edited = text;
        for (const QByteArray& expected : undone) {
            const std::optional<TextChange> change = store.Undo();
            QVERIFY(change);
            const std::string before = std::exchange(text, store.Text());
            QCOMPARE(Bytes(text), expected);
            QVERIFY(Describes(*change, before, text));
        }
        QVERIFY(!store.CanUndo());
        while (store.Redo()) {}
        QCOMPARE(Bytes(store.Text()), Bytes(edited));
    }

    // Emptying keeps the loaded bytes for the undo step instead of copying them,
    // which is what makes both steps instant at any size.
    void UndoOfClearBringsBackTheLoadedBytes() {
        std::string text;
        for (int line = 0; line < 20000; ++line) text += "line " + std::to_string(line) + "\r\n";
        const std::string copy = text;
        const char* const loaded = text.data();
        TextStore store(std::move(text));
        QVERIFY(store.ChunkAt(0).data() == loaded);
        store.Clear();
        QCOMPARE(store.Length(), std::size_t(0));
        QCOMPARE(store.LineCount(), std::size_t(1));
        QCOMPARE(store.Undo(), std::optional<TextChange>(TextChange{0, 0, copy.size()}));
        QVERIFY(store.ChunkAt(0).data() == loaded);
        const std::string mismatch = Mismatch(store, copy);
        QVERIFY2(mismatch.empty(), mismatch.c_str());
    }

    // The text arrives in pieces, so characters and pairs can lie across pieces.
    void CaretStepsOverWholeCharacters_data() {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<std::vector<std::size_t>>("boundaries");
        QTest::newRow("ASCII") << QList<QByteArray>{"ab"} << std::vector<std::size_t>{0, 1, 2};
        QTest::newRow("two, three and four bytes")
            << QList<QByteArray>{"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"} << std::vector<std::size_t>{0, 2, 5, 9};
        QTest::newRow("CR LF is one step") << QList<QByteArray>{"a\r\nb"} << std::vector<std::size_t>{0, 1, 3, 4};
        QTest::newRow("CR LF across pieces") << QList<QByteArray>{"a\r", "\nb"} << std::vector<std::size_t>{0, 1, 3, 4};
        QTest::newRow("character across pieces")
            << QList<QByteArray>{"\xE2", "\x82", "\xAC" "a"} << std::vector<std::size_t>{0, 3, 4};
        QTest::newRow("lone CR and LF") << QList<QByteArray>{"\r\n\r\r\n\n"}
                                        << std::vector<std::size_t>{0, 2, 3, 5, 6};
        QTest::newRow("stray continuation byte")
            << QList<QByteArray>{"\xC3\xA9\xA9" "a"} << std::vector<std::size_t>{0, 2, 3, 4};
        QTest::newRow("sequence cut short") << QList<QByteArray>{"\xE2\x82" "a"}
                                            << std::vector<std::size_t>{0, 1, 2, 3};
        QTest::newRow("sequence cut short at the end") << QList<QByteArray>{"a\xF0\x9F\x98"}
                                                       << std::vector<std::size_t>{0, 1, 2, 3, 4};
        QTest::newRow("bytes that lead nothing") << QList<QByteArray>{"\xFF\xF8\x80"}
                                                 << std::vector<std::size_t>{0, 1, 2, 3};
    }
    void CaretStepsOverWholeCharacters() {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(std::vector<std::size_t>, boundaries);
        TextStore store;
        for (const QByteArray& piece : pieces) store.Insert(store.Length(), Str(piece));
        std::vector<std::size_t> forward{0}, backward{store.Length()};
        while (forward.back() < store.Length()) forward.push_back(store.NextCharBoundary(forward.back()));
        while (backward.back() > 0) backward.push_back(store.PreviousCharBoundary(backward.back()));
        std::reverse(backward.begin(), backward.end());
        QCOMPARE(forward, boundaries);
        QCOMPARE(backward, boundaries);
        QCOMPARE(store.NextCharBoundary(store.Length() + 5), store.Length());
    }

    void ChunksGiveBackAnyRange_data() {
        QTest::addColumn<std::size_t>("start");
        QTest::addColumn<std::size_t>("length");
        QTest::newRow("whole text") << std::size_t(0) << std::size_t(-1);
        QTest::newRow("inside one piece") << std::size_t(1) << std::size_t(3);
        QTest::newRow("across pieces") << std::size_t(5) << std::size_t(40);
        QTest::newRow("to the end") << std::size_t(30) << std::size_t(-1);
        QTest::newRow("nothing") << std::size_t(12) << std::size_t(0);
        QTest::newRow("past the end") << std::size_t(1000) << std::size_t(5);
    }
    void ChunksGiveBackAnyRange() {
        QFETCH(std::size_t, start);
        QFETCH(std::size_t, length);
        TextStore store("first line\r\nsecond line\r\nthird"s);
        std::string text = store.Text();
        for (std::size_t at : {3u, 15u, 27u, 20u}) {
            store.Insert(at, "<" + std::to_string(at) + ">");
            text.insert(at, "<" + std::to_string(at) + ">");
        }
        std::string chunked;
        std::size_t chunks = 0;
        for (std::string_view chunk : store.Chunks(start, length)) {
            QVERIFY(!chunk.empty());
            chunked += chunk;
            ++chunks;
        }
        const std::string expected = start < text.size() ? text.substr(start, length) : "";
        QCOMPARE(Bytes(chunked), Bytes(expected));
        QCOMPARE(Bytes(store.Text(start, length)), Bytes(expected));
        if (start == 0 && length == std::size_t(-1)) QVERIFY(chunks > 5);
    }

    void RandomEditsMatchPlainString_data() {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("from a loaded text, seed 1") << 1u << true;
        QTest::newRow("from a loaded text, seed 2") << 2u << true;
        QTest::newRow("from empty, seed 3") << 3u << false;
        QTest::newRow("from empty, seed 4") << 4u << false;
    }
    void RandomEditsMatchPlainString() {
        QFETCH(unsigned, seed);
        QFETCH(bool, loaded);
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
                QCOMPARE(change.has_value(), action == 0 ? model.Redo() : model.Undo());
                what = action == 0 ? "redo" : "undo";
                if (change) {
                    QVERIFY2(Describes(*change, before, model.Text()), (context + what).c_str());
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
            QVERIFY2(mismatch.empty(), (context + what + ": " + mismatch).c_str());
            const std::size_t offset = random.Below(model.Text().size() + 1);
            const std::size_t length = random.Below(200);
            QVERIFY2(store.Text(offset, length) == model.Text().substr(offset, length), (context + what).c_str());
            const std::vector<std::size_t> starts = LineStarts(model.Text());
            const auto line = std::size_t(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1);
            QVERIFY2(store.LineOfOffset(offset) == line, (context + what).c_str());
        }
        QVERIFY(undos > 100);
        QVERIFY(typed > 500);
    }
};

QTEST_GUILESS_MAIN(TextStoreTest)
#include "text_store_test.moc"
