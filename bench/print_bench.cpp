// Printing a large document from the real main window (File > Print) to a
// private CUPS spooler whose queue writes PDF: how many pages a second the
// program lays out and hands over, and how much memory the process takes
// beyond the document meanwhile. The spooler is the test suite's
// (tests/support/cups_sandbox), started for this run only.
//
//   print_bench [MB]    document size (default 10, about 3,200 pages)
//
// Run it with QT_QPA_PLATFORM=offscreen.
#include "bench_documents.h"
#include "bench_floors.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "app/form1.h"
#include "support/cups_sandbox.h"

namespace {

long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::size_t megabytes = argc > 1 ? std::size_t(std::atol(argv[1])) : 10;
    if (!testsupport::CupsSandbox::Installed()) {
        std::puts("print_bench: no cupsd on this machine");
        return 0;
    }
    // The spooler first: CUPS clients read where it is at their first use.
    testsupport::CupsSandbox spooler;
    const QString failure = spooler.Start();
    if (!failure.isEmpty()) {
        std::printf("print_bench: the spooler did not start: %s\n", qPrintable(failure));
        return 1;
    }
    QTemporaryDir dir(QDir::tempPath() + "/print-bench-XXXXXX");
    const std::string path = dir.filePath("document.txt").toStdString();
    std::ofstream(path, std::ios::binary) << bench::MakeText(megabytes * 1'000'000, bench::Breaks::CrLf);

    auto application = std::make_unique<TApplication>();
    auto form = std::make_unique<TForm1>(Application);
    Form1 = form.get();
    form->Show();
    form->RichEdit1->Lines()->LoadFromFile(path);
    bench::MsUntilIdle(bench::NowNs());

    const double before = double(StatusKb("VmRSS:")) / 1024;
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts over from here
    const long long start = bench::NowNs();
    form->Print1->Click();
    const double printMs = double(bench::NowNs() - start) / 1e6;
    const double peak = double(StatusKb("VmHWM:")) / 1024;
    if (!spooler.WaitForCompletedJobs(1, 600'000)) std::fprintf(stderr, "the job did not complete\n");
    const int pages = spooler.CompletedJobs().isEmpty() ? 0 : spooler.CompletedJobs().last().pages;
    std::printf("print_bench: %zu MB document, %d pages: %.0f ms to hand over = %.0f pages/s; "
                "process %.0f MB with the document, %.0f MB at most during the job (+%.0f MB; target: at most 60 MB more)\n",
                megabytes, pages, printMs, printMs > 0 ? pages / (printMs / 1000) : 0.0, before, peak,
                peak - before);
    form.reset();
    return 0;
}
