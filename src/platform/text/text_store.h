#pragma once
// A text store made for editing large texts: the bytes of a document of any size,
// its lines found in O(log n), every edit and undo step instant.
//
// Why a piece table. Of the three usual shapes it is the one that makes loading
// free: the loaded text stays the one buffer it was read into, and the line index
// is one memchr pass over it. Edits never move text; they append what is typed to
// a buffer and rearrange pieces (runs of buffer bytes) in a balanced tree whose
// nodes carry byte and line break counts, so an edit costs O(log pieces) wherever
// it falls: at the end of 100 MB, in its middle or inside a line of millions of
// characters. Because written bytes never change, tree nodes are never changed
// either but shared between versions, and an undo step keeps only the run of
// pieces that its edit replaced, cut out of the tree in O(log n): a step costs
// memory in proportion to the pieces it replaced, never to the bytes, so the
// emptying of 100 MB and its undo are both instant.
// A gap buffer would move up to the whole text when the edit point jumps, and
// needs its line index shifted after every edit; a rope would copy the loaded text
// into its leaves and still needs the same tree for lines.
//
// Text is UTF-8 and offsets are byte offsets. Lines are separated by CR LF pairs.
// A lone CR or lone LF is an ordinary character of its line, never a break: the
// editor above inserts CR LF for Enter and brings pasted and loaded text to CR LF,
// so a lone one appears only when an edit splits a pair, and the pair's line
// break is gone from that moment until an edit joins the two bytes again. The
// store keeps its line index right in both directions.
//
// Offsets past the end are taken as the end, lengths past the end as reaching
// it, and line numbers past the last line as the last line.
//
// The original text may also be a TextSource's blocks, read from the file on
// demand: one piece per block, placed by the byte and break counts the scan
// gave, so that a text of any size is held in memory as its pieces and the
// blocks used lately. Any view into the text therefore comes with what keeps
// it readable (TextChunk), and the whole text is gone through a run at a time.
#include "platform/text/text_offset.h"
#include "platform/files/file_access.h"
#include "platform/text/text_source.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace piece_tree {
struct Buffer;
struct Node;
class Priorities;
}  // namespace piece_tree

// What an edit, undo or redo did: removedLength bytes at offset were replaced
// by insertedLength bytes, everything else of the text kept.
struct TextChange {
    TextOffset offset = 0;
    TextOffset removedLength = 0;
    TextOffset insertedLength = 0;
    bool operator==(const TextChange&) const = default;
};

// Whether an edit may join the undo step before it. Typing joins the step of
// the typing before it while it continues at the caret that typing left
// (further characters, Backspace, Delete), so one undo takes back a run of
// typing; NewStep always begins a step of its own.
enum class UndoGrouping { NewStep, Typing };

// A run of a store's bytes that stays readable for as long as it is held,
// whatever is edited or evicted from the block cache meanwhile. Its bytes are
// seen through an lvalue only, so that no view outlives the chunk that holds it.
class TextChunk {
public:
    TextChunk() = default;
    TextChunk(std::shared_ptr<const void> keep, std::string_view bytes) : keep_(std::move(keep)), bytes_(bytes) {}
    std::string_view View() const& { return bytes_; }
    std::string_view View() const&& = delete;
    operator std::string_view() const& { return bytes_; }
    operator std::string_view() const&& = delete;
    const char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    HeldRun Held() const { return {keep_, bytes_}; }

private:
    std::shared_ptr<const void> keep_;
    std::string_view bytes_;
};

// The text of a store as it stood when the snapshot was taken, whatever is done
// to the store afterwards. It holds the store's pieces, whose bytes never change,
// not a copy of the bytes, so taking one costs O(1) whatever the text's size.
class TextSnapshot {
public:
    TextSnapshot() = default;
    TextOffset Length() const;

    // The bytes of a range, one run at a time in order; a run is readable while
    // its chunk is held, so going through a text of any size holds one block.
    class RunReader {
    public:
        RunReader() = default;
        // The next run; empty at the end.
        TextChunk Next();

    private:
        friend class TextSnapshot;
        RunReader(std::shared_ptr<const piece_tree::Node> root, TextOffset at, TextOffset end)
            : root_(std::move(root)), at_(at), end_(end) {}
        std::shared_ptr<const piece_tree::Node> root_;
        TextOffset at_ = 0;
        TextOffset end_ = 0;
    };
    RunReader Runs(TextOffset start, TextOffset length) const;
    // The same runs for writing or copying them without joining them first;
    // they keep a copy of the snapshot, so they stay valid on their own.
    ByteRuns Bytes(TextOffset start, TextOffset length) const;

private:
    friend class TextStore;
    explicit TextSnapshot(std::shared_ptr<const piece_tree::Node> root) : root_(std::move(root)) {}
    std::shared_ptr<const piece_tree::Node> root_;
};

// The lines of a snapshot one at a time, as printing takes them: split at each
// LF with a CR before it dropped, the text never joined whole. A text of n
// LFs gives n + 1 lines.
class SnapshotLines {
public:
    explicit SnapshotLines(const TextSnapshot& text);
    // The next line's bytes; false after the last.
    bool Next(std::string& line);
    // Bytes of the text gone through so far.
    std::uint64_t Position() const { return position_; }

private:
    TextSnapshot::RunReader runs_;
    TextChunk run_;  // the run being split, empty at the end
    std::size_t inRun_ = 0;
    std::uint64_t position_ = 0;
    bool done_ = false;
};

class TextStore {
public:
    class ChunkRange;

    TextStore();
    // Takes the bytes without copying them; costs one pass to index the lines.
    explicit TextStore(std::string text);
    // The same with the offset of the CR of every CR LF pair in the text,
    // ascending, as a decoder found them, which spares the pass. They are
    // taken as they are for a text of up to 2 GiB; a longer one is indexed anew.
    TextStore(std::string text, std::vector<std::uint32_t> breaks);
    // The text of a source's blocks 0, 1, ... in order, none of them made yet;
    // the blocks made are cached up to cacheBytes of text. Costs O(blocks).
    static constexpr std::size_t kDefaultCacheBytes = std::size_t(64) << 20;
    TextStore(std::shared_ptr<TextSource> source, std::vector<SourceBlock> blocks,
              std::size_t cacheBytes = kDefaultCacheBytes);
    TextStore(TextStore&&) noexcept;
    TextStore& operator=(TextStore&&) noexcept;
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;
    ~TextStore();

    TextOffset Length() const;
    // A text with n line breaks has n + 1 lines; the empty text is one empty line.
    TextOffset LineCount() const;
    TextOffset LineStart(TextOffset line) const;
    // The line's bytes without its break.
    TextOffset LineLength(TextOffset line) const;
    // The line holding offset. The offset between a CR and its LF belongs to the
    // line that the pair ends; Length() belongs to the last line.
    TextOffset LineOfOffset(TextOffset offset) const;

    // Puts the source's next blocks, numbered on from the last one given, at
    // the very end of the text, as a loader does while its scan finds them and
    // the user may already be editing. It is no edit: no undo step is made and
    // the steps there are keep their places, which all lie before the end.
    // For a store made from a source only. Throws std::length_error, the text
    // unchanged, when the text would grow past what a TextOffset counts; the
    // constructor from a source likewise.
    void AppendSource(std::span<const SourceBlock> blocks);
    // Bytes of made blocks held by the cache now; 0 without a source.
    std::size_t CachedBytes() const;

    std::string Text() const;
    std::string Text(TextOffset start, TextOffset length) const;
    std::string Line(TextOffset line) const;
    char ByteAt(TextOffset offset) const;  // offset < Length()

    // The longest run of bytes from offset on that is stored in one piece; empty
    // at the end. Readable for as long as the chunk is held.
    TextChunk ChunkAt(TextOffset offset) const;
    // The bytes of [start, start + length) as consecutive views, for saving or
    // copying a large text without building one string of it:
    //   for (std::string_view chunk : store.Chunks(0, store.Length())) write(chunk);
    // Each view is valid until the iterator moves on; the range is valid until
    // the next edit.
    ChunkRange Chunks(TextOffset start, TextOffset length) const;
    TextSnapshot Snapshot() const { return TextSnapshot(root_); }

    // Caret steps. A character is a UTF-8 lead byte with the continuation bytes
    // it announces, or any other single byte, and a CR LF pair counts as one
    // character, so a caret that moves by these steps never rests inside a
    // character or between a CR and its LF.
    TextOffset NextCharBoundary(TextOffset offset) const;
    TextOffset PreviousCharBoundary(TextOffset offset) const;

    void Insert(TextOffset offset, std::string_view bytes, UndoGrouping grouping = UndoGrouping::NewStep);
    void Erase(TextOffset offset, TextOffset length, UndoGrouping grouping = UndoGrouping::NewStep);
    // One edit, and one undo step: length bytes at offset become bytes.
    void Replace(TextOffset offset, TextOffset length, std::string_view bytes,
                 UndoGrouping grouping = UndoGrouping::NewStep);
    // Empties the text as one undo step, in O(1) whatever its size.
    void Clear();

    bool CanUndo() const;
    bool CanRedo() const;
    // Takes back the last step (or redoes the last undone one) and tells what
    // changed, so that the editor can place its caret or select what came back;
    // nothing when there is no step. Any edit drops the steps that could be redone.
    std::optional<TextChange> Undo();
    std::optional<TextChange> Redo();
    // The next edit begins a new undo step even when it is Typing; for the editor
    // to call when the caret is moved by other means than typing.
    void CloseUndoStep();
    // Forgets every undo and redo step, and with them the bytes only they held.
    void ClearUndoHistory();

private:
    using NodePtr = std::shared_ptr<const piece_tree::Node>;
    // An undo or redo step: what it puts back at offset in place of the length
    // bytes there. Steps hold the replaced run of pieces, never a copy of bytes.
    struct Step {
        TextOffset offset = 0;
        NodePtr text;
        TextOffset length = 0;
    };

    NodePtr AppendBytes(NodePtr text, std::string_view bytes);
    NodePtr Slice(const NodePtr& text, TextOffset from, TextOffset to);
    NodePtr JoinMending(NodePtr left, NodePtr right);
    void MendBreakAt(TextOffset offset);
    Step Swap(Step step);
    void Record(const NodePtr& before, Step step, TextOffset removedLength, UndoGrouping grouping);

    NodePtr root_;
    std::shared_ptr<piece_tree::Buffer> appendBuffer_;
    std::shared_ptr<const piece_tree::Buffer> sourceBuffer_;  // the source's blocks, through their cache
    TextOffset nextBlock_ = 0;                               // the number the next appended block takes
    std::unique_ptr<piece_tree::Priorities> priorities_;
    std::deque<Step> undo_;  // a deque grows without moving its steps, so no keystroke waits for that
    std::deque<Step> redo_;
    bool typingOpen_ = false;
    TextOffset typingCaret_ = 0;
};

class TextStore::ChunkRange {
public:
    class iterator {
    public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const TextStore* store, TextOffset at, TextOffset end);
        std::string_view operator*() const { return chunk_.View(); }
        iterator& operator++();
        iterator operator++(int);
        bool operator==(const iterator& other) const { return at_ == other.at_; }

    private:
        const TextStore* store_ = nullptr;
        TextOffset at_ = 0;
        TextOffset end_ = 0;
        TextChunk chunk_;
    };

    ChunkRange(const TextStore* store, TextOffset start, TextOffset end)
        : store_(store), start_(start), end_(end) {}
    iterator begin() const { return {store_, start_, end_}; }
    iterator end() const { return {store_, end_, end_}; }

private:
    const TextStore* store_;
    TextOffset start_;
    TextOffset end_;
};

}  // namespace platform
