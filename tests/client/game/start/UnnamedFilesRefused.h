#pragma once

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <initializer_list>
#include <iterator>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <vector>

namespace korvath::test {

// The audit architecture a filter checks calls against; 0 where no filter is made.
#if defined(__x86_64__)
inline constexpr unsigned kFilterArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr unsigned kFilterArch = AUDIT_ARCH_AARCH64;
#else
inline constexpr unsigned kFilterArch = 0;
#endif

// Installs the `count` steps of `filter` for the process and the children it
// forks from now on.
inline bool InstallFilter(sock_filter* filter, std::size_t count) {
    const sock_fprog program{static_cast<unsigned short>(count), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// From now on, the process opens no unnamed temporary file (O_TMPFILE): such
// an open fails with EOPNOTSUPP, as it does on the disks a War3 folder may be
// on (exFAT, FAT, NTFS through ntfs-3g, most FUSE disks). A library that
// writes a copy into an unnamed file where it can writes it under a name of
// its own then. For a forked child: it cannot be undone. False when the
// system refuses the filter.
inline bool RefuseUnnamedFiles() {
    if (kFilterArch == 0) return false;
    // The low half of the flags argument of openat.
    constexpr unsigned kFlags = offsetof(seccomp_data, args) + 2 * sizeof(__u64);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kFilterArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlags),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return InstallFilter(filter, std::size(filter));
}

// From now on, every call of the process numbered in `calls` is answered
// with the filter's `action`. For a forked child: it cannot be undone. False
// when the system refuses the filter.
inline bool FilterCalls(std::initializer_list<int> calls, unsigned action) {
    if (kFilterArch == 0) return false;
    std::vector<sock_filter> filter{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kFilterArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    // Each number that matches jumps past the ones after it and the allowing
    // return, to the refusal.
    unsigned char after = static_cast<unsigned char>(calls.size());
    for (const int call : calls) filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), after--, 0));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    return InstallFilter(filter.data(), filter.size());
}

// From now on, every call of the process numbered in `calls` fails with
// `error`.
inline bool RefuseCalls(std::initializer_list<int> calls, int error) {
    return FilterCalls(calls, SECCOMP_RET_ERRNO | static_cast<unsigned>(error));
}

// From now on, the process is killed (SIGSYS) at its first call numbered in
// `calls`, before the call does anything: a kill at that very point.
inline bool KillAtCalls(std::initializer_list<int> calls) { return FilterCalls(calls, SECCOMP_RET_KILL_PROCESS); }

// Every fsync and fdatasync fails with EIO, as on a disk that cannot keep
// what was written.
inline bool RefuseSyncs() { return RefuseCalls({__NR_fsync, __NR_fdatasync}, EIO); }

// Every rename fails with EROFS, as on a disk that is read-only.
inline bool RefuseRenames() {
#ifdef __NR_rename
    return RefuseCalls({__NR_rename, __NR_renameat, __NR_renameat2}, EROFS);
#else
    return RefuseCalls({__NR_renameat, __NR_renameat2}, EROFS);
#endif
}

// Every removal of a name fails with EIO, as on a disk that went away in the
// middle of a step.
inline bool RefuseRemovals() {
#ifdef __NR_unlink
    return RefuseCalls({__NR_unlink, __NR_unlinkat}, EIO);
#else
    return RefuseCalls({__NR_unlinkat}, EIO);
#endif
}

}  // namespace korvath::test
