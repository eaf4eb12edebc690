#include "platform/text/text_store_piece_tree.h"

#include <algorithm>

namespace platform::piece_tree {

namespace {

Piece Counted(std::shared_ptr<const Buffer> buffer, const std::vector<std::uint32_t>& breaks, std::uint32_t start,
              std::uint32_t length) {
    // A pair at q lies wholly inside [start, start + length) when q + 1 < start + length.
    const auto first = std::lower_bound(breaks.begin(), breaks.end(), start);
    const auto last = std::lower_bound(first, breaks.end(), start + length - 1);
    Piece piece;
    piece.start = start;
    piece.length = length;
    piece.firstBreak = std::uint32_t(first - breaks.begin());
    piece.breakCount = std::uint32_t(last - first);
    piece.buffer = std::move(buffer);
    return piece;
}

}  // namespace

OpenPiece Open(const Piece& piece) {
    if (!piece.buffer->blocks) return {piece.buffer, {piece.buffer->Data() + piece.start, piece.length}, &piece.buffer->breaks};
    std::shared_ptr<const BlockText> block = piece.buffer->blocks->Get(piece.block);
    const std::string_view bytes = std::string_view(block->text).substr(piece.start, piece.length);
    const std::vector<std::uint32_t>* breaks = &block->breaks;
    return {std::move(block), bytes, breaks};
}

Piece MakePiece(std::shared_ptr<const Buffer> buffer, std::uint32_t start, std::uint32_t length) {
    const auto& breaks = buffer->breaks;
    return Counted(std::move(buffer), breaks, start, length);
}

Piece BlockPiece(std::shared_ptr<const Buffer> sourceBuffer, std::uint32_t block, const SourceBlock& shape) {
    Piece piece;
    piece.buffer = std::move(sourceBuffer);
    piece.length = shape.textLength;
    piece.breakCount = shape.breaks;
    piece.block = block;
    return piece;
}

Piece CutPiece(const Piece& piece, std::uint32_t start, std::uint32_t length) {
    if (!piece.buffer->blocks) return MakePiece(piece.buffer, start, length);
    const OpenPiece open = Open(piece);
    Piece cut = Counted(piece.buffer, *open.breaks, start, length);
    cut.block = piece.block;
    return cut;
}

std::uint32_t Priorities::Next() {
    // splitmix64: cheap and well spread, which is all a treap asks.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return std::uint32_t((z ^ (z >> 31)) >> 32);
}

NodePtr MakeNode(NodePtr left, Piece piece, NodePtr right, std::uint32_t priority) {
    auto node = std::make_shared<Node>();
    node->bytes = Bytes(left) + piece.length + Bytes(right);
    node->breaks = Breaks(left) + piece.breakCount + Breaks(right);
    node->left = std::move(left);
    node->right = std::move(right);
    node->piece = std::move(piece);
    node->priority = priority;
    return node;
}

NodePtr Leaf(Piece piece, Priorities& priorities) {
    return MakeNode(nullptr, std::move(piece), nullptr, priorities.Next());
}

void TreeBuilder::Add(Piece piece) {
    // The tree is a treap, so the new piece, the last in order, hangs at the
    // end of the right spine below the last node that outranks it, and takes
    // the nodes it outranks as its left subtree. A node leaving the spine is
    // complete, and its sums can be made.
    auto node = std::make_shared<Node>();
    node->priority = priorities_.Next();
    node->bytes = piece.length;
    node->breaks = piece.breakCount;
    node->piece = std::move(piece);
    std::shared_ptr<Node> below;
    while (!spine_.empty() && spine_.back()->priority < node->priority) {
        below = std::move(spine_.back());
        spine_.pop_back();
        below->bytes += Bytes(below->right);
        below->breaks += Breaks(below->right);
    }
    if (below) {
        node->bytes += below->bytes;
        node->breaks += below->breaks;
        node->left = std::move(below);
    }
    if (!spine_.empty()) spine_.back()->right = node;
    spine_.push_back(std::move(node));
}

NodePtr TreeBuilder::Finish() {
    if (spine_.empty()) return nullptr;
    // Until now a spine node's sums have left out its right subtree.
    for (auto at = spine_.rbegin() + 1; at < spine_.rend(); ++at) {
        (*at)->bytes += Bytes((*at)->right);
        (*at)->breaks += Breaks((*at)->right);
    }
    NodePtr root = spine_.front();
    spine_.clear();
    return root;
}

NodePtr Join(const NodePtr& left, const NodePtr& right) {
    if (!left) return right;
    if (!right) return left;
    if (left->priority >= right->priority)
        return MakeNode(left->left, left->piece, Join(left->right, right), left->priority);
    return MakeNode(Join(left, right->left), right->piece, right->right, right->priority);
}

std::pair<NodePtr, NodePtr> Split(const NodePtr& root, TextOffset offset, Priorities& priorities) {
    if (!root || offset == 0) return {nullptr, root};
    if (offset >= root->bytes) return {root, nullptr};
    const TextOffset leftBytes = Bytes(root->left);
    const TextOffset pieceEnd = leftBytes + root->piece.length;
    if (offset <= leftBytes) {
        auto [before, after] = Split(root->left, offset, priorities);
        return {std::move(before), MakeNode(std::move(after), root->piece, root->right, root->priority)};
    }
    if (offset >= pieceEnd) {
        auto [before, after] = Split(root->right, offset - pieceEnd, priorities);
        return {MakeNode(root->left, root->piece, std::move(before), root->priority), std::move(after)};
    }
    const Piece& piece = root->piece;
    const auto cut = std::uint32_t(offset - leftBytes);
    Piece head = CutPiece(piece, piece.start, cut);
    Piece tail = CutPiece(piece, piece.start + cut, piece.length - cut);
    // The head keeps the node's place (its left subtree is below its priority);
    // the tail may outrank the right subtree's root, so it joins as a fresh leaf.
    return {MakeNode(root->left, std::move(head), nullptr, root->priority),
            Join(Leaf(std::move(tail), priorities), root->right)};
}

const Piece* LastPiece(const NodePtr& root) {
    const Node* node = root.get();
    if (!node) return nullptr;
    while (node->right) node = node->right.get();
    return &node->piece;
}

NodePtr WithLastPiece(const NodePtr& root, Piece piece) {
    if (root->right)
        return MakeNode(root->left, root->piece, WithLastPiece(root->right, std::move(piece)), root->priority);
    return MakeNode(root->left, std::move(piece), nullptr, root->priority);
}

Position Locate(const NodePtr& root, TextOffset offset) {
    Position position;
    const Node* node = root.get();
    while (node) {
        const TextOffset leftBytes = Bytes(node->left);
        if (offset < leftBytes) {
            node = node->left.get();
            continue;
        }
        offset -= leftBytes;
        position.pieceStart += leftBytes;
        position.breaksBefore += Breaks(node->left);
        if (offset < node->piece.length) {
            position.piece = &node->piece;
            return position;
        }
        offset -= node->piece.length;
        position.pieceStart += node->piece.length;
        position.breaksBefore += node->piece.breakCount;
        node = node->right.get();
    }
    return position;
}

TextOffset BreakOffset(const NodePtr& root, TextOffset n) {
    TextOffset offset = 0;
    const Node* node = root.get();
    while (node) {
        const TextOffset leftBreaks = Breaks(node->left);
        if (n <= leftBreaks) {
            node = node->left.get();
            continue;
        }
        n -= leftBreaks;
        offset += Bytes(node->left);
        const Piece& piece = node->piece;
        if (n <= piece.breakCount) return offset + (*Open(piece).breaks)[piece.firstBreak + n - 1] - piece.start;
        n -= piece.breakCount;
        offset += piece.length;
        node = node->right.get();
    }
    return offset;
}

TextOffset BreaksEndingBy(const NodePtr& root, TextOffset offset) {
    if (offset >= Bytes(root)) return Breaks(root);
    const Position position = Locate(root, offset);
    const Piece& piece = *position.piece;
    const TextOffset inPiece = offset - position.pieceStart;
    if (inPiece < 2) return position.breaksBefore;
    // A pair at q has ended by offset when q + 2 <= offset, that is q < start + inPiece - 1.
    const OpenPiece open = Open(piece);
    const auto& breaks = *open.breaks;
    const auto first = breaks.begin() + piece.firstBreak;
    const auto end = std::lower_bound(first, first + piece.breakCount, piece.start + inPiece - 1);
    return position.breaksBefore + TextOffset(end - first);
}

}  // namespace platform::piece_tree
