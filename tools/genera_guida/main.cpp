// Writes the help pages of the menu's entries from the menu text (resources/demo/menu_crm.txt):
// for each choice the page its topic (the command) asks for, for each folder its index page
// ("index_" + the folder's ID) with the folder's entries. A page written by hand in the help's
// source folder is left to that one. Plain C++, so the build needs nothing beyond the compiler.
//
//   genera_guida <menu file> <help source folder> <help output folder>
//
// Pages are rewritten only when their content changes.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Voce {
    std::string Id, Descrizione, Comando, Hint;
    int Padre = -1;
};

std::vector<std::string> Campi(const std::string &riga)
{
    std::vector<std::string> campi;
    std::stringstream s(riga);
    std::string c;
    while (std::getline(s, c, ';'))
        campi.push_back(c);
    return campi;
}

std::string Minuscolo(std::string t)
{
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return t;
}

std::string Html(const std::string &t)
{
    std::string r;
    for (char c : t) {
        switch (c) {
        case '&': r += "&amp;"; break;
        case '<': r += "&lt;"; break;
        case '>': r += "&gt;"; break;
        case '"': r += "&quot;"; break;
        default: r += c;
        }
    }
    return r;
}

// The descriptions of the menu keep double spaces and no final stop.
std::string Frase(std::string t)
{
    std::string r;
    for (char c : t)
        if (!(c == ' ' && !r.empty() && r.back() == ' '))
            r += c;
    while (!r.empty() && r.back() == ' ')
        r.pop_back();
    if (!r.empty() && r.back() != '.')
        r += '.';
    return r;
}

std::string Percorso(const std::vector<Voce> &voci, int i)
{
    std::string p;
    for (int j = voci[std::size_t(i)].Padre; j >= 0; j = voci[std::size_t(j)].Padre)
        p = Html(voci[std::size_t(j)].Descrizione) + (p.empty() ? "" : " &gt; " + p);
    return p;
}

// Where the program looks for a topic's page: the topic in lower case, in "html/" and the folder
// of its first four characters ("index_" topics in "html/index").
std::string PaginaArgomento(const std::string &argomento)
{
    const std::string t = Minuscolo(argomento);
    const std::string cartella = t.rfind("index_", 0) == 0 ? "index" : t.substr(0, 4);
    return "html/" + cartella + "/" + t + ".htm";
}

std::string Testa(const std::string &titolo)
{
    return "<!DOCTYPE html>\n<html lang=\"it\">\n<head><meta charset=\"utf-8\"><title>" + titolo +
           "</title></head>\n<body>\n<h1>" + titolo + "</h1>\n";
}

const char *const TastiMenu =
    "<h2>Tasti</h2>\n"
    "<table>\n"
    "<tr><td>Invio, doppio clic</td><td>esegue la scelta selezionata nel menù ad albero (il doppio clic su "
    "una cartella la apre)</td></tr>\n"
    "<tr><td>F1</td><td>apre la pagina della guida della voce selezionata</td></tr>\n"
    "<tr><td>F3</td><td>cerca una voce per descrizione</td></tr>\n"
    "<tr><td>Esc</td><td>chiude il menù</td></tr>\n"
    "</table>\n"
    "<p>Nel menù di navigazione a sinistra della finestra principale un clic apre una cartella o esegue una "
    "scelta; il suggerimento di una voce ne mostra la descrizione intera. I tasti delle finestre di dati sono "
    "nell'<a href=\"../index/index_generale.htm\">indice generale</a>.</p>\n";

const char *const Piede = "<p><a href=\"../../index.htm\">Torna all'inizio</a></p>\n</body>\n</html>\n";

bool Scrivi(const fs::path &file, const std::string &testo)
{
    {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::ostringstream s;
            s << in.rdbuf();
            if (s.str() == testo)
                return true;
        }
    }
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << testo;
    return bool(out);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::cerr << "uso: genera_guida <menu> <cartella sorgente della guida> <cartella della guida>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "genera_guida: impossibile leggere " << argv[1] << "\n";
        return 1;
    }
    const fs::path sorgente(argv[2]), uscita(argv[3]);

    std::vector<Voce> voci;
    std::string riga;
    while (std::getline(in, riga)) {
        if (!riga.empty() && riga.back() == '\r')
            riga.pop_back();
        if (riga.empty() || riga[0] == '#')
            continue;
        const std::vector<std::string> c = Campi(riga);
        if (c.size() < 2 || c[1] == "-" || c[0].empty())
            continue;
        Voce v;
        v.Id = c[0];
        v.Descrizione = c[1];
        v.Comando = c.size() > 2 ? c[2] : std::string();
        v.Hint = c.size() > 4 ? c[4] : std::string();
        // The folder is the nearest entry before it whose ID begins its own.
        for (int j = int(voci.size()) - 1; j >= 0; --j)
            if (voci[std::size_t(j)].Comando.empty() && v.Id.size() > voci[std::size_t(j)].Id.size() &&
                v.Id.compare(0, voci[std::size_t(j)].Id.size(), voci[std::size_t(j)].Id) == 0) {
                v.Padre = j;
                break;
            }
        voci.push_back(v);
    }

    // The entries of a folder (-1: the menu's first level) as a list of links.
    auto elenco = [&voci](int padre) {
        std::string testo = "<ul>\n";
        for (const Voce &f : voci) {
            if (f.Padre != padre)
                continue;
            const std::string argomento = f.Comando.empty() ? "index_" + f.Id : f.Comando;
            testo += "<li><a href=\"../../" + PaginaArgomento(argomento) + "\">" + Html(f.Descrizione) + "</a>";
            if (!f.Hint.empty())
                testo += ": " + Html(Frase(f.Hint));
            testo += "</li>\n";
        }
        return testo + "</ul>\n";
    };

    bool ok = true;
    auto scrivi = [&](const std::string &pagina, const std::string &testo) {
        if (fs::exists(sorgente / pagina))
            return;
        if (!Scrivi(uscita / pagina, testo)) {
            std::cerr << "genera_guida: impossibile scrivere " << (uscita / pagina).string() << "\n";
            ok = false;
        }
    };
    scrivi(PaginaArgomento("index_menu"), Testa("Il menù del CRM") +
                                              "<p>Le cartelle e le scelte del primo livello del menù.</p>\n" +
                                              elenco(-1) + TastiMenu + Piede);
    for (std::size_t i = 0; i < voci.size(); ++i) {
        const Voce &v = voci[i];
        const std::string titolo = Html(v.Descrizione);
        const std::string percorso = Percorso(voci, int(i));
        std::string pagina, testo;
        if (!v.Comando.empty()) {
            pagina = PaginaArgomento(v.Comando);
            testo = Testa(titolo);
            if (!v.Hint.empty())
                testo += "<p>" + Html(Frase(v.Hint)) + "</p>\n";
            testo += "<p>Scelta <code>" + Html(v.Comando) + "</code> del menù" +
                     (percorso.empty() ? std::string() : ", nella cartella " + percorso) + ".</p>\n";
        } else {
            pagina = PaginaArgomento("index_" + v.Id);
            testo = Testa(titolo);
            if (!v.Hint.empty())
                testo += "<p>" + Html(Frase(v.Hint)) + "</p>\n";
            if (!percorso.empty())
                testo += "<p>Cartella del menù in " + percorso + ".</p>\n";
            testo += elenco(int(i));
        }
        scrivi(pagina, testo + TastiMenu + Piede);
    }
    return ok ? 0 : 1;
}
