#pragma once
// The declarative window definition: a text that names each component with its
// class, its property values and its children, in this form:
//
//   object Form1: TForm1            an object: its name, a colon, its class
//     Caption = 'Hello'#169' world' a string: quoted pieces ('' for a quote) and
//                                   #n code points, written side by side
//     ClientWidth = 685             an integer
//     Visible = True                an identifier: an enum value, a Boolean, a
//     Menu = MainMenu1              component's name or a handler's name
//     Font.Style = [fsBold]         a set of identifiers
//     object MainMenu1: TMainMenu   children are nested objects
//     end
//   end
//
// "//" starts a comment that runs to the end of the line.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DefinitionValue {
    enum class Kind { Integer, String, Identifier, Set };
    Kind kind = Kind::Integer;
    long long integer = 0;
    std::string text;                // the string, or the identifier
    std::vector<std::string> items;  // the set's identifiers
};

struct DefinitionProperty {
    std::string name;
    DefinitionValue value;
    int line = 0;
};

struct DefinitionObject {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<DefinitionProperty> properties;
    std::vector<DefinitionObject> children;
};

// Parses a whole definition holding exactly one root object. Throws EReadError
// naming the line of the first fault.
DefinitionObject ParseDefinition(std::string_view text);

// The value in the words of the definition, for error messages.
std::string DescribeValue(const DefinitionValue& value);

}  // namespace platform
