// How opening a large file in the real main window compares with what any
// loader pays: up to the editor's first paint, beside the read of the file's
// first block (what the first screen is shown from); up to the moment the
// editor holds the whole text (the scan of the file's blocks done), beside
// reading the whole file a block at a time and counting its lines with memchr;
// up to the moment the process has no work
// left (the width scan and whatever else follows); and the process's peak
// memory while opening. LF and CR LF files of the same text. A document of
// more than 1000 MB is its first 1000 MB over and over, so that making it
// needs no more memory than those.
// With --outlier the same document is opened many times in a row and the worst
// time to idle is set beside the median, as one slow open in many is what a
// user remembers.
//
//   open_bench [MB] [--runs N]            document size (default 100), runs per figure (3)
//   open_bench --outlier [MB] [--runs N]  (default 10 MB, 30 opens)
//   open_bench --keys [MB]                (default 1000 MB) keys in an ASCII CR LF document
//   open_bench --write FILE MB [--lf]     only makes the ASCII CR LF (or LF) document, for
//                                         the Windows program's bench
//   open_bench --file FILE [--save SAVED] opens that file once, as the Windows program's
//                                         bench does: first paint, whole, idle, peak memory,
//                                         and Save of it beside a copy
//   --ascii                               letters beyond ASCII made question marks
//   --no-save                             no save of the CR LF document (for want of disk)
//
// With --keys rounds of a letter, Backspace and an arrow are typed, each key
// timed to the end of its repaint (median, 99th percentile and worst): at the
// start as soon as the first screen shows, while the rest of the file comes in
// (each key posted by another thread at a time of its own, so that the work the
// event loop does before it gets to the key counts); then, with the whole text in and the process idle, where a user goes: the
// start (Ctrl+Home), the middle (the scroll bar dragged to half way, then a
// click in the middle of the view) and the end (Ctrl+End). Then Copy of the whole text (up to
// 1100 MB) and another client's read of it, and a Paste of 10 MB in the
// middle. Under Xvfb the clipboard is the X server's and the other client is
// xclip; offscreen it is the process's own.
//
// The file list shows the folder that holds the documents, as when a user opens
// a file from it. Run it with QT_QPA_PLATFORM=offscreen or under Xvfb.
#include "bench_documents.h"
#include "bench_floors.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "app/form1.h"
#include "platform/qt/native_qt.h"
#include "platform/qt/text_view_qt.h"

namespace {

using bench::Breaks;
using bench::MakeText;
using bench::MsUntilIdle;
using bench::NowNs;

QWidget* ViewportOf(TForm1& form) {
    return static_cast<QAbstractScrollArea*>(qtplatform::WidgetOf(*form.RichEdit1))->viewport();
}

// Notes the end of each paint of the editor's view.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* view) : view_(view) { view_->installEventFilter(this); }
    ~PaintWatch() override {
        if (view_) view_->removeEventFilter(this);
    }
    void Reset() { painted_ = false; }
    // The end of the first paint after Reset, or 0 while there is none yet.
    long long PaintedAt() const { return painted_ ? paintedAt_ : 0; }
    // The time of the end of the first paint after Reset, on NowNs.
    long long WaitForPaint() {
        while (!painted_) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        return paintedAt_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::Paint && !painting_) {
            // The filter sees the event before the paint: it has the view paint
            // here, in the paint's own context, and notes when that returns.
            // Marking the end later (a zero timer) would count whatever other
            // work the event loop does first.
            painting_ = true;
            QCoreApplication::sendEvent(watched, event);
            painting_ = false;
            if (!painted_) {
                paintedAt_ = NowNs();
                painted_ = true;
            }
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> view_;
    bool painted_ = false;
    bool painting_ = false;
    long long paintedAt_ = 0;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), std::streamsize(bytes.size()));
}

// A document of size bytes: the bench's text of up to 1000 MB, repeated.
void WriteDocument(const std::string& path, std::size_t size, Breaks breaks, bool ascii) {
    std::string text = MakeText(std::min<std::size_t>(size, 1'000'000'000), breaks);
    // A text of ASCII alone reads the same in every encoding, so the editor
    // shows it before the whole file has told its encoding.
    if (ascii) std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }, '?');
    std::ofstream file(path, std::ios::binary);
    for (std::size_t written = 0; written < size;) {
        const std::size_t part = std::min(text.size(), size - written);
        file.write(text.data(), std::streamsize(part));
        written += part;
    }
}

// Reading the file's first block, the least any first screen costs.
double FirstBlockFloorMs(const std::string& path) {
    const long long start = NowNs();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string block(1 << 20, '\0');
    const ssize_t got = ::pread(fd, block.data(), block.size(), 0);
    ::close(fd);
    if (got < 0) std::printf("cannot read %s\n", path.c_str());
    return double(NowNs() - start) / 1e6;
}

// Reading the whole file a block at a time and counting its LFs with memchr:
// the least an index of its lines costs, in bounded memory.
double ReadAndCountFloorMs(const std::string& path, std::size_t& lines) {
    const long long start = NowNs();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string block(1 << 20, '\0');
    lines = 1;
    for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;)
        for (const char *at = block.data(), *end = at + got; (at = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at))));
             ++at)
            ++lines;
    ::close(fd);
    return double(NowNs() - start) / 1e6;
}

// Copying the file as a safe save writes it: to a new file, flushed to disk,
// renamed into place; what `cp` and a sync cost.
double CopyFloorMs(const std::string& from, const std::string& to) {
    const long long start = NowNs();
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const std::string temporary = to + ".new";
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::string block(4 << 20, '\0');
    for (ssize_t got; (got = ::read(in, block.data(), block.size())) > 0;)
        if (::write(out, block.data(), std::size_t(got)) != got) std::printf("cannot write %s\n", temporary.c_str());
    ::fsync(out);
    ::close(out);
    ::close(in);
    if (std::rename(temporary.c_str(), to.c_str()) != 0) std::printf("cannot rename %s\n", temporary.c_str());
    return double(NowNs() - start) / 1e6;
}

qtplatform::TextView& ViewOf(TForm1& form) { return *static_cast<qtplatform::TextView*>(qtplatform::WidgetOf(*form.RichEdit1)); }

std::size_t StoredLength(TForm1& form) { return ViewOf(form).Store().Length(); }

struct Window {
    std::unique_ptr<TApplication> application = std::make_unique<TApplication>();
    std::unique_ptr<TForm1> form;
    std::unique_ptr<PaintWatch> watch;

    Window() {
        form = std::make_unique<TForm1>(Application);
        Form1 = form.get();
        form->Show();
        watch = std::make_unique<PaintWatch>(ViewportOf(*form));
        QCoreApplication::processEvents();
        MsUntilIdle(NowNs());
    }
    ~Window() {
        watch.reset();
        form.reset();
    }

    // What Save does once the document has a name: the whole text written.
    double SaveAs(const std::string& path) {
        const long long start = NowNs();
        form->RichEdit1->Lines()->SaveToFile(path);
        return double(NowNs() - start) / 1e6;
    }

    struct Open {
        double paint = 0;  // ms to the end of the first paint
        double whole = 0;  // ms until the editor holds the whole text
        double widths = 0;  // ms until the view has measured every line's width
        double idle = 0;   // ms to the end of the last busy moment
        double cpu = 0;    // ms of CPU from the start to idle
    };
    Open OpenFile(const std::string& path, std::size_t textLength = 0) {
        Open open;
        const double cpu = bench::ProcessCpuMs();
        const long long start = NowNs();
        // What Open does once the dialog has named the file. The progress window
        // lets events run meanwhile, so a paint of the old text may come first.
        form->RichEdit1->Lines()->LoadFromFile(path);
        watch->Reset();
        open.paint = double(watch->WaitForPaint() - start) / 1e6;
        while (StoredLength(*form) < textLength)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        open.whole = double(NowNs() - start) / 1e6;
        while (!ViewOf(*form).WidthsMeasured())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        open.widths = double(NowNs() - start) / 1e6;
        open.idle = MsUntilIdle(start);
        open.cpu = bench::ProcessCpuMs() - cpu;
        return open;
    }
};

int MeasureMemory(const std::string& path) {
    Window window;
    const double before = double(StatusKb("VmRSS:")) / 1024;
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts over from here
    window.OpenFile(path);
    std::printf("%.1f %.1f\n", before, double(StatusKb("VmHWM:")) / 1024);
    return 0;
}

int Outliers(std::size_t megabytes, int runs) {
    QTemporaryDir dir(QDir::tempPath() + "/open-bench-XXXXXX");
    QDir::setCurrent(dir.path());
    const std::string path = dir.filePath("document.txt").toStdString();
    WriteFile(path, MakeText(megabytes * 1'000'000, Breaks::Lf));
    Window window;
    std::vector<double> idle;
    std::printf("open_bench: %zu MB LF document opened %d times; ms to first paint / to idle (CPU ms):\n", megabytes,
                runs);
    for (int run = 0; run < runs; ++run) {
        const Window::Open open = window.OpenFile(path);
        idle.push_back(open.idle);
        std::printf("  %2d: %7.1f / %7.1f (%7.1f)\n", run + 1, open.paint, open.idle, open.cpu);
        std::fflush(stdout);
    }
    const double median = Median(idle), worst = *std::max_element(idle.begin(), idle.end());
    std::printf("open to idle: median %.1f ms, worst %.1f ms = %.2fx median; target worst <= 2x median + 50 ms "
                "(%.1f ms): %s\n",
                median, worst, worst / median, 2 * median + 50, worst <= 2 * median + 50 ? "met" : "MISSED");
    return 0;
}


unsigned long long FileSize(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    return file ? static_cast<unsigned long long>(file.tellg()) : 0;
}

// One opening of a file made beforehand, its figures on one line as the
// Windows program's bench gives them.
int OpenOne(const std::string& path, const std::string& saved) {
    const unsigned long long size = FileSize(path);
    double before = 0, peak = 0;
    const std::string command = QCoreApplication::applicationFilePath().toStdString() + " --memory " + path;
    if (FILE* child = popen(command.c_str(), "r")) {
        if (std::fscanf(child, "%lf %lf", &before, &peak) != 2) before = peak = 0;
        pclose(child);
    }
    Window window;
    // A CR LF file's text is its bytes (an LF file's is longer: it is whole sooner than told).
    const Window::Open open = window.OpenFile(path, std::size_t(size));
    std::printf("open_bench: %s, %.0f MiB\n", path.c_str(), double(size) / (1 << 20));
    std::printf("  first paint %.1f ms, whole %.1f ms, widths measured %.1f ms, idle %.1f ms, CPU %.1f ms, peak memory "
                "%.0f MB (%.0f before)\n",
                open.paint, open.whole, open.widths, open.idle, open.cpu, peak, before);
    if (!saved.empty()) {
        const double copy = CopyFloorMs(path, saved);
        const double save = window.SaveAs(saved);
        const bool same = FileSize(saved) == size;
        std::remove(saved.c_str());
        std::printf("  save %.1f ms, copy with fsync %.1f ms = %.2fx%s\n", save, copy, save / copy,
                    same ? "" : " (the saved file's size differs)");
    }
    std::fflush(stdout);
    return 0;
}

struct Spread {
    double median = 0, p99 = 0, worst = 0;
};

Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const std::size_t p99 = std::min(values.size() - 1, std::size_t(double(values.size()) * 0.99));
    return {values[values.size() / 2], values[p99], values.back()};
}

void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

void Click(QWidget* viewport, QPoint at) {
    const QPointF local(at), global(viewport->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(viewport, &release);
}

// Runs the event loop until the process has ended; its time in ms.
double WaitFor(QProcess& process) {
    const long long start = NowNs();
    while (process.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return double(NowNs() - start) / 1e6;
}

// Keys that come as a user's do, whatever the program is busy with: another
// thread posts each at a time of its own, a few to some tens of milliseconds
// after the last one's repaint, and the wait is from then to the end of the
// repaint that follows its handling, so that work the event loop does before
// it gets to the key counts.
class Typist : public QObject {
public:
    Typist(QWidget* view, PaintWatch& watch) : view_(view), watch_(watch) { view_->installEventFilter(this); }
    ~Typist() override { view_->removeEventFilter(this); }

    // Types the keys in turn; their waits in ms. arrivals receives, of each,
    // the part of its wait until it reached the view.
    std::vector<double> Type(const std::vector<int>& keys, std::vector<double>& arrivals) {
        std::vector<double> waits;
        std::atomic<std::size_t> handled{0};
        // A key event names the keyboard it came from, which Qt makes on first
        // use: made here, it belongs to this thread, not to the typist's.
        QKeyEvent(QEvent::KeyPress, Qt::Key_X, {});
        std::thread typist([&] {
            std::mt19937 random(7);
            for (std::size_t i = 0; i < keys.size(); ++i) {
                std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 30000)(random)));
                const QString text = keys[i] == Qt::Key_X ? QString("x") : QString();
                postedAt_ = NowNs();
                QCoreApplication::postEvent(view_, new QKeyEvent(QEvent::KeyPress, keys[i], {}, text));
                QCoreApplication::postEvent(view_, new QKeyEvent(QEvent::KeyRelease, keys[i], {}, text));
                while (handled.load() <= i) std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        while (waits.size() < keys.size()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            if (arrived_ && watch_.PaintedAt() != 0) {
                arrived_ = false;
                waits.push_back(double(watch_.PaintedAt() - postedAt_.load()) / 1e6);
                arrivals.push_back(double(arrivedAt_ - postedAt_.load()) / 1e6);
                handled = waits.size();
            }
        }
        typist.join();
        return waits;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::KeyPress) {
            arrived_ = true;
            arrivedAt_ = NowNs();
            watch_.Reset();
        }
        return false;
    }

private:
    QWidget* view_;
    PaintWatch& watch_;
    std::atomic<long long> postedAt_{0};
    bool arrived_ = false;
    long long arrivedAt_ = 0;
};

int Keys(std::size_t megabytes, int rounds) {
    QTemporaryDir dir(QDir::tempPath() + "/open-bench-XXXXXX");
    QDir::setCurrent(dir.path());
    const std::string path = dir.filePath("crlf.txt").toStdString();
    const std::size_t size = megabytes * 1'000'000;
    WriteDocument(path, size, Breaks::CrLf, true);
    const bool x11 = QGuiApplication::platformName() == "xcb";
    std::printf("open_bench: keys in a %zu MB ASCII CR LF document (%s clipboard), %d rounds a place\n", megabytes,
                x11 ? "X" : "in-process", rounds);
    Window window;
    qtplatform::TextView& view = ViewOf(*window.form);
    QWidget* viewport = ViewportOf(*window.form);
    auto toPaint = [&](const std::function<void()>& step) {
        QCoreApplication::processEvents();
        window.watch->Reset();
        const long long start = NowNs();
        step();
        return double(window.watch->WaitForPaint() - start) / 1e6;
    };
    bool met = true;
    // Rounds of a letter, Backspace and an arrow where the caret is; a row of
    // figures, and whether each key's 99th percentile is within 8 ms.
    auto typeRounds = [&](int firstArrow, const char* name, const char* extra) {
        std::vector<double> letters, backspaces, arrows;
        const int otherArrow = firstArrow == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left;
        for (int round = -3; round < rounds; ++round) {
            const int arrow = round % 2 == 0 ? firstArrow : otherArrow;
            const double letter = toPaint([&] { SendKey(&view, Qt::Key_X, {}, "x"); });
            const double backspace = toPaint([&] { SendKey(&view, Qt::Key_Backspace); });
            const double moved = toPaint([&] { SendKey(&view, arrow); });
            if (round < 0) continue;
            letters.push_back(letter);
            backspaces.push_back(backspace);
            arrows.push_back(moved);
        }
        const Spread spreads[3] = {SpreadOf(letters), SpreadOf(backspaces), SpreadOf(arrows)};
        char cells[3][64];
        for (int i = 0; i < 3; ++i) {
            std::snprintf(cells[i], sizeof cells[i], "%.2f / %.2f / %.2f", spreads[i].median, spreads[i].p99, spreads[i].worst);
            met = met && spreads[i].p99 <= 8;
        }
        std::printf("  %-7s %-24s %-24s %-24s %s\n", name, cells[0], cells[1], cells[2], extra);
        std::fflush(stdout);
    };

    std::printf("  %-7s %-24s %-24s %-24s\n", "", "letter med/p99/worst ms", "Backspace", "arrow");
    // What Open does once the dialog has named the file; keys typed at once,
    // while the rest of the file comes in and the widths are measured.
    const long long opened = NowNs();
    window.form->RichEdit1->Lines()->LoadFromFile(path);
    window.watch->Reset();
    const double paint = double(window.watch->WaitForPaint() - opened) / 1e6;
    view.setFocus();
    char extra[160];
    const double typingFrom = double(NowNs() - opened) / 1e6;
    const std::size_t heldBefore = view.Store().Length();
    const bool measuredBefore = view.WidthsMeasured();
    std::vector<int> keys;
    for (int round = 0; round < rounds; ++round)
        keys.insert(keys.end(), {Qt::Key_X, Qt::Key_Backspace, round % 2 ? Qt::Key_Left : Qt::Key_Right});
    std::vector<double> arrivals;
    const std::vector<double> waits = Typist(&view, *window.watch).Type(keys, arrivals);
    {
        const Spread arrival = SpreadOf(arrivals);
        std::vector<double> kinds[3];
        for (std::size_t i = 0; i < waits.size(); ++i) kinds[i % 3].push_back(waits[i]);
        char cells[3][64];
        for (int i = 0; i < 3; ++i) {
            const Spread spread = SpreadOf(kinds[i]);
            std::snprintf(cells[i], sizeof cells[i], "%.2f / %.2f / %.2f", spread.median, spread.p99, spread.worst);
            met = met && spread.p99 <= 8;
        }
        std::printf("  %-7s %-24s %-24s %-24s (of which until the view had the key %.2f / %.2f / %.2f)\n", "loading",
                    cells[0], cells[1], cells[2], arrival.median, arrival.p99, arrival.worst);
    }
    std::snprintf(extra, sizeof extra, "(keys at times of their own, from %.0f to %.0f ms after Open; text held %zu MB to %zu MB, widths %s)",
                  typingFrom, double(NowNs() - opened) / 1e6, heldBefore / 1'000'000, view.Store().Length() / 1'000'000,
                  measuredBefore ? "measured" : view.WidthsMeasured() ? "measured meanwhile" : "still being measured");
    std::printf("  %-7s %s\n", "", extra);
    while (view.Store().Length() < size)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    const double whole = double(NowNs() - opened) / 1e6;
    const double idle = MsUntilIdle(opened);
    std::printf("  open: first paint %.1f ms, whole text by %.1f ms (after the keys), idle %.1f ms\n", paint, whole, idle);

    struct Place {
        const char* name;
        std::function<void()> go;
        int firstArrow;
    };
    const Place places[] = {
        {"start", [&] { SendKey(&view, Qt::Key_Home, Qt::ControlModifier); }, Qt::Key_Right},
        {"middle",
         [&] {
             QScrollBar* bar = view.verticalScrollBar();
             bar->setSliderPosition(bar->maximum() / 2);
             bar->triggerAction(QAbstractSlider::SliderMove);
         },
         Qt::Key_Left},
        {"end", [&] { SendKey(&view, Qt::Key_End, Qt::ControlModifier); }, Qt::Key_Left},
    };
    for (const Place& place : places) {
        const double go = toPaint(place.go);
        int length = std::snprintf(extra, sizeof extra, "(going there %.1f ms", go);
        if (std::strcmp(place.name, "middle") == 0)
            length += std::snprintf(extra + length, sizeof extra - std::size_t(length), ", the click %.1f ms",
                                    toPaint([&] { Click(viewport, viewport->rect().center()); }));
        MsUntilIdle(NowNs());
        std::snprintf(extra + length, sizeof extra - std::size_t(length), "; caret %zu)", view.Caret());
        const std::size_t before = view.Store().Length();
        typeRounds(place.firstArrow, place.name, extra);
        if (view.Store().Length() != before)
            std::printf("  (the keys left the text %zu bytes long, not %zu)\n", view.Store().Length(), before);
    }
    std::printf("  keys: target <= 8 ms each (p99): %s\n", met ? "met" : "MISSED");

    if (size <= 1'100'000'000) {
        const double copy = toPaint([&] {
            view.SelectAll();
            view.Copy();
        });
        std::printf("  select all + copy of %zu bytes: %.1f ms", view.Store().Length(), copy);
        if (x11) {
            QProcess reader;
            reader.start("sh", {"-c", "xclip -o -selection clipboard | wc -c"});
            reader.waitForStarted();
            const double read = WaitFor(reader);
            // The X side has bare LF for line breaks.
            std::printf(", read by xclip: %.1f ms (%s bytes of %zu)", read, reader.readAllStandardOutput().trimmed().constData(),
                        view.Store().Length() - (view.Store().LineCount() - 1));
        }
        std::printf("\n");
        toPaint([&] { SendKey(&view, Qt::Key_Home, Qt::ControlModifier); });
    }

    const std::string pasteBytes = MakeText(10'000'000, Breaks::Lf).substr(0, 10'000'000);
    const std::string pastePath = dir.filePath("paste.txt").toStdString();
    WriteFile(pastePath, pasteBytes);
    QProcess owner;
    if (x11) {
        owner.start("xclip", {"-quiet", "-selection", "clipboard", "-i", QString::fromStdString(pastePath)});
        owner.waitForStarted();
        while (QGuiApplication::clipboard()->ownsClipboard() ||
               QGuiApplication::clipboard()->text().size() < qsizetype(pasteBytes.size() / 2))
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    } else {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(pasteBytes.data(), qsizetype(pasteBytes.size())));
    }
    std::vector<double> pastes;
    for (int run = 0; run < 3; ++run) {
        const std::size_t length = view.Store().Length();
        view.SetSelection(length / 2, length / 2);
        toPaint([&] { view.EnsureCaretVisible(); viewport->update(); });
        pastes.push_back(toPaint([&] { SendKey(&view, Qt::Key_V, Qt::ControlModifier); }));
        const std::size_t grown = view.Store().Length() - length;
        if (grown < pasteBytes.size()) std::printf("  (the paste added %zu bytes)\n", grown);
        toPaint([&] { view.Undo(); });
    }
    if (x11) {
        owner.kill();
        owner.waitForFinished();
    }
    const Spread paste = SpreadOf(pastes);
    std::printf("  paste of 10 MB in the middle (Ctrl+V), %s clipboard: median %.1f ms, worst %.1f ms\n",
                x11 ? "another client's" : "own", paste.median, paste.worst);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--memory") == 0) return MeasureMemory(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "--file") == 0)
        return OpenOne(argv[2], argc >= 5 && std::strcmp(argv[3], "--save") == 0 ? argv[4] : "");
    if (argc >= 4 && std::strcmp(argv[1], "--write") == 0) {
        const bool lf = argc == 5 && std::strcmp(argv[4], "--lf") == 0;
        WriteDocument(argv[2], std::size_t(std::atol(argv[3])) * 1'000'000, lf ? Breaks::Lf : Breaks::CrLf, true);
        return 0;
    }
    bool outlier = false, ascii = false, keys = false, save = true;
    std::size_t megabytes = 0;
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--outlier") == 0) outlier = true;
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--ascii") == 0) ascii = true;
        else if (std::strcmp(argv[i], "--keys") == 0) keys = true;
        else if (std::strcmp(argv[i], "--no-save") == 0) save = false;
        else megabytes = std::size_t(std::atol(argv[i]));
    }
    if (keys) return Keys(megabytes ? megabytes : 1000, runs ? runs : 50);
    if (outlier) return Outliers(megabytes ? megabytes : 10, runs ? runs : 30);
    if (!megabytes) megabytes = 100;
    if (!runs) runs = 3;

    QTemporaryDir dir(QDir::tempPath() + "/open-bench-XXXXXX");
    QDir::setCurrent(dir.path());
    const std::size_t size = megabytes * 1'000'000;
    const std::string paths[2] = {dir.filePath("lf.txt").toStdString(), dir.filePath("crlf.txt").toStdString()};
    WriteDocument(paths[0], size, Breaks::Lf, ascii);
    WriteDocument(paths[1], size, Breaks::CrLf, ascii);
    const char* names[2] = {"LF", "CR LF"};
    const double fileMb = double(size) / (1 << 20);

    std::printf("open_bench: %zu MB document (%.0f MiB), %d runs, medians\n", megabytes, fileMb, runs);
    std::printf("  %-6s %10s %10s %10s %10s %10s %10s %26s\n", "", "1st block", "paint", "read+count", "whole",
                "idle", "CPU", "peak memory (MB)");
    Window window;
    for (int kind = 0; kind < 2; ++kind) {
        std::vector<double> floors, blockFloors, paints, wholes, idles, cpus;
        std::size_t lines = 0;
        for (int i = 0; i < std::max(runs, 5); ++i) {
            floors.push_back(ReadAndCountFloorMs(paths[kind], lines));
            blockFloors.push_back(FirstBlockFloorMs(paths[kind]));
        }
        // LF breaks become CR LF in the text.
        const std::size_t textLength = kind == 0 ? size + (lines > 0 ? lines - 1 : 0) : size;
        for (int i = 0; i < runs; ++i) {
            const Window::Open open = window.OpenFile(paths[kind], textLength);
            paints.push_back(open.paint);
            wholes.push_back(open.whole);
            idles.push_back(open.idle);
            cpus.push_back(open.cpu);
        }
        // The CR LF file's text is its bytes, so saving it is copying it.
        if (kind == 1 && save) {
            const std::string saved = dir.filePath("saved.txt").toStdString();
            const double copy = CopyFloorMs(paths[kind], saved);
            const double save = window.SaveAs(saved);
            std::remove(saved.c_str());
            std::printf("  save of the CR LF document: %.1f ms, copy with fsync %.1f ms = %.2fx (target <= 1.2x)\n",
                        save, copy, save / copy);
        }
        double before = 0, peak = 0;
        const std::string command =
            QCoreApplication::applicationFilePath().toStdString() + " --memory " + paths[kind];
        if (FILE* child = popen(command.c_str(), "r")) {
            if (std::fscanf(child, "%lf %lf", &before, &peak) != 2) before = peak = 0;
            pclose(child);
        }
        const double floor = Median(floors);
        std::printf("  %-6s %7.1f ms %7.1f ms %7.1f ms %7.1f ms %7.1f ms %7.1f ms %6.0f (%.0f before)\n", names[kind],
                    Median(blockFloors), Median(paints), floor, Median(wholes), Median(idles), Median(cpus), peak,
                    before);
        std::fflush(stdout);
    }
    std::printf("targets: first paint <= 100 ms at any size; whole at the floor's pace; peak memory bounded "
                "(150 MB) whatever the size\n");
    return 0;
}
