#pragma once
// A private CUPS print spooler for a test program, run by the cups-sandbox
// script beside this file: its own cupsd, reachable only through a socket in a
// temporary folder, with one queue that is the default printer and writes every
// job to a PDF file.
//
// libcups (and with it Qt's print support) reads CUPS_SERVER once, at its first
// use, so start the sandbox in initTestCase before anything asks for a printer.
#include <QList>
#include <QRectF>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A job as the spooler recorded it when it finished.
struct SpooledJob {
    int id = 0;
    int pages = 0;
    QString title;
};

// One word of a PDF page as pdftotext places it, in points from the top left.
struct PdfWord {
    int page = 0;  // from 1
    QRectF box;
    QString text;
};

class CupsSandbox {
public:
    CupsSandbox();
    ~CupsSandbox();
    CupsSandbox(const CupsSandbox&) = delete;
    CupsSandbox& operator=(const CupsSandbox&) = delete;

    // False when this machine has no cupsd at all (the only reason to skip).
    static bool Installed();

    // Starts the spooler and points this process's CUPS clients at it. Returns
    // an empty text on success, otherwise what went wrong.
    QString Start();
    // Stops the spooler; the destructor does it too.
    void Stop();

    // Deletes the queue, leaving no default printer, or puts it back as the default.
    QString RemoveQueue();
    QString AddQueue();
    // Makes the queue refuse new jobs (as cupsreject does), or take them again.
    QString RejectJobs();
    QString AcceptJobs();

    QString QueueName() const { return QStringLiteral("sandbox"); }
    QString Directory() const { return dir_.path(); }
    // Where the queue writes each job; every job replaces the one before.
    QString OutputPdf() const;

    // The jobs that have finished, oldest first.
    QList<SpooledJob> CompletedJobs() const;
    // Waits, at most timeoutMs, until `count` jobs have finished.
    bool WaitForCompletedJobs(int count, int timeoutMs = 30000) const;
    // The spooler's error log, for the message of a failing check.
    QString ErrorLog() const;

    // Facts about the last job's output, from poppler's tools.
    int OutputPageCount() const;
    QString OutputText() const;
    // The words of the given pages (from 1; 0 for all), in reading order.
    QList<PdfWord> OutputWords(int firstPage = 0, int lastPage = 0) const;

private:
    QString Run(const QStringList& arguments, QString* output = nullptr) const;

    QTemporaryDir dir_;
    bool running_ = false;
};

}  // namespace testsupport
