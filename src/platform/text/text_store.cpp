#include "platform/text/text_store.h"

#include "platform/text/text_store_piece_tree.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace platform {

using namespace piece_tree;

namespace {

// Pieces count in 32 bits, so a text larger than this is held as several
// buffers over the one string it was given.
constexpr std::size_t kMaxBufferBytes = std::size_t(1) << 31;
// Typed text goes to append buffers of this size; an insert of a quarter of it
// or more (a paste) gets a buffer of its own, so little of a buffer goes unused.
constexpr std::size_t kAppendBufferBytes = 64 * 1024;
constexpr std::size_t kOwnBufferBytes = kAppendBufferBytes / 4;

// Adds to breaks the offset (plus shift) of the CR of every CR LF pair in bytes.
void IndexBreaks(std::string_view bytes, std::size_t shift, std::vector<std::uint32_t>& breaks) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    for (const char* at = begin; at < end;) {
        const auto* lf = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
        if (!lf) break;
        if (lf > begin && lf[-1] == '\r') breaks.push_back(std::uint32_t(shift + std::size_t(lf - 1 - begin)));
        at = lf + 1;
    }
}

// The text of bytes, held in buffers of their own without copying them.
NodePtr TextOwning(std::string bytes, Priorities& priorities, std::vector<std::uint32_t>* knownBreaks = nullptr) {
    auto storage = std::make_shared<std::string>(std::move(bytes));
    const std::size_t size = storage->size();
    if (knownBreaks && size > 0 && size <= kMaxBufferBytes) {
        auto buffer = std::make_shared<Buffer>();
        buffer->storage = storage;
        buffer->breaks = std::move(*knownBreaks);
        return Leaf(MakePiece(std::move(buffer), 0, std::uint32_t(size)), priorities);
    }
    NodePtr text;
    for (std::size_t at = 0; at < size;) {
        std::size_t length = std::min<std::size_t>(size - at, kMaxBufferBytes);
        // A buffer never ends between a CR and its LF, where the pair would
        // count in neither buffer.
        if (at + length < size && (*storage)[at + length - 1] == '\r' && (*storage)[at + length] == '\n') ++length;
        auto buffer = std::make_shared<Buffer>();
        buffer->storage = storage;
        buffer->base = at;
        IndexBreaks({buffer->Data(), length}, 0, buffer->breaks);
        text = Join(text, Leaf(MakePiece(std::move(buffer), 0, std::uint32_t(length)), priorities));
        at += length;
    }
    return text;
}

std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

TextStore::TextStore() : priorities_(std::make_unique<Priorities>()) {}

TextStore::TextStore(std::string text) : TextStore() { root_ = TextOwning(std::move(text), *priorities_); }

TextStore::TextStore(std::string text, std::vector<std::uint32_t> breaks) : TextStore() {
    root_ = TextOwning(std::move(text), *priorities_, &breaks);
}

TextStore::TextStore(std::shared_ptr<TextSource> source, std::vector<SourceBlock> blocks, std::size_t cacheBytes)
    : TextStore() {
    auto buffer = std::make_shared<Buffer>();
    buffer->blocks = std::make_shared<BlockCache>(std::move(source), cacheBytes);
    sourceBuffer_ = std::move(buffer);
    AppendSource(blocks);
}

void TextStore::AppendSource(std::span<const SourceBlock> blocks) {
    if (!sourceBuffer_) return;
    // A text that would grow past what its offsets count is refused whole,
    // never wrapped.
    TextOffset length = Length();
    for (const SourceBlock& block : blocks) {
        if (block.textLength > std::numeric_limits<TextOffset>::max() - length)
            throw std::length_error("text too long for this program's offsets");
        length += block.textLength;
    }
    // A block's text never begins with an LF (every break in it is a whole CR
    // LF pair), so no break can be split where the blocks join the text.
    TreeBuilder added(*priorities_);
    for (const SourceBlock& block : blocks) {
        const auto index = std::uint32_t(nextBlock_++);
        if (block.textLength > 0) added.Add(BlockPiece(sourceBuffer_, index, block));
    }
    root_ = Join(root_, added.Finish());
}

std::size_t TextStore::CachedBytes() const { return sourceBuffer_ ? sourceBuffer_->blocks->HeldBytes() : 0; }

TextStore::TextStore(TextStore&&) noexcept = default;
TextStore& TextStore::operator=(TextStore&&) noexcept = default;
TextStore::~TextStore() = default;

TextOffset TextStore::Length() const { return Bytes(root_); }

TextOffset TextStore::LineCount() const { return Breaks(root_) + 1; }

TextOffset TextStore::LineStart(TextOffset line) const {
    line = std::min(line, LineCount() - 1);
    return line == 0 ? 0 : BreakOffset(root_, line) + 2;
}

TextOffset TextStore::LineLength(TextOffset line) const {
    line = std::min(line, LineCount() - 1);
    const TextOffset end = line + 1 < LineCount() ? BreakOffset(root_, line + 1) : Length();
    return end - LineStart(line);
}

TextOffset TextStore::LineOfOffset(TextOffset offset) const { return BreaksEndingBy(root_, offset); }

std::string TextStore::Text() const { return Text(0, Length()); }

std::string TextStore::Text(TextOffset start, TextOffset length) const {
    start = std::min(start, Length());
    length = std::min(length, Length() - start);
    std::string text;
    // A 32-bit program cannot hold a text of more than 4 GiB as one string.
    if (length > text.max_size()) throw std::bad_alloc();
    text.reserve(std::size_t(length));
    auto append = [&text](std::string_view chunk) { text.append(chunk); };
    ForEachChunk(root_, start, start + length, append);
    return text;
}

std::string TextStore::Line(TextOffset line) const { return Text(LineStart(line), LineLength(line)); }

char TextStore::ByteAt(TextOffset offset) const {
    const Position at = Locate(root_, offset);
    return at.piece ? Open(*at.piece).bytes[offset - at.pieceStart] : '\0';
}

namespace {

// The run of root's bytes from at to the end of its piece or to end.
TextChunk ChunkOf(const NodePtr& root, TextOffset at, TextOffset end) {
    if (at >= end) return {};
    const Position position = Locate(root, at);
    OpenPiece open = Open(*position.piece);
    // The rest of the range may be far longer than the piece: a 32-bit
    // program's string_view would cut that length short.
    const std::size_t inPiece = std::size_t(at - position.pieceStart);
    const std::size_t length = std::size_t(std::min<TextOffset>(end - at, open.bytes.size() - inPiece));
    return {std::move(open.keep), open.bytes.substr(inPiece, length)};
}

}  // namespace

TextChunk TextStore::ChunkAt(TextOffset offset) const { return ChunkOf(root_, offset, Length()); }

TextStore::ChunkRange TextStore::Chunks(TextOffset start, TextOffset length) const {
    start = std::min(start, Length());
    return {this, start, start + std::min(length, Length() - start)};
}

TextOffset TextSnapshot::Length() const { return piece_tree::Bytes(root_); }

TextSnapshot::RunReader TextSnapshot::Runs(TextOffset start, TextOffset length) const {
    start = std::min(start, Length());
    return {root_, start, start + std::min(length, Length() - start)};
}

TextChunk TextSnapshot::RunReader::Next() {
    TextChunk chunk = ChunkOf(root_, at_, end_);
    at_ += chunk.size();
    return chunk;
}

ByteRuns TextSnapshot::Bytes(TextOffset start, TextOffset length) const {
    struct Source final : ByteRuns::Source {
        explicit Source(RunReader runs) : runs(std::move(runs)) {}
        HeldRun Next() override { return runs.Next().Held(); }
        RunReader runs;
    };
    const RunReader runs = Runs(start, length);
    return {runs.end_ - runs.at_, [runs] { return std::make_unique<Source>(runs); }};
}

SnapshotLines::SnapshotLines(const TextSnapshot& text) : runs_(text.Runs(0, text.Length())), run_(runs_.Next()) {}

bool SnapshotLines::Next(std::string& line) {
    if (done_) return false;
    line.clear();
    for (; !run_.empty(); run_ = runs_.Next(), inRun_ = 0) {
        const std::string_view rest = run_.View().substr(inRun_);
        const TextOffset lf = rest.find('\n');
        if (lf == std::string_view::npos) {
            line.append(rest);
            continue;
        }
        line.append(rest.substr(0, lf));
        inRun_ += lf + 1;
        position_ += line.size() + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
    done_ = true;
    position_ += line.size();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

TextStore::ChunkRange::iterator::iterator(const TextStore* store, TextOffset at, TextOffset end)
    : store_(store), at_(at), end_(end) {
    if (at_ < end_) chunk_ = ChunkOf(store_->root_, at_, end_);
}

TextStore::ChunkRange::iterator& TextStore::ChunkRange::iterator::operator++() {
    *this = iterator(store_, at_ + chunk_.size(), end_);
    return *this;
}

TextStore::ChunkRange::iterator TextStore::ChunkRange::iterator::operator++(int) {
    iterator before = *this;
    ++*this;
    return before;
}

TextOffset TextStore::NextCharBoundary(TextOffset offset) const {
    if (offset >= Length()) return Length();
    const std::string ahead = Text(offset, 4);
    const auto lead = static_cast<unsigned char>(ahead[0]);
    if (lead == '\r' && ahead.size() > 1 && ahead[1] == '\n') return offset + 2;
    const TextOffset length = SequenceLength(lead);
    if (length > ahead.size()) return offset + 1;
    for (TextOffset i = 1; i < length; ++i)
        if (!IsContinuation(static_cast<unsigned char>(ahead[i]))) return offset + 1;
    return offset + length;
}

TextOffset TextStore::PreviousCharBoundary(TextOffset offset) const {
    offset = std::min(offset, Length());
    if (offset == 0) return 0;
    const TextOffset from = offset >= 4 ? offset - 4 : 0;
    const std::string behind = Text(from, offset - from);
    const TextOffset end = behind.size();
    if (end >= 2 && behind[end - 2] == '\r' && behind[end - 1] == '\n') return offset - 2;
    // The nearest byte that is not a continuation byte leads the character,
    // when the sequence it announces ends exactly here.
    for (TextOffset back = 1; back <= end; ++back) {
        const auto byte = static_cast<unsigned char>(behind[end - back]);
        if (IsContinuation(byte)) continue;
        if (SequenceLength(byte) == back) return offset - back;
        break;
    }
    return offset - 1;
}

void TextStore::Insert(TextOffset offset, std::string_view bytes, UndoGrouping grouping) {
    Replace(offset, 0, bytes, grouping);
}

void TextStore::Erase(TextOffset offset, TextOffset length, UndoGrouping grouping) {
    Replace(offset, length, {}, grouping);
}

void TextStore::Clear() { Erase(0, Length()); }

void TextStore::Replace(TextOffset offset, TextOffset length, std::string_view bytes, UndoGrouping grouping) {
    offset = std::min(offset, Length());
    length = std::min(length, Length() - offset);
    if (length == 0 && bytes.empty()) return;
    const NodePtr before = root_;
    auto [head, rest] = Split(root_, offset, *priorities_);
    auto [removed, tail] = Split(rest, length, *priorities_);
    root_ = Join(AppendBytes(std::move(head), bytes), tail);
    MendBreakAt(offset);
    MendBreakAt(offset + bytes.size());
    Record(before, {offset, std::move(removed), bytes.size()}, length, grouping);
}

TextStore::NodePtr TextStore::AppendBytes(NodePtr text, std::string_view bytes) {
    if (bytes.empty()) return text;
    if (bytes.size() >= kOwnBufferBytes) return Join(text, TextOwning(std::string(bytes), *priorities_));
    if (!appendBuffer_ || appendBuffer_->storage->capacity() - appendBuffer_->storage->size() < bytes.size()) {
        appendBuffer_ = std::make_shared<Buffer>();
        appendBuffer_->storage = std::make_shared<std::string>();
        // Appending never goes past this capacity, so the bytes never move.
        appendBuffer_->storage->reserve(kAppendBufferBytes);
    }
    std::string& storage = *appendBuffer_->storage;
    const auto start = std::uint32_t(storage.size());
    auto& breaks = appendBuffer_->breaks;
    if (start > 0 && storage.back() == '\r' && bytes.front() == '\n') breaks.push_back(start - 1);
    IndexBreaks(bytes, start, breaks);
    storage.append(bytes);

    // Typing appends to the buffer byte after byte, so the piece typed last
    // usually just grows instead of a new piece being added per keystroke.
    const Piece* last = LastPiece(text);
    if (last && last->buffer == appendBuffer_ && last->start + last->length == start)
        return WithLastPiece(text, MakePiece(appendBuffer_, last->start, last->length + std::uint32_t(bytes.size())));
    return Join(text, Leaf(MakePiece(appendBuffer_, start, std::uint32_t(bytes.size())), *priorities_));
}

// A CR ending one piece and an LF starting the next would be a break that no
// piece counts. An edit can leave such a pair only where it joined two runs of
// bytes, at its start or its end; there the pair is replaced by a copy of it
// in one piece.
void TextStore::MendBreakAt(TextOffset offset) {
    if (offset == 0 || offset >= Length()) return;
    const Position at = Locate(root_, offset);
    if (at.pieceStart != offset || Open(*at.piece).bytes.front() != '\n' || ByteAt(offset - 1) != '\r') return;
    auto [head, rest] = Split(root_, offset - 1, *priorities_);
    NodePtr tail = Split(rest, 2, *priorities_).second;
    root_ = Join(AppendBytes(std::move(head), "\r\n"), tail);
}

TextStore::NodePtr TextStore::Slice(const NodePtr& text, TextOffset from, TextOffset to) {
    if (from >= to) return nullptr;
    return Split(Split(text, to, *priorities_).first, from, *priorities_).second;
}

// Join for texts that were not neighbours in the tree: a CR ending left and an
// LF starting right become one piece, as MendBreakAt does within the tree.
TextStore::NodePtr TextStore::JoinMending(NodePtr left, NodePtr right) {
    const TextOffset leftBytes = Bytes(left);
    if (leftBytes == 0 || !right) return Join(left, right);
    if (Open(*LastPiece(left)).bytes.back() != '\r' || Open(*Locate(right, 0).piece).bytes.front() != '\n')
        return Join(left, right);
    return Join(AppendBytes(Split(left, leftBytes - 1, *priorities_).first, "\r\n"),
                Split(right, 1, *priorities_).second);
}

void TextStore::Record(const NodePtr& before, Step step, TextOffset removedLength, UndoGrouping grouping) {
    redo_.clear();
    const bool continuesTyping = grouping == UndoGrouping::Typing && typingOpen_ && !undo_.empty() &&
        (step.offset == typingCaret_ || step.offset + removedLength == typingCaret_);
    typingOpen_ = grouping == UndoGrouping::Typing;
    typingCaret_ = step.offset + step.length;
    if (!continuesTyping) {
        undo_.push_back(std::move(step));
        return;
    }
    // The step so far and this edit become one: the union of the regions they
    // touched, in the text between them, and what that region held before the
    // step began, which is the step's own run of pieces with whatever this edit
    // removed on either side of it.
    Step& last = undo_.back();
    const TextOffset begin = std::min(last.offset, step.offset);
    const TextOffset end = std::max(last.offset + last.length, step.offset + removedLength);
    last.text = JoinMending(JoinMending(Slice(before, begin, last.offset), last.text),
                            Slice(before, last.offset + last.length, end));
    last.length = end - removedLength + step.length - begin;
    last.offset = begin;
}

// Puts the step's pieces in place and returns the step that takes them out again.
TextStore::Step TextStore::Swap(Step step) {
    auto [head, rest] = Split(root_, step.offset, *priorities_);
    auto [taken, tail] = Split(rest, step.length, *priorities_);
    const TextOffset putBack = Bytes(step.text);
    root_ = Join(Join(head, step.text), tail);
    MendBreakAt(step.offset);
    MendBreakAt(step.offset + putBack);
    return {step.offset, std::move(taken), putBack};
}

bool TextStore::CanUndo() const { return !undo_.empty(); }

bool TextStore::CanRedo() const { return !redo_.empty(); }

std::optional<TextChange> TextStore::Undo() {
    if (undo_.empty()) return std::nullopt;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    const TextChange change{step.offset, step.length, Bytes(step.text)};
    redo_.push_back(Swap(std::move(step)));
    typingOpen_ = false;
    return change;
}

std::optional<TextChange> TextStore::Redo() {
    if (redo_.empty()) return std::nullopt;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    const TextChange change{step.offset, step.length, Bytes(step.text)};
    undo_.push_back(Swap(std::move(step)));
    typingOpen_ = false;
    return change;
}

void TextStore::CloseUndoStep() { typingOpen_ = false; }

void TextStore::ClearUndoHistory() {
    undo_.clear();
    redo_.clear();
    typingOpen_ = false;
}

}  // namespace platform
