#include "platform/files/file_system_rules.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <utility>

#include "platform/text/char_case.h"

namespace platform {

namespace {

// ---- Characters ------------------------------------------------------------

// A byte that is not part of valid UTF-8 stands for itself, as a value beyond
// every Unicode character so that it equals only the same byte. The wildcards
// of a compiled pattern lie beyond those again.
constexpr char32_t kInvalidByteBase = 0x110000;
constexpr char32_t kAnyOne = 0x120000;
constexpr char32_t kAnyRun = 0x120001;

struct Unit {
    char32_t value;
    std::size_t next;
};

Unit DecodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return {lead, at + 1};
    const Unit invalid{kInvalidByteBase + lead, at + 1};
    std::size_t length;
    char32_t value;
    char32_t smallest;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return invalid;
    }
    if (text.size() - at < length)
        return invalid;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if ((byte & 0xC0) != 0x80)
            return invalid;
        value = (value << 6) | (byte & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return invalid;
    return {value, at + length};
}

void AppendUnit(std::string& out, char32_t value) {
    if (value >= kInvalidByteBase) {
        out += static_cast<char>(value - kInvalidByteBase);
    } else if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        out += static_cast<char>(0xE0 | (value >> 12));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (value >> 18));
        out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
}

char32_t AsciiLower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Upper case first, then lower, so that letters with more than one lower-case
// form ("σ" and "ς", "s" and "ſ") come out as one.
char32_t FoldChar(char32_t c) {
    if (c < 0x80)
        return AsciiLower(c);
    if (c >= kInvalidByteBase)
        return c;
    return SystemLowerCase(SystemUpperCase(c));
}

char32_t LowerChar(char32_t c) {
    if (c < 0x80)
        return AsciiLower(c);
    if (c >= kInvalidByteBase)
        return c;
    return SystemLowerCase(c);
}

template <typename Map>
std::string MapText(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            out += static_cast<char>(AsciiLower(byte));
            ++at;
            continue;
        }
        const Unit unit = DecodeAt(text, at);
        AppendUnit(out, map(unit.value));
        at = unit.next;
    }
    return out;
}

// ---- Wildcards -------------------------------------------------------------

std::u32string CompilePattern(std::string_view pattern) {
    std::u32string tokens;
    for (std::size_t at = 0; at < pattern.size();) {
        const Unit unit = DecodeAt(pattern, at);
        at = unit.next;
        if (unit.value == '*') {
            if (tokens.empty() || tokens.back() != kAnyRun)
                tokens += kAnyRun;
        } else if (unit.value == '?') {
            tokens += kAnyOne;
        } else {
            tokens += FoldChar(unit.value);
        }
    }
    return tokens;
}

// The classic single-backtrack match: on a mismatch after a "*", let that "*"
// take one more character and try again. Linear in practice, never recursive.
bool MatchTokens(std::u32string_view tokens, std::string_view name) {
    // Most masks are "*.ext": when the end of the name is plain ASCII, its
    // bytes decide at once. Other endings may hold letters that fold to ASCII
    // (the Kelvin sign to "k") and take the general way.
    if (!tokens.empty() && tokens.front() == kAnyRun &&
        std::all_of(tokens.begin() + 1, tokens.end(), [](char32_t t) { return t < 0x80; })) {
        const std::u32string_view tail = tokens.substr(1);
        if (name.size() < tail.size())
            return false;
        const std::string_view end = name.substr(name.size() - tail.size());
        if (std::all_of(end.begin(), end.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return std::equal(end.begin(), end.end(), tail.begin(), [](char c, char32_t t) {
                return AsciiLower(static_cast<unsigned char>(c)) == t;
            });
    }
    std::size_t token = 0;
    std::size_t at = 0;
    std::size_t starToken = std::u32string_view::npos;
    std::size_t starAt = 0;
    while (at < name.size()) {
        if (token < tokens.size() && tokens[token] == kAnyRun) {
            starToken = token++;
            starAt = at;
            continue;
        }
        const Unit unit = DecodeAt(name, at);
        if (token < tokens.size() &&
            (tokens[token] == kAnyOne || tokens[token] == FoldChar(unit.value))) {
            ++token;
            at = unit.next;
            continue;
        }
        if (starToken == std::u32string_view::npos)
            return false;
        token = starToken + 1;
        starAt = DecodeAt(name, starAt).next;
        at = starAt;
    }
    while (token < tokens.size() && tokens[token] == kAnyRun)
        ++token;
    return token == tokens.size();
}

// A pattern, then the shorter ones that each trailing ".*" allows: "*.*.*"
// also stands for "*.*" and "*".
void AddAlternatives(std::vector<std::u32string>& alternatives, std::string_view pattern) {
    std::u32string tokens = CompilePattern(pattern);
    for (;;) {
        alternatives.push_back(tokens);
        const std::size_t size = tokens.size();
        if (size < 2 || tokens[size - 2] != '.' || tokens[size - 1] != kAnyRun)
            return;
        tokens.resize(size - 2);
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return parts;
        text.remove_prefix(end + 1);
    }
}

// ---- Paths -----------------------------------------------------------------

// Mount points are POSIX paths whatever system reads the table.
bool IsAtOrBelow(std::string_view path, std::string_view directory) {
    return Path(path, PathSystem::Posix).IsAtOrBelow(Path(directory, PathSystem::Posix));
}

bool IsBelow(std::string_view path, std::string_view directory) {
    return path != directory && IsAtOrBelow(path, directory);
}

}  // namespace

// ---- Filter text -----------------------------------------------------------

std::vector<FilterEntry> ParseFilter(std::string_view filter) {
    std::vector<std::string_view> parts = Split(filter, '|');
    if (parts.size() % 2 == 1 && parts.back().empty())
        parts.pop_back();
    std::vector<FilterEntry> entries;
    for (std::size_t i = 0; i < parts.size(); i += 2)
        entries.push_back({std::string(parts[i]),
                           i + 1 < parts.size() ? std::string(parts[i + 1]) : std::string()});
    return entries;
}

// ---- Letter case -----------------------------------------------------------

std::string FoldCase(std::string_view text) {
    return MapText(text, [](char32_t c) { return FoldChar(c); });
}

std::string LowerCaseText(std::string_view text) {
    return MapText(text, [](char32_t c) { return LowerChar(c); });
}

int CompareNamesIgnoringCase(std::string_view a, std::string_view b) {
    if (const int folded = FoldCase(a).compare(FoldCase(b)); folded != 0)
        return folded;
    return a.compare(b);
}

void SortNamesIgnoringCase(std::vector<std::string>& names) {
    // Each name is folded once rather than at every comparison, and the sort
    // moves small records instead of the names.
    std::vector<std::string> keys;
    keys.reserve(names.size());
    for (const std::string& name : names)
        keys.push_back(FoldCase(name));
    struct Entry {
        std::string_view key;
        std::size_t index;
    };
    std::vector<Entry> order;
    order.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        order.push_back({keys[i], i});
    std::sort(order.begin(), order.end(), [&](const Entry& a, const Entry& b) {
        if (const int folded = a.key.compare(b.key); folded != 0)
            return folded < 0;
        return names[a.index] < names[b.index];
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const Entry& entry : order)
        sorted.push_back(std::move(names[entry.index]));
    names = std::move(sorted);
}

// ---- Masks -----------------------------------------------------------------

std::vector<std::string> SplitMask(std::string_view mask) {
    std::vector<std::string> patterns;
    for (std::string_view part : Split(mask, ';'))
        if (const std::string_view pattern = Trimmed(part); !pattern.empty())
            patterns.emplace_back(pattern);
    return patterns;
}

FileMask::FileMask(std::string_view mask) {
    for (const std::string& pattern : SplitMask(mask))
        AddAlternatives(alternatives_, pattern);
}

bool FileMask::Matches(std::string_view fileName) const {
    return std::any_of(alternatives_.begin(), alternatives_.end(),
                       [&](const std::u32string& tokens) { return MatchTokens(tokens, fileName); });
}

bool MatchesPattern(std::string_view fileName, std::string_view pattern) {
    std::vector<std::u32string> alternatives;
    AddAlternatives(alternatives, pattern);
    return std::any_of(alternatives.begin(), alternatives.end(),
                       [&](const std::u32string& tokens) { return MatchTokens(tokens, fileName); });
}

// ---- Paths -----------------------------------------------------------------

std::string JoinFileName(std::string_view directory, std::string_view name, PathSystem system) {
    return Path(directory, system).Joined(name).Text();
}

bool SameDirectory(std::string_view a, std::string_view b, PathSystem system) {
    return Path(a, system).SameDirectory(Path(b, system));
}

// ---- Directory rows --------------------------------------------------------

std::vector<DirectoryRow> DirectoryRows(std::string_view directory,
                                        std::vector<std::string> subdirectories,
                                        PathSystem system) {
    const Path path(directory, system);
    const std::vector<std::string_view> names = path.Names();
    std::string root = path.Root();
    if (root.empty())
        root = path.DefaultRoot();

    std::vector<DirectoryRow> rows;
    rows.reserve(1 + names.size() + subdirectories.size());
    rows.push_back({root, root, names.empty() ? DirectoryRowKind::Current : DirectoryRowKind::Root, 0});
    Path chain(root, system);
    for (std::size_t i = 0; i < names.size(); ++i) {
        chain = chain.Joined(names[i]);
        const bool last = i + 1 == names.size();
        rows.push_back({std::string(names[i]), chain.Text(),
                        last ? DirectoryRowKind::Current : DirectoryRowKind::Chain, int(i) + 1});
    }
    const Path current(rows.back().Path, system);
    const int subIndent = int(names.size()) + 1;
    SortNamesIgnoringCase(subdirectories);
    for (std::string& name : subdirectories) {
        std::string subPath = current.Joined(name).Text();
        rows.push_back({std::move(name), std::move(subPath), DirectoryRowKind::Sub, subIndent});
    }
    return rows;
}

std::size_t CurrentRowIndex(const std::vector<DirectoryRow>& rows) {
    const auto current = std::find_if(rows.begin(), rows.end(), [](const DirectoryRow& row) {
        return row.Kind == DirectoryRowKind::Current;
    });
    return std::size_t(current - rows.begin());
}

// ---- Drives ----------------------------------------------------------------

namespace {

// The kernel writes a blank, tab, newline or backslash in a mount field as a
// backslash and three octal digits.
std::string DecodeMountField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && field.size() - i >= 4 &&
            std::all_of(field.begin() + i + 1, field.begin() + i + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Kernel interfaces, container plumbing and the images that packages run from:
// none of them is a place where a user keeps files. overlay and squashfs are
// here because outside "/" they are the layers of containers and snaps; as "/"
// (a container's or a live system's root) they are kept like any root.
bool IsPseudoFileSystem(std::string_view type) {
    return type.starts_with("cgroup") ||
           IsOneOf(type, {"proc", "sysfs", "devtmpfs", "devpts", "securityfs", "debugfs", "tracefs",
                          "pstore", "bpf", "mqueue", "hugetlbfs", "configfs", "fusectl", "autofs",
                          "binfmt_misc", "rpc_pipefs", "nsfs", "efivarfs", "selinuxfs", "nfsd",
                          "rootfs", "overlay", "squashfs", "erofs", "fuse.gvfsd-fuse", "fuse.portal",
                          "fuse.lxcfs", "fuse.snapfuse"});
}

// File systems served by another machine, or by the host of a virtual machine
// or WSL, whose source names the share.
bool IsNetworkFileSystem(std::string_view type) {
    return IsOneOf(type, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph",
                          "glusterfs", "fuse.glusterfs", "sshfs", "fuse.sshfs", "fuse.rclone",
                          "davfs", "9p", "virtiofs", "vboxsf", "drvfs"});
}

bool IsCDRomFileSystem(std::string_view type) { return IsOneOf(type, {"iso9660", "udf"}); }

bool IsRamFileSystem(std::string_view type) { return IsOneOf(type, {"tmpfs", "ramfs"}); }

// Most memory file systems hold the system's runtime state (/run, /dev/shm,
// per-user runtime directories). Those a user works in are /tmp and /var/tmp,
// and the ones mounted where users mount things; a read-only one holds nothing
// a user put there.
bool IsUserRamDisk(const MountEntry& mount) {
    const std::string_view at = mount.MountPoint;
    return !mount.ReadOnly && (at == "/tmp" || at == "/var/tmp" || IsBelow(at, "/media") ||
                               IsBelow(at, "/mnt") || IsBelow(at, "/run/media"));
}

bool IsDevicePath(std::string_view source) { return source.starts_with("/dev/"); }

}  // namespace

std::vector<MountEntry> ParseMountTable(std::string_view text) {
    std::vector<MountEntry> mounts;
    for (std::string_view line : Split(text, '\n')) {
        std::vector<std::string_view> fields;
        for (std::string_view field : Split(line, ' '))
            if (!field.empty())
                fields.push_back(field);
        if (fields.size() < 3)
            continue;
        MountEntry mount{DecodeMountField(fields[0]), DecodeMountField(fields[1]),
                         DecodeMountField(fields[2])};
        if (fields.size() > 3) {
            const std::vector<std::string_view> options = Split(fields[3], ',');
            mount.ReadOnly = std::find(options.begin(), options.end(), "ro") != options.end();
        }
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

std::optional<DriveType> ClassifyMount(const MountEntry& mount,
                                       const std::function<bool(const std::string&)>& isRemovable) {
    const std::string_view type = mount.FileSystemType;
    const std::string_view at = mount.MountPoint;
    if (at != "/") {
        if (!at.starts_with("/") || IsAtOrBelow(at, "/proc") || IsAtOrBelow(at, "/sys") ||
            IsAtOrBelow(at, "/dev") || IsPseudoFileSystem(type))
            return std::nullopt;
        if (IsRamFileSystem(type) && !IsUserRamDisk(mount))
            return std::nullopt;
    }
    if (IsCDRomFileSystem(type))
        return DriveType::CDRom;
    if (IsNetworkFileSystem(type))
        return DriveType::Network;
    if (IsRamFileSystem(type))
        return DriveType::Ram;
    if (IsDevicePath(mount.Source) && isRemovable && isRemovable(mount.Source))
        return DriveType::Removable;
    return DriveType::Fixed;
}

std::string DriveEntryText(std::string_view mountPoint, DriveType type, std::string_view detail) {
    std::string text(mountPoint);
    switch (type) {
    case DriveType::Removable:
        break;
    case DriveType::Network:
        if (!detail.empty()) {
            text += ' ';
            text += detail;
            break;
        }
        [[fallthrough]];
    case DriveType::Fixed:
    case DriveType::CDRom:
    case DriveType::Ram:
        text += " [";
        text += detail;
        text += ']';
        break;
    }
    return LowerCaseText(text);
}

std::vector<DriveEntry> DriveEntriesFromMountTable(std::string_view mountTable,
                                                   const DeviceFacts& facts) {
    // A later mount on the same point hides the earlier ones.
    std::vector<MountEntry> visible;
    std::map<std::string, std::size_t> slotOfMountPoint;
    for (MountEntry& mount : ParseMountTable(mountTable)) {
        const auto [slot, inserted] = slotOfMountPoint.try_emplace(mount.MountPoint, visible.size());
        if (inserted)
            visible.push_back(std::move(mount));
        else
            visible[slot->second] = std::move(mount);
    }

    std::vector<DriveEntry> drives;
    for (const MountEntry& mount : visible) {
        const std::optional<DriveType> type = ClassifyMount(mount, facts.IsRemovable);
        if (!type)
            continue;
        const bool local = *type == DriveType::Fixed || *type == DriveType::Ram;
        if (local && mount.MountPoint != "/" && facts.IsDirectory && !facts.IsDirectory(mount.MountPoint))
            continue;
        std::string detail;
        if (*type == DriveType::Network) {
            if (mount.Source != "none")
                detail = mount.Source;
        } else if (*type != DriveType::Removable && IsDevicePath(mount.Source) && facts.VolumeLabel) {
            detail = facts.VolumeLabel(mount.Source);
        }
        drives.push_back({mount.MountPoint, *type, DriveEntryText(mount.MountPoint, *type, detail)});
    }
    std::sort(drives.begin(), drives.end(), [](const DriveEntry& a, const DriveEntry& b) {
        return CompareNamesIgnoringCase(a.MountPoint, b.MountPoint) < 0;
    });
    return drives;
}

std::vector<DriveEntry> WithRootDrive(std::vector<DriveEntry> drives) {
    const bool hasRoot = std::any_of(drives.begin(), drives.end(),
                                     [](const DriveEntry& drive) { return drive.MountPoint == "/"; });
    if (!hasRoot)
        drives.insert(drives.begin(), {"/", DriveType::Fixed, DriveEntryText("/", DriveType::Fixed, "")});
    return drives;
}

std::optional<std::size_t> DriveIndexOfPath(const std::vector<DriveEntry>& drives,
                                            std::string_view path, PathSystem system) {
    const Path inside(path, system);
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const std::string& mountPoint = drives[i].MountPoint;
        if (inside.IsAtOrBelow(Path(mountPoint, system)) &&
            (!best || mountPoint.size() > drives[*best].MountPoint.size()))
            best = i;
    }
    return best;
}

}  // namespace platform
