#pragma once
// Word steps and word selection in a text view, with the system's own idea of
// which characters are letters and blanks handed in. They look at most
// kWordWindow bytes around the place, so that a word of millions of characters
// costs no more than an ordinary one.
#include <cstddef>
#include <utility>

#include "platform/text/text_offset.h"
#include "platform/text/text_store.h"

namespace platform {

enum class WordClass { Blank, Word, Other };
// Blank for spaces, Word for letters, digits, marks and '_', Other for the rest.
using WordClassifier = WordClass (*)(char32_t character);

inline constexpr TextOffset kWordWindow = 4096;

// Where Ctrl+Right goes: past the word (or run of other characters) at offset
// and the blanks after it; at a line's end, to the next line.
TextOffset WordStartAfter(const TextStore& store, TextOffset offset, WordClassifier classify);
// Where Ctrl+Left goes: back over blanks and the word before them.
TextOffset WordStartBefore(const TextStore& store, TextOffset offset, WordClassifier classify);
// The run of one class around offset (the character at it, or the one before at
// the line's end), as a double-click selects it.
std::pair<TextOffset, TextOffset> WordAround(const TextStore& store, TextOffset offset, WordClassifier classify);

}  // namespace platform
