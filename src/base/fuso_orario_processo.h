#pragma once

// The C library's time zone for the whole process, set once at its start before any thread.
//
// With TZ unset glibc looks at /etc/localtime again (a stat of the file) at every local time it
// makes, to notice a change of the system's zone: thousands of dates a run, and on a busy machine
// each look can wait milliseconds for the file system. TZ set to ":/etc/localtime" names the same
// zone, read once; a zone changed while the program runs is seen at its next start. A TZ the user
// set is left alone.
void ImpostaFusoOrarioProcesso();
