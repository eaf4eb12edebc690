#pragma once
// While it lives, the process acts as the unprivileged user "nobody", so that
// permissions apply to it although the tests run as root. Run by a plain user
// it changes nothing: that user is unprivileged already.
//
// Root's supplementary groups are dropped for the while too; otherwise a file
// of group root would still be open to "nobody" through them.
#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

class ActAsNobody {
public:
    ActAsNobody() : wasRoot_(geteuid() == 0), group_(getegid()) {
        if (!wasRoot_) return;
        const int count = getgroups(0, nullptr);
        groups_.resize(count > 0 ? std::size_t(count) : 0);
        if (count > 0 && getgroups(count, groups_.data()) != count) groups_.clear();
        (void)setgroups(0, nullptr);
        // Half a change would leave root's user with nobody's group: the
        // group goes back, and Unprivileged() tells the test the truth.
        if (setegid(kNobody) == 0 && seteuid(kNobody) != 0 && setegid(group_) != 0) std::abort();
    }
    ~ActAsNobody() {
        if (!wasRoot_) return;
        // A test process that cannot become root again would run every later
        // case as nobody and fail them for no fault of theirs.
        if (seteuid(0) != 0 || setegid(group_) != 0) std::abort();
        (void)setgroups(groups_.size(), groups_.data());
    }
    ActAsNobody(const ActAsNobody&) = delete;
    ActAsNobody& operator=(const ActAsNobody&) = delete;
    bool Unprivileged() const { return geteuid() != 0; }

private:
    static constexpr uid_t kNobody = 65534;
    bool wasRoot_;
    gid_t group_;
    std::vector<gid_t> groups_;
};
