#include "doctest.h"

#include <string>
#include <vector>

#include "platform/interface/exceptions.h"
#include "platform/text/page_filling.h"

namespace {

// A page of `width` characters, each one unit wide, that records what is drawn where.
class RecordingSurface : public platform::PageSurface {
public:
    explicit RecordingSurface(std::size_t width) : width_(width) {}

    struct Drawn {
        int page;
        double top;
        std::u16string text;
        bool operator==(const Drawn&) const = default;
    };

    std::size_t Fitting(std::u16string_view rest) override { return std::min(rest.size(), width_); }
    void Draw(std::u16string_view line, double top) override { drawn.push_back({pages, top, std::u16string(line)}); }
    void NextPage() override { ++pages; }

    std::vector<Drawn> drawn;
    int pages = 1;

private:
    std::size_t width_;
};

std::vector<RecordingSurface::Drawn> Fill(const std::vector<std::u16string>& paragraphs, int& pages,
                                          double pageHeight = 3, double lineHeight = 1) {
    RecordingSurface surface(5);
    platform::PageFiller filler(surface, pageHeight, lineHeight);
    for (const std::u16string& paragraph : paragraphs) filler.Paragraph(paragraph);
    CHECK(filler.Page() == surface.pages);
    pages = surface.pages;
    return surface.drawn;
}

}  // namespace

// Three lines of one unit fit a page of three units; a fourth begins the next.
TEST_CASE("linesGoOnThePageWhereTheyFit") {
    using D = RecordingSurface::Drawn;
    struct Row {
        const char* what;
        std::vector<std::u16string> paragraphs;
        int pages;
        std::vector<D> drawn;
    };
    const Row rows[] = {
        {"no text: the first page alone", {}, 1, {}},
        {"one empty line", {u""}, 1, {}},
        {"a full page", {u"a", u"b", u"c"}, 1, {{1, 0, u"a"}, {1, 1, u"b"}, {1, 2, u"c"}}},
        {"one line more than a page", {u"a", u"b", u"c", u"d"}, 2,
         {{1, 0, u"a"}, {1, 1, u"b"}, {1, 2, u"c"}, {2, 0, u"d"}}},
        {"empty lines after a full page begin no page", {u"a", u"b", u"c", u"", u"", u""}, 1,
         {{1, 0, u"a"}, {1, 1, u"b"}, {1, 2, u"c"}}},
        {"a page of empty lines inside the text stays", {u"a", u"", u"", u"", u"", u"", u"b"}, 3,
         {{1, 0, u"a"}, {3, 0, u"b"}}},
        {"empty lines keep their place on a page", {u"", u"a"}, 1, {{1, 1, u"a"}}},
        {"a wrapped line goes on over the page's end", {u"x", u"one two three four"}, 2,
         {{1, 0, u"x"}, {1, 1, u"one"}, {1, 2, u"two"}, {2, 0, u"three"}, {2, 1, u"four"}}},
        {"a word wider than the page is cut", {u"abcdefghijk"}, 1, {{1, 0, u"abcde"}, {1, 1, u"fghij"}, {1, 2, u"k"}}},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        int pages = 0;
        CHECK(Fill(row.paragraphs, pages) == row.drawn);
        CHECK(pages == row.pages);
    }
}

// Lines of fractional height: as many as fit whole, the sum never rounded.
TEST_CASE("linesOfFractionalHeightFillThePageWhole") {
    int pages = 0;
    const auto drawn = Fill({u"a", u"b", u"c", u"d"}, pages, 1.0, 0.3);
    REQUIRE(drawn.size() == 4);
    CHECK(drawn[2].page == 1);
    CHECK(drawn[3].page == 2);
    CHECK(drawn[3].top == 0);
}

// A page smaller than a line still takes one line, so the text always ends.
TEST_CASE("aLineTallerThanThePageStillPrints") {
    int pages = 0;
    const auto drawn = Fill({u"a", u"b"}, pages, 0.5, 1);
    REQUIRE(drawn.size() == 2);
    CHECK(drawn[0].page == 1);
    CHECK(drawn[1].page == 2);
}

TEST_CASE("aPrintStartedWhilePrintingIsRefused") {
    CHECK_FALSE(platform::PrintingInProgress());
    {
        platform::PrintingScope outer;
        CHECK(platform::PrintingInProgress());
        std::string refusal;
        try {
            platform::PrintingScope inner;
        } catch (const EPrinter& error) {
            refusal = error.Message();
        }
        CHECK(refusal == platform::kPrintingInProgressText);
        // The refused print leaves the running one marked.
        CHECK(platform::PrintingInProgress());
    }
    CHECK_FALSE(platform::PrintingInProgress());
    // A print that fails ends its mark too.
    try {
        platform::PrintingScope failing;
        throw EPrinter(platform::kPrinterNotValidText);
    } catch (const EPrinter&) {
    }
    CHECK_FALSE(platform::PrintingInProgress());
}
