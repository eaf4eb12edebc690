#pragma once
// The X11 clipboard served by this program itself, from an X connection and a
// thread of its own. Qt's clipboard makes the whole text into one array and
// serves it from the GUI thread; this one hands out the copied text in blocks
// made from the text's own pieces as the reader takes them, so a copy of any
// size costs no second copy of the text, and the program stays free to work
// meanwhile. Another program, or this one through Qt's clipboard, reads it as
// any X11 clipboard; when the program ends, the text goes to the desktop's
// clipboard manager if there is one, as Qt's clipboard does.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text_store.h"

namespace qtplatform {

// A copied text: runs of bytes in the store's form (CR LF breaks), from a
// snapshot of the store, which they hold, or from bytes held here. They are
// served one at a time, so that no more of the text is made at once than a
// transfer's block takes. It never changes once offered.
struct ClipboardOffer {
    std::string bytes;
    std::string_view bytesRun;
    platform::ByteRuns runs;
    // At least the bytes that the text takes with LF breaks, which a reader is
    // told before a transfer in blocks.
    std::size_t leastLength = 0;
};

class X11Clipboard {
public:
    // The display's clipboard as this program serves it, made at the first
    // call; null where the program does not run on X11 or the display cannot
    // be reached.
    static X11Clipboard* Instance();
    ~X11Clipboard();
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    // Takes the clipboard for the text; false when the display did not give it.
    bool Offer(std::shared_ptr<const ClipboardOffer> offer);
    // The text offered, as long as this program still owns the clipboard.
    std::shared_ptr<const ClipboardOffer> Owned() const;

    // Hands the text to the clipboard manager, if any, and stops serving.
    void Finish();

    struct Connection;

private:
    explicit X11Clipboard(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

}  // namespace qtplatform
