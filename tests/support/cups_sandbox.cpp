#include "support/cups_sandbox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QXmlStreamReader>

#include <algorithm>

namespace testsupport {
namespace {

QString ScriptPath() {
    const QByteArray sourceDir = qgetenv("KELVRA_SOURCE_DIR");
    if (!sourceDir.isEmpty())
        return QDir(QString::fromLocal8Bit(sourceDir)).filePath("tests/support/cups-sandbox");
    // Run by hand, outside CTest: the script sits beside this file.
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("cups-sandbox"));
}

// Runs a program to its end; returns its standard output, or a null text when
// it could not run or failed, with the reason in *error.
QString Capture(const QString& program, const QStringList& arguments, QString* error) {
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is also false when the program could not start or is still running after
    // 60000 ms; in the latter case the QProcess destructor kills it on return.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error) {
            *error = QStringLiteral("%1 %2 failed: %3 %4")
                         .arg(program, arguments.join(QLatin1Char(' ')), process.errorString(),
                              QString::fromLocal8Bit(process.readAllStandardError()));
        }
        return QString();
    }
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    // A successful program that prints nothing can give a null string here. Callers take null for
    // failure, so it is replaced by an empty, non-null one.
    return output.isNull() ? QStringLiteral("") : output;
}

// Takes over the environment that the script prints ("export NAME=VALUE" and
// "unset NAME ..." lines).
void ApplyEnvironment(const QString& lines) {
    for (const QString& line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("export "))) {
            const QString assignment = line.mid(7);
            // Only the first "=" separates name and value, so "export A=b=c" sets A to "b=c". The
            // value is taken literally, without shell unquoting.
            const qsizetype equals = assignment.indexOf(QLatin1Char('='));
            qputenv(assignment.left(equals).toLocal8Bit(), assignment.mid(equals + 1).toLocal8Bit());
        } else if (line.startsWith(QLatin1String("unset "))) {
            for (const QString& name : line.mid(6).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                qunsetenv(name.toLocal8Bit().constData());
        }
    }
}

}  // namespace

CupsSandbox::CupsSandbox() = default;

// This body runs before the members are destroyed, so the script can still use the folder that
// dir_ removes afterwards.
CupsSandbox::~CupsSandbox() { Stop(); }

bool CupsSandbox::Installed() {
    // The sbin folders are searched by name because an ordinary user's PATH often lacks them; the
    // second call searches PATH itself.
    return !QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                           {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                .isEmpty() ||
           !QStandardPaths::findExecutable(QStringLiteral("cupsd")).isEmpty();
}

QString CupsSandbox::Run(const QStringList& arguments, QString* output) const {
    QString error;
    const QString result = Capture(QStringLiteral("bash"), QStringList{ScriptPath()} + arguments, &error);
    // A failure must never come back as an empty text, which callers read as success, hence the
    // fallback wording. *output is left untouched in this case.
    if (result.isNull()) return error.isEmpty() ? QStringLiteral("cups-sandbox failed") : error;
    if (output) *output = result;
    return QString();
}

QString CupsSandbox::Start() {
    if (!dir_.isValid()) return QStringLiteral("no temporary folder: ") + dir_.errorString();
    QString environment;
    const QString error =
        Run({QStringLiteral("start"), dir_.path(), QStringLiteral("--owner"),
             QString::number(QCoreApplication::applicationPid())},
            &environment);
    if (!error.isEmpty()) return error;
    // Set only once the script has succeeded; until then Stop returns without running it.
    running_ = true;
    ApplyEnvironment(environment);
    return QString();
}

void CupsSandbox::Stop() {
    if (!running_) return;
    Run({QStringLiteral("stop"), dir_.path()});
    // Makes a second Stop do nothing, so the destructor does not run the script again after an
    // explicit call.
    running_ = false;
}

QString CupsSandbox::RemoveQueue() { return Run({QStringLiteral("remove-queue"), dir_.path()}); }

QString CupsSandbox::AddQueue() { return Run({QStringLiteral("add-queue"), dir_.path()}); }

QString CupsSandbox::RejectJobs() { return Run({QStringLiteral("reject-jobs"), dir_.path()}); }

QString CupsSandbox::AcceptJobs() { return Run({QStringLiteral("accept-jobs"), dir_.path()}); }

QString CupsSandbox::OutputPdf() const { return dir_.filePath(QStringLiteral("out.pdf")); }

QList<SpooledJob> CupsSandbox::CompletedJobs() const {
    // The spooler writes one page-log line per finished job:
    // "<queue> <job id> <pages> <job name>", the name running to the line's end.
    QFile log(dir_.filePath(QStringLiteral("log/page_log")));
    QList<SpooledJob> jobs;
    // A log that cannot be opened counts as no finished jobs, which lets WaitForCompletedJobs go
    // on polling before the file exists.
    if (!log.open(QIODevice::ReadOnly)) return jobs;
    // The queue name is matched but not kept: "sandbox 3 2 My report" gives id 3, 2 pages and the
    // title "My report". The empty piece after the last newline does not match and is skipped.
    static const QRegularExpression line(QStringLiteral("^(\\S+) (\\d+) (\\d+) (.*)$"));
    for (const QByteArray& bytes : log.readAll().split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(bytes));
        if (!match.hasMatch()) continue;
        jobs.append({match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4)});
    }
    return jobs;
}

bool CupsSandbox::WaitForCompletedJobs(int count, int timeoutMs) const {
    // The spooler is another process; poll its log until the job shows up.
    const QDeadlineTimer deadline(timeoutMs);
    // The count covers the whole log, not just jobs finished since this call: after a first job,
    // wait for 2 to see the second. The log is checked before the deadline, so a timeout of 0
    // still looks once.
    while (CompletedJobs().size() < count) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(5);
    }
    return true;
}

QString CupsSandbox::ErrorLog() const {
    QFile log(dir_.filePath(QStringLiteral("log/error_log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

int CupsSandbox::OutputPageCount() const {
    const QString info = Capture(QStringLiteral("pdfinfo"), {OutputPdf()}, nullptr);
    // The multiline option lets ^ and $ match at each line, since the page count is one line among
    // others in pdfinfo's output.
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pages.match(info);
    // If pdfinfo fails, its null text matches nothing and the result is -1, which no real page
    // count can be.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString CupsSandbox::OutputText() const {
    return Capture(QStringLiteral("pdftotext"), {OutputPdf(), QStringLiteral("-")}, nullptr);
}

QList<PdfWord> CupsSandbox::OutputWords(int firstPage, int lastPage) const {
    QStringList arguments{QStringLiteral("-bbox")};
    if (firstPage > 0) arguments << QStringLiteral("-f") << QString::number(firstPage);
    if (lastPage > 0) arguments << QStringLiteral("-l") << QString::number(lastPage);
    arguments << OutputPdf() << QStringLiteral("-");
    const QString html = Capture(QStringLiteral("pdftotext"), arguments, nullptr);
    QList<PdfWord> words;
    QXmlStreamReader xml(html);
    // Starts one below the first page asked for, because each page element adds one before its
    // words are read: with firstPage 3 it starts at 2 and the first page becomes 3; with 0 it
    // starts at 0 and becomes 1.
    int page = std::max(firstPage, 1) - 1;
    // A parse error also ends the loop, so empty or broken output yields the words read so far.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            // The attributes are taken before readElementText, which moves the reader on to the
            // end of the element.
            const QXmlStreamAttributes a = xml.attributes();
            const QPointF topLeft(a.value("xMin").toDouble(), a.value("yMin").toDouble());
            const QPointF bottomRight(a.value("xMax").toDouble(), a.value("yMax").toDouble());
            words.append({page, QRectF(topLeft, bottomRight), xml.readElementText()});
        }
    }
    return words;
}

}  // namespace testsupport
