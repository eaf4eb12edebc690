// Saving and copying a large document in the real main window, each beside its
// floor. Save (what File > Save does, on a document that was opened and then
// typed into in a few places) against a program that writes the same bytes to
// a new file, flushes it and renames it over the old one. Select all and Copy
// until a second X client holds every byte (xclip -o), against the same client
// taking the same bytes from xclip -i, which is the clipboard's own floor.
//
//   save_copy_bench [MB] [--runs N]    document size (default 100), runs (5)
//
// Copy needs an X server: run it under xvfb-run with QT_QPA_PLATFORM=xcb. With
// the offscreen platform only Save is measured.
#include "bench_documents.h"
#include "bench_floors.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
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

using bench::NowNs;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

QAbstractScrollArea* EditorOf(TForm1& form) {
    return static_cast<QAbstractScrollArea*>(qtplatform::WidgetOf(*form.RichEdit1));
}

void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

// Runs the shell command while this process goes on serving its events (the
// clipboard among them); its output, and the milliseconds it took.
std::string RunServing(const QString& command, double& ms) {
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    const long long start = NowNs();
    process.start("sh", {"-c", command});
    loop.exec();
    ms = double(NowNs() - start) / 1e6;
    return process.readAllStandardOutput().trimmed().toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    std::size_t megabytes = 100;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::atoi(argv[++i]);
        else megabytes = std::size_t(std::atol(argv[i]));
    }
    QTemporaryDir dir(QDir::tempPath() + "/save-copy-bench-XXXXXX");
    QDir::setCurrent(dir.path());
    const std::string path = dir.filePath("document.txt").toStdString();
    const std::string floorPath = dir.filePath("floor.txt").toStdString();
    {
        std::ofstream file(path, std::ios::binary);
        file << bench::MakeText(megabytes * 1'000'000, bench::Breaks::CrLf);
    }

    auto application = std::make_unique<TApplication>();
    auto form = std::make_unique<TForm1>(Application);
    Form1 = form.get();
    form->Show();
    QAbstractScrollArea* editor = EditorOf(*form);
    form->RichEdit1->Lines()->LoadFromFile(path);
    // Typing in a few places leaves the text in several pieces, as a document
    // being edited is.
    for (int place = 0; place < 4; ++place) {
        PressKey(editor, Qt::Key_PageDown);
        PressKey(editor, Qt::Key_X, Qt::NoModifier, "x");
    }
    const std::string text = form->RichEdit1->Text();
    bench::MsUntilIdle(NowNs());

    std::printf("save_copy_bench: %zu MB document in the main window, %d runs, medians\n", megabytes, runs);
    std::vector<double> saves, saveFloors;
    for (int run = 0; run < runs; ++run) {
        saveFloors.push_back(bench::SaveFloorMs(floorPath, text));
        const long long start = NowNs();
        form->RichEdit1->Lines()->SaveToFile(path);
        saves.push_back(double(NowNs() - start) / 1e6);
    }
    std::ifstream saved(path, std::ios::binary | std::ios::ate);
    if (std::size_t(saved.tellg()) != text.size()) std::fprintf(stderr, "the saved file has not the text's size\n");
    std::printf("  %-36s %9.1f ms, floor (write, fsync, rename) %9.1f ms = %.2fx; target <= 1.1x\n", "Save",
                Median(saves), Median(saveFloors), Median(saves) / Median(saveFloors));

    if (QGuiApplication::platformName() != "xcb") {
        std::printf("  Copy: needs an X server (QT_QPA_PLATFORM=xcb under xvfb-run)\n");
        return 0;
    }
    // The clipboard holds LF line breaks, as the desktop expects.
    std::string lfText;
    lfText.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lfText += text[i];
    const std::string lfPath = dir.filePath("lf.txt").toStdString();
    std::ofstream(lfPath, std::ios::binary) << lfText;
    const QString take = "xclip -o -selection clipboard | wc -c";
    std::vector<double> copies, copyFloors;
    for (int run = 0; run < runs; ++run) {
        double ms = 0;
        // The clipboard is let go first, so that what answers next is xclip.
        QGuiApplication::clipboard()->clear();
        QCoreApplication::processEvents();
        // xclip -i stays behind to serve the selection until another client takes it.
        RunServing(QString("xclip -i -selection clipboard -quiet < '%1' > /dev/null 2>&1 &").arg(lfPath.c_str()), ms);
        std::string got = "";
        for (int wait = 0; wait < 100 && got.empty(); ++wait)
            got = RunServing("xclip -o -selection clipboard -t TARGETS 2>/dev/null | head -1", ms);
        got = RunServing(take, ms);
        if (std::stoull(got.empty() ? "0" : got) != lfText.size()) std::fprintf(stderr, "xclip -i gave %s bytes\n", got.c_str());
        copyFloors.push_back(ms);

        const long long start = NowNs();
        PressKey(editor, Qt::Key_A, Qt::ControlModifier);
        form->Copy1->Click();
        got = RunServing(take, ms);
        copies.push_back(double(NowNs() - start) / 1e6);
        if (std::stoull(got.empty() ? "0" : got) != lfText.size()) std::fprintf(stderr, "Copy gave %s bytes\n", got.c_str());
        PressKey(editor, Qt::Key_Home, Qt::ControlModifier);
    }
    std::printf("  %-36s %9.1f ms, floor (xclip -i to xclip -o)   %9.1f ms = %.2fx; target <= 1.1x\n",
                "select all + Copy, taken by xclip", Median(copies), Median(copyFloors),
                Median(copies) / Median(copyFloors));
    QGuiApplication::clipboard()->clear();
    form.reset();
    return 0;
}
