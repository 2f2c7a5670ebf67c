// Writes the typed configuration classes and the store's properties from the key table
// (resources/config/chiavi_config.csv). Plain C++, so the build needs nothing beyond the compiler.
//
//   genera_config <key table> <output folder>
//
// Files are rewritten only when their content changes, so that a rebuild after touching the
// table recompiles only what really changed.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Chiave {
    std::string Tipo, Nome, Predefinito;
};

struct Classe {
    std::string Modulo, Numero;
    std::vector<Chiave> Chiavi;
    std::string Nome() const { return "TXKP7Config" + Modulo + Numero; }
    std::string Proprieta() const { return Modulo + Numero; }
    std::string File() const
    {
        std::string f = "config_" + Modulo + Numero;
        std::transform(f.begin(), f.end(), f.begin(), [](unsigned char c) { return std::tolower(c); });
        return f;
    }
};

[[noreturn]] void Errore(const std::string &testo)
{
    std::cerr << "genera_config: " << testo << '\n';
    std::exit(1);
}

std::vector<std::string> Dividi(const std::string &riga, char sep)
{
    std::vector<std::string> parti;
    std::string parte;
    std::istringstream in(riga);
    while (std::getline(in, parte, sep))
        parti.push_back(parte);
    if (!riga.empty() && riga.back() == sep)
        parti.emplace_back();
    return parti;
}

bool Identificatore(const std::string &s)
{
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0])))
        return false;
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

std::vector<Classe> Leggi(const std::string &file)
{
    std::ifstream in(file);
    if (!in)
        Errore("cannot read " + file);
    std::vector<Classe> classi;
    std::string riga;
    int numero = 0;
    while (std::getline(in, riga)) {
        ++numero;
        if (!riga.empty() && riga.back() == '\r')
            riga.pop_back();
        if (riga.empty() || riga[0] == '#')
            continue;
        const auto p = Dividi(riga, ';');
        const std::string dove = file + ":" + std::to_string(numero);
        if (p.size() != 6)
            Errore(dove + ": six fields expected");
        const Chiave c{p[2], p[3], p[4]};
        if (p[0].size() != 4 || p[1].size() != 2 || !Identificatore(p[0] + p[1]))
            Errore(dove + ": bad module or number");
        if (!Identificatore(c.Nome))
            Errore(dove + ": bad key name");
        static const std::set<std::string> tipi{"flag", "integer", "number", "date", "text"};
        if (!tipi.count(c.Tipo))
            Errore(dove + ": unknown type " + c.Tipo);
        if (c.Tipo == "flag" && !c.Predefinito.empty() && c.Predefinito != "1")
            Errore(dove + ": a flag's default is empty or 1");
        if (c.Tipo == "date" && !c.Predefinito.empty())
            Errore(dove + ": a date has no default");
        if ((c.Tipo == "integer" || c.Tipo == "number") && !c.Predefinito.empty()) {
            char *fine = nullptr;
            if (c.Tipo == "integer")
                std::strtol(c.Predefinito.c_str(), &fine, 10);
            else
                std::strtod(c.Predefinito.c_str(), &fine);
            if (*fine != '\0')
                Errore(dove + ": bad numeric default");
        }
        if (classi.empty() || classi.back().Modulo != p[0] || classi.back().Numero != p[1])
            classi.push_back({p[0], p[1], {}});
        auto &cl = classi.back();
        if (std::atoi(p[5].c_str()) != static_cast<int>(cl.Chiavi.size()) + 1)
            Errore(dove + ": keys must be listed in their order");
        for (const Chiave &altra : cl.Chiavi)
            if (altra.Nome == c.Nome || "F" + altra.Nome == c.Nome || altra.Nome == "F" + c.Nome)
                Errore(dove + ": key name clashes with " + altra.Nome);
        cl.Chiavi.push_back(c);
    }
    std::set<std::string> viste;
    for (const Classe &c : classi)
        if (!viste.insert(c.Proprieta()).second)
            Errore("class " + c.Nome() + " listed in two places");
    return classi;
}

void Scrivi(const fs::path &file, const std::string &testo)
{
    std::ifstream in(file, std::ios::binary);
    if (in) {
        std::stringstream attuale;
        attuale << in.rdbuf();
        if (attuale.str() == testo)
            return;
    }
    in.close();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << testo;
    if (!out)
        Errore("cannot write " + file.string());
}

std::string TipoCpp(const std::string &tipo)
{
    if (tipo == "flag")
        return "bool";
    if (tipo == "integer")
        return "int";
    if (tipo == "number")
        return "double";
    if (tipo == "date")
        return "TDateTime";
    return "QString";
}

std::string LetteraleCpp(const std::string &s)
{
    std::string r = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"')
            r += '\\';
        r += c;
    }
    return r + "\"";
}

const char *Intestazione = "// Generated by tools/genera_config from resources/config/chiavi_config.csv: do not edit.\n";

std::string HeaderClasse(const Classe &c)
{
    std::ostringstream o;
    o << "#pragma once\n" << Intestazione << "\n#include \"context/config/config_custom.h\"\n\n";
    o << "class " << c.Nome() << " : public TXKP7CustomConfig {\npublic:\n";
    o << "    static constexpr const char *ChiaveConfig = \"" << c.Modulo << '.' << c.Numero << "\";\n";
    o << "    explicit " << c.Nome() << "(const TStringList &AList);\n\n";
    for (const Chiave &k : c.Chiavi)
        o << "    " << (k.Tipo == "text" ? "const QString &" : TipoCpp(k.Tipo) + " ") << k.Nome << "() const { return F"
          << k.Nome << "; }\n";
    o << "\nprotected:\n";
    for (const Chiave &k : c.Chiavi)
        o << "    " << TipoCpp(k.Tipo) << " F" << k.Nome << ";\n";
    o << "};\n";
    return o.str();
}

std::string NumeroCpp(const std::string &valore)
{
    // "103.29.0" is not a literal: only whole defaults take the ".0".
    return valore.find('.') == std::string::npos ? valore + ".0" : valore;
}

std::string Costruttori(const std::vector<Classe> &classi)
{
    std::ostringstream o;
    o << Intestazione << "\n#include \"context/config/config_conversioni.h\"\n";
    for (const Classe &c : classi)
        o << "#include \"context/config/" << c.File() << ".h\"\n";
    for (const Classe &c : classi) {
        o << "\n" << c.Nome() << "::" << c.Nome() << "(const TStringList &AList) : TXKP7CustomConfig(AList)\n{\n";
        for (const Chiave &k : c.Chiavi) {
            const std::string nome = LetteraleCpp(k.Nome);
            o << "    F" << k.Nome << " = ";
            if (k.Tipo == "flag")
                o << "ConfigFlag(AList, " << nome << ", " << (k.Predefinito == "1" ? "true" : "false") << ");\n";
            else if (k.Tipo == "integer")
                o << "ConfigIntero(AList, " << nome << ", " << (k.Predefinito.empty() ? "0" : k.Predefinito) << ");\n";
            else if (k.Tipo == "number")
                o << "ConfigNumero(AList, " << nome << ", " << NumeroCpp(k.Predefinito.empty() ? "0" : k.Predefinito) << ");\n";
            else if (k.Tipo == "date")
                o << "ConfigData(AList, " << nome << ");\n";
            else
                o << "ConfigTesto(AList, " << nome << (k.Predefinito.empty() ? "" : ", " + LetteraleCpp(k.Predefinito))
                  << ");\n";
        }
        o << "}\n";
    }
    return o.str();
}

std::string Avanti(const std::vector<Classe> &classi)
{
    std::ostringstream o;
    o << "#pragma once\n" << Intestazione << "\n";
    o << "constexpr int NumeroConfigTipizzate = " << classi.size() << ";\n\n";
    for (const Classe &c : classi)
        o << "class " << c.Nome() << ";\n";
    return o.str();
}

std::string ProprietaDichiarate(const std::vector<Classe> &classi)
{
    std::ostringstream o;
    o << Intestazione << "// Included inside the class TXKP7Config: one property per typed configuration.\n";
    for (const Classe &c : classi)
        o << "    const " << c.Nome() << " &" << c.Proprieta() << "();\n";
    return o.str();
}

std::string ProprietaDefinite(const std::vector<Classe> &classi)
{
    std::ostringstream o;
    o << Intestazione << "\n#include \"context/config/config_ditta.h\"\n";
    for (const Classe &c : classi)
        o << "#include \"context/config/" << c.File() << ".h\"\n";
    o << "\n";
    for (size_t i = 0; i < classi.size(); ++i) {
        const Classe &c = classi[i];
        o << "const " << c.Nome() << " &TXKP7Config::" << c.Proprieta() << "()\n{\n    return static_cast<const "
          << c.Nome() << " &>(CreaConfig(" << i << ", TXKP7CustomConfigClass::Di<" << c.Nome() << ">()));\n}\n";
    }
    return o.str();
}

// For the tests: every class with its keys read back through the getters.
std::string Elenco(const std::vector<Classe> &classi)
{
    std::ostringstream o;
    o << Intestazione << "\n#include \"context/elenco_config.h\"\n#include \"context/config/config_ditta.h\"\n";
    for (const Classe &c : classi)
        o << "#include \"context/config/" << c.File() << ".h\"\n";
    o << "\nnamespace {\n";
    for (const Classe &c : classi) {
        o << "QList<TChiaveLetta> Leggi" << c.Proprieta() << "(const TXKP7CustomConfig &base)\n{\n";
        o << "    const auto &c = dynamic_cast<const " << c.Nome() << " &>(base);\n    return {\n";
        for (const Chiave &k : c.Chiavi)
            o << "        {QStringLiteral(\"" << k.Nome << "\"), QVariant::fromValue(c." << k.Nome << "())},\n";
        o << "    };\n}\n";
    }
    o << "}  // namespace\n\nconst QList<TClasseElenco> &ElencoClassiConfig()\n{\n    static const QList<TClasseElenco> elenco = {\n";
    for (const Classe &c : classi)
        o << "        {\"" << c.Modulo << "\", \"" << c.Numero << "\", " << c.Chiavi.size() << ",\n"
          << "         [](const TStringList &l) -> std::unique_ptr<TXKP7CustomConfig> { return std::make_unique<" << c.Nome()
          << ">(l); },\n"
          << "         [](TXKP7Config &s) -> const TXKP7CustomConfig & { return s." << c.Proprieta() << "(); },\n"
          << "         Leggi" << c.Proprieta() << "},\n";
    o << "    };\n    return elenco;\n}\n";
    return o.str();
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        Errore("usage: genera_config <key table> <output folder>");
    const std::vector<Classe> classi = Leggi(argv[1]);
    const fs::path cartella = fs::path(argv[2]) / "context" / "config";
    fs::create_directories(cartella);
    for (const Classe &c : classi)
        Scrivi(cartella / (c.File() + ".h"), HeaderClasse(c));
    Scrivi(cartella / "config_avanti.h", Avanti(classi));
    Scrivi(cartella / "config_proprieta.inc", ProprietaDichiarate(classi));
    Scrivi(cartella / "config_proprieta.cpp", ProprietaDefinite(classi));
    Scrivi(cartella / "config_classi.cpp", Costruttori(classi));
    Scrivi(cartella / "config_elenco.cpp", Elenco(classi));
    return 0;
}
