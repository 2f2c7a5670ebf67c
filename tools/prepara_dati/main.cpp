// Turns a demo data script into the prepared form the demo's creation runs (see
// src/data/dati_preparati.h): prepara_dati <script.sql> <output>.

#include "data/dati_preparati.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    // argc counts the program name too, so two arguments give 3. Wrong usage exits with 2, a later
    // failure with 1.
    if (argc != 3) {
        std::fprintf(stderr, "uso: prepara_dati <script.sql> <uscita>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "prepara_dati: impossibile leggere %s\n", argv[1]);
        return 1;
    }
    // Prepared before the output is opened: a script that throws leaves an earlier output
    // untouched.
    QByteArray preparati;
    try {
        preparati = PreparaDatiSQL(in.readAll());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "prepara_dati: %s: %s\n", argv[1], e.what());
        return 1;
    }
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    // QSaveFile writes to a temporary file that replaces the target only at commit(). A failed
    // open or short write stops the chain before it, so no partial output appears.
    if (!out.open(QIODevice::WriteOnly) || out.write(preparati) != preparati.size() || !out.commit()) {
        std::fprintf(stderr, "prepara_dati: impossibile scrivere %s\n", argv[2]);
        return 1;
    }
    return 0;
}
