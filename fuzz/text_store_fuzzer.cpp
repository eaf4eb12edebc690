// The text store against a plain string: every edit, undo and redo that the
// input asks for is done to both, and after each one the store's text, its
// lines, its chunks and what it says that it changed must agree with the
// string. The undo model is the documented one: each edit is a step, typing
// that goes on at the caret joins the step before it, and an undo brings back
// the text as it was before its step. Some inputs load the text as a source's
// blocks of a few bytes, made through a cache of two, so that blocks are made,
// dropped and made again between any two reads, and a chunk read before must
// still hold its bytes after.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/text/text_store.h"

using platform::TextChange;
using platform::TextStore;
using platform::UndoGrouping;

namespace {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::size_t Number(std::size_t limit) {
        const std::size_t value = std::size_t(Byte()) << 8 | Byte();
        return limit == 0 ? 0 : value % (limit + 1);
    }
    // A short run of bytes, rich in CR and LF so that line breaks are split
    // and joined often.
    std::string Bytes() {
        const std::size_t length = Byte() % 9;
        std::string bytes;
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint8_t b = Byte();
            bytes += b % 4 == 0 ? '\r' : b % 4 == 1 ? '\n' : char(b >> 2);
        }
        return bytes;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A text in the form of a file's decoded blocks, every break a CR LF pair,
// cut into blocks of about blockBytes that never end between a CR and its LF.
class BlockSource final : public platform::TextSource {
public:
    BlockSource(std::string text, std::size_t blockBytes) : text_(std::move(text)) {
        for (std::size_t at = 0; at < text_.size();) {
            std::size_t end = std::min(text_.size(), at + blockBytes);
            if (end < text_.size() && text_[end] == '\n') ++end;
            starts_.push_back(at);
            at = end;
        }
        starts_.push_back(text_.size());
    }
    platform::BlockText Make(std::size_t index) override { return Block(index); }
    std::vector<platform::SourceBlock> Blocks() const {
        std::vector<platform::SourceBlock> blocks;
        for (std::size_t index = 0; index + 1 < starts_.size(); ++index) {
            const platform::BlockText block = Block(index);
            blocks.push_back({std::uint32_t(block.text.size()), std::uint32_t(block.breaks.size())});
        }
        return blocks;
    }

private:
    platform::BlockText Block(std::size_t index) const {
        platform::BlockText block;
        block.text = text_.substr(starts_[index], starts_[index + 1] - starts_[index]);
        for (std::size_t at = block.text.find("\r\n"); at != std::string::npos; at = block.text.find("\r\n", at + 2))
            block.breaks.push_back(std::uint32_t(at));
        return block;
    }

    std::string text_;
    std::vector<std::size_t> starts_;
};

// Every lone CR and lone LF made a CR LF pair, as decoding a file does.
std::string Decoded(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        text += bytes[i] == '\r' || bytes[i] == '\n' ? std::string("\r\n") : std::string(1, bytes[i]);
    }
    return text;
}

struct Model {
    std::string text;
    std::vector<std::string> undo;  // the text before each step
    std::vector<std::string> redo;
    bool typingOpen = false;
    std::size_t typingCaret = 0;

    void Replace(std::size_t offset, std::size_t length, const std::string& bytes, UndoGrouping grouping) {
        offset = std::min(offset, text.size());
        length = std::min(length, text.size() - offset);
        if (length == 0 && bytes.empty()) return;
        const bool continues = grouping == UndoGrouping::Typing && typingOpen && !undo.empty() &&
                               (offset == typingCaret || offset + length == typingCaret);
        if (!continues) undo.push_back(text);
        redo.clear();
        text.replace(offset, length, bytes);
        typingOpen = grouping == UndoGrouping::Typing;
        typingCaret = offset + bytes.size();
    }
};

// The line breaks are the CR LF pairs, and nothing else.
void CheckLines(const TextStore& store, const std::string& text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\r' && text[i + 1] == '\n') starts.push_back(i + 2);
    FUZZ_CHECK(store.LineCount() == starts.size());
    for (std::size_t line = 0; line < starts.size(); ++line) {
        const std::size_t end = line + 1 < starts.size() ? starts[line + 1] - 2 : text.size();
        FUZZ_CHECK(store.LineStart(line) == starts[line]);
        FUZZ_CHECK(store.LineLength(line) == end - starts[line]);
        FUZZ_CHECK(store.Line(line) == text.substr(starts[line], end - starts[line]));
        FUZZ_CHECK(store.LineOfOffset(starts[line]) == line);
        FUZZ_CHECK(store.LineOfOffset(end) == line);
    }
    FUZZ_CHECK(store.LineOfOffset(text.size()) == starts.size() - 1);
}

void CheckText(const TextStore& store, const std::string& text, Input& input) {
    const std::size_t start = input.Number(text.size());
    const std::size_t length = input.Number(text.size());
    // Read before the whole text is, which drops the block it lies in.
    const platform::TextChunk held = store.ChunkAt(start);
    FUZZ_CHECK(store.Length() == text.size());
    FUZZ_CHECK(store.Text() == text);
    CheckLines(store, text);
    FUZZ_CHECK(text.compare(std::min(start, text.size()), held.size(), held.View()) == 0);

    const std::string expected = text.substr(start, length);
    FUZZ_CHECK(store.Text(start, length) == expected);
    std::string joined;
    for (std::string_view chunk : store.Chunks(start, std::min(length, text.size() - start))) {
        FUZZ_CHECK(!chunk.empty());
        joined += chunk;
    }
    FUZZ_CHECK(joined == expected);
    if (start < text.size()) {
        FUZZ_CHECK(store.ByteAt(start) == text[start]);
        const platform::TextChunk chunk = store.ChunkAt(start);
        FUZZ_CHECK(!chunk.empty() && text.compare(start, chunk.size(), chunk.View()) == 0);
    }

    // Caret steps move at least one byte and never land between CR and LF.
    const std::size_t next = store.NextCharBoundary(start);
    const std::size_t previous = store.PreviousCharBoundary(start);
    FUZZ_CHECK(start == text.size() ? next == start : next > start && next <= text.size());
    FUZZ_CHECK(start == 0 ? previous == 0 : previous < start);
    for (std::size_t boundary : {next, previous})
        FUZZ_CHECK(boundary == 0 || boundary >= text.size() ||
                   !(text[boundary - 1] == '\r' && text[boundary] == '\n'));
}

// What an undo or redo reports is the difference between the texts.
void CheckChange(const TextChange& change, const std::string& before, const std::string& after) {
    FUZZ_CHECK(change.offset + change.removedLength <= before.size());
    FUZZ_CHECK(before.size() - change.removedLength + change.insertedLength == after.size());
    FUZZ_CHECK(before.compare(0, change.offset, after, 0, change.offset) == 0);
    const std::size_t tail = before.size() - change.offset - change.removedLength;
    FUZZ_CHECK(before.compare(before.size() - tail, tail, after, after.size() - tail, tail) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    Model model;
    model.text = input.Bytes() + input.Bytes();
    const bool fromBlocks = size % 3 == 0;
    if (fromBlocks) model.text = Decoded(model.text);
    const std::size_t blockBytes = 1 + size % 5;
    auto source = std::make_shared<BlockSource>(model.text, blockBytes);
    TextStore store = fromBlocks ? TextStore(source, source->Blocks(), 2 * (blockBytes + 1) + 8 * 4)
                                 : TextStore(std::string(model.text));

    while (!input.Empty()) {
        const std::uint8_t op = input.Byte();
        const UndoGrouping grouping = op & 0x80 ? UndoGrouping::Typing : UndoGrouping::NewStep;
        // Offsets and lengths may run past the end, which the store takes as the end.
        const std::size_t offset = input.Number(model.text.size() + 2);
        switch (op % 8) {
        case 0: case 1: {
            const std::string bytes = input.Bytes();
            store.Insert(offset, bytes, grouping);
            model.Replace(offset, 0, bytes, grouping);
            break;
        }
        case 2: {
            const std::size_t length = input.Number(8);
            store.Erase(offset, length, grouping);
            model.Replace(offset, length, {}, grouping);
            break;
        }
        case 3: {
            const std::size_t length = input.Number(8);
            const std::string bytes = input.Bytes();
            store.Replace(offset, length, bytes, grouping);
            model.Replace(offset, length, bytes, grouping);
            break;
        }
        case 4:
            store.Clear();
            model.Replace(0, model.text.size(), {}, UndoGrouping::NewStep);
            break;
        case 5: {
            FUZZ_CHECK(store.CanUndo() == !model.undo.empty());
            const std::string before = model.text;
            const std::optional<TextChange> change = store.Undo();
            FUZZ_CHECK(change.has_value() == !model.undo.empty());
            if (change) {
                model.redo.push_back(model.text);
                model.text = model.undo.back();
                model.undo.pop_back();
                CheckChange(*change, before, model.text);
                model.typingOpen = false;  // an undo or redo that finds no step changes nothing
            }
            break;
        }
        case 6: {
            FUZZ_CHECK(store.CanRedo() == !model.redo.empty());
            const std::string before = model.text;
            const std::optional<TextChange> change = store.Redo();
            FUZZ_CHECK(change.has_value() == !model.redo.empty());
            if (change) {
                model.undo.push_back(model.text);
                model.text = model.redo.back();
                model.redo.pop_back();
                CheckChange(*change, before, model.text);
                model.typingOpen = false;  // an undo or redo that finds no step changes nothing
            }
            break;
        }
        case 7:
            if (op & 0x40) {
                store.ClearUndoHistory();
                model.undo.clear();
                model.redo.clear();
            } else {
                store.CloseUndoStep();
            }
            model.typingOpen = false;
            break;
        }
        CheckText(store, model.text, input);
    }
    return 0;
}
