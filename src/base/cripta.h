#pragma once
// Scramblers of stored secrets. They keep a value from being read at a glance and nothing more:
// anyone holding this code unscrambles it. Passwords stay scrambled (not hashed) because the
// suite's programs share the same columns and must read them back.

#include <QByteArray>
#include <QString>

// The longest text CriptaTesto takes: 512 bytes once braced.
constexpr int LunghezzaMassimaCriptaTesto = 510;

// Braces the text and writes its Windows-1252 bytes as shifted hex digits: an even number of
// letters, upper case for the digits 0-9, lower case for A-F. Raises EXError for a text longer
// than 510 characters or holding a character Windows-1252 lacks: a stored value is never cut or
// altered.
QString CriptaTesto(const QString &testo);
// The text CriptaTesto scrambled; anything that does not unscramble to a braced text (a plain
// value, an already unscrambled one) comes back unchanged. Never raises.
QString DecriptaTesto(const QString &testo);

// Swaps the high and low four bits of the first `lunghezza` bytes (all when negative or beyond
// the buffer); the same operation scrambles and unscrambles.
QByteArray &CriptaBuffer(QByteArray &buffer, qsizetype lunghezza = -1);
void DecriptaBuffer(QByteArray &buffer, qsizetype lunghezza = -1);
