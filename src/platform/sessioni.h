#pragma once
// The session guard: numbered slots for the sessions of one user, or a single instance. Both are
// lock files in the user's private runtime folder (Temp of the special folders), held by open
// file description locks, which the kernel drops however the process ends: a crashed process
// frees its slot. The descriptors stay open until the process ends.

#include <QString>
#include <QStringList>

// The session limit from the program's parameters (without the program's own name): the first
// whose first four characters, upper-cased, are "/TS=" gives the integer after them; absent, or
// not an integer: 99. Later "/TS=" parameters do not count.
int MaxSessioni(const QStringList &parametri);
// The same on the process's command line, read at every call.
int MaxSessioni();
// Slots above 0; otherwise the single-instance lock is in force.
bool SessioniAbilitate();

// Takes the first free slot, 1 to MaxSessioni, and returns its number; -1 when slots are off,
// every slot is taken or the runtime folder cannot be had. Every call takes a new slot.
int NumeroSessione();
// The slot this process took first (its work folder's); 0 when it took none.
int SlotSessione();
// "User." and the slot number in at least three digits; empty when slots are off or none is free.
QString CartellaSessione();
QString NomeCartellaSessione(int numero);

// Takes the single-instance lock; when it cannot, shows the message ("L'applicazione è già in
// esecuzione." when another instance holds it) and returns false: the caller ends the process,
// no window exists yet.
bool BloccaIstanzaSingola();

// The pieces, with their folder and name given: the slot files are <cartella>/<nome>.<n>, the lock
// file <cartella>/<nome>.lck (one byte at offset 1).
int PrendiSlotSessione(const QString &cartella, const QString &nome, int massimo);
enum class TEsitoBloccoIstanza { Preso, ErroreCreazione, ErroreApertura, GiaInEsecuzione };
TEsitoBloccoIstanza PrendiBloccoIstanza(const QString &fileBlocco);
// The executable's file name, as the lock files are named ("KP7Lirra").
QString NomeEseguibileSessioni();
