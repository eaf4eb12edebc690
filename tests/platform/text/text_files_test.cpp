// Line breaks and encodings of plain text files: what a file's bytes become as
// text, and that the text gives back the same bytes.
#include "platform/text/text_files.h"

#include <QtTest>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <string>

using namespace std::string_view_literals;
using platform::TextEncoding;

Q_DECLARE_METATYPE(TextEncoding)

namespace {

QByteArray Bytes(std::string_view bytes) { return QByteArray(bytes.data(), qsizetype(bytes.size())); }
std::string_view View(const QByteArray& bytes) { return {bytes.constData(), std::size_t(bytes.size())}; }

// Line breaks made CR LF the plain way, one byte at a time, to check the fast one by.
std::string CrLfOneByteAtATime(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            out += "\r\n";
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            out += bytes[i];
        }
    }
    return out;
}

// The text that a TextDecoder makes of the bytes read in blocks of the given
// size, or nullopt when it finds them not UTF-8.
std::optional<std::string> DecodedInBlocks(std::string_view bytes, std::size_t blockSize) {
    platform::TextDecoder decoder(bytes.size() / 2, blockSize);  // the expected size is only a hint
    for (std::size_t at = 0;; at += blockSize) {
        const std::size_t count = std::min(blockSize, bytes.size() - std::min(at, bytes.size()));
        std::memcpy(decoder.Room(), bytes.data() + at, count);
        decoder.Took(count);
        if (!decoder.Utf8()) return std::nullopt;
        if (count == 0) break;
    }
    std::string text = decoder.Finish();
    if (!decoder.Utf8()) return std::nullopt;
    // The breaks it found on the way are every CR LF pair of the text.
    std::vector<std::uint32_t> pairs;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        pairs.push_back(std::uint32_t(at));
    const std::optional<std::vector<std::uint32_t>> breaks = decoder.TakeBreaks();
    if (!breaks || *breaks != pairs) return "breaks found on the way differ from the text's";
    return text;
}

// UTF-8, or ASCII alone, which a TextDecoder reads as UTF-8 too.
bool IsUtf8(TextEncoding encoding) { return encoding == TextEncoding::Utf8 || encoding == TextEncoding::Undecided; }

}  // namespace

class TextFilesTest : public QObject {
    Q_OBJECT

private slots:
    void NormalizeLineBreaksMakesEveryBreakCrLf_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty") << Bytes("") << Bytes("");
        QTest::newRow("no break") << Bytes("abc") << Bytes("abc");
        QTest::newRow("CR LF kept") << Bytes("a\r\nb\r\n") << Bytes("a\r\nb\r\n");
        QTest::newRow("lone LF") << Bytes("a\nb\n") << Bytes("a\r\nb\r\n");
        QTest::newRow("lone CR") << Bytes("a\rb") << Bytes("a\r\nb");
        QTest::newRow("lone CR at end") << Bytes("a\r") << Bytes("a\r\n");
        QTest::newRow("only CR") << Bytes("\r") << Bytes("\r\n");
        QTest::newRow("only LF") << Bytes("\n") << Bytes("\r\n");
        QTest::newRow("CR CR LF") << Bytes("a\r\r\nb") << Bytes("a\r\n\r\nb");
        QTest::newRow("LF CR is two breaks") << Bytes("a\n\rb") << Bytes("a\r\n\r\nb");
        QTest::newRow("blank LF lines") << Bytes("\n\n\n") << Bytes("\r\n\r\n\r\n");
        QTest::newRow("mixed") << Bytes("a\rb\nc\r\nd\r") << Bytes("a\r\nb\r\nc\r\nd\r\n");
        QTest::newRow("NUL bytes stay") << Bytes("a\0\nb\0"sv) << Bytes("a\0\r\nb\0"sv);
        QTest::newRow("high bytes untouched") << Bytes("\xE9\n\xFF\r") << Bytes("\xE9\r\n\xFF\r\n");
        QTest::newRow("only lone LFs: twice the size")
            << QByteArray(1000, '\n') << QByteArray("\r\n").repeated(1000);
    }
    void NormalizeLineBreaksMakesEveryBreakCrLf() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        QCOMPARE(Bytes(platform::NormalizeLineBreaks(View(bytes))), expected);
    }

    void IsValidUtf8AcceptsOnlyWellFormedSequences_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << Bytes("") << true;
        QTest::newRow("ASCII with NUL") << Bytes("ab\0c"sv) << true;
        QTest::newRow("two bytes") << Bytes("caf\xC3\xA9") << true;
        QTest::newRow("three bytes") << Bytes("\xE2\x82\xAC") << true;
        QTest::newRow("four bytes") << Bytes("\xF0\x9F\x98\x80") << true;
        QTest::newRow("U+10FFFF") << Bytes("\xF4\x8F\xBF\xBF") << true;
        QTest::newRow("U+D7FF before surrogates") << Bytes("\xED\x9F\xBF") << true;
        QTest::newRow("U+E000 after surrogates") << Bytes("\xEE\x80\x80") << true;
        QTest::newRow("byte order mark") << Bytes("\xEF\xBB\xBF" "a") << true;
        QTest::newRow("overlong two bytes C0") << Bytes("\xC0\xAF") << false;
        QTest::newRow("overlong two bytes C1") << Bytes("\xC1\xBF") << false;
        QTest::newRow("overlong three bytes") << Bytes("\xE0\x9F\xBF") << false;
        QTest::newRow("overlong four bytes") << Bytes("\xF0\x8F\xBF\xBF") << false;
        QTest::newRow("high surrogate") << Bytes("\xED\xA0\x80") << false;
        QTest::newRow("low surrogate") << Bytes("\xED\xBF\xBF") << false;
        QTest::newRow("past U+10FFFF") << Bytes("\xF4\x90\x80\x80") << false;
        QTest::newRow("lead F5") << Bytes("\xF5\x80\x80\x80") << false;
        QTest::newRow("byte FF") << Bytes("\xFF") << false;
        QTest::newRow("stray continuation") << Bytes("a\x80") << false;
        QTest::newRow("cut short at end") << Bytes("a\xE2\x82") << false;
        QTest::newRow("cut short by ASCII") << Bytes("\xE2\x82" "a") << false;
        QTest::newRow("Latin-1 byte after a long ASCII run")
            << Bytes("0123456789abcdefghij\xE9") << false;
        QTest::newRow("sequence after a long ASCII run")
            << Bytes("0123456789abcdefghij\xC3\xA9" "0123456789abcdef") << true;
    }
    void IsValidUtf8AcceptsOnlyWellFormedSequences() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(platform::IsValidUtf8(View(bytes)), valid);
    }

    void DecodeTextChoosesEncodingAndEncodeGivesBytesBack_data() {
        QTest::addColumn<QByteArray>("fileBytes");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::newRow("empty") << Bytes("") << Bytes("") << TextEncoding::Undecided;
        QTest::newRow("ASCII alone has no encoding of its own")
            << Bytes("plain\ntext\r\n") << Bytes("plain\r\ntext\r\n") << TextEncoding::Undecided;
        QTest::newRow("UTF-8 with LF")
            << Bytes("caf\xC3\xA9\nna\xC3\xAFve\n") << Bytes("caf\xC3\xA9\r\nna\xC3\xAFve\r\n")
            << TextEncoding::Utf8;
        QTest::newRow("UTF-8 with CR LF already")
            << Bytes("a\xC3\xA9\r\nb\r\n") << Bytes("a\xC3\xA9\r\nb\r\n") << TextEncoding::Utf8;
        QTest::newRow("byte order mark kept as text")
            << Bytes("\xEF\xBB\xBFhi\n") << Bytes("\xEF\xBB\xBFhi\r\n") << TextEncoding::Utf8;
        QTest::newRow("NUL bytes kept") << Bytes("a\0b\r"sv) << Bytes("a\0b\r\n"sv) << TextEncoding::Undecided;
        QTest::newRow("one character past ASCII makes it UTF-8")
            << Bytes("plain\n\xC3\xA9"sv) << Bytes("plain\r\n\xC3\xA9"sv) << TextEncoding::Utf8;
        // Not well-formed UTF-16 after its mark: read as any other file, so that
        // not a byte is lost.
        QTest::newRow("a UTF-16 mark before an odd byte")
            << Bytes("\xFF\xFEh"sv) << Bytes("\xC3\xBF\xC3\xBEh"sv) << TextEncoding::Windows1252;
        QTest::newRow("a UTF-16 mark before a lone surrogate")
            << Bytes("\xFF\xFE\x00\xDC"sv) << Bytes("\xC3\xBF\xC3\xBE\0\xC3\x9C"sv) << TextEncoding::Windows1252;
        QTest::newRow("Latin-1 letter")
            << Bytes("caf\xE9\n") << Bytes("caf\xC3\xA9\r\n") << TextEncoding::Windows1252;
        QTest::newRow("code page punctuation")
            << Bytes("\x93quoted\x94 \x80" "5 \x85")
            << Bytes("\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC" "5 \xE2\x80\xA6")
            << TextEncoding::Windows1252;
        QTest::newRow("the five unassigned bytes")
            << Bytes("\x81\x8D\x8F\x90\x9D")
            << Bytes("\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D") << TextEncoding::Windows1252;
        QTest::newRow("one bad byte makes the whole file Windows-1252")
            << Bytes("\xC3\xA9\xE9") << Bytes("\xC3\x83\xC2\xA9\xC3\xA9") << TextEncoding::Windows1252;
        QTest::newRow("overlong form")
            << Bytes("\xC0\xAF") << Bytes("\xC3\x80\xC2\xAF") << TextEncoding::Windows1252;
        QTest::newRow("surrogate")
            << Bytes("\xED\xA0\x80") << Bytes("\xC3\xAD\xC2\xA0\xE2\x82\xAC") << TextEncoding::Windows1252;
        QTest::newRow("Windows-1252 with NUL and lone CR at end")
            << Bytes("\xFF\0\r"sv) << Bytes("\xC3\xBF\0\r\n"sv) << TextEncoding::Windows1252;
        QTest::newRow("only three-byte characters: three times the size")
            << QByteArray(1000, '\x80') << QByteArray("\xE2\x82\xAC").repeated(1000)
            << TextEncoding::Windows1252;
    }
    void DecodeTextChoosesEncodingAndEncodeGivesBytesBack() {
        QFETCH(QByteArray, fileBytes);
        QFETCH(QByteArray, text);
        QFETCH(TextEncoding, encoding);
        const platform::DecodedText decoded = platform::DecodeText(View(fileBytes));
        QCOMPARE(Bytes(decoded.text), text);
        QCOMPARE(decoded.encoding, encoding);
        const std::optional<std::string> encoded = platform::EncodeText(decoded.text, decoded.encoding);
        QVERIFY(encoded);
        QCOMPARE(Bytes(*encoded), Bytes(platform::NormalizeLineBreaks(View(fileBytes))));

        // Handing over the file's buffer gives the same text.
        const platform::DecodedText fromBuffer = platform::DecodeText(std::string(View(fileBytes)));
        QCOMPARE(Bytes(fromBuffer.text), text);
        QCOMPARE(fromBuffer.encoding, encoding);

        // So does decoding the file in blocks as it is read, wherever the blocks end.
        for (std::size_t blockSize : {1, 2, 3, 5, 64, 4096}) {
            const std::optional<std::string> inBlocks = DecodedInBlocks(View(fileBytes), blockSize);
            QCOMPARE(inBlocks.has_value(), IsUtf8(encoding));
            if (inBlocks) QCOMPARE(Bytes(*inBlocks), text);
        }
    }

    void EncodeTextRefusesCharactersWithoutByte_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("A with macron") << Bytes("a\xC4\x80");
        QTest::newRow("C1 control the code page uses for a letter") << Bytes("\xC2\x80");
        QTest::newRow("C1 control U+009F") << Bytes("\xC2\x9F");
        QTest::newRow("CJK ideograph") << Bytes("\xE4\xB8\xAD");
        QTest::newRow("emoji") << Bytes("\xF0\x9F\x98\x80");
        QTest::newRow("text that is not UTF-8") << Bytes("\xE9");
    }
    void EncodeTextRefusesCharactersWithoutByte() {
        QFETCH(QByteArray, text);
        QVERIFY(!platform::EncodeText(View(text), TextEncoding::Windows1252).has_value());
    }

    // A document is saved in the encoding it was opened with, as long as that can
    // hold its text; a character it lacks makes that save UTF-8 rather than lost.
    void EncodeForSavingKeepsTheDocumentsEncodingWhereItHoldsTheText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("UTF-8 document") << Bytes("caf\xC3\xA9\r\n") << TextEncoding::Utf8 << Bytes("caf\xC3\xA9\r\n");
        QTest::newRow("Windows-1252 document") << Bytes("caf\xC3\xA9\r\n") << TextEncoding::Windows1252
                                               << Bytes("caf\xE9\r\n");
        QTest::newRow("euro sign and C1 byte kept") << Bytes("\xE2\x82\xAC\xC2\x81") << TextEncoding::Windows1252
                                                    << Bytes("\x80\x81");
        QTest::newRow("a character the code page lacks") << Bytes("caf\xC3\xA9 \xC5\x82") << TextEncoding::Windows1252
                                                         << Bytes("caf\xC3\xA9 \xC5\x82");
        QTest::newRow("empty") << QByteArray() << TextEncoding::Windows1252 << QByteArray();
    }
    void EncodeForSavingKeepsTheDocumentsEncodingWhereItHoldsTheText() {
        QFETCH(QByteArray, text);
        QFETCH(TextEncoding, encoding);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Bytes(platform::EncodeForSaving(text.toStdString(), encoding)), bytes);
    }

    // A file that starts with a UTF-16 byte order mark is UTF-16 of that order:
    // its text is the characters, without the mark, its breaks made CR LF, and
    // saving writes the mark and the text in UTF-16 again. A regression: the
    // file was taken for single-byte text, and saving wrote its line breaks
    // as bytes between the UTF-16 units.
    void Utf16WithItsMarkIsReadAndSavedAsUtf16_data() {
        QTest::addColumn<QByteArray>("fileBytes");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QByteArray>("savedBytes");
        QTest::newRow("little-endian, CR LF")
            << Bytes("\xFF\xFEh\0i\0\r\0\n\0"sv) << Bytes("hi\r\n") << TextEncoding::Utf16Le
            << Bytes("\xFF\xFEh\0i\0\r\0\n\0"sv);
        QTest::newRow("big-endian, CR LF")
            << Bytes("\xFE\xFF\0h\0i\0\r\0\n"sv) << Bytes("hi\r\n") << TextEncoding::Utf16Be
            << Bytes("\xFE\xFF\0h\0i\0\r\0\n"sv);
        QTest::newRow("lone LF and lone CR become CR LF")
            << Bytes("\xFF\xFE" "a\0\n\0b\0\r\0"sv) << Bytes("a\r\nb\r\n") << TextEncoding::Utf16Le
            << Bytes("\xFF\xFE" "a\0\r\0\n\0b\0\r\0\n\0"sv);
        QTest::newRow("accented letter, euro sign, NUL")
            << Bytes("\xFF\xFE\xE9\0\xAC\x20\0\0"sv) << Bytes("\xC3\xA9\xE2\x82\xAC\0"sv) << TextEncoding::Utf16Le
            << Bytes("\xFF\xFE\xE9\0\xAC\x20\0\0"sv);
        QTest::newRow("a character beyond the BMP, as a surrogate pair")
            << Bytes("\xFE\xFF\xD8\x3D\xDE\x00"sv) << Bytes("\xF0\x9F\x98\x80") << TextEncoding::Utf16Be
            << Bytes("\xFE\xFF\xD8\x3D\xDE\x00"sv);
        QTest::newRow("the mark alone") << Bytes("\xFF\xFE") << QByteArray() << TextEncoding::Utf16Le
                                        << Bytes("\xFF\xFE");
    }
    void Utf16WithItsMarkIsReadAndSavedAsUtf16() {
        QFETCH(QByteArray, fileBytes);
        QFETCH(QByteArray, text);
        QFETCH(TextEncoding, encoding);
        QFETCH(QByteArray, savedBytes);
        for (const platform::DecodedText& decoded :
             {platform::DecodeText(View(fileBytes)), platform::DecodeText(std::string(View(fileBytes)))}) {
            QCOMPARE(Bytes(decoded.text), text);
            QCOMPARE(decoded.encoding, encoding);
            QCOMPARE(Bytes(platform::EncodeForSaving(decoded.text, decoded.encoding)), savedBytes);
        }
        // A block decoder gives up at the mark, which is no UTF-8, and leaves
        // the file to be decoded whole.
        QVERIFY(!DecodedInBlocks(View(fileBytes), 4096));
    }

    // A text without an encoding of its own (a new one, or read from ASCII
    // alone) is saved in the system's: on these systems UTF-8, so "é" is
    // written as C3 A9 and the text is written as it is held.
    void UndecidedTextIsSavedInTheSystemsEncoding() {
        QCOMPARE(platform::SystemTextEncoding(), TextEncoding::Utf8);
        QVERIFY(platform::SavedAsUtf8(TextEncoding::Undecided));
        QVERIFY(!platform::SavedAsUtf8(TextEncoding::Windows1252));
        QVERIFY(!platform::SavedAsUtf8(TextEncoding::Utf16Le));
        QCOMPARE(Bytes(platform::EncodeForSaving("caf\xC3\xA9\r\n", TextEncoding::Undecided)),
                 Bytes("caf\xC3\xA9\r\n"));
    }

    // A file system may return fewer bytes than asked for: reads of a few bytes
    // each, into the room of a whole block, give the text that decoding the
    // whole file gives, with its breaks, wherever the reads end.
    void ShortReadsIntoABlocksRoomGiveTheWholeText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("reads");
        const QByteArray mixed = QByteArray("caf\xC3\xA9\nline\r\n\r\xE2\x82\xAC\xF0\x9F\x98\x80 end\r").repeated(40);
        QTest::newRow("one byte at a time") << mixed << QList<int>{1};
        QTest::newRow("uneven reads") << mixed << QList<int>{3, 1, 7, 2, 64};
        QTest::newRow("a stray byte far in") << mixed + "\xE9" + mixed << QList<int>{5, 11};
        QTest::newRow("ASCII alone") << QByteArray("plain\nline\r").repeated(100) << QList<int>{2, 9};
    }
    void ShortReadsIntoABlocksRoomGiveTheWholeText() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, reads);
        const platform::DecodedText whole = platform::DecodeText(View(bytes));
        platform::TextDecoder decoder(std::size_t(bytes.size()), 4 << 20);
        qsizetype at = 0;
        for (qsizetype read = 0;; ++read) {
            const qsizetype count = std::min<qsizetype>(reads[read % reads.size()], bytes.size() - at);
            std::memcpy(decoder.Room(), bytes.constData() + at, std::size_t(count));
            decoder.Took(std::size_t(count));
            at += count;
            if (!decoder.Utf8() || count == 0) break;
        }
        const std::string text = decoder.Finish();
        QCOMPARE(decoder.Utf8(), IsUtf8(whole.encoding));
        if (!decoder.Utf8()) return;
        QVERIFY(text == whole.text);
        QCOMPARE(decoder.Ascii(), whole.encoding == TextEncoding::Undecided);
        std::vector<std::uint32_t> pairs;
        for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2))
            pairs.push_back(std::uint32_t(p));
        QVERIFY(decoder.TakeBreaks() == pairs);
    }

    // Random buffers heavy in line breaks, NULs, UTF-8 sequences and stray high
    // bytes; about half hold no stray byte, so both encodings are exercised.
    void DecodeThenEncodeGivesBackNormalisedBytes() {
        std::mt19937 random(20240611);
        constexpr std::string_view kPieces[] = {
            "a", "Z", " ", "\r", "\n", "\r\n", "\0"sv, "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
            "\xEF\xBB\xBF",
        };
        int utf8Files = 0, windows1252Files = 0;
        for (int round = 0; round < 400; ++round) {
            const bool strayBytes = round % 2 == 1;
            std::string bytes;
            // Up to a few hundred bytes, so that line breaks and high bytes fall
            // on every position of the 64-byte blocks that the scan works in.
            const int pieces = std::uniform_int_distribution<int>(0, 200)(random);
            for (int i = 0; i < pieces; ++i) {
                if (strayBytes && random() % 6 == 0)
                    bytes += char(0x80 + random() % 0x80);
                else
                    bytes += kPieces[random() % std::size(kPieces)];
            }
            const platform::DecodedText decoded = platform::DecodeText(std::string_view(bytes));
            const QByteArray context = Bytes(bytes).toHex(' ');
            QVERIFY2(platform::NormalizeLineBreaks(bytes) == CrLfOneByteAtATime(bytes), context);
            QVERIFY2(platform::DecodeText(std::string(bytes)).text == decoded.text, context);
            const std::optional<std::string> inBlocks =
                DecodedInBlocks(bytes, std::uniform_int_distribution<std::size_t>(1, 300)(random));
            QVERIFY2(inBlocks.has_value() == IsUtf8(decoded.encoding), context);
            QVERIFY2(!inBlocks || *inBlocks == decoded.text, context);
            QVERIFY2(platform::IsValidUtf8(decoded.text), context);
            QVERIFY2(platform::NormalizeLineBreaks(decoded.text) == decoded.text, context);
            const std::optional<std::string> encoded = platform::EncodeText(decoded.text, decoded.encoding);
            QVERIFY2(encoded, context);
            QVERIFY2(*encoded == platform::NormalizeLineBreaks(bytes), context);
            ++(IsUtf8(decoded.encoding) ? utf8Files : windows1252Files);
        }
        QVERIFY(utf8Files > 150);
        QVERIFY(windows1252Files > 150);
    }
};

QTEST_GUILESS_MAIN(TextFilesTest)
#include "text_files_test.moc"
