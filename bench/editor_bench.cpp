// How fast the editor's text view is on a large document, with the stock
// QPlainTextEdit measured beside it in the same run on the same files: opening
// to the first paint (against the floor that any loader pays: reading the file,
// making its line breaks CR LF, checking that it is UTF-8 and indexing its
// lines), memory after opening, a keystroke with its repaint at the end and in
// the middle of the document and inside a line of 2 million characters with and
// without word wrap, a word-wrap switch, a page scroll, Ctrl+End, select-all
// and Copy, a Paste of 10 MB, and Clear with its undo.
//
// The document is file_bench's: mostly short lines, some of a few hundred
// characters, and three of 0.2, 1 and 2 million characters. Times are medians
// of several runs; keystrokes and page scrolls also give the 99th percentile.
// The stock widget is slow enough at this size that its figures take minutes;
// a case of it stops early once it has taken more than a few seconds.
//
//   editor_bench [MB] [--no-reference]    document size (default 100)
//
// Run it with QT_QPA_PLATFORM=offscreen (scripts/bench does) or on a desktop.
#include "bench_documents.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/qt/text_view_qt.h"
#include "platform/text/text_files.h"

namespace {

using bench::Breaks;
using bench::MakeText;

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), std::streamsize(bytes.size()));
}

long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}
double PeakMb() { return double(StatusKb("VmHWM:")) / 1024; }
double ResidentMb() { return double(StatusKb("VmRSS:")) / 1024; }
// Starts the peak over from the memory in use now (Linux 4.0 and later).
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Figures {
    double median = 0;
    double p99 = 0;
    int runs = 0;
};

Figures Of(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const std::size_t p99 = std::min(values.size() - 1, std::size_t(double(values.size()) * 0.99));
    return {values[values.size() / 2], values[p99], int(values.size())};
}

QElapsedTimer benchClock;

double Ms(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// The end of the last paint of a widget, in nanoseconds on benchClock.
struct PaintTimes {
    qint64 end = 0;
    bool painted = false;
};

template <typename Editor>
class Timed : public Editor {
public:
    PaintTimes times;

protected:
    void paintEvent(QPaintEvent* event) override {
        Editor::paintEvent(event);
        times.end = benchClock.nsecsElapsed();
        times.painted = true;
    }
};

enum class Repaint { IfChanged, Always };

// The step's time in milliseconds up to the end of the first paint after it.
// A step that may change nothing on screen asks for a repaint, so that there
// is a paint to wait for; a keystroke never needs to, and must not, since how
// much of the view it repaints is part of what is measured.
double ToPaint(QAbstractScrollArea& editor, PaintTimes& paint, const std::function<void()>& step,
               Repaint repaint = Repaint::Always) {
    QCoreApplication::processEvents();
    paint.painted = false;
    const qint64 start = benchClock.nsecsElapsed();
    step();
    if (repaint == Repaint::Always) editor.viewport()->update();
    while (!paint.painted) QCoreApplication::processEvents();
    return double(paint.end - start) / 1e6;
}

// Runs a measured step up to `runs` times, stopping once the total passes `budgetMs`.
std::vector<double> Repeat(int runs, double budgetMs, const std::function<double()>& measured) {
    std::vector<double> times;
    double total = 0;
    for (int i = 0; i < runs && (i == 0 || total < budgetMs); ++i) {
        times.push_back(measured());
        total += times.back();
    }
    return times;
}

void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// The floor: read the file, make its line breaks CR LF, check UTF-8, index the lines.
double FloorMs(const std::string& path) {
    QElapsedTimer timer;
    timer.start();
    platform::DecodedText decoded = platform::DecodeText(platform::ReadFileBytes(path));
    std::vector<std::uint32_t> breaks;
    const char* const begin = decoded.text.data();
    const char* const end = begin + decoded.text.size();
    for (const char* at = begin; at < end;) {
        const auto* lf = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
        if (!lf) break;
        breaks.push_back(std::uint32_t(lf - begin));
        at = lf + 1;
    }
    const double ms = Ms(timer);
    if (breaks.empty()) std::puts("(no lines)");
    return ms;
}

// The text as QPlainTextEdit takes it: line breaks as bare LF.
QString WidgetText(const std::string& text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) bytes += text[i];
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// The editor's size in the main window and its font.
void Dress(QAbstractScrollArea& editor) {
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    editor.setFont(font);
    editor.resize(524, 473);
    editor.show();
}

struct Row {
    std::string name;
    std::string ours;
    std::string reference;
    std::string target;
};
std::vector<Row> rows;

std::string Format(const char* format, double a, double b = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}
std::string MsText(const Figures& figures) { return figures.runs ? Format("%.2f ms", figures.median) : "-"; }
std::string PercentileText(const Figures& figures) {
    return figures.runs ? Format("%.2f / %.2f ms", figures.median, figures.p99) : "-";
}
void Add(std::string name, std::string ours, std::string reference, std::string target) {
    rows.push_back({std::move(name), std::move(ours), std::move(reference), std::move(target)});
    std::printf("  %-44s %-22s %-22s %s\n", rows.back().name.c_str(), rows.back().ours.c_str(),
                rows.back().reference.c_str(), rows.back().target.c_str());
    std::fflush(stdout);
}

// Where the keystroke cases type.
struct Places {
    std::size_t end = 0;
    std::size_t middle = 0;
    std::size_t longLine = 0;  // the middle of the 2-million-character line
};

Places FindPlaces(const std::string& text) {
    Places places;
    places.end = text.size();
    // The middle of an ordinary line in the middle of the text, clear of the
    // million-character line that begins at half the text.
    const std::size_t lineStart = text.find("\r\n", text.size() * 45 / 100) + 2;
    places.middle = lineStart + (text.find("\r\n", lineStart) - lineStart) / 2;
    while ((static_cast<unsigned char>(text[places.middle]) & 0xC0) == 0x80) --places.middle;
    std::size_t start = 0, best = 0, bestLength = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end - start > bestLength) {
            best = start;
            bestLength = end - start;
        }
        start = end + 2;
    }
    places.longLine = best + bestLength / 2;
    while (places.longLine > 0 && (static_cast<unsigned char>(text[places.longLine]) & 0xC0) == 0x80) --places.longLine;
    return places;
}

// One editor to measure: ours or the stock one, behind the same operations.
class Subject {
public:
    virtual ~Subject() = default;
    virtual QAbstractScrollArea& Widget() = 0;
    virtual PaintTimes& Paints() = 0;
    virtual void Open(const std::string& path) = 0;
    virtual void PlaceCaret(std::size_t offset) = 0;
    virtual void SetWrap(bool wrap) = 0;
    virtual void SelectAllAndCopy() = 0;
    virtual void Paste() = 0;
    virtual void Clear() = 0;
    virtual void Undo() = 0;
    virtual std::size_t Length() = 0;
    // Until idle work after opening is done.
    virtual void Settle() {}
};

class OurView : public Subject {
public:
    OurView() {
        view_.SetAlignment(platform::RowAlignment::Centre);
        Dress(view_);
    }
    QAbstractScrollArea& Widget() override { return view_; }
    PaintTimes& Paints() override { return view_.times; }
    void Open(const std::string& path) override {
        // As TRichEditStrings::LoadFromFile does.
        platform::DecodedText decoded = platform::DecodeText(platform::ReadFileBytes(path));
        view_.SetText(std::move(decoded.text));
    }
    void PlaceCaret(std::size_t offset) override { view_.SetSelection(offset, offset); }
    void SetWrap(bool wrap) override { view_.SetWordWrap(wrap); }
    void SelectAllAndCopy() override {
        view_.SelectAll();
        view_.Copy();
    }
    void Paste() override { view_.Paste(); }
    void Clear() override { view_.Clear(); }
    void Undo() override { view_.Undo(); }
    std::size_t Length() override { return view_.Store().Length(); }
    void Settle() override {
        while (!view_.WidthsMeasured()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }

private:
    Timed<qtplatform::TextView> view_;
};

class StockEditor : public Subject {
public:
    StockEditor() {
        QTextOption option = edit_.document()->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        edit_.document()->setDefaultTextOption(option);
        edit_.setLineWrapMode(QPlainTextEdit::NoWrap);
        Dress(edit_);
    }
    QAbstractScrollArea& Widget() override { return edit_; }
    PaintTimes& Paints() override { return edit_.times; }
    void Open(const std::string& path) override {
        platform::DecodedText decoded = platform::DecodeText(platform::ReadFileBytes(path));
        edit_.setPlainText(WidgetText(decoded.text));
        text_ = std::move(decoded.text);
    }
    void PlaceCaret(std::size_t offset) override {
        // Its positions count UTF-16 units with one for a line break.
        QTextCursor cursor(edit_.document());
        cursor.setPosition(int(WidgetText(text_.substr(0, offset)).size()));
        edit_.setTextCursor(cursor);
    }
    void SetWrap(bool wrap) override { edit_.setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }
    void SelectAllAndCopy() override {
        edit_.selectAll();
        edit_.copy();
    }
    void Paste() override { edit_.paste(); }
    void Clear() override { edit_.clear(); }
    void Undo() override { edit_.undo(); }
    std::size_t Length() override { return std::size_t(edit_.document()->characterCount()); }

private:
    Timed<QPlainTextEdit> edit_;
    std::string text_;
};

struct Memory {
    double idle = 0;      // resident before opening, Qt and the empty editor
    double peak = 0;      // the process's peak while opening and painting
    double resident = 0;  // resident once opened and painted
};

std::unique_ptr<Subject> Make(bool stock);

// Run in a process of its own, so that nothing of the benchmark's own counts:
// opens the file in a fresh editor and prints the figures.
int MeasureMemoryHere(bool stock, const std::string& path) {
    std::unique_ptr<Subject> subject = Make(stock);
    ToPaint(subject->Widget(), subject->Paints(), [] {});
    const double idle = ResidentMb();
    ResetPeak();
    ToPaint(subject->Widget(), subject->Paints(), [&] { subject->Open(path); });
    subject->Settle();
    std::printf("%.1f %.1f %.1f\n", idle, PeakMb(), ResidentMb());
    return 0;
}

Memory MeasureMemory(const char* program, bool stock, const std::string& path) {
    const std::string command =
        std::string(program) + " --memory " + (stock ? "stock " : "ours ") + path;
    Memory memory;
    if (FILE* child = popen(command.c_str(), "r")) {
        if (std::fscanf(child, "%lf %lf %lf", &memory.idle, &memory.peak, &memory.resident) != 3) memory = {};
        pclose(child);
    }
    return memory;
}

struct Results {
    Figures openLf, openCrLf;
    Memory memoryLf, memoryCrLf;
    Figures keys[2][3];  // [wrap][end, middle, long line]
    Figures wrapOn, wrapOff, page[2], ctrlEnd[2], copy, paste, clear, undo;
};

Results Measure(const std::function<std::unique_ptr<Subject>()>& make, const std::string& lfPath,
                const std::string& crLfPath, const Places& places, const QString& pasteText, bool slow) {
    Results results;
    const double budget = slow ? 20'000 : 1e12;
    auto openTimes = [&](const std::string& path) {
        return Of(Repeat(3, budget, [&] {
            std::unique_ptr<Subject> subject = make();
            QCoreApplication::processEvents();
            return ToPaint(subject->Widget(), subject->Paints(), [&] { subject->Open(path); });
        }));
    };
    results.openLf = openTimes(lfPath);
    results.openCrLf = openTimes(crLfPath);

    std::unique_ptr<Subject> subject = make();
    QAbstractScrollArea* widget = &subject->Widget();
    PaintTimes& paints = subject->Paints();
    auto timed = [&](const std::function<void()>& step, Repaint repaint = Repaint::Always) {
        return ToPaint(*widget, paints, step, repaint);
    };
    QCoreApplication::processEvents();
    timed([&] { subject->Open(crLfPath); });
    subject->Settle();

    const std::size_t where[3] = {places.end, places.middle, places.longLine};
    for (int wrap = 0; wrap < 2; ++wrap) {
        timed([&] { subject->SetWrap(wrap == 1); });
        for (int place = 0; place < 3; ++place) {
            timed([&] { subject->PlaceCaret(where[place]); });
            subject->Settle();
            for (int warm = 0; warm < 3; ++warm) timed([&] { SendKey(widget, Qt::Key_X, {}, "x"); }, Repaint::IfChanged);
            results.keys[wrap][place] = Of(Repeat(200, slow ? 10'000 : 1e12, [&] {
                return timed([&] { SendKey(widget, Qt::Key_X, {}, "x"); }, Repaint::IfChanged);
            }));
        }
    }
    timed([&] { subject->SetWrap(false); });
    timed([&] { SendKey(widget, Qt::Key_Home, Qt::ControlModifier); });
    subject->Settle();
    std::vector<double> on, off;
    for (int i = 0; i < 5 && (i == 0 || !slow); ++i) {
        on.push_back(timed([&] { subject->SetWrap(true); }));
        off.push_back(timed([&] { subject->SetWrap(false); }));
    }
    results.wrapOn = Of(on);
    results.wrapOff = Of(off);

    for (int wrap = 0; wrap < 2; ++wrap) {
        timed([&] { subject->SetWrap(wrap == 1); });
        timed([&] { SendKey(widget, Qt::Key_Home, Qt::ControlModifier); });
        results.page[wrap] = Of(Repeat(100, budget, [&] {
            return timed([&] { SendKey(widget, Qt::Key_PageDown); }, Repaint::IfChanged);
        }));
        results.ctrlEnd[wrap] = Of(Repeat(5, budget, [&] {
            timed([&] { SendKey(widget, Qt::Key_Home, Qt::ControlModifier); });
            return timed([&] { SendKey(widget, Qt::Key_End, Qt::ControlModifier); });
        }));
    }
    timed([&] { subject->SetWrap(false); });

    results.copy = Of(Repeat(3, budget, [&] {
        const double ms = timed([&] { subject->SelectAllAndCopy(); });
        timed([&] { subject->PlaceCaret(0); });
        return ms;
    }));

    results.paste = Of(Repeat(3, budget, [&] {
        QGuiApplication::clipboard()->setText(pasteText);
        timed([&] { subject->PlaceCaret(places.middle); });
        const double ms = timed([&] { subject->Paste(); }, Repaint::IfChanged);
        timed([&] { subject->Undo(); });
        return ms;
    }));

    std::vector<double> clears, undos;
    for (int i = 0; i < 3 && (i == 0 || !slow); ++i) {
        clears.push_back(timed([&] { subject->Clear(); }, Repaint::IfChanged));
        const double undo = timed([&] { subject->Undo(); }, Repaint::Always);
        // QPlainTextEdit's clear() cannot be undone: its figure stays empty.
        if (subject->Length() < 1000) break;
        undos.push_back(undo);
    }
    results.clear = Of(clears);
    results.undo = Of(undos);
    return results;
}

std::string Ratio(const Figures& ours, double floor) {
    return ours.runs ? Format("%.2f ms = %.2fx floor", ours.median, ours.median / floor) : "-";
}

std::unique_ptr<Subject> Make(bool stock) {
    if (stock) return std::make_unique<StockEditor>();
    return std::make_unique<OurView>();
}

std::string MemoryText(const Memory& memory) {
    if (memory.peak == 0) return "-";
    return Format("%.0f peak, %.0f after", memory.peak, memory.resident);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchClock.start();
    if (argc == 4 && std::strcmp(argv[1], "--memory") == 0)
        return MeasureMemoryHere(std::strcmp(argv[2], "stock") == 0, argv[3]);
    std::size_t megabytes = 100;
    bool reference = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-reference") == 0) reference = false;
        else megabytes = std::size_t(std::atol(argv[i]));
    }
    const std::size_t size = megabytes * 1'000'000;
    QTemporaryDir dir(QDir::tempPath() + "/editor-bench-XXXXXX");
    const std::string lfPath = dir.filePath("lf.txt").toStdString();
    const std::string crLfPath = dir.filePath("crlf.txt").toStdString();
    const std::string crLfText = MakeText(size, Breaks::CrLf);
    WriteFile(lfPath, MakeText(size, Breaks::Lf));
    WriteFile(crLfPath, crLfText);
    const Places places = FindPlaces(crLfText);
    const std::string pasteBytes = MakeText(10'000'000, Breaks::Lf).substr(0, 10'000'000);
    const QString pasteText = QString::fromUtf8(pasteBytes.data(), qsizetype(pasteBytes.size()));

    std::vector<double> floorsLf, floorsCrLf;
    for (int i = 0; i < 5; ++i) {
        floorsLf.push_back(FloorMs(lfPath));
        floorsCrLf.push_back(FloorMs(crLfPath));
    }
    const double floorLf = Of(floorsLf).median, floorCrLf = Of(floorsCrLf).median;
    std::printf("editor_bench: %zu MB document, floor (read + CR LF + UTF-8 check + line index) %.1f ms LF, %.1f ms CR LF\n",
                megabytes, floorLf, floorCrLf);
    std::printf("  %-44s %-22s %-22s %s\n", "", "text view", "QPlainTextEdit", "target");

    Results ours = Measure([] { return Make(false); }, lfPath, crLfPath, places, pasteText, false);
    ours.memoryLf = MeasureMemory(argv[0], false, lfPath);
    ours.memoryCrLf = MeasureMemory(argv[0], false, crLfPath);
    std::optional<Results> stock;
    if (reference) {
        stock = Measure([] { return Make(true); }, lfPath, crLfPath, places, pasteText, true);
        stock->memoryLf = MeasureMemory(argv[0], true, lfPath);
        stock->memoryCrLf = MeasureMemory(argv[0], true, crLfPath);
    }
    const Results none;
    const Results& them = stock ? *stock : none;

    std::puts("");
    Add("open LF to first paint", Ratio(ours.openLf, floorLf), Ratio(them.openLf, floorLf), "<= 1.5x floor");
    Add("open CR LF to first paint", Ratio(ours.openCrLf, floorCrLf), Ratio(them.openCrLf, floorCrLf), "<= 1.5x floor");
    const double fileMb = double(size) / (1 << 20);
    const std::string memoryTarget = Format("<= %.0f MB", 1.5 * fileMb + 60);
    Add("memory opening LF, MB (process)", MemoryText(ours.memoryLf), MemoryText(them.memoryLf), memoryTarget);
    Add("memory opening CR LF, MB (process)", MemoryText(ours.memoryCrLf), MemoryText(them.memoryCrLf), memoryTarget);
    Add("  of which Qt and the empty editor", Format("%.0f", ours.memoryCrLf.idle), Format("%.0f", them.memoryCrLf.idle), "");
    const char* placeNames[] = {"end", "middle", "inside 2M-char line"};
    for (int wrap = 0; wrap < 2; ++wrap)
        for (int place = 0; place < 3; ++place)
            Add(std::string("keystroke ") + placeNames[place] + (wrap ? ", wrap" : ", no wrap") + " (median/p99)",
                PercentileText(ours.keys[wrap][place]), PercentileText(them.keys[wrap][place]), "<= 2 / 8 ms");
    Add("word wrap on, to first paint", MsText(ours.wrapOn), MsText(them.wrapOn), "<= 50 ms");
    Add("word wrap off, to first paint", MsText(ours.wrapOff), MsText(them.wrapOff), "<= 50 ms");
    Add("page down (median/p99), no wrap", PercentileText(ours.page[0]), PercentileText(them.page[0]), "<= 4 ms");
    Add("page down (median/p99), wrap", PercentileText(ours.page[1]), PercentileText(them.page[1]), "<= 4 ms");
    Add("Ctrl+End, no wrap", MsText(ours.ctrlEnd[0]), MsText(them.ctrlEnd[0]), "<= 10 ms");
    Add("Ctrl+End, wrap", MsText(ours.ctrlEnd[1]), MsText(them.ctrlEnd[1]), "<= 10 ms");
    Add("select all + copy", MsText(ours.copy), MsText(them.copy), "<= 500 ms");
    Add("paste 10 MB", MsText(ours.paste), MsText(them.paste), "<= 300 ms");
    Add("Clear", MsText(ours.clear), MsText(them.clear), "<= 50 ms");
    Add("undo of Clear", MsText(ours.undo), MsText(them.undo), "<= 300 ms");
    return 0;
}
