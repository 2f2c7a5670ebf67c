#pragma once

// The allocator's policy for the whole process, set once at its start before any thread.
//
// glibc hands the top of its heap back to the system whenever a free leaves more than a threshold
// there, and moves that threshold as large blocks come and go. Qt's PDF writer takes two blocks of
// 16 MB at every page it closes and frees them at once: on a heap grown by a long print the
// threshold ended below them, so each page gave the memory back and faulted it in again, and a
// print of 2,000 pages spent more time in the kernel than in drawing. Fixed thresholds above those
// blocks keep them in the heap: at most 64 MB stay reserved after a large print.
void ImpostaMemoriaProcesso();
