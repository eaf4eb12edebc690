#include <QTest>

#include "platform/exceptions.h"
#include "platform/form_reader.h"
#include "platform/forms.h"

using platform::DefinitionValue;

namespace {

// A component with one property of each kind the reader hands out.
class TFake : public TComponent {
public:
    using TComponent::TComponent;
    int size = 0;
    std::string label;
    // Set from a property value, unlike parent, which comes from the nesting of the object blocks.
    TComponent* link = nullptr;
    TComponent* parent = nullptr;
    TNotifyEvent onPoke;
    bool loaded = false;
    // A snapshot taken inside Loaded. Looking at link after the read would not show whether it was
    // set before or after that call.
    bool linkSeenAtLoad = false;

    void SetParentComponent(TComponent* p) override { parent = p; }
    // Each known name goes to the helper for its kind of value, which also refuses a value of
    // another kind, such as Size = 'big'. Other names go on to the base class; the "unknown
    // property" row relies on Colour ending as an error there.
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
    // Starts null and is filled in by the reader through the table from Published, matched by
    // component name.
    TFake* First = nullptr;
    TFake* Second = nullptr;
    int pokes = 0;
    void Poke(TObject*) { ++pokes; }
    // Has a different signature from Poke, so that naming it for OnPoke exercises the check on
    // handler types.
    void Apply(TObject*, std::intptr_t) {}

    // The table is built while First and Second are still null, yet the tests find them set after
    // the read, so the entries must refer to the members themselves and not to copies of their
    // values.
    platform::PublishedTable Published() {
        platform::PublishedTable table;
        table.Field("First", First);
        table.Field("Second", Second);
        // The lambda captures this and is called through onPoke after the read has finished, so
        // the root has to outlive any use of the handler.
        table.Method("Poke", TNotifyEvent([this](TObject* s) { Poke(s); }));
        table.Method("Apply", TFDApplyEvent([this](TObject* s, std::intptr_t w) { Apply(s, w); }));
        return table;
    }
};

// Built once, on the first call, and shared by the later reads. TFakeRoot is not registered
// because the caller constructs the root itself; TNope is absent, which the "unknown class" row
// needs.
const platform::ComponentRegistry& FakeClasses() {
    static const platform::ComponentRegistry classes = [] {
        platform::ComponentRegistry registry;
        registry.Register<TFake>("TFake");
        return registry;
    }();
    return classes;
}

// Parsing and reading happen in one call, so an EReadError from either stage reaches the caller.
// The class name passed here is the one the text must give for its root.
void Read(TFakeRoot& root, const char* text) {
    platform::ReadComponent(root, "TFakeRoot", platform::ParseDefinition(text), root.Published(), FakeClasses());
}

// Covers nesting two levels deep, a negative number, a comment, a quoted string with a character
// code in it, and a handler.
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
        // Adjacent pieces join into one value: 'a''b' gives a'b because a doubled quote stands for
        // one, #65 adds A, #10 adds a line feed, and 'c' ends it.
        QCOMPARE(root.properties[1].value.text, std::string("a'bA\nc"));
        QCOMPARE(root.properties[2].name, std::string("D"));
        QCOMPARE(root.properties[2].value.text, std::string("x"));
        QVERIFY(root.properties[3].value.kind == DefinitionValue::Kind::Set);
        QVERIFY(root.properties[3].value.items.empty());
        // A dotted name is kept whole as one property name; the parser does not split it into an
        // object and a member.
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
        QTest::newRow("over-long code point") << "object A: TX\n  S = 'x'#99999999999999999999'y'\nend"
                                              << "line 2: character code out of range";
        QTest::newRow("over-long number") << "object A: TX\n  I = 99999999999999999999\nend" << "line 2: integer too large";
        QTest::newRow("over-long negative number") << "object A: TX\n  I = -99999999999999999999\nend"
                                                   << "line 2: integer too large";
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

    void buildsTreeResolvesForwardLinksAndBindsHandlers() {
        TFakeRoot root(nullptr);
        Read(root, kGood);
        QCOMPARE(root.Name(), std::string("Root"));
        QCOMPARE(root.size, 3);
        QVERIFY(root.First && root.Second);
        QCOMPARE(root.First->link, static_cast<TComponent*>(root.Second));
        QVERIFY(root.First->linkSeenAtLoad);  // links exist before any component is told it is loaded
        // Code 169 is stored as UTF-8, which takes the two bytes C2 A9. The space after them also
        // ends the hex escape in this literal.
        QCOMPARE(root.First->label, std::string("it's \xC2\xA9 here"));
        QCOMPARE(root.First->parent, static_cast<TComponent*>(&root));
        // Inner sits inside First in the text but is looked up from the root, which works because
        // lookup follows ownership and not nesting.
        auto* inner = dynamic_cast<TFake*>(root.FindComponent("Inner"));
        QVERIFY(inner);
        QCOMPARE(inner->parent, static_cast<TComponent*>(root.First));
        QCOMPARE(inner->Owner(), static_cast<TComponent*>(&root));  // the root owns every component
        QCOMPARE(inner->size, -11);
        QVERIFY(inner->loaded && root.loaded);
        // Calling the stored event shows that it is bound to this root: its counter goes from 0 to
        // 1.
        root.First->onPoke(nullptr);
        QCOMPARE(root.pokes, 1);
    }

    // Positions and sizes beyond 16 bits are refused by the standard classes,
    // so that no arithmetic on them can overflow; the bounds themselves pass.
    void outOfRangeMeasuresAreDefinitionErrors_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("message");  // empty: read without error
        const QString clientWidth = "Error reading Root.ClientWidth (line 2): Invalid value ";
        QTest::newRow("largest int width") << "ClientWidth = 2147483647" << clientWidth + "2147483647 for property ClientWidth: out of range";
        QTest::newRow("width past 16 bits") << "ClientWidth = 32768" << clientWidth + "32768 for property ClientWidth: out of range";
        QTest::newRow("negative width") << "ClientWidth = -1" << clientWidth + "-1 for property ClientWidth: out of range";
        QTest::newRow("largest width") << "ClientWidth = 32767" << QString();
        QTest::newRow("height past 16 bits") << "ClientHeight = 99999" << "Root.ClientHeight (line 2): Invalid value 99999";
        QTest::newRow("control's left") << "object P: TPanel\n    Left = -32769\n  end" << "P.Left (line 3): Invalid value -32769";
        QTest::newRow("control's leftmost") << "object P: TPanel\n    Left = -32768\n  end" << QString();
        QTest::newRow("control's top") << "object P: TPanel\n    Top = 4294967296\n  end" << "P.Top (line 3): Invalid value 4294967296";
        QTest::newRow("control's width") << "object P: TPanel\n    Width = 2147483647\n  end" << "P.Width (line 3): Invalid value 2147483647";
        QTest::newRow("control's height") << "object P: TPanel\n    Height = -5\n  end" << "P.Height (line 3): Invalid value -5";
        QTest::newRow("font size") << "Font.Size = 2147483647" << "Root.Font.Size (line 2): Invalid value 2147483647";
        QTest::newRow("font height") << "Font.Height = -2147483648" << "Root.Font.Height (line 2): Invalid value -2147483648";
        QTest::newRow("item height") << "object F: TFileListBox\n    ItemHeight = 65536\n  end" << "F.ItemHeight (line 3): Invalid value 65536";
    }
    void outOfRangeMeasuresAreDefinitionErrors() {
        QFETCH(QString, settings);
        QFETCH(QString, message);
        if (!Application) new TApplication();
        const std::string text = "object Root: TForm\n  " + settings.toStdString() + "\nend\n";
        TForm root(Application);
        try {
            platform::ReadComponent(root, "TForm", platform::ParseDefinition(text), platform::PublishedTable(),
                                    platform::StandardClasses());
            QVERIFY2(message.isEmpty(), "no error");
        } catch (const EReadError& error) {
            QVERIFY2(!message.isEmpty() && QString::fromStdString(error.Message()).contains(message), error.what());
        }
    }

    void anythingUnknownIsAnError_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Supplies Second and closes the root, so that a row's own mistake is the one reported and
        // not a missing published component.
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
        // Leaves out the shared tail on purpose: First is present, Second is not, and the
        // published table asks for both.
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
            // The temporary byte array lives until the end of this statement, so the pointer stays
            // valid for the whole read.
            Read(root, text.toUtf8().constData());
            QFAIL("no error");
        } catch (const EReadError& error) {
            QVERIFY2(QString::fromStdString(error.Message()).contains(message), error.what());
        }
    }
};

QTEST_APPLESS_MAIN(WindowDefinitionTest)
#include "window_definition_test.moc"
