// The Windows text view's Copy and Cut: the clipboard is promised the text and
// gets it when a program asks (delayed rendering), made from a snapshot of the
// store a run at a time, so that copying costs nothing whatever its size and
// the clipboard still gets exactly the text as it was at the copy.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "doctest.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/text_source.h"
#include "platform/text/text_store.h"
#include "platform/win32/clipboard_text_win32.h"
#include "platform/win32/native_win32.h"
#include "platform/win32/text_view_win32.h"

#define PSAPI_VERSION 2
#include <psapi.h>

namespace {

using win32platform::TextView;

// The stage that the conversion goes through, as large as the home's.
constexpr std::size_t kStage = std::size_t(64) << 10;

std::wstring Utf16Of(const platform::TextStore& store, std::size_t start, std::size_t length) {
    const platform::TextSnapshot snapshot = store.Snapshot();
    const std::uint64_t units = win32platform::Utf16UnitsOf(snapshot, start, length);
    // One unit more than needed shows a copy that writes past the count.
    std::wstring text(std::size_t(units) + 1, L'#');
    win32platform::CopyUtf16(snapshot, start, length, text.data(), std::size_t(units));
    CHECK(text.back() == L'#');
    text.pop_back();
    return text;
}

// Text of lines with a character of each UTF-8 length, a surrogate pair among them.
std::string MixedText(std::size_t bytes) {
    const std::string line = "Grüße naïve 日本語 😀 tab\there, end\r\n";
    std::string text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes) text += line;
    return text;
}

// What the clipboard holds, as another program gets it: the system asks the
// owner to make a promised text first.
std::optional<std::wstring> ClipboardNow() { return win32platform::ClipboardText(nullptr); }

bool ClipboardBlockIsExact(std::size_t units) {
    if (!OpenClipboard(nullptr)) return false;
    HANDLE block = GetClipboardData(CF_UNICODETEXT);
    const bool exact = block && GlobalSize(block) == (units + 1) * sizeof(wchar_t);
    CloseClipboard();
    return exact;
}

void EmptyTheClipboard() {
    REQUIRE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

std::size_t PeakMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    REQUIRE(K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters));
    return counters.PeakWorkingSetSize;
}

}  // namespace

TEST_CASE("a range's UTF-16 is its text's wherever a run or the stage splits a character") {
    struct Row {
        const char* name;
        std::string first;   // the store's loaded text
        std::string second;  // appended after, as a run of its own
    };
    const std::string ascii(kStage - 1, 'a');
    std::vector<Row> rows = {
        {"two-byte character split by a run", "ab\xC3", "\xBC" "cd"},
        {"three-byte character split after one byte", "x\xE6", "\x97\xA5y"},
        {"three-byte character split after two bytes", "x\xE6\x97", "\xA5y"},
        {"surrogate pair split after one byte", "\xF0", "\x9F\x98\x80!"},
        {"surrogate pair split after three bytes", "a\xF0\x9F\x98", "\x80"},
        {"CR LF split by a run", "line\r", "\nnext"},
    };
    // A character across the stage's end, at each of its inner bytes.
    for (std::size_t before = 1; before <= 3; ++before)
        rows.push_back({"surrogate pair across the stage's end", std::string(kStage - before, 'a') + "\xF0\x9F\x98\x80", "z"});
    rows.push_back({"two stages and more of mixed text", MixedText(3 * kStage), "ü😀"});
    for (const Row& row : rows) {
        CAPTURE(row.name);
        platform::TextStore store(row.first);
        store.Insert(store.Length(), row.second);
        const std::string whole = row.first + row.second;
        REQUIRE(store.Text() == whole);
        CHECK(Utf16Of(store, 0, whole.size()) == win32platform::Widen(whole));
        // A range that starts and ends inside the text.
        if (whole.size() > 2) CHECK(Utf16Of(store, 1, whole.size() - 2) == win32platform::Widen(whole.substr(1, whole.size() - 2)));
    }
    platform::TextStore empty;
    CHECK(Utf16Of(empty, 0, 0).empty());
}

TEST_CASE("a copy of megabytes is made when asked for, as the text was at the copy, in a block of its size") {
    TextView view(win32platform::ParkingWindow());
    const std::string text = MixedText(std::size_t(3) << 20);
    view.SetText(text);
    view.SelectAll();
    SendMessageW(view.Window(), WM_COPY, 0, 0);
    CHECK(GetClipboardOwner() == view.Window());
    CHECK(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // Typing over the selection afterwards changes nothing of what was copied.
    view.InsertText("typed over");
    REQUIRE(view.Text() == "typed over");
    CHECK(ClipboardNow() == win32platform::Widen(text));
    CHECK(ClipboardBlockIsExact(win32platform::Widen(text).size()));
}

TEST_CASE("cut text of megabytes pastes back, in the view that cut it and in another") {
    TextView view(win32platform::ParkingWindow());
    TextView other(win32platform::ParkingWindow());
    const std::string text = MixedText(std::size_t(2) << 20);
    view.SetText(text);
    view.SelectAll();
    view.Cut();
    CHECK(view.Text().empty());
    view.Paste();
    CHECK(view.Text() == text);
    // Another window's paste goes through the system, which asks the owner for the text.
    other.Paste();
    CHECK(other.Text() == text);
}

TEST_CASE("copying hundreds of megabytes holds no copy of them") {
    TextView view(win32platform::ParkingWindow());
    constexpr std::size_t kBytes = std::size_t(200) << 20;
    std::string text;
    text.reserve(kBytes);
    const std::string line = std::string(62, 'x') + "\r\n";
    while (text.size() + line.size() <= kBytes) text += line;
    view.SetText(std::move(text));
    view.SelectAll();
    const std::size_t peak = PeakMemory();
    SendMessageW(view.Window(), WM_COPY, 0, 0);
    CHECK(GetClipboardOwner() == view.Window());
    CHECK(PeakMemory() < peak + (std::size_t(16) << 20));
    // Another program's copy takes the promise's place, so the view has
    // nothing to make when it goes.
    EmptyTheClipboard();
}

TEST_CASE("the text promised stays on the clipboard when its view goes") {
    const std::string text = MixedText(std::size_t(2) << 20);
    {
        TextView view(win32platform::ParkingWindow());
        view.SetText(text);
        view.SelectAll();
        view.Copy();
        REQUIRE(GetClipboardOwner() == view.Window());
    }
    CHECK(GetClipboardOwner() == nullptr);
    CHECK(ClipboardNow() == win32platform::Widen(text));
}

TEST_CASE("a later copy elsewhere takes the place of the view's promise") {
    TextView view(win32platform::ParkingWindow());
    view.SetText(MixedText(std::size_t(2) << 20));
    view.SelectAll();
    view.Copy();
    REQUIRE(win32platform::SetClipboardText(nullptr, L"from elsewhere"));
    view.SetText("");
    view.Paste();
    CHECK(view.Text() == "from elsewhere");
}

TEST_CASE("a small copy is on the clipboard at once") {
    TextView view(win32platform::ParkingWindow());
    view.SetText("short\r\nü😀");
    view.SelectAll();
    view.Copy();
    CHECK(GetClipboardOwner() == view.Window());
    CHECK(ClipboardNow() == L"short\r\nü😀");
    CHECK(ClipboardBlockIsExact(10));
}

namespace {

// A text of gigabytes in blocks of 1 MiB of 64-byte lines, made when asked
// for, as a file's blocks are read: more than this process could hold at once.
class LinesSource final : public platform::TextSource {
public:
    static constexpr std::size_t kBlockBytes = std::size_t(1) << 20;
    static constexpr std::size_t kLineBytes = 64;
    platform::BlockText Make(std::size_t) override {
        platform::BlockText block;
        block.text.assign(kBlockBytes, 'x');
        for (std::size_t at = 0; at < kBlockBytes; at += kLineBytes) {
            block.text[at + kLineBytes - 2] = '\r';
            block.text[at + kLineBytes - 1] = '\n';
            block.breaks.push_back(std::uint32_t(at + kLineBytes - 2));
        }
        return block;
    }
};

platform::TextStore StoreOfBlocks(std::size_t blocks) {
    return platform::TextStore(std::make_shared<LinesSource>(),
                               std::vector<platform::SourceBlock>(
                                   blocks, {std::uint32_t(LinesSource::kBlockBytes),
                                            std::uint32_t(LinesSource::kBlockBytes / LinesSource::kLineBytes)}));
}

// An owner window that hands the clipboard's requests to an offer, as the
// text view does, and remembers what came of them.
struct OfferWindow {
    win32platform::ClipboardOffer offer;
    std::vector<bool> rendered;
    HWND window = nullptr;

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<OfferWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == WM_RENDERFORMAT) {
            self->rendered.push_back(self->offer.Render());
            return 0;
        }
        if (self && message == WM_DESTROYCLIPBOARD) self->offer.Drop();
        return DefWindowProcW(window, message, wParam, lParam);
    }
    OfferWindow() {
        static const bool registered = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = &OfferWindow::Procedure;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"ClipboardOfferTest";
            return RegisterClassW(&windowClass) != 0;
        }();
        REQUIRE(registered);
        window = CreateWindowW(L"ClipboardOfferTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
        REQUIRE(window);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~OfferWindow() {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
};

}  // namespace

TEST_CASE("a copy that no block could hold is refused and leaves the clipboard as it was") {
    // Nearly 4 GB: at three bytes a unit at most, still more UTF-16 than a
    // 32-bit process can address.
    const platform::TextStore store = StoreOfBlocks(3900);
    REQUIRE(win32platform::SetClipboardText(nullptr, L"before"));
    OfferWindow owner;
    CHECK(owner.offer.Offer(owner.window, store.Snapshot(), 0, store.Length()) ==
          win32platform::ClipboardOffer::Offered::TooLarge);
    CHECK(GetClipboardOwner() != owner.window);
    CHECK(ClipboardNow() == L"before");
}

TEST_CASE("a promised text found too large when asked for is refused, and the next copy is made as asked") {
    // A gigabyte of ASCII is promised, but its two gigabytes of UTF-16 have
    // no room in this process; the reader gets nothing and nothing ends.
    const platform::TextStore store = StoreOfBlocks(1024);
    OfferWindow owner;
    REQUIRE(owner.offer.Offer(owner.window, store.Snapshot(), 0, store.Length()) ==
            win32platform::ClipboardOffer::Offered::Yes);
    CHECK(GetClipboardOwner() == owner.window);
    CHECK(ClipboardNow() == std::nullopt);
    CHECK(owner.rendered == std::vector<bool>{false});
    // A smaller part of the same text is made as asked.
    REQUIRE(owner.offer.Offer(owner.window, store.Snapshot(), 62, std::size_t(3) << 20) ==
            win32platform::ClipboardOffer::Offered::Yes);
    const std::optional<std::wstring> part = ClipboardNow();
    REQUIRE(part);
    CHECK(part->size() == std::size_t(3) << 20);
    CHECK(part->substr(0, 4) == L"\r\nxx");
    CHECK(owner.rendered == std::vector<bool>{false, true});
    EmptyTheClipboard();
}
