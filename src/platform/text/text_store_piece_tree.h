#pragma once
// The inside of TextStore: a persistent balanced tree of pieces. A piece names a
// run of bytes in a buffer that never changes once written; the tree keeps the
// pieces in text order and each node sums the bytes and line breaks beneath it.
//
// Nodes are never modified once made, only shared: an edit builds a new root
// from O(log n) new nodes and leaves every subtree it cut out intact, so that
// undo can keep a cut-out run of pieces as it is and put it back later.
//
// A line break is a CR LF pair. Each buffer lists the pairs inside it, so a
// piece counts its breaks by two binary searches. A pair counts only when both
// its bytes lie in one piece; the store mends any edit that leaves a CR ending
// one piece and an LF starting the next (see TextStore).
//
// A piece may also be (part of) a block of a TextSource, whose text is made
// through the store's BlockCache only when its bytes or the places of its
// breaks are needed. A whole block's piece takes its byte and break counts
// from what the scan told of the block, so a text of any size is placed
// without making any block; only cutting such a piece, or finding a position
// inside it, makes the block.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/text_source.h"

namespace platform::piece_tree {

// Bytes that pieces point into. Bytes once written never change, so a piece
// means the same bytes in every version of the text that holds it; the store's
// append buffer only grows at its end, within the capacity it reserved, so its
// bytes never move either.
// The blocks of a source are one buffer, whose storage is the cache they are
// made through rather than bytes in memory.
struct Buffer {
    std::shared_ptr<std::string> storage;  // may be shared by several buffers
    std::size_t base = 0;                 // where this buffer starts in storage
    std::vector<std::uint32_t> breaks;     // offset from base of every CR LF pair's CR, ascending
    std::shared_ptr<BlockCache> blocks;    // instead of storage, for a source's blocks

    const char* Data() const { return storage->data() + base; }
};

struct Piece {
    std::shared_ptr<const Buffer> buffer;
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::uint32_t firstBreak = 0;  // index in the buffer's (or block's) breaks of the piece's first pair
    std::uint32_t breakCount = 0;  // pairs wholly inside the piece
    std::uint32_t block = 0;       // which block of a source's buffer; start and length are within it
};

// A piece's bytes made readable, and its buffer's (or block's) breaks; held
// by keep, which for a piece of a block pins the block in memory.
struct OpenPiece {
    std::shared_ptr<const void> keep;
    std::string_view bytes;
    const std::vector<std::uint32_t>* breaks = nullptr;
};
OpenPiece Open(const Piece& piece);

// A piece of a buffer's bytes, its breaks counted. length must be at least 1.
Piece MakePiece(std::shared_ptr<const Buffer> buffer, std::uint32_t start, std::uint32_t length);
// A whole block of a source, counted from what the scan told of it without
// making it.
Piece BlockPiece(std::shared_ptr<const Buffer> sourceBuffer, std::uint32_t block, const SourceBlock& shape);
// Part of the same buffer or block as piece, its breaks counted; start is
// within the buffer or block, and length is at least 1.
Piece CutPiece(const Piece& piece, std::uint32_t start, std::uint32_t length);

struct Node;
using NodePtr = std::shared_ptr<const Node>;

struct Node {
    NodePtr left;
    NodePtr right;
    Piece piece;
    std::uint32_t priority = 0;
    TextOffset bytes = 0;   // of the whole subtree
    TextOffset breaks = 0;  // of the whole subtree
};

inline TextOffset Bytes(const NodePtr& node) { return node ? node->bytes : 0; }
inline TextOffset Breaks(const NodePtr& node) { return node ? node->breaks : 0; }

// The random priorities that keep the tree balanced (a treap). A fixed seed
// keeps the shapes, and so any failure, reproducible.
class Priorities {
public:
    std::uint32_t Next();

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15u;
};

NodePtr MakeNode(NodePtr left, Piece piece, NodePtr right, std::uint32_t priority);
NodePtr Leaf(Piece piece, Priorities& priorities);
// Makes the text of pieces added in order, in O(1) amortised per piece where
// joining them one by one would copy a path of the tree for each.
class TreeBuilder {
public:
    explicit TreeBuilder(Priorities& priorities) : priorities_(priorities) {}
    void Add(Piece piece);
    NodePtr Finish();

private:
    Priorities& priorities_;
    std::vector<std::shared_ptr<Node>> spine_;  // the right spine so far, root first
};

// The text of left followed by the text of right.
NodePtr Join(const NodePtr& left, const NodePtr& right);
// The text before offset and the text from offset on; a piece across offset is cut.
std::pair<NodePtr, NodePtr> Split(const NodePtr& root, TextOffset offset, Priorities& priorities);

// The last piece, or nullptr for the empty text; and the same text with that
// piece replaced (root must not be empty).
const Piece* LastPiece(const NodePtr& root);
NodePtr WithLastPiece(const NodePtr& root, Piece piece);

struct Position {
    const Piece* piece = nullptr;
    TextOffset pieceStart = 0;    // the piece's first byte in the text
    TextOffset breaksBefore = 0;  // breaks wholly before the piece
};
// The piece holding the byte at offset; offset must be less than Bytes(root).
Position Locate(const NodePtr& root, TextOffset offset);

// The text offset of the CR of break number n, counting from 1; n must not
// exceed Breaks(root).
TextOffset BreakOffset(const NodePtr& root, TextOffset n);

// How many breaks end at or before offset (a break ends after its LF).
TextOffset BreaksEndingBy(const NodePtr& root, TextOffset offset);

// Calls chunk(std::string_view) for each run of bytes of [from, to), in order;
// a block that a run lies in is held only while chunk reads it.
template <typename ChunkFunction>
void ForEachChunk(const NodePtr& node, TextOffset from, TextOffset to, ChunkFunction& chunk) {
    if (!node || from >= to) return;
    const TextOffset leftBytes = Bytes(node->left);
    if (from < leftBytes) ForEachChunk(node->left, from, std::min(to, leftBytes), chunk);
    const TextOffset pieceEnd = leftBytes + node->piece.length;
    const TextOffset first = std::max(from, leftBytes), last = std::min(to, pieceEnd);
    if (first < last) chunk(Open(node->piece).bytes.substr(first - leftBytes, last - first));
    if (to > pieceEnd) ForEachChunk(node->right, std::max(from, pieceEnd) - pieceEnd, to - pieceEnd, chunk);
}

}  // namespace platform::piece_tree
