#pragma once
// The document every benchmark measures on, made afresh from a fixed seed.
#include <cstddef>
#include <string>

namespace bench {

enum class Breaks { Lf, CrLf };
enum class Content { Utf8, Windows1252 };

// Text of the given size made of lines of mixed length: mostly short, some of
// a few hundred characters, and three very long lines (0.2, 1 and 2 million
// characters, at most a fifth of the text each) such as a minified file or a
// log without breaks would hold.
std::string MakeText(std::size_t size, Breaks breaks = Breaks::Lf, Content content = Content::Utf8);

}  // namespace bench
