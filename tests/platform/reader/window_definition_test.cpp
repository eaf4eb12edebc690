// The window definition's reader: the text's syntax and its values, the tree
// of components it builds with links and handlers resolved by name, and an
// error, naming its line, for anything it does not know.
#include "doctest.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interface/controls.h"
#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"
#include "platform/reader/form_reader.h"

using platform::DefinitionValue;

namespace {

// A component with one property of each kind the reader hands out.
class TFake : public TComponent {
public:
    using TComponent::TComponent;
    int size = 0;
    std::string label;
    TComponent* link = nullptr;
    TComponent* parent = nullptr;
    TNotifyEvent onPoke;
    bool loaded = false;
    bool linkSeenAtLoad = false;

    void SetParentComponent(TComponent* p) override { parent = p; }
    bool ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) override {
        if (property.name == "Size") size = platform::ReadInt(property);
        else if (property.name == "Label") label = platform::ReadString(property);
        else if (property.name == "Link") link = &context.Component<TFake>(property);
        else if (property.name == "OnPoke") onPoke = context.NotifyHandler(property);
        else return TComponent::ReadProperty(property, context);
        return true;
    }
    void Loaded() override {
        loaded = true;
        linkSeenAtLoad = link != nullptr;
    }
};

class TFakeRoot : public TFake {
public:
    using TFake::TFake;
    TFake* First = nullptr;
    TFake* Second = nullptr;
    int pokes = 0;
    void Poke(TObject*) { ++pokes; }
    void Apply(TObject*, std::intptr_t) {}

    platform::PublishedTable Published() {
        platform::PublishedTable table;
        table.Field("First", First);
        table.Field("Second", Second);
        table.Method("Poke", TNotifyEvent([this](TObject* s) { Poke(s); }));
        table.Method("Apply", TFDApplyEvent([this](TObject* s, std::intptr_t w) { Apply(s, w); }));
        return table;
    }
};

// A windowed control without a window: the reading of the properties that
// every control has, which is the same on every system.
class TFakeWindow : public TWinControl {
public:
    using TWinControl::TWinControl;
};

const platform::ComponentRegistry& FakeClasses() {
    static const platform::ComponentRegistry classes = [] {
        platform::ComponentRegistry registry;
        registry.Register<TFake>("TFake");
        registry.Register<TFakeWindow>("TFakeWindow");
        return registry;
    }();
    return classes;
}

void Read(TFakeRoot& root, const char* text) {
    platform::ReadComponent(root, "TFakeRoot", platform::ParseDefinition(text), root.Published(), FakeClasses());
}

// The message of the read error that reading gives, or "no error".
std::string ReadErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const EReadError& error) {
        return error.Message();
    }
    return "no error";
}

const char* const kGood = R"(
object Root: TFakeRoot
  Size = 3
  object First: TFake
    Link = Second   // a link to a component defined further down
    Label = 'it''s '#169' here'
    OnPoke = Poke
    object Inner: TFake
      Size = -11
    end
  end
  object Second: TFake
  end
end
)";

}  // namespace

TEST_CASE("parsesEveryKindOfValue") {
    auto root = platform::ParseDefinition(
        "object A: TX\n  I = -42\n  S = 'a''b'#65#10'c'\n  D = x\n  E = []\n  F.G = [fsBold, fsItalic]\nend");
    CHECK(root.name == "A");
    CHECK(root.className == "TX");
    REQUIRE(root.properties.size() == std::size_t(5));
    CHECK(root.properties[0].value.integer == -42LL);
    CHECK(root.properties[1].value.text == "a'bA\nc");
    CHECK(root.properties[2].name == "D");
    CHECK(root.properties[2].value.text == "x");
    CHECK(root.properties[3].value.kind == DefinitionValue::Kind::Set);
    CHECK(root.properties[3].value.items.empty());
    CHECK(root.properties[4].name == "F.G");
    CHECK(root.properties[4].value.items == std::vector<std::string>{"fsBold", "fsItalic"});
    CHECK(root.properties[4].line == 6);
}

TEST_CASE("syntaxErrorsNameTheirLine") {
    const struct {
        std::string_view what;
        const char* text;
        const char* message;
    } rows[] = {
        {"no end", "object A: TX\n  I = 1\n", "line 3: missing 'end' of object A"},
        {"no colon", "object A TX\nend", "line 1: expected ':'"},
        {"open string", "object A: TX\n  S = 'abc\nend", "line 2: unterminated string"},
        {"no value", "object A: TX\n  S =\nend", "line 3: expected a value"},
        {"bad char", "object A: TX\n  S = @\nend", "line 2: unexpected character '@'"},
        {"two roots", "object A: TX\nend\nobject B: TX\nend", "line 3: text after the end"},
        {"bad code point", "object A: TX\n  S = #55296\nend", "line 2: character code out of range"},
        // What broke: numbers too long for their type ended the program with the
        // library's own error instead of a definition error.
        {"over-long code point", "object A: TX\n  S = 'a'#99999999999999999999\nend",
         "line 2: character code out of range"},
        {"code point past 32 bits", "object A: TX\n  S = #4294967361\nend", "line 2: character code out of range"},
        {"over-long integer", "object A: TX\n\n  I = 99999999999999999999\nend", "line 3: integer out of range"},
        {"over-long negative", "object A: TX\n  I = -9223372036854775809\nend", "line 2: integer out of range"},
    };
    for (const auto& row : rows) {
        CAPTURE(row.what);
        const std::string message = ReadErrorOf([&] { platform::ParseDefinition(row.text); });
        CAPTURE(message);
        CHECK(message.find(row.message) != std::string::npos);
    }
}

TEST_CASE("integersUpToTheirTypesLimitsAreRead") {
    auto root = platform::ParseDefinition("object A: TX\n  I = 9223372036854775807\n  J = -9223372036854775808\nend");
    REQUIRE(root.properties.size() == std::size_t(2));
    CHECK(root.properties[0].value.integer == 9223372036854775807LL);
    CHECK(root.properties[1].value.integer == -9223372036854775807LL - 1);
}

// Sizes and positions beyond what a window holds would overflow the sums made
// of them; a value outside its property's range is a definition error that
// names the property and its line. (The form's own client size is read by the
// form, which needs a window: tests/platform/qt/form_definition_test.cpp.)
TEST_CASE("valuesOutsideTheirPropertysRangeAreErrors") {
    const struct {
        std::string_view what;
        const char* property;
        const char* message;
    } rows[] = {
        {"left", "Left = 40000", "Error reading F.Left (line 3): Invalid value 40000"},
        {"width", "Width = 32768", "(line 3): Invalid value 32768 for property Width: out of range"},
        {"negative height", "Height = -1", "Error reading F.Height (line 3): Invalid value -1"},
        {"beyond int", "Top = 2147483648", "(line 3): Invalid value 2147483648 for property Top"},
        {"font height", "Font.Height = -2147483648", "(line 3): Invalid value -2147483648 for property Font.Height"},
        {"font size", "Font.Size = 100000", "(line 3): Invalid value 100000 for property Font.Size"},
    };
    for (const auto& row : rows) {
        CAPTURE(row.what);
        TFakeWindow window(nullptr);
        const std::string text = std::string("object F: TFakeWindow\n  Hint = 'x'\n  ") + row.property + "\nend";
        const std::string message = ReadErrorOf([&] {
            platform::ReadComponent(window, "TFakeWindow", platform::ParseDefinition(text), platform::PublishedTable(),
                                    FakeClasses());
        });
        CAPTURE(message);
        CHECK(message.find(row.message) != std::string::npos);
    }
}

TEST_CASE("valuesAtTheEdgesOfTheirRangesAreRead") {
    TFakeWindow window(nullptr);
    platform::ReadComponent(window, "TFakeWindow",
                            platform::ParseDefinition("object F: TFakeWindow\n  Left = -32768\n  Top = 32767\n"
                                                      "  Width = 32767\n  Height = 0\nend"),
                            platform::PublishedTable(), FakeClasses());
    CHECK(window.Left() == -32768);
    CHECK(window.Top() == 32767);
    CHECK(window.Width() == 32767);
    CHECK(window.Height() == 0);
}

TEST_CASE("buildsTreeResolvesForwardLinksAndBindsHandlers") {
    TFakeRoot root(nullptr);
    Read(root, kGood);
    CHECK(root.Name() == "Root");
    CHECK(root.size == 3);
    REQUIRE(root.First);
    REQUIRE(root.Second);
    CHECK(root.First->link == static_cast<TComponent*>(root.Second));
    CHECK(root.First->linkSeenAtLoad);  // links exist before any component is told it is loaded
    CHECK(root.First->label == "it's \xC2\xA9 here");
    CHECK(root.First->parent == static_cast<TComponent*>(&root));
    auto* inner = dynamic_cast<TFake*>(root.FindComponent("Inner"));
    REQUIRE(inner);
    CHECK(inner->parent == static_cast<TComponent*>(root.First));
    CHECK(inner->Owner() == static_cast<TComponent*>(&root));  // the root owns every component
    CHECK(inner->size == -11);
    CHECK(inner->loaded);
    CHECK(root.loaded);
    root.First->onPoke(nullptr);
    CHECK(root.pokes == 1);
}

TEST_CASE("anythingUnknownIsAnError") {
    const std::string tail = "  object Second: TFake\n  end\nend";
    const struct {
        std::string_view what;
        std::string text;
        const char* message;
    } rows[] = {
        {"unknown class", "object Root: TFakeRoot\n  object First: TNope\n  end\n" + tail,
         "line 2: Class TNope not found"},
        {"unknown property", "object Root: TFakeRoot\n  object First: TFake\n    Colour = 1\n  end\n" + tail,
         "Error reading First.Colour (line 3): Property Colour does not exist"},
        {"value of the wrong kind", "object Root: TFakeRoot\n  object First: TFake\n    Size = 'big'\n  end\n" + tail,
         "Invalid value 'big' for property Size: expected an integer"},
        {"unknown handler", "object Root: TFakeRoot\n  object First: TFake\n    OnPoke = Prod\n  end\n" + tail,
         "no handler is named Prod"},
        {"handler of the wrong kind", "object Root: TFakeRoot\n  object First: TFake\n    OnPoke = Apply\n  end\n" + tail,
         "the handler does not take a notify event"},
        {"link to nothing", "object Root: TFakeRoot\n  object First: TFake\n    Link = Third\n  end\n" + tail,
         "no component is named Third"},
        {"missing published component", "object Root: TFakeRoot\n  object First: TFake\n  end\nend",
         "the definition has no component Second"},
        {"duplicate name", "object Root: TFakeRoot\n  object First: TFake\n  end\n  object First: TFake\n  end\n" + tail,
         "line 4: a component named First already exists"},
        {"wrong root class", "object Root: TOther\nend", "expected TFakeRoot"},
    };
    for (const auto& row : rows) {
        CAPTURE(row.what);
        TFakeRoot root(nullptr);
        const std::string message = ReadErrorOf([&] { Read(root, row.text.c_str()); });
        CAPTURE(message);
        CHECK(message.find(row.message) != std::string::npos);
    }
}
