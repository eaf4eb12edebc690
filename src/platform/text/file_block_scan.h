#pragma once
// The scan that cuts a run of a file's bytes into the blocks of a text source
// (text_source.h), and what it learns of each block on the way: enough to place
// the block in a text store without decoding it, and to tell later whether the
// file still holds the same bytes there.
//
// Blocks are nominally blockSize bytes, the nominal boundaries lying at every
// multiple of it. Where a block really begins is decided from the five bytes
// that end at its nominal boundary alone, so that threads that scan disjoint
// runs of the file agree on every boundary without telling one another: the
// boundary is moved back over at most three UTF-8 continuation bytes, to the
// lead of the sequence they continue, and then back over a CR whose LF would
// otherwise begin the block. Every block then decodes on its own to exactly
// what decoding the whole file gives for its bytes (DecodeText, text_files.h),
// and the file is valid UTF-8 exactly when each of its blocks is.
//
// Not for files that start with a UTF-16 byte order mark: those are decoded
// whole, as DecodeText decodes them.
#include "platform/text/text_files.h"
#include "platform/text/text_source.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::size_t kSourceBlockSize = std::size_t(1) << 20;
// Below this a block could be moved back past its own start.
inline constexpr std::size_t kSmallestSourceBlockSize = 8;

// For every byte, how many bytes more than one its character takes in UTF-8 in
// a single-byte code page: 0 below 0x80, 1 or 2 above.
using CodePageGrowth = std::array<std::uint8_t, 256>;
CodePageGrowth CodePageGrowthOf(TextEncoding singleByteEncoding);

struct ScannedBlock {
    std::uint64_t offset = 0;  // in the file
    std::uint32_t length = 0;  // bytes of the file
    std::uint32_t breaks = 0;  // CR LF pairs, lone LFs and lone CRs, each one
    std::uint32_t loneBreaks = 0;  // lone LFs and lone CRs: each makes the text a byte longer
    // The bytes more that the block's high bytes take as UTF-8 when the file is
    // read in the single-byte code page the scan was given.
    std::uint32_t codePageGrowth = 0;
    bool ascii = true;
    bool utf8 = true;  // valid UTF-8 on its own
    std::uint64_t checksum = 0;  // of the bytes, BlockChecksum
};

// A checksum of the bytes that any change of a few of them, or of their order,
// changes; not proof against a change made to keep it.
std::uint64_t BlockChecksum(std::string_view bytes);

// Everything ScannedBlock tells of these bytes, which are one block of the file
// at that offset.
ScannedBlock ScanBlock(std::string_view bytes, std::uint64_t offset, const CodePageGrowth& growth);

// Where the block whose nominal boundary is nominal begins, in a file of
// fileSize bytes. window holds the file's bytes from windowOffset on, and must
// hold those from nominal - 4 (or the file's start) up to and including nominal
// (or up to the file's end).
std::uint64_t BlockBoundary(std::string_view window, std::uint64_t windowOffset, std::uint64_t nominal,
                            std::uint64_t fileSize);

// How many blocks a file of that size is cut into.
std::size_t BlockCountOf(std::uint64_t fileSize, std::size_t blockSize);

// The bytes a reader needs to scan block `index`: from where to where
// (exclusive) in the file, the bytes that decide both of its boundaries
// included.
struct ByteRange {
    std::uint64_t begin = 0, end = 0;
};
ByteRange BytesToScanBlock(std::size_t index, std::uint64_t fileSize, std::size_t blockSize);

// Scans block `index` from the bytes of BytesToScanBlock, read to `bytes`.
ScannedBlock ScanBlockAt(std::size_t index, std::string_view bytes, std::uint64_t fileSize, std::size_t blockSize,
                         const CodePageGrowth& growth);

// Every block of a file held whole in memory, in order, on this thread.
std::vector<ScannedBlock> ScanBytes(std::string_view fileBytes, std::size_t blockSize, const CodePageGrowth& growth);

// The encoding that the file of these blocks is read in: UTF-8 when every block
// is valid UTF-8 (Undecided when every one is ASCII), else singleByteEncoding,
// the one the blocks' code page growth was counted for.
TextEncoding DecideEncoding(std::span<const ScannedBlock> blocks, TextEncoding singleByteEncoding);

// What a text store knows of the block when its file is read in that encoding.
SourceBlock SourceBlockOf(const ScannedBlock& block, TextEncoding encoding);
std::vector<SourceBlock> SourceBlocksOf(std::span<const ScannedBlock> blocks, TextEncoding encoding);

// The text of a block's bytes in that encoding (UTF-8, Undecided, or a
// single-byte one), with the offset of every break's CR; equal to what
// decoding the whole file gives for these bytes. The text may take the memory
// of `room`, a string its caller no longer needs.
BlockText DecodeBlock(std::string_view bytes, TextEncoding encoding, std::string room = {});
// Whether the text of a block read in that encoding is its bytes as they are:
// ASCII, or UTF-8 read as UTF-8, with every break a CR LF pair already.
bool TextIsItsBytes(const ScannedBlock& block, TextEncoding encoding);
// DecodeBlock of such a block's bytes, which become its text without a copy.
BlockText BlockOfItsBytes(std::string&& bytes);

}  // namespace platform
