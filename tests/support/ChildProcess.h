// Running part of a test in a child process, as an unprivileged user when the tests run as root,
// so that file permissions bind (root reads and writes every file).
#pragma once

#include <filesystem>
#include <functional>

namespace kestrova::testing {

// The user (and group) the child runs as when the tests run as root.
inline constexpr unsigned kUnprivilegedId = 65534;

// Runs `body` in a child process and reports whether it passed: whether no expectation of the
// body failed there. Failures are printed by the child as they happen.
bool passesInChildProcess(const std::function<void()>& body);

// When the tests run as root: gives a folder and everything in it to that user, so that the
// child may write what the test means it to write.
void giveToUnprivilegedUser(const std::filesystem::path& folder);

// For the body of such a child: from here on no file that this process writes can grow past
// `bytes`; a write beyond fails (EFBIG) as a write to a full disk fails (ENOSPC).
void limitFileSizes(long bytes);

} // namespace kestrova::testing
