// cli_bench.sh's timer: runs one command and prints its wall time in microseconds and its peak
// resident memory in KB. It times the command's own process from fork to exit, so that the
// shell's and /usr/bin/time's own start (about 9 ms a run on our machines) weighs on no figure.
//
//   cli_bench_run STDERR-FILE COMMAND [ARGUMENT...]    (standard output goes to /dev/null)
//
// Its exit status is the command's, or 128 + the signal that ended it.
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: cli_bench_run STDERR-FILE COMMAND [ARGUMENT...]\n");
    return 2;
  }
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open("/dev/null", O_WRONLY);
    const int err = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  if (pid < 0) return 127;
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) < 0) return 127;
  clock_gettime(CLOCK_MONOTONIC, &end);
  const long long micros = (end.tv_sec - start.tv_sec) * 1000000LL + (end.tv_nsec - start.tv_nsec) / 1000;
  printf("%lld %ld\n", micros, usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
