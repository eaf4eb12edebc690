#include "platform/files/paths.h"

#include <algorithm>

#include "platform/files/file_system_rules.h"

namespace platform {

namespace {

bool IsDriveLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

Path::Path(std::string_view text, PathSystem system) : text_(text), system_(system) {}

char Path::Separator() const { return system_ == PathSystem::Windows ? '\\' : '/'; }

bool Path::IsSeparator(char c) const {
    return c == '/' || (system_ == PathSystem::Windows && c == '\\');
}

std::size_t Path::RootLength() const {
    const std::string_view text = text_;
    if (system_ == PathSystem::Posix)
        return text.starts_with('/') ? 1 : 0;
    if (text.size() >= 2 && IsDriveLetter(text[0]) && text[1] == ':')
        return text.size() >= 3 && IsSeparator(text[2]) ? 3 : 2;
    if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
        // A share: two separators, the server, the share, and the separator
        // after it when there is one.
        std::size_t at = 2;
        for (int names = 0; names < 2 && at < text.size(); ++names) {
            while (at < text.size() && !IsSeparator(text[at]))
                ++at;
            if (at < text.size())
                ++at;
        }
        return at;
    }
    return !text.empty() && IsSeparator(text[0]) ? 1 : 0;
}

std::string Path::Root() const {
    std::string root = text_.substr(0, RootLength());
    std::replace_if(root.begin(), root.end(), [this](char c) { return IsSeparator(c); }, Separator());
    return root;
}

std::string Path::DefaultRoot() const { return std::string(1, Separator()); }

bool Path::IsAbsolute() const {
    const std::size_t length = RootLength();
    if (length == 0)
        return false;
    return system_ == PathSystem::Posix || !(length == 2 && text_[1] == ':');
}

std::vector<std::string_view> Path::Names() const {
    std::vector<std::string_view> names;
    std::string_view rest = std::string_view(text_).substr(RootLength());
    while (!rest.empty()) {
        const auto end = std::find_if(rest.begin(), rest.end(), [this](char c) { return IsSeparator(c); });
        const std::size_t length = std::size_t(end - rest.begin());
        if (length > 0)
            names.push_back(rest.substr(0, length));
        rest.remove_prefix(std::min(rest.size(), length + 1));
    }
    return names;
}

Path Path::Joined(std::string_view name) const {
    std::string text = text_;
    if (text.empty() || !IsSeparator(text.back()))
        text += Separator();
    text += name;
    return Path(text, system_);
}

std::string_view Path::WithoutTrailingSeparators() const {
    std::string_view text = text_;
    const std::size_t keep = std::max<std::size_t>(RootLength(), 1);
    while (text.size() > keep && IsSeparator(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string Path::ComparisonKey(std::string_view text) const {
    if (system_ == PathSystem::Posix)
        return std::string(text);
    std::string key = FoldCase(text);
    std::replace(key.begin(), key.end(), '/', '\\');
    return key;
}

bool Path::SameDirectory(const Path& other) const {
    return ComparisonKey(WithoutTrailingSeparators()) ==
           ComparisonKey(other.WithoutTrailingSeparators());
}

bool Path::IsAtOrBelow(const Path& directory) const {
    const std::string path = ComparisonKey(text_);
    const std::string at = ComparisonKey(directory.WithoutTrailingSeparators());
    if (!path.starts_with(at))
        return false;
    // A root ends in its separator and holds everything that starts with it;
    // any other directory holds the paths that go on with a separator.
    if (!at.empty() && IsSeparator(at.back()))
        return true;
    return path.size() == at.size() || IsSeparator(path[at.size()]);
}

}  // namespace platform
