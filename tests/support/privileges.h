#pragma once
// While it lives, the process acts as the unprivileged user "nobody", so that
// permissions apply to it although the tests run as root.
#include <unistd.h>

class ActAsNobody {
public:
    ActAsNobody() : active_(geteuid() == 0 && setegid(65534) == 0 && seteuid(65534) == 0) {}
    ~ActAsNobody() {
        if (active_) {
            (void)seteuid(0);
            (void)setegid(0);
        }
    }
    ActAsNobody(const ActAsNobody&) = delete;
    ActAsNobody& operator=(const ActAsNobody&) = delete;
    bool Unprivileged() const { return geteuid() != 0; }

private:
    bool active_;
};
