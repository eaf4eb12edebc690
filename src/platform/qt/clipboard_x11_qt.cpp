#include "platform/qt/clipboard_x11_qt.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/qt/x11_atoms_qt.h"
#include "platform/text/clipboard_text.h"

namespace qtplatform {

namespace {

using Clock = std::chrono::steady_clock;

// A text of up to this many bytes goes into the reader's property at once; a
// longer one goes in blocks of this size, each written when the reader has
// taken the one before (the INCR protocol).
constexpr std::size_t kBlockBytes = 1 << 20;
// A reader that takes no block for this long is given up, and so is a
// clipboard manager that has not taken the text at the end in this time.
constexpr auto kReaderPatience = std::chrono::seconds(10);
constexpr auto kManagerPatience = std::chrono::seconds(5);
// At the end, readers still taking the text have this long to take the rest of
// it (as long as no clipboard manager is still saving it); a transfer not done
// by then is ended with an error, so that the program is not kept alive by a
// slow reader and the reader is not left waiting for blocks that never come.
constexpr auto kClosingPatience = std::chrono::milliseconds(500);
// How long Copy waits for the display to give the clipboard.
constexpr auto kOwnershipPatience = std::chrono::seconds(2);

struct Atoms {
    xcb_atom_t clipboard, targets, multiple, atomPair, timestamp, incr, utf8, utf8Mime, plainMime, text;
    xcb_atom_t manager, saveTargets, stamp;
};

// The text of one request on its way to the reader.
struct Transfer {
    xcb_window_t requestor = 0;
    xcb_atom_t property = 0;
    xcb_atom_t type = 0;
    std::shared_ptr<const ClipboardOffer> offer;  // keeps the runs valid
    platform::ClipboardTextReader reader;
    Clock::time_point lastStep;
    // The next block, made while the reader takes the one before.
    std::vector<char> next;
    std::size_t nextLength = 0;
};

}  // namespace

struct X11Clipboard::Connection {
    xcb_connection_t* x = nullptr;
    xcb_window_t window = 0;
    Atoms atoms{};
    std::size_t block = kBlockBytes;
    int wake[2] = {-1, -1};  // written to wake the thread up
    std::thread thread;

    mutable std::mutex mutex;
    std::condition_variable changed;
    // Shared with the GUI thread, under the mutex.
    std::shared_ptr<const ClipboardOffer> owned;
    std::shared_ptr<const ClipboardOffer> pending;  // waiting for a time stamp to be offered
    std::optional<bool> offerTaken;
    bool finishing = false;  // the program ends: no more offers
    bool handOver = false;   // the text is yet to be given to the clipboard manager
    bool stop = false;       // asked to stop at once
    bool done = false;       // the thread has stopped serving

    // The thread's own.
    xcb_timestamp_t ownedSince = 0;
    std::list<Transfer> transfers;
    std::optional<Clock::time_point> managerDeadline;
    std::optional<Clock::time_point> closingDeadline;

    ~Connection() {
        if (wake[0] >= 0) close(wake[0]);
        if (wake[1] >= 0) close(wake[1]);
        if (x) xcb_disconnect(x);
    }

    xcb_atom_t Intern(const char* name) { return InternAtom(x, name); }

    void Wake() {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = write(wake[1], &byte, 1);
    }

    void Serve();
    void Handle(const xcb_generic_event_t* event);
    void TakeOwnership(xcb_timestamp_t time);
    void Answer(const xcb_selection_request_event_t& request);
    bool Convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property,
                 const std::shared_ptr<const ClipboardOffer>& offer);
    bool ConvertMultiple(xcb_window_t requestor, xcb_atom_t property,
                         const std::shared_ptr<const ClipboardOffer>& offer);
    bool StartTransfer(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property,
                       std::shared_ptr<const ClipboardOffer> offer);
    void Step(std::list<Transfer>::iterator transfer);
    void Forget(std::list<Transfer>::iterator transfer);
    void Abandon(std::list<Transfer>::iterator transfer);
    void StartHandOver();
};

void X11Clipboard::Connection::Serve() {
    for (;;) {
        // Events may also have come in with a reply that another call waited for.
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            Handle(event);
            std::free(event);
        }
        xcb_flush(x);
        const auto now = Clock::now();
        for (auto transfer = transfers.begin(); transfer != transfers.end();) {
            auto next = std::next(transfer);
            if (now - transfer->lastStep > kReaderPatience) Forget(transfer);
            transfer = next;
        }
        bool handOverNow = false;
        {
            std::lock_guard lock(mutex);
            if (xcb_connection_has_error(x)) stop = true;
            if (handOver && !stop) {
                handOver = false;
                handOverNow = owned != nullptr;
            }
        }
        if (handOverNow) {
            StartHandOver();
            continue;
        }
        bool closing = false;
        {
            std::lock_guard lock(mutex);
            if (managerDeadline && now > *managerDeadline) managerDeadline.reset();
            closing = finishing && !handOver;
        }
        if (closing && !closingDeadline) closingDeadline = now + kClosingPatience;
        if (closingDeadline && now > *closingDeadline && !managerDeadline)
            while (!transfers.empty()) Abandon(transfers.begin());
        {
            std::lock_guard lock(mutex);
            // At the end, readers still taking the text get the rest of it.
            if (stop || (finishing && !handOver && !managerDeadline && transfers.empty())) {
                done = true;
                owned.reset();
                pending.reset();
                if (!offerTaken) offerTaken = false;
                changed.notify_all();
                return;
            }
        }
        pollfd fds[2] = {{xcb_get_file_descriptor(x), POLLIN, 0}, {wake[0], POLLIN, 0}};
        const bool waiting = !transfers.empty() || managerDeadline;
        poll(fds, 2, closingDeadline && !transfers.empty() ? 50 : waiting ? 1000 : -1);
        if (fds[1].revents & POLLIN) {
            char bytes[64];
            while (read(wake[0], bytes, sizeof bytes) > 0) {
            }
        }
    }
}

void X11Clipboard::Connection::Handle(const xcb_generic_event_t* event) {
    switch (event->response_type & 0x7F) {
    case XCB_PROPERTY_NOTIFY: {
        const auto& notify = *reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify.window == window && notify.atom == atoms.stamp) {
            TakeOwnership(notify.time);
            return;
        }
        if (notify.state != XCB_PROPERTY_DELETE) return;
        // The reader took the last block: the next one goes in.
        for (auto transfer = transfers.begin(); transfer != transfers.end(); ++transfer)
            if (transfer->requestor == notify.window && transfer->property == notify.atom) {
                Step(transfer);
                return;
            }
        return;
    }
    case XCB_SELECTION_REQUEST:
        Answer(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
        return;
    case XCB_SELECTION_CLEAR: {
        const auto& clear = *reinterpret_cast<const xcb_selection_clear_event_t*>(event);
        if (clear.selection != atoms.clipboard) return;
        // Another program took the clipboard; transfers under way still end.
        // A clipboard manager may take it while it still saves the text.
        std::lock_guard lock(mutex);
        owned.reset();
        return;
    }
    case XCB_SELECTION_NOTIFY: {
        const auto& notify = *reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        // The clipboard manager holds the text now (or refused it).
        if (notify.selection == atoms.manager) managerDeadline.reset();
        return;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto& destroyed = *reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        for (auto transfer = transfers.begin(); transfer != transfers.end();) {
            auto next = std::next(transfer);
            if (transfer->requestor == destroyed.window) Forget(transfer);
            transfer = next;
        }
        return;
    }
    default: return;
    }
}

void X11Clipboard::Connection::TakeOwnership(xcb_timestamp_t time) {
    std::shared_ptr<const ClipboardOffer> offer;
    {
        std::lock_guard lock(mutex);
        offer = std::move(pending);
        pending.reset();
    }
    if (!offer) return;
    xcb_set_selection_owner(x, window, atoms.clipboard, time);
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, atoms.clipboard), nullptr);
    const bool taken = reply && reply->owner == window;
    std::free(reply);
    std::lock_guard lock(mutex);
    if (taken) {
        owned = std::move(offer);
        ownedSince = time;
    }
    offerTaken = taken;
    changed.notify_all();
}

void X11Clipboard::Connection::Answer(const xcb_selection_request_event_t& request) {
    // Old clients name no property; the target then serves as one.
    const xcb_atom_t property = request.property != XCB_NONE ? request.property : request.target;
    std::shared_ptr<const ClipboardOffer> offer;
    {
        std::lock_guard lock(mutex);
        offer = owned;
    }
    // A request from before the clipboard was ours is for an earlier owner's text.
    const bool current = offer && request.selection == atoms.clipboard &&
                         (request.time == XCB_CURRENT_TIME || request.time >= ownedSince);
    bool answered = false;
    if (current) {
        // MULTIPLE names its pairs of target and property in the property itself,
        // and needs one: a request without a property cannot be MULTIPLE.
        if (request.target == atoms.multiple)
            answered = request.property != XCB_NONE && ConvertMultiple(request.requestor, property, offer);
        else
            answered = Convert(request.requestor, request.target, property, offer);
    }
    // The notice is a SelectionNotify event of the protocol's 32 bytes.
    union {
        xcb_selection_notify_event_t notify;
        char bytes[32];
    } event{};
    event.notify.response_type = XCB_SELECTION_NOTIFY;
    event.notify.time = request.time;
    event.notify.requestor = request.requestor;
    event.notify.selection = request.selection;
    event.notify.target = request.target;
    event.notify.property = answered ? property : xcb_atom_t(XCB_NONE);
    xcb_send_event(x, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, event.bytes);
}

bool X11Clipboard::Connection::Convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property,
                                       const std::shared_ptr<const ClipboardOffer>& offer) {
    const Atoms& a = atoms;
    if (target == a.targets) {
        const xcb_atom_t targets[] = {a.targets, a.multiple, a.timestamp, a.utf8, a.utf8Mime,
                                      a.plainMime, a.text, XCB_ATOM_STRING};
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32, std::size(targets),
                            targets);
        return true;
    }
    if (target == a.timestamp) {
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER, 32, 1, &ownedSince);
        return true;
    }
    if (target == a.utf8 || target == a.utf8Mime || target == a.plainMime || target == a.text ||
        target == XCB_ATOM_STRING)
        return StartTransfer(requestor, target, property, offer);
    return false;
}

bool X11Clipboard::Connection::ConvertMultiple(xcb_window_t requestor, xcb_atom_t property,
                                               const std::shared_ptr<const ClipboardOffer>& offer) {
    // The pairs are read whole (a request names a handful of targets), and a
    // pair whose target cannot be had gets None for its property, as ICCCM has it.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x, xcb_get_property(x, 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16), nullptr);
    std::vector<xcb_atom_t> pairs;
    if (reply && reply->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        pairs.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    if (pairs.size() < 2) return false;
    pairs.resize(pairs.size() / 2 * 2);
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        const xcb_atom_t target = pairs[i];
        xcb_atom_t& pairProperty = pairs[i + 1];
        if (target == atoms.multiple || pairProperty == XCB_NONE ||
            !Convert(requestor, target, pairProperty, offer))
            pairProperty = XCB_NONE;
    }
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, requestor, property, atoms.atomPair, 32,
                        std::uint32_t(pairs.size()), pairs.data());
    return true;
}

bool X11Clipboard::Connection::StartTransfer(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property,
                                             std::shared_ptr<const ClipboardOffer> offer) {
    const bool latin1 = target == XCB_ATOM_STRING;
    // TEXT lets the owner choose the encoding: UTF-8. So does text/plain, which
    // names none, and which the desktop's programs read as UTF-8.
    const xcb_atom_t type = latin1 ? xcb_atom_t(XCB_ATOM_STRING) : target == atoms.text ? atoms.utf8 : target;
    const auto encoding =
        latin1 ? platform::ClipboardTextReader::Encoding::Latin1 : platform::ClipboardTextReader::Encoding::Utf8;
    Transfer transfer{requestor, property, type, offer, platform::ClipboardTextReader(offer->runs, encoding),
                      Clock::now(), std::vector<char>(block), 0};
    transfer.nextLength = transfer.reader.Read(transfer.next.data(), block);
    if (transfer.reader.AtEnd()) {
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                            std::uint32_t(transfer.nextLength), transfer.next.data());
        return true;
    }
    // In blocks: the reader's deletion of each block, told by PropertyNotify,
    // asks for the next, and the property first holds a lower bound of the
    // length (none for Latin-1, whose length the text does not tell).
    const std::uint32_t events[] = {XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_change_window_attributes(x, requestor, XCB_CW_EVENT_MASK, events);
    const std::uint32_t least = latin1 ? 0 : std::uint32_t(std::min<std::size_t>(offer->leastLength, UINT32_MAX));
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, requestor, property, atoms.incr, 32, 1, &least);
    // Another transfer to the same property gives way to this one.
    for (auto other = transfers.begin(); other != transfers.end(); ++other)
        if (other->requestor == requestor && other->property == property) {
            transfers.erase(other);
            break;
        }
    transfers.push_back(std::move(transfer));
    return true;
}

void X11Clipboard::Connection::Step(std::list<Transfer>::iterator transfer) {
    // The last block is an empty one.
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, transfer->requestor, transfer->property, transfer->type, 8,
                        std::uint32_t(transfer->nextLength), transfer->next.data());
    xcb_flush(x);
    transfer->lastStep = Clock::now();
    if (transfer->nextLength == 0) {
        Forget(transfer);
        return;
    }
    transfer->nextLength = transfer->reader.Read(transfer->next.data(), transfer->next.size());
}

void X11Clipboard::Connection::Forget(std::list<Transfer>::iterator transfer) {
    const xcb_window_t requestor = transfer->requestor;
    transfers.erase(transfer);
    const bool stillUsed =
        std::any_of(transfers.begin(), transfers.end(), [&](const Transfer& t) { return t.requestor == requestor; });
    if (!stillUsed) {
        const std::uint32_t none[] = {XCB_EVENT_MASK_NO_EVENT};
        xcb_change_window_attributes(x, requestor, XCB_CW_EVENT_MASK, none);
    }
}

void X11Clipboard::Connection::Abandon(std::list<Transfer>::iterator transfer) {
    // INCR has no word for an owner that gives up. An empty block ends the
    // transfer for every reader, and its type, which is not the text's, tells
    // a reader that checks it that the text did not come whole.
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, transfer->requestor, transfer->property, XCB_ATOM_INTEGER, 8, 0,
                        nullptr);
    xcb_flush(x);
    Forget(transfer);
}

void X11Clipboard::Connection::StartHandOver() {
    // The manager asks for the text as any reader
    // would, then answers the request for SAVE_TARGETS; no property names the
    // targets, so it keeps them all.
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, atoms.manager), nullptr);
    const bool managed = reply && reply->owner != XCB_NONE;
    std::free(reply);
    if (!managed) return;
    xcb_convert_selection(x, window, atoms.manager, atoms.saveTargets, XCB_NONE, ownedSince);
    xcb_flush(x);
    managerDeadline = Clock::now() + kManagerPatience;
}

X11Clipboard* X11Clipboard::Instance() {
    static std::unique_ptr<X11Clipboard> instance = []() -> std::unique_ptr<X11Clipboard> {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
        auto connection = std::make_unique<Connection>();
        connection->x = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection->x)) return nullptr;
        if (pipe2(connection->wake, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
        xcb_connection_t* x = connection->x;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
        connection->window = xcb_generate_id(x);
        const std::uint32_t events[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(x, XCB_COPY_FROM_PARENT, connection->window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, events);
        Atoms& a = connection->atoms;
        a.clipboard = connection->Intern("CLIPBOARD");
        a.targets = connection->Intern("TARGETS");
        a.multiple = connection->Intern("MULTIPLE");
        a.atomPair = connection->Intern("ATOM_PAIR");
        a.timestamp = connection->Intern("TIMESTAMP");
        a.incr = connection->Intern("INCR");
        a.utf8 = connection->Intern("UTF8_STRING");
        a.utf8Mime = connection->Intern("text/plain;charset=utf-8");
        a.plainMime = connection->Intern("text/plain");
        a.text = connection->Intern("TEXT");
        a.manager = connection->Intern("CLIPBOARD_MANAGER");
        a.saveTargets = connection->Intern("SAVE_TARGETS");
        a.stamp = connection->Intern("_CLIPBOARD_OWNER_TIME");
        // A block must fit in one request, with the request's own 28 bytes.
        const std::size_t largest = std::size_t(xcb_get_maximum_request_length(x)) * 4;
        connection->block = std::min(kBlockBytes, largest > 1024 ? largest - 64 : std::size_t(512));
        xcb_flush(x);
        if (xcb_connection_has_error(x)) return nullptr;
        auto clipboard = std::unique_ptr<X11Clipboard>(new X11Clipboard(std::move(connection)));
        // The text outlives the program in the clipboard manager's hands.
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, [raw = clipboard.get()] { raw->Finish(); });
        return clipboard;
    }();
    return instance.get();
}

X11Clipboard::X11Clipboard(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {
    Connection* c = connection_.get();
    c->thread = std::thread([c] { c->Serve(); });
}

X11Clipboard::~X11Clipboard() {
    Finish();
    {
        std::lock_guard lock(connection_->mutex);
        connection_->stop = true;
    }
    connection_->Wake();
    if (connection_->thread.joinable()) connection_->thread.join();
}

bool X11Clipboard::Offer(std::shared_ptr<const ClipboardOffer> offer) {
    Connection& c = *connection_;
    std::unique_lock lock(c.mutex);
    if (c.finishing || c.done) return false;
    // The clipboard is taken at a time the server gives: that of an empty
    // change to a property of the clipboard's own window.
    c.pending = std::move(offer);
    c.offerTaken.reset();
    xcb_change_property(c.x, XCB_PROP_MODE_APPEND, c.window, c.atoms.stamp, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c.x);
    c.changed.wait_for(lock, kOwnershipPatience, [&] { return c.offerTaken.has_value() || c.done; });
    c.pending.reset();
    return c.offerTaken.value_or(false);
}

std::shared_ptr<const ClipboardOffer> X11Clipboard::Owned() const {
    Connection& c = *connection_;
    std::shared_ptr<const ClipboardOffer> owned;
    {
        std::lock_guard lock(c.mutex);
        owned = c.owned;
    }
    if (!owned) return nullptr;
    // Another program may have taken the clipboard a moment ago, which the
    // server knows before the thread has heard of it.
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c.x, xcb_get_selection_owner(c.x, c.atoms.clipboard), nullptr);
    const bool ours = reply && reply->owner == c.window;
    std::free(reply);
    // Events that came with the reply wait in the connection's queue.
    c.Wake();
    return ours ? owned : nullptr;
}

void X11Clipboard::Finish() {
    Connection& c = *connection_;
    std::unique_lock lock(c.mutex);
    if (c.finishing) return;
    c.finishing = true;
    c.handOver = true;
    lock.unlock();
    c.Wake();
    lock.lock();
    c.changed.wait_for(lock, kManagerPatience + std::chrono::seconds(1), [&] { return c.done; });
}

}  // namespace qtplatform
