// How long the Edit and Options commands take on a large document in the real
// main window: Clear, a word-wrap switch and a font change each up to the end
// of the editor's first paint afterwards, select-all followed by Copy, and a
// Paste of 10 MB into the middle of the document up to its first paint. The
// document is the 100 MB text of file_bench (mostly short lines, some of a few
// hundred characters, and three of 0.2, 1 and 2 million characters), loaded
// through the editor's own load; 10 MB and 1 MB documents of the same kind
// show how each figure grows. The 10 MB are pasted a page below the top of
// the document, where the caret gets to by keys. Times are the median of a
// few runs. The editor is driven through the main window's commands and the
// keys a user presses, so that the figures hold for whichever widget stands
// behind the editor control.
//
//   edit_bench [MB ...]    document sizes in megabytes (default 1 10 100)
//
// Run it with QT_QPA_PLATFORM=offscreen (scripts/bench does) or on a desktop.
#include "bench_documents.h"

#include <QApplication>
#include <QClipboard>
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/form1.h"
#include "platform/qt/native_qt.h"

namespace {

using bench::MakeText;

QAbstractScrollArea* EditorOf(TForm1& form) {
    return static_cast<QAbstractScrollArea*>(qtplatform::WidgetOf(*form.RichEdit1));
}

void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

// Waits until the editor's view has been painted once after this call.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* view) : view_(view) { view_->installEventFilter(this); }
    ~PaintWatch() override {
        if (view_) view_->removeEventFilter(this);
    }
    void Reset() { painted_ = false; }
    bool WaitForPaint(int timeoutMs = 600'000) {
        QElapsedTimer timer;
        timer.start();
        while (!painted_ && timer.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return painted_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::Paint) painted_ = true;
        return false;
    }

private:
    QPointer<QWidget> view_;  // the form may go first
    bool painted_ = false;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

long PeakRssMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) / 1024;
    return -1;
}

struct Bench {
    TForm1& form;
    PaintWatch& watch;
    std::string path;

    void Load() {
        form.RichEdit1->Lines()->LoadFromFile(path);
        watch.Reset();
        EditorOf(form)->viewport()->update();
        watch.WaitForPaint();
    }

    // The step's time up to the end of the first paint after it.
    double ToFirstPaint(const std::function<void()>& step) {
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        watch.Reset();
        timer.start();
        step();
        if (!watch.WaitForPaint()) std::fprintf(stderr, "no paint came\n");
        return double(timer.nsecsElapsed()) / 1e6;
    }

    double Timed(const std::function<void()>& step) {
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        step();
        return double(timer.nsecsElapsed()) / 1e6;
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::size_t(std::atol(argv[i])));
    if (sizes.empty()) sizes = {1, 10, 100};

    auto application = std::make_unique<TApplication>();
    QTemporaryDir folder;
    const std::string path = QFile::encodeName(folder.filePath("document.txt")).toStdString();
    auto form = std::make_unique<TForm1>(Application);
    Form1 = form.get();
    form->Show();
    QAbstractScrollArea* editor = EditorOf(*form);
    PaintWatch watch(editor->viewport());
    watch.WaitForPaint();
    const std::string pasted = MakeText(10u << 20);
    const QString pastedText = QString::fromStdString(pasted);

    std::printf("%-8s %10s %10s %12s %12s %12s %12s %14s %12s %9s\n", "document", "load", "Clear", "wrap on",
                "wrap off", "font", "font back", "select+Copy", "Paste 10MB", "peak RSS");
    for (std::size_t megabytes : sizes) {
        {
            std::ofstream out(path, std::ios::binary);
            out << MakeText(megabytes << 20);
        }
        Bench bench{*form, watch, path};
        const int runs = megabytes >= 50 ? 3 : 5;
        std::vector<double> load, clear, wrapOn, wrapOff, font, fontBack, copy, paste;
        TFont other = form->RichEdit1->Font();
        other.Name = "DejaVu Serif";
        other.Height = -15;
        const TFont original = form->RichEdit1->Font();
        for (int run = 0; run < runs; ++run) {
            load.push_back(bench.Timed([&] { bench.Load(); }));
            wrapOn.push_back(bench.ToFirstPaint([&] { form->WordWrap1->Click(); }));
            wrapOff.push_back(bench.ToFirstPaint([&] { form->WordWrap1->Click(); }));
            // The font as the dialog's Apply sets it.
            form->FontDialog1->SetFont(other);
            font.push_back(bench.ToFirstPaint([&] { form->FontDialog1->OnApply(form->FontDialog1, 0); }));
            form->FontDialog1->SetFont(original);
            fontBack.push_back(bench.ToFirstPaint([&] { form->FontDialog1->OnApply(form->FontDialog1, 0); }));
            copy.push_back(bench.Timed([&] {
                PressKey(editor, Qt::Key_A, Qt::ControlModifier);
                form->Copy1->Click();
            }));
            // A copy that took nothing would time nothing.
            if (run == 0 && QGuiApplication::clipboard()->text().size() < qsizetype(megabytes << 19))
                std::fprintf(stderr, "Copy left the clipboard without the document\n");
            QGuiApplication::clipboard()->setText(pastedText);
            PressKey(editor, Qt::Key_Home, Qt::ControlModifier);
            PressKey(editor, Qt::Key_PageDown);
            paste.push_back(bench.ToFirstPaint([&] { form->Paste1->Click(); }));
            if (run == 0 && form->RichEdit1->Text().size() < (megabytes << 20) + pasted.size())
                std::fprintf(stderr, "Paste did not add the 10 MB\n");
            clear.push_back(bench.ToFirstPaint([&] { form->Clear1->Click(); }));
        }
        char label[16];
        std::snprintf(label, sizeof label, "%zu MB", megabytes);
        std::printf("%-8s %8.0f ms %7.0f ms %9.0f ms %9.0f ms %9.0f ms %9.0f ms %11.0f ms %9.0f ms %6ld MB\n", label,
                    Median(load), Median(clear), Median(wrapOn), Median(wrapOff), Median(font), Median(fontBack),
                    Median(copy), Median(paste), PeakRssMb());
        std::fflush(stdout);
    }
    QGuiApplication::clipboard()->clear();
    form.reset();
    return 0;
}
