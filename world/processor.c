/* The C library's record of this processor's features, read in the language its header is
   written in. */
#include <stdbool.h>
#include <sys/platform/x86.h>

bool tarvolin_runs_avx2(void) {
  return CPU_FEATURE_ACTIVE(AVX2);
}
