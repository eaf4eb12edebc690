#include "platform/text/text_view_layout.h"

#include "platform/text/file_scan.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <system_error>
#include <thread>

namespace platform {

namespace {

// Shaped pieces kept beyond the ones in use: enough for several screens of short
// lines and a few of long ones, so that scrolling back and forth shapes nothing again.
constexpr TextOffset kKeptLayouts = 600;
constexpr TextOffset kKeptLayoutBytes = 1 << 20;
constexpr TextOffset kKeptPartitions = 64;
// The width scan reads the text in runs of at most this many bytes, so that it
// can look at the clock often enough to keep within its time (a run may first
// have to be read from the file).
constexpr TextOffset kScanStep = 256 << 10;
// From this size on, the latter part of a text is measured on a helper thread
// while this one measures the rest: below it the whole scan takes a few
// milliseconds.
constexpr TextOffset kHelperScanBytes = 16 << 20;
// A larger range is handed out in parts of about this much (some 40 ms of
// measuring), so that every helper and this thread share it.
constexpr TextOffset kHelperPartBytes = 64 << 20;
// A queued range shorter than this is measured here: a thread of its own
// would cost more than it saves.
constexpr TextOffset kHelperSmallestBytes = 1 << 20;

}  // namespace

// The lines that a helper thread measures: a part of the text as it was when
// the scan began, from a line's start to the text's end, with advances of its
// own, since a font is for one thread.
struct TextViewLayout::ScanJob {
    TextSnapshot::RunReader runs;  // holds the text as it was, one run of it made at a time
    TextOffset from = 0;
    TextOffset to = 0;
    std::unique_ptr<CharacterAdvances> advances;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::atomic<bool> ended{false};  // done or cancelled: the thread has nothing left to do
    // Once done.
    double widest = 0;
    TextOffset widestStart = 0;

    void Run() {
        YieldThisThreadToTheWindow();
        const bool finished = Measure();
        // The font goes on the thread that loaded it.
        advances.reset();
        if (finished) done.store(true, std::memory_order_release);
        ended.store(true, std::memory_order_release);
    }

    bool Measure() {
        LineWidthScanner scanner(*advances);
        scanner.RestartLine(from);
        for (TextChunk held = runs.Next(); !held.empty(); held = runs.Next()) {
            const std::string_view run = held.View();
            for (TextOffset at = 0; at < run.size(); at += kScanStep) {
                if (cancelled.load(std::memory_order_relaxed)) return false;
                scanner.Feed(run.substr(at, kScanStep));
            }
        }
        scanner.EndLine();
        widest = scanner.Widest();
        widestStart = scanner.WidestStart();
        return true;
    }
};

char32_t ShownCharacter(char32_t c) {
    if (c < 0x20 && c != '\t') return 0x2400 + c;
    if (c == 0x7F) return 0x2421;
    if (c == 0x2028 || c == 0x2029) return 0x2424;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
    return c;
}

double TextViewLayout::Partition::Width() const {
    double width = 0;
    for (const Span& span : spans) width += span.width;
    return width;
}

namespace {

class ThreadWork final : public TextShaper::BackgroundWork {
public:
    explicit ThreadWork(std::function<void()> task) : thread_(std::move(task)) {}
    ~ThreadWork() override { thread_.join(); }

private:
    std::thread thread_;
};

}  // namespace

std::unique_ptr<TextShaper::BackgroundWork> TextShaper::RunInBackground(std::function<void()> task) {
    try {
        return std::make_unique<ThreadWork>(std::move(task));
    } catch (const std::system_error&) {
        return nullptr;  // no thread to be had: the work is done here
    }
}

TextViewLayout::TextViewLayout(const TextStore& store) : store_(store) {}

TextViewLayout::~TextViewLayout() { JoinHelpers(); }

void TextViewLayout::SetShaper(std::unique_ptr<TextShaper> shaper) {
    // The pieces shaped by the old shaper go before it does.
    JoinHelpers();
    Flush();
    preedit_.reset();
    scanner_.reset();
    shaper_ = std::move(shaper);
    rowHeight_ = std::max(1, shaper_->RowHeight());
    Reset();
}

double TextViewLayout::RowsPerByte() const { return shaper_->AverageCharWidth() / std::max(1.0, width_); }

void TextViewLayout::SetWrap(bool wrap) {
    if (wrap == wrap_) return;
    wrap_ = wrap;
    Flush();
    Unchain();
}

void TextViewLayout::SetAvailableWidth(double width) {
    width = std::max<double>(1, width);
    if (width == width_) return;
    width_ = width;
    if (!wrap_) return;
    Flush();
    Unchain();
}

void TextViewLayout::SetAlignment(RowAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    if (wrap_) Flush();
}

void TextViewLayout::SetPreedit(TextOffset offset, const std::u16string& text) {
    preeditLayout_.reset();
    if (text.empty()) preedit_.reset();
    else preedit_ = PreeditText{offset, text};
}

double TextViewLayout::PreeditX(int cursor) {
    if (!preedit_) return 0;
    const TextPiece piece = PieceAt(preedit_->offset);
    const double x = LayoutOf(piece).PreeditX(cursor);
    return wrap_ ? x : PieceLeft(piece) + x;
}

std::unique_ptr<ShapedPiece> TextViewLayout::Shape(std::string_view bytes, const PreeditText* preedit) {
    TextShaper::Request request;
    request.bytes = bytes;
    request.wrap = wrap_;
    request.wrapWidth = width_;
    request.preedit = preedit;
    std::unique_ptr<ShapedPiece> shaped = shaper_->Shape(request);
    // Each wrapped row sits between the view's edges as the alignment says.
    if (wrap_)
        for (int row = 0; row < shaped->Rows(); ++row)
            shaped->PlaceRow(row, AlignedLeft(alignment_, width_, shaped->RowWidth(row)));
    return shaped;
}

void TextViewLayout::Flush() {
    layouts_.clear();
    layoutBytes_ = 0;
    preeditLayout_.reset();
}

void TextViewLayout::Unchain() {
    for (auto& [start, partition] : partitions_)
        for (Span& span : partition.spans) {
            span.chained = false;
            span.lastRowWidth = -1;
        }
}

void TextViewLayout::Reset() {
    Flush();
    partitions_.clear();
    preedit_.reset();
    widest_ = 0;
    widestLine_ = kNoLine;
    StartScan();
    replacing_ = false;
}

void TextViewLayout::StartScan() {
    StopHelpers(false);
    scanQueue_.clear();
    if (!shaper_) return;
    if (store_.Length() > 0) scanQueue_.push_back({0, store_.Length()});
    scanAt_ = scanLineStart_ = 0;
    scanner_ = std::make_unique<LineWidthScanner>(shaper_->Advances());
    scanWidest_ = 0;
    scanWidestLine_ = kNoLine;
    replacing_ = true;
    StartHelpers();
}

void TextViewLayout::StartHelpers() {
    if (!shaper_ || scanQueue_.empty()) return;
    static const unsigned helpers = std::max(2u, UsableProcessors()) - 1;
    // Where a part that begins near `at` begins: the start of a line after
    // `after`, if there is one before `before`.
    auto lineStartNear = [&](TextOffset at, TextOffset after, TextOffset before) -> std::optional<TextOffset> {
        const TextOffset start = store_.LineStart(store_.LineOfOffset(at));
        if (start > after && start < before) return start;
        return std::nullopt;
    };
    while (helpers_.size() < helpers) {
        // What this thread measures of its range is kept to a part; the rest
        // is queued behind it for whoever comes first.
        ScanRange& front = scanQueue_.front();
        if (front.to - scanAt_ > kHelperPartBytes + kHelperScanBytes)
            if (const auto cut = lineStartNear(scanAt_ + kHelperPartBytes, scanLineStart_, front.to)) {
                scanQueue_.insert(scanQueue_.begin() + 1, ScanRange{*cut, front.to});
                scanQueue_.front().to = *cut;
            }
        const auto next = std::find_if(scanQueue_.begin() + 1, scanQueue_.end(), [](const ScanRange& range) {
            return range.to - range.from >= kHelperSmallestBytes;
        });
        if (next != scanQueue_.end()) {
            ScanRange part = *next;
            if (next->to - next->from > kHelperPartBytes + kHelperScanBytes)
                if (const auto cut = lineStartNear(next->from + kHelperPartBytes, next->from, next->to)) part.to = *cut;
            if (!StartHelper(part)) return;
            if (part.to == next->to) scanQueue_.erase(next);
            else next->from = part.to;
            continue;
        }
        // Only the range measured here is left: a large one gives its latter
        // part, a little over half, since the helper starts at once and this
        // thread only after the first paint.
        ScanRange& only = scanQueue_.front();
        if (scanQueue_.size() > 1 || only.to - scanAt_ < kHelperScanBytes) return;
        const auto middle = lineStartNear(scanAt_ + (only.to - scanAt_) / 16 * 7, scanLineStart_, only.to);
        if (!middle || !StartHelper({*middle, only.to})) return;
        scanQueue_.front().to = *middle;
    }
}

bool TextViewLayout::StartHelper(ScanRange part) {
    std::unique_ptr<CharacterAdvances> advances = shaper_->Advances().ForAnotherThread();
    if (!advances) return false;
    auto job = std::make_shared<ScanJob>();
    job->runs = store_.Snapshot().Runs(part.from, part.to - part.from);
    job->from = part.from;
    job->to = part.to;
    job->advances = std::move(advances);
    std::unique_ptr<TextShaper::BackgroundWork> work = shaper_->RunInBackground([job] { job->Run(); });
    if (!work) return false;
    helpers_.push_back({std::move(job), std::move(work)});
    return true;
}

void TextViewLayout::StopHelpers(bool keep) {
    std::vector<Helper> stopped = std::move(helpers_);
    helpers_.clear();
    for (Helper& helper : stopped) {
        // The thread measures a snapshot of the text with advances of its own,
        // so it may end when it next looks, later: an edit never waits for it.
        helper.job->cancelled.store(true, std::memory_order_relaxed);
        retiring_.push_back(std::move(helper));
        if (!keep) continue;
        // Its part is measured here instead, after what the queue holds.
        const ScanRange range{retiring_.back().job->from, retiring_.back().job->to};
        if (scanQueue_.empty()) {
            scanAt_ = scanLineStart_ = range.from;
            scanner_->RestartLine(range.from);
        }
        scanQueue_.push_back(range);
    }
}

void TextViewLayout::ReapHelpers() {
    std::erase_if(retiring_, [](const Helper& helper) { return helper.job->ended.load(std::memory_order_acquire); });
}

void TextViewLayout::JoinHelpers() {
    StopHelpers(false);
    retiring_.clear();
}

bool TextViewLayout::ScanWaitsForHelper() const {
    return scanQueue_.empty() && !helpers_.empty() &&
           std::any_of(helpers_.begin(), helpers_.end(),
                       [](const Helper& helper) { return !helper.job->done.load(std::memory_order_acquire); });
}

void TextViewLayout::TakeHelpersResults() {
    for (auto helper = helpers_.begin(); helper != helpers_.end();) {
        const ScanJob& job = *helper->job;
        if (!job.done.load(std::memory_order_acquire)) {
            ++helper;
            continue;
        }
        if (job.widest > scanWidest_) {
            scanWidest_ = job.widest;
            scanWidestLine_ = job.widestStart;
        }
        helper = helpers_.erase(helper);
    }
    if (!replacing_) NoteWidth(scanWidest_, scanWidestLine_);
}

void TextViewLayout::TextReplaced(TextOffset offset, TextOffset removed, TextOffset inserted, bool linesChanged) {
    // The helpers measured the text before the edit: a finished result holds
    // for it, as the scan's own does, and moves with the edit below; a part
    // not finished is measured here.
    TakeHelpersResults();
    StopHelpers(true);
    preedit_.reset();
    preeditLayout_.reset();
    // A layout shows its bytes and nothing else, so any layout whose bytes the
    // edit left alone stays right, only moved.
    const TextOffset delta = inserted - removed;  // wraps: adding it moves an offset past the edit
    std::optional<std::pair<TextOffset, TextOffset>> keptRows;
    if (wrap_) {
        auto at = layouts_.upper_bound({offset, TextOffset(-1)});
        if (at != layouts_.begin()) {
            --at;
            if (at->first.first <= offset && offset <= at->first.second && at->second->Rows() > 1)
                keptRows = std::make_pair(at->first.first, at->first.first + at->second->RowStart(1));
        }
    }
    decltype(layouts_) kept;
    while (!layouts_.empty()) {
        auto node = layouts_.extract(layouts_.begin());
        auto [start, end] = node.key();
        if (start < offset && end <= offset) {
            kept.insert(std::move(node));
        } else if (start >= offset + removed) {
            node.key() = {start + delta, end + delta};
            kept.insert(std::move(node));
        } else {
            layoutBytes_ -= node.mapped()->Bytes();
        }
    }
    layouts_ = std::move(kept);
    UpdatePartitions(offset, removed, inserted, linesChanged, keptRows);
    // The widest line taken apart leaves the widest line unknown: the text is
    // measured again, and until that is done the range stays as it was.
    auto takenApart = [&](TextOffset lineStart) {
        if (lineStart == kNoLine) return false;
        if (offset < lineStart) return removed > 0 && offset + removed >= lineStart;
        return linesChanged && store_.LineOfOffset(offset) == store_.LineOfOffset(lineStart);
    };
    const bool rescan = takenApart(widestLine_) || (replacing_ && takenApart(scanWidestLine_));
    auto shift = [&](TextOffset mark) {
        if (mark == kNoLine || mark <= offset) return mark;
        if (mark >= offset + removed) return mark + delta;
        return offset;
    };
    widestLine_ = shift(widestLine_);
    scanWidestLine_ = shift(scanWidestLine_);
    if (rescan) StartScan();
    else UpdateScan(offset, removed, inserted, linesChanged);
    if (store_.Length() == 0) {
        widest_ = 0;
        widestLine_ = kNoLine;
        scanQueue_.clear();
    }
}

void TextViewLayout::UpdatePartitions(TextOffset offset, TextOffset removed, TextOffset inserted,
                                      bool linesChanged,
                                      std::optional<std::pair<TextOffset, TextOffset>> keptRows) {
    const TextOffset delta = inserted - removed;  // wraps: adding it moves an offset past the edit
    std::map<TextOffset, Partition> updated;
    for (auto& [start, partition] : partitions_) {
        TextOffset length = 0;
        for (const Span& span : partition.spans) length += span.length;
        if (start + length < offset) {
            updated.emplace(start, std::move(partition));
            continue;
        }
        if (start > offset + removed) {
            updated.emplace(start + delta, std::move(partition));
            continue;
        }
        // The edit touched this line. One that joined or split lines leaves it to
        // be cut anew; one inside the line changes only the pieces it touched.
        if (linesChanged || offset < start) continue;
        const TextOffset from = offset - start, to = from + removed;
        auto& spans = partition.spans;
        TextOffset first = spans.size() - 1, last = spans.size() - 1, firstStart = 0, at = 0;
        bool foundFirst = false;
        for (TextOffset i = 0; i < spans.size(); ++i) {
            const TextOffset end = at + spans[i].length;
            if (!foundFirst && from < end) {
                first = i;
                firstStart = at;
                foundFirst = true;
            }
            if (removed > 0 && to <= end) {
                last = i;
                break;
            }
            at = end;
        }
        if (!foundFirst) {
            firstStart = length - spans.back().length;
        }
        if (removed == 0) last = first;
        last = std::max(last, first);
        TextOffset merged = 0;
        for (TextOffset i = first; i <= last; ++i) merged += spans[i].length;
        merged = merged + inserted - removed;
        spans.erase(spans.begin() + std::ptrdiff_t(first) + 1, spans.begin() + std::ptrdiff_t(last) + 1);
        // Wrapped rows: the rows before the edited one stay, and so does the
        // piece's start unless the edit lies in its first row, which the
        // piece before it may now take in part; the piece's end is settled anew.
        const bool startKept = spans[first].chained && keptRows && keptRows->first == start + firstStart &&
                               offset >= keptRows->second;
        spans[first] = {std::uint32_t(merged), SpanEstimate(start + firstStart, merged), false, startKept};
        if (first + 1 < spans.size()) spans[first + 1].chained = false;
        if (length + delta <= kWholeLineBytes) continue;
        ReshapeSpans(spans, start, first);
        updated.emplace(start, std::move(partition));
    }
    partitions_ = std::move(updated);
}

void TextViewLayout::ReshapeSpans(std::vector<Span>& spans, TextOffset lineStart, TextOffset index) {
    auto startOf = [&](TextOffset i) {
        TextOffset at = lineStart;
        for (TextOffset k = 0; k < i; ++k) at += spans[k].length;
        return at;
    };
    if (spans[index].length < kSmallestPieceBytes && spans.size() > 1) {
        const TextOffset keep = index + 1 < spans.size() ? index : index - 1;
        const std::uint32_t length = spans[keep].length + spans[keep + 1].length;
        spans.erase(spans.begin() + std::ptrdiff_t(keep) + 1);
        spans[keep] = {length, SpanEstimate(startOf(keep), length), false, spans[keep].chained};
        if (keep + 1 < spans.size()) spans[keep + 1].chained = false;
        index = keep;
    }
    if (spans[index].length > kLargestPieceBytes) {
        const TextOffset start = startOf(index);
        const std::vector<std::uint32_t> ends = PieceEnds(store_, start, spans[index].length);
        std::vector<Span> pieces;
        std::uint32_t from = 0;
        for (std::uint32_t end : ends) {
            pieces.push_back({end - from, SpanEstimate(start + from, end - from), false});
            from = end;
        }
        pieces.front().chained = spans[index].chained;
        spans.erase(spans.begin() + std::ptrdiff_t(index));
        spans.insert(spans.begin() + std::ptrdiff_t(index), pieces.begin(), pieces.end());
    }
}

void TextViewLayout::UpdateScan(TextOffset offset, TextOffset removed, TextOffset inserted, bool linesChanged) {
    const TextOffset delta = inserted - removed;  // wraps: adding it moves an offset past the edit
    auto shiftStart = [&](TextOffset x) {
        if (x <= offset) return x;
        if (x >= offset + removed) return x + delta;
        return offset;
    };
    // Lines added at the very end (a file's text coming in as it is read) are
    // measured as a range of their own, pushed below: the ranges queued
    // before them keep their ends, or each would grow over all that comes
    // after it and be measured again.
    const bool measuredApart = linesChanged && removed == 0 && inserted > 0 && offset + inserted == store_.Length();
    auto shiftEnd = [&](TextOffset x) {
        if (x < offset || (measuredApart && x == offset)) return x;
        if (x >= offset + removed) return x + delta;
        return offset + inserted;
    };
    for (TextOffset i = 0; i < scanQueue_.size(); ++i) {
        ScanRange& range = scanQueue_[i];
        range.to = shiftEnd(range.to);
        if (i > 0) {
            // An edit from the range's start on leaves it where it is, and one
            // that ends before the CR LF ending the line before leaves it a
            // line's start, only moved: finding the line's start anew would
            // read the range's first block.
            if (offset >= range.from) continue;
            if (offset + removed + 2 <= range.from) range.from += delta;
            else range.from = store_.LineStart(store_.LineOfOffset(shiftStart(range.from)));
            continue;
        }
        // The range being scanned: an edit after what is measured leaves the
        // measure alone; one that touches the line being measured starts it again.
        if (offset >= scanAt_) continue;
        if (offset + removed < scanLineStart_) {
            scanAt_ = scanAt_ + delta;
            scanLineStart_ = scanLineStart_ + delta;
            continue;
        }
        scanAt_ = scanLineStart_ = store_.LineStart(store_.LineOfOffset(std::min(offset, scanLineStart_)));
        scanner_->RestartLine(scanAt_);
        range.to = std::max(range.to, scanAt_);
    }
    if (linesChanged && inserted > 0) {
        const TextOffset lastLine = store_.LineOfOffset(offset + inserted);
        const TextOffset from = store_.LineStart(store_.LineOfOffset(offset));
        const TextOffset to = store_.LineStart(lastLine) + store_.LineLength(lastLine);
        if (scanQueue_.empty()) {
            scanAt_ = scanLineStart_ = from;
            scanner_->RestartLine(from);
        }
        scanQueue_.push_back({from, to});
    }
}

bool TextViewLayout::Scan(std::int64_t nanoseconds) {
    ReapHelpers();
    TakeHelpersResults();
    StartHelpers();
    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
    };
    while (!scanQueue_.empty()) {
        ScanRange& range = scanQueue_.front();
        while (scanAt_ < range.to) {
            const TextChunk held = store_.ChunkAt(scanAt_);
            const std::string_view chunk = held.View().substr(0, std::size_t(std::min<TextOffset>({held.size(), range.to - scanAt_, kScanStep})));
            if (chunk.empty()) break;
            scanner_->Feed(chunk);
            // Remember where the line being measured began, for an edit to restart it.
            for (TextOffset end = chunk.size(); end > 0;) {
                const TextOffset at = chunk.rfind('\n', end - 1);
                if (at == std::string_view::npos) break;
                const bool paired = at > 0 ? chunk[at - 1] == '\r' : scanAt_ > 0 && store_.ByteAt(scanAt_ - 1) == '\r';
                if (paired) {
                    scanLineStart_ = scanAt_ + at + 1;
                    break;
                }
                end = at;
            }
            scanAt_ += chunk.size();
            NoteScanned();
            if (elapsed() > nanoseconds) return true;
        }
        scanner_->EndLine();
        NoteScanned();
        scanQueue_.erase(scanQueue_.begin());
        if (!scanQueue_.empty()) {
            scanAt_ = scanLineStart_ = scanQueue_.front().from;
            scanner_->RestartLine(scanAt_);
        }
    }
    if (!helpers_.empty()) {
        TakeHelpersResults();
        if (!helpers_.empty()) return true;
    }
    if (replacing_) {
        // The new measure replaces the old one, with the lines laid out meanwhile.
        replacing_ = false;
        widest_ = scanWidest_;
        widestLine_ = scanWidestLine_;
        for (const auto& [start, partition] : partitions_) NoteWidth(partition.Width(), start);
        if (!wrap_)
            for (const auto& [range, layout] : layouts_) {
                const TextOffset line = store_.LineOfOffset(range.first);
                if (store_.LineStart(line) == range.first && range.second == range.first + store_.LineLength(line))
                    NoteWidth(layout->Width(), range.first);
            }
    }
    return false;
}

void TextViewLayout::NoteScanned() {
    // Taken at once, while the scanner's offsets are those of the text.
    if (scanner_->Widest() > scanWidest_) {
        scanWidest_ = scanner_->Widest();
        scanWidestLine_ = scanner_->WidestStart();
    }
    if (!replacing_) NoteWidth(scanWidest_, scanWidestLine_);
}

void TextViewLayout::NoteWidth(double width, TextOffset lineStart) {
    if (width <= widest_) return;
    widest_ = double(width);
    widestLine_ = lineStart;
}

float TextViewLayout::SpanEstimate(TextOffset start, TextOffset length) {
    return float(EstimatedWidth(store_.Text(start, length), shaper_->Advances()));
}

TextViewLayout::Partition TextViewLayout::MakePartition(TextOffset lineStart, TextOffset lineLength) {
    Partition partition;
    std::uint32_t from = 0;
    for (std::uint32_t end : PieceEnds(store_, lineStart, lineLength)) {
        Span span{end - from, 0, false};
        auto laid = wrap_ ? layouts_.end() : layouts_.find({lineStart + from, lineStart + end});
        if (laid != layouts_.end()) {
            span.width = float(laid->second->Width());
            span.exact = true;
        } else {
            span.width = SpanEstimate(lineStart + from, span.length);
        }
        partition.spans.push_back(span);
        from = end;
    }
    return partition;
}

TextViewLayout::Partition* TextViewLayout::PartitionOf(TextOffset line, TextOffset lineStart,
                                                       TextOffset lineLength) {
    auto found = partitions_.find(lineStart);
    if (lineLength <= kWholeLineBytes) {
        if (found != partitions_.end()) partitions_.erase(found);
        return nullptr;
    }
    if (found != partitions_.end()) {
        TextOffset length = 0;
        for (const Span& span : found->second.spans) length += span.length;
        if (length != lineLength) {
            partitions_.erase(found);
            found = partitions_.end();
        }
    }
    if (found == partitions_.end()) {
        found = partitions_.emplace(lineStart, MakePartition(lineStart, lineLength)).first;
        NoteWidth(found->second.Width(), lineStart);
    }
    found->second.lastUse = ++useClock_;
    return &found->second;
}

std::vector<TextPiece> TextViewLayout::Pieces(TextOffset line) {
    const TextOffset start = store_.LineStart(line), length = store_.LineLength(line);
    const Partition* partition = PartitionOf(line, start, length);
    if (!partition) return {{start, start + length, start, 0}};
    std::vector<TextPiece> pieces;
    pieces.reserve(partition->spans.size());
    TextOffset at = start;
    for (const Span& span : partition->spans) {
        pieces.push_back({at, at + span.length, start, pieces.size()});
        at += span.length;
    }
    return pieces;
}

TextPiece TextViewLayout::PieceAt(TextOffset offset) {
    if (wrap_) return WrappedPieceAt(offset);
    offset = std::min(offset, store_.Length());
    const std::vector<TextPiece> pieces = Pieces(store_.LineOfOffset(offset));
    for (const TextPiece& piece : pieces)
        if (offset < piece.end) return piece;
    return pieces.back();
}

TextPiece TextViewLayout::WrappedPieceAt(TextOffset offset) {
    offset = std::min(offset, store_.Length());
    const TextOffset line = store_.LineOfOffset(offset);
    const TextOffset lineStart = store_.LineStart(line), length = store_.LineLength(line);
    Partition* partition = PartitionOf(line, lineStart, length);
    if (!partition) return {lineStart, lineStart + length, lineStart, 0};
    // Each settling moves only the end of the span it settles and the start of
    // the one after, so the piece that holds offset is found in a step or two.
    for (;;) {
        const std::vector<Span>& spans = partition->spans;
        TextOffset index = 0, start = lineStart;
        while (index + 1 < spans.size() && offset >= start + spans[index].length) start += spans[index++].length;
        if (index > 0 && !spans[index].chained && (index == 1 || spans[index - 1].chained)) {
            SettleEnd(*partition, lineStart, index - 1);
            continue;
        }
        if (index + 1 < spans.size() && !spans[index + 1].chained) {
            SettleEnd(*partition, lineStart, index);
            continue;
        }
        return {start, start + spans[index].length, lineStart, index};
    }
}

void TextViewLayout::SettleEnd(Partition& partition, TextOffset lineStart, TextOffset index) {
    std::vector<Span>& spans = partition.spans;
    if (index + 1 >= spans.size() || spans[index + 1].chained) return;
    TextOffset start = lineStart, lineEnd = lineStart;
    for (TextOffset i = 0; i < spans.size(); ++i) {
        if (i < index) start += spans[i].length;
        lineEnd += spans[i].length;
    }
    const TextOffset end = start + spans[index].length;
    // Every row of the piece but its last is one of the line's; where the last
    // one ends, the text after the piece tells. The piece's own layout is the
    // one shown when its end holds, as it does after most edits.
    const TextPiece piece{start, end, lineStart, index};
    ShapedPiece& layout = StoredLayout(piece);
    const TextOffset lastRow = start + layout.RowStart(layout.Rows() - 1);
    TextOffset rowEnd = lineEnd;
    double rowWidth = -1;
    for (TextOffset reach = std::max<TextOffset>(end - lastRow, 64) + kPieceCutWindow;; reach *= 2) {
        const TextOffset to = std::min(lineEnd, end + reach);
        TextShaper::Request request;
        const std::string bytes = store_.Text(lastRow, to - lastRow);
        request.bytes = bytes;
        request.wrap = true;
        request.wrapWidth = width_;
        const std::unique_ptr<ShapedPiece> rows = shaper_->Shape(request);
        if (rows->Rows() >= 2 && rows->RowStart(1) > 0) {
            rowEnd = lastRow + rows->RowStart(1);
            rowWidth = rows->RowWidth(0);
            break;
        }
        if (to == lineEnd) break;
    }
    if (rowEnd == end) {
        spans[index].lastRowWidth = float(rowWidth);
        layout.PlaceRow(layout.Rows() - 1, AlignedLeft(alignment_, width_, rowWidth));
        spans[index + 1].chained = true;
        return;
    }
    // The piece ends elsewhere: its layout goes, and the bytes between its old
    // end and its new one change pieces. The piece after it then runs to the
    // end of the span that holds its new start, or of the one after its own
    // remainder, so that no piece is left a sliver.
    layoutBytes_ -= layout.Bytes();
    layouts_.erase({start, end});
    TextOffset next = index + 1, nextEnd = end;
    while (next < spans.size() && nextEnd <= rowEnd) nextEnd += spans[next++].length;
    if (rowEnd < end && next < spans.size()) nextEnd += spans[next++].length;
    // Spans index + 1 up to next are replaced by one from rowEnd to nextEnd.
    spans.erase(spans.begin() + std::ptrdiff_t(index) + 1, spans.begin() + std::ptrdiff_t(next));
    spans[index] = {std::uint32_t(rowEnd - start), SpanEstimate(start, rowEnd - start), false, spans[index].chained,
                    rowEnd == lineEnd ? -1.0f : float(rowWidth)};
    if (rowEnd == lineEnd) return;
    Span following{std::uint32_t(nextEnd - rowEnd), SpanEstimate(rowEnd, nextEnd - rowEnd), false, true};
    const auto at = spans.begin() + std::ptrdiff_t(index) + 1;
    if (following.length < kSmallestPieceBytes && at != spans.end()) {
        following.length += at->length;
        following.width = SpanEstimate(rowEnd, following.length);
        *at = following;
    } else {
        spans.insert(at, following);
    }
    if (index + 2 < spans.size()) spans[index + 2].chained = false;
}

ShapedPiece& TextViewLayout::LayoutOf(const TextPiece& piece) {
    if (preedit_) {
        if (!preeditLayout_) {
            preeditPiece_ = PieceAt(preedit_->offset);
            const PreeditText inPiece{preedit_->offset - preeditPiece_.start, preedit_->text};
            preeditLayout_ = Shape(store_.Text(preeditPiece_.start, preeditPiece_.end - preeditPiece_.start), &inPiece);
        }
        if (piece == preeditPiece_) return *preeditLayout_;
    }
    return StoredLayout(piece);
}

ShapedPiece& TextViewLayout::StoredLayout(const TextPiece& piece) {
    const auto key = std::make_pair(piece.start, piece.end);
    auto found = layouts_.find(key);
    if (found == layouts_.end()) {
        auto layout = Shape(store_.Text(piece.start, piece.end - piece.start), nullptr);
        layoutBytes_ += layout->Bytes();
        found = layouts_.emplace(key, std::move(layout)).first;
        ShapedPiece& shaped = *found->second;
        auto partition = partitions_.find(piece.lineStart);
        Span* span = nullptr;
        if (partition != partitions_.end() && piece.index < partition->second.spans.size() &&
            partition->second.spans[piece.index].length == piece.end - piece.start)
            span = &partition->second.spans[piece.index];
        if (wrap_) {
            // A settled piece's last row is one that wrapping ended, aligned as such.
            if (span && span->lastRowWidth >= 0)
                shaped.PlaceRow(shaped.Rows() - 1, AlignedLeft(alignment_, width_, span->lastRowWidth));
        } else if (span) {
            span->width = float(shaped.Width());
            span->exact = true;
            NoteWidth(partition->second.Width(), piece.lineStart);
        } else {
            NoteWidth(shaped.Width(), piece.lineStart);
        }
    }
    found->second->lastUse = ++useClock_;
    return *found->second;
}

TextRow TextViewLayout::MakeRow(TextOffset line, const TextPiece& piece, ShapedPiece& layout, int lineInPiece) {
    TextRow row;
    row.line = line;
    row.piece = piece;
    row.lineInPiece = lineInPiece;
    row.start = piece.start + layout.RowStart(lineInPiece);
    row.end = lineInPiece + 1 < layout.Rows() ? piece.start + layout.RowStart(lineInPiece + 1) : piece.end;
    return row;
}

TextRow TextViewLayout::RowAt(TextOffset offset) {
    offset = std::min(offset, store_.Length());
    const TextOffset line = store_.LineOfOffset(offset);
    if (!wrap_) {
        const TextOffset start = store_.LineStart(line), end = start + store_.LineLength(line);
        return {line, start, end, {start, end, start, 0}, 0};
    }
    const TextPiece piece = WrappedPieceAt(offset);
    ShapedPiece& layout = LayoutOf(piece);
    const int found = layout.RowOfByte(offset - piece.start);
    const int index = found >= 0 ? found : layout.Rows() - 1;
    return MakeRow(line, piece, layout, index);
}

TextRow TextViewLayout::FirstRow(TextOffset line) {
    if (!wrap_) return RowAt(store_.LineStart(line));
    const TextPiece piece = WrappedPieceAt(store_.LineStart(line));
    return MakeRow(line, piece, LayoutOf(piece), 0);
}

TextRow TextViewLayout::LastRow(TextOffset line) {
    if (!wrap_) return RowAt(store_.LineStart(line));
    const TextPiece piece = WrappedPieceAt(store_.LineStart(line) + store_.LineLength(line));
    ShapedPiece& layout = LayoutOf(piece);
    return MakeRow(line, piece, layout, layout.Rows() - 1);
}

std::optional<TextRow> TextViewLayout::NextRow(const TextRow& row) {
    if (!wrap_) {
        if (row.line + 1 >= store_.LineCount()) return std::nullopt;
        return FirstRow(row.line + 1);
    }
    ShapedPiece& layout = LayoutOf(row.piece);
    if (row.lineInPiece + 1 < layout.Rows()) return MakeRow(row.line, row.piece, layout, row.lineInPiece + 1);
    return NextPieceRow(row);
}

std::optional<TextRow> TextViewLayout::NextPieceRow(const TextRow& row) {
    const TextOffset lineEnd = store_.LineStart(row.line) + store_.LineLength(row.line);
    // The row that holds the piece's end: the first of the next piece, settled.
    if (row.piece.end < lineEnd) return RowAt(row.piece.end);
    if (row.line + 1 >= store_.LineCount()) return std::nullopt;
    return FirstRow(row.line + 1);
}

std::optional<TextRow> TextViewLayout::PreviousRow(const TextRow& row) {
    if (wrap_ && row.lineInPiece > 0) return MakeRow(row.line, row.piece, LayoutOf(row.piece), row.lineInPiece - 1);
    // The row that holds the character before: the last of the piece before,
    // whose end is settled on the way, which may move this row's start.
    if (wrap_ && row.piece.index > 0 && row.start > row.piece.lineStart)
        return RowAt(store_.PreviousCharBoundary(row.start));
    if (row.line == 0) return std::nullopt;
    return LastRow(row.line - 1);
}

bool TextViewLayout::IsLastRowOfLine(const TextRow& row) {
    return row.end == store_.LineStart(row.line) + store_.LineLength(row.line);
}

TextRow TextViewLayout::RowMovedBy(TextRow row, int rows) {
    if (!wrap_) {
        const TextOffset last = store_.LineCount() - 1;
        const TextOffset line = rows >= 0 ? std::min(last, row.line + TextOffset(rows))
                                           : row.line - std::min(row.line, TextOffset(-std::int64_t(rows)));
        return RowAt(store_.LineStart(line));
    }
    for (; rows > 0; --rows) {
        std::optional<TextRow> next = NextRow(row);
        if (!next) break;
        row = *next;
    }
    for (; rows < 0; ++rows) {
        std::optional<TextRow> previous = PreviousRow(row);
        if (!previous) break;
        row = *previous;
    }
    return row;
}

TextRow TextViewLayout::MaxTopRow(int fullRows) {
    return RowMovedBy(LastRow(store_.LineCount() - 1), 1 - fullRows);
}

TextOffset TextViewLayout::RowEndForCaret(const TextRow& row) {
    if (IsLastRowOfLine(row)) return row.end;
    return std::max(row.start, store_.PreviousCharBoundary(row.end));
}

double TextViewLayout::LineWidth(TextOffset line) {
    const TextOffset start = store_.LineStart(line), length = store_.LineLength(line);
    if (const Partition* partition = PartitionOf(line, start, length)) return partition->Width();
    return LayoutOf({start, start + length, start, 0}).Width();
}

double TextViewLayout::RowLeft(const TextRow& row) {
    if (!wrap_) return AlignedLeft(alignment_, width_, LineWidth(row.line));
    return LayoutOf(row.piece).RowLeft(row.lineInPiece);
}

double TextViewLayout::RowWidth(const TextRow& row) {
    if (!wrap_) return LineWidth(row.line);
    return LayoutOf(row.piece).RowWidth(row.lineInPiece);
}

std::vector<TextViewLayout::PlacedPiece> TextViewLayout::PiecesBetween(TextOffset line, double from, double to) {
    const TextOffset start = store_.LineStart(line), length = store_.LineLength(line);
    Partition* partition = PartitionOf(line, start, length);
    if (!partition) {
        const TextPiece piece{start, start + length, start, 0};
        return {{piece, AlignedLeft(alignment_, width_, LayoutOf(piece).Width())}};
    }
    std::vector<PlacedPiece> placed;
    double x = AlignedLeft(alignment_, width_, partition->Width());
    TextOffset at = start;
    for (TextOffset i = 0; i < partition->spans.size() && x < to; ++i) {
        const TextPiece piece{at, at + partition->spans[i].length, start, i};
        if (x + partition->spans[i].width > from) {
            LayoutOf(piece);
            placed.push_back({piece, x});
        }
        x += partition->spans[i].width;
        at = piece.end;
    }
    return placed;
}

double TextViewLayout::XOf(const TextRow& row, TextOffset offset) {
    if (wrap_) {
        return LayoutOf(row.piece).XOf(row.lineInPiece, offset - row.piece.start);
    }
    const TextPiece piece = PieceAt(offset);
    const double left = PieceLeft(piece);
    return left + LayoutOf(piece).XOf(0, offset - piece.start);
}

double TextViewLayout::PieceLeft(const TextPiece& piece) {
    const TextOffset line = store_.LineOfOffset(piece.start);
    const TextOffset start = store_.LineStart(line), length = store_.LineLength(line);
    const Partition* partition = PartitionOf(line, start, length);
    if (!partition) return AlignedLeft(alignment_, width_, LayoutOf(piece).Width());
    double left = AlignedLeft(alignment_, width_, partition->Width());
    for (TextOffset i = 0; i < piece.index && i < partition->spans.size(); ++i) left += partition->spans[i].width;
    return left;
}

TextOffset TextViewLayout::OffsetAt(const TextRow& row, double x) {
    if (wrap_) {
        TextOffset offset = row.piece.start + LayoutOf(row.piece).ByteAtX(row.lineInPiece, x);
        // A caret at a wrapped row's end would show at the start of the next row.
        if (offset >= row.end && !IsLastRowOfLine(row)) offset = store_.PreviousCharBoundary(row.end);
        return std::clamp(offset, row.start, row.end);
    }
    const TextOffset start = store_.LineStart(row.line), length = store_.LineLength(row.line);
    Partition* partition = PartitionOf(row.line, start, length);
    TextPiece piece{start, start + length, start, 0};
    double left = 0;
    if (!partition) {
        left = AlignedLeft(alignment_, width_, LayoutOf(piece).Width());
    } else {
        left = AlignedLeft(alignment_, width_, partition->Width());
        TextOffset at = start;
        for (TextOffset i = 0; i < partition->spans.size(); ++i) {
            piece = {at, at + partition->spans[i].length, start, i};
            if (x < left + partition->spans[i].width || i + 1 == partition->spans.size()) break;
            left += partition->spans[i].width;
            at = piece.end;
        }
    }
    return piece.start + LayoutOf(piece).ByteAtX(0, x - left);
}

void TextViewLayout::Trim() {
    if (layouts_.size() > kKeptLayouts || layoutBytes_ > kKeptLayoutBytes) {
        std::vector<std::pair<std::uint64_t, std::pair<TextOffset, TextOffset>>> idle;
        for (const auto& [key, layout] : layouts_)
            if (layout->lastUse <= trimmedAt_) idle.emplace_back(layout->lastUse, key);
        std::sort(idle.begin(), idle.end());
        for (const auto& [use, key] : idle) {
            if (layouts_.size() <= kKeptLayouts && layoutBytes_ <= kKeptLayoutBytes) break;
            auto found = layouts_.find(key);
            layoutBytes_ -= found->second->Bytes();
            layouts_.erase(found);
        }
    }
    if (partitions_.size() > kKeptPartitions) {
        std::vector<std::pair<std::uint64_t, TextOffset>> idle;
        for (const auto& [start, partition] : partitions_)
            if (partition.lastUse <= trimmedAt_) idle.emplace_back(partition.lastUse, start);
        std::sort(idle.begin(), idle.end());
        for (const auto& [use, start] : idle) {
            if (partitions_.size() <= kKeptPartitions) break;
            partitions_.erase(start);
        }
    }
    trimmedAt_ = useClock_;
}

}  // namespace platform
