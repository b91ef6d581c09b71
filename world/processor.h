// What this processor runs beyond what every x86-64 processor does.
#pragma once

#if defined(__x86_64__)
// Whether this processor runs AVX2, as the C library found before the program started. Asking
// the processor itself, as the compiler's own choice between versions does, takes several
// microseconds a question under a hypervisor, and it asks dozens: a third of a run's start. The
// C library's header is written in C, and is read in C (processor.c).
extern "C" bool tarvolin_runs_avx2(void);
#endif
