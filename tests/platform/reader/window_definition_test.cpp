#include <QTest>

#include "platform/interface/exceptions.h"
#include "platform/reader/form_reader.h"
#include "platform/interface/forms.h"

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

const platform::ComponentRegistry& FakeClasses() {
    static const platform::ComponentRegistry classes = [] {
        platform::ComponentRegistry registry;
        registry.Register<TFake>("TFake");
        return registry;
    }();
    return classes;
}

void Read(TFakeRoot& root, const char* text) {
    platform::ReadComponent(root, "TFakeRoot", platform::ParseDefinition(text), root.Published(), FakeClasses());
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

class WindowDefinitionTest : public QObject {
    Q_OBJECT
private slots:
    void parsesEveryKindOfValue() {
        auto root = platform::ParseDefinition(
            "object A: TX\n  I = -42\n  S = 'a''b'#65#10'c'\n  D = x\n  E = []\n  F.G = [fsBold, fsItalic]\nend");
        QCOMPARE(root.name, std::string("A"));
        QCOMPARE(root.className, std::string("TX"));
        QCOMPARE(root.properties.size(), std::size_t(5));
        QCOMPARE(root.properties[0].value.integer, -42LL);
        QCOMPARE(root.properties[1].value.text, std::string("a'bA\nc"));
        QCOMPARE(root.properties[2].name, std::string("D"));
        QCOMPARE(root.properties[2].value.text, std::string("x"));
        QVERIFY(root.properties[3].value.kind == DefinitionValue::Kind::Set);
        QVERIFY(root.properties[3].value.items.empty());
        QCOMPARE(root.properties[4].name, std::string("F.G"));
        QCOMPARE(root.properties[4].value.items, (std::vector<std::string>{"fsBold", "fsItalic"}));
        QCOMPARE(root.properties[4].line, 6);
    }

    void syntaxErrorsNameTheirLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("no end") << "object A: TX\n  I = 1\n" << "line 3: missing 'end' of object A";
        QTest::newRow("no colon") << "object A TX\nend" << "line 1: expected ':'";
        QTest::newRow("open string") << "object A: TX\n  S = 'abc\nend" << "line 2: unterminated string";
        QTest::newRow("no value") << "object A: TX\n  S =\nend" << "line 3: expected a value";
        QTest::newRow("bad char") << "object A: TX\n  S = @\nend" << "line 2: unexpected character '@'";
        QTest::newRow("two roots") << "object A: TX\nend\nobject B: TX\nend" << "line 3: text after the end";
        QTest::newRow("bad code point") << "object A: TX\n  S = #55296\nend" << "line 2: character code out of range";
        // What broke: numbers too long for their type ended the program with the
        // library's own error instead of a definition error.
        QTest::newRow("over-long code point") << "object A: TX\n  S = 'a'#99999999999999999999\nend"
                                              << "line 2: character code out of range";
        QTest::newRow("code point past 32 bits") << "object A: TX\n  S = #4294967361\nend"
                                                 << "line 2: character code out of range";
        QTest::newRow("over-long integer") << "object A: TX\n\n  I = 99999999999999999999\nend"
                                           << "line 3: integer out of range";
        QTest::newRow("over-long negative") << "object A: TX\n  I = -9223372036854775809\nend"
                                            << "line 2: integer out of range";
    }
    void syntaxErrorsNameTheirLine() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            platform::ParseDefinition(text.toStdString());
            QFAIL("no error");
        } catch (const EReadError& error) {
            QVERIFY2(QString::fromStdString(error.Message()).contains(message), error.what());
        }
    }

    void integersUpToTheirTypesLimitsAreRead() {
        auto root = platform::ParseDefinition("object A: TX\n  I = 9223372036854775807\n  J = -9223372036854775808\nend");
        QCOMPARE(root.properties[0].value.integer, 9223372036854775807LL);
        QCOMPARE(root.properties[1].value.integer, -9223372036854775807LL - 1);
    }

    // Sizes and positions beyond what a window holds would overflow the sums made
    // of them; a value outside its property's range is a definition error that
    // names the property and its line.
    void valuesOutsideTheirPropertysRangeAreErrors_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("message");
        QTest::newRow("client width") << "ClientWidth = 2147483647" << "Error reading F.ClientWidth (line 3): Invalid value 2147483647";
        QTest::newRow("negative height") << "ClientHeight = -1" << "Error reading F.ClientHeight (line 3): Invalid value -1";
        QTest::newRow("left") << "Left = 40000" << "Error reading F.Left (line 3): Invalid value 40000";
        QTest::newRow("width") << "Width = 32768" << "(line 3): Invalid value 32768 for property Width: out of range";
        QTest::newRow("beyond int") << "Top = 2147483648" << "(line 3): Invalid value 2147483648 for property Top";
        QTest::newRow("font height") << "Font.Height = -2147483648" << "(line 3): Invalid value -2147483648 for property Font.Height";
        QTest::newRow("font size") << "Font.Size = 100000" << "(line 3): Invalid value 100000 for property Font.Size";
    }
    void valuesOutsideTheirPropertysRangeAreErrors() {
        QFETCH(QString, property);
        QFETCH(QString, message);
        TForm form(nullptr);
        const std::string text = "object F: TForm\n  Caption = 'x'\n  " + property.toStdString() + "\nend";
        try {
            platform::ReadComponent(form, "TForm", platform::ParseDefinition(text), platform::PublishedTable(),
                                    platform::StandardClasses());
            QFAIL("no error");
        } catch (const EReadError& error) {
            QVERIFY2(QString::fromStdString(error.Message()).contains(message), error.what());
        }
    }
    void valuesAtTheEdgesOfTheirRangesAreRead() {
        TForm form(nullptr);
        platform::ReadComponent(form,
                                "TForm",
                                platform::ParseDefinition("object F: TForm\n  Left = -32768\n  Top = 32767\n"
                                                          "  ClientWidth = 32767\n  ClientHeight = 0\nend"),
                                platform::PublishedTable(), platform::StandardClasses());
        QCOMPARE(form.ClientWidth(), 32767);
    }

    void buildsTreeResolvesForwardLinksAndBindsHandlers() {
        TFakeRoot root(nullptr);
        Read(root, kGood);
        QCOMPARE(root.Name(), std::string("Root"));
        QCOMPARE(root.size, 3);
        QVERIFY(root.First && root.Second);
        QCOMPARE(root.First->link, static_cast<TComponent*>(root.Second));
        QVERIFY(root.First->linkSeenAtLoad);  // links exist before any component is told it is loaded
        QCOMPARE(root.First->label, std::string("it's \xC2\xA9 here"));
        QCOMPARE(root.First->parent, static_cast<TComponent*>(&root));
        auto* inner = dynamic_cast<TFake*>(root.FindComponent("Inner"));
        QVERIFY(inner);
        QCOMPARE(inner->parent, static_cast<TComponent*>(root.First));
        QCOMPARE(inner->Owner(), static_cast<TComponent*>(&root));  // the root owns every component
        QCOMPARE(inner->size, -11);
        QVERIFY(inner->loaded && root.loaded);
        root.First->onPoke(nullptr);
        QCOMPARE(root.pokes, 1);
    }

    void anythingUnknownIsAnError_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString tail = "  object Second: TFake\n  end\nend";
        QTest::newRow("unknown class") << "object Root: TFakeRoot\n  object First: TNope\n  end\n" + tail
                                       << "line 2: Class TNope not found";
        QTest::newRow("unknown property") << "object Root: TFakeRoot\n  object First: TFake\n    Colour = 1\n  end\n" + tail
                                          << "Error reading First.Colour (line 3): Property Colour does not exist";
        QTest::newRow("value of the wrong kind") << "object Root: TFakeRoot\n  object First: TFake\n    Size = 'big'\n  end\n" + tail
                                                 << "Invalid value 'big' for property Size: expected an integer";
        QTest::newRow("unknown handler") << "object Root: TFakeRoot\n  object First: TFake\n    OnPoke = Prod\n  end\n" + tail
                                         << "no handler is named Prod";
        QTest::newRow("handler of the wrong kind") << "object Root: TFakeRoot\n  object First: TFake\n    OnPoke = Apply\n  end\n" + tail
                                                   << "the handler does not take a notify event";
        QTest::newRow("link to nothing") << "object Root: TFakeRoot\n  object First: TFake\n    Link = Third\n  end\n" + tail
                                         << "no component is named Third";
        QTest::newRow("missing published component") << QString("object Root: TFakeRoot\n  object First: TFake\n  end\nend")
                                                     << "the definition has no component Second";
        QTest::newRow("duplicate name") << "object Root: TFakeRoot\n  object First: TFake\n  end\n  object First: TFake\n  end\n" + tail
                                        << "line 4: a component named First already exists";
        QTest::newRow("wrong root class") << QString("object Root: TOther\nend") << "expected TFakeRoot";
    }
    void anythingUnknownIsAnError() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        TFakeRoot root(nullptr);
        try {
            Read(root, text.toUtf8().constData());
            QFAIL("no error");
        } catch (const EReadError& error) {
            QVERIFY2(QString::fromStdString(error.Message()).contains(message), error.what());
        }
    }
};

QTEST_MAIN(WindowDefinitionTest)
#include "window_definition_test.moc"
