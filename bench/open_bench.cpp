// How opening a large file in the real main window compares with the floor that
// any loader pays (bench_floors.h: read, CR LF, UTF-8 check, line index, in one
// pass): up to the editor's first paint, up to the moment the process has no
// work left (the width scan and whatever else follows the paint), and the
// process's peak memory while opening. LF and CR LF files of the same text.
// With --outlier the same document is opened many times in a row and the worst
// time to idle is set beside the median, as one slow open in many is what a
// user remembers.
//
//   open_bench [MB] [--runs N]            document size (default 100), runs per figure (3)
//   open_bench --outlier [MB] [--runs N]  (default 10 MB, 30 opens)
//
// The file list shows the folder that holds the documents, as when a user opens
// a file from it. Run it with QT_QPA_PLATFORM=offscreen or under Xvfb.
#include "bench_documents.h"
#include "bench_floors.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "platform/qt/native_qt.h"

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
    // The time of the end of the first paint after Reset, on NowNs.
    long long WaitForPaint() {
        while (!painted_) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        return paintedAt_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::Paint && !painted_) {
            // The filter sees the event before the paint: the paint's end is
            // marked by a zero timer, which runs once the paint has returned.
            painted_ = true;
            paintedAt_ = 0;
            QTimer::singleShot(0, this, [this] { paintedAt_ = NowNs(); });
        }
        return false;
    }

private:
    QPointer<QWidget> view_;
    bool painted_ = false;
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

    struct Open {
        double paint = 0;  // ms to the end of the first paint
        double idle = 0;   // ms to the end of the last busy moment
        double cpu = 0;    // ms of CPU from the start to idle
    };
    Open OpenFile(const std::string& path) {
        Open open;
        const double cpu = bench::ProcessCpuMs();
        const long long start = NowNs();
        // What Open does once the dialog has named the file. The progress window
        // lets events run meanwhile, so a paint of the old text may come first.
        form->RichEdit1->Lines()->LoadFromFile(path);
        watch->Reset();
        open.paint = double(watch->WaitForPaint() - start) / 1e6;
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

}  // namespace

int main(int argc, char** argv) {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--memory") == 0) return MeasureMemory(argv[2]);
    bool outlier = false;
    std::size_t megabytes = 0;
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--outlier") == 0) outlier = true;
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::atoi(argv[++i]);
        else megabytes = std::size_t(std::atol(argv[i]));
    }
    if (outlier) return Outliers(megabytes ? megabytes : 10, runs ? runs : 30);
    if (!megabytes) megabytes = 100;
    if (!runs) runs = 3;

    QTemporaryDir dir(QDir::tempPath() + "/open-bench-XXXXXX");
    QDir::setCurrent(dir.path());
    const std::size_t size = megabytes * 1'000'000;
    const std::string paths[2] = {dir.filePath("lf.txt").toStdString(), dir.filePath("crlf.txt").toStdString()};
    WriteFile(paths[0], MakeText(size, Breaks::Lf));
    WriteFile(paths[1], MakeText(size, Breaks::CrLf));
    const char* names[2] = {"LF", "CR LF"};
    const double fileMb = double(size) / (1 << 20);

    std::printf("open_bench: %zu MB document (%.0f MiB), %d runs, medians\n", megabytes, fileMb, runs);
    std::printf("  %-6s %9s %24s %24s %10s %26s\n", "", "floor", "first paint", "idle", "CPU", "peak memory (MB)");
    Window window;
    for (int kind = 0; kind < 2; ++kind) {
        std::vector<double> floors, paints, idles, cpus;
        std::size_t lines = 0;
        for (int i = 0; i < std::max(runs, 5); ++i) floors.push_back(bench::OpenFloorMs(paths[kind], lines));
        for (int i = 0; i < runs; ++i) {
            const Window::Open open = window.OpenFile(paths[kind]);
            paints.push_back(open.paint);
            idles.push_back(open.idle);
            cpus.push_back(open.cpu);
        }
        double before = 0, peak = 0;
        const std::string command =
            QCoreApplication::applicationFilePath().toStdString() + " --memory " + paths[kind];
        if (FILE* child = popen(command.c_str(), "r")) {
            if (std::fscanf(child, "%lf %lf", &before, &peak) != 2) before = peak = 0;
            pclose(child);
        }
        const double floor = Median(floors);
        std::printf("  %-6s %6.1f ms %9.1f ms = %5.2fx %9.1f ms = %5.2fx %7.1f ms %6.0f = %4.2fx file + %3.0f\n",
                    names[kind], floor, Median(paints), Median(paints) / floor, Median(idles), Median(idles) / floor,
                    Median(cpus), peak, (peak - before) / fileMb, before);
        std::fflush(stdout);
    }
    std::printf("targets: first paint <= 1.0x floor, idle <= 1.3x floor, peak <= 1.1x file + 60 MB\n");
    return 0;
}
