#pragma once
// The visual style the user runs the program with. A style is either a Qt style the style factory
// knows ("Fusion") or a style file "<name>.stile" in one of the two "Stili" folders: an INI text
// naming a Qt style and the palette colours laid over it. The controls take their colours from the
// palette, so no style sheet is ever set. "Windows", in any case, is the standard look.

#include <QColor>
#include <QList>
#include <QPair>
#include <QPalette>
#include <QString>

// What a style file holds: the Qt style to start from (empty: the one in force) and the colours.
struct TDefinizioneStile {
    QString StileQt;
    QList<QPair<QPalette::ColorRole, QColor>> Colori;
};

// Reads a style file. Its sections: "[Stile]" with "Base=<Qt style>", "[Colori]" with
// "<palette role>=#RRGGBB" (Window, WindowText, Base, Text, Button, ButtonText, Highlight, ...).
// Raises, naming the file, when it cannot be read, names an unknown Qt style or role, or holds a
// value that is not a colour.
TDefinizioneStile LeggiFileStile(const QString &file);

class TXStyle {
public:
    // Frees the instance in force and makes a new one, which reads the user's choice ("Stile"
    // under the preferences key, "Windows" when missing) and applies it.
    static void CreateInstance(const QString &ARegPathBase, const QString &AModelliFolder,
                               const QString &AModelliCustomFolder);
    static bool IsStandard(const QString &AStyleName);

    // The style's file in the customisation "Stili" folder when it exists there, otherwise in the
    // models' one (whether or not it exists).
    QString GetStyleFileName(const QString &AStyleName) const;

    // The style in force: the user's choice once applied, "Windows" while the standard look stays
    // (no such style, or its file could not be used).
    const QString &CurrentStyle() const { return FCurrentStyle; }
    const QString &RegPathBase() const { return FRegPathBase; }
    const QString &ModelliFolder() const { return FModelliFolder; }
    const QString &ModelliCustomFolder() const { return FModelliCustomFolder; }

private:
    TXStyle(const QString &ARegPathBase, const QString &AModelliFolder, const QString &AModelliCustomFolder);
    void ApplyStyle();

    QString FRegPathBase;
    QString FModelliFolder;
    QString FModelliCustomFolder;
    QString FCurrentStyle;
};

// The process's instance; null until CreateInstance, freed at program end.
extern TXStyle *XStyleInstance;
