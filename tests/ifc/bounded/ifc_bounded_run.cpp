// ifc_bounded_run MODEL PROGRAM [ARGUMENTS...]: runs PROGRAM with its arguments under the processor time and
// the address space the import may take on MODEL, set by the operating system (setrlimit RLIMIT_CPU and
// RLIMIT_AS): kBoundMargin times the import's bound, max(5 s, 2 s per 10 MB of the file) of processor time
// and 20 times the file + 100 MB of memory, plus the address space the program reserves whatever the file
// (libraries, the allocator's arenas). Prints the processor time and the peak of resident memory the run took
// and how it ended. Ends with 0 when the program ended by itself with an accepted status (0: read; 1: the
// model or its project refused, with a message on standard error), 1 otherwise: another status, 1 without a
// message, or a signal (SIGXCPU or SIGKILL past the processor time, SIGSEGV, SIGABRT of an allocation
// refused past the address space).
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;
// The import's bound: processor seconds per byte of the file, and at least this many.
constexpr double kSecondsPerByte = 2.0 / (10 * kMegabyte);
constexpr double kLeastSeconds = 5;
// The import's bound: bytes of memory per byte of the file, and this many more.
constexpr double kMemoryPerByte = 20;
constexpr double kMemoryBase = 100 * kMegabyte;
// The limits are this many times the bound, so that a loaded machine never reaches them.
constexpr double kBoundMargin = 3;
// The address space the program reserves whatever its file: its libraries, the threads' stacks and the
// allocator's arenas (two at most, MALLOC_ARENA_MAX), reserved but mostly never touched; a small file is read
// within 150 MB of it.
constexpr double kReservedAddressSpace = 256 * kMegabyte;

double seconds(const timeval& t) {
  return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: ifc_bounded_run MODEL PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  struct stat st {};
  if (stat(argv[1], &st) != 0) {
    std::fprintf(stderr, "ifc_bounded_run: no file %s\n", argv[1]);
    return 1;
  }
  const double bytes = double(st.st_size);
  const double cpuBound = std::max(kLeastSeconds, kSecondsPerByte * bytes);
  const double memoryBound = kMemoryPerByte * bytes + kMemoryBase;
  const rlim_t cpuLimit = rlim_t(kBoundMargin * cpuBound + 0.5);
  const rlim_t memoryLimit = rlim_t(kBoundMargin * memoryBound + kReservedAddressSpace);
  std::printf("file %.1f MB; bound %.0f s, %.0f MB; limits %llu s, %.0f MB of address space\n",
              bytes / kMegabyte, cpuBound, memoryBound / kMegabyte, (unsigned long long)cpuLimit,
              double(memoryLimit) / kMegabyte);
  std::fflush(stdout);
  // The program's standard error passes through a pipe, so that a refusal is seen to say why.
  int messages[2];
  if (pipe(messages) != 0) {
    std::perror("ifc_bounded_run: pipe");
    return 1;
  }
  const pid_t child = fork();
  if (child < 0) {
    std::perror("ifc_bounded_run: fork");
    return 1;
  }
  if (child == 0) {
    close(messages[0]);
    dup2(messages[1], STDERR_FILENO);
    close(messages[1]);
    // Past the soft limit the program gets SIGXCPU; a second later the hard limit kills it.
    const rlimit cpu{cpuLimit, cpuLimit + 1}, memory{memoryLimit, memoryLimit};
    if (setrlimit(RLIMIT_CPU, &cpu) != 0 || setrlimit(RLIMIT_AS, &memory) != 0) {
      std::perror("ifc_bounded_run: setrlimit");
      _exit(127);
    }
    execv(argv[2], argv + 2);
    std::fprintf(stderr, "ifc_bounded_run: cannot run %s: %s\n", argv[2], std::strerror(errno));
    _exit(127);
  }
  close(messages[1]);
  std::size_t said = 0;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(messages[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    said += std::size_t(got);
    std::fwrite(buffer, 1, std::size_t(got), stderr);
  }
  close(messages[0]);
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0)
    if (errno != EINTR) {
      std::perror("ifc_bounded_run: wait");
      return 1;
    }
  std::printf("processor time %.2f s, peak resident memory %.0f MB\n",
              seconds(usage.ru_utime) + seconds(usage.ru_stime), double(usage.ru_maxrss) / 1024);
  if (WIFSIGNALED(status)) {
    std::printf("FAILED: ended by signal %d (%s)\n", WTERMSIG(status), strsignal(WTERMSIG(status)));
    return 1;
  }
  const int code = WEXITSTATUS(status);
  if (code != 0 && code != 1) {
    std::printf("FAILED: ended with status %d\n", code);
    return 1;
  }
  if (code == 1 && said == 0) {
    std::printf("FAILED: ended with status 1 without a message\n");
    return 1;
  }
  std::printf("ended with status %d\n", code);
  return 0;
}
