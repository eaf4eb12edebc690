#include "platform/reader/definition.h"

#include <cctype>
#include <charconv>
#include <cstdint>

#include "platform/interface/exceptions.h"

namespace platform {
namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    DefinitionObject ParseRoot() {
        SkipSpace();
        DefinitionObject root = ParseObject();
        SkipSpace();
        if (pos_ < text_.size()) Fail("text after the end of the root object");
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw EReadError("Error reading window definition, line " + std::to_string(line_) +
                         ": " + what);
    }

    void SkipSpace() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }

    static bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    std::string ParseIdentifier(const char* what) {
        SkipSpace();
        if (pos_ >= text_.size() || !IsIdentStart(text_[pos_])) Fail(std::string("expected ") + what);
        std::size_t start = pos_;
        while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    // A property name may be dotted: Font.Height.
    std::string ParsePropertyName(std::string first) {
        while (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            first += '.';
            first += ParseIdentifier("a property name after '.'");
        }
        return first;
    }

    void Expect(char c) {
        SkipSpace();
        if (pos_ >= text_.size() || text_[pos_] != c) Fail(std::string("expected '") + c + "'");
        ++pos_;
    }

    DefinitionObject ParseObject() {
        DefinitionObject object;
        object.line = line_;
        if (ParseIdentifier("'object'") != "object") Fail("expected 'object'");
        object.name = ParseIdentifier("the object's name");
        Expect(':');
        object.className = ParseIdentifier("the object's class");
        for (;;) {
            SkipSpace();
            if (pos_ >= text_.size()) Fail("missing 'end' of object " + object.name);
            int line = line_;
            std::string word = ParseIdentifier("a property, 'object' or 'end'");
            if (word == "end") return object;
            if (word == "object") {
                pos_ -= word.size();
                object.children.push_back(ParseObject());
                continue;
            }
            DefinitionProperty property;
            property.line = line;
            property.name = ParsePropertyName(word);
            Expect('=');
            property.value = ParseValue();
            object.properties.push_back(std::move(property));
        }
    }

    static void AppendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    DefinitionValue ParseValue() {
        SkipSpace();
        if (pos_ >= text_.size()) Fail("expected a value");
        DefinitionValue value;

        char c = text_[pos_];
        if (c == '\'' || c == '#') {
            value.kind = DefinitionValue::Kind::String;
            while (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '#')) {
                if (text_[pos_] == '#') {
                    ++pos_;
                    std::size_t start = pos_;
                    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
                    if (start == pos_) Fail("expected a character code after '#'");
                    // Digits beyond what the number type holds are out of range too.
                    std::uint32_t cp = 0;
                    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + pos_, cp);
                    if (error != std::errc() || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                        Fail("character code out of range");
                    AppendUtf8(value.text, cp);
                    continue;
                }
                ++pos_;
                for (;;) {
                    if (pos_ >= text_.size() || text_[pos_] == '\n') Fail("unterminated string");
                    if (text_[pos_] == '\'') {
                        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                            value.text += '\'';
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        break;
                    }
                    value.text += text_[pos_++];
                }
            }
            return value;
        }
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t start = pos_;
            if (c == '-') ++pos_;
            std::size_t digits = pos_;
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
            if (digits == pos_) Fail("expected digits");
            value.kind = DefinitionValue::Kind::Integer;
            const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + pos_, value.integer);
            if (error != std::errc()) Fail("integer out of range");
            return value;
        }
        if (c == '[') {
            ++pos_;
            value.kind = DefinitionValue::Kind::Set;
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return value;
            }
            for (;;) {
                value.items.push_back(ParseIdentifier("a set element"));
                SkipSpace();
                if (pos_ < text_.size() && text_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                Expect(']');
                return value;
            }
        }
        if (IsIdentStart(c)) {
            value.kind = DefinitionValue::Kind::Identifier;
            int line = line_;
            value.text = ParseIdentifier("a value");
            // The words that open and close objects are never values.
            if (value.text == "end" || value.text == "object") {
                line_ = line;
                Fail("expected a value");
            }
            return value;
        }
        Fail(std::string("unexpected character '") + c + "'");
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace

DefinitionObject ParseDefinition(std::string_view text) { return Parser(text).ParseRoot(); }

std::string DescribeValue(const DefinitionValue& value) {
    switch (value.kind) {
    case DefinitionValue::Kind::Integer: return std::to_string(value.integer);
    case DefinitionValue::Kind::String: return "'" + value.text + "'";
    case DefinitionValue::Kind::Identifier: return value.text;
    case DefinitionValue::Kind::Set: {
        std::string text = "[";
        for (std::size_t i = 0; i < value.items.size(); ++i) text += (i ? ", " : "") + value.items[i];
        return text + "]";
    }
    }
    return {};
}

}  // namespace platform
